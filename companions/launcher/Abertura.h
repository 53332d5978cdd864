#pragma once
// Tarnlow's splash while it updates: the product's picture, the target's
// name and "Atualizando...". Tarnlow runs no message loop, so the splash is
// painted once when shown and never again.

#include <QFrame>
#include <QLabel>
#include <QWidget>

namespace Tarnlow {

class TfrmAbertura : public QWidget {
public:
  TfrmAbertura();
  QFrame *pnlAbertura;
  QLabel *imgAbertura;
  QLabel *lblAbertura_1;
  QFrame *bvlAbertura;
  QLabel *lblAbertura_2;

  // Shows the window and paints it once, without handling any input.
  void MostraUmaVez();
};

}  // namespace Tarnlow
