/*
 * Sends reads and writes through one shared QSettings object. Its path is worked out again on each
 * call, so a changed override or environment variable makes settings() reopen on the new file.
 * Reads sync first to see what other programs wrote, and writes sync at once so that others see
 * them.
 */
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString g_override;
std::unique_ptr<QSettings> g_settings;
QString g_openPath;

QString defaultPath()
{
  const QByteArray env = qgetenv("VELBROOK_SETTINGS");
  if (!env.isEmpty())
    return QString::fromLocal8Bit(env);
  QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                : QDir::currentPath();
  return QDir(folder).filePath(QStringLiteral("velbrook.ini"));
}

QSettings &settings()
{
  const QString wanted = Settings::path();
  if (!g_settings || g_openPath != wanted) {
    g_settings = std::make_unique<QSettings>(wanted, QSettings::IniFormat);
    g_openPath = wanted;
  }
  return *g_settings;
}

}  // namespace

namespace Settings {

QString path()
{
  return g_override.isEmpty() ? defaultPath() : g_override;
}

QString value(const char *key, const QString &fallback)
{
  QSettings &s = settings();
  s.sync();
  return s.value(QLatin1String(key), fallback).toString();
}

int intValue(const char *key, int fallback)
{
  bool ok = false;
  // " 12 " gives 12; a missing key, an empty text or "12a" gives the fallback.
  int v = value(key).trimmed().toInt(&ok);
  return ok ? v : fallback;
}

void setValue(const char *key, const QString &value)
{
  // Create the file private before anything is written into it.
  const QString file = path();
  if (!QFileInfo::exists(file)) {
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
      f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  QSettings &s = settings();
  s.setValue(QLatin1String(key), value);
  s.sync();
  // Also narrows a file that already existed with a wider mode, which the branch above leaves
  // alone.
  QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void usePath(const QString &filePath)
{
  g_override = filePath;
  g_settings.reset();
}

}  // namespace Settings
