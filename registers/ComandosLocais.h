#pragma once
// The small pieces the registers write their local statements with.

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"

namespace ComandosLocais {

using ComandosSql::escreve;
using ComandosSql::par;

// The work so far kept, the transaction left open for the screen's next
// statements.
inline void confirmaRetendo()
{
  if (dtmTabelas->ibtransAcoes.InTransaction())
    dtmTabelas->ibtransAcoes.CommitRetaining();
}

// The user and the market a register's local rows belong to.
inline void usuarioMercado(TQuery &q)
{
  par(q, "IdfUsuario").AsInteger(g_idf_usuario);
  par(q, "CodMercado").AsInteger(g_parame.cod_mercado);
}

}  // namespace ComandosLocais
