/*
 * Keeps one map from a class name to its factory and the dialog made from it: registration stores
 * the factory, the first lookup builds the dialog, and later lookups return the same one.
 */
#include "core/Telas.h"

#include "platform/Dialogs.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

namespace {

struct Registro {
  FabricaTela fabrica;
  // Turns null when the dialog is destroyed elsewhere, so ObtemTela builds a new one.
  QPointer<QDialog> tela;
};

QMap<QString, Registro> &registros()
{
  static QMap<QString, Registro> r;
  return r;
}

}  // namespace

void RegistraTela(const QString &classe, FabricaTela fabrica)
{
  registros()[classe].fabrica = std::move(fabrica);
}

bool TelaRegistrada(const QString &classe) { return registros().contains(classe); }

QDialog *ObtemTela(const QString &classe)
{
  auto it = registros().find(classe);
  if (it == registros().end() || !it->fabrica)
    return nullptr;
  if (!it->tela)
    it->tela = it->fabrica();
  return it->tela;
}

int MostraTela(const QString &classe)
{
  QDialog *tela = ObtemTela(classe);
  return tela ? Dialogs::Executa(*tela) : QDialog::Rejected;
}

void LiberaTelas()
{
  for (Registro &r : registros()) {
    delete r.tela.data();
    r.tela = nullptr;
  }
}
