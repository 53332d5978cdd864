/*
 * Exercises the launcher hand-off, and the download and signature steps beneath it, on real files
 * in a temporary program folder, with a made-up process list and rows in the central table
 * aplicativo. A test publishes a program and its signature as two rows, calls the hand-off, then
 * checks what the folder holds and which launcher script recorded its arguments. Part of the
 * shared state is global, such as the root of the process list, the splash pointer and the
 * configured key, so tests that loop over cases must renew what a case changed. The second fixture
 * also runs the signing tool as a separate process and has the program's own code check its keys
 * and signatures.
 */
#include "core/base/Processos.h"
#include "core/data/Aplicativo.h"
#include "core/widgets/Abertura.h"
#include "platform/Processes.h"
#include "platform/Settings.h"
#include "tests/support/Aguarda.h"
#include "tests/support/Arquivos.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/ParChaves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <sodium.h>
#include <sys/stat.h>

namespace {

// Stand-ins for the launcher: each records, in its working folder, which
// copy ran and the arguments it was given.
QByteArray launcher(const char *copia)
{
  // The shell's printf repeats its format for each argument, so the "novo" script started with
  // Velbrook writes the lines "novo" and "Velbrook". Writing to argumentos.tmp and renaming it
  // means a test that waits for argumentos never sees it half written.
  return QByteArray("#!/bin/sh\nprintf '%s\\n' ") + copia
         + " \"$@\" > argumentos.tmp && mv argumentos.tmp argumentos\n";
}
// The two scripts differ in the word they record, so both the file's bytes and the recorded first
// line tell which copy is in place.
const QByteArray g_instalado = launcher("instalado");
const QByteArray g_novo = launcher("novo");

// The seconds are not zero on purpose: within minute 10:20 a central copy can then be both earlier
// (10:20:00) and later (10:20:59) than this file, which the minute comparison must treat alike.
const QDateTime g_dat_instalado(QDate(2024, 5, 10), QTime(10, 20, 5));

QString sqlBytes(const QByteArray &bytes)
{
  // A hexadecimal literal carries zero bytes and quotes without escaping; the two bytes "#!"
  // become X'2321'.
  return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

// A program folder holding the installed launcher, a process list that shows
// only what a test puts in it (this user may run other launchers, which the
// hand-off must not touch), and the signing key configured.
class TrocaLauncher : public ConnectedDataModuleTest {
protected:
  void preparaTeste() override
  {
    // sodium_init returns 1 when an earlier test in the same process has already initialised the
    // library, so only a negative result is a failure.
    ASSERT_GE(sodium_init(), 0);
    // Tests that publish nothing count on finding no central copy, so rows from before must go.
    executaCentral(QStringLiteral("delete from aplicativo"));
    defineConfiguracao(Settings::AssinaturaChavePublica, m_chave.publicaBase64());
    // From here on the process lookup sees m_raiz instead of the machine's own list; TearDown
    // undoes it.
    Processes::usaRaizProc(m_raiz.path());
    novaPasta();
  }
  void TearDown() override
  {
    Processes::usaRaizProc(QString());
    // The pointer is null when the hand-off closed the splash itself, and deleting null does
    // nothing. It is cleared afterwards so that the next test does not start with a dangling
    // global.
    delete frmAbertura;
    frmAbertura = nullptr;
    // A test that stops halfway would otherwise leave its real child process running.
    for (qint64 pid : m_filhos)
      Processes::Termina(pid);
    DataModuleTest::TearDown();
  }

  // Replacing m_pasta deletes the previous folder with its contents, so a case in a loop cannot
  // read the launcher, download or argument record of the case before.
  void novaPasta(bool comLauncher = true)
  {
    m_pasta = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_pasta->isValid());
    if (!comLauncher)
      return;
    QFile f(arquivoLauncher());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(g_instalado);
    // The bytes must reach the file before its time is set: a write still buffered would go out on
    // closing and move the modification time to now.
    f.flush();
    ASSERT_TRUE(f.setFileTime(g_dat_instalado, QFileDevice::FileModificationTime));
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  QString arquivoLauncher() const { return m_pasta->filePath(QStringLiteral("Tarnlow")); }

  // An entry of the process list; `pid` is any number no real process has.
  void processoFalso(qint64 pid, const QString &executavel)
  {
    // Mirrors the layout of /proc: a folder named after the pid, holding a symbolic link "exe" to
    // the program.
    const QString dir = m_raiz.filePath(QString::number(pid));
    QDir().mkpath(dir);
    // The link's target need not exist; what matters is the file name at its end.
    QFile::link(QStringLiteral("/opt/velbrook/") + executavel, dir + QStringLiteral("/exe"));
  }
  void limpaProcessos()
  {
    // QDir::System is needed because Qt leaves out symbolic links with a missing target otherwise,
    // such as the entry of a real process that has ended. Links are removed as links:
    // removeRecursively would go into the /proc folder they point to.
    for (const QFileInfo &e : QDir(m_raiz.path()).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      if (e.isSymLink())
        QFile::remove(e.filePath());
      else
        QDir(e.filePath()).removeRecursively();
  }
  // A real process, shown in the list as it is in /proc.
  void processoReal(qint64 pid)
  {
    // Remembered so that TearDown ends the process even when the test fails.
    m_filhos << pid;
    // Linking the whole /proc folder keeps the entry live: once the process is gone the link leads
    // nowhere, with no update needed from the test.
    QFile::link(QStringLiteral("/proc/%1").arg(pid), m_raiz.filePath(QString::number(pid)));
  }

  // Adds one row, so a signed program takes two calls, one for the name and one for the name with
  // ".sig". Name and date go between quotes as they are and must not contain a quote themselves.
  void publica(const QString &nome, const QString &data, const QByteArray &bytes)
  {
    executaCentral(QStringLiteral("insert into aplicativo (nom_aplicativo, dat_hor_ult_alter, img_aplicativo)"
                                  " values ('%1', '%2', %3)")
                       .arg(nome, data, sqlBytes(bytes)));
  }

  // What the started launcher recorded; empty when none ran.
  QStringList argumentosRecebidos(int ms = 5000) const
  {
    // The record stays in the folder after it is read. To see a second start in the same folder,
    // the file has to be removed in between.
    const QString arquivo = m_pasta->filePath(QStringLiteral("argumentos"));
    // Where no start is expected, callers pass 300 ms: the whole wait is then spent confirming
    // that nothing appears.
    if (!Aguarda([&] { return QFile::exists(arquivo); }, ms))
      return {};
    // Skipping empty parts drops the piece after the final line end; an empty argument would
    // vanish the same way.
    return QString::fromUtf8(LeArquivo(arquivo)).split(u'\n', Qt::SkipEmptyParts);
  }

  void quebraConexaoCentral()
  {
    // Closing comes first because an open connection would go on working; with it closed, the next
    // query must connect again, now to a port where no database answers.
    m_dtm->fdconRemoto().Close();
    m_dtm->fdconRemoto().Parametros().Port = 1;
  }

  ParChaves m_chave;
  QTemporaryDir m_raiz;
  // Held by pointer because a QTemporaryDir cannot be assigned, and novaPasta swaps the folder in
  // the middle of a test.
  std::unique_ptr<QTemporaryDir> m_pasta;
  QList<qint64> m_filhos;
};

TEST_F(TrocaLauncher, StartedDirectlyClosesTheSplashAndStartsTheLauncherWithVelbrook)
{
  processoFalso(0x7FFFFF01, QStringLiteral("Velbrook"));  // this program itself
  frmAbertura = new TfrmAbertura();
  frmAbertura->show();

  EXPECT_TRUE(ExecutaTrocaLauncher(m_pasta->path()));
  // The hand-off has to reset the global as well as close the window, or TearDown would delete it
  // twice.
  EXPECT_EQ(frmAbertura, nullptr);
  // Recorded in the program folder: that is where it ran.
  EXPECT_EQ(argumentosRecebidos(), (QStringList{QStringLiteral("instalado"), QStringLiteral("Velbrook")}));
  EXPECT_EQ(LeArquivo(arquivoLauncher()), g_instalado);  // no central copy
  EXPECT_FALSE(QFile::exists(arquivoLauncher() + QStringLiteral(".new")));
  EXPECT_EQ(m_dialogos->texts(), QStringList());
}

TEST_F(TrocaLauncher, RunningLauncherIsEndedAndTheStartGoesOn)
{
  // A launcher of this user: a copy of sleep under the launcher's name.
  QTemporaryDir outra;
  // The process is recognised by the file name of its executable, so a copy under the launcher's
  // name is enough to pass for one.
  const QString programa = outra.filePath(QStringLiteral("Tarnlow"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), programa));
  // Thirty seconds outlast the waits below, so the process disappears in time because it was
  // ended, not because sleep finished.
  const qint64 pid = Processes::IniciaDesanexado(programa, {QStringLiteral("30")});
  ASSERT_GT(pid, 0);
  processoReal(pid);
  // A process just started may still show another executable until its own is loaded; calling the
  // hand-off before that could miss it.
  ASSERT_TRUE(Aguarda([] { return VerProgramaExecutando(QStringLiteral("Tarnlow")); }));
  // Even a newer signed central copy is left alone.
  publica(QStringLiteral("Tarnlow"), QStringLiteral("2024-05-10 11:00:00"), g_novo);
  // Newer and validly signed, this copy would pass the checks for installing, so the running
  // launcher is what keeps it out.
  publica(QStringLiteral("Tarnlow.sig"), QStringLiteral("2024-05-10 11:00:00"), m_chave.assina(QStringLiteral("Tarnlow"), g_novo));
  frmAbertura = new TfrmAbertura();

  // False means that nothing was handed over: this program carries on with its own start, which is
  // why the splash must still be there.
  EXPECT_FALSE(ExecutaTrocaLauncher(m_pasta->path()));
  // Ending a process is not immediate, so its disappearance is waited for.
  EXPECT_TRUE(Aguarda([] { return !VerProgramaExecutando(QStringLiteral("Tarnlow")); }));
  EXPECT_NE(frmAbertura, nullptr);
  EXPECT_EQ(argumentosRecebidos(300), QStringList());
  EXPECT_EQ(LeArquivo(arquivoLauncher()), g_instalado);
  EXPECT_EQ(m_dialogos->texts(), QStringList());
}

TEST_F(TrocaLauncher, WithoutTheLauncherFileOrWithAnotherVelbrookNothingIsHandedOver)
{
  struct Caso { const char *nome; bool comLauncher; int velbrooks; };
  // The count includes this program itself, so 1 is the normal state and 2 means another one is
  // running. The last case combines both obstacles.
  const Caso casos[] = {{"no launcher file", false, 1}, {"second Velbrook", true, 2},
                        {"no launcher file, second Velbrook", false, 3}};
  publica(QStringLiteral("Tarnlow"), QStringLiteral("2024-05-10 11:00:00"), g_novo);
  publica(QStringLiteral("Tarnlow.sig"), QStringLiteral("2024-05-10 11:00:00"), m_chave.assina(QStringLiteral("Tarnlow"), g_novo));
  // Counted up before each use and never reset: the cases need 1 + 2 + 3 entries, which take
  // 0x7FFFFF11 to 0x7FFFFF16 without a repeat.
  qint64 pid = 0x7FFFFF10;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    novaPasta(c.comLauncher);
    limpaProcessos();
    for (int i = 0; i < c.velbrooks; ++i)
      processoFalso(++pid, QStringLiteral("Velbrook"));
    frmAbertura = new TfrmAbertura();

    EXPECT_FALSE(ExecutaTrocaLauncher(m_pasta->path()));
    EXPECT_NE(frmAbertura, nullptr);
    delete frmAbertura;
    frmAbertura = nullptr;
    EXPECT_EQ(argumentosRecebidos(300), QStringList());
    EXPECT_EQ(LeArquivo(arquivoLauncher()), c.comLauncher ? g_instalado : QByteArray());
    // The full listing also shows that neither a download nor an argument record was left behind.
    EXPECT_EQ(QDir(m_pasta->path()).entryList(QDir::Files), c.comLauncher ? QStringList{QStringLiteral("Tarnlow")} : QStringList());
  }
}

TEST_F(TrocaLauncher, OnlyACopyNewerToTheMinuteWithAValidSignatureReplacesTheLauncher)
{
  enum class Assinatura { Valida, OutraChave, OutroConteudo, Truncada, Ausente };
  enum class Chave { Correta, Nenhuma, Malformada, OutraChave };
  struct Caso {
    const char *nome;
    const char *datCentral;
    Assinatura assinatura;
    Chave chave;
    bool substitui;
  };
  // The installed file is from 10:20:05 and seconds do not count: a central 10:20:59 falls in the
  // same minute, 10:20, and is not newer, while 10:25:00 is. The cases from "signed with another
  // key" on keep the date at 10:25, so that the signature or the key alone decides.
  const Caso casos[] = {
      {"newer by minutes, valid signature", "2024-05-10 10:25:00", Assinatura::Valida, Chave::Correta, true},
      {"newer by a day, valid signature", "2024-05-11 08:00:00", Assinatura::Valida, Chave::Correta, true},
      {"newer by seconds only", "2024-05-10 10:20:59", Assinatura::Valida, Chave::Correta, false},
      {"same minute, earlier seconds", "2024-05-10 10:20:00", Assinatura::Valida, Chave::Correta, false},
      {"older", "2024-05-09 23:59:00", Assinatura::Valida, Chave::Correta, false},
      {"signed with another key", "2024-05-10 10:25:00", Assinatura::OutraChave, Chave::Correta, false},
      {"signature of other bytes", "2024-05-10 10:25:00", Assinatura::OutroConteudo, Chave::Correta, false},
      {"truncated signature", "2024-05-10 10:25:00", Assinatura::Truncada, Chave::Correta, false},
      {"no signature row", "2024-05-10 10:25:00", Assinatura::Ausente, Chave::Correta, false},
      {"no key configured", "2024-05-10 10:25:00", Assinatura::Valida, Chave::Nenhuma, false},
      {"malformed key", "2024-05-10 10:25:00", Assinatura::Valida, Chave::Malformada, false},
      {"another key configured", "2024-05-10 10:25:00", Assinatura::Valida, Chave::OutraChave, false},
  };
  const ParChaves outra;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    novaPasta();
    executaCentral(QStringLiteral("delete from aplicativo"));
    const QString data = QString::fromLatin1(c.datCentral);
    publica(QStringLiteral("Tarnlow"), data, g_novo);
    // Starts from the right signature and spoils it per case. The one for other content is
    // genuine, made with the right key over the script plus one line end, so it fails on the bytes
    // alone.
    QByteArray assinatura = m_chave.assina(QStringLiteral("Tarnlow"), g_novo);
    if (c.assinatura == Assinatura::OutraChave)
      assinatura = outra.assina(QStringLiteral("Tarnlow"), g_novo);
    else if (c.assinatura == Assinatura::OutroConteudo)
      assinatura = m_chave.assina(QStringLiteral("Tarnlow"), g_novo + '\n');
    else if (c.assinatura == Assinatura::Truncada)
      assinatura.chop(1);
    if (c.assinatura != Assinatura::Ausente)
      publica(QStringLiteral("Tarnlow.sig"), data, assinatura);
    // A 32-byte key takes 44 base64 characters; cut to 40 it is still well-formed base64 but
    // yields just 30 bytes.
    const QString chave = c.chave == Chave::Correta      ? m_chave.publicaBase64()
                          : c.chave == Chave::OutraChave ? outra.publicaBase64()
                          : c.chave == Chave::Malformada ? m_chave.publicaBase64().left(40)
                                                         : QString();
    // Set on each turn, since the key of the previous case would otherwise remain configured.
    defineConfiguracao(Settings::AssinaturaChavePublica, chave);

    // True even where the new copy is refused: a bad signature or key must not stop the start,
    // which goes on with the installed launcher.
    EXPECT_TRUE(ExecutaTrocaLauncher(m_pasta->path()));
    EXPECT_EQ(argumentosRecebidos(),
              (QStringList{QLatin1String(c.substitui ? "novo" : "instalado"), QStringLiteral("Velbrook")}));
    EXPECT_EQ(LeArquivo(arquivoLauncher()), c.substitui ? g_novo : g_instalado);
    EXPECT_FALSE(QFile::exists(arquivoLauncher() + QStringLiteral(".new")));
    const QFileInfo instalado(arquivoLauncher());
    // A replaced launcher takes on the central date, here for example 10:25:00, so the next
    // comparison finds both equal and does not download again. One that is kept must not have its
    // time touched.
    EXPECT_EQ(instalado.lastModified(),
              c.substitui ? QDateTime::fromString(data, QStringLiteral("yyyy-MM-dd hh:mm:ss")) : g_dat_instalado);
    EXPECT_TRUE(instalado.isExecutable());
  }
  EXPECT_EQ(m_dialogos->texts(), QStringList());
}

// A launcher whose signature does not verify is downloaded once, refused,
// logged once, and then neither downloaded nor logged again, start after
// start; once its signature is fixed the next start installs it.
TEST_F(TrocaLauncher, ARefusedLauncherIsNotDownloadedAgain)
{
  // The log is compared as a whole below, so older entries would spoil the result.
  executaCentral(QStringLiteral("delete from log_erro_sistema"));
  const ParChaves outra;
  publica(QStringLiteral("Tarnlow"), QStringLiteral("2024-05-10 11:00:00"), g_novo);
  publica(QStringLiteral("Tarnlow.sig"), QStringLiteral("2024-05-10 11:00:00"),
          outra.assina(QStringLiteral("Tarnlow"), g_novo));
  // A list of exactly one message: a second entry from a later start makes the comparison fail,
  // just as a missing one does.
  const QStringList registro{QStringLiteral(
      "Arquivo \"Tarnlow\" não atualizado: assinatura inválida. O arquivo baixado foi excluído.")};
  const auto registros = [&] {
    return consultaCentral(QStringLiteral("select msg_erro from log_erro_sistema"
                                          " where des_erro = 'ExecutaTrocaLauncher'"))
        .split(u'\n', Qt::SkipEmptyParts);
  };
  const QString novo = arquivoLauncher() + QStringLiteral(".new");

  for (int inicio = 0; inicio < 3; ++inicio) {
    SCOPED_TRACE(inicio);
    // From the second start on, a folder where the download is written: a
    // download tried would leave it there to be checked, unreadable, and
    // logged as such.
    if (inicio == 1) {
      ASSERT_TRUE(QDir().mkdir(novo));
    }
    EXPECT_TRUE(ExecutaTrocaLauncher(m_pasta->path()));
    EXPECT_EQ(argumentosRecebidos(), (QStringList{QStringLiteral("instalado"), QStringLiteral("Velbrook")}));
    // Without this the next turn would read the old record and pass even if nothing had been
    // started; it would also show up in the listing below.
    QFile::remove(m_pasta->filePath(QStringLiteral("argumentos")));
    EXPECT_EQ(LeArquivo(arquivoLauncher()), g_instalado);
    // Lists files only, so the folder standing in the download's place from the second start on
    // does not count.
    EXPECT_EQ(QDir(m_pasta->path()).entryList(QDir::Files), QStringList{QStringLiteral("Tarnlow")});
    EXPECT_EQ(registros(), registro);
  }
  // rmdir succeeds only on an empty folder. It must go before the next start, which needs that
  // path for a real download.
  ASSERT_TRUE(QDir().rmdir(novo));

  // Only the signature's bytes change and both dates stay at 11:00, so remembering the refusal by
  // date alone would keep the corrected launcher out.
  executaCentral(QStringLiteral("update aplicativo set img_aplicativo = %1 where nom_aplicativo = 'Tarnlow.sig'")
                     .arg(sqlBytes(m_chave.assina(QStringLiteral("Tarnlow"), g_novo))));
  EXPECT_TRUE(ExecutaTrocaLauncher(m_pasta->path()));
  EXPECT_EQ(argumentosRecebidos(), (QStringList{QStringLiteral("novo"), QStringLiteral("Velbrook")}));
  EXPECT_EQ(LeArquivo(arquivoLauncher()), g_novo);
  // Still the single entry from the first start: installing adds none and removes none.
  EXPECT_EQ(registros(), registro);
}

TEST_F(TrocaLauncher, CentralFailureRaisesBeforeAnythingIsReplacedOrStarted)
{
  // The fixture has already connected, so the failure happens inside the hand-off and not while
  // the test is set up.
  quebraConexaoCentral();
  EXPECT_THROW(ExecutaTrocaLauncher(m_pasta->path()), EDatabaseError);
  EXPECT_EQ(argumentosRecebidos(300), QStringList());
  EXPECT_EQ(LeArquivo(arquivoLauncher()), g_instalado);
  EXPECT_FALSE(QFile::exists(arquivoLauncher() + QStringLiteral(".new")));
}

TEST_F(TrocaLauncher, DownloadIsRemovedWhenItsSignatureCannotBeRead)
{
  QFile novo(arquivoLauncher() + QStringLiteral(".new"));
  ASSERT_TRUE(novo.open(QIODevice::WriteOnly));
  novo.write(g_novo);
  novo.close();
  quebraConexaoCentral();
  // Takes the launcher's own path and finds the download beside it under ".new". The signature is
  // in the central table, so the broken connection leaves the file unverified, and it must not
  // stay on disk.
  EXPECT_THROW(InstalaAplicativoBaixado(arquivoLauncher()), EDatabaseError);
  EXPECT_FALSE(novo.exists());
  EXPECT_EQ(LeArquivo(arquivoLauncher()), g_instalado);
}

TEST_F(TrocaLauncher, DownloadWritesTheCentralBytesBesideTheFile)
{
  // The length is given because the data holds a zero byte, where a plain string would end. The
  // literal is split after \x7f because E is a hexadecimal digit and would be read as part of the
  // escape.
  const QByteArray binario("\x7f" "ELF\0\x01\xff", 7);
  publica(QStringLiteral("Merisk"), QStringLiteral("2024-06-01 09:30:00"), binario);
  // The date is a number of days with the time as a fraction: 9:30 is minute 570 of 1440, about
  // 0.396. A name with no row gives 0.
  EXPECT_EQ(ObtemDatAplicativo(QStringLiteral("Merisk")), EncodeDate(2024, 6, 1) + 570.0 / 1440.0);
  EXPECT_EQ(ObtemDatAplicativo(QStringLiteral("Quellor")), 0.0);

  const QString arquivo = m_pasta->filePath(QStringLiteral("Merisk"));
  QFile antigo(arquivo + QStringLiteral(".new"));  // left over from an earlier run
  ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
  // Longer than the 7 bytes to come, so a download that overwrote without truncating would leave a
  // tail of this text and fail the comparison.
  antigo.write("resto de uma execução anterior, mais longo que o binário");
  antigo.close();
  // The date passed in becomes the modification time of the download, which is checked below. The
  // target file itself is not created.
  BaixaAplicativo(arquivo, ObtemDatAplicativo(QStringLiteral("Merisk")));
  const QFileInfo novo(arquivo + QStringLiteral(".new"));
  EXPECT_EQ(LeArquivo(novo.filePath()), binario);
  EXPECT_EQ(novo.lastModified(), QDateTime(QDate(2024, 6, 1), QTime(9, 30)));
  EXPECT_TRUE(novo.isExecutable());
  EXPECT_FALSE(QFile::exists(arquivo));

  BaixaAplicativo(m_pasta->filePath(QStringLiteral("Quellor")), 0);  // no central row
  EXPECT_FALSE(QFile::exists(m_pasta->filePath(QStringLiteral("Quellor.new"))));
}

TEST_F(TrocaLauncher, DownloadIsExecutableOnlyWhenItHoldsCode)
{
  struct Caso { const char *nome; QByteArray bytes; unsigned modo; };
  // The leading bytes decide: 0x7F followed by ELF, or "#!", gives 0755, and the rest 0644. Each
  // download lands on the file of the case before, so "comment" after "script" also shows that the
  // execute bits are taken away again.
  const Caso casos[] = {
      {"ELF image", QByteArray("\x7f" "ELF\x02\x01", 6), 0755},
      {"script", QByteArray("#!/bin/sh\n"), 0755},
      {"comment", QByteArray("# no script\n"), 0644},
      {"ELF without its first byte", QByteArray("ELF\x02\x01"), 0644},
      {"empty", QByteArray(), 0644},
  };
  const QString arquivo = m_pasta->filePath(QStringLiteral("Merisk"));
  // The mode is the content's, whatever the umask.
  for (const mode_t mascara : {mode_t(0), mode_t(077)}) {
    // Under umask 077 a file created the ordinary way would lose its group and other bits, 0644
    // becoming 0600, so the mode has to be set explicitly. The umask belongs to the whole process;
    // the checks inside are EXPECT and not ASSERT so that a failure still reaches the line that
    // restores it.
    const mode_t anterior = ::umask(mascara);
    for (const Caso &c : casos) {
      SCOPED_TRACE(std::string(c.nome) + ", umask " + std::to_string(mascara));
      executaCentral(QStringLiteral("delete from aplicativo"));
      publica(QStringLiteral("Merisk"), QStringLiteral("2024-06-01 09:30:00"), c.bytes);
      BaixaAplicativo(arquivo, EncodeDate(2024, 6, 1));
      struct stat st {};
      EXPECT_EQ(::stat(QFile::encodeName(arquivo + QStringLiteral(".new")).constData(), &st), 0);
      // The mask drops the file type and keeps the permission bits along with setuid, setgid and
      // sticky, which must all be clear.
      EXPECT_EQ(st.st_mode & 07777, c.modo);
    }
    ::umask(anterior);
  }
}

// The publisher's tool and the program agree on keys and signatures.
class FerramentaAssinatura : public TrocaLauncher {
protected:
  // The code stays at -1 when the tool cannot be started, crashes or runs over 30 seconds, which
  // sets these apart from its own exit codes 0, 1 and 2.
  struct Saida {
    int codigo = -1;
    QString texto;
    QString erros;
  };
  Saida executa(const QStringList &argumentos)
  {
    QProcess p;
    // The tool is taken from the build tree, so VELBROOK_BUILD_DIR must be set and the tool built
    // before these tests run.
    p.start(qEnvironmentVariable("VELBROOK_BUILD_DIR") + QStringLiteral("/companions/assinador/velbrook-assina"),
            argumentos);
    Saida s;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
      return s;
    s.codigo = p.exitCode();
    s.texto = QString::fromUtf8(p.readAllStandardOutput());
    s.erros = QString::fromUtf8(p.readAllStandardError());
    return s;
  }
};

TEST_F(FerramentaAssinatura, MakesAKeyAndSignsWhatTheHandOffThenInstalls)
{
  QTemporaryDir trabalho;
  const QString chavePrivada = trabalho.filePath(QStringLiteral("velbrook.chave"));
  const Saida gera = executa({QStringLiteral("gera-chave"), chavePrivada});
  ASSERT_EQ(gera.codigo, 0) << gera.erros.toStdString();
  const QByteArray segredo = LeArquivo(chavePrivada);
  // libsodium's secret signing key is 64 bytes, the 32-byte seed followed by the 32-byte public
  // key; the checks below rely on this layout.
  ASSERT_EQ(segredo.size(), crypto_sign_SECRETKEYBYTES);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(chavePrivada).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // The tool prints explanatory text first; the key is its last line that is not empty.
  const QString chavePublica = gera.texto.split(u'\n', Qt::SkipEmptyParts).last();
  // The public half is the key's last 32 bytes; nothing of the secret half shows.
  EXPECT_EQ(QByteArray::fromBase64(chavePublica.toLatin1()), segredo.right(crypto_sign_PUBLICKEYBYTES));
  // Looks for the first 16 characters of each encoding, so a partly printed secret is found too:
  // that is 12 bytes of base64 or 8 bytes of hexadecimal.
  for (const QByteArray &segredoTexto : {segredo.left(32).toBase64(), segredo.left(32).toHex(), segredo.toBase64()})
    EXPECT_FALSE((gera.texto + gera.erros).contains(QString::fromLatin1(segredoTexto.left(16))));

  // An existing key is never overwritten.
  const Saida outra = executa({QStringLiteral("gera-chave"), chavePrivada});
  EXPECT_NE(outra.codigo, 0);
  EXPECT_EQ(LeArquivo(chavePrivada), segredo);

  // The file's name matters, not just its content, because the tool signs it along with the bytes
  // and writes the result beside it with ".sig" added.
  const QString programa = trabalho.filePath(QStringLiteral("Tarnlow"));
  GravaArquivo(programa, g_novo);
  const Saida assina = executa({QStringLiteral("assina"), chavePrivada, programa});
  ASSERT_EQ(assina.codigo, 0) << assina.erros.toStdString();
  const QByteArray assinatura = LeArquivo(programa + QStringLiteral(".sig"));
  ASSERT_EQ(assinatura.size(), crypto_sign_BYTES);
  // It covers the file's name and bytes: published under another name the
  // same bytes and signature do not verify.
  EXPECT_TRUE(assina.texto.contains(QStringLiteral("\"Tarnlow.sig\""))) << assina.texto.toStdString();
  defineConfiguracao(Settings::AssinaturaChavePublica, chavePublica);
  // A row does exist under this name, so the result is an invalid signature and not an absent one.
  publica(QStringLiteral("Velbrook.sig"), QStringLiteral("2024-05-10 10:25:00"), assinatura);
  EXPECT_EQ(ConfereAssinaturaAplicativo(programa, QStringLiteral("Velbrook")), t_assinatura::Invalida);

  // Five minutes newer than the installed launcher, so the hand-off further down does install it.
  publica(QStringLiteral("Tarnlow"), QStringLiteral("2024-05-10 10:25:00"), g_novo);
  publica(QStringLiteral("Tarnlow.sig"), QStringLiteral("2024-05-10 10:25:00"), assinatura);
  EXPECT_EQ(ConfereAssinaturaAplicativo(programa, QStringLiteral("Tarnlow")), t_assinatura::Valida);
  EXPECT_TRUE(ExecutaTrocaLauncher(m_pasta->path()));
  EXPECT_EQ(argumentosRecebidos(), (QStringList{QStringLiteral("novo"), QStringLiteral("Velbrook")}));
}

TEST_F(FerramentaAssinatura, RefusesDamagedKeysAndWrongUse)
{
  QTemporaryDir trabalho;
  const QString programa = trabalho.filePath(QStringLiteral("Tarnlow"));
  GravaArquivo(programa, g_novo);
  const QString chave = trabalho.filePath(QStringLiteral("chave"));
  ASSERT_EQ(executa({QStringLiteral("gera-chave"), chave}).codigo, 0);
  QByteArray segredo = LeArquivo(chave);

  struct Caso { const char *nome; QByteArray conteudo; };
  QByteArray trocada = segredo;
  trocada[40] = static_cast<char>(trocada[40] ^ 1);  // public half no longer matches the seed
  // Lengths of 63 and 65 bytes test the size check. The altered key has the right 64, so only
  // comparing its public half with the seed can expose it.
  const Caso casos[] = {{"truncated", segredo.left(63)}, {"longer", segredo + 'x'}, {"altered", trocada}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    const QString danificada = trabalho.filePath(QString::fromLatin1(c.nome));
    GravaArquivo(danificada, c.conteudo);
    const Saida s = executa({QStringLiteral("assina"), danificada, programa});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.erros.contains(QStringLiteral("não contém uma chave privada válida"))) << s.erros.toStdString();
    // The cases share one program file, so a signature written by mistake in one of them would
    // still be found in the next.
    EXPECT_FALSE(QFile::exists(programa + QStringLiteral(".sig")));
  }
  // Here the key is good and the program file is missing, which also ends with 1; code 2 is for
  // wrong arguments, as below.
  EXPECT_EQ(executa({QStringLiteral("assina"), chave, trabalho.filePath(QStringLiteral("ausente"))}).codigo, 1);
  // No arguments at all, a command without its program file, and an unknown command.
  for (const QStringList &uso : {QStringList{}, QStringList{QStringLiteral("assina"), chave},
                                 QStringList{QStringLiteral("outra"), chave}})
    EXPECT_EQ(executa(uso).codigo, 2) << uso.join(u' ').toStdString();
}

}  // namespace
