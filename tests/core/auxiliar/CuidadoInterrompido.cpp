// A program that runs one tool sequence of the database care, for the tests
// that kill it halfway: argument 1 the user folder, 2 the folder the tools
// are taken from, 3 "copia" (the backup) or "restaura" (the restore from
// ACOES.fbk).

#include "core/base/Global.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "platform/Tools.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList argumentos = app.arguments();
  if (argumentos.size() != 4)
    return 2;
  g_dir_usuario = argumentos[1];
  Tools::usaPastaFerramentas(argumentos[2]);
  const bool ok = argumentos[3] == QLatin1String("copia")
                      ? CopiaBancoLocal(QStringLiteral("SYSDBA"), nullptr)
                      : RestauraBancoLocal(QStringLiteral("SYSDBA"), ObtemPastaDados() + QStringLiteral("ACOES.fbk"),
                                           nullptr);
  return ok ? 0 : 1;
}
