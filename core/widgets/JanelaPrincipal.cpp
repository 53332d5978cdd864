#include "core/widgets/JanelaPrincipal.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

// A guarded pointer: a window deleted elsewhere (tests) reads as none.
QPointer<QWidget> &janela()
{
  static QPointer<QWidget> j;
  return j;
}

TRetornoJanelaPrincipal &retorno()
{
  static TRetornoJanelaPrincipal r;
  return r;
}

}  // namespace

void DefineJanelaPrincipal(QWidget *nova) { janela() = nova; }

QWidget *JanelaPrincipal() { return janela().data(); }

void DefineRetornoJanelaPrincipal(TRetornoJanelaPrincipal novo) { retorno() = std::move(novo); }

void HabilitaJanelaPrincipal()
{
  if (retorno().Habilita)
    retorno().Habilita();
}

void FocaPainelJanelaPrincipal()
{
  if (retorno().FocaPainel)
    retorno().FocaPainel();
}

namespace {

// What a window's frame adds around its client area, as the window system
// last told it; none for a window never shown.
QMargins bordasMoldura(const QWidget *janela)
{
  const QRect moldura = janela->frameGeometry();
  const QRect cliente = janela->geometry();
  return QMargins(cliente.left() - moldura.left(), cliente.top() - moldura.top(), moldura.right() - cliente.right(),
                  moldura.bottom() - cliente.bottom());
}

// The dialog's frame, taken as `bordas` around its client area, centred on
// `centro`.
void centraMoldura(QWidget *dialogo, const QPoint &centro, const QMargins &bordas)
{
  QRect alvo(QPoint(0, 0), dialogo->size().grownBy(bordas));
  alvo.moveCenter(centro);
  // Placed by its client area: a position of the frame is read against
  // what the window system last told of the dialog's frame, which differs
  // between a dialog never shown and one shown before.
  dialogo->setGeometry(QRect(alvo.topLeft() + QPoint(bordas.left(), bordas.top()), dialogo->size()));
}

}  // namespace

void CentralizaNaJanela(QWidget *dialogo, const QWidget *janela)
{
  if (!janela || !janela->isVisible())
    return;
  centraMoldura(dialogo, janela->frameGeometry().center(), bordasMoldura(janela));
}

void CentralizaNaTelaPrincipal(QWidget *dialogo)
{
  const QScreen *tela = QGuiApplication::primaryScreen();
  if (!tela)
    return;
  // The main window's frame is the one the window system gives dialogs too;
  // before the window exists, the dialog's own.
  const QWidget *principal = JanelaPrincipal();
  const QMargins bordas = bordasMoldura(principal && principal->isVisible() ? principal : dialogo);
  centraMoldura(dialogo, tela->availableGeometry().center(), bordas);
}

void CentralizaNaJanelaPrincipal(QWidget *dialogo) { CentralizaNaJanela(dialogo, JanelaPrincipal()); }

bool VerTeclaAvanca(const QKeyEvent *tecla, bool comSetaAbaixo)
{
  const int k = tecla->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter || (comSetaAbaixo && k == Qt::Key_Down);
}
