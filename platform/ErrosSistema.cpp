#include "platform/ErrosSistema.h"

#include <QFileDevice>

#include <cerrno>

namespace ErrosSistema {

namespace {

struct Motivo {
  int erro;
  const char *texto;
};

// The reasons a user can act on; the rest are rare enough for their code.
constexpr Motivo g_motivos[] = {
    {ENOSPC, "não há espaço livre no disco"},
    {EDQUOT, "a cota de disco do usuário acabou"},
    {EACCES, "permissão negada"},
    {EPERM, "operação não permitida"},
    {EROFS, "o disco é somente leitura"},
    {ENOENT, "o arquivo ou a pasta não existe"},
    {ENOTDIR, "um dos nomes do caminho não é uma pasta"},
    {EISDIR, "é uma pasta, não um arquivo"},
    {EEXIST, "o arquivo já existe"},
    {ENOTEMPTY, "a pasta não está vazia"},
    {EBUSY, "o arquivo está em uso"},
    {ETXTBSY, "o arquivo está em uso"},
    {EIO, "erro de leitura ou gravação no disco"},
    {EFBIG, "o arquivo excede o tamanho permitido"},
    {ENAMETOOLONG, "o nome do arquivo é longo demais"},
    {EMFILE, "arquivos abertos demais"},
    {ENFILE, "arquivos abertos demais no sistema"},
    {ENOMEM, "memória insuficiente"},
    {EXDEV, "origem e destino estão em discos diferentes"},
    {ELOOP, "o caminho tem ligações simbólicas demais"},
};

}  // namespace

QString Descricao(int erro)
{
  for (const Motivo &m : g_motivos)
    if (m.erro == erro)
      return QString::fromUtf8(m.texto);
  return QStringLiteral("erro do sistema (código %1)").arg(erro);
}

int ErroArquivo(const QFileDevice &arquivo)
{
  const QString texto = arquivo.errorString();
  for (const Motivo &m : g_motivos) {
    const QString original = qt_error_string(m.erro);
    if (!original.isEmpty() && texto.contains(original, Qt::CaseInsensitive))
      return m.erro;
  }
  return 0;
}

QString DescricaoArquivo(const QFileDevice &arquivo)
{
  if (const int erro = ErroArquivo(arquivo))
    return Descricao(erro);
  switch (arquivo.error()) {
  case QFileDevice::NoError:
    return QStringLiteral("erro desconhecido");
  case QFileDevice::ReadError:
    return QStringLiteral("erro de leitura");
  case QFileDevice::WriteError:
    return QStringLiteral("erro de gravação");
  case QFileDevice::OpenError:
    return QStringLiteral("o arquivo não pôde ser aberto");
  case QFileDevice::CopyError:
    return QStringLiteral("a cópia falhou");
  case QFileDevice::RenameError:
    return QStringLiteral("o arquivo não pôde ser renomeado");
  case QFileDevice::RemoveError:
    return QStringLiteral("o arquivo não pôde ser excluído");
  case QFileDevice::ResizeError:
    return QStringLiteral("o tamanho do arquivo não pôde ser mudado");
  case QFileDevice::PermissionsError:
    return QStringLiteral("as permissões do arquivo não puderam ser mudadas");
  case QFileDevice::PositionError:
  case QFileDevice::FatalError:
  case QFileDevice::ResourceError:
  case QFileDevice::AbortError:
  case QFileDevice::TimeOutError:
  case QFileDevice::UnspecifiedError:
    break;
  }
  return QStringLiteral("erro de entrada e saída");
}

bool DiscoCheio(int erro) { return erro == ENOSPC || erro == EDQUOT; }

QString ComOriginal(const QString &texto, const QString &original)
{
  return original.isEmpty() ? texto : texto + QStringLiteral(" [") + original + QLatin1Char(']');
}

}  // namespace ErrosSistema
