#pragma once
// What a register's menu item does: the access recorded, the central
// server checked first for a screen that works on it, then the screen shown.

#include "core/app/MenuPrincipal.h"
#include "core/data/Global_DB.h"
#include "core/widgets/Telas.h"

#include <QString>

inline void AbreTelaItemMenu(int item, const QString &classe, bool central = false)
{
  GravaAcessoItemMenu(item);
  if (central)
    VerificaServidor();
  MostraTela(classe);
}
