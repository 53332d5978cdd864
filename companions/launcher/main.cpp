// Tarnlow: the launcher and updater that Velbrook hands its start over to.

#include "companions/launcher/Tarnlow.h"
#include "platform/Desktop.h"

#include <QApplication>

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tarnlow"));
  Desktop::Prepara(app);
  QStringList argumentos = app.arguments();
  argumentos.removeFirst();
  Tarnlow::IniciaTarnlow(argumentos, QCoreApplication::applicationDirPath());
  Tarnlow::AguardaTermino();
}
