#pragma once
// Tarnlow's splash while it updates: the product's picture, the target's
// name and "Atualizando...". Tarnlow runs no message loop, so the splash is
// painted once when shown and never again.

#include "platform/JanelaAbertura.h"

namespace Tarnlow {

class TfrmAbertura : public JanelaAbertura {
public:
  TfrmAbertura();

  // Shows the window and paints it once, without handling any input.
  void MostraUmaVez();
};

}  // namespace Tarnlow
