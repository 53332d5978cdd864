#include "platform/FileVersion.h"
#include "tests/support/Arquivos.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileVersion, ReadsTheStampOfAProgramFile)
{
  QString version;
  // The test program itself is stamped by the build.
  EXPECT_TRUE(FileVersion::Le(FileVersion::ProgramaAtual(), version));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
      << version.toStdString();

  QTemporaryDir dir;
  const QString stamped = dir.filePath(QStringLiteral("Tarnlow"));
  QFile f(stamped);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The mark put together here: held whole, it would be this program's own
  // stamp for the reader.
  f.write(QByteArray(1000, 'x') + QByteArray("\x01VELBROOK-FILE") + "-VERSION:1.0.2.345" + QByteArray(1, '\0')
          + "tail");
  f.close();
  EXPECT_TRUE(FileVersion::Le(stamped, version));
  EXPECT_EQ(version, QStringLiteral("1.0.2.345"));

  const QString plain = dir.filePath(QStringLiteral("plain"));
  GravaArquivo(plain, "no stamp here");
  for (const QString &path : {plain, dir.filePath(QStringLiteral("missing"))}) {
    EXPECT_FALSE(FileVersion::Le(path, version));
    EXPECT_EQ(version, QStringLiteral("0.0.0.0"));
  }
}

// The stamp is a.b.c.ddd: without its dots it fills the error log's
// "9.9.9.999" version field, the build number in its last three places.
TEST(FileVersion, TheStampsBuildNumberTakesThreeDigits)
{
  QString version;
  ASSERT_TRUE(FileVersion::Le(FileVersion::ProgramaAtual(), version));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\.\\d\\.\\d\\.\\d{3}$")).match(version).hasMatch())
      << version.toStdString();
}
