#include "quotes/engine/SelecaoDestaques.h"

#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/Indicadores.h"
#include "tests/quotes/MercadoCotacoes.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

namespace {

// The market of the stock computation's tests (CotacoesCalculoTest.cpp),
// shared by both suites: 13/03/2024, N = 5, quotes from 04/03 to 15/03 with
// the holiday 12/03. On 13/03: AAAA3 close 10,50, open 10,10, 1000 shares,
// volume 10500; BBBB4 19,80, 20,10, 2000, 39600; CCCC3 5,00, 4,95, 300, 1500;
// DDDD11 2491, 2495, 50, 124550; EEEE3 (black-listed) 8, 8, 100, 800.
using namespace cotacoes_teste;

// Indicator ids of the catalogue (grid column = id + 2).
constexpr int IL = 3, IFR = 4, PV = 5, NN = 6, FECHAMENTO = 11, ABERTURA = 12, TITULOS = 15, VOLUME = 16;

QString cache()
{
  return consulta(QStringLiteral("select COD_ACAO, COD_COLUNA from ACAO_DESTAQUE"
                                 " where COD_MERCADO = 0 and DAT_ACAO = '2024-03-13' and IDF_USUARIO = 1"
                                 " and IDF_PERFIL = 1 order by COD_ACAO"));
}

QString grade()
{
  TTabelaMemoria &t = dtmTabelas->clidsCotacoes();
  QStringList linhas;
  for (t.First(); !t.Eof(); t.Next())
    linhas << t.FieldByName(QStringLiteral("COD_ACAO")).toString() + QLatin1Char('|')
                  + t.FieldByName(QStringLiteral("COD_COLUNA")).toString();
  return linhas.join(QLatin1Char(';'));
}

QString marcador()
{
  return consulta(QStringLiteral("select count(*) from CONTR_ACAO_DESTAQUE where COD_MERCADO = 0"
                                 " and DAT_ACAO = '2024-03-13' and IDF_USUARIO = 1 and IDF_PERFIL = 1"));
}

class Destaques : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    PreparaMercadoCotacoes();
    calculo.nro_aba = AbaDestaques;
  }
  // What the screen does when it shows the tab.
  void mostraAba()
  {
    ObtemQtdAcoesCalculo(calculo, QStringLiteral("N"));
    AtualizaIndicadoresAcoes(calculo);
  }
  // Orderings on prices and volumes, which the callers fill: over windows 3,
  // 5 and 8 (8 reaches back past the first quote date, 04/03).
  void criteriosTresJanelas()
  {
    criterio(FECHAMENTO, nullptr, nullptr, 3, 2, "S");  // DDDD11 2491, BBBB4 19,80
    criterio(TITULOS, nullptr, nullptr, 5, 1, "s");     // BBBB4 2000
    criterio(VOLUME, nullptr, nullptr, 8, 2, "N");      // CCCC3 1500, AAAA3 10500
  }
};

TEST_F(Destaques, ThreeWindowsOnePassEachIntoTheCache)
{
  criteriosTresJanelas();
  ZeraLeituraIndicadores();
  mostraAba();
  EXPECT_TRUE(calculo.idc_calcula_destaques);
  EXPECT_EQ(calculo.lis_nros_dias, (std::vector<SmallInt>{3, 5, 8}));
  // Quote dates 07..13 (4), 05..13 (6), and for 8 the start clamped at the
  // first quote date: 04..13 (7); each minus one.
  EXPECT_EQ(calculo.lis_nros_dias_efetivos, (std::vector<SmallInt>{3, 5, 6}));
  // The four stocks of the tab, three windows: Round(4 x 3 x 0,95) = 11.
  EXPECT_EQ(g_qtd_itens, 11);
  // The widest window is read once; the two narrower ones are cut out of it.
  EXPECT_EQ(ObtemLeituraIndicadores().comandos, 1);

  // Windows ascending, so FECHAMENTO (13) before TÍTULOS (17) and VOLUME (18).
  EXPECT_EQ(cache(), QStringLiteral("AAAA3|18;BBBB4|13-17;CCCC3|18;DDDD11|13"));
  EXPECT_EQ(marcador(), QStringLiteral("1"));
  EXPECT_EQ(grade(), QStringLiteral("AAAA3|18;BBBB4|13-17;CCCC3|18;DDDD11|13"));
  EXPECT_EQ(calculo.qtd_acoes, 4);
  EXPECT_EQ(consulta(QStringLiteral("select count(*) from T_ACAO_INDICADOR")), QStringLiteral("0"));
  // The cache row holds the line and the prices of the date.
  EXPECT_EQ(consulta(QStringLiteral("select DES_ACAO, COD_TIPO_ACAO, cast(VLR_FECHAMENTO as varchar(20)),"
                                    " cast(VLR_ABERTURA as varchar(20)), cast(VLR_MAXIMO as varchar(20)),"
                                    " cast(VLR_MINIMO as varchar(20)), QTD_TITULOS, cast(VLR_VOLUME as varchar(20)),"
                                    " QTD_CARTEIRAS from ACAO_DESTAQUE where COD_ACAO = 'DDDD11'")),
            QStringLiteral("DELTA|UNT|2491.0000|2495.0000|2491.0000|2491.0000|50|124550.00|1"));
}

TEST_F(Destaques, TheCacheIsReadBackUntilItIsEmptied)
{
  criteriosTresJanelas();
  mostraAba();
  ASSERT_EQ(cache(), QStringLiteral("AAAA3|18;BBBB4|13-17;CCCC3|18;DDDD11|13"));

  // Without ZeraDestaques nothing is computed again: the rows come back
  // although the criteria and a price changed.
  executa({QStringLiteral("delete from CRITERIO_DESTAQUE"),
           QStringLiteral("update COTACAO set VLR_FECHAMENTO = 1 where COD_ACAO = 'DDDD11'")});
  ZeraLeituraIndicadores();
  mostraAba();
  EXPECT_FALSE(calculo.idc_calcula_destaques);
  EXPECT_EQ(ObtemLeituraIndicadores().comandos, 0);
  EXPECT_EQ(grade(), QStringLiteral("AAAA3|18;BBBB4|13-17;CCCC3|18;DDDD11|13"));
  EXPECT_EQ(g_qtd_itens, 4);  // the cache's rows size the bar
  EXPECT_EQ(calculo.qtd_acoes, 4);

  // Emptied, the next visit computes: no criterion, nothing chosen, and no
  // marker, so the visit after computes again.
  ZeraDestaques();
  EXPECT_EQ(cache(), QString());
  EXPECT_EQ(marcador(), QStringLiteral("0"));
  mostraAba();
  EXPECT_TRUE(calculo.idc_calcula_destaques);
  EXPECT_EQ(grade(), QString());
  EXPECT_EQ(calculo.qtd_acoes, 0);
  EXPECT_EQ(marcador(), QStringLiteral("0"));
  EXPECT_TRUE(VerContrAcaoDestaque(calculo.dat_acao));
}

TEST_F(Destaques, AFilterOnlyCriterionChoosesNothingButRemovesFromEveryOrdering)
{
  criterio(ABERTURA, "<", "1000");  // DDDD11 opened at 2495
  mostraAba();
  // No window: nothing computed, nothing listed, no marker.
  EXPECT_TRUE(calculo.lis_nros_dias.empty());
  EXPECT_EQ(g_qtd_itens, 0);
  EXPECT_EQ(grade(), QString());
  EXPECT_EQ(marcador(), QStringLiteral("0"));

  criteriosTresJanelas();
  mostraAba();
  // FECHAMENTO's first two are now BBBB4 and AAAA3.
  EXPECT_EQ(cache(), QStringLiteral("AAAA3|13-18;BBBB4|13-17;CCCC3|18"));
}

TEST_F(Destaques, HostileCriteriaNeverReachTheStatements)
{
  criteriosTresJanelas();
  // Had this column reached the delete, "not (0 = 1 and ...)" would have
  // emptied the work table; had the operator, "--" would have cut the
  // statement; had the ordering column, COD_ACAO would have ranked the lines
  // and "03" would show. Each criterion is left out instead.
  executa({QStringLiteral("insert into INDICADOR values (90, 'HOSTIL1', '0 = 1 and VLR_VOLUME', 18)"),
           QStringLiteral("insert into INDICADOR values (91, 'HOSTIL2', 'COD_ACAO desc, VLR_VOLUME', 3)")});
  criterio(90, ">", "0");
  criterio(FECHAMENTO, "--", "0");
  criterio(91, nullptr, nullptr, 5, 1, "N");
  criterio(ABERTURA, "<", "1000");
  mostraAba();
  EXPECT_EQ(cache(), QStringLiteral("AAAA3|13-18;BBBB4|13-17;CCCC3|18"));
  EXPECT_EQ(marcador(), QStringLiteral("1"));
  for (TQuery *q : {&dtmTabelas->ibqeryAuxiliar(), &dtmTabelas->ibqeryAuxiliar1(), &dtmTabelas->ibqeryAuxiliarC(),
                    &dtmTabelas->ibqeryAuxiliarC1()}) {
    EXPECT_FALSE(q->SqlText().contains(QLatin1String("0 = 1"))) << q->SqlText().toStdString();
    EXPECT_FALSE(q->SqlText().contains(QLatin1String("COD_ACAO desc"))) << q->SqlText().toStdString();
  }
}

// The engine's values decide: window 5 gives the lines of the "Todas" tab
// (AAAA3 IL 1,06 IFR 57,14 PV 0 NN 2; BBBB4 IL 2,08 IFR 40 PV 3,03 NN 0;
// CCCC3 IL 0 IFR 50 PV 0; DDDD11 IL 9,15 IFR 50,51 PV 0,76 NN 0).
TEST_F(Destaques, OrderingsByTheEngineValues)
{
  criterio(PV, "<", "3");                        // BBBB4 (3,03) goes
  criterio(IL, nullptr, nullptr, 5, 3, "S");     // DDDD11, AAAA3, CCCC3
  criterio(NN, nullptr, nullptr, 5, 1, "S");     // AAAA3
  criterio(IFR, nullptr, nullptr, 5, 1, "S");    // AAAA3 (57,14)
  mostraAba();
  // Indicator order within the window: IL (05), IFR (06), NN (08).
  EXPECT_EQ(cache(), QStringLiteral("AAAA3|05-06-08;CCCC3|05;DDDD11|05"));
  EXPECT_EQ(consulta(QStringLiteral(
                "select DES_ACAO, COD_TIPO_ACAO, cast(VARIACAO as varchar(20)), cast(VAR_NRO_DIAS as varchar(20)),"
                " cast(IND_LAT as varchar(20)), cast(IFR as varchar(20)), cast(PV as varchar(20)), NN, NP, SV,"
                " cast(DFM as varchar(20)), EC, cast(VARIACAO_ANT as varchar(20)), QTD_CARTEIRAS"
                " from ACAO_DESTAQUE where COD_ACAO = 'AAAA3'")),
            QStringLiteral("ALFA|ON|5.0000|1.4500|1.0600|57.1400|0.0000|2|1|-1|0.2100|5|-1.9600|2"));
  // From the cache: 5,00 + 0 - 0,36 = 4,64 over 3 = 1,5467 -> 1,55; one of
  // each: 33%, 33%, 34%.
  EXPECT_EQ(calculo.vlr_var_media.toPlainString(2), QStringLiteral("1.55"));
  EXPECT_EQ(ObtemTotaisCotacoes(calculo).des_qtd_baixa, QStringLiteral("1 (34%)"));

  // The stable-stocks rule: window 5 keeps the lines with EC = 5 (AAAA3,
  // DDDD11). Window 8 was cut to 6 quote changes by the first quote date:
  // its lines are kept with EC = 6 (AAAA3 and DDDD11, quoted every day from
  // 05/03; BBBB4 has 5) and its selection adds no EC condition, 8 not being
  // an effective window.
  ZeraDestaques();
  criterio(VOLUME, nullptr, nullptr, 8, 1, "N");  // AAAA3 before DDDD11
  g_parame.idc_acao_estavel = QStringLiteral("S");
  g_idc_acoes_estaveis = true;
  mostraAba();
  EXPECT_EQ(calculo.lis_nros_dias_efetivos, (std::vector<SmallInt>{5, 6}));
  EXPECT_EQ(cache(), QStringLiteral("AAAA3|05-06-08-18;DDDD11|05"));
}

TEST_F(Destaques, EffectiveWindowsAndQuoteDays)
{
  EXPECT_EQ(ObtemNroDiasCotacao(calculo.sql_mercado, dia(5), dia(13)), 6);
  EXPECT_EQ(ObtemNroDiasCotacao(calculo.sql_mercado, dia(1), dia(13)), 7);
  EXPECT_EQ(ObtemNroDiasCotacao(calculo.sql_mercado, dia(12), dia(12)), 0);  // the holiday
  calculo.sql_mercado = ObtemSqlTipoMercado(4);               // FFFF3 only
  EXPECT_EQ(ObtemNroDiasCotacao(calculo.sql_mercado, dia(1), dia(15)), 1);

  criteriosTresJanelas();
  criterio(IFR, nullptr, nullptr, 5, 2, "S");  // a window shared
  criterio(IL, nullptr, nullptr, 20, 2, "S", "N");  // inactive
  EXPECT_EQ(ObtemQtdNrosDiasCriterios(), 3);
  ObtemNrosDiasCriterios(calculo);
  EXPECT_EQ(calculo.lis_nros_dias, (std::vector<SmallInt>{3, 5, 8}));
  EXPECT_EQ(calculo.lis_nros_dias_efetivos, (std::vector<SmallInt>{3, 5, 8}));

  // Only the lists' elements are compared.
  const struct {
    std::vector<SmallInt> pedidas, efetivas;
    SmallInt janela;
    bool esperado;
  } casos[] = {
      {{3, 5, 8}, {3, 5, 6}, 5, true},
      {{3, 5, 8}, {3, 5, 6}, 8, false},
      {{3, 5, 8}, {3, 5, 6}, 6, false},
      {{6, 8}, {5, 6}, 6, true},
      {{}, {}, 5, false},
  };
  for (const auto &c : casos) {
    calculo.lis_nros_dias = c.pedidas;
    calculo.lis_nros_dias_efetivos = c.efetivas;
    EXPECT_EQ(VerNroDiasEfetivo(calculo, c.janela), c.esperado) << c.janela;
  }
}

}  // namespace
