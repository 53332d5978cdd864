#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace Dialogs {

namespace {

Responder *g_responder = nullptr;

// Swallows the keys and clicks aimed at the guarded confirmation until it has
// been up for a moment: a user typing on into the screen behind, or a second
// click meant for it, must not answer the box that just came up.
class EntradaPrecoce : public QObject {
public:
  EntradaPrecoce(QMessageBox *box, int retardoMs) : QObject(box), m_box(box), m_retardoMs(retardoMs)
  {
    box->installEventFilter(this);
  }
  ~EntradaPrecoce() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject *obj, QEvent *event) override
  {
    if (obj == m_box && event->type() == QEvent::Show && !m_vigiando) {
      m_vigiando = true;
      qApp->installEventFilter(this);
      QTimer::singleShot(m_retardoMs, this, [this] {
        qApp->removeEventFilter(this);
        m_pronta = true;
      });
    }
    if (m_pronta || !m_vigiando)
      return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto *w = qobject_cast<QWidget *>(obj);
      if (!w || (w != m_box && !m_box->isAncestorOf(w)))
        return false;
      // Taken here: a shortcut override accepted stops the mnemonics too.
      event->accept();
      return true;
    }
    default:
      return false;
    }
  }

private:
  QMessageBox *m_box;
  int m_retardoMs;
  bool m_vigiando = false;
  bool m_pronta = false;
};

bool showBox(Kind kind, const QString &text, Padrao padrao = Padrao::Sim, bool guardada = false)
{
  if (g_responder) {
    if (guardada)
      return g_responder->respondGuarded(kind, text);
    return padrao == Padrao::Nao ? g_responder->respondDefaultNo(kind, text) : g_responder->respond(kind, text);
  }
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
    return false;  // no user interface to ask: the safe answer

  if (kind == Kind::Confirmation) {
    std::unique_ptr<QMessageBox> box(MontaConfirmacao(text, padrao, guardada));
    box->exec();
    return box->clickedButton() && box->buttonRole(box->clickedButton()) == QMessageBox::YesRole;
  }
  QMessageBox box;
  box.setText(text);
  switch (kind) {
  case Kind::Error:
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QStringLiteral("Erro"));
    break;
  case Kind::Information:
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QStringLiteral("Informação"));
    break;
  case Kind::Warning:
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Aviso"));
    break;
  case Kind::Confirmation:
    break;
  }
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
  return true;
}

}  // namespace

QMessageBox *MontaConfirmacao(const QString &text, Padrao padrao, bool guardada, int retardoMs)
{
  auto *box = new QMessageBox;
  box->setText(text);
  box->setIcon(QMessageBox::Question);
  box->setWindowTitle(QStringLiteral("Confirmação"));
  // The guarded form's "Sim" has no letter: a key typed into the field
  // behind never answers it.
  QPushButton *yes = box->addButton(guardada ? QStringLiteral("Sim") : QStringLiteral("&Sim"), QMessageBox::YesRole);
  QPushButton *no = box->addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
  box->setDefaultButton(guardada || padrao == Padrao::Nao ? no : yes);
  box->setEscapeButton(no);
  if (guardada)
    new EntradaPrecoce(box, retardoMs);
  return box;
}

void setResponder(Responder *responder) { g_responder = responder; }
Responder *responder() { return g_responder; }

void Erro(const QString &text) { showBox(Kind::Error, text); }
void Informacao(const QString &text) { showBox(Kind::Information, text); }
void Aviso(const QString &text) { showBox(Kind::Warning, text); }
bool Confirmacao(const QString &text, Padrao padrao) { return showBox(Kind::Confirmation, text, padrao); }
bool ConfirmacaoPadraoNao(const QString &text) { return showBox(Kind::Confirmation, text, Padrao::Nao, true); }

int Executa(QDialog &dialog)
{
  if (g_responder)
    return g_responder->runModal(dialog);
  return dialog.exec();
}

}  // namespace Dialogs
