#include "quotes/engine/IndicadoresJanela.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Days of March 2024: Friday 1, Monday 4 ... Wednesday 13; 0 is 29/02.
TDateTime dia(int d) { return EncodeDate(2024, 3, 1) + (d - 1); }

Currency valor(const char *texto) { return Currency::parse(QString::fromLatin1(texto)).value_or(Currency()); }

QString c4(Currency c) { return c.toPlainString(4); }
// The sideways index is an extended value; four decimals show it.
QString il(Extended v) { return Currency::fromDouble(v).toPlainString(4); }

// A quote of March 2024; without a maximum and a minimum both equal the close.
struct Cotacao {
  int dia;
  const char *fechamento;
  const char *maximo = nullptr;
  const char *minimo = nullptr;
};

// One stock's window as the engine hands it over. The quotes are given
// oldest first; the oldest is the stock's first-quote reference (as the
// references load takes it) unless the stock has none.
struct Janela {
  Janela(std::vector<Cotacao> c, Word n_, int ini_, int fim_, const char *fechamento_)
      : cotacoes(std::move(c)), n(n_), ini(ini_), fim(fim_), fechamento(fechamento_), datCotacao(dia(fim_))
  {
  }
  std::vector<Cotacao> cotacoes;
  Word n;
  int ini, fim;            // the window's first and last day
  const char *fechamento;  // the caller's close of the last day
  TDateTime datCotacao;    // the quote date; the last day unless set
  std::vector<TDateTime> feriados;
  TDateTime datCotMinima = dia(1);  // the market's earliest quote date
  bool semReferencia = false;
};

t_linha_indicadores calcula(const Janela &j)
{
  std::vector<t_cotacao_janela> serie;
  for (const Cotacao &c : j.cotacoes)
    serie.push_back({dia(c.dia), valor(c.fechamento), valor(c.maximo ? c.maximo : c.fechamento),
                     valor(c.minimo ? c.minimo : c.fechamento)});
  t_janela_indicadores e;
  if (!j.semReferencia && !serie.empty()) {
    e.vlr_fechamento_ref = serie.front().vlr_fechamento;
    e.vlr_maximo_ref = serie.front().vlr_maximo;
  }
  std::reverse(serie.begin(), serie.end());
  const std::vector<TDateTime> sondas =
      SondasFechamentoAnterior(dia(j.ini), dia(j.fim), j.feriados, j.datCotMinima);
  e.cotacoes = serie;
  e.n = j.n;
  e.dat_ini = dia(j.ini);
  e.dat_fim = dia(j.fim);
  e.sondas = sondas;
  e.dat_cotacao = j.datCotacao;
  e.feriados = j.feriados;
  e.faixa_lateralidade = g_vlr_faixa_lateralidade;
  e.vlr_fechamento = valor(j.fechamento);
  return CalculaIndicadoresJanela(e);
}

// ------------------------------------------------------------ worked cases

struct Esperado {
  const char *variacao_ult, *var_nro_dias, *ind_lat, *ifr, *pv;
  int nn, np, sv;
  const char *dfm, *variacao_ant;
  int inclinacao;
  int maisAntiga;  // the day of the window's oldest quote; 0 for an empty window
};

struct Caso {
  const char *nome;
  std::vector<Cotacao> cotacoes;
  Word n;
  int ini, fim;
  const char *fechamento;
  bool semDataCotacao;  // quote date 0
  bool semReferencia;
  Esperado e;
};

// Wednesday 10.50, Tuesday 10.00, Monday 10.20, Friday 10.40, Thursday 10.30.
const std::vector<Cotacao> g_exemplo = {{7, "10.30"}, {8, "10.40"}, {11, "10.20"}, {12, "10.00"}, {13, "10.50"}};
// Its oldest quote (Friday 1) stands above the window.
const std::vector<Cotacao> g_caro = {{1, "1500", "1520", "1490"},
                                     {4, "1180", "1190", "1170"},
                                     {5, "1210", "1215", "1180"},
                                     {6, "1190", "1205", "1188"},
                                     {7, "1200", "1210", "1195"}};

TEST(IndicadoresJanela, WorkedWindows)
{
  const Caso casos[] = {
      // Changes +5.0000, -1.9608, -1.9231, +0.9709; the rise from Tuesday
      // starts the streak, so both falls before it count; 100 - 100 / (0.60 /
      // 0.40 + 1) = 60; 10.50 - 51.40 / 5 = 0.22. Sideways: 10.40 lies near
      // the highest close and maximum, (1.05 + 1.05) / 2. 10.30 / 10.50 < 1:
      // the stock stands above its oldest close.
      {"worked example", g_exemplo, 4, 7, 13, "10.50", false, false,
       {"5.0000", "1.9400", "1.0500", "60.0000", "0.0000", 2, 1, 0, "0.2200", "-1.9600", 1, 7}},
      // No day is next to quote date 0: no streak.
      {"worked example without a quote date", g_exemplo, 4, 7, 13, "10.50", true, false,
       {"5.0000", "1.9400", "1.0500", "60.0000", "0.0000", 0, 1, 0, "0.2200", "-1.9600", 1, 7}},
      // No earlier close inside the window; 8 / 8 is not below 1.
      {"single quote", {{13, "8", "8.10", "7.90"}}, 4, 7, 13, "8", false, false,
       {"0.0000", "0.0000", "0.0000", "50.0000", "0.0000", 0, 0, 0, "0.0000", "0.0000", -1, 13}},
      // The change of the day before needs three quotes.
      {"two quotes", {{12, "20.00"}, {13, "20.50"}}, 4, 7, 13, "20.50", false, false,
       {"2.5000", "2.5000", "0.0000", "100.0000", "0.0000", 0, 1, 1, "0.2500", "0.0000", 1, 12}},
      // Equal values are never near an extreme.
      {"flat window", {{8, "5"}, {11, "5"}, {12, "5"}, {13, "5"}}, 3, 8, 13, "5", false, false,
       {"0.0000", "0.0000", "0.0000", "50.0000", "0.0000", 0, 0, 0, "0.0000", "0.0000", -1, 8}},
      // 0.1250 % goes to the even cent, 0.12; the sideways index
      // (2.0025 -> 2.00) is then multiplied by 1.5 (10.0125 lies within 1 %
      // of the lowest minimum 10.00); 10.0125 - 10.00625 = 0.00625 -> 0.01.
      {"last change 0.125 %", {{12, "10"}, {13, "10.0125"}}, 1, 12, 13, "10.0125", false, false,
       {"0.1200", "0.1200", "3.0000", "100.0000", "0.0000", 0, 1, 1, "0.0100", "0.0000", 1, 12}},
      {"last change 0.135 %", {{12, "10"}, {13, "10.0135"}}, 1, 12, 13, "10.0135", false, false,
       {"0.1400", "0.1400", "3.0000", "100.0000", "0.0000", 0, 1, 1, "0.0100", "0.0000", 1, 12}},
      // -0.1250 % -> -0.12; pv (10 / 9.9875 - 1) x 100 = 0.1252 -> 0.13;
      // F = M = 10 / 9.9875 = 1.0013: (1.0013 x 1.0012516 x 2 x 2) / 2 =
      // 2.00511, whose fraction 0.511 of a cent is at least 0.499: 2.01.
      {"last change -0.125 %", {{12, "10"}, {13, "9.9875"}}, 1, 12, 13, "9.9875", false, false,
       {"-0.1200", "-0.1200", "2.0100", "0.0000", "0.1300", 0, 0, -1, "-0.0100", "0.0000", -1, 12}},
      // (1 x 11.25 / 10 x 1 + 1 x 11.25 / 10 x 1) / 2 = 1.125: the sideways
      // index rounds its half cent up, 1.13. ifr 100 - 100 / (1.25 / 0.05 +
      // 1) = 96.1538; pv 0.4464 -> 0.45; dfm 11.20 - 32.45 / 3 = 0.3833.
      {"sideways index 1.125", {{11, "10.00"}, {12, "11.25"}, {13, "11.20"}}, 2, 11, 13, "11.20", false,
       false,
       {"-0.4400", "12.0000", "1.1300", "96.1500", "0.4500", 0, 0, 0, "0.3800", "12.5000", 1, 11}},
      // An old quote far below keeps both factors at 1 and stays out of the
      // window. Highest maximum 11.20 with 11.15 near it: 1.12 / 2 = 0.56.
      // The newest minimum 10.00 is the lowest itself: no factor 1.5.
      {"newest minimum equal to the lowest",
       {{8, "5"}, {11, "11.00", "11.20", "10.90"}, {12, "10.80", "11.15", "10.60"}, {13, "10.50", "10.70", "10.00"}},
       2, 11, 13, "10.50", false, false,
       {"-2.7800", "-4.5500", "0.5600", "0.0000", "4.7600", 0, 0, -2, "-0.2700", "-1.8200", 1, 11}},
      // The newest minimum 10.05 lies within 1 % above the lowest 10.00:
      // 1.12 x 2 / 2 = 1.12, times 1.5.
      {"newest minimum near the lowest",
       {{8, "5"}, {11, "11.00", "11.20", "10.00"}, {12, "10.80", "11.15", "10.60"}, {13, "10.50", "10.70", "10.05"}},
       2, 11, 13, "10.50", false, false,
       {"-2.7800", "-4.5500", "1.6800", "0.0000", "4.7600", 0, 0, -2, "-0.2700", "-1.8200", 1, 11}},
      // Above R$ 1.000, newest first: Thu 1200 (max 1210, min 1195), Wed 1190
      // (1205, 1188), Tue 1210 (1215, 1180), Mon 1180 (1190, 1170).
      // Last change 1200 / 1190 (Wednesday) = +0.8403 % -> 0.84.
      // Changes: Wed->Thu +0.8403 (rise, Wednesday adjacent: streak 1, np 1),
      // Tue->Wed -1.6529 (fall, streak 1: nn 1; the change of the day before),
      // Mon->Tue +2.5424 (rise, not adjacent): sv 2 - 1 = 1.
      // ifr: rises 10 + 30, falls 20: 100 - 100 / (40 / 20 + 1) = 66.6667.
      // dfm: 1200 - 4780 / 4 = 5. pv: 1210 / 1200 = +0.8333 %. var: 1200 /
      // 1180 = +1.6949 %.
      // Sideways: lowest close 1180 (not 999): 1200 near 1210, 1190 near
      // 1180; maxima 1210 and 1205 near 1215; minimum 1180 near 1170; the
      // newest minimum 1195 is not near 1170. F = 1500 / 1200 = 1.25, M =
      // 1520 / 1195 = 1.2720: (1.25 x 1210/1180 x 2 + 1.272 x 1215/1170 x 3)
      // / 2 = (2.56356 + 3.96277) / 2 = 3.26316 -> 3.26. 1.25 >= 1: the
      // stock stands below its oldest close.
      {"prices above R$ 1.000", g_caro, 3, 4, 7, "1200", false, false,
       {"0.8400", "1.6900", "3.2600", "66.6700", "0.8300", 1, 1, 1, "5.0000", "-1.6500", -1, 4}},
      // Without a reference both factors are 1: (1 x 1210/1180 x 2 + 1 x
      // 1215/1170 x 3) / 2 = 2.5831; the ratio 0 marks the stock above it.
      {"prices above R$ 1.000 without a reference", g_caro, 3, 4, 7, "1200", false, true,
       {"0.8400", "1.6900", "2.5800", "66.6700", "0.8300", 1, 1, 1, "5.0000", "-1.6500", 1, 4}},
      // A zero newest close and minimum: every ratio over them is 0, the
      // lowest close and minimum are 0 (ratios 0); only Mon->Tue is a change
      // (2.00 / 2.02 = -0.9901 %); dfm 0 - 4.02 / 3.
      {"zero prices",
       {{11, "2.02", "2.05", "1.98"}, {12, "2.00", "2.10", "1.90"}, {13, "0", "0", "0"}}, 2, 11, 13, "0", false,
       false,
       {"0.0000", "0.0000", "0.0000", "0.0000", "0.0000", 0, 0, -1, "-1.3400", "-0.9900", 1, 11}},
      // The previous close and the oldest close are 0.
      {"zero previous close", {{12, "0"}, {13, "3.00", "3.10", "2.90"}}, 1, 12, 13, "3", false, false,
       {"0.0000", "0.0000", "0.0000", "50.0000", "0.0000", 0, 0, 0, "1.5000", "0.0000", 1, 12}},
      // No quote in the window: the mean counts as 0.
      {"no quote in the window", {{1, "4"}}, 2, 11, 13, "12.3456", false, false,
       {"0.0000", "0.0000", "0.0000", "50.0000", "0.0000", 0, 0, 0, "12.3500", "0.0000", 1, 0}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    Janela j(c.cotacoes, c.n, c.ini, c.fim, c.fechamento);
    if (c.semDataCotacao)
      j.datCotacao = 0;
    j.semReferencia = c.semReferencia;
    const t_linha_indicadores l = calcula(j);
    EXPECT_EQ(c4(l.variacao_ult), QLatin1String(c.e.variacao_ult));
    EXPECT_EQ(c4(l.var_nro_dias), QLatin1String(c.e.var_nro_dias));
    EXPECT_EQ(il(l.ind_lat), QLatin1String(c.e.ind_lat));
    EXPECT_EQ(c4(l.ifr), QLatin1String(c.e.ifr));
    EXPECT_EQ(c4(l.pv), QLatin1String(c.e.pv));
    EXPECT_EQ(l.nn, c.e.nn);
    EXPECT_EQ(l.np, c.e.np);
    EXPECT_EQ(l.sv, c.e.sv);
    EXPECT_EQ(c4(l.dfm), QLatin1String(c.e.dfm));
    EXPECT_EQ(c4(l.variacao_ant), QLatin1String(c.e.variacao_ant));
    EXPECT_EQ(l.inclinacao, c.e.inclinacao);
    EXPECT_EQ(l.tem_cotacao, c.e.maisAntiga != 0);
    if (c.e.maisAntiga != 0) {
      EXPECT_EQ(DateToStr(l.ultima.dat_acao), DateToStr(dia(c.e.maisAntiga)));
    }
  }
}

// ------------------------------------------------------ streak and holidays

TEST(IndicadoresJanela, TheStreakCountsOnlyFallsBeforeARiseEndingOnTheQuoteDate)
{
  // Newest first: Q 10.50, D 10.00, then a fall into D (10.20 before it):
  // nn is 1 exactly when the rise from D counts as ending on the quote date.
  const struct {
    const char *nome;
    int q, d;
    std::vector<int> feriados;
    int nn;
  } casos[] = {
      {"day before", 13, 12, {}, 1},
      {"Friday before Monday", 11, 8, {}, 1},
      {"Thursday before Monday, Friday a holiday", 11, 7, {8}, 1},
      {"Monday before Wednesday, Tuesday a holiday", 13, 11, {12}, 1},
      {"Monday before Thursday, Tuesday and Wednesday holidays", 14, 11, {12, 13}, 1},
      {"Monday before Friday, Tuesday to Thursday holidays", 15, 11, {12, 13, 14}, 1},
      // Only the day the rule names is looked at: Saturday, not the Monday
      // holiday, decides for a Friday four days back.
      {"Friday before Tuesday, Monday a holiday", 12, 8, {11}, 0},
      {"a gap, no holiday", 13, 11, {}, 0},
      {"Friday before Tuesday, no holiday", 12, 8, {}, 0},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    Janela j({{c.d - 7, "10.20"}, {c.d, "10.00"}, {c.q, "10.50"}}, 2, c.d - 7, c.q, "10.50");
    for (int f : c.feriados)
      j.feriados.push_back(dia(f));
    j.datCotMinima = dia(c.d - 7);
    const t_linha_indicadores l = calcula(j);
    EXPECT_EQ(l.nn, c.nn);
    EXPECT_EQ(l.np, 1);
  }
}

TEST(IndicadoresJanela, AQuoteOnALocalHolidayIsInTheWindowButNeverThePreviousClose)
{
  // Tuesday 12 is a local holiday on which the exchange traded. Two business
  // days back from Wednesday: Monday, Friday. Friday to Wednesday holds four
  // quotes; the newest three are the window.
  Janela j({{7, "9"}, {8, "10"}, {11, "11"}, {12, "12"}, {13, "12.10"}}, 2, 8, 13, "12.10");
  j.feriados = {dia(12)};
  j.datCotMinima = dia(7);
  const t_linha_indicadores l = calcula(j);
  // 12.10 / 11 (Monday, not the holiday): +10 %.
  EXPECT_EQ(c4(l.variacao_ult), QStringLiteral("10.0000"));
  EXPECT_EQ(c4(l.var_nro_dias), QStringLiteral("10.0000"));
  EXPECT_EQ(DateToStr(l.ultima.dat_acao), QStringLiteral("11/03/2024"));
  EXPECT_EQ(l.sv, 2);
  // 12.10 - (12.10 + 12 + 11) / 3
  EXPECT_EQ(c4(l.dfm), QStringLiteral("0.4000"));
}

// The earlier close is looked for one business day back at a time, down to
// the window's first day or the first day before it.
TEST(IndicadoresJanela, TheEarlierCloseDays)
{
  const struct {
    const char *nome;
    int ini, fim;
    std::vector<int> feriados;
    int minima;
    std::vector<int> sondas;
  } casos[] = {
      {"weekend stepped over", 7, 13, {}, 1, {12, 11, 8, 7}},
      {"holiday stepped over", 8, 13, {12}, 1, {11, 8}},
      {"first day on a Sunday: the Friday before it ends", 10, 13, {}, 1, {12, 11, 8}},
      {"a holiday on the first day", 11, 13, {11}, 1, {12, 8}},
      // Never before the earliest quote date: the step stops there.
      {"earliest quote date inside the range", 1, 7, {}, 5, {6, 5}},
      {"the last day the earliest quote date", 1, 7, {}, 7, {7}},
      {"a one-day window", 13, 13, {}, 1, {}},
      {"first day after the last", 14, 13, {}, 1, {}},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    std::vector<TDateTime> feriados;
    for (int f : c.feriados)
      feriados.push_back(dia(f));
    QStringList obtidas, esperadas;
    for (TDateTime s : SondasFechamentoAnterior(dia(c.ini), dia(c.fim), feriados, dia(c.minima)))
      obtidas << DateToStr(s);
    for (int s : c.sondas)
      esperadas << DateToStr(dia(s));
    EXPECT_EQ(obtidas, esperadas);
  }
}

}  // namespace

// ------------------------------------------------------- sign of a change

// The window's rises and falls come from the sign of a change alone, worked
// out on the integers; it must be the sign of the four-decimal change the
// extended form keeps, on every edge: closes not above 0, equal closes, the
// smallest steps, the half ten-thousandth between 0 and a change, ties.
TEST(IndicadoresJanela, TheSignOfAChangeIsTheSignOfItsKeptValue)
{
  constexpr int64_t maior = std::numeric_limits<int64_t>::max();
  constexpr int comoAntes = 2;  // whatever the extended form gives (a tie)
  const struct {
    const char *nome;
    int64_t a, b;  // raw values
    int sinal;
  } casos[] = {
      {"zero newer close", 0, 100, 0},
      {"zero older close", 100, 0, 0},
      {"both zero", 0, 0, 0},
      {"negative newer close", -100, 100, 0},
      {"negative older close", 100, -100, 0},
      {"both negative, a fall between them", -200, -100, 0},
      {"equal closes", 105000, 105000, 0},
      {"equal closes at the top of the range", maior, maior, 0},
      {"smallest rise of the smallest price", 2, 1, 1},
      {"smallest fall of a small price", 1, 2, -1},
      {"one ten-thousandth up from R$ 1", 10001, 10000, 1},
      {"one ten-thousandth down from R$ 1", 9999, 10000, -1},
      // A step of 1 / 1,999,999 is a change of 0.000050000025 %, kept as
      // 0.0001 %; one of 1 / 2,000,001 is kept as 0; 1 / 2,000,000 is the tie.
      {"just past half a ten-thousandth up", 2000000, 1999999, 1},
      {"just past half a ten-thousandth down", 1999999, 2000000, -1},
      {"just short of half a ten-thousandth up", 2000002, 2000001, 0},
      {"just short of half a ten-thousandth down", 2000000, 2000001, 0},
      {"exactly half a ten-thousandth up", 2000001, 2000000, comoAntes},
      {"exactly half a ten-thousandth down", 1999999, 2000000, comoAntes},
      // From R$ 12.345,6789 a step of 0,0061 is a change of 0.0000494 %, kept
      // as 0; one of 0,0062 is 0.0000502 %, kept as 0.0001 %.
      {"just short of the boundary at R$ 12.345,6789", 123456789 + 61, 123456789, 0},
      {"just past the boundary at R$ 12.345,6789", 123456789 + 62, 123456789, 1},
      {"a tie of a large price up", 2000000LL * 987654 + 987654, 2000000LL * 987654, comoAntes},
      {"a tie of a large price down", 2000000LL * 987654 - 987654, 2000000LL * 987654, comoAntes},
      {"one past a tie of a large price", 2000000LL * 987654 + 987655, 2000000LL * 987654, 1},
      {"one short of a tie of a large price", 2000000LL * 987654 + 987653, 2000000LL * 987654, 0},
      {"the smallest step of a huge price", (int64_t(1) << 61) + 1, int64_t(1) << 61, 0},
      {"a rise of a huge price", (int64_t(1) << 61) + (int64_t(1) << 41), int64_t(1) << 61, 1},
      {"the top of the range against the smallest price", maior, maior / 2, 1},
      {"a fall to the smallest price", 1, maior, -1},
      {"a large ratio the extended form still holds", int64_t(1) << 42, 1, 1},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    const Currency a = Currency::fromRaw(c.a), b = Currency::fromRaw(c.b);
    const int64_t antes = VariacaoPercentual(a, b).raw();
    const int sinalAntes = antes > 0 ? 1 : antes < 0 ? -1 : 0;
    if (c.sinal != comoAntes) {
      EXPECT_EQ(sinalAntes, c.sinal);
    }
    EXPECT_EQ(SinalVariacaoPercentual(a, b), sinalAntes);
  }

  // A ratio whose percentage no Currency holds raises the range error in
  // both forms, as a window with such a change always did.
  const Currency enorme = Currency::fromRaw(int64_t(1) << 62), minimo = Currency::fromRaw(1);
  EXPECT_THROW(VariacaoPercentual(enorme, minimo), ECurrencyRange);
  EXPECT_THROW(SinalVariacaoPercentual(enorme, minimo), ECurrencyRange);

  // Around the half ten-thousandth of every price level, step by step.
  int conferidos = 0;
  for (int64_t k : {int64_t(1), int64_t(3), int64_t(50), int64_t(777), int64_t(123457), int64_t(4611686)}) {
    const int64_t b = 2000000 * k;
    for (int64_t passo = -3; passo <= 3; ++passo)
      for (int64_t a : {b + k + passo, b - k + passo, b + passo}) {
        const int64_t antes = VariacaoPercentual(Currency::fromRaw(a), Currency::fromRaw(b)).raw();
        EXPECT_EQ(SinalVariacaoPercentual(Currency::fromRaw(a), Currency::fromRaw(b)),
                  antes > 0 ? 1 : antes < 0 ? -1 : 0)
            << a << " / " << b;
        ++conferidos;
      }
  }
  EXPECT_EQ(conferidos, 6 * 7 * 3);
}
