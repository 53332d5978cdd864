#include "platform/FileVersion.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>
#include <string>
#include <sys/mman.h>

namespace FileVersion {

namespace {

// The mark is assembled at run time so that this reader's own code never
// holds it and cannot be mistaken for a stamp.
std::string mark()
{
  std::string m = "\x01VELBROOK-FILE-VERSION";
  m += ':';
  return m;
}

}  // namespace

bool Le(const QString &path, QString &version)
{
  version = QStringLiteral("0.0.0.0");
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() <= 0)
    return false;
  uchar *data = f.map(0, f.size());
  if (!data)
    return false;
  const std::string m = mark();
  const void *hit = ::memmem(data, static_cast<size_t>(f.size()), m.data(), m.size());
  bool found = false;
  if (hit) {
    const char *start = static_cast<const char *>(hit) + m.size();
    const char *end = reinterpret_cast<const char *>(data) + f.size();
    const char *p = start;
    while (p < end && *p != '\0' && p - start < 40)
      ++p;
    QString text = QString::fromLatin1(start, p - start);
    if (!text.isEmpty()) {
      version = text;
      found = true;
    }
  }
  f.unmap(data);
  return found;
}

QString ProgramaAtual()
{
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

}  // namespace FileVersion
