#include "core/widgets/JanelaPrincipal.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

// A guarded pointer: a window deleted elsewhere (tests) reads as none.
QPointer<QWidget> &janela()
{
  static QPointer<QWidget> j;
  return j;
}

}  // namespace

void DefineJanelaPrincipal(QWidget *nova) { janela() = nova; }

QWidget *JanelaPrincipal() { return janela().data(); }

void CentralizaNaJanelaPrincipal(QWidget *dialogo)
{
  QWidget *j = JanelaPrincipal();
  if (j && j->isVisible())
    dialogo->move(j->frameGeometry().center() - dialogo->rect().center());
}

bool VerTeclaAvanca(const QKeyEvent *tecla, bool comSetaAbaixo)
{
  const int k = tecla->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter || (comSetaAbaixo && k == Qt::Key_Down);
}
