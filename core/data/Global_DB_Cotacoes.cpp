// Shared quote routines over the local database.

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/LeValor.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/data/TamanhosColunas.h"
#include "core/data/UsuarioMercado.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QHash>
#include <QWidget>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// The columns a stock filter may compare: the COD_CAMPO names of the
// indicator catalogue. A row naming anything else never reaches the text.
bool campoFiltroPermitido(const QString &campo)
{
  // Built once, on the first call. The comparison is exact and case-sensitive, so GeraFiltroAcoes
  // trims the name first; "ifr" or "IFR " would be refused here.
  static const std::array<QLatin1String, 16> campos = {
      QLatin1String("VARIACAO"),       QLatin1String("VAR_NRO_DIAS"), QLatin1String("IND_LAT"),
      QLatin1String("IFR"),            QLatin1String("PV"),           QLatin1String("NN"),
      QLatin1String("NP"),             QLatin1String("SV"),           QLatin1String("DFM"),
      QLatin1String("EC"),             QLatin1String("VLR_FECHAMENTO"), QLatin1String("VLR_ABERTURA"),
      QLatin1String("VLR_MAXIMO"),     QLatin1String("VLR_MINIMO"),   QLatin1String("QTD_TITULOS"),
      QLatin1String("VLR_VOLUME")};
  for (QLatin1String c : campos)
    if (campo == c)
      return true;
  return false;
}

// Exact match against the six spellings: "like" or "=>" returns false, and GeraFiltroAcoes then
// leaves the whole row out of the condition.
bool operadorPermitido(const QString &operador)
{
  for (const char *o : {"=", "<>", ">", "<", ">=", "<="})
    if (operador == QLatin1String(o))
      return true;
  return false;
}

// The market condition is a fragment the program builds from the market
// index (ObtemSqlTipoMercado), never user text; it is on the stock (alias b).
// A max() or min() over the quote-stock join reads every quote of the market,
// and these bounds are read after each import and at each start. So the
// newest (oldest) day of all quotes is taken down the date index first: when
// the market has a quote on it, that day is the answer. Only a market absent
// from that day pays the join; walking the index until the market's first
// quote would read the whole table for a market without quotes.
TDateTime limiteCotacoes(TQuery &q, bool maisRecente, const QString &condicaoMercado)
{
  // One reader for both statements below, so the quick path and the join convert the column alike.
  const auto data = [](const TCampo &c) { return c.AsDateTime(); };
  // The optional tells "no row" apart from a date. Example: the newest day of all quotes is 10
  // March but this market stops at 7 March. The exists finds nothing on 10 March, doDia stays
  // empty, and the join's max below gives 7 March.
  const std::optional<TDateTime> doDia = LeValor(
      q,
      QStringList{QStringLiteral("select first 1 a.DAT_ACAO"),
                  QStringLiteral("  from COTACAO a"),
                  QStringLiteral(" where a.DAT_ACAO = (select first 1 c.DAT_ACAO"),
                  QStringLiteral("                       from COTACAO c"),
                  maisRecente ? QStringLiteral("                      order by c.DAT_ACAO desc)")
                              : QStringLiteral("                      order by c.DAT_ACAO)"),
                  QStringLiteral("   and exists (select 1"),
                  QStringLiteral("                 from ACAO b"),
                  QStringLiteral("                where b.COD_ACAO = a.COD_ACAO")}
          + LinhasCondicao(condicaoMercado) + QStringList{QStringLiteral("              )")},
      {}, [&](const TCampo &c) { return std::optional<TDateTime>(data(c)); });
  // A hit is final: no quote of any market lies beyond that day, so none of this market can
  // either.
  if (doDia)
    return *doDia;
  return LeValor(q,
                 QStringList{maisRecente ? QStringLiteral("select max (a.DAT_ACAO) as DAT_ACAO")
                                         : QStringLiteral("select min (a.DAT_ACAO) as DAT_ACAO")}
                     + LinhasCotacoesAcoes({condicaoMercado}),
                 {}, data, TDateTime(0));
}

}  // namespace

// Runs on ibqeryAuxiliar1 while ObtemDatCotMinima runs on ibqeryAuxiliar; a caller that is still
// reading rows from the one used here loses them.
TDateTime ObtemDatCotMaxima(const QString &condicaoMercado)
{
  return limiteCotacoes(dtmTabelas->ibqeryAuxiliar1(), true, condicaoMercado);
}

TDateTime ObtemDatCotMinima(const QString &condicaoMercado)
{
  return limiteCotacoes(dtmTabelas->ibqeryAuxiliar(), false, condicaoMercado);
}

// Both tables are emptied by the same three keys and committed together after the loop, so other
// transactions do not see one emptied without the other.
void ZeraDestaques()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  for (const char *tabela : {"ACAO_DESTAQUE", "CONTR_ACAO_DESTAQUE"}) {
    // The same query object serves both rounds, and its text is built by appending; without the
    // clear, the second delete would be added to the first.
    q.SqlClear();
    // A table name cannot be a statement parameter, so it goes into the text; it comes from the
    // fixed pair in the loop.
    q.SqlAdd(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
    acrescenta(q, {" where COD_MERCADO = :CodMercado",
                   "   and IDF_USUARIO = :IdfUsuario",
                   "   and IDF_PERFIL = :IdfPerfil"});
    AtribuiUsuarioPerfilMercado(q);
    q.ExecSQL();
  }
  // The retaining form commits the deletes but keeps the transaction's context open, so work in
  // progress on the same transaction can go on.
  dtmTabelas->ibtransAcoes().CommitRetaining();
}

QString ObtemIdcFiltroAcoes()
{
  // The three conditions take the current user, profile and market from the globals that
  // AtribuiUsuarioPerfilMercado binds; the method therefore answers for whatever is selected at
  // the time of the call.
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  return LeValor(
      q,
      {QStringLiteral("select IDC_FILTRO_ACOES"),
       QStringLiteral("  from PARAMETRO_USUARIO"),
       QStringLiteral(" where IDF_USUARIO = :IdfUsuario"),
       QStringLiteral("   and IDF_PERFIL = :IdfPerfil"),
       QStringLiteral("   and COD_MERCADO = :CodMercado")},
      [&] { AtribuiUsuarioPerfilMercado(q); },
      [](const TCampo &c) { return c.AsString(); });
}

// An update and no insert: when the user has no parameter row for this profile and market, the
// statement changes nothing and the flag is not stored.
void GravaIdcFiltroAcoes(const QString &flag)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"update PARAMETRO_USUARIO",
              "   set IDC_FILTRO_ACOES = :IdcFiltroAcoes",
              " where IDF_USUARIO = :IdfUsuario",
              "   and IDF_PERFIL = :IdfPerfil",
              "   and COD_MERCADO = :CodMercado"});
  q.ParamByName(QStringLiteral("IdcFiltroAcoes")).AsString(flag);
  AtribuiUsuarioPerfilMercado(q);
  q.ExecSQL();
  // A full commit, which ends the transaction, where ZeraDestaques keeps its context. It is asked
  // for just when a transaction is open.
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
}

int16_t ContaRevisaoExpirada()
{
  // The first month of the previous review quarter, as "YYYYMM"; quarters
  // begin on 1 December, 1 March, 1 June and 1 September.
  const QDate hoje = Clock::hoje();
  // The year matters as much as the month: from January to May the previous quarter began in the
  // year before, hence the ano - 1 in the first two cases.
  const int ano = hoje.year();
  QString limite;
  // Example: in May 2024 the current quarter began on 1 March and the previous one on 1 December
  // 2023, so the limit is "202312"; a review month of November 2023 counts and December 2023 does
  // not. In December 2024 a new quarter has just begun, so the default case gives "202409".
  switch (hoje.month()) {
  case 1: case 2: limite = QString::number(ano - 1) + QStringLiteral("09"); break;
  case 3: case 4: case 5: limite = QString::number(ano - 1) + QStringLiteral("12"); break;
  case 6: case 7: case 8: limite = QString::number(ano) + QStringLiteral("03"); break;
  case 9: case 10: case 11: limite = QString::number(ano) + QStringLiteral("06"); break;
  default: limite = QString::number(ano) + QStringLiteral("09"); break;
  }
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"select count(*) as QTD",
              "  from ACAO_LISTA_NEGRA a, ACAO b",
              " where a.COD_ACAO = b.COD_ACAO",
              "   and a.IDF_USUARIO = :IdfUsuario"});
  // The market's condition is on the stock, which is why ACAO is joined under the alias b although
  // no column of it is counted.
  AcrescentaCondicao(q, g_sql_tipo_mercado);
  // Year and month are compared as text, so the month is padded to two digits: unpadded, September
  // 2023 would be "20239" and sort after "202312". A row without a review date yields null here
  // and is not counted.
  acrescenta(q, {"   and extract (year from a.DAT_REVISAO) ||",
                 "       lpad (extract (month from a.DAT_REVISAO), 2, '0') < :AnoMesLimite"});
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("AnoMesLimite")).AsString(limite);
  return static_cast<int16_t>(Conta(q));
}

// The date read is ignored: that a row came back is the answer, and false is the fallback when
// none does. "first 1" lets the server stop at the first matching quote.
bool ExisteCotacaoData(const QString &condicaoMercado, TDateTime data)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  return LeValor(
      q,
      QStringList{QStringLiteral("select first 1 a.DAT_ACAO")}
          + LinhasCotacoesAcoes({QStringLiteral("a.DAT_ACAO = :DatAcao"), condicaoMercado}),
      [&] { q.ParamByName(QStringLiteral("DatAcao")).AsDate(data); },
      [](const TCampo &) { return true; }, false);
}

Currency ObtemVlrFechamento(const QString &cod_acao, int16_t nroDias,
                            const QString &condicaoMercado, TDateTime limite,
                            TDateTime data)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  // Closes the query on whichever return ends the loop; the close found below is converted to its
  // value before that happens.
  const TFechaAoSair fecha(q);
  TDateTime sonda = data;
  int passo = nroDias;
  bool sondou = false;
  for (;;) {
    // On the first round this tests `data` itself: a start date at or before the limit gives 0
    // without reading anything. On later rounds it tests the probe just read, so landing on the
    // limit ends the search one round later.
    if (sonda <= limite)
      return {};
    if (passo != 0) {
      // The step is counted from `data` on each round, not from the last probe. With nroDias -1
      // and `data` a Wednesday, the probes are -1 (Tuesday), then -2 (Monday), and so on; stepping
      // from the last probe with these growing steps would skip days.
      const TDateTime proxima = SomaDiasUteis(static_cast<SmallInt>(passo), QStringLiteral("N"),
                                              data, g_dat_cot_maxima, g_dat_cot_minima);
      // The step clamps at the earliest quote date: once it no longer moves
      // back there is nothing older to read.
      if (proxima == 0 || (passo < 0 && sondou && proxima >= sonda))
        return {};
      sonda = proxima;
    }
    escreve(q, {"select a.VLR_FECHAMENTO"});
    AcrescentaCotacoesAcoes(
        q, {QStringLiteral("a.COD_ACAO = :CodAcao"), QStringLiteral("a.DAT_ACAO = :DatAcao"), condicaoMercado});
    q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao);
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(sonda);
    q.Open();
    if (!q.Eof())
      return q.FieldByName(QStringLiteral("VLR_FECHAMENTO")).AsCurrency();
    // Marks that sonda now holds a day that was read. Before the first read it still holds `data`,
    // and comparing the next date with it would say nothing about having stopped moving.
    sondou = true;
    --passo;
  }
}

// ---------------------------------------------------------------- stock filter

t_filaco GeraFiltroAcoes(int16_t cod_mercado)
{
  // Starts as the neutral "1 = 1" with no values, so the early return below gives callers a
  // condition they can append unchanged.
  t_filaco filtro;
  // The switch is the current market's, whatever market is asked for.
  if (ObtemIdcFiltroAcoes() != QLatin1String("S"))
    return filtro;

  // Not the ibqeryAuxiliar that ObtemIdcFiltroAcoes has just used. SelecionaAcoesCombo reads its
  // rows from this same query, so a filter has to be built before that fill starts, not during it.
  TQuery &q = dtmTabelas->ibqeryAuxiliarC1();
  const TFechaAoSair fecha(q);
  escreve(q, {"select b.COD_CAMPO,",
              "       a.COD_OPERADOR,",
              "       a.VLR_CRITERIO",
              "  from CRITERIO_DESTAQUE a, INDICADOR b",
              " where a.IDF_INDICADOR = b.IDF_INDICADOR",
              "   and a.COD_OPERADOR is not null",
              "   and a.VLR_CRITERIO is not null",
              "   and a.IDF_USUARIO = :IdfUsuario",
              "   and a.IDF_PERFIL = :IdfPerfil",
              "   and a.COD_MERCADO = :CodMercado",
              "   and a.IDC_ATIVO = :IdcAtivo"});
  // The short form, without the market: here the market is the argument, which may differ from the
  // current one, and is bound on the next line.
  AtribuiUsuarioPerfil(q);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(cod_mercado);
  q.ParamByName(QStringLiteral("IdcAtivo")).AsString(QStringLiteral("S"));
  q.Open();

  // Gathered apart from filtro.texto, which already holds "1 = 1"; an empty texto marks the first
  // accepted row, which takes no " and " before it.
  QString texto;
  for (; !q.Eof(); q.Next()) {
    t_crides crides;
    // Blanks around the name or the operator would make the exact comparisons below refuse a valid
    // row.
    crides.cod_campo = q.FieldByName(QStringLiteral("COD_CAMPO")).AsString().trimmed();
    crides.cod_operador = q.FieldByName(QStringLiteral("COD_OPERADOR")).AsString().trimmed();
    crides.vlr_criterio = q.FieldByName(QStringLiteral("VLR_CRITERIO")).AsCurrency();
    // Column and operator become statement text: only known ones do.
    if (!campoFiltroPermitido(crides.cod_campo) || !operadorPermitido(crides.cod_operador))
      continue;
    // Appended before the text is written, so that size() is this row's parameter number, counted
    // from 1. Example: the rows IFR < 30, an unknown column, and PV >= 2 give "a.IFR <
    // :VlrCriterio1 and a.PV >= :VlrCriterio2" with the values 30 and 2; the refused row uses up
    // no number.
    filtro.valores << crides.vlr_criterio;
    if (!texto.isEmpty())
      texto += QStringLiteral(" and ");
    texto += QStringLiteral("a.") + crides.cod_campo + QLatin1Char(' ') + crides.cod_operador
             + QStringLiteral(" :VlrCriterio") + QString::number(filtro.valores.size());
  }
  // When no row was accepted, the "1 = 1" stays; an empty condition would break the statement it
  // is joined to.
  if (!texto.isEmpty())
    filtro.texto = texto;
  return filtro;
}

// Rebuilds the names that GeraFiltroAcoes wrote, VlrCriterio1 for valores[0] and so on, so text
// and values must come from the same t_filaco. The text has to be in the statement before this
// call; a neutral filter has no values and binds nothing.
void AtribuiFiltroAcoes(TQuery &query, const t_filaco &filtro)
{
  for (qsizetype k = 0; k < filtro.valores.size(); ++k)
    query.ParamByName(QStringLiteral("VlrCriterio") + QString::number(k + 1))
        .AsCurrency(filtro.valores[k]);
}

// Counts active rows whether or not they have an operator and a value, so the result can be higher
// than the number of conditions GeraFiltroAcoes produces.
int ContaFiltrosAtivos()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar1();
  escreve(q, {"select count(*) as QTD",
              "  from CRITERIO_DESTAQUE",
              " where IDF_USUARIO = :IdfUsuario",
              "   and IDF_PERFIL = :IdfPerfil",
              "   and COD_MERCADO = :CodMercado",
              "   and IDC_ATIVO = :IdcAtivo"});
  AtribuiUsuarioPerfilMercado(q);
  q.ParamByName(QStringLiteral("IdcAtivo")).AsString(QStringLiteral("S"));
  return static_cast<int>(Conta(q));
}

QString ObtemIdfIndicador(const QString &cod_indicador)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar1();
  return LeValor(q,
                 {QStringLiteral("select IDF_INDICADOR"),
                  QStringLiteral("  from INDICADOR"),
                  QStringLiteral(" where COD_INDICADOR = :CodIndicador")},
                 [&] { q.ParamByName(QStringLiteral("CodIndicador")).AsString(cod_indicador); },
                 [](const TCampo &c) { return c.AsString(); });
}

bool ValidaIndicador(const QString &cod_indicador, const QString &tipo)
{
  if (cod_indicador == QLatin1String("TODOS") && tipo == QLatin1String("T"))
    return true;
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  return Existe(escreve(q, {"select count(*) as QTD",
                            "  from INDICADOR",
                            " where COD_INDICADOR = :CodIndicador"},
                       "CodIndicador", cod_indicador));
}

// ---------------------------------------------------------------------- stocks

int ContaAcao(const QString &cod_acao)
{
  // A code that does not fit the column cannot belong to a stored stock, so the answer is 0
  // without sending it to the database.
  if (!CabeNaColuna(cod_acao, u"ACAO.COD_ACAO"))
    return 0;
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  return static_cast<int>(Conta(escreve(q, {"select count(*) as QTD",
                                            "  from ACAO",
                                            " where COD_ACAO = :CodAcao"},
                                        "CodAcao", cod_acao)));
}

QString ObtemDesAcao(const QString &cod_acao)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  return LeValor(q,
                 {QStringLiteral("select DES_ACAO"),
                  QStringLiteral("  from ACAO"),
                  QStringLiteral(" where COD_ACAO = :CodAcao")},
                 [&] { q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao); },
                 [](const TCampo &c) { return c.AsString().trimmed(); });
}

QString ObtemNomeAcao(const QString &cod_acao, const QString &condicaoMercado)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  const TFechaAoSair fecha(q);
  escreve(q, {"select DES_ACAO,",
              "       COD_TIPO_ACAO",
              "  from ACAO",
              " where COD_ACAO = :CodAcao"});
  q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao);
  q.Open();
  // An unknown code leaves here, before the blank and the mark are added, so the caller gets a
  // truly empty text and not a lone " ".
  if (q.Eof())
    return QString();
  // Read before the mark's statement replaces this one on the same query.
  const QString nome = q.FieldByName(QStringLiteral("DES_ACAO")).AsString().trimmed()
                       + QLatin1Char(' ')
                       + q.FieldByName(QStringLiteral("COD_TIPO_ACAO")).AsString().trimmed();
  return nome + ObtemMarcaAcaoNova(condicaoMercado, cod_acao);
}

QString ObtemMarcaAcaoNova(const QString &condicaoMercado, const QString &cod_acao)
{
  // The stock's first quote down its key's index, where a min() over the
  // join reads every quote of the stock: a report asks it for each of its
  // rows. The market's condition is on the stock (alias b).
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  // The order by runs down the dates of this one stock and "first 1" stops at its oldest quote.
  // The market check sits inside the exists, so it decides whether the stock qualifies without
  // multiplying or reordering the quotes.
  return LeValor(
      q,
      QStringList{QStringLiteral("select first 1 a.DAT_ACAO"),
                  QStringLiteral("  from COTACAO a"),
                  QStringLiteral(" where a.COD_ACAO = :CodAcao"),
                  QStringLiteral("   and exists (select 1"),
                  QStringLiteral("                 from ACAO b"),
                  QStringLiteral("                where b.COD_ACAO = a.COD_ACAO")}
          + LinhasCondicao(condicaoMercado)
          + QStringList{QStringLiteral("              )"), QStringLiteral(" order by a.DAT_ACAO")},
      [&] { q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao); },
      [](const TCampo &c) {
        // The boundary day counts as new: with g_dat_acao_nova at 1 March, a first quote on 1
        // March gives " *" and one on 28 February gives nothing. The blank belongs to the mark, so
        // ObtemNomeAcao can append it directly.
        return !c.IsNull() && c.AsDateTime() >= g_dat_acao_nova ? QStringLiteral(" *") : QString();
      });
}

TDateTime ObtemDatCartRecom()
{
  // The join uses portfolio id, user and market together, so the active flag tested is that of the
  // very portfolio the row belongs to, even where another user or market has the same id.
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  return LeValor(
      q,
      {QStringLiteral("select max (a.DAT_CART_RECOM) as DAT_CART_RECOM"),
       QStringLiteral("  from ACAO_CART_RECOM a, CARTEIRA_RECOMENDADA b"),
       QStringLiteral(" where a.IDF_CART_RECOM = b.IDF_CART_RECOM"),
       QStringLiteral("   and a.IDF_USUARIO = b.IDF_USUARIO"),
       QStringLiteral("   and a.COD_MERCADO = b.COD_MERCADO"),
       QStringLiteral("   and b.IDC_ATIVA = :IdcAtiva"),
       QStringLiteral("   and a.IDF_USUARIO = :IdfUsuario")},
      [&] {
        q.ParamByName(QStringLiteral("IdcAtiva")).AsString(QStringLiteral("S"));
        q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
      },
      [](const TCampo &c) { return c.AsDateTime(); }, TDateTime(0));
}

QStringList SelecionaAcoesCombo(const QString &condicaoMercado, const t_filaco &filtro,
                                const QString &condicaoListaNegra, TDateTime datInicio,
                                TDateTime datCotacao, int16_t nroCotacoes,
                                const QString &idcAcaoEstavel, bool regraEstavel,
                                const std::function<void()> &aCadaLinha)
{
  // Comes first because the counts below are loaded from this date on. Example: a datInicio on a
  // Friday gives the following Monday, if that is a business day.
  g_dat_acao_ini = SomaDiasUteis(1, QStringLiteral("N"), datInicio, g_dat_cot_maxima,
                                 g_dat_cot_minima);
  // Must run before the loop, which looks the counts up through ObtemNroCotacoesAcao. It counts
  // for the market in g_parame, so the stable-stock rule needs condicaoMercado to be that same
  // market's condition. The reload happens even with the rule off.
  CarregaNroCotacoesAcoes(g_dat_acao_ini, datCotacao);

  TQuery &q = dtmTabelas->ibqeryAuxiliarC1();
  const TFechaAoSair fecha(q);
  escreve(q, {"select distinct a.COD_ACAO"});
  // No filter and no black list (the registers' fills) add nothing.
  AcrescentaCotacoesAcoes(q, QStringList{QStringLiteral("a.DAT_ACAO = :DatAcaoFim"), condicaoMercado}
                                 + CondicoesFiltro(filtro.texto, condicaoListaNegra));
  acrescenta(q, {" order by a.COD_ACAO"});
  q.ParamByName(QStringLiteral("DatAcaoFim")).AsDate(datCotacao);
  // Has to be the filter whose text went into the statement above, since its parameter names exist
  // nowhere else.
  AtribuiFiltroAcoes(q, filtro);
  q.Open();

  QStringList codigos;
  // Both the profile's flag, in either case, and the caller's switch must be on; otherwise each
  // quoted code is taken without looking at its count.
  const bool soEstaveis = idcAcaoEstavel.toUpper() == QLatin1String("S") && regraEstavel;
  for (; !q.Eof(); q.Next()) {
    const QString codigo = q.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed();
    // Equality, not a minimum: with nroCotacoes 20, a stock with 19 quotes in the range missed a
    // day and is left out. A stock without a line in the counts reads as 0.
    if (!soEstaveis || ObtemNroCotacoesAcao(codigo) == nroCotacoes)
      codigos << codigo;
    // Runs for rejected rows too, and while the rows are still being read from ibqeryAuxiliarC1; a
    // callback that used that query would cut the fill short.
    if (aCadaLinha)
      aCadaLinha();
  }
  return codigos;
}

// --------------------------------------------------------------------- sectors

QString ObtemDesSetor(int32_t idf_setor)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  return LeValor(q,
                 {QStringLiteral("select DES_SETOR"),
                  QStringLiteral("  from SETOR"),
                  QStringLiteral(" where IDF_SETOR = :IdfSetor")},
                 [&] { q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(idf_setor); },
                 [](const TCampo &c) { return c.AsString().trimmed(); });
}

QString ObtemSiglaSetor(int32_t idf_setor)
{
  return AbreviaDescricao(ObtemDesSetor(idf_setor));
}

int32_t ObtemIdfSetor(const QString &des_setor)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar1();
  return LeValor(q,
                 {QStringLiteral("select IDF_SETOR"),
                  QStringLiteral("  from SETOR"),
                  QStringLiteral(" where DES_SETOR = :DesSetor")},
                 [&] { q.ParamByName(QStringLiteral("DesSetor")).AsString(des_setor); },
                 [](const TCampo &c) { return static_cast<int32_t>(c.AsInteger()); });
}

QString ObtemSetorAcao(const QString &cod_acao, const QString &condicaoMercado)
{
  // The inner join gives no row for an unknown stock, for one outside the market and for one whose
  // sector is null, so all three end in the same fallback text.
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  return LeValor(
      q,
      QStringList{QStringLiteral("select a.DES_SETOR"),
                  QStringLiteral("  from SETOR a, ACAO b"),
                  QStringLiteral(" where a.IDF_SETOR = b.IDF_SETOR"),
                  QStringLiteral("   and b.COD_ACAO = :CodAcao")}
          + LinhasCondicao(condicaoMercado),
      [&] { q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao); },
      [](const TCampo &c) { return c.AsString().trimmed(); }, QStringLiteral("SETOR NÃO ENCONTRADO"));
}

QStringList SelecionaSetoresCombo(const QString &modo)
{
  // Modes "A" and "S" share one statement; "R" alone adds the exclusion. Another mode returns
  // before any query is touched.
  const bool troca = modo == QLatin1String("R");
  if (!troca && modo != QLatin1String("A") && modo != QLatin1String("S"))
    return {};
  TQuery &q = dtmTabelas->ibqeryAuxiliarC1();
  const TFechaAoSair fecha(q);
  escreve(q, {"select DES_SETOR",
              "  from SETOR"});
  // The sector change offers every sector but the one being moved from.
  if (troca)
    acrescenta(q, {" where DES_SETOR <> :DesSetor"});
  acrescenta(q, {" order by DES_SETOR"});
  // Asked a second time because the parameter exists in the text in this mode alone, and it is
  // bound after the order by has completed the statement.
  if (troca)
    q.ParamByName(QStringLiteral("DesSetor")).AsString(g_des_setor_sel);
  q.Open();
  QStringList setores;
  for (; !q.Eof(); q.Next())
    setores << q.FieldByName(QStringLiteral("DES_SETOR")).AsString().trimmed();
  return setores;
}

// ------------------------------------------------------ per-stock quote counts

namespace {

// The counts by code, beside g_lis_nro_cotacoes. The list is a plain global
// that others may fill too: the index keeps a shared copy of the list it was
// built from, and any change to the global detaches it from that copy.
QStringList g_lis_indexada;
// Valid only together with g_lis_indexada: whoever replaces one must replace the other in the same
// step, or ObtemNroCotacoesAcao would answer from counts of another list.
QHash<QString, int16_t> g_indice_nro_cotacoes;

// Splits each line at its first blank: "ABCD3 21" gives the code "ABCD3" and the count 21. A line
// without a blank is skipped, and a count that is not a number becomes 0.
QHash<QString, int16_t> indiceNroCotacoes(const QStringList &lista)
{
  QHash<QString, int16_t> indice;
  indice.reserve(lista.size());
  for (const QString &linha : lista) {
    const qsizetype branco = linha.indexOf(QLatin1Char(' '));
    if (branco < 0)
      continue;
    const QString codigo = linha.left(branco);
    // The first line of a code is the one that counts.
    if (!indice.contains(codigo))
      indice.insert(codigo, static_cast<int16_t>(linha.mid(branco + 1).toInt()));
  }
  return indice;
}

void indexaNroCotacoes()
{
  g_indice_nro_cotacoes = indiceNroCotacoes(g_lis_nro_cotacoes);
  // Shares the list's data rather than copying the lines. Holding this second reference is what
  // makes a later edit of the global detach, and so become noticeable.
  g_lis_indexada = g_lis_nro_cotacoes;
}

// The counts of the last ranges asked for: every computation reloads them
// before it runs, mostly for a range already counted. An entry serves while
// no quote or stock changed since it was read.
struct NroCotacoesLidas {
  // Both ends belong to the range, as in the statement's between. An entry is found only when
  // dates, condition text and generation all match.
  TDateTime de = 0;
  TDateTime ate = 0;
  QString condicao;
  // The generation of the quotes when the entry was stored. Once that number moves on, the entry
  // no longer matches; it is not removed at that moment but pushed out by newer ones.
  quint64 geracao = 0;
  QStringList lista;
  QHash<QString, int16_t> indice;
};
// Storing a fifth range drops the last entry, the one that CarregaNroCotacoesAcoes has gone
// longest without using or storing.
constexpr size_t g_max_nro_cotacoes_lidas = 4;
std::vector<NroCotacoesLidas> g_nro_cotacoes_lidas;  // most recent first

// The pointer leads into g_nro_cotacoes_lidas itself, so it must be used before the vector is
// reordered or grows. `posicao` is written on a hit alone; on a miss the caller's value stays as
// it was.
const NroCotacoesLidas *nroCotacoesLidas(TDateTime datInicial, TDateTime datFinal, const QString &condicao,
                                         size_t *posicao = nullptr)
{
  // While changes to the quotes are pending, the generation cannot vouch for an entry, so none is
  // served and the counts are read again.
  if (TAlteracoesCotacoes::CotacoesPendentes())
    return nullptr;
  const quint64 geracao = TAlteracoesCotacoes::GeracaoCotacoes();
  for (size_t i = 0; i < g_nro_cotacoes_lidas.size(); ++i) {
    const NroCotacoesLidas &e = g_nro_cotacoes_lidas[i];
    if (e.geracao == geracao && e.de == datInicial && e.ate == datFinal && e.condicao == condicao) {
      if (posicao)
        *posicao = i;
      return &e;
    }
  }
  return nullptr;
}

// Does not look for an equal entry: both callers get here after a failed lookup. `indice` must
// have been built from `lista`, because a later hit installs the two as a matching pair.
void guardaNroCotacoes(TDateTime datInicial, TDateTime datFinal, const QString &condicao, const QStringList &lista,
                       const QHash<QString, int16_t> &indice)
{
  g_nro_cotacoes_lidas.insert(g_nro_cotacoes_lidas.begin(),
                              NroCotacoesLidas{datInicial, datFinal, condicao,
                                               TAlteracoesCotacoes::GeracaoCotacoes(), lista, indice});
  if (g_nro_cotacoes_lidas.size() > g_max_nro_cotacoes_lidas)
    g_nro_cotacoes_lidas.pop_back();
}

}  // namespace

void CarregaNroCotacoesAcoes(TDateTime datInicial, TDateTime datFinal)
{
  // The current market's condition is part of the key, so a change of market leads to a new count
  // even for the same dates.
  const QString condicao = ObtemSqlTipoMercado(g_parame.cod_mercado);
  size_t i = 0;
  if (const NroCotacoesLidas *e = nroCotacoesLidas(datInicial, datFinal, condicao, &i)) {
    // All three globals are set from the entry before the rotation below, since `e` points to a
    // position that may hold another entry afterwards. Giving g_lis_indexada the same shared list
    // spares ObtemNroCotacoesAcao a rebuild of the index.
    g_lis_nro_cotacoes = e->lista;
    g_lis_indexada = e->lista;
    g_indice_nro_cotacoes = e->indice;
    // Moves the entry found to the front and shifts the ones before it back by one: with i = 2, A
    // B C D becomes C A B D. The least recently used entry thus stays last, where
    // guardaNroCotacoes drops it.
    std::rotate(g_nro_cotacoes_lidas.begin(), g_nro_cotacoes_lidas.begin() + static_cast<std::ptrdiff_t>(i),
                g_nro_cotacoes_lidas.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return;
  }

  TQuery &q = dtmTabelas->ibqeryAuxiliarC2();
  escreve(q, {"select a.COD_ACAO, count(*)"});
  // Stocks without a quote in the range form no group and get no line, which is why a missing code
  // later reads as 0.
  AcrescentaCotacoesAcoes(q, {QStringLiteral("a.DAT_ACAO between :DatAcaoIni and :DatAcaoFim"), condicao});
  acrescenta(q, {" group by 1",
                 " order by 1"});
  q.ParamByName(QStringLiteral("DatAcaoIni")).AsDate(datInicial);
  q.ParamByName(QStringLiteral("DatAcaoFim")).AsDate(datFinal);
  q.Open();
  // Cleared after the open, so that a statement that fails to open leaves the previous list and
  // its index in place.
  g_lis_nro_cotacoes.clear();
  // The columns are read by position because the count has no name in the statement. The code is
  // trimmed so that the blank added here is the first one, where indiceNroCotacoes splits the
  // line.
  for (; !q.Eof(); q.Next())
    g_lis_nro_cotacoes << q.Fields(0).AsString().trimmed() + QLatin1Char(' ')
                              + QString::number(q.Fields(1).AsInteger());
  q.Close();
  indexaNroCotacoes();
  // Counts read while changes are pending serve this caller but are not kept, since they may not
  // hold once those changes are settled.
  if (!TAlteracoesCotacoes::CotacoesPendentes())
    guardaNroCotacoes(datInicial, datFinal, condicao, g_lis_nro_cotacoes, g_indice_nro_cotacoes);
}

void GuardaNroCotacoesAcoes(TDateTime datInicial, TDateTime datFinal, const QString &condicao,
                            const QStringList &lista)
{
  // An entry already there is left as it is, so the same range is not kept twice for one
  // generation. The globals are not touched here: the list takes effect when
  // CarregaNroCotacoesAcoes next asks for this range with the very same condition text.
  if (TAlteracoesCotacoes::CotacoesPendentes() || nroCotacoesLidas(datInicial, datFinal, condicao))
    return;
  guardaNroCotacoes(datInicial, datFinal, condicao, lista, indiceNroCotacoes(lista));
}

bool NroCotacoesGuardadas(TDateTime datInicial, TDateTime datFinal, const QString &condicao)
{
  // A pure lookup: it neither loads the counts nor moves the entry to the front, so asking does
  // not protect an entry from being dropped.
  return nroCotacoesLidas(datInicial, datFinal, condicao) != nullptr;
}

int16_t ObtemNroCotacoesAcao(const QString &cod_acao)
{
  // Compares the shared data, not the lines, so the check costs next to nothing per call. A list
  // filled or edited elsewhere no longer shares it and is indexed again once, before the lookup.
  if (!g_lis_nro_cotacoes.isSharedWith(g_lis_indexada))
    indexaNroCotacoes();
  return g_indice_nro_cotacoes.value(cod_acao.trimmed(), 0);
}
