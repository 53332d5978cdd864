#pragma once
// A change to both databases under a wait box: the box closes before an
// error is shown (the message must not sit under it) and when the change is
// not stored; on success it stays for the caller's closing steps.

#include "core/data/Global_DB.h"
#include "core/widgets/GuardaMensagem.h"

#include <functional>

inline bool GravaDoisBancosComEspera(TGuardaMensagem &espera, const char *rotina, const std::function<void()> &corpo)
{
  const bool gravou = GravaDoisBancos(rotina, [&] {
    try {
      corpo();
    } catch (...) {
      espera.Fecha();
      throw;
    }
  });
  if (!gravou)
    espera.Fecha();
  return gravou;
}
