// A program that runs one tool sequence of the database care, for the tests
// that kill it halfway: argument 1 the user folder, 2 the folder the tools
// are taken from, 3 "copia" (the backup) or "restaura" (the restore from
// ACOES.fbk). Or the care the program's end starts: "compactacao", the tools
// folder ("-": the normal search), the step at which it kills itself ("-":
// none; see usaAoAvancarCompactacao), then the care's own arguments.

#include "core/base/Global.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "platform/Tools.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <unistd.h>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList argumentos = app.arguments();
  if (argumentos.size() > 3 && argumentos[1] == QLatin1String("compactacao")) {
    if (argumentos[2] != QLatin1String("-"))
      Tools::usaPastaFerramentas(argumentos[2]);
    const QString morte = argumentos[3];
    usaAoAvancarCompactacao([morte](const QString &etapa) {
      if (etapa == morte)
        ::kill(::getpid(), SIGKILL);
    });
    return ExecutaCompactacaoPendente(argumentos.mid(4));
  }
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
