#pragma once
// The process list and process start: executables are matched by file name
// among this user's processes only, and every child starts with all
// descriptors above 2 marked close-on-exec (the embedded database keeps its
// file open without that flag, and a child holding it would keep the
// database locked after we exit). A child we wait for ends with us: killed
// halfway, the program leaves no tool running on its files.

#include <QList>
#include <QString>
#include <QStringList>

class QProcess;

namespace Processes {

struct Info {
  qint64 pid = 0;
  QString nome;  // executable file name, no folder
};

// This user's running processes.
QList<Info> Lista();

// Whether process `pid`, one of ours, still runs the executable `nome`
// (compared without regard to case). Reads that one process only, so a
// waiter may ask it often where reading the whole list would cost.
bool Executando(qint64 pid, const QString &nome);

// Starts `program` with `arguments` (no shell), detached from us; returns the
// new process id, or -1 when it could not be started.
qint64 IniciaDesanexado(const QString &program, const QStringList &arguments,
                        const QString &workingDirectory = QString());

// Whether process `pid` still runs, of whatever user; one that ended and
// was not reaped yet counts as ended.
bool Existe(qint64 pid);

// Asks the process to end (SIGTERM); false when no such process of ours.
bool Termina(qint64 pid);

// Makes a QProcess start its child with descriptors above 2 close-on-exec
// and with the kernel's order to kill it when the thread that started it
// ends; a child whose parent is already gone ends before it runs anything.
// For children that are waited for: the starting thread must live as long.
void PreparaFilho(QProcess &process);

// Marks every descriptor above 2 close-on-exec; async-signal-safe, for use
// between fork and exec.
void MarcaDescritoresCloseOnExec();

// Test seam: read the process list from another folder laid out like /proc
// (empty brings back /proc).
void usaRaizProc(const QString &root);

}  // namespace Processes
