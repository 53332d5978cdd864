#pragma once
// The small pieces the registers write their local statements with.

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"
#include "core/data/UsuarioMercado.h"

namespace ComandosLocais {

using ComandosSql::escreve;
using ComandosSql::par;

// The work so far kept, the transaction left open for the screen's next
// statements.
inline void confirmaRetendo()
{
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().CommitRetaining();
}

}  // namespace ComandosLocais
