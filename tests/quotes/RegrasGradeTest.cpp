/*
 * Grid rows are built as the texts a user would see, read back into numbers by
 * LeValoresLinhaCotacoes, and passed with a profile to the functions that pick a cell's font
 * colour and bold. The case tables sit on both sides of each limit, so a change from "at least" to
 * "above" shows up as a failed case. Stock grid, export and sector grid have separate colour
 * functions, while bold is one function called for stocks and sectors alike. The texts follow
 * Brazilian notation, with a dot for thousands and a comma for decimals.
 */
#include "quotes/screens/RegrasGrade.h"

#include "tests/quotes/MercadoCotacoes.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace {

using C = ColunaCotacoes;
using Texto = std::pair<ColunaCotacoes, const char *>;

// A grid row with the given cells, the others empty, padded as the grid pads.
QStringList linha(std::initializer_list<Texto> celulas)
{
  // The list first gets one empty text per column, because indexing a QStringList past its size is
  // invalid. Each pair then overwrites the place given by IndiceColuna, so pairs may come in any
  // order and a repeated column keeps its last text.
  QStringList textos;
  for (int i = 0; i < QtdColunasCotacoes; ++i)
    textos << QString();
  for (const Texto &t : celulas)
    textos[IndiceColuna(t.first)] = QStringLiteral("   ") + QString::fromUtf8(t.second);
  return textos;
}

// The thresholds of a typical profile.
gt_parame perfil()
{
  // Shares and limits are chosen so that a window of 20 gives whole numbers: 30% for NN and NP is
  // 6, 40% for SV is 8. No IFR limit is passed here, yet the colour cases count on red up to 30
  // and green from 70.
  gt_parame p;
  cotacoes_teste::DefineLimitesNegrito(p, {.var = 3, .var_n = 10, .il = 5, .pv = 20, .nn_np = 30, .sv = 40, .dfm = 8});
  return p;
}

// Turns a colour into a word, so that a failed comparison prints "verde" against "padrão" instead
// of bare enum values.
const char *nome(CorCotacoes c)
{
  // There is no default label, which lets a compiler that checks enum switches point out a colour
  // added later. Padrao leaves the switch and takes the final return.
  switch (c) {
  case CorCotacoes::Vermelha: return "vermelha";
  case CorCotacoes::Verde: return "verde";
  case CorCotacoes::Padrao: break;
  }
  return "padrão";
}

TEST(RegrasGrade, ReadsTheRowFromItsShownTexts)
{
  // Currency's raw unit is one ten-thousandth, so "-1,25" must become -12500 and "1.234,50" must
  // become 12345000. NN, NP, SV and EC are read as plain integers. The leading blanks added by
  // linha have to be skipped in both kinds.
  const ValoresLinhaCotacoes v = LeValoresLinhaCotacoes(linha({
      {C::Variacao, "-1,25"}, {C::VarNroDias, "1.234,50"}, {C::IndLat, "0,07"},
      {C::Ifr, "70,00"},      {C::Pv, "12,34"},            {C::Nn, "3"},
      {C::Np, "0"},           {C::Sv, "-4"},               {C::Dfm, "-1.000,01"},
      {C::Ec, "20"},          {C::VariacaoAnt, "0,50"},
  }));
  EXPECT_EQ(v.variacao, Currency::fromRaw(-12500));
  EXPECT_EQ(v.var_nro_dias, Currency::fromRaw(12345000));
  EXPECT_EQ(v.ind_lat, Currency::fromRaw(700));
  EXPECT_EQ(v.ifr, Currency::fromInt(70));
  EXPECT_EQ(v.pv, Currency::fromRaw(123400));
  EXPECT_EQ(v.nn, 3);
  EXPECT_EQ(v.np, 0);
  EXPECT_EQ(v.sv, -4);
  EXPECT_EQ(v.dfm, Currency::fromRaw(-10000100));
  EXPECT_EQ(v.ec, 20);
  EXPECT_EQ(v.variacao_ant, Currency::fromRaw(5000));

  // A short or blank row reads as zeros.
  const ValoresLinhaCotacoes zero = LeValoresLinhaCotacoes({QStringLiteral("1"), QStringLiteral("X")});
  // The row has two texts while EC is column 12, so a lookup past the end of the list must count
  // as zero instead of failing.
  EXPECT_EQ(zero.variacao, Currency());
  EXPECT_EQ(zero.ec, 0);
}

TEST(RegrasGrade, BoldLimitsTruncateTheShareOfTheWindow)
{
  // Input is the window length and the two percentages; output is the limit in days for NN and NP,
  // and the one for SV.
  struct Case { int n, per_nn_np, per_sv; int64_t nn_np, sv; };
  // The limit is n times the percentage over 100 with the fraction cut off. For n = 21 and 30%
  // that is 6,3, so 6. For n = 10 and 15% it is 1,5, so 1, and for n = 19 and 50% it is 9,5, so 9;
  // both would differ under rounding. A window of 0 gives 0.
  const Case cases[] = {
      {20, 30, 40, 6, 8}, {21, 30, 40, 6, 8}, {10, 25, 15, 2, 1}, {19, 50, 100, 9, 19}, {0, 30, 40, 0, 0},
  };
  for (const Case &c : cases) {
    gt_parame p;
    p.per_negrito_nn_np = c.per_nn_np;
    p.per_negrito_sv = c.per_sv;
    const LimitesNegrito l = CalculaLimitesNegrito(p, c.n);
    EXPECT_EQ(l.g_lim_negrito_nn_np, c.nn_np) << "N=" << c.n;
    EXPECT_EQ(l.g_lim_negrito_sv, c.sv) << "N=" << c.n;
  }
}

TEST(RegrasGrade, FontColourOfEachColumnOnTheGridAndInTheExport)
{
  // The trend, inclinacao, is negative for a fall and positive for a rise. It is non-zero just in
  // some IL cases, the other columns being judged by the row's values alone.
  struct Case {
    const char *caso;
    QStringList textos;
    ColunaCotacoes coluna;
    SmallInt inclinacao;
    CorCotacoes grade, exportacao;
  };
  const auto V = CorCotacoes::Vermelha, G = CorCotacoes::Verde, P = CorCotacoes::Padrao;
  // The code column borrows the colour of Var%, so -2,00 there paints the code red. IFR limits
  // include their own value: 30,00 is red and 30,01 has no colour. EC is red at 0 and green above
  // it. A positive IL without a trend is where the two outputs part: no colour on the grid, green
  // in the export.
  const Case cases[] = {
      {"Var% negativa", linha({{C::Variacao, "-0,01"}}), C::Variacao, 0, V, V},
      {"Var% positiva", linha({{C::Variacao, "1,50"}}), C::Variacao, 0, G, G},
      {"Var% zero", linha({{C::Variacao, "0,00"}}), C::Variacao, 0, P, P},
      {"código segue Var%", linha({{C::Variacao, "-2,00"}}), C::Acao, 0, V, V},
      {"código segue Var% positiva", linha({{C::Variacao, "2,00"}}), C::Acao, 0, G, G},
      {"descrição sem cor", linha({{C::Variacao, "-2,00"}}), C::Descricao, 0, P, P},
      {"VarN negativa", linha({{C::VarNroDias, "-1.200,00"}}), C::VarNroDias, 0, V, V},
      {"VarN positiva", linha({{C::VarNroDias, "0,01"}}), C::VarNroDias, 0, G, G},
      {"IFR no limite vermelho", linha({{C::Ifr, "30,00"}}), C::Ifr, 0, V, V},
      {"IFR acima do vermelho", linha({{C::Ifr, "30,01"}}), C::Ifr, 0, P, P},
      {"IFR no limite verde", linha({{C::Ifr, "70,00"}}), C::Ifr, 0, G, G},
      {"IFR abaixo do verde", linha({{C::Ifr, "69,99"}}), C::Ifr, 0, P, P},
      {"IL positivo em queda", linha({{C::IndLat, "1,00"}}), C::IndLat, -1, V, V},
      {"IL positivo sem tendência", linha({{C::IndLat, "1,00"}}), C::IndLat, 0, P, G},
      {"IL positivo em alta", linha({{C::IndLat, "0,01"}}), C::IndLat, 1, G, G},
      {"IL zero em queda", linha({{C::IndLat, "0,00"}}), C::IndLat, -1, P, P},
      {"IL negativo em alta", linha({{C::IndLat, "-1,00"}}), C::IndLat, 1, P, P},
      {"PV positivo", linha({{C::Pv, "0,01"}}), C::Pv, 0, G, G},
      {"PV negativo não é vermelho", linha({{C::Pv, "-5,00"}}), C::Pv, 0, P, P},
      {"NN positivo", linha({{C::Nn, "1"}}), C::Nn, 0, G, G},
      {"NN zero", linha({{C::Nn, "0"}}), C::Nn, 0, P, P},
      {"NP positivo", linha({{C::Np, "2"}}), C::Np, 0, G, G},
      {"SV negativo", linha({{C::Sv, "-1"}}), C::Sv, 0, V, V},
      {"SV positivo", linha({{C::Sv, "1"}}), C::Sv, 0, G, G},
      {"SV zero", linha({{C::Sv, "0"}}), C::Sv, 0, P, P},
      {"DFM negativo", linha({{C::Dfm, "-0,50"}}), C::Dfm, 0, V, V},
      {"DFM com milhar", linha({{C::Dfm, "1.234,56"}}), C::Dfm, 0, G, G},
      {"EC zero", linha({{C::Ec, "0"}}), C::Ec, 0, V, V},
      {"EC igual a N", linha({{C::Ec, "20"}}), C::Ec, 0, G, G},
      {"EC entre", linha({{C::Ec, "7"}}), C::Ec, 0, G, G},
      {"fechamento sem cor", linha({{C::VlrFechamento, "-1,00"}}), C::VlrFechamento, 0, P, P},
  };
  const gt_parame p = perfil();
  for (const Case &c : cases) {
    // One reading of the row serves both calls, so a difference between grid and export can come
    // only from the colour functions.
    const ValoresLinhaCotacoes v = LeValoresLinhaCotacoes(c.textos);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char pointers would compare
    // addresses.
    EXPECT_STREQ(nome(CorCelulaCotacoes(c.coluna, v, c.inclinacao, p)), nome(c.grade)) << c.caso;
    EXPECT_STREQ(nome(CorCelulaExportacao(c.coluna, v, c.inclinacao, p)), nome(c.exportacao)) << c.caso;
  }

  // Thresholds that overlap: a value meeting both is red.
  gt_parame cruzado = perfil();
  // Red now covers values up to 60 and green those from 50, so 55 satisfies both conditions and
  // the result shows that red is decided first.
  cruzado.per_vermelho_ifr = 60;
  cruzado.per_verde_ifr = 50;
  const ValoresLinhaCotacoes ifr55 = LeValoresLinhaCotacoes(linha({{C::Ifr, "55,00"}}));
  EXPECT_STREQ(nome(CorCelulaCotacoes(C::Ifr, ifr55, 0, cruzado)), "vermelha");
  EXPECT_STREQ(nome(CorCelulaExportacao(C::Ifr, ifr55, 0, cruzado)), "vermelha");
}

TEST(RegrasGrade, BoldOfEachIndicatorColumn)
{
  // The window n matters for NN, NP and SV, whose limits are a share of it, and for EC, which is
  // compared with n itself.
  struct Case {
    const char *caso;
    QStringList textos;
    ColunaCotacoes coluna;
    int n;
    bool negrito;
  };
  // Var%, VarN, IL, PV and DFM are bold from the limit on, while NN, NP and SV must pass it: with
  // n = 20, NN 6 stays plain and 7 is bold. The sign is ignored except in PV, where -20,00 stays
  // plain. IFR needs a turn as well: at 70 or more, a fall today after a rise the day before; at
  // 30 or less, a rise after a fall. A flat day before is no turn.
  const Case cases[] = {
      {"Var% no limite", linha({{C::Variacao, "3,00"}}), C::Variacao, 20, true},
      {"Var% abaixo", linha({{C::Variacao, "2,99"}}), C::Variacao, 20, false},
      {"Var% no limite negativo", linha({{C::Variacao, "-3,00"}}), C::Variacao, 20, true},
      {"Var% acima do negativo", linha({{C::Variacao, "-2,99"}}), C::Variacao, 20, false},
      {"código nunca pelo valor", linha({{C::Variacao, "9,00"}}), C::Acao, 20, false},
      {"VarN no limite", linha({{C::VarNroDias, "10,00"}}), C::VarNroDias, 20, true},
      {"VarN negativa", linha({{C::VarNroDias, "-10,00"}}), C::VarNroDias, 20, true},
      {"VarN abaixo", linha({{C::VarNroDias, "9,99"}}), C::VarNroDias, 20, false},
      {"IL no limite", linha({{C::IndLat, "5,00"}}), C::IndLat, 20, true},
      {"IL negativo", linha({{C::IndLat, "-5,00"}}), C::IndLat, 20, true},
      {"IL abaixo", linha({{C::IndLat, "4,99"}}), C::IndLat, 20, false},
      {"IFR alto, queda após alta",
       linha({{C::Ifr, "70,00"}, {C::Variacao, "-1,00"}, {C::VariacaoAnt, "0,50"}}), C::Ifr, 20, true},
      {"IFR alto, queda após estabilidade",
       linha({{C::Ifr, "75,00"}, {C::Variacao, "-1,00"}, {C::VariacaoAnt, "0,00"}}), C::Ifr, 20, false},
      {"IFR alto, alta", linha({{C::Ifr, "75,00"}, {C::Variacao, "1,00"}, {C::VariacaoAnt, "0,50"}}),
       C::Ifr, 20, false},
      {"IFR abaixo do verde",
       linha({{C::Ifr, "69,99"}, {C::Variacao, "-1,00"}, {C::VariacaoAnt, "0,50"}}), C::Ifr, 20, false},
      {"IFR baixo, alta após queda",
       linha({{C::Ifr, "30,00"}, {C::Variacao, "1,00"}, {C::VariacaoAnt, "-0,50"}}), C::Ifr, 20, true},
      {"IFR baixo, queda após queda",
       linha({{C::Ifr, "20,00"}, {C::Variacao, "-1,00"}, {C::VariacaoAnt, "-0,50"}}), C::Ifr, 20, false},
      {"IFR acima do vermelho",
       linha({{C::Ifr, "30,01"}, {C::Variacao, "1,00"}, {C::VariacaoAnt, "-0,50"}}), C::Ifr, 20, false},
      {"PV no limite", linha({{C::Pv, "20,00"}}), C::Pv, 20, true},
      {"PV abaixo", linha({{C::Pv, "19,99"}}), C::Pv, 20, false},
      {"PV negativo grande", linha({{C::Pv, "-20,00"}}), C::Pv, 20, false},
      {"NN no limite 6", linha({{C::Nn, "6"}}), C::Nn, 20, false},
      {"NN acima do limite", linha({{C::Nn, "7"}}), C::Nn, 20, true},
      {"NN com N 21 (limite ainda 6)", linha({{C::Nn, "7"}}), C::Nn, 21, true},
      {"NP no limite", linha({{C::Np, "6"}}), C::Np, 21, false},
      {"NP acima", linha({{C::Np, "7"}}), C::Np, 20, true},
      {"SV no limite 8", linha({{C::Sv, "8"}}), C::Sv, 20, false},
      {"SV acima", linha({{C::Sv, "9"}}), C::Sv, 20, true},
      {"SV abaixo do negativo", linha({{C::Sv, "-9"}}), C::Sv, 20, true},
      {"SV no limite negativo", linha({{C::Sv, "-8"}}), C::Sv, 20, false},
      {"DFM no limite", linha({{C::Dfm, "8,00"}}), C::Dfm, 20, true},
      {"DFM negativo", linha({{C::Dfm, "-8,00"}}), C::Dfm, 20, true},
      {"DFM abaixo", linha({{C::Dfm, "7,99"}}), C::Dfm, 20, false},
      {"EC igual a N", linha({{C::Ec, "20"}}), C::Ec, 20, true},
      {"EC zero", linha({{C::Ec, "0"}}), C::Ec, 20, true},
      {"EC entre", linha({{C::Ec, "10"}}), C::Ec, 20, false},
      {"EC de outra janela", linha({{C::Ec, "20"}}), C::Ec, 21, false},
      {"volume nunca", linha({{C::VlrVolume, "99.999,00"}}), C::VlrVolume, 20, false},
  };
  const gt_parame p = perfil();
  for (const Case &c : cases)
    EXPECT_EQ(NegritoCelulaCotacoes(c.coluna, LeValoresLinhaCotacoes(c.textos), p, c.n), c.negrito)
        << c.caso;
}

TEST(RegrasGrade, BoldCodesAndHighlightedColumns)
{
  // These codes are bold because they are in a list, whatever their values are; the cell function
  // itself leaves the code column plain.
  const QStringList lista{QStringLiteral("PETR4"), QStringLiteral("VALE3")};
  // The grid's text carries padding, so the blanks around the code must go before it is looked up.
  EXPECT_TRUE(NegritoCodigoCotacoes(QStringLiteral(" PETR4 "), lista));
  EXPECT_FALSE(NegritoCodigoCotacoes(QStringLiteral("PETR3"), lista));
  // An empty code stays plain even when the list holds an empty entry, which keeps blank rows from
  // turning bold.
  EXPECT_FALSE(NegritoCodigoCotacoes(QString(), QStringList{QString()}));

  // cod_coluna is a list of two-digit grid column numbers joined by hyphens: "05-12" marks IL,
  // column 5, and EC, column 12, but not the IFR column between them.
  struct Case { const char *cod_coluna; ColunaCotacoes coluna; bool destaque; };
  const Case cases[] = {
      {"05-12", C::IndLat, true}, {"05-12", C::Ec, true},     {"05-12", C::Ifr, false},
      {"04", C::VarNroDias, true}, {"10-11", C::Item, false},  {"10-11", C::Variacao, false},
      {"", C::Variacao, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DestaqueColunaCotacoes(QString::fromLatin1(c.cod_coluna), c.coluna), c.destaque)
        << c.cod_coluna << " coluna " << IndiceColuna(c.coluna);
}

// The sector grid and its export: the stock rules but IL, which a sector
// (without a trend) never colours; bold reads the same thresholds.
TEST(RegrasGrade, SectorFlavourColoursAndBold)
{
  // One colour is expected per case, since CorCelulaSetores is the only colour function called
  // here.
  struct Case {
    const char *caso;
    QStringList textos;
    ColunaCotacoes coluna;
    CorCotacoes cor;
    bool negrito;  // with N = 20
  };
  const auto V = CorCotacoes::Vermelha, G = CorCotacoes::Verde, P = CorCotacoes::Padrao;
  // Colour and bold are independent: IL 6,00 has no colour but is bold, its limit being 5, while
  // EC 12 is green and plain. At IFR 70,00 the cell is green in each case, and bold just when
  // -0,01 today follows 0,01 the day before.
  const Case cases[] = {
      {"IL positivo grande", linha({{C::IndLat, "6,00"}}), C::IndLat, P, true},
      {"IL positivo pequeno", linha({{C::IndLat, "0,01"}}), C::IndLat, P, false},
      {"IL negativo", linha({{C::IndLat, "-5,00"}}), C::IndLat, P, true},
      {"IFR no limite verde, queda após alta",
       linha({{C::Ifr, "70,00"}, {C::Variacao, "-0,01"}, {C::VariacaoAnt, "0,01"}}), C::Ifr, G, true},
      {"IFR no limite verde, queda após queda",
       linha({{C::Ifr, "70,00"}, {C::Variacao, "-0,01"}, {C::VariacaoAnt, "-0,01"}}), C::Ifr, G, false},
      {"IFR no limite verde, alta após alta",
       linha({{C::Ifr, "70,00"}, {C::Variacao, "0,01"}, {C::VariacaoAnt, "0,01"}}), C::Ifr, G, false},
      {"IFR no limite verde, dia estável",
       linha({{C::Ifr, "70,00"}, {C::Variacao, "0,00"}, {C::VariacaoAnt, "0,50"}}), C::Ifr, G, false},
      {"IFR no limite vermelho, alta após queda",
       linha({{C::Ifr, "30,00"}, {C::Variacao, "0,50"}, {C::VariacaoAnt, "-0,50"}}), C::Ifr, V, true},
      {"EC igual a N", linha({{C::Ec, "20"}}), C::Ec, G, true},
      {"EC zero", linha({{C::Ec, "0"}}), C::Ec, V, true},
      {"EC entre", linha({{C::Ec, "12"}}), C::Ec, G, false},
      {"sigla segue Var%", linha({{C::Variacao, "-0,01"}}), C::Acao, V, false},
      {"Var% no limite", linha({{C::Variacao, "3,00"}}), C::Variacao, G, true},
      {"SV abaixo do negativo", linha({{C::Sv, "-9"}}), C::Sv, V, true},
      {"PV positivo", linha({{C::Pv, "1,00"}}), C::Pv, G, false},
      {"descrição sem cor", linha({{C::Variacao, "5,00"}}), C::Descricao, P, false},
  };
  const gt_parame p = perfil();
  for (const Case &c : cases) {
    const ValoresLinhaCotacoes v = LeValoresLinhaCotacoes(c.textos);
    // The sector function takes no trend argument, unlike the two used for stocks.
    EXPECT_STREQ(nome(CorCelulaSetores(c.coluna, v, p)), nome(c.cor)) << c.caso;
    // The 20 must agree with the table: EC 20 is bold because it equals the window, and SV -9
    // because it passes 40% of it, which is 8.
    EXPECT_EQ(NegritoCelulaCotacoes(c.coluna, v, p, 20), c.negrito) << c.caso;
  }
}

}  // namespace
