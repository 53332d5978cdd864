#include "platform/Tools.h"
#include "tests/support/Aguarda.h"
#include "tests/support/EstadoProcesso.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeTool(const QString &path, const QByteArray &script)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n" + script);
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(Tools, RunsWithArgumentsAndReadsTheExitCode)
{
  QTemporaryDir dir;
  writeTool(dir.filePath(QStringLiteral("gbak")), "echo \"args:$*\"\nexit 3\n");
  Tools::usaPastaFerramentas(dir.path());
  int waits = 0;
  static int *counter = nullptr;
  counter = &waits;
  const Tools::Resultado r = Tools::Executa(Tools::Ferramenta::Gbak,
      {QStringLiteral("-b"), QStringLiteral("/a b/ACOES.FDB")}, 60000, [] { ++*counter; });
  EXPECT_TRUE(r.iniciou);
  EXPECT_EQ(r.codigoSaida, 3);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.saida.trimmed(), QStringLiteral("args:-b /a b/ACOES.FDB"));

  // A missing tool is reported, not waited for.
  EXPECT_TRUE(Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty());
  EXPECT_FALSE(Tools::Executa(Tools::Ferramenta::Gfix, {}).iniciou);
  Tools::usaPastaFerramentas(QString());
}

// The tools' time counts a run from its start to its end, whatever its exit
// code; a tool that is missing adds nothing.
TEST(Tools, CountsTheTimeSpentInTheTools)
{
  QTemporaryDir dir;
  writeTool(dir.filePath(QStringLiteral("gbak")), "sleep 0.3\nexit 1\n");
  Tools::usaPastaFerramentas(dir.path());
  const qint64 antes = Tools::TempoEmFerramentasMs();
  EXPECT_FALSE(Tools::Executa(Tools::Ferramenta::Gbak, {}).ok());
  const qint64 depois = Tools::TempoEmFerramentasMs();
  EXPECT_GE(depois - antes, 300);
  EXPECT_FALSE(Tools::Executa(Tools::Ferramenta::Gfix, {}).iniciou);
  EXPECT_EQ(Tools::TempoEmFerramentasMs(), depois);
  Tools::usaPastaFerramentas(QString());
}

// The caller's limit, or the tests' cap when that is shorter, stops the tool.
TEST(Tools, StopsAToolThatRunsTooLong)
{
  QTemporaryDir dir;
  writeTool(dir.filePath(QStringLiteral("gfix")), "exec sleep 30\n");
  Tools::usaPastaFerramentas(dir.path());
  const struct {
    int timeoutMs;
    int limite;
  } casos[] = {{200, 0}, {60000, 200}};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.timeoutMs);
    Tools::limitaEspera(c.limite);
    const Tools::Resultado r = Tools::Executa(Tools::Ferramenta::Gfix, {}, c.timeoutMs);
    EXPECT_TRUE(r.iniciou);
    EXPECT_TRUE(r.esgotouTempo);
    EXPECT_FALSE(r.ok());
  }
  Tools::limitaEspera(0);
  Tools::usaPastaFerramentas(QString());
}

// A caller that gives the tool up stops it at once (its process gone, the
// result saying why); one that never does lets it end as it ends.
TEST(Tools, StopsAToolItsCallerGivesUp)
{
  QTemporaryDir dir;
  static QString arquivoPid;
  arquivoPid = dir.filePath(QStringLiteral("pid"));
  writeTool(dir.filePath(QStringLiteral("gbak")),
            "echo $$ > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n[ \"$2\" = para ] && exit 0\nexec sleep 30\n");
  Tools::usaPastaFerramentas(dir.path());
  const struct {
    const char *nome;
    bool (*interromper)();
    const char *modo;
    bool interrompido;
  } casos[] = {
      {"given up once it runs", [] { return QFile::exists(arquivoPid); }, "dorme", true},
      {"never given up", [] { return false; }, "para", false},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    QFile::remove(arquivoPid);
    const Tools::Resultado r =
        Tools::Executa(Tools::Ferramenta::Gbak, {arquivoPid, QString::fromLatin1(c.modo)}, 60000, nullptr,
                       c.interromper);
    EXPECT_TRUE(r.iniciou);
    EXPECT_EQ(r.interrompido, c.interrompido);
    EXPECT_FALSE(r.esgotouTempo);
    EXPECT_EQ(r.ok(), !c.interrompido);
    QFile f(arquivoPid);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ProcessoVivo(f.readAll().trimmed().toLongLong())) << "the tool outlived its run";
  }
  Tools::usaPastaFerramentas(QString());
}

// A tool that asks a question (gbak asks for the next volume of a truncated
// backup) reads the end of its input at once and ends, instead of waiting for
// an answer until it is stopped.
TEST(Tools, AToolAskingForInputReadsItsEndAtOnce)
{
  QTemporaryDir dir;
  writeTool(dir.filePath(QStringLiteral("gbak")),
            "printf 'Name: '\nif read -r linha; then echo \"leu $linha\"; exit 0; fi\necho fim\nexit 4\n");
  Tools::usaPastaFerramentas(dir.path());
  const Tools::Resultado r = Tools::Executa(Tools::Ferramenta::Gbak, {}, 60000);
  Tools::usaPastaFerramentas(QString());
  EXPECT_FALSE(r.esgotouTempo);
  EXPECT_EQ(r.codigoSaida, 4);
  EXPECT_EQ(r.saida.trimmed(), QStringLiteral("Name: fim"));
}

TEST(Tools, FindsTheInstalledDatabaseTools)
{
  EXPECT_FALSE(Tools::Caminho(Tools::Ferramenta::Gbak).isEmpty());
  EXPECT_FALSE(Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty());
}

}  // namespace

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(Tools, ToolInheritsNoDescriptorOfOurs)
{
  QTemporaryDir dir;
  const QByteArray held = QFile::encodeName(dir.filePath(QStringLiteral("ACOES.FDB")));
  int fd = ::open(held.constData(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 3);
  writeTool(dir.filePath(QStringLiteral("gbak")), "ls -l /proc/$$/fd\n");
  Tools::usaPastaFerramentas(dir.path());
  const Tools::Resultado r = Tools::Executa(Tools::Ferramenta::Gbak, {});
  Tools::usaPastaFerramentas(QString());
  ::close(fd);
  ASSERT_TRUE(r.ok()) << r.saida.toStdString();
  EXPECT_TRUE(r.saida.contains(QStringLiteral("->")));  // the listing worked
  EXPECT_FALSE(r.saida.contains(QString::fromLocal8Bit(held))) << r.saida.toStdString();
}

}  // namespace

#include <QDir>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace {

// The program killed while its tool runs takes the tool with it: no gbak or
// gfix goes on working on the database files of a program that is gone.
TEST(Tools, AChildProcessEndsWithTheProgram)
{
  QTemporaryDir dir;
  const QString arquivoPid = dir.filePath(QStringLiteral("pid"));
  writeTool(dir.filePath(QStringLiteral("gbak")),
            "echo $$ > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\nexec sleep 300\n");
  QProcess pai;
  pai.start(QStringLiteral(PAI_FERRAMENTA), {dir.path(), arquivoPid});
  ASSERT_TRUE(pai.waitForStarted());
  ASSERT_TRUE(Aguarda([&] { return QFile::exists(arquivoPid); }, 10000)) << "the tool never started";
  QFile f(arquivoPid);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const qint64 filho = f.readAll().trimmed().toLongLong();
  ASSERT_GT(filho, 0);
  ASSERT_TRUE(ProcessoVivo(filho));

  ::kill(static_cast<pid_t>(pai.processId()), SIGKILL);
  pai.waitForFinished();
  const bool terminou = Aguarda([&] { return !ProcessoVivo(filho); }, 10000);
  if (!terminou)
    ::kill(static_cast<pid_t>(filho), SIGKILL);
  EXPECT_TRUE(terminou) << "the tool outlived its program";
}

}  // namespace
