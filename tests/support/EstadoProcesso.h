#pragma once
// A process's state as the system shows it in /proc/<pid>/stat.

#include <QByteArray>
#include <QFile>
#include <QString>

// The state letter (R, S, Z...); 0 when the process is gone.
inline char EstadoProcesso(qint64 pid)
{
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  const QByteArray linha = f.readAll();
  // The state follows the name, which is in parentheses and may hold blanks.
  const qsizetype i = linha.lastIndexOf(')');
  return i > 0 && i + 2 < linha.size() ? linha.at(i + 2) : 0;
}

// Whether the process still runs: a killed one nobody reaped yet (state Z)
// counts as gone.
inline bool ProcessoVivo(qint64 pid)
{
  const char estado = EstadoProcesso(pid);
  return estado != 0 && estado != 'Z';
}
