/*
 * Checks Processes on two grounds: the real /proc, with the test's own process and a spawned
 * sleep, and temporary folders laid out like /proc, whose numbered subfolders hold an exe link or
 * a stat file. usaRaizProc chooses which tree is read. That root is shared by the tests, so those
 * that set it build their tree first and hand back an empty QString afterwards.
 */
#include "platform/Processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Takes a fresh Lista() on each call, so it can be polled. Pid and name must both match, so a
// reused id running another program does not count.
bool running(qint64 pid, const QString &name)
{
  for (const Processes::Info &p : Processes::Lista())
    if (p.pid == pid && p.nome == name)
      return true;
  return false;
}

TEST(Processes, ListsThisUsersProcessesByExecutableName)
{
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  EXPECT_TRUE(running(QCoreApplication::applicationPid(), self));
}

TEST(Processes, DetachedChildInheritsNoDescriptorAndCanBeTerminated)
{
  QTemporaryDir dir;
  // A descriptor opened without close-on-exec, as the database engine does.
  const QByteArray held = QFile::encodeName(dir.filePath(QStringLiteral("held.db")));
  // Stays open until the child has been checked. Numbers 0 to 2 are the standard streams, hence
  // the lower bound of 3.
  int fd = ::open(held.constData(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 3);

  qint64 pid = Processes::IniciaDesanexado(QStringLiteral("sleep"), {QStringLiteral("30")},
                                           dir.path());
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(running(pid, QStringLiteral("sleep")));

  // Wait until the child has exec'd, then look at what it holds.
  const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
  const QString exe = QStringLiteral("/proc/%1/exe").arg(pid);
  // Before the exec, the link still names the test binary and close-on-exec descriptors are still
  // open, so looking too early would give false failures. Waits at most 200 x 10 ms, about 2 s.
  for (int i = 0; i < 200 && !QFile::symLinkTarget(exe).endsWith(QStringLiteral("/sleep")); ++i)
    QThread::msleep(10);
  // QDir::System brings in entries leading to pipes, sockets and devices, which QDir otherwise
  // leaves out.
  const QFileInfoList fds =
      QDir(fdDir).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  EXPECT_GE(fds.size(), 1);  // the list is readable at all
  for (const QFileInfo &entry : fds)
    EXPECT_NE(entry.symLinkTarget(), QString::fromLocal8Bit(held)) << "descriptor " << entry.fileName().toStdString();
  // The kernel gives the resolved path, so the temporary folder is compared in its canonical form.
  EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget(), QFileInfo(dir.path()).canonicalFilePath());

  EXPECT_TRUE(Processes::Termina(pid));
  // Success from Termina does not mean the process has left the list yet, so its end is polled for
  // up to about 2 s.
  for (int i = 0; i < 200 && running(pid, QStringLiteral("sleep")); ++i)
    QThread::msleep(10);
  EXPECT_FALSE(running(pid, QStringLiteral("sleep")));
  ::close(fd);
}

TEST(Processes, ReportsWhatCannotStart)
{
  EXPECT_EQ(Processes::IniciaDesanexado(QStringLiteral("/nonexistent/program"), {}), -1);
  EXPECT_EQ(Processes::IniciaDesanexado(QStringLiteral("no-such-program-here"), {}), -1);
  // For POSIX kill, pid 0 means the caller's whole process group, which here would include the
  // test itself.
  EXPECT_FALSE(Processes::Termina(0));
}

TEST(Processes, ReadsAFakeProcessTree)
{
  QTemporaryDir root;
  QDir r(root.path());
  // "self" is not a process id and "303" gets no exe link; neither may appear in the list.
  for (const char *entry : {"101", "202", "self", "303"})
    r.mkpath(QString::fromLatin1(entry));
  // QFile::link takes the target first. The targets need not exist: the name comes from the link's
  // text.
  auto exe = [&](const char *pid, const char *target) {
    QFile::link(QString::fromLatin1(target), r.filePath(QString::fromLatin1(pid) + "/exe"));
  };
  exe("101", "/opt/velbrook/Tarnlow");
  // Linux adds " (deleted)" to the link of a running program whose file was removed or replaced;
  // the name must come back without it.
  exe("202", "/opt/velbrook/Velbrook (deleted)");
  Processes::usaRaizProc(root.path());
  const QList<Processes::Info> list = Processes::Lista();
  Processes::usaRaizProc(QString());
  QStringList names;
  for (const auto &p : list)
    names << QStringLiteral("%1=%2").arg(p.pid).arg(p.nome);
  // Sorted so that the order of Lista() does not matter.
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("101=Tarnlow"), QStringLiteral("202=Velbrook")}));
}

// One process looked at by its id: the name must still be the one asked
// for (a reused id runs another program), in any case; no process, no link.
TEST(Processes, TellsWhetherOneProcessStillRunsAProgram)
{
  QTemporaryDir root;
  QDir r(root.path());
  for (const char *entry : {"101", "202", "303"})
    r.mkpath(QString::fromLatin1(entry));
  QFile::link(QStringLiteral("/opt/velbrook/Velbrook"), r.filePath(QStringLiteral("101/exe")));
  QFile::link(QStringLiteral("/usr/bin/sleep"), r.filePath(QStringLiteral("202/exe")));
  // 202 runs another program, 303 has a folder without a link, and 404 has no folder at all.
  const struct {
    qint64 pid;
    const char *nome;
    bool executando;
  } casos[] = {
      {101, "Velbrook", true}, {101, "VELBROOK", true}, {202, "Velbrook", false},
      {303, "Velbrook", false}, {404, "Velbrook", false}, {0, "Velbrook", false},
  };
  Processes::usaRaizProc(root.path());
  for (const auto &c : casos)
    EXPECT_EQ(Processes::Executando(c.pid, QString::fromLatin1(c.nome)), c.executando) << c.pid << " " << c.nome;
  Processes::usaRaizProc(QString());
}

// Any user's process counts, by its state: one that ended and waits to be
// reaped (Z) is gone, and so is an id without a process; a name with blanks
// and parentheses does not hide the state.
TEST(Processes, TellsWhetherAProcessStillExists)
{
  QTemporaryDir root;
  QDir r(root.path());
  // In a stat line the state follows the parenthesised name. The name of 303 is "a) Z (b":
  // stopping at the first ")" would read Z, while the last one gives the true state, R.
  const struct {
    const char *pid;
    const char *stat;
  } arvore[] = {
      {"101", "101 (Velbrook) S 1 101 101 0"},
      {"202", "202 (gbak) Z 1 202 202 0"},
      {"303", "303 (a) Z (b) R 1 303 303 0"},
      {"404", "404 (sleep) D 1 404 404 0"},
  };
  for (const auto &p : arvore) {
    r.mkpath(QString::fromLatin1(p.pid));
    // Closed at the end of each pass, which flushes the text before Existe reads it.
    QFile f(r.filePath(QString::fromLatin1(p.pid) + QStringLiteral("/stat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(p.stat);
  }
  const struct {
    qint64 pid;
    bool existe;
  } casos[] = {{101, true}, {202, false}, {303, true}, {404, true}, {505, false}, {0, false}, {-1, false}};
  Processes::usaRaizProc(root.path());
  for (const auto &c : casos)
    EXPECT_EQ(Processes::Existe(c.pid), c.existe) << c.pid;
  Processes::usaRaizProc(QString());
  // Back on the real /proc, the test's own process must be found.
  EXPECT_TRUE(Processes::Existe(QCoreApplication::applicationPid()));
}

}  // namespace
