// Merisk: installs the local database and the workbook, then ends.

#include "companions/installer/Merisk.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Merisk"));
  Desktop::Prepara(app);
  try {
    // The setup places the shipped files beside the program.
    if (!Merisk::ExecutaMerisk({QCoreApplication::applicationDirPath(), QString(), QDir::homePath()}))
      return 1;
  } catch (const Exception &e) {
    Dialogs::Erro(e.Message());
    return 1;
  } catch (const std::exception &e) {
    Dialogs::Erro(QString::fromLocal8Bit(e.what()));
    return 1;
  }
  return 0;
}
