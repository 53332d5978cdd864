#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace Dialogs {

namespace {

Responder *g_responder = nullptr;

bool showBox(Kind kind, const QString &text, bool padraoNao = false)
{
  if (g_responder)
    return padraoNao ? g_responder->respondDefaultNo(kind, text) : g_responder->respond(kind, text);
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
    return false;  // no user interface to ask: the safe answer

  QMessageBox box;
  box.setText(text);
  switch (kind) {
  case Kind::Error:
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QStringLiteral("Erro"));
    break;
  case Kind::Confirmation:
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QStringLiteral("Confirmação"));
    break;
  case Kind::Information:
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QStringLiteral("Informação"));
    break;
  case Kind::Warning:
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Aviso"));
    break;
  }
  if (kind == Kind::Confirmation) {
    QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(padraoNao ? no : yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
  }
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
  return true;
}

}  // namespace

void setResponder(Responder *responder) { g_responder = responder; }
Responder *responder() { return g_responder; }

void Erro(const QString &text) { showBox(Kind::Error, text); }
void Informacao(const QString &text) { showBox(Kind::Information, text); }
void Aviso(const QString &text) { showBox(Kind::Warning, text); }
bool Confirmacao(const QString &text) { return showBox(Kind::Confirmation, text); }
bool ConfirmacaoPadraoNao(const QString &text) { return showBox(Kind::Confirmation, text, true); }

int Executa(QDialog &dialog)
{
  if (g_responder)
    return g_responder->runModal(dialog);
  return dialog.exec();
}

}  // namespace Dialogs
