/*
 * Moves the whole database, as one file, between its local place and a folder outside, in either
 * direction. OK starts the direction picked in the dialog: the handlers ask for the file and the
 * confirmations, and the two free functions do the copying on the shared connection of dtmTabelas.
 * A backup closes that connection, copies and opens it again. A restore copies and checks the
 * incoming file while the connection is still open and closes it just for the rename. After a
 * successful restore it stays closed, which is why the handler then ends the program.
 */
#include "registers/BackupRestore.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"
#include "platform/ErrosSistema.h"
#include "platform/Exception.h"
#include "platform/ProgramEnd.h"
#include "registers/common/TelaMenu.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>

namespace {

const QString kSubstitui = QStringLiteral("O arquivo \"ACOES.FDB\" existente será substituído. Confirma?");

// The sentence for a file that could not take `destino`'s place.
QString falhaSubstituicao(const QString &destino, int erro)
{
  // Both values go in through one arg call, so a "%2" inside the path is not taken for a
  // placeholder.
  return QStringLiteral("Não foi possível substituir o arquivo \"%1\": %2.")
      .arg(QDir::toNativeSeparators(destino), ErrosSistema::Descricao(erro));
}

// Copies `origem` to a temporary file beside `destino`, then renames it over
// `destino` in one step. On failure, `destino` kept, what the user reads in
// `erro` (Portuguese, the file named).
bool CopiaPorTemporario(const QString &origem, const QString &destino, QString &erro)
{
  // The temporary file shares the destination's folder because a rename cannot cross file systems.
  // A backup to ACOES.FDB is first written as ACOES.FDB.copiando.
  const QString temporario = destino + QStringLiteral(".copiando");
  QFile::remove(temporario);
  if (!ErrosSistema::CopiaArquivo(origem, temporario, &erro, destino)) {
    QFile::remove(temporario);
    return false;
  }
  // On POSIX systems std::rename replaces an existing target, whereas QFile::rename would refuse
  // to overwrite it.
  if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) != 0) {
    // errno is read before the cleanup below, since removing the file could change it and the
    // message would give the wrong cause.
    erro = falhaSubstituicao(destino, errno);
    QFile::remove(temporario);
    return false;
  }
  return true;
}

// Commits a transaction still under way before closing, so that pending work is kept and, in a
// backup, is already in the file when it is copied.
void FechaBancoLocal()
{
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
  dtmTabelas->ibdtbAcoes().Close();
}

// An empty result covers both a cancelled dialog and one without a selection; the callers take it
// as giving up.
QString EscolheArquivo(QFileDialog::AcceptMode modo, const QString &pasta)
{
  QFileDialog dialogo(frmMenuPrincipal);
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  // The screen asks before replacing a file.
  dialogo.setOption(QFileDialog::DontConfirmOverwrite);
  dialogo.setAcceptMode(modo);
  // A backup may name a file that does not exist yet; a restore has to pick one that does.
  dialogo.setFileMode(modo == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialogo.setSizeGripEnabled(true);
  dialogo.setDirectory(pasta);
  dialogo.selectFile(QStringLiteral("ACOES.FDB"));
  if (Dialogs::Executa(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
    return QString();
  return dialogo.selectedFiles().first();
}

}  // namespace

QString TextoUltBackup(const QString &dias)
{
  // Works on text, not on a number: "" gives no backup, "0" today, "1" the singular, and " 5 " is
  // trimmed to "há 5 dias".
  const QString n = dias.trimmed();
  if (n.isEmpty())
    return QStringLiteral("(Nenhum backup feito)");
  if (n == u"0")
    return QStringLiteral("(Último backup feito hoje)");
  if (n == u"1")
    return QStringLiteral("(Último backup feito há 1 dia)");
  return QStringLiteral("(Último backup feito há %1 dias)").arg(n);
}

QString ObtemPastaBackup()
{
  const QString onedrive = QDir(g_dir_usuario).filePath(QStringLiteral("OneDrive"));
  // A plain file called OneDrive does not count; the search then goes on to the USB drive.
  if (QFileInfo(onedrive).isDir())
    return onedrive;
  return ObtemDriveUsb();
}

bool CopiaBancoBackup(const QString &destino)
{
  FechaBancoLocal();
  QString erro;
  const bool copiou = CopiaPorTemporario(ObtemArquivoBancoLocal(), destino, erro);
  // Reopened before the result is looked at, so the program has its connection back after a failed
  // copy too.
  dtmTabelas->ibdtbAcoes().Open();
  if (!copiou) {
    Dialogs::Erro(erro);
    return false;
  }
  AtualizaDatUltBackup();
  return true;
}

bool RestauraBancoBackup(const QString &origem)
{
  const QString local = ObtemArquivoBancoLocal();
  // Nothing up to the rename touches the local database, so a bad or unreadable file is refused
  // with the connection still open.
  const QString temporario = ArquivoParcial(local, QStringLiteral("recebendo"));
  QFile::remove(temporario);
  QString erro;
  if (!ErrosSistema::CopiaArquivo(origem, temporario, &erro, local)) {
    Dialogs::Erro(erro);
    QFile::remove(temporario);
    return false;
  }
  // The check runs on the received copy rather than on `origem`, so the file that passed is the
  // very one renamed into place, even if the drive is pulled out meanwhile.
  if (!VerBancoVelbrook(temporario)) {
    QFile::remove(temporario);
    // The file the user chose, whatever its name.
    Dialogs::Erro(
        QStringLiteral("Arquivo \"%1\" não é um banco de dados do Velbrook.").arg(QFileInfo(origem).fileName()));
    return false;
  }
  FechaBancoLocal();
  if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(local).constData()) != 0) {
    erro = falhaSubstituicao(local, errno);
    QFile::remove(temporario);
    // The failed rename left the old database where it was, so work can go on with it.
    dtmTabelas->ibdtbAcoes().Open();
    Dialogs::Erro(erro);
    return false;
  }
  // The connection is left closed here on purpose of the contract with the caller: nothing may use
  // dtmTabelas before the program ends.
  return true;
}

void ExecutaAbrirBackupRestore() { AbreTelaItemMenu(34, QStringLiteral("TfrmBackupRestore")); }

TfrmBackupRestore::TfrmBackupRestore(QWidget *parent)
    : TDialogoTela(QStringLiteral("frmBackupRestore"), QStringLiteral("Backup/Restore"), parent)
{
  lblBanco = new QLabel(QStringLiteral("Banco ACOES.FDB"), this);
  lblBanco->setAlignment(Qt::AlignHCenter);
  lblUltBackup = new QLabel(this);
  lblUltBackup->setObjectName(QStringLiteral("lblUltBackup"));
  lblUltBackup->setAlignment(Qt::AlignHCenter);
  auto *grupo = new QGroupBox(this);
  grupo->setObjectName(QStringLiteral("rgrpBackupRestore"));
  rbtnBackup = new QRadioButton(QStringLiteral("Backup"), grupo);
  rbtnRestore = new QRadioButton(QStringLiteral("Restore"), grupo);
  rgrpBackupRestore = new QButtonGroup(this);
  rgrpBackupRestore->addButton(rbtnBackup, 0);
  rgrpBackupRestore->addButton(rbtnRestore, 1);
  auto *opcoes = new QVBoxLayout(grupo);
  opcoes->addWidget(rbtnBackup);
  opcoes->addWidget(rbtnRestore);
  btnOK = Botao(QStringLiteral("OK"), "btnOK");
  btnFechar = Botao(QStringLiteral("Fechar"), "btnFechar");

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblBanco);
  layout->addWidget(lblUltBackup);
  layout->addWidget(grupo);
  layout->addLayout(LinhaBotoes({btnOK, btnFechar}, Alinhamento::Centro));
  setMinimumWidth(300);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(btnOK, &QPushButton::clicked, this, &TfrmBackupRestore::btnOKClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBackupRestore::FormShow()
{
  // Backup is preselected because it leaves the local database in place; a choice already made
  // survives another showing.
  if (!rgrpBackupRestore->checkedButton())
    rbtnBackup->setChecked(true);
  QString dias;
  ObtemDiasUltBackup(dias);
  lblUltBackup->setText(TextoUltBackup(dias));
}

void TfrmBackupRestore::btnOKClick()
{
  if (rbtnBackup->isChecked())
    EfetuaBackup();
  else
    EfetuaRestore();
}

namespace {

// The copy's file on the external drive, chosen for `operacao` ("backup",
// "restore"); empty when there is no drive (the user told) or no choice.
QString escolheArquivoExterno(const QString &operacao, QFileDialog::AcceptMode modo)
{
  const QString pasta = ObtemPastaBackup();
  if (pasta.isEmpty()) {
    Dialogs::Informacao(QStringLiteral("Insira um pendrive ou SSD externo para efetuar o ") + operacao +
                        QLatin1Char('.'));
    return {};
  }
  return EscolheArquivo(modo, pasta);
}

}  // namespace

void TfrmBackupRestore::EfetuaBackup()
{
  const QString destino = escolheArquivoExterno(QStringLiteral("backup"), QFileDialog::AcceptSave);
  if (destino.isEmpty())
    return;
  // The question comes up just when a file would be lost, with No as the default. Each early
  // return leaves the dialog open for another try.
  if (QFileInfo::exists(destino) && !Dialogs::Confirmacao(kSubstitui, Dialogs::Padrao::Nao))
    return;
  if (!CopiaBancoBackup(destino))
    return;
  Dialogs::Informacao(QStringLiteral("Backup efetuado."));
  accept();
}

void TfrmBackupRestore::EfetuaRestore()
{
  if (!Dialogs::Confirmacao(QStringLiteral(
          "ATENÇÃO! O RESTORE só deve ser efetuado para transferir o último backup da sua base de dados ATUAL "
          "para um novo computador, com uma nova instalação do sistema. Confirma o RESTORE?"), Dialogs::Padrao::Nao))
    return;
  const QString origem = escolheArquivoExterno(QStringLiteral("restore"), QFileDialog::AcceptOpen);
  if (origem.isEmpty())
    return;
  // The file may be gone since it was chosen, for example with the drive removed.
  if (!QFileInfo::exists(origem)) {
    Dialogs::Erro(QStringLiteral("Arquivo \"ACOES.FDB\" não encontrado."));
    return;
  }
  // Asked whatever file was chosen, unlike in the backup, because here it is the local database
  // that gets replaced.
  if (!Dialogs::Confirmacao(kSubstitui, Dialogs::Padrao::Nao))
    return;
  if (!RestauraBancoBackup(origem))
    return;
  Dialogs::Informacao(QStringLiteral("Restore efetuado."));
  accept();
  // Every screen and cache holds the old database: start afresh.
  Dialogs::Informacao(QStringLiteral("O sistema será encerrado. Inicie-o novamente."));
  ProgramEnd::Termina(0);
}
