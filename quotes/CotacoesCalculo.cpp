/*
 * Empties the work table T_ACAO_INDICADOR through the shared auxiliary query and commits.
 */
#include "quotes/CotacoesCalculo.h"

#include "core/Tabelas.h"

void LimpaTAcaoIndicador()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("delete from T_ACAO_INDICADOR"));
  q.ExecSQL();
  dtmTabelas->ibtransAcoes.Commit();
}
