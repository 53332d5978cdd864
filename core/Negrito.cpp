/*
 * Loads the signed-in user's marked codes from the local database into global lists. Both public
 * routines share one loader and differ only in list, table and column. It runs on the shared
 * ibqeryAuxiliar, so a result a caller still has open there is lost.
 */
#include "core/Negrito.h"

#include "core/Global.h"
#include "core/Tabelas.h"

namespace {

// `tabela` and `coluna` are this file's own names, never user text.
void carregaLista(QStringList &lista, const char *tabela, const char *coluna)
{
  // Emptied first so that a reload does not duplicate codes.
  lista.clear();
  const QString campo = QLatin1String(coluna);
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select %1").arg(campo));
  q.SqlAdd(QStringLiteral("  from %1").arg(QLatin1String(tabela)));
  q.SqlAdd(QStringLiteral(" where IDF_USUARIO = :IdfUsuario"));
  q.SqlAdd(QStringLiteral(" order by %1").arg(campo));
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.Open();
  for (; !q.Eof(); q.Next())
    lista << q.FieldByName(campo).AsString().trimmed();
}

}  // namespace

void CarregaAcoesNegrito() { carregaLista(g_lis_acoes_negrito, "ACAO_NEGRITO", "COD_ACAO"); }

void CarregaSetoresNegrito() { carregaLista(g_lis_setores_negrito, "SETOR_NEGRITO", "COD_SETOR"); }
