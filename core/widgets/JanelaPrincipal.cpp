#include "core/widgets/JanelaPrincipal.h"

#include <QKeyEvent>
#include <QMargins>
#include <QPointer>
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

void CentralizaNaJanela(QWidget *dialogo, const QWidget *janela)
{
  if (!janela || !janela->isVisible())
    return;
  const QRect moldura = janela->frameGeometry();
  const QRect cliente = janela->geometry();
  const QMargins bordas(cliente.left() - moldura.left(), cliente.top() - moldura.top(),
                        moldura.right() - cliente.right(), moldura.bottom() - cliente.bottom());
  QRect alvo(QPoint(0, 0), dialogo->size().grownBy(bordas));
  alvo.moveCenter(moldura.center());
  // Placed by its client area: a position of the frame is read against
  // what the window system last told of the dialog's frame, which differs
  // between a dialog never shown and one shown before.
  dialogo->setGeometry(QRect(alvo.topLeft() + QPoint(bordas.left(), bordas.top()), dialogo->size()));
}

void CentralizaNaJanelaPrincipal(QWidget *dialogo) { CentralizaNaJanela(dialogo, JanelaPrincipal()); }

bool VerTeclaAvanca(const QKeyEvent *tecla, bool comSetaAbaixo)
{
  const int k = tecla->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter || (comSetaAbaixo && k == Qt::Key_Down);
}
