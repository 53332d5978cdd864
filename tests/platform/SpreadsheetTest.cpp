/*
 * Runs ProgramaAssociado against temporary data folders, with at most one file written per case,
 * and checks whether a program for the xlsx type is found. The folders set by usaPastasDados
 * outlast a call, so the test ends by passing an empty list.
 */
#include "platform/Spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kXlsx = QString::fromLatin1(Spreadsheet::XlsxMimeType);

// Creates the parent folders first, as QFile does not. A failed ASSERT leaves only this helper,
// and the calling test goes on.
void write(const QString &path, const QByteArray &text)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

TEST(Spreadsheet, FindsAProgramForXlsxInTheDataFolders)
{
  const QByteArray xlsx = kXlsx.toUtf8();
  // A null file leaves both folders empty. The type must match a whole entry: with ".template"
  // added it is another type, while the closing ";" may be missing.
  struct Case { const char *name; const char *file; QByteArray text; bool found; };
  const Case cases[] = {
      {"nothing installed", nullptr, {}, false},
      {"desktop entry", "applications/calc.desktop",
       "[Desktop Entry]\nType=Application\nMimeType=text/csv;" + xlsx + ";\n", true},
      {"entry in a subfolder", "applications/office/calc.desktop",
       "[Desktop Entry]\nMimeType=" + xlsx + "\n", true},
      {"entry the user removed", "applications/calc.desktop",
       "[Desktop Entry]\nMimeType=" + xlsx + ";\nHidden=true\n", false},
      {"type of an action group only", "applications/calc.desktop",
       "[Desktop Entry]\nMimeType=text/csv;\n[Desktop Action novo]\nMimeType=" + xlsx + ";\n",
       false},
      {"a longer type", "applications/calc.desktop",
       "[Desktop Entry]\nMimeType=" + xlsx + ".template;\n", false},
      {"not a desktop entry", "applications/calc.txt",
       "[Desktop Entry]\nMimeType=" + xlsx + ";\n", false},
      {"mime cache", "applications/mimeinfo.cache",
       "[MIME Cache]\ntext/csv=calc.desktop;\n" + xlsx + "=calc.desktop;\n", true},
      {"mime cache with another type", "applications/mimeinfo.cache",
       "[MIME Cache]\n" + xlsx + ".template=calc.desktop;\n", false},
  };
  for (const Case &c : cases) {
    // New folders for each case keep earlier files out. The empty one is listed first, so a hit
    // shows that the search goes on to the next folder.
    QTemporaryDir empty, data;
    if (c.file)
      write(data.filePath(QString::fromLatin1(c.file)), c.text);
    Spreadsheet::usaPastasDados({empty.path(), data.path()});
    EXPECT_EQ(Spreadsheet::ProgramaAssociado(kXlsx), c.found) << c.name;
  }
  Spreadsheet::usaPastasDados({});
}

}  // namespace
