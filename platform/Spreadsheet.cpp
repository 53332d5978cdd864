/*
 * Finds out whether a desktop entry claims a MIME type by walking the applications folder of each
 * data folder in order. The folder's cache is asked first, since a hit there spares reading the
 * entries one by one; the first match ends the search. No answer is kept between calls, so a
 * program installed meanwhile is noticed.
 */
#include "platform/Spreadsheet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace Spreadsheet {

namespace {

QStringList g_dataDirs;

QStringList dataDirs()
{
  if (!g_dataDirs.isEmpty())
    return g_dataDirs;
  // $XDG_DATA_HOME first, then $XDG_DATA_DIRS, with their defaults.
  return QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
}

bool listsType(const QByteArray &list, const QByteArray &mimeType)
{
  // Whole items are compared, so a type that merely begins like another does not match.
  for (const QByteArray &item : list.split(';'))
    if (item.trimmed() == mimeType)
      return true;
  return false;
}

// "[MIME Cache]" lines read "type=a.desktop;b.desktop;".
bool cacheListsType(const QString &cachePath, const QByteArray &mimeType)
{
  QFile file(cachePath);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // The "=" belongs to the prefix: without it "text/x" would also match a line for "text/x-log".
  const QByteArray prefix = mimeType + '=';
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line.startsWith(prefix) && !line.mid(prefix.size()).trimmed().isEmpty())
      return true;
  }
  return false;
}

// Only the "[Desktop Entry]" group counts; an entry marked Hidden is one the
// user removed.
bool desktopEntryListsType(const QString &path, const QByteArray &mimeType)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  bool inEntry = false, lists = false, hidden = false;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line.startsWith('[')) {
      // Later groups, such as a desktop action's, may carry keys of their own; leaving the entry
      // group turns them off.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry)
      continue;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
      continue;
    const QByteArray key = line.left(eq).trimmed();
    const QByteArray value = line.mid(eq + 1).trimmed();
    if (key == "MimeType")
      lists = listsType(value, mimeType);
    else if (key == "Hidden")
      hidden = value == "true";
  }
  // Decided only after the whole file is read, because Hidden may come after MimeType.
  return lists && !hidden;
}

}  // namespace

void usaPastasDados(const QStringList &dirs) { g_dataDirs = dirs; }

bool ProgramaAssociado(const QString &mimeType)
{
  const QByteArray type = mimeType.toUtf8();
  for (const QString &dir : dataDirs()) {
    const QString applications = QDir(dir).filePath(QStringLiteral("applications"));
    if (cacheListsType(QDir(applications).filePath(QStringLiteral("mimeinfo.cache")), type))
      return true;
    // The cache may be missing or stale: the entries themselves decide too.
    QDirIterator it(applications, {QStringLiteral("*.desktop")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
      if (desktopEntryListsType(it.next(), type))
        return true;
  }
  return false;
}

}  // namespace Spreadsheet
