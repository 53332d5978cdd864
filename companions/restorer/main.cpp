// Quellor: rebuilds Velbrook's local database from its backup on demand.

#include "companions/installer/Mensagem.h"
#include "companions/installer/Tabelas.h"
#include "companions/restorer/MenuPrincipal.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"

#include <QApplication>

namespace {

QString mensagemDe(const std::exception &e)
{
  if (const auto *ex = dynamic_cast<const Exception *>(&e))
    return ex->Message();
  return QString::fromLocal8Bit(e.what());
}

// What no routine caught (a failed page-size read) is reported and the
// window goes on: the installed database is still in place.
class TAplicacao : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject *receiver, QEvent *event) override
  {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
      Dialogs::Erro(mensagemDe(e));
    } catch (...) {
      Dialogs::Erro(QStringLiteral("Erro desconhecido."));
    }
    return false;
  }
};

}  // namespace

int main(int argc, char **argv)
{
  TAplicacao app(argc, argv);
  app.setApplicationName(QStringLiteral("Quellor"));
  Desktop::Prepara(app);
  const std::unique_ptr<Quellor::TfrmMenuPrincipal> frmMenuPrincipal = Quellor::IniciaQuellor();
  frmMenuPrincipal->show();
  const int codigo = app.exec();
  Instalador::LiberaMensagem();
  Instalador::LiberaDataModule();
  return codigo;
}
