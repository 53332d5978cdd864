// Velbrook: the program.

#include "core/app/Inicializacao.h"
#include "core/app/MenuPrincipal.h"
#include "core/data/ManutencaoBanco.h"
#include "platform/Desktop.h"
#include "quotes/screens/Registro.h"
#include "registers/Registro.h"
#include "reports/Registro.h"

#include <QApplication>

int main(int argc, char **argv)
{
  // The compaction started by the last end: no window, no server.
  if (argc > 1 && qstrcmp(argv[1], "--compactacao") == 0) {
    QCoreApplication cuidado(argc, argv);
    cuidado.setApplicationName(QStringLiteral("Velbrook"));
    return ExecutaCompactacaoPendente(cuidado.arguments().mid(1));
  }
  // Every exception that no routine caught reaches the main window's
  // handler, which ends the program.
  Desktop::Aplicacao app(argc, argv, appevMenuPrincipalException);
  app.setApplicationName(QStringLiteral("Velbrook"));
  Desktop::Prepara(app);
  // Every subsystem hands the core its screens, actions and entry points
  // before the first window exists.
  RegistraAcoesMenuPrincipal();
  RegistraTelasCadastros();
  RegistraCotacoes();
  RegistraRelatorios();
  DefineProgramaCompactacao(QCoreApplication::applicationFilePath());
  try {
    ExecutaInicializacao();
  } catch (const std::exception &e) {
    appevMenuPrincipalException(Desktop::MensagemDe(e));
  }
  const int codigo = app.exec();
  ConcluiEncerramento();
  return codigo;
}
