#include "core/data/Negrito.h"

#include "core/base/Global.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"

using ComandosSql::acrescenta;

namespace {

// `tabela` and `coluna` are this file's own names, never user text.
void carregaLista(QStringList &lista, const char *tabela, const char *coluna)
{
  lista.clear();
  const QString campo = QLatin1String(coluna);
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  const TFechaAoSair fecha(q);
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select %1").arg(campo));
  q.SqlAdd(QStringLiteral("  from %1").arg(QLatin1String(tabela)));
  acrescenta(q, {" where IDF_USUARIO = :IdfUsuario"});
  q.SqlAdd(QStringLiteral(" order by %1").arg(campo));
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.Open();
  for (; !q.Eof(); q.Next())
    lista << q.FieldByName(campo).AsString().trimmed();
}

// Runs the statement already written on the shared query, with the code under
// `parametro` and the signed-in user, and commits it.
void executaMarca(const QString &parametro, const QString &codigo)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  q.ParamByName(parametro).AsString(codigo);
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ExecSQL();
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
}

void insereMarca(const char *tabela, const char *coluna, const char *parametro, const QString &codigo)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into %1").arg(QLatin1String(tabela)));
  q.SqlAdd(QStringLiteral("  (%1, IDF_USUARIO)").arg(QLatin1String(coluna)));
  acrescenta(q, {"values"});
  q.SqlAdd(QStringLiteral("  (:%1, :IdfUsuario)").arg(QLatin1String(parametro)));
  executaMarca(QLatin1String(parametro), codigo);
}

void removeMarca(const char *tabela, const char *coluna, const char *parametro, const QString &codigo)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  q.SqlClear();
  q.SqlAdd(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
  q.SqlAdd(QStringLiteral(" where %1 = :%2").arg(QLatin1String(coluna), QLatin1String(parametro)));
  acrescenta(q, {"   and IDF_USUARIO = :IdfUsuario"});
  executaMarca(QLatin1String(parametro), codigo);
}

}  // namespace

void CarregaAcoesNegrito() { carregaLista(g_lis_acoes_negrito, "ACAO_NEGRITO", "COD_ACAO"); }

void CarregaSetoresNegrito() { carregaLista(g_lis_setores_negrito, "SETOR_NEGRITO", "COD_SETOR"); }

void InsereAcaoNegrito(const QString &cod_acao)
{
  g_lis_acoes_negrito << cod_acao;
  insereMarca("ACAO_NEGRITO", "COD_ACAO", "CodAcao", cod_acao);
}

void RemoveAcaoNegrito(const QString &cod_acao)
{
  // Every entry goes: the delete leaves no row of that code behind.
  g_lis_acoes_negrito.removeAll(cod_acao);
  removeMarca("ACAO_NEGRITO", "COD_ACAO", "CodAcao", cod_acao);
}

void InsereSetorNegrito(const QString &cod_setor) { insereMarca("SETOR_NEGRITO", "COD_SETOR", "CodSetor", cod_setor); }

void RemoveSetorNegrito(const QString &cod_setor) { removeMarca("SETOR_NEGRITO", "COD_SETOR", "CodSetor", cod_setor); }
