#include "reports/AcoesAltaBaixa.h"

#include <QMap>
#include <QSet>
#include <QPair>
#include <gtest/gtest.h>
#include <limits>

namespace {

Currency moeda(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }
QString plano(Currency c) { return c.toPlainString(2); }

TEST(AcoesAltaBaixaRegras, VariationRoundsToFourThenTwoDecimalsHalvesToEven)
{
  const struct {
    const char *fechamento, *anterior, *esperado;
  } casos[] = {
      {"11", "10", "10.00"},
      {"9", "10", "-10.00"},
      {"10.1225", "10", "1.22"},      // 1.2250: the half goes to the even 2
      {"10.1235", "10", "1.24"},      // 1.2350
      {"1012.3496", "1000", "1.24"},  // 1.23496 -> 1.2350 -> 1.24, not 1.23
      {"9.8775", "10", "-1.22"},
      {"10", "10", "0.00"},
      {"10", "0", "0.00"},            // no previous close found
      {"0", "10", "0.00"},            // no close that day
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(std::string(c.fechamento) + " / " + c.anterior);
    EXPECT_EQ(plano(VariacaoFechamento(moeda(c.fechamento), moeda(c.anterior))), QString::fromLatin1(c.esperado));
  }
}

TEST(AcoesAltaBaixaRegras, StableRuleByFlagMarketAndWindowCount)
{
  const struct {
    const char *idc;
    bool mercado_estavel;
    int16_t nro_janela, nro_cotacoes;
    bool conta;
  } casos[] = {
      {"N", true, 3, 5, true},   // every stock counts
      {"n", true, 0, 5, true},
      {"S", false, 0, 5, true},  // not a stable market
      {"S", true, 5, 5, true},   // a full window
      {"s", true, 4, 5, false},  // one quote missing in the window
      {"X", false, 5, 5, false}, // another flag counts none
      {"", true, 5, 5, false},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(std::string(c.idc) + " " + std::to_string(c.nro_janela));
    EXPECT_EQ(ContaAcaoEstavel(QString::fromLatin1(c.idc), c.mercado_estavel, c.nro_janela, c.nro_cotacoes), c.conta);
  }
}

TEST(AcoesAltaBaixaRegras, DayShareTakesDownAsWhatUpAndUnchangedLeave)
{
  const struct {
    int64_t c, u, z;
    SmallInt alta, baixa;
  } casos[] = {
      {12, 7, 2, 58, 25},    // 58.33 and 16.67: 100 - 58 - 17
      {8, 1, 1, 12, 76},     // 12.5 both: halves to the even 12
      {8, 3, 3, 38, 24},     // 37.5 both: to 38
      {200, 59, 0, 30, 70},  // 29.5
      {3, 3, 0, 100, 0},
      {3, 0, 3, 0, 0},
      {0, 0, 0, 0, 0},       // nobody counted
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(std::to_string(c.c) + " " + std::to_string(c.u) + " " + std::to_string(c.z));
    const t_percentuais p = PercentuaisAltaBaixa(c.c, c.u, c.z);
    EXPECT_EQ(p.alta, c.alta);
    EXPECT_EQ(p.baixa, c.baixa);
  }
}

TEST(AcoesAltaBaixaRegras, DayAverageRoundsToFourThenTwoDecimals)
{
  const struct {
    const char *soma;
    int64_t n;
    const char *esperado;
  } casos[] = {
      {"2.4699", 2, "1.24"},   // 1.23495 -> 1.2350 -> 1.24
      {"-2.4699", 2, "-1.24"},
      {"0.0005", 2, "0.00"},   // 0.00025 -> 0.0002
      {"2.2450", 2, "1.12"},   // 1.1225 -> half to the even 1.12
      {"10", 3, "3.33"},
      {"7", 0, "0.00"},        // a day without counted stocks
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(std::string(c.soma) + " / " + std::to_string(c.n));
    EXPECT_EQ(plano(MediaVariacaoDia(moeda(c.soma), c.n)), QString::fromLatin1(c.esperado));
  }
}

TEST(AcoesAltaBaixaRegras, CompoundedFactorGivesThePeriodVariation)
{
  const struct {
    std::vector<const char *> medias;
    const char *fator, *periodo;
  } casos[] = {
      {{"10", "-10"}, "0.9900", "-1.00"},
      {{"5.25"}, "1.0525", "5.25"},            // one day: its own average
      {{"1.11", "2.22", "-3.33"}, "0.9991", "-0.09"},  // 1.03354642 kept as 1.0335
      {{"0", "0"}, "1.0000", "0.00"},
      {{}, "1.0000", "0.00"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.fator);
    Currency f = Currency::fromInt(1);
    for (const char *m : c.medias)
      EXPECT_TRUE(CompoeFatorVariacao(f, moeda(m)));
    EXPECT_EQ(f.toPlainString(), QString::fromLatin1(c.fator));
    EXPECT_EQ(plano(VariacaoPeriodoFator(f)), QString::fromLatin1(c.periodo));
  }
}

TEST(AcoesAltaBaixaRegras, FactorOutOfRangeIsSkippedAndThePercentageBounded)
{
  const Currency grande = Currency::fromRaw(std::numeric_limits<int64_t>::max() / 2);
  Currency f = grande;
  EXPECT_FALSE(CompoeFatorVariacao(f, moeda("200")));
  EXPECT_EQ(f, grande);

  // F of 10^13: (F - 1) x 100 leaves the currency range.
  EXPECT_EQ(plano(VariacaoPeriodoFator(Currency::fromInt(10000000000000LL))), QStringLiteral("922337203685477.00"));
  EXPECT_EQ(plano(VariacaoPeriodoFator(Currency::fromInt(-10000000000000LL))), QStringLiteral("-922337203685477.00"));
  // Just inside the range the value itself.
  EXPECT_EQ(plano(VariacaoPeriodoFator(Currency::fromInt(9000000000000LL))), QStringLiteral("899999999999900.00"));
}

TEST(AcoesAltaBaixaRegras, OneStockPeriodUsesItsClosesWithTheFourNinesRule)
{
  const struct {
    const char *primeiro, *ultimo, *esperado;
  } casos[] = {
      {"10", "11", "10.00"},
      {"100", "100.125", "0.13"},   // 0.125: the 0.499 rule rounds up
      {"100", "100.1249", "0.12"},
      {"10", "9", "-10.00"},
      {"0", "11", "0.00"},          // no quote on the first day
      {"10", "0", "0.00"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(std::string(c.primeiro) + " => " + c.ultimo);
    EXPECT_EQ(plano(VariacaoPeriodoAcao(moeda(c.primeiro), moeda(c.ultimo))), QString::fromLatin1(c.esperado));
  }
}

// A small market over three days (3 the report date, 1 the day before S):
// the previous close is the stock's close on the day before, 0 without one.
class DiasMercado : public ::testing::Test {
protected:
  QMap<QPair<QString, int>, Currency> fechamentos;
  QSet<QPair<QString, int>> fora;  // left out by the stable test that day
  QList<QPair<int, bool>> dias_preparados;
  int lidas = 0;

  void cota(const char *acao, int dia, const char *valor)
  {
    fechamentos.insert({QString::fromLatin1(acao), dia}, moeda(valor));
  }

  // Day 3: seven up, two unchanged, three down. Day 2: A1 up, B1 down but
  // left out that day, the others without a day-1 close (unchanged). Z9 is
  // quoted on the oldest day only.
  void mercado()
  {
    for (const char *a : {"A1", "A2", "A3", "A4", "A5", "A6", "A7"}) {
      cota(a, 2, "10");
      cota(a, 3, "10.5");
    }
    for (const char *a : {"E1", "E2"}) {
      cota(a, 2, "10");
      cota(a, 3, "10");
    }
    for (const char *a : {"B1", "B2", "B3"}) {
      cota(a, 2, "10");
      cota(a, 3, "9.5");
    }
    cota("A1", 1, "9");
    cota("B1", 1, "12");
    fora.insert({QStringLiteral("B1"), 2});
    cota("Z9", 1, "5");
  }

  QList<t_cotacao_periodo> linhas() const
  {
    QList<t_cotacao_periodo> l;
    for (auto it = fechamentos.cbegin(); it != fechamentos.cend(); ++it)
      l.append({static_cast<TDateTime>(it.key().second), it.key().first, it.value()});
    std::stable_sort(l.begin(), l.end(), [](const t_cotacao_periodo &a, const t_cotacao_periodo &b) {
      return a.dat_acao != b.dat_acao ? a.dat_acao > b.dat_acao : a.cod_acao < b.cod_acao;
    });
    return l;
  }

  t_fonte_dias fonte()
  {
    t_fonte_dias f;
    f.novo_dia = [this](TDateTime dia, bool primeiro) { dias_preparados.append({static_cast<int>(dia), primeiro}); };
    f.fechamento_anterior = [this](const t_cotacao_periodo &r) {
      return fechamentos.value({r.cod_acao, static_cast<int>(r.dat_acao) - 1});
    };
    f.conta = [this](const t_cotacao_periodo &r) { return !fora.contains({r.cod_acao, static_cast<int>(r.dat_acao)}); };
    f.progresso = [this] { ++lidas; };
    return f;
  }
};

TEST_F(DiasMercado, UpAndDownClosesEveryDayButTheOldest)
{
  mercado();
  const t_resultado_alta_baixa r = ApuraAcoesAltaBaixa(linhas(), fonte());
  ASSERT_EQ(r.dias.size(), 2);
  EXPECT_EQ(r.dias[0].dat_acao, 3);
  EXPECT_EQ(r.dias[0].per.alta, 58);
  EXPECT_EQ(r.dias[0].per.baixa, 25);
  EXPECT_EQ(r.dias[1].dat_acao, 2);
  EXPECT_EQ(r.dias[1].per.alta, 9);   // 1 of 11
  EXPECT_EQ(r.dias[1].per.baixa, 0);  // 100 - 9 - 91
  // The period: 8 up and 12 unchanged of 23 counted.
  EXPECT_EQ(r.contadas, 23);
  EXPECT_EQ(r.altas, 8);
  EXPECT_EQ(r.estaveis, 12);
  EXPECT_EQ(r.periodo.alta, 35);
  EXPECT_EQ(r.periodo.baixa, 13);
  const QList<QPair<int, bool>> esperados{{3, true}, {2, false}, {1, false}};
  EXPECT_EQ(dias_preparados, esperados);
  EXPECT_EQ(lidas, 27);  // every row, counted or not
}

TEST_F(DiasMercado, DaysWithoutCountedStocksAreWrittenAsZero)
{
  mercado();
  for (auto it = fechamentos.cbegin(); it != fechamentos.cend(); ++it)
    fora.insert(it.key());
  const t_resultado_alta_baixa r = ApuraAcoesAltaBaixa(linhas(), fonte());
  ASSERT_EQ(r.dias.size(), 2);
  for (const t_dia_alta_baixa &d : r.dias) {
    EXPECT_EQ(d.per.alta, 0);
    EXPECT_EQ(d.per.baixa, 0);
  }
  EXPECT_EQ(r.contadas, 0);  // the dialog's "nothing found" case

  const t_resultado_variacao v = ApuraVariacaoMedia(linhas(), fonte(), false, 1, 3);
  ASSERT_EQ(v.dias.size(), 2);
  EXPECT_EQ(plano(v.dias[0].vlr_variacao), QStringLiteral("0.00"));
  EXPECT_EQ(plano(v.periodo), QStringLiteral("0.00"));
}

TEST_F(DiasMercado, AverageVariationOfAllStocksCompoundsTheDays)
{
  mercado();
  const t_resultado_variacao v = ApuraVariacaoMedia(linhas(), fonte(), false, 1, 3);
  ASSERT_EQ(v.dias.size(), 2);
  EXPECT_EQ(v.dias[0].dat_acao, 3);
  EXPECT_EQ(plano(v.dias[0].vlr_variacao), QStringLiteral("1.67"));  // 20.00 over 12
  EXPECT_EQ(v.dias[1].dat_acao, 2);
  EXPECT_EQ(plano(v.dias[1].vlr_variacao), QStringLiteral("1.01"));  // A1's 11.11 over 11
  EXPECT_EQ(v.fator.toPlainString(), QStringLiteral("1.0270"));      // 1.0167 x 1.0101
  EXPECT_EQ(plano(v.periodo), QStringLiteral("2.70"));
}

TEST_F(DiasMercado, OneStockPeriodFollowsItsFirstAndLastCloses)
{
  // No quote on day 2: the daily variation of day 3 is 0, the period's 10 %.
  cota("A1", 1, "10");
  cota("A1", 3, "11");
  const t_resultado_variacao v = ApuraVariacaoMedia(linhas(), fonte(), true, 1, 3);
  ASSERT_EQ(v.dias.size(), 1);
  EXPECT_EQ(plano(v.dias[0].vlr_variacao), QStringLiteral("0.00"));
  EXPECT_EQ(v.primeiro, moeda("10"));
  EXPECT_EQ(v.ultimo, moeda("11"));
  EXPECT_EQ(plano(v.periodo), QStringLiteral("10.00"));

  // Without a quote on the first day of the period: 0.
  const t_resultado_variacao semPrimeiro = ApuraVariacaoMedia(linhas(), fonte(), true, 2, 3);
  EXPECT_EQ(plano(semPrimeiro.periodo), QStringLiteral("0.00"));
}

}  // namespace
