/*
 * Checks the quote, stock, sector, filter, combo and portfolio lookups against a small local
 * database, and the quarter arithmetic behind black-list reviews. The main fixture inserts stocks
 * and quotes, then sets the globals that hold the user, profile, market condition, black-list
 * condition, holidays and quote date bounds. Tests add rows or change those globals, call the
 * functions and compare results with values worked out from the seeded quotes. Filters travel as a
 * text with named parameters plus a list of values, which are bound only when a query is run. A
 * second fixture starts from its own rows and compares the date bounds with a plain join.
 */
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/CombosCotacoes.h"
#include "core/widgets/Mensagem.h"
#include "platform/Clock.h"
#include "tests/support/DataModuleFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// The day comes first, unlike EncodeDate, and month and year default to March 2024: dia(15) is
// 15/03/2024 and dia(1, 2) is 01/02/2024.
TDateTime dia(int d, int m = 3, int a = 2024) { return EncodeDate(a, m, d); }

// Reads the entries in display order, so comparing the result checks sorting as well as content.
QStringList itens(const QComboBox &combo)
{
  QStringList l;
  for (int i = 0; i < combo.count(); ++i)
    l << combo.itemText(i);
  return l;
}

// A small market in March 2024: Tuesday 12 to Thursday 14 are holidays.
//   PETR4  every business day from 04/03 to 15/03 (closes 28,00 .. 30,00)
//   VALE3  04/03, 08/03 and 15/03, no sector
//   ITUB4  15/03 only (a new stock)
//   BBAS3  11/03 and 15/03, large volume
//   PETRA100  an option, 15/03
class Cotacoes : public LocalDataModuleTest {
protected:
  // Rows go in before the globals, because the two date bounds at the end are computed from the
  // quotes just inserted.
  void preparaTeste() override
  {
    // Market code '010' against '070' is what separates the four cash stocks from the option.
    // VALE3 has a null sector, and the parameter row starts with the filter switch on ('S').
    executa({
        "insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'Energia Elétrica')",
        "insert into SETOR (IDF_SETOR, DES_SETOR) values (31, 'Bancos')",
        "insert into ACAO values ('PETR4', 'PETROBRAS', 'PN', '010', 30)",
        "insert into ACAO values ('VALE3', 'VALE', 'ON', '010', null)",
        "insert into ACAO values ('ITUB4', 'ITAUUNIBANCO', 'PN', '010', 31)",
        "insert into ACAO values ('BBAS3', 'BRASIL', 'ON', '010', 31)",
        "insert into ACAO values ('PETRA100', 'PETR', 'OPC', '070', 30)",
        "insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, IDC_FILTRO_ACOES)"
        " values (1, 1, 0, 'S')",
    });
    // Prices and volumes are text, so they enter the statement as written; 29.95 becomes a decimal
    // literal without passing through a double.
    const struct {
      const char *acao, *data, *fechamento, *volume;
    } cotacoes[] = {
        {"PETR4", "2024-03-04", "28", "500000"},     {"PETR4", "2024-03-05", "28.5", "500000"},
        {"PETR4", "2024-03-06", "29", "500000"},     {"PETR4", "2024-03-07", "29.5", "500000"},
        {"PETR4", "2024-03-08", "29.9", "500000"},   {"PETR4", "2024-03-11", "29.95", "500000"},
        {"PETR4", "2024-03-15", "30", "500000"},     {"VALE3", "2024-03-04", "11", "900000"},
        {"VALE3", "2024-03-08", "12", "900000"},     {"VALE3", "2024-03-15", "12.5", "900000"},
        {"ITUB4", "2024-03-15", "12.4", "200"},      {"BBAS3", "2024-03-11", "39", "2000000"},
        {"BBAS3", "2024-03-15", "40", "2000000"},    {"PETRA100", "2024-03-15", "1.1", "10"},
    };
    QStringList sql;
    for (const auto &c : cotacoes)
      sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO, VLR_VOLUME)"
                            " values ('%1', '%2', %3, %4)")
                 .arg(QLatin1String(c.acao), QLatin1String(c.data), QLatin1String(c.fechamento),
                      QLatin1String(c.volume));
    executa(sql);

    // User 1, profile 1 and market 0 match the parameter row above and the keys that criterio()
    // writes. A test that wants another market has to change g_parame itself.
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    g_parame.cod_mercado = 0;
    g_parame.idc_acao_lista_negra = QStringLiteral("S");
    g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
    // The condition refers to the stock through alias a, so it fits only statements where a has a
    // COD_ACAO column. The user number is written into the text and does not follow g_idf_usuario.
    g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in   (select COD_ACAO      from ACAO_LISTA_NEGRA"
                                       "      where IDF_USUARIO = 1)");
    // Holidays are day/month/year text. With these three, the business day before Friday 15/03 is
    // Monday 11/03.
    g_lis_feriados = {QStringLiteral("12/03/2024"), QStringLiteral("13/03/2024"),
                      QStringLiteral("14/03/2024")};
    // Needs both the inserted quotes and the market condition set above. Under market 0 the bounds
    // are 15/03 and 04/03.
    g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
    g_dat_cot_minima = ObtemDatCotMinima(g_sql_tipo_mercado);
  }

  void executa(const QStringList &comandos) { executaLocal(comandos); }
  // Takes plain literals and decodes them as UTF-8, which keeps the accents in names such as
  // 'Energia Elétrica'. The list is built as a QStringList so that the call below picks the other
  // overload.
  void executa(std::initializer_list<const char *> comandos)
  {
    QStringList l;
    for (const char *c : comandos)
      l << QString::fromUtf8(c);
    executa(l);
  }
  // Criteria of user 1, profile 1, in insertion order.
  void criterio(int mercado, int indicador, const char *tipo, const char *operador, const char *valor,
                const char *ativo)
  {
    // The counter is static and is not reset between tests, so descriptions keep growing (c1, c2,
    // c3) and stay distinct within a run.
    static int n = 0;
    // A null pointer becomes the SQL word null and other text is quoted, which lets a criterion be
    // stored without operator or value.
    const auto texto = [](const char *t) {
      return t ? QStringLiteral("'%1'").arg(QString::fromUtf8(t)) : QStringLiteral("null");
    };
    // Single arg() calls fill the lowest marker left, so their order matters: counter, market,
    // indicator. The last call fills %4 to %7 together. The value goes in unquoted, so "12.5"
    // reaches the column as a number.
    executa(QStringList{QStringLiteral("insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL,"
                                       " COD_MERCADO, IDF_INDICADOR, IDT_TIPO, COD_OPERADOR, VLR_CRITERIO,"
                                       " IDC_ATIVO) values ('c%1', 1, 1, %2, %3, %4, %5, %6, %7)")
                            .arg(++n)
                            .arg(mercado)
                            .arg(indicador)
                            .arg(texto(tipo), texto(operador), valor ? QString::fromLatin1(valor) : QStringLiteral("null"),
                                 texto(ativo))});
  }
  // Writes whatever value it is given, so it also turns the switch off; a null pointer stores
  // null. There is no where clause, which is enough because the fixture holds one parameter row.
  void ligaFiltro(const char *idc)
  {
    executa(QStringList{QStringLiteral("update PARAMETRO_USUARIO set IDC_FILTRO_ACOES = %1")
                            .arg(idc ? QStringLiteral("'%1'").arg(QLatin1String(idc)) : QStringLiteral("null"))});
  }
  // The stocks of 15/03 under the filter, its values bound.
  QStringList filtradas(const t_filaco &filtro)
  {
    TQuery &q = m_dtm->ibqeryAuxiliarC();
    // The aliases are part of the contract with the filter: its text names columns as
    // a.VLR_FECHAMENTO, so COTACAO must be a here.
    escreve(q, {"select a.COD_ACAO from COTACAO a, ACAO b"});
    // The filter text can follow "and" even when no criterion applies, since it is then "1 = 1".
    // The statement has to be complete before values are bound, because the parameters are found
    // by the names in it.
    q.SqlAdd(QStringLiteral(" where a.COD_ACAO = b.COD_ACAO and a.DAT_ACAO = :DatAcao and ") + filtro.texto);
    acrescenta(q, {" order by a.COD_ACAO"});
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(dia(15));
    AtribuiFiltroAcoes(q, filtro);
    q.Open();
    QStringList l;
    // Codes are trimmed so that padding from the column cannot make them differ from the expected
    // literals.
    for (; !q.Eof(); q.Next())
      l << q.Fields(0).AsString().trimmed();
    return l;
  }
};

// The newest and oldest dates come from the seeded quotes, and a day counts as a quote day only if
// a stock of the given market traded on it.
TEST_F(Cotacoes, QuoteDatesAndQuoteDays)
{
  EXPECT_EQ(g_dat_cot_maxima, dia(15));
  EXPECT_EQ(g_dat_cot_minima, dia(4));
  EXPECT_TRUE(ExisteCotacaoData(g_sql_tipo_mercado, dia(11)));
  EXPECT_FALSE(ExisteCotacaoData(g_sql_tipo_mercado, dia(13)));
  // Only the option trades on 15/03 in the options market.
  EXPECT_TRUE(ExisteCotacaoData(ObtemSqlTipoMercado(4), dia(15)));
  // PETR4 and BBAS3 do have quotes on 11/03, so a false answer here shows that the market
  // condition is applied and not just the date.
  EXPECT_FALSE(ExisteCotacaoData(ObtemSqlTipoMercado(4), dia(11)));
}

// From the given date the search goes N business days back, then one further day at a time until a
// quote is found or the lower bound is passed. VALE3 with N = -1 from 15/03 skips the holidays to
// 11/03, finds nothing, skips the weekend and reads 12 on 08/03. A search that finds nothing
// returns zero.
TEST_F(Cotacoes, EarlierCloseProbesBusinessDaysBackToTheLowerBound)
{
  const struct {
    const char *acao;
    int16_t n;
    // The limit precedes the date, in the order the function takes them. It is the earliest day
    // that may be read, so VALE3 from 08/03 with limit 06/03 stops before its quote of 04/03.
    TDateTime limite, data;
    const char *fechamento;
  } casos[] = {
      {"PETR4", -1, dia(1), dia(8), "29.5000"},   // not the date itself: the day before
      {"PETR4", -1, dia(1), dia(15), "29.9500"},  // across the three holidays
      {"VALE3", -1, dia(1), dia(15), "12.0000"},  // 11/03 without a quote: one further back
      {"PETR4", 0, dia(1), dia(15), "30.0000"},   // N = 0 starts on the date
      {"PETR4", -1, dia(7), dia(8), "29.5000"},   // a probe landing on the bound is read
      {"VALE3", -1, dia(6), dia(8), "0.0000"},    // 07/03 and 06/03 empty, then the bound
      {"PETR4", -1, dia(8), dia(8), "0.0000"},    // date on the bound
      {"PETR4", -1, dia(9), dia(8), "0.0000"},    // date before the bound
      {"XXXX3", -1, dia(1, 1), dia(15), "0.0000"},   // bound before the first quote date
      {"VALE3", -1, dia(1, 1), dia(5), "11.0000"},   // the first quote date itself is read
      {"PETRA100", 0, dia(1), dia(15), "0.0000"},    // not of this market
  };
  for (const auto &c : casos) {
    // The market condition is passed too, which is why PETRA100 gives zero on 15/03 although it
    // has a quote of 1.10 that day.
    const Currency v = ObtemVlrFechamento(QString::fromLatin1(c.acao), c.n, g_sql_tipo_mercado,
                                          c.limite, c.data);
    EXPECT_EQ(v.toPlainString(4), QString::fromLatin1(c.fechamento))
        << c.acao << " N=" << c.n << " L=" << DateToStr(c.limite).toStdString()
        << " D=" << DateToStr(c.data).toStdString();
  }
}

// When the date is already on the bound, one day back would fall below it, so the zero must be
// returned without touching the query.
TEST_F(Cotacoes, EarlierCloseOnTheBoundRunsNoStatement)
{
  TQuery &q = m_dtm->ibqeryAuxiliar();
  // Leaves a marker statement in the shared query. If the function prepared its own statement
  // there, the text compared at the end would have changed.
  escreve(q, {"select 1 from RDB$DATABASE"});
  EXPECT_EQ(ObtemVlrFechamento(QStringLiteral("PETR4"), -1, g_sql_tipo_mercado, dia(8), dia(8)), Currency());
  EXPECT_EQ(q.SqlText(), QStringLiteral("select 1 from RDB$DATABASE"));
}

// With the switch off the filter must be a neutral condition with no values, so callers can append
// it without testing for an empty text.
TEST_F(Cotacoes, FilterIsOneEqualsOneUnlessTheSwitchIsExactlyS)
{
  // An active, valid criterion is present, so "1 = 1" can come only from the switch and not from a
  // lack of criteria.
  criterio(0, 11, "F", ">=", "12.5", "S");
  // The cast is needed because a braced list deduces one element type, and a bare nullptr does not
  // agree with const char*. Lower case "s" counts as off.
  for (const char *idc : {"N", "s", static_cast<const char *>(nullptr)}) {
    ligaFiltro(idc);
    const t_filaco f = GeraFiltroAcoes(0);
    EXPECT_EQ(f.texto, QStringLiteral("1 = 1")) << (idc ? idc : "null");
    EXPECT_TRUE(f.valores.isEmpty()) << (idc ? idc : "null");
  }
  // A user without a parameter row gets the same result as one with the switch off.
  executa({"delete from PARAMETRO_USUARIO"});
  EXPECT_EQ(GeraFiltroAcoes(0).texto, QStringLiteral("1 = 1"));
}

// Three rows that must add no condition for market 0: one of type C, one inactive and one
// belonging to market 1.
TEST_F(Cotacoes, FilterOfClassificationOrInactiveCriteriaIsEmpty)
{
  criterio(0, 2, "C", nullptr, nullptr, "S");
  criterio(0, 11, "F", ">", "1", "N");
  criterio(1, 11, "F", ">", "1", "S");
  const t_filaco f = GeraFiltroAcoes(0);
  EXPECT_EQ(f.texto, QStringLiteral("1 = 1"));
  EXPECT_TRUE(f.valores.isEmpty());
  // The count and the filter text differ on purpose: an active row of type C is counted although
  // it adds no condition. The inactive row and the one of market 1 are not counted.
  EXPECT_EQ(ContaFiltrosAtivos(), 1);
}

// Rows that cannot become a condition are dropped and the rest joined with "and". Of the stocks
// quoted on 15/03, ITUB4 (12.40) and PETRA100 (1.10) fail the close, BBAS3 fails on its volume of
// 2000000, and PETR4 and VALE3 remain.
TEST_F(Cotacoes, TwoActiveFiltersSelectTheirStocksAndHostileRowsStayOut)
{
  // A column outside the catalogue and an operator outside the six.
  executa({"insert into INDICADOR values (99, 'HOSTIL', 'VLR_FECHAMENTO or 1=1', 99)"});
  criterio(0, 99, "F", ">", "0", "S");
  criterio(0, 11, "F", ">=", "12.5", "S");
  criterio(0, 16, "F", "--", "0", "S");
  criterio(0, 16, "F", "<", "1000000", "S");
  criterio(0, 13, "C", nullptr, nullptr, "S");

  const t_filaco f = GeraFiltroAcoes(0);
  // Parameters are numbered by the criteria kept, not by rows read: the dropped rows before each
  // of these two leave no gap, so names 1 and 2 match positions 0 and 1 in valores.
  EXPECT_EQ(f.texto, QStringLiteral("a.VLR_FECHAMENTO >= :VlrCriterio1 and a.VLR_VOLUME < :VlrCriterio2"));
  ASSERT_EQ(f.valores.size(), 2);
  // Currency holds four decimals as an integer, so 12.5 is 125000 raw.
  EXPECT_EQ(f.valores[0], Currency::fromRaw(125000));
  EXPECT_EQ(f.valores[1], Currency::fromInt(1000000));
  // 12,50 passes and 12,40 does not: the fraction reaches the database.
  EXPECT_EQ(filtradas(f), (QStringList{QStringLiteral("PETR4"), QStringLiteral("VALE3")}));
  // Counts the five active rows inserted above, including the two dropped from the text and the
  // one of type C.
  EXPECT_EQ(ContaFiltrosAtivos(), 5);
}

// The criteria come from the market passed in, while the switch is the one stored for market 0,
// the only parameter row. Numbering starts at 1 because the criterion of market 0 is not read.
TEST_F(Cotacoes, FilterOfAnotherMarketTakesItsCriteriaAndTheCurrentSwitch)
{
  criterio(0, 11, "F", ">=", "12.5", "S");
  criterio(4, 11, "F", ">", "1", "S");
  const t_filaco f = GeraFiltroAcoes(4);
  EXPECT_EQ(f.texto, QStringLiteral("a.VLR_FECHAMENTO > :VlrCriterio1"));
  EXPECT_EQ(f.valores, QList<Currency>{Currency::fromInt(1)});
  ligaFiltro("N");
  EXPECT_EQ(GeraFiltroAcoes(4).texto, QStringLiteral("1 = 1"));
}

TEST_F(Cotacoes, IndicatorLabels)
{
  const struct {
    const char *rotulo, *tipo;
    bool valido;
  } casos[] = {
      {"TODOS", "T", true}, {"TODOS", "N", false}, {"IFR%(N)", "N", true},
      {"ifr%(n)", "N", false}, {"MÁXIMO", "T", true}, {"", "N", false},
  };
  for (const auto &c : casos)
    EXPECT_EQ(ValidaIndicador(QString::fromUtf8(c.rotulo), QString::fromLatin1(c.tipo)), c.valido)
        << c.rotulo << ' ' << c.tipo;
  // The identifier is returned as text. "PV" gives an empty string because the whole label must
  // match, not its beginning.
  EXPECT_EQ(ObtemIdfIndicador(QStringLiteral("PV%(N)")), QStringLiteral("5"));
  EXPECT_EQ(ObtemIdfIndicador(QStringLiteral("PV")), QString());
}

// The mark " *" is added when the first quote under the given market condition falls on or after
// g_dat_acao_nova. With 11/03 as threshold, ITUB4 (first quoted 15/03) gets it and PETR4 (04/03)
// does not.
TEST_F(Cotacoes, StockLabelsAndTheNewStockMark)
{
  // The fixture does not set this threshold, so it has to be set before the first name is asked
  // for.
  g_dat_acao_nova = dia(11);
  EXPECT_EQ(ContaAcao(QStringLiteral("PETR4")), 1);
  // The code must match in full; the beginning of PETR4 counts as no stock.
  EXPECT_EQ(ContaAcao(QStringLiteral("PETR")), 0);
  EXPECT_EQ(ObtemDesAcao(QStringLiteral("ITUB4")), QStringLiteral("ITAUUNIBANCO"));
  EXPECT_EQ(ObtemDesAcao(QStringLiteral("XXXX3")), QString());
  EXPECT_EQ(ObtemNomeAcao(QStringLiteral("PETR4"), g_sql_tipo_mercado), QStringLiteral("PETROBRAS PN"));
  EXPECT_EQ(ObtemNomeAcao(QStringLiteral("ITUB4"), g_sql_tipo_mercado), QStringLiteral("ITAUUNIBANCO PN *"));
  // First quoted exactly on the threshold.
  EXPECT_EQ(ObtemNomeAcao(QStringLiteral("BBAS3"), g_sql_tipo_mercado), QStringLiteral("BRASIL ON *"));
  EXPECT_EQ(ObtemNomeAcao(QStringLiteral("XXXX3"), g_sql_tipo_mercado), QString());
  // No quote under this market's condition: no mark.
  EXPECT_EQ(ObtemNomeAcao(QStringLiteral("PETRA100"), g_sql_tipo_mercado), QStringLiteral("PETR OPC"));
  // The same option gets the mark once the options condition is passed, since its first quote,
  // 15/03, then becomes visible.
  EXPECT_EQ(ObtemMarcaAcaoNova(ObtemSqlTipoMercado(4), QStringLiteral("PETRA100")), QStringLiteral(" *"));
}

// Of the four portfolio rows only the one of February qualifies. March belongs to an inactive
// portfolio, April is stored under market 4, and May belongs to user 2.
TEST_F(Cotacoes, NewestActivePortfolioMonthOfTheUser)
{
  // Without rows the answer is date zero, which callers can tell from a real month.
  EXPECT_EQ(ObtemDatCartRecom(), 0.0);
  executa({
      "insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, IDF_USUARIO, COD_MERCADO, IDC_ATIVA) values (1, 'C1', 1, 0, 'S')",
      "insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, IDF_USUARIO, COD_MERCADO, IDC_ATIVA) values (2, 'C2', 1, 0, 'N')",
      "insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, IDF_USUARIO, COD_MERCADO, IDC_ATIVA) values (3, 'C3', 2, 0, 'S')",
      "insert into ACAO_CART_RECOM values (1, 1, 0, '2024-02-01', 'PETR4', 10)",
      "insert into ACAO_CART_RECOM values (2, 1, 0, '2024-03-01', 'PETR4', 10)",
      "insert into ACAO_CART_RECOM values (1, 1, 4, '2024-04-01', 'PETR4', 10)",
      "insert into ACAO_CART_RECOM values (3, 2, 0, '2024-05-01', 'PETR4', 10)",
  });
  EXPECT_EQ(ObtemDatCartRecom(), dia(1, 2));
}

// Unknown sectors give an empty text or 0, and the search by description is case sensitive.
TEST_F(Cotacoes, SectorLookups)
{
  EXPECT_EQ(ObtemDesSetor(30), QStringLiteral("Energia Elétrica"));
  // The short form takes three letters from each of the two words and drops the accent: Energia
  // Elétrica becomes EneEle.
  EXPECT_EQ(ObtemSiglaSetor(30), QStringLiteral("EneEle"));
  EXPECT_EQ(ObtemDesSetor(99), QString());
  EXPECT_EQ(ObtemSiglaSetor(99), QString());
  EXPECT_EQ(ObtemIdfSetor(QStringLiteral("Bancos")), 31);
  EXPECT_EQ(ObtemIdfSetor(QStringLiteral("bancos")), 0);
  EXPECT_EQ(ObtemSetorAcao(QStringLiteral("PETR4"), g_sql_tipo_mercado), QStringLiteral("Energia Elétrica"));
  // Two different causes end in this same text: VALE3 has no sector, while PETRA100 has sector 30
  // but lies outside the market condition.
  EXPECT_EQ(ObtemSetorAcao(QStringLiteral("VALE3"), g_sql_tipo_mercado), QStringLiteral("SETOR NÃO ENCONTRADO"));
  EXPECT_EQ(ObtemSetorAcao(QStringLiteral("PETRA100"), g_sql_tipo_mercado),
            QStringLiteral("SETOR NÃO ENCONTRADO"));
}

// Mode "R" omits the sector named in g_des_setor_sel, and mode "A" lists it again.
TEST_F(Cotacoes, SectorComboLeavesTheSectorBeingMovedFromOut)
{
  QComboBox combo;
  // Must be set before the call, because the function reads the excluded sector from this global
  // and not from an argument.
  g_des_setor_sel = QStringLiteral("Bancos");
  PreencheComboSetores(QStringLiteral("R"), &combo);
  EXPECT_EQ(itens(combo), (QStringList{QStringLiteral("Energia Elétrica"), QStringLiteral("FUNDOS")}));
  // Filling the same combo again gives three entries and not five, so the earlier ones are removed
  // first.
  PreencheComboSetores(QStringLiteral("A"), &combo);
  EXPECT_EQ(itens(combo),
            (QStringList{QStringLiteral("Bancos"), QStringLiteral("Energia Elétrica"), QStringLiteral("FUNDOS")}));
  PreencheComboSetores(QStringLiteral("X"), &combo);
  EXPECT_EQ(combo.count(), 3);
}

// The list holds "code count" texts, and both ends of the period are included: PETR4 has 3 from
// 08/03 to 15/03, namely 08/03, 11/03 and 15/03.
TEST_F(Cotacoes, QuoteCountsPerStockOfTheCurrentMarket)
{
  CarregaNroCotacoesAcoes(dia(8), dia(15));
  EXPECT_EQ(g_lis_nro_cotacoes, (QStringList{QStringLiteral("BBAS3 2"), QStringLiteral("ITUB4 1"),
                                             QStringLiteral("PETR4 3"), QStringLiteral("VALE3 2")}));
  // The lookup trims its argument but compares the whole code, and a stock missing from the loaded
  // list counts as 0.
  EXPECT_EQ(ObtemNroCotacoesAcao(QStringLiteral(" PETR4 ")), 3);
  EXPECT_EQ(ObtemNroCotacoesAcao(QStringLiteral("PETR")), 0);
  EXPECT_EQ(ObtemNroCotacoesAcao(QStringLiteral("PETRA100")), 0);
  // The market is taken from g_parame, not passed in. Loading again replaces the list, so the cash
  // stocks disappear from it.
  g_parame.cod_mercado = 4;
  CarregaNroCotacoesAcoes(dia(1), dia(31));
  EXPECT_EQ(g_lis_nro_cotacoes, QStringList{QStringLiteral("PETRA100 1")});
}

// Goes through the conditions that decide which stocks are offered: quotes in the period, the
// stable rule, the criteria filter and the black list. The widget arguments for form and buttons
// may be null.
TEST_F(Cotacoes, StockComboUnderFilterBlackListAndStableRule)
{
  QComboBox combo;
  const t_filaco semFiltro;
  PreencheComboAcoes(&combo, nullptr, nullptr, nullptr, g_sql_tipo_mercado, semFiltro, g_sql_lista_negra,
                     dia(7), dia(15), 3, QStringLiteral("N"), true, QStringLiteral("N"));
  EXPECT_EQ(itens(combo), (QStringList{QStringLiteral("BBAS3"), QStringLiteral("ITUB4"), QStringLiteral("PETR4"),
                                       QStringLiteral("VALE3")}));
  EXPECT_EQ(combo.currentIndex(), 0);
  // The start passed is 07/03 but the period begins on 08/03. This matters for the stable rule:
  // with 07/03 included, PETR4 would have four quotes instead of the three required.
  EXPECT_EQ(g_dat_acao_ini, dia(8));

  // Stable stocks only: exactly 3 quotes from 08/03 to 15/03.
  PreencheComboAcoes(&combo, nullptr, nullptr, nullptr, g_sql_tipo_mercado, semFiltro, g_sql_lista_negra,
                     dia(7), dia(15), 3, QStringLiteral("s"), true, QStringLiteral("N"));
  EXPECT_EQ(itens(combo), QStringList{QStringLiteral("PETR4")});
  // The rule does not apply to this market.
  PreencheComboAcoes(&combo, nullptr, nullptr, nullptr, g_sql_tipo_mercado, semFiltro, g_sql_lista_negra,
                     dia(7), dia(15), 3, QStringLiteral("S"), false, QStringLiteral("N"));
  EXPECT_EQ(combo.count(), 4);

  criterio(0, 11, "F", ">=", "12.5", "S");
  criterio(0, 16, "F", "<", "1000000", "S");
  // The filter is a snapshot of the criteria, so it is built after both are inserted. On 15/03 it
  // lets PETR4 and VALE3 through.
  const t_filaco filtro = GeraFiltroAcoes(0);
  // VALE3 is now black-listed but still appears in the next list, because idc_acao_lista_negra is
  // "S" and the black-list condition is then not applied.
  executa({"insert into ACAO_LISTA_NEGRA values ('VALE3', 1, '2024-03-01')"});
  PreencheComboAcoes(&combo, nullptr, nullptr, nullptr, g_sql_tipo_mercado, filtro, g_sql_lista_negra,
                     dia(7), dia(15), 3, QStringLiteral("N"), true, QStringLiteral("T"));
  EXPECT_EQ(itens(combo), (QStringList{QStringLiteral("TODAS"), QStringLiteral("PETR4"), QStringLiteral("VALE3")}));
  // With "n" the condition is applied and VALE3 drops out. Mode "T" puts TODAS ahead of the codes
  // in both lists.
  g_parame.idc_acao_lista_negra = QStringLiteral("n");
  PreencheComboAcoes(&combo, nullptr, nullptr, nullptr, g_sql_tipo_mercado, filtro, g_sql_lista_negra,
                     dia(7), dia(15), 3, QStringLiteral("N"), true, QStringLiteral("T"));
  EXPECT_EQ(itens(combo), (QStringList{QStringLiteral("TODAS"), QStringLiteral("PETR4")}));
}

// Leaving early because nothing is found must restore the form just as a full run does: buttons
// enabled, no wait box, and a valid selected entry.
TEST_F(Cotacoes, OptionsComboWithoutQuotesHoldsOnlyTodasAndGivesTheButtonsBack)
{
  g_parame.cod_mercado = 4;
  QWidget form;
  QPushButton botao1(&form), botao2(&form);
  QComboBox combo(&form);
  // An old entry shows that the combo is emptied even when no stock is found to replace it.
  combo.addItem(QStringLiteral("antiga"));
  // The option is quoted only on 15/03, so a period ending on 11/03 finds nothing.
  PreencheComboAcoes(&combo, &form, &botao1, &botao2, ObtemSqlTipoMercado(4), t_filaco{}, g_sql_lista_negra,
                     dia(7), dia(11), 3, QStringLiteral("N"), true, QStringLiteral("T"));
  EXPECT_EQ(itens(combo), QStringList{QStringLiteral("TODAS")});
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_TRUE(botao1.isEnabled());
  EXPECT_TRUE(botao2.isEnabled());
  EXPECT_EQ(frmMensagem, nullptr);

  // The same button is passed twice, and it must still end up enabled. The period now reaches
  // 15/03, so PETRA100 is listed.
  PreencheComboAcoes(&combo, &form, &botao1, &botao1, ObtemSqlTipoMercado(4), t_filaco{}, g_sql_lista_negra,
                     dia(7), dia(15), 3, QStringLiteral("N"), true, QStringLiteral("T"));
  EXPECT_EQ(itens(combo), (QStringList{QStringLiteral("TODAS"), QStringLiteral("PETRA100")}));
  EXPECT_TRUE(botao1.isEnabled());
  EXPECT_EQ(frmMensagem, nullptr);
}

// Quarters begin on the first of December, March, June and September, so January and February
// belong to a quarter that started in the previous year. No database is needed, only a fixed
// clock.
TEST(RevisaoListaNegra, QuarterStartAndDueReviews)
{
  const struct {
    QDate hoje;
    QDate inicio;
  } trimestres[] = {
      {{2025, 1, 15}, {2024, 12, 1}}, {{2025, 2, 28}, {2024, 12, 1}}, {{2025, 3, 1}, {2025, 3, 1}},
      {{2025, 5, 31}, {2025, 3, 1}},  {{2025, 6, 1}, {2025, 6, 1}},   {{2025, 8, 31}, {2025, 6, 1}},
      {{2025, 9, 1}, {2025, 9, 1}},   {{2025, 11, 30}, {2025, 9, 1}}, {{2025, 12, 1}, {2025, 12, 1}},
  };
  for (const auto &t : trimestres) {
    Clock::fixa(QDateTime(t.hoje, QTime(10, 0)));
    // Dates are compared as text, so a failure prints readable days instead of day numbers.
    EXPECT_EQ(DateToStr(ObtemInicioRevisao()), DateToStr(FromQDate(t.inicio)))
        << t.hoje.toString(Qt::ISODate).toStdString();
  }

  // On 10/02/2025 the quarter began on 01/12/2024. A review dated before that day is due:
  // 30/11/2024 is, 01/12/2024 is not.
  Clock::fixa(QDateTime(QDate(2025, 2, 10), QTime(10, 0)));
  const struct {
    TDateTime revisao;
    bool vencida;
  } revisoes[] = {
      {dia(1, 11, 2024), true}, {dia(30, 11, 2024), true}, {dia(1, 12, 2024), false},
      {dia(15, 12, 2024), false}, {dia(1, 2, 2025), false}, {dia(1, 8, 2024), true},
  };
  for (const auto &r : revisoes)
    EXPECT_EQ(VerRevisaoVencida(r.revisao), r.vencida) << DateToStr(r.revisao).toStdString();
  // The fixed time would otherwise carry over into tests that run later in the same process.
  Clock::libera();
}

// Only VALE3 is counted. PETR4 was reviewed in the quarter just before the current one, PETRA100
// is not of the current market, and ITUB4 is on the list of user 2.
TEST_F(Cotacoes, LoginNoticeCountsReviewsMoreThanAQuarterOverdue)
{
  Clock::fixa(QDateTime(QDate(2025, 2, 10), QTime(10, 0)));
  executa({
      "insert into ACAO_LISTA_NEGRA values ('PETR4', 1, '2024-11-01')",
      "insert into ACAO_LISTA_NEGRA values ('VALE3', 1, '2024-08-01')",
      "insert into ACAO_LISTA_NEGRA values ('PETRA100', 1, '2024-01-01')",
      "insert into ACAO_LISTA_NEGRA values ('ITUB4', 2, '2024-01-01')",
  });
  // November 2024 is due on the black-list screens but not yet counted.
  EXPECT_TRUE(VerRevisaoVencida(dia(1, 11, 2024)));
  EXPECT_EQ(ContaRevisaoExpirada(), 1);
  Clock::libera();
}

// The newest and oldest quote of a market read down the date index must
// equal the max()/min() over the quote-stock join they replace, for every
// market and for no market condition at all.
class LimitesCotacoes : public LocalDataModuleTest {
protected:
  // Gives the reference answer by the plain method, with funcao being the SQL aggregate name,
  // "max" or "min".
  TDateTime pelaJuncao(const char *funcao, const QString &condicao)
  {
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select %1 (a.DAT_ACAO) as DAT_ACAO").arg(QLatin1String(funcao)));
    acrescenta(q, {"  from COTACAO a, ACAO b",
                   " where a.COD_ACAO = b.COD_ACAO"});
    // An empty condition must not leave a dangling "and", so the line is left out for the case
    // without a market.
    if (!condicao.trimmed().isEmpty())
      q.SqlAdd(QStringLiteral("   and ") + condicao.trimmed());
    q.Open();
    // An aggregate without grouping returns one row even when no quote matches, so in the empty
    // cases the zero comes from reading a null date, not from Eof.
    const TDateTime d = q.Eof() ? 0 : q.FieldByName(QStringLiteral("DAT_ACAO")).AsDateTime();
    q.Close();
    return d;
  }
};

// Each data set is checked twice: against dates worked out by hand for the cash market, and
// against the join for the markets and the case without condition.
TEST_F(LimitesCotacoes, BoundsDownTheDateIndexEqualTheJoinInEveryCase)
{
  struct Caso {
    const char *nome;
    QStringList comandos;
    TDateTime maxima0, minima0;  // cash market
  };
  // A null market is stored as SQL null, which makes a stock that belongs to no market.
  const auto acao = [](const char *cod, const char *mercado) {
    return QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('%1', %2)")
        .arg(QLatin1String(cod), mercado ? QStringLiteral("'%1'").arg(QLatin1String(mercado)) : QStringLiteral("null"));
  };
  // The day is padded to two digits to form a valid date: 5 becomes '2024-03-05'.
  const auto cotacao = [](const char *cod, int d) {
    return QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('%1', '2024-03-%2')")
        .arg(QLatin1String(cod))
        .arg(d, 2, 10, QLatin1Char('0'));
  };
  // Most sets place quotes that must not count outside those that do. In the third, options on
  // 04/03 and 08/03 surround cash quotes from 05/03 to 07/03, so taking the outermost dates
  // without checking the stock would give 8 and 4 instead of 7 and 5.
  const Caso casos[] = {
      {"empty", {}, 0, 0},
      {"only another market's stocks",
       {acao("PETRA100", "070"), cotacao("PETRA100", 4), cotacao("PETRA100", 8)}, 0, 0},
      {"newest and oldest quotes of another market",
       {acao("PETR4", "010"), acao("PETRA100", "070"), cotacao("PETR4", 5), cotacao("PETR4", 6),
        cotacao("PETR4", 7), cotacao("PETRA100", 4), cotacao("PETRA100", 8)},
       dia(7), dia(5)},
      {"quotes of a code without a stock row",
       {acao("PETR4", "010"), cotacao("PETR4", 5), cotacao("PETR4", 7), cotacao("XPTO3", 1),
        cotacao("XPTO3", 20)},
       dia(7), dia(5)},
      {"a black-listed stock still bounds the quotes",
       {acao("PETR4", "010"), acao("VALE3", "010"), cotacao("PETR4", 5), cotacao("VALE3", 9),
        "insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO) values ('VALE3', 1)"},
       dia(9), dia(5)},
      {"a stock without a market",
       {acao("PETR4", "010"), acao("SEMMERC", nullptr), cotacao("PETR4", 6), cotacao("SEMMERC", 2),
        cotacao("SEMMERC", 22)},
       dia(6), dia(6)},
      {"several markets on one day",
       {acao("PETR4", "010"), acao("PETR4F", "020"), acao("DOLF24", "050"), cotacao("PETR4", 11),
        cotacao("PETR4F", 11), cotacao("DOLF24", 11)},
       dia(11), dia(11)},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // The sets share the tables, so they are emptied before each one. Rows that name a stock go
    // before the stocks.
    executaLocal({QStringLiteral("delete from ACAO_LISTA_NEGRA"), QStringLiteral("delete from COTACAO"),
                  QStringLiteral("delete from ACAO")});
    if (!c.comandos.isEmpty())
      executaLocal(c.comandos);
    // Fixed dates guard against the function and the join being wrong in the same way.
    EXPECT_EQ(ObtemDatCotMaxima(ObtemSqlTipoMercado(0)), c.maxima0);
    EXPECT_EQ(ObtemDatCotMinima(ObtemSqlTipoMercado(0)), c.minima0);
    // Every market, and past the last one no condition at all.
    for (SmallInt m = 0; m <= 6; ++m) {
      const QString condicao = ObtemSqlTipoMercado(m);
      SCOPED_TRACE(condicao.isEmpty() ? std::string("no market") : condicao.toStdString());
      EXPECT_EQ(ObtemDatCotMaxima(condicao), pelaJuncao("max", condicao));
      EXPECT_EQ(ObtemDatCotMinima(condicao), pelaJuncao("min", condicao));
    }
  }
  // Confirms what the last pass of the loop relies on: number 6 gives no condition, so that pass
  // really compares the bounds over all markets.
  EXPECT_EQ(ObtemSqlTipoMercado(6), QString());
}

}  // namespace
