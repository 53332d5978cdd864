// Quellor: rebuilds Velbrook's local database from its backup on demand.

#include "companions/installer/Mensagem.h"
#include "companions/installer/Tabelas.h"
#include "companions/restorer/MenuPrincipal.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"

int main(int argc, char **argv)
{
  // What no routine caught (a failed page-size read) is reported and the
  // window goes on: the installed database is still in place.
  Desktop::Aplicacao app(argc, argv, Dialogs::Erro);
  app.setApplicationName(QStringLiteral("Quellor"));
  Desktop::Prepara(app);
  const std::unique_ptr<Quellor::TfrmMenuPrincipal> frmMenuPrincipal = Quellor::IniciaQuellor();
  frmMenuPrincipal->show();
  const int codigo = app.exec();
  Instalador::LiberaMensagem();
  Instalador::LiberaDataModule();
  return codigo;
}
