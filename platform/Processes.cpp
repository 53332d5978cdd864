/*
 * Reads process facts from a folder laid out like /proc and starts children with their descriptors
 * marked. Lista and Executando accept a process by the owner of its folder and the name behind its
 * exe entry, while Existe looks at the state letter and ignores the owner. Both ways of starting a
 * child store the descriptor limit in g_maxFd before the fork, because MarcaDescritoresCloseOnExec
 * may need it in the child. PreparaFilho ties the child to its parent; IniciaDesanexado cuts that
 * tie with two forks and learns the outcome through a pipe.
 */
#include "platform/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace Processes {

namespace {

QString g_procRoot = QStringLiteral("/proc");
long g_maxFd = -1;

QString executableName(const QString &pidDir)
{
  QString target = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
  if (target.isEmpty()) {
    // Fake trees and some kernels: the link is a plain file holding the path.
    QFile f(pidDir + QStringLiteral("/exe"));
    if (f.open(QIODevice::ReadOnly))
      target = QString::fromLocal8Bit(f.readAll()).trimmed();
  }
  // The kernel adds these ten characters once the running file was removed or replaced; left in
  // place, they would keep the name from matching.
  if (target.endsWith(QStringLiteral(" (deleted)")))
    target.chop(10);
  return QFileInfo(target).fileName();
}

}  // namespace

void usaRaizProc(const QString &root)
{
  g_procRoot = root.isEmpty() ? QStringLiteral("/proc") : root;
}

QList<Info> Lista()
{
  QList<Info> out;
  const uid_t me = ::getuid();
  QDir proc(g_procRoot);
  const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString &entry : entries) {
    bool ok = false;
    qint64 pid = entry.toLongLong(&ok);
    if (!ok)
      continue;
    const QString dir = proc.filePath(entry);
    struct stat st {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != me)
      continue;
    QString name = executableName(dir);
    if (name.isEmpty())
      continue;
    out.push_back({pid, name});
  }
  return out;
}

bool Executando(qint64 pid, const QString &nome)
{
  if (pid <= 0)
    return false;
  const QString dir = QDir(g_procRoot).filePath(QString::number(pid));
  struct stat st {};
  if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != ::getuid())
    return false;
  const QString atual = executableName(dir);
  return !atual.isEmpty() && atual.compare(nome, Qt::CaseInsensitive) == 0;
}

bool Existe(qint64 pid)
{
  if (pid <= 0)
    return false;
  QFile stat(QDir(g_procRoot).filePath(QString::number(pid)) + QStringLiteral("/stat"));
  if (!stat.open(QIODevice::ReadOnly))
    return false;
  // "pid (name) S ...": the state follows the name, which may hold blanks
  // and parentheses itself.
  const QByteArray linha = stat.readAll();
  // Searching from the end gets past parentheses in the name: in "7 (a) b) Z 1" the last one is at
  // 7 and the state at 9, so the process counts as ended. A line cut short before the state counts
  // as running.
  const qsizetype fim = linha.lastIndexOf(')');
  if (fim < 0 || fim + 2 >= linha.size())
    return true;
  const char estado = linha.at(fim + 2);
  return estado != 'Z' && estado != 'X' && estado != 'x';
}

void MarcaDescritoresCloseOnExec()
{
#ifdef SYS_close_range
  if (::syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */) == 0)
    return;
#endif
  // Reached when the kernel lacks close_range or its flag; 4096 stands in when no limit was stored
  // or sysconf gave -1.
  long max = g_maxFd > 0 ? g_maxFd : 4096;
  for (long fd = 3; fd < max; ++fd) {
    int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0)
      ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  }
}

void PreparaFilho(QProcess &process)
{
  g_maxFd = ::sysconf(_SC_OPEN_MAX);
  const pid_t pai = ::getpid();
  process.setChildProcessModifier([pai] {
    MarcaDescritoresCloseOnExec();
    // Killed with the parent from now on. A parent that died before the
    // order was given has handed the child to another process already: the
    // child stops here instead of running on alone.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != pai)
      ::_exit(127);
  });
}

qint64 IniciaDesanexado(const QString &program, const QStringList &arguments,
                        const QString &workingDirectory)
{
  g_maxFd = ::sysconf(_SC_OPEN_MAX);
  // Everything the child needs is prepared before fork: after it only
  // async-signal-safe calls are allowed.
  QString path = program;
  // A name with a slash is used as given; a relative one resolves from workingDirectory, since
  // chdir runs before execve.
  if (!path.contains(QLatin1Char('/'))) {
    path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
      return -1;
  }
  std::vector<QByteArray> storage;
  storage.push_back(QFile::encodeName(path));
  for (const QString &a : arguments)
    storage.push_back(a.toLocal8Bit());
  std::vector<char *> argv;
  for (QByteArray &b : storage)
    argv.push_back(b.data());
  argv.push_back(nullptr);
  const QByteArray dir = QFile::encodeName(workingDirectory);

  // Both ends close on exec, so a successful execve leaves the parent reading end of file, while a
  // failed chdir or execve sends errno.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return -1;

  pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return -1;
  }
  if (child == 0) {
    ::setsid();
    // With the second fork the middle process can exit at once and be reaped below, so the caller
    // keeps no child to wait for. A failed fork reports -1 through the same pipe.
    pid_t grandchild = ::fork();
    if (grandchild != 0) {
      int64_t report = grandchild;
      (void)!::write(fds[1], &report, sizeof report);
      ::_exit(grandchild > 0 ? 0 : 1);
    }
    MarcaDescritoresCloseOnExec();
    if (!dir.isEmpty() && ::chdir(dir.constData()) != 0) {
      int err = errno;
      (void)!::write(fds[1], &err, sizeof err);
      ::_exit(127);
    }
    ::execve(argv[0], argv.data(), environ);
    int err = errno;
    (void)!::write(fds[1], &err, sizeof err);
    ::_exit(127);
  }

  ::close(fds[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  int64_t pid = -1;
  ssize_t n = ::read(fds[0], &pid, sizeof pid);
  int err = 0;
  ssize_t e = n == sizeof pid ? ::read(fds[0], &err, sizeof err) : 0;
  ::close(fds[0]);
  if (n != sizeof pid || pid <= 0 || e > 0)
    return -1;
  return pid;
}

bool Termina(qint64 pid)
{
  // kill takes 0 and negative numbers as groups of processes, so they are refused here.
  if (pid <= 0)
    return false;
  return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}

}  // namespace Processes
