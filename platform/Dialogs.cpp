#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace Dialogs {

namespace {

Responder *g_responder = nullptr;

// The splashes that step aside for a message.
QList<QPointer<QWidget>> &cedentes()
{
  static QList<QPointer<QWidget>> c;
  return c;
}

// The boxes and forms open through here, innermost last.
QList<QPointer<QWidget>> &abertas()
{
  static QList<QPointer<QWidget>> a;
  return a;
}

bool cede(const QWidget *janela)
{
  for (const QPointer<QWidget> &c : cedentes())
    if (c == janela)
      return true;
  return false;
}

bool temJanelas() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

// While a box or a form is open: the splashes out of its way, and the box
// kept above the window it was opened over, where the window manager keeps a
// dialog above its transient parent. Undone when it closes.
class EmPrimeiroPlano {
public:
  explicit EmPrimeiroPlano(QWidget *dialogo = nullptr) : m_dialogo(dialogo)
  {
    for (const QPointer<QWidget> &c : cedentes())
      if (c && c->isVisible()) {
        m_afastadas << c;
        c->hide();
      }
    if (!dialogo || !temJanelas())
      return;
    if (QWidget *dona = JanelaDona(dialogo)) {
      dialogo->winId();
      dona->winId();
      QWindow *janela = dialogo->windowHandle();
      m_anterior = janela->transientParent();
      janela->setTransientParent(dona->windowHandle());
      m_trocou = true;
    }
    abertas() << dialogo;
  }
  ~EmPrimeiroPlano()
  {
    if (m_dialogo) {
      for (qsizetype i = abertas().size() - 1; i >= 0; --i)
        if (abertas().at(i) == m_dialogo) {
          abertas().removeAt(i);
          break;
        }
      if (m_trocou && m_dialogo->windowHandle())
        m_dialogo->windowHandle()->setTransientParent(m_anterior);
    }
    abertas().removeAll(nullptr);
    for (const QPointer<QWidget> &c : m_afastadas)
      if (c)
        c->show();
  }
  EmPrimeiroPlano(const EmPrimeiroPlano &) = delete;
  EmPrimeiroPlano &operator=(const EmPrimeiroPlano &) = delete;

private:
  QPointer<QWidget> m_dialogo;
  QPointer<QWindow> m_anterior;
  bool m_trocou = false;
  QList<QPointer<QWidget>> m_afastadas;
};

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
    EmPrimeiroPlano plano;
    if (guardada)
      return g_responder->respondGuarded(kind, text);
    return padrao == Padrao::Nao ? g_responder->respondDefaultNo(kind, text) : g_responder->respond(kind, text);
  }
  if (!temJanelas())
    return false;  // no user interface to ask: the safe answer

  if (kind == Kind::Confirmation) {
    std::unique_ptr<QMessageBox> box(MontaConfirmacao(text, padrao, guardada));
    EmPrimeiroPlano plano(box.get());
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
  EmPrimeiroPlano plano(&box);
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
  EmPrimeiroPlano plano(&dialog);
  if (g_responder)
    return g_responder->runModal(dialog);
  return dialog.exec();
}

void CedeLugar(QWidget *janela)
{
  cedentes().removeAll(nullptr);
  if (janela && !cede(janela))
    cedentes() << janela;
}

QWidget *JanelaDona(const QWidget *dialogo)
{
  if (!temJanelas())
    return nullptr;
  for (qsizetype i = abertas().size() - 1; i >= 0; --i) {
    QWidget *w = abertas().at(i);
    if (w && w != dialogo)
      return w;
  }
  // A wait box or a splash stays on top and goes away on its own: never an
  // owner.
  auto naTela = [dialogo](QWidget *w) -> QWidget * {
    if (!w)
      return nullptr;
    w = w->window();
    if (w == dialogo || !w->isVisible() || cede(w) || w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
      return nullptr;
    const Qt::WindowType tipo = w->windowType();
    return tipo == Qt::Window || tipo == Qt::Dialog ? w : nullptr;
  };
  if (dialogo && dialogo->parentWidget())
    if (QWidget *w = naTela(dialogo->parentWidget()))
      return w;
  if (QWidget *w = naTela(QApplication::activeModalWidget()))
    return w;
  if (QWidget *w = naTela(QApplication::activeWindow()))
    return w;
  QWidget *principal = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (naTela(w) && w->windowType() == Qt::Window && (!principal || w->inherits("QMainWindow")))
      principal = w;
  return principal;
}

}  // namespace Dialogs
