// A program that runs one database tool and waits for it, for the tests that
// kill it halfway: argument 1 the folder the tool is taken from, the others
// go to the tool.

#include "platform/Tools.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList argumentos = app.arguments().mid(1);
  if (argumentos.isEmpty())
    return 2;
  Tools::usaPastaFerramentas(argumentos.first());
  return Tools::Executa(Tools::Ferramenta::Gbak, argumentos.mid(1)).ok() ? 0 : 1;
}
