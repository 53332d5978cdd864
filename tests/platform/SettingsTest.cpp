/*
 * Points Settings at a file in a temporary folder to check defaults, stored values and file mode,
 * then reaches the same file through VELBROOK_SETTINGS.
 */
#include "platform/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(Settings, ReadsWritesAndKeepsTheFilePrivate)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("velbrook.ini"));
  Settings::usePath(file);
  // Nothing is stored yet, so the caller's default comes back.
  EXPECT_EQ(Settings::value(Settings::ServidorEndereco, QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(Settings::intValue(Settings::ServidorPorta, 3306), 3306);

  Settings::setValue(Settings::ServidorPorta, QStringLiteral("3307"));
  Settings::setValue(Settings::GeralSite, QStringLiteral("exemplo.com.br"));
  EXPECT_EQ(Settings::intValue(Settings::ServidorPorta, 3306), 3307);
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Another program reading the same file sees the values.
  Settings::usePath(QString());
  // Takes effect once the explicit path is cleared; unset at the end because the environment
  // outlives this test.
  qputenv("VELBROOK_SETTINGS", file.toLocal8Bit());
  EXPECT_EQ(Settings::path(), file);
  EXPECT_EQ(Settings::value(Settings::GeralSite), QStringLiteral("exemplo.com.br"));
  qunsetenv("VELBROOK_SETTINGS");
}
