#include "platform/Memoria.h"

#include <QFile>

namespace {

QString s_tabela;

// The bytes of one line of the table ("MemAvailable:   22264792 kB"); 0
// when it is unreadable or has no such line.
int64_t bytesDaLinha(const QByteArray &nome)
{
  QFile f(s_tabela.isEmpty() ? QStringLiteral("/proc/meminfo") : s_tabela);
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  // Read whole: a file of /proc has no size, so it is at its end before any
  // reading.
  for (const QByteArray &l : f.readAll().split('\n')) {
    const QByteArray linha = l.simplified();
    if (!linha.startsWith(nome))
      continue;
    const QList<QByteArray> partes = linha.split(' ');
    bool ok = false;
    const int64_t kb = partes.size() == 3 && partes[2] == "kB" ? partes[1].toLongLong(&ok) : 0;
    return ok && kb > 0 ? kb * 1024 : 0;
  }
  return 0;
}

}  // namespace

namespace Memoria {

int64_t BytesDisponiveis() { return bytesDaLinha("MemAvailable:"); }

int64_t BytesTotais() { return bytesDaLinha("MemTotal:"); }

void usaTabela(const QString &arquivo) { s_tabela = arquivo; }

}  // namespace Memoria
