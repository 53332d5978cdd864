// Shared quote routines over the local database.

#include "core/Global.h"
#include "core/Global_DB.h"
#include "core/Tabelas.h"

namespace {

// The market condition is a fragment the program builds from the market
// index (ObtemSqlTipoMercado), never user text.
TDateTime limiteCotacoes(TQuery &q, const char *funcao, const QString &condicaoMercado)
{
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select %1 (a.DAT_ACAO) as DAT_ACAO").arg(QLatin1String(funcao)));
  q.SqlAdd(QStringLiteral("  from COTACAO a, ACAO b"));
  q.SqlAdd(QStringLiteral(" where a.COD_ACAO = b.COD_ACAO"));
  if (!condicaoMercado.trimmed().isEmpty())
    q.SqlAdd(QStringLiteral("   and") + condicaoMercado);
  q.Open();
  const TDateTime d = q.Eof() ? 0 : q.FieldByName(QStringLiteral("DAT_ACAO")).AsDateTime();
  return d;
}

}  // namespace

TDateTime ObtemDatCotMaxima(const QString &condicaoMercado)
{
  return limiteCotacoes(dtmTabelas->ibqeryAuxiliar1, "max", condicaoMercado);
}

TDateTime ObtemDatCotMinima(const QString &condicaoMercado)
{
  return limiteCotacoes(dtmTabelas->ibqeryAuxiliar, "min", condicaoMercado);
}

void ZeraDestaques()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  for (const char *tabela : {"ACAO_DESTAQUE", "CONTR_ACAO_DESTAQUE"}) {
    q.SqlClear();
    q.SqlAdd(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
    q.SqlAdd(QStringLiteral(" where COD_MERCADO = :CodMercado"));
    q.SqlAdd(QStringLiteral("   and IDF_USUARIO = :IdfUsuario"));
    q.SqlAdd(QStringLiteral("   and IDF_PERFIL = :IdfPerfil"));
    q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
    q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
    q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
    q.ExecSQL();
  }
  dtmTabelas->ibtransAcoes.CommitRetaining();
}
