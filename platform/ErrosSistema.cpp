/*
 * Turns the errno of a failed file operation into a Portuguese reason and carries out the writes
 * and copies that report with it. One table serves both directions: Descricao goes from errno to
 * text, and ErroTexto finds the errno whose system wording appears in a given text.
 * DescricaoArquivo joins the two for a Qt file and falls back on Qt's error kind when no wording
 * matches. CopiaArquivo builds on GravaTudo and puts these reasons into its sentence.
 */
#include "platform/ErrosSistema.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace ErrosSistema {

namespace {

// The texts are UTF-8 literals, hence fromUtf8 when they are read. Two errnos may share a text, as
// EBUSY and ETXTBSY do.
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

// Searches for each known errno's wording anywhere in the text, ignoring case, so a prefix or
// suffix added by a tool does no harm. The first table row that matches wins, and an errno outside
// the table gives 0 even if the text names it.
int ErroTexto(const QString &texto)
{
  // The engine and the tools write the C library's text of the C locale,
  // whatever this program's language is.
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  for (const Motivo &m : g_motivos) {
    const QString local = qt_error_string(m.erro);
    // An empty wording has to be skipped: every string contains the empty one, so it would match
    // any text.
    if (!local.isEmpty() && texto.contains(local, Qt::CaseInsensitive))
      return m.erro;
    // Without a C locale object only the wording in the program's own language is tried.
    if (c) {
      const QString ingles = QString::fromLocal8Bit(::strerror_l(m.erro, c));
      if (!ingles.isEmpty() && texto.contains(ingles, Qt::CaseInsensitive))
        return m.erro;
    }
  }
  return 0;
}

int ErroArquivo(const QFileDevice &arquivo) { return ErroTexto(arquivo.errorString()); }

QString DescricaoArquivo(const QFileDevice &arquivo)
{
  // 0 means that no wording matched, so it goes on to the kind of failure instead.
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
  // These kinds say nothing more useful to the user and share the general text after the switch.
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

// A used-up quota counts as a full disk too, even where others still have room.
bool DiscoCheio(int erro) { return erro == ENOSPC || erro == EDQUOT; }

bool GravaTudo(QFileDevice &arquivo, const char *dados, qint64 tamanho)
{
  // A short write moves the pointer on: if 40000 of 65536 bytes go out, the next call gets the
  // remaining 25536. Zero or a negative result ends the loop as a failure, so it cannot spin
  // without progress.
  while (tamanho > 0) {
    const qint64 gravados = arquivo.write(dados, tamanho);
    if (gravados <= 0)
      return false;
    dados += gravados;
    tamanho -= gravados;
  }
  // What a buffered file kept fails here, if anywhere before its close.
  return arquivo.flush();
}

bool CopiaArquivo(const QString &origem, const QString &destino, QString *falha, const QString &destinoMostrado)
{
  // Returns false so that each failure can leave in one statement. The three arguments are filled
  // in together, so a "%1" inside a file name stays as it is.
  const auto recusa = [falha](const char *acao, const QString &arquivo, const QString &motivo) {
    if (falha)
      *falha = QStringLiteral("Não foi possível %1 o arquivo \"%2\": %3.")
                   .arg(QLatin1String(acao), QDir::toNativeSeparators(arquivo), motivo);
    return false;
  };
  const QString mostrado = destinoMostrado.isEmpty() ? destino : destinoMostrado;
  QFile entrada(origem);
  if (!entrada.open(QIODevice::ReadOnly))
    return recusa("ler", origem, DescricaoArquivo(entrada));
  QFile saida(destino);
  // Truncating discards the earlier content of the destination at once, before the first block is
  // read.
  if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return recusa("criar", mostrado, DescricaoArquivo(saida));
  QByteArray bloco(1 << 16, Qt::Uninitialized);
  for (;;) {
    const qint64 lidos = entrada.read(bloco.data(), bloco.size());
    if (lidos < 0)
      return recusa("ler", origem, DescricaoArquivo(entrada));
    if (lidos == 0)
      break;
    // Only the bytes just read are written, since the rest of the block is uninitialised.
    // GravaTudo flushes each block, so a full disk shows up here and not at the close.
    if (!GravaTudo(saida, bloco.constData(), lidos))
      return recusa("gravar", mostrado, DescricaoArquivo(saida));
  }
  // As a copy of Qt's own: the permissions of the original.
  saida.setPermissions(entrada.permissions());
  return true;
}

QString ComOriginal(const QString &texto, const QString &original)
{
  return original.isEmpty() ? texto : texto + QStringLiteral(" [") + original + QLatin1Char(']');
}

}  // namespace ErrosSistema
