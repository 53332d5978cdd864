#include "platform/Drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Drives {

namespace {

QString g_root = QStringLiteral("/");

QString underRoot(const QString &path)
{
  return QDir::cleanPath(g_root + QLatin1Char('/') + path);
}

// The mount table writes blanks, tabs, new lines and backslashes in names
// as three-digit octal escapes ("\040").
QString unescape(const QByteArray &field)
{
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const QByteArray digits = field.mid(i + 1, 3);
      bool ok = false;
      const int code = digits.toInt(&ok, 8);
      if (ok) {
        out.append(static_cast<char>(code));
        i += 3;
        continue;
      }
    }
    out.append(field[i]);
  }
  return QString::fromUtf8(out);
}

}  // namespace

void usaRaiz(const QString &root) { g_root = root.isEmpty() ? QStringLiteral("/") : root; }

QList<Montagem> Montagens()
{
  QList<Montagem> result;
  QFile file(underRoot(QStringLiteral("proc/self/mounts")));
  if (!file.open(QIODevice::ReadOnly))
    return result;
  // The /proc file reports no size: read it line by line to its end.
  while (!file.atEnd()) {
    const QList<QByteArray> fields = file.readLine().simplified().split(' ');
    if (fields.size() < 2)
      continue;
    result.push_back({unescape(fields[0]), unescape(fields[1])});
  }
  return result;
}

int TipoBarramento(const QString &device)
{
  if (!device.startsWith(QLatin1Char('/')))
    return BusTypeUnknown;  // proc, tmpfs, network shares: no block device
  // "/dev/disk/by-label/PEN" and the like are links to the device node.
  QString name = QFileInfo(device).fileName();
  const QFileInfo node(underRoot(device));
  if (node.isSymLink())
    name = QFileInfo(node.symLinkTarget()).fileName();
  if (name.isEmpty())
    return BusTypeUnknown;
  // Each block device (partitions too) has a link into the device tree,
  // whose path runs through the controllers it hangs on.
  QString path =
      QFileInfo(underRoot(QStringLiteral("sys/class/block/") + name)).canonicalFilePath();
  if (path.isEmpty())
    return BusTypeUnknown;
  const QString root = QFileInfo(g_root).canonicalFilePath();
  if (root != QLatin1String("/") && path.startsWith(root))
    path = path.mid(root.size());  // the root's own name must not count
  return path.contains(QLatin1String("/usb")) ? BusTypeUsb : BusTypeUnknown;
}

}  // namespace Drives
