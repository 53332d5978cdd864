/*
 * Runs the backup and restore screen against a real local database, with the clock, the drives and
 * the dialogs replaced. The fixture sets a last backup ten days old and two USB folders; each test
 * scripts the file dialog with escolhe, then executa picks the operation and presses OK. Results
 * are read from the recorded messages, from the files on disk (digest or inode) and from the day
 * count in the database. The script has to be set before executa, as the dialogs run inside it.
 * The label's wording is tested apart, without a screen.
 */
#include "core/base/Global.h"
#include "core/data/ManutencaoBanco.h"
#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/ProgramEnd.h"
#include "platform/Tools.h"
#include "registers/BackupRestore.h"
#include "tests/platform/FakeSysTree.h"
#include "tests/support/Arquivos.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One wording serves both directions: a backup replaces the copy on the drive, a restore the local
// database. The name is therefore ACOES.FDB even when the file chosen for a restore is FALSO.FDB.
const QString kSubstitui = QStringLiteral("O arquivo \"ACOES.FDB\" existente será substituído. Confirma?");
// The first question of a restore, put even when no drive is there to restore from.
const QString kAtencao = QStringLiteral(
    "ATENÇÃO! O RESTORE só deve ser efetuado para transferir o último backup da sua base de dados ATUAL "
    "para um novo computador, com uma nova instalação do sistema. Confirma o RESTORE?");

TEST(BackupRestoreLabel, AgeOfTheLastBackup)
{
  // Empty means no backup on record, which is different from "0", today. Only "1" takes the
  // singular "dia".
  const std::pair<const char *, const char *> casos[] = {
      {"", "(Nenhum backup feito)"},
      {"0", "(Último backup feito hoje)"},
      {"1", "(Último backup feito há 1 dia)"},
      {"2", "(Último backup feito há 2 dias)"},
      {"365", "(Último backup feito há 365 dias)"},
  };
  for (const auto &[dias, texto] : casos)
    EXPECT_EQ(TextoUltBackup(QString::fromLatin1(dias)), QString::fromUtf8(texto)) << dias;
}

QByteArray resumo(const QString &arquivo)
{
  // A file that cannot be opened gives an empty array, which never equals a real digest of 64 hex
  // digits.
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// The file's identity: a replacement by rename gives another.
ino_t inode(const QString &arquivo)
{
  struct stat st {};
  return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? st.st_ino : 0;
}

// Drives as a machine with C: fixed and E:, F: on USB shows them: the root on
// a SATA disk, two USB sticks mounted on folders of the test's home.
class BackupRestoreTeste : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    // With today on 17/03/2031 and the last backup on 07/03/2031, the starting age is 10 days; a
    // successful backup turns it into 0.
    Clock::fixa(QDateTime(QDate(2031, 3, 17), QTime(10, 0)));
    executaLocal({QStringLiteral("delete from PARAMETRO_SISTEMA"),
                  QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_BACKUP) values ('2031-03-07')")});
    g_dir_usuario = m_home.path();
    m_e = m_home.filePath(QStringLiteral("media/E"));
    m_f = m_home.filePath(QStringLiteral("media/F"));
    QDir().mkpath(m_e);
    QDir().mkpath(m_f);
    m_drives.addBlockDevice(QStringLiteral("sda2"), kSataPartition);
    m_drives.addBlockDevice(QStringLiteral("sdb1"), kUsbPartition);
    // The second stick is the first one's entry with the disk name and the "2-1" part changed, so
    // that the two count as separate devices.
    m_drives.addBlockDevice(QStringLiteral("sdc1"), QString(kUsbPartition).replace(QStringLiteral("sdb"), QStringLiteral("sdc")).replace(QStringLiteral("2-1"), QStringLiteral("2-2")));
    // Lines in the layout of /proc/mounts: device, folder, file system, options and two numbers. E
    // comes before F, which decides the first USB drive.
    m_drives.setMounts(QStringLiteral("/dev/sda2 / ext4 rw 0 0\n/dev/sdb1 %1 vfat rw 0 0\n/dev/sdc1 %2 vfat rw 0 0\n")
                           .arg(m_e, m_f)
                           .toUtf8());
    Drives::usaRaiz(m_drives.root());
    m_tela = std::make_unique<TfrmBackupRestore>();
  }
  void TearDown() override
  {
    // The screen goes first, while the database and the replaced clock and drives it works with
    // are still there.
    m_tela.reset();
    // Nothing inside an immutable folder can be deleted, so the flag has to come off before the
    // test's home is cleaned up. Doing it here covers a test that stopped at a failed assertion
    // too.
    if (m_imutavel)
      QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_e});
    Drives::usaRaiz(QString());
    Clock::libera();
    DataModuleTest::TearDown();
  }
  // The next file dialog: its folder is recorded; `arquivo` is chosen in
  // it, or the dialog is cancelled when empty.
  void escolhe(const QString &arquivo)
  {
    // The handler runs later, inside executa, so it holds its own copy of the path.
    m_dialogos->onModal([this, arquivo](QDialog &d) {
      auto *dialogo = qobject_cast<QFileDialog *>(&d);
      if (!dialogo)
        return int(QDialog::Rejected);
      // What the screen proposed is recorded before the choice below changes the folder and the
      // name.
      m_pastaDialogo = dialogo->directory().absolutePath();
      m_nomeDialogo = dialogo->selectedFiles().value(0);
      m_nativo = !dialogo->testOption(QFileDialog::DontUseNativeDialog);
      if (arquivo.isEmpty())
        return int(QDialog::Rejected);
      dialogo->setDirectory(QFileInfo(arquivo).absolutePath());
      dialogo->selectFile(QFileInfo(arquivo).fileName());
      return int(QDialog::Accepted);
    });
  }
  void executa(bool restore)
  {
    m_tela->show();
    (restore ? m_tela->rbtnRestore : m_tela->rbtnBackup)->setChecked(true);
    // Drops the messages of earlier runs, so that texts() holds this run's alone. The answers and
    // the file dialog scripted beforehand must survive it.
    m_dialogos->clear();
    m_tela->btnOKClick();
  }
  QString dias()
  {
    QString d;
    ObtemDiasUltBackup(d);
    return d;
  }
  QString local() const { return pastaDados() + QStringLiteral("ACOES.FDB"); }

  FakeSysTree m_drives;
  std::unique_ptr<TfrmBackupRestore> m_tela;
  QString m_e, m_f, m_pastaDialogo, m_nomeDialogo;
  // Starts as true so that the check for a non-native dialog fails if no file dialog was opened.
  bool m_nativo = true;
  bool m_imutavel = false;
};

TEST_F(BackupRestoreTeste, FolderIsOneDriveElseTheFirstUsbDriveElseAMessage)
{
  escolhe(QString());
  executa(false);
  EXPECT_EQ(m_pastaDialogo, QDir(m_e).absolutePath());
  EXPECT_EQ(QFileInfo(m_nomeDialogo).fileName(), QStringLiteral("ACOES.FDB"));
  EXPECT_FALSE(m_nativo);

  // Both sticks are still mounted here, so the OneDrive folder is seen to win over them.
  QDir().mkpath(m_home.filePath(QStringLiteral("OneDrive")));
  escolhe(QString());
  executa(false);
  EXPECT_EQ(m_pastaDialogo, QDir(m_home.filePath(QStringLiteral("OneDrive"))).absolutePath());
  // Left in place, it would be offered as the folder and the message about a missing drive would
  // not come.
  QDir(m_home.filePath(QStringLiteral("OneDrive"))).removeRecursively();

  m_drives.setMounts("/dev/sda2 / ext4 rw 0 0\n");
  executa(false);
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Insira um pendrive ou SSD externo para efetuar o backup.")});
  m_dialogos->answer(true);
  executa(true);
  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{kAtencao, QStringLiteral("Insira um pendrive ou SSD externo para efetuar o restore.")}));
  // The two cancelled file dialogs above; the runs without a drive stop before opening one.
  EXPECT_EQ(m_dialogos->modalsRun(), 2);
}

// A copy made while the program runs is a sound database; today becomes the
// date of the last backup and the connection works again. An existing file
// is replaced only on Yes, and Enter answers No.
TEST_F(BackupRestoreTeste, BackupWhileRunningGivesASoundCopyAndStampsToday)
{
  m_tela->show();
  EXPECT_EQ(m_tela->lblUltBackup->text(), QStringLiteral("(Último backup feito há 10 dias)"));
  EXPECT_TRUE(m_tela->rbtnBackup->isChecked());
  SalvaImagemTela(m_tela.get(), QStringLiteral("backup"));
  m_tela->hide();

  const QString destino = QDir(m_e).filePath(QStringLiteral("ACOES.FDB"));
  escolhe(destino);
  executa(false);
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Backup efetuado.")});
  EXPECT_EQ(QDir(m_e).entryList(QDir::Files), QStringList{QStringLiteral("ACOES.FDB")});  // no temporary left
  EXPECT_EQ(dias(), QStringLiteral("0"));
  // gfix validates the copy with -v and, with -n, reports damage without repairing it. Success
  // with no output means that it found none.
  const QString gfix = Tools::Caminho(Tools::Ferramenta::Gfix);
  ASSERT_FALSE(gfix.isEmpty());
  const Tools::Resultado r =
      Tools::Executa(Tools::Ferramenta::Gfix, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-v"),
                                               QStringLiteral("-n"), destino});
  EXPECT_TRUE(r.ok()) << r.saida.toStdString();
  EXPECT_TRUE(r.saida.trimmed().isEmpty()) << r.saida.toStdString();
  m_tela->show();
  EXPECT_EQ(m_tela->lblUltBackup->text(), QStringLiteral("(Último backup feito hoje)"));

  // Onto the existing copy: the question's default is No.
  executaLocal({QStringLiteral("update PARAMETRO_SISTEMA set DAT_ULT_BACKUP = '2031-03-01'")});
  // The local database now differs from the copy, so an unwanted replacement would change the
  // digest. The date set just above gives 16 days, where a new stamp would give 0.
  executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (901, 'MARCA')")});
  const QByteArray antes = resumo(destino);
  escolhe(destino);
  m_dialogos->answerEnter();
  executa(false);
  EXPECT_EQ(m_dialogos->texts(), QStringList{kSubstitui});
  EXPECT_TRUE(m_dialogos->shown().first().defaultNo);
  EXPECT_EQ(resumo(destino), antes);
  EXPECT_EQ(dias(), QStringLiteral("16"));
}

TEST_F(BackupRestoreTeste, AReadOnlyTargetKeepsTheOldCopyAndTheDate)
{
  const QString destino = QDir(m_e).filePath(QStringLiteral("ACOES.FDB"));
  GravaArquivo(destino, "copia antiga");
  // Root ignores permission bits: an immutable folder refuses it too.
  if (::geteuid() == 0) {
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_e}) != 0)
      GTEST_SKIP() << "chattr is not available";
    // Set only once chattr has worked, as TearDown undoes the flag by it.
    m_imutavel = true;
  } else {
    // Without write permission on the folder, no entry can be created, renamed or deleted in it.
    // The old copy itself stays writable, as it does under the immutable flag.
    QFile::setPermissions(m_e, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  escolhe(destino);
  m_dialogos->answer(true);
  executa(false);
  // The question and then one error. The error's wording is left open, only its kind and that it
  // is not empty.
  ASSERT_EQ(m_dialogos->texts().size(), 2) << m_dialogos->texts().join(u'|').toStdString();
  EXPECT_EQ(m_dialogos->texts().first(), kSubstitui);
  EXPECT_EQ(m_dialogos->shown().last().kind, Dialogs::Kind::Error);
  EXPECT_FALSE(m_dialogos->texts().last().isEmpty());
  EXPECT_EQ(resumo(destino), QCryptographicHash::hash("copia antiga", QCryptographicHash::Sha256).toHex());
  EXPECT_EQ(dias(), QStringLiteral("10"));  // the connection is back too
  EXPECT_TRUE(m_tela->isVisible());
  if (!m_imutavel)
    QFile::setPermissions(m_e, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Only a database of this system comes in, the refusal naming the file
// chosen; a good one replaces ACOES.FDB and the program ends with the notice.
TEST_F(BackupRestoreTeste, RestoreRefusesAForeignFileAndEndsAfterAGoodOne)
{
  const QString outro = QDir(m_e).filePath(QStringLiteral("FALSO.FDB"));
  GravaArquivo(outro, QByteArray(8192, 'x'));
  // Ordinary writes to the database keep its inode, so a changed one means that the file was
  // replaced.
  const ino_t original = inode(local());
  escolhe(outro);
  executa(true);
  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{kAtencao, kSubstitui,
                         QStringLiteral("Arquivo \"FALSO.FDB\" não é um banco de dados do Velbrook.")}));
  EXPECT_TRUE(m_dialogos->shown().at(0).defaultNo);
  EXPECT_TRUE(m_dialogos->shown().at(1).defaultNo);
  EXPECT_EQ(inode(local()), original);  // not replaced
  // The pattern's trailing asterisk would also catch a temporary file left beside the database by
  // the refused restore.
  EXPECT_EQ(QDir(pastaDados()).entryList({QStringLiteral("ACOES.FDB*")}, QDir::Files), QStringList{QStringLiteral("ACOES.FDB")});
  EXPECT_EQ(dias(), QStringLiteral("10"));

  // A copy of this system's database, made with a sector the local one
  // then loses.
  executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (901, 'MARCA')")});
  const QString copia = QDir(m_f).filePath(QStringLiteral("ACOES.FDB"));
  ASSERT_TRUE(CopiaBancoBackup(copia));
  // From here only the copy has sector 901; finding it at the end proves that the data came from
  // the restore.
  executaLocal({QStringLiteral("delete from SETOR where IDF_SETOR = 901")});
  escolhe(copia);
  // A good restore ends the program, so the run is wrapped to catch the exit code, expected to be
  // 0.
  EXPECT_EQ(CodigoDoFim([&] { executa(true); }), 0);
  EXPECT_EQ(m_dialogos->texts(), (QStringList{kAtencao, kSubstitui, QStringLiteral("Restore efetuado."),
                                              QStringLiteral("O sistema será encerrado. Inicie-o novamente.")}));
  EXPECT_FALSE(m_dtm->ibdtbAcoes().Connected());
  EXPECT_NE(inode(local()), original);
  // The restore leaves the database disconnected, so the test connects again before it can query
  // the new file.
  conecta();
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_SETOR from SETOR where IDF_SETOR = 901")), QStringLiteral("MARCA"));
}

}  // namespace
