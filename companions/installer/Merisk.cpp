#include "companions/installer/Merisk.h"

#include "companions/installer/Mensagem.h"
#include "companions/installer/Tabelas.h"
#include "core/base/Global.h"
#include "core/base/Processos.h"
#include "platform/Dialogs.h"
#include "platform/ErrosSistema.h"
#include "platform/ProgramEnd.h"
#include "platform/Tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace Merisk {

namespace {

const QString fimPrograma = QStringLiteral(" O programa \"Merisk\" será encerrado.");

[[noreturn]] void encerra(const QString &mensagem)
{
  Dialogs::Erro(mensagem + fimPrograma);
  ProgramEnd::Termina(1);
}

QString nativo(const QString &caminho) { return QDir::toNativeSeparators(QDir::cleanPath(caminho)); }

// Copies `origem` into `pasta` under the same name: a temporary file there,
// synced, then renamed over an existing copy; `privado`: readable by the
// user alone. Any failure ends the program.
void copiaArquivo(const QString &origem, const QString &pasta, bool privado = false)
{
  const QFileInfo info(origem);
  const QString nome = info.fileName();
  if (!info.isFile())
    encerra(QStringLiteral("Arquivo \"%1\" não encontrado na pasta \"%2\".").arg(nome, nativo(info.path())));
  if (!QFileInfo(pasta).isDir())
    encerra(QStringLiteral("A pasta \"%1\" não existe. O arquivo \"%2\" não foi copiado.").arg(nativo(pasta), nome));

  // The reason in Portuguese: the system's English text is not for the user.
  const auto falha = [&](const QFileDevice &arquivo) {
    encerra(QStringLiteral("Falha ao copiar o arquivo \"%1\" para a pasta \"%2\": %3.")
                .arg(nome, nativo(pasta), ErrosSistema::DescricaoArquivo(arquivo)));
  };
  QFile entrada(origem);
  if (!entrada.open(QIODevice::ReadOnly))
    falha(entrada);
  QSaveFile saida(QDir(pasta).filePath(nome));
  if (!saida.open(QIODevice::WriteOnly))
    falha(saida);
  if (privado && !saida.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    falha(saida);
  while (!entrada.atEnd()) {
    const QByteArray bloco = entrada.read(1 << 20);
    if (bloco.isEmpty() && entrada.error() != QFileDevice::NoError)
      falha(entrada);
    // A disk that fills midway fails the next write with its reason.
    if (!ErrosSistema::GravaTudo(saida, bloco.constData(), bloco.size()))
      falha(saida);
  }
  if (!saida.commit())
    falha(saida);
}

// Makes the data folder, the last level only: a missing Documents folder is
// a failure, told as such.
void criaPastaDados(const QString &pastaDados, const QString &pastaDocumentos)
{
  if (::mkdir(QFile::encodeName(pastaDados).constData(), 0700) == 0)
    return;
  const int erro = errno;
  if (QFileInfo(pastaDados).isDir())
    return;
  const QString motivo = erro == ENOENT && !QFileInfo(pastaDocumentos).isDir()
                             ? QStringLiteral("a pasta \"%1\" não existe").arg(nativo(pastaDocumentos))
                             : ErrosSistema::Descricao(erro);
  encerra(QStringLiteral("Falha ao criar a pasta \"%1\": %2.").arg(nativo(pastaDados), motivo));
}

// What the run made is freed however it ends (a test runs it again).
struct Liberacao {
  ~Liberacao()
  {
    Instalador::LiberaDataModule();
    Instalador::LiberaMensagem();
    if (pastaFerramentas)
      Tools::usaPastaFerramentas(QString());
  }
  bool pastaFerramentas = false;
};

}  // namespace

void ExibeMensagem(const QString &texto)
{
  Instalador::CriaDataModule();
  Instalador::ExibeMensagem(texto);
}

bool ExecutaMerisk(const TPastas &pastas)
{
  Liberacao liberacao;
  if (!pastas.programa.isEmpty()) {
    Tools::usaPastaFerramentas(pastas.programa);
    liberacao.pastaFerramentas = true;
  }
  Instalador::CriaMensagem();

  g_dir_usuario = pastas.home;
  const QString pastaDados = ObtemPastaDados();
  const QString pastaDocumentos = QDir(pastas.home).filePath(QStringLiteral("Documents"));
  const QString bancoEnviado = QDir(pastas.atual).filePath(QStringLiteral("ACOES.FDB"));

  if (QFileInfo::exists(pastaDados + QStringLiteral("ACOES.FDB"))) {
    // The installed database stays; rebuilt from its backup when possible.
    // It is not deleted first: the restore replaces it only on success.
    // The restore shows its own texts: while the care the program started
    // at its end still runs, the care's.
    if (Instalador::VerFerramentasBanco() && QFileInfo::exists(ObtemArquivoBackupLocal())) {
      Instalador::CriaDataModule();
      // Refused because the program runs: nothing was installed, so the set
      // stays whole for a run once the program is closed.
      if (!Instalador::RestauraBanco() && (VerProgramaExecutando(QStringLiteral("Velbrook"))
                                           || VerProgramaExecutando(QStringLiteral("Tarnlow"))))
        return false;
    }
    QFile::remove(bancoEnviado);
  } else {
    criaPastaDados(pastaDados, pastaDocumentos);
    // The user's data: the folder and the database are the user's alone.
    QFile::setPermissions(pastaDados, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    copiaArquivo(bancoEnviado, pastaDados, true);
    QFile::remove(bancoEnviado);
  }

  const QString planilha = QDir(pastas.atual).filePath(QStringLiteral("Dravenna.xlsm"));
  copiaArquivo(planilha, pastaDocumentos);
  QFile::remove(planilha);
  return true;
}

}  // namespace Merisk
