#pragma once
// The small pieces the registers write their local statements with.

#include "core/base/Global.h"
#include "core/data/Tabelas.h"

#include <initializer_list>

namespace ComandosLocais {

inline TParametro &par(TQuery &q, const char *nome) { return q.ParamByName(QString::fromLatin1(nome)); }

// `q`'s statement replaced by `linhas`.
inline void escreve(TQuery &q, std::initializer_list<const char *> linhas)
{
  q.SqlClear();
  for (const char *l : linhas)
    q.SqlAdd(QString::fromUtf8(l));
}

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
