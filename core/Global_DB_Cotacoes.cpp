// Shared quote routines over the local database.

#include "core/Global.h"
#include "core/Global_DB.h"
#include "core/Tabelas.h"
#include "platform/Clock.h"

namespace {

// The market condition is a fragment the program builds from the market
// index (ObtemSqlTipoMercado), never user text.
TDateTime limiteCotacoes(TQuery &q, const char *funcao, const QString &condicaoMercado)
{
  q.SqlClear();
  // The function name goes in as text because SQL cannot bind it as a parameter. The aliases a
  // (COTACAO) and b (ACAO) are what the market condition may refer to.
  q.SqlAdd(QStringLiteral("select %1 (a.DAT_ACAO) as DAT_ACAO").arg(QLatin1String(funcao)));
  q.SqlAdd(QStringLiteral("  from COTACAO a, ACAO b"));
  q.SqlAdd(QStringLiteral(" where a.COD_ACAO = b.COD_ACAO"));
  // The condition is appended straight after "and", so it has to bring its own leading space. A
  // blank one drops the filter and covers the quotes of all markets.
  if (!condicaoMercado.trimmed().isEmpty())
    q.SqlAdd(QStringLiteral("   and") + condicaoMercado);
  q.Open();
  const TDateTime d = q.Eof() ? 0 : q.FieldByName(QStringLiteral("DAT_ACAO")).AsDateTime();
  return d;
}

}  // namespace

TDateTime ObtemDatCotMaxima(const QString &condicaoMercado)
{
  // This runs on ibqeryAuxiliar1, so a result open in ibqeryAuxiliar survives the call;
  // ObtemDatCotMinima replaces that one.
  return limiteCotacoes(dtmTabelas->ibqeryAuxiliar1, "max", condicaoMercado);
}

TDateTime ObtemDatCotMinima(const QString &condicaoMercado)
{
  return limiteCotacoes(dtmTabelas->ibqeryAuxiliar, "min", condicaoMercado);
}

void ZeraDestaques()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  // Both tables take the same three keys, so one statement text serves them; only the table name,
  // which cannot be a parameter, changes.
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
  // One commit after both deletes keeps the tables in step: an exception in the loop leaves before
  // it. Retaining keeps the transaction open for its other users, but also commits whatever else
  // was pending in it.
  dtmTabelas->ibtransAcoes.CommitRetaining();
}

QString ObtemIdcFiltroAcoes()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select IDC_FILTRO_ACOES"));
  q.SqlAdd(QStringLiteral("  from PARAMETRO_USUARIO"));
  q.SqlAdd(QStringLiteral(" where IDF_USUARIO = :IdfUsuario"));
  q.SqlAdd(QStringLiteral("   and IDF_PERFIL = :IdfPerfil"));
  q.SqlAdd(QStringLiteral("   and COD_MERCADO = :CodMercado"));
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
  q.Open();
  // Only the first row is read, and the shared query stays open afterwards.
  return q.Eof() ? QString() : q.FieldByName(QStringLiteral("IDC_FILTRO_ACOES")).AsString();
}

int16_t ContaRevisaoExpirada()
{
  // The first month of the previous review quarter, as "YYYYMM"; quarters
  // begin on 1 December, 1 March, 1 June and 1 September.
  const QDate hoje = Clock::hoje();
  const int ano = hoje.year();
  QString limite;
  // On 15 May the current quarter began on 1 March and the previous one on 1 December, so May 2024
  // gives "202312": a review of November 2023 counts, one of December does not. January and
  // February belong to a quarter begun the year before, while December opens a new one and so uses
  // its own year.
  switch (hoje.month()) {
  case 1: case 2: limite = QString::number(ano - 1) + QStringLiteral("09"); break;
  case 3: case 4: case 5: limite = QString::number(ano - 1) + QStringLiteral("12"); break;
  case 6: case 7: case 8: limite = QString::number(ano) + QStringLiteral("03"); break;
  case 9: case 10: case 11: limite = QString::number(ano) + QStringLiteral("06"); break;
  default: limite = QString::number(ano) + QStringLiteral("09"); break;
  }
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from ACAO_LISTA_NEGRA a, ACAO b"));
  q.SqlAdd(QStringLiteral(" where a.COD_ACAO = b.COD_ACAO"));
  q.SqlAdd(QStringLiteral("   and a.IDF_USUARIO = :IdfUsuario"));
  // The text must start with a space and cannot be blank here, since another "and" follows.
  q.SqlAdd(QStringLiteral("   and") + g_sql_tipo_mercado);
  q.SqlAdd(QStringLiteral("   and extract (year from a.DAT_REVISAO) ||"));
  // Padding the month to two digits lets text order follow date order; unpadded, "20249" would
  // sort after "202410".
  q.SqlAdd(QStringLiteral("       lpad (extract (month from a.DAT_REVISAO), 2, '0') < :AnoMesLimite"));
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("AnoMesLimite")).AsString(limite);
  q.Open();
  return static_cast<int16_t>(q.Eof() ? 0 : q.FieldByName(QStringLiteral("QTD")).AsInteger());
}
