// Velbrook: the program.

#include "core/app/Inicializacao.h"
#include "core/app/MenuPrincipal.h"
#include "platform/Desktop.h"
#include "platform/Exception.h"
#include "quotes/screens/Registro.h"
#include "registers/Registro.h"
#include "reports/Registro.h"

#include <QApplication>

namespace {

QString mensagemDe(const std::exception &e) { return Desktop::MensagemDe(e); }

// Every exception that no routine caught reaches the main window's handler,
// which ends the program.
class TAplicacao : public Desktop::Aplicacao {
public:
  TAplicacao(int &argc, char **argv) : Aplicacao(argc, argv, appevMenuPrincipalException) {}
};

}  // namespace

int main(int argc, char **argv)
{
  TAplicacao app(argc, argv);
  app.setApplicationName(QStringLiteral("Velbrook"));
  Desktop::Prepara(app);
  // Every subsystem hands the core its screens, actions and entry points
  // before the first window exists.
  RegistraAcoesMenuPrincipal();
  RegistraTelasCadastros();
  RegistraCotacoes();
  RegistraRelatorios();
  try {
    ExecutaInicializacao();
  } catch (const std::exception &e) {
    appevMenuPrincipalException(mensagemDe(e));
  }
  return app.exec();
}
