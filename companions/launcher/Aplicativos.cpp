#include "companions/launcher/Aplicativos.h"

#include "core/data/Recusas.h"

#include "core/base/GlobalRotinas.h"
#include "core/base/Processos.h"
#include "core/data/Aplicativo.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/ErrosSistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

using ComandosSql::escreve;

namespace {

const QString g_nom_launcher = QStringLiteral("Tarnlow");
const QString g_rotina = QStringLiteral("AtualizaAplicativos");

QString arquivoNovo(const QString &arquivo) { return arquivo + QStringLiteral(".new"); }

// The write failure of `arquivo` for the log: the reason in Portuguese, the
// system's own text after it.
EInOutError falhaGravacao(const QString &arquivo, const QString &motivo, const QString &original)
{
  return EInOutError(ErrosSistema::ComOriginal(
      QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(arquivo, motivo), original));
}

// Why a central name is not written; empty for a bare file name of the
// program folder. Control characters are refused too: a NUL would cut the
// name short on its way to the system.
QString motivoRecusa(const QString &nome)
{
  const QString arquivo = QStringLiteral("Arquivo \"%1\" não atualizado: ").arg(nome);
  if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")
      || nome.contains(u'/'))
    return arquivo + QStringLiteral("o nome não é o de um arquivo da pasta do programa.");
  for (QChar c : nome)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      return arquivo + QStringLiteral("o nome contém caracteres de controle.");
  // "<file>.new" is where a download waits for its check.
  if (nome.endsWith(QLatin1String(".new"), Qt::CaseInsensitive))
    return arquivo + QStringLiteral("a extensão \".new\" é reservada aos arquivos baixados.");
  return QString();
}

TDateTime datArquivoLocal(const QString &arquivo)
{
  const QFileInfo info(arquivo);
  return info.exists() ? FromQDateTime(info.lastModified()) : 0;
}

}  // namespace

void AtualizaAplicativos(const QString &pastaPrograma)
{
  const QDir pasta(pastaPrograma);
  TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  escreve(q, {"select nom_aplicativo, dat_hor_ult_alter",
              "  from aplicativo",
              " where nom_aplicativo <> :NomAplicativo"});
  q.ParamByName(QStringLiteral("NomAplicativo")).AsString(g_nom_launcher);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const QString nome = q.FieldByName(QStringLiteral("nom_aplicativo")).AsString().trimmed();
    const TDateTime datServidor = q.FieldByName(QStringLiteral("dat_hor_ult_alter")).AsDateTime();
    // The running launcher never replaces itself (a name with blanks around
    // it passes the query); signatures are read, never installed.
    if (nome == g_nom_launcher || nome.endsWith(QLatin1String(".sig"), Qt::CaseInsensitive))
      continue;
    const QString recusa = motivoRecusa(nome);
    if (!recusa.isEmpty()) {
      const t_versao_aplicativo versao = ObtemVersaoAplicativo(nome).value_or(t_versao_aplicativo{});
      Recusas::RegistraUmaVez(g_rotina, Recusas::ChaveAplicativo(nome, versao.resumoImagem, versao.resumoAssinatura),
                              recusa);
      continue;
    }
    const QString arquivo = pasta.filePath(nome);
    if (RemoveSegundos(datArquivoLocal(arquivo)) >= RemoveSegundos(datServidor))
      continue;
    // A version refused before is neither downloaded nor logged again.
    AtualizaAplicativo(arquivo, g_rotina, [&] { GravaAplicativo(arquivoNovo(arquivo), nome, datServidor); });
  }
  q.Close();
}

void GravaAplicativo(const QString &arquivo, const QString &nom_aplicativo, TDateTime dat_hor_ult_alter)
{
  const std::optional<QByteArray> imagem = ObtemImagemAplicativo(nom_aplicativo);
  if (!imagem)
    return;
  const QByteArray &img = *imagem;

  // A fresh file, never one that something else put under that name (a
  // link would carry the bytes elsewhere).
  QFile::remove(arquivo);
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    throw falhaGravacao(arquivo, ErrosSistema::DescricaoArquivo(f), f.errorString());
  // The mode is set, not left to the umask; the bytes reach the disk before
  // the rename makes them the installed file.
  QString motivo;
  QString original;
  const auto falhouArquivo = [&] {
    motivo = ErrosSistema::DescricaoArquivo(f);
    original = f.errorString();
  };
  if (!ErrosSistema::GravaTudo(f, img.constData(), img.size())) {
    falhouArquivo();
  } else if (::fsync(f.handle()) != 0) {
    // Its reason is in errno, not in the file's error text.
    const int erro = errno;
    motivo = ErrosSistema::Descricao(erro);
    original = qt_error_string(erro);
  } else if (!f.setFileTime(ToQDateTime(dat_hor_ult_alter), QFileDevice::FileModificationTime)
             || !f.setPermissions(PermissoesAplicativo(img))) {
    falhouArquivo();
  }
  if (!motivo.isEmpty()) {
    f.close();
    f.remove();
    throw falhaGravacao(arquivo, motivo, original);
  }
  f.close();
}
