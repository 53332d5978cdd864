/*
 * Tests the routines that load and change a user's parameters on the local database: the global
 * g_parame, the index window, the stable-rule markets, the chart zoom and the chart links. Most of
 * them find their row through g_idf_usuario and g_idf_perfil, so a test changes profile by setting
 * the global and calling again. The fixture gives user 1 two profiles and user 2 one, which shows
 * whether a change reaches the current profile, the user's other profile or a stranger's. Results
 * are read from the globals or straight from the tables.
 */
#include "core/base/Global.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "tests/support/DataModuleFixture.h"

namespace {

class ParametrosUsuario : public LocalDataModuleTest {
protected:
  // Profile 1 fills the columns with values that differ between neighbours, so a swapped column
  // shows up. Profile 2 leaves the flags, the zoom and the limits null, which the market and zoom
  // tests depend on.
  void preparaTeste() override
  {
    // User 1 with two profiles, user 2 with one.
    executaLocal({
        QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                       " NRO_DIAS_COTACOES, NRO_ACOES_NOVAS, IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL,"
                       " VLR_ZOOM_GRAFICOS, IDC_ZOOM_GRAFICOS, VLR_NEGRITO_VAR, VLR_NEGRITO_VAR_N, VLR_NEGRITO_IL,"
                       " PER_VERDE_IFR, PER_VERMELHO_IFR, VLR_NEGRITO_PV, PER_NEGRITO_NN_NP, PER_NEGRITO_SV,"
                       " VLR_NEGRITO_DFM, IDC_A_VISTA, IDC_DE_OPCOES)"
                       " values (1, 1, 4, 40, 180, 12, 'S', 'N', 125, 'S', 1.2345, 0.0001, 12.5,"
                       " 71, 29, 99.9999, 33, 44, 3.0001, '0', '4')"),
        QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                       " NRO_DIAS_COTACOES) values (1, 2, 0, 60, 250)"),
        QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                       " NRO_DIAS_COTACOES) values (2, 3, 0, 70, 250)"),
    });
    // Profile 1 of user 1 is current unless a test changes it.
    g_idf_usuario = 1;
    g_idf_perfil = 1;
  }

  // One window per profile, joined by semicolons: "40;60;70" at the start, where the last one
  // belongs to user 2.
  QString janelas() { return consultaLocal(QStringLiteral("select NRO_DIAS_INDICES from PARAMETRO_USUARIO order by IDF_PERFIL")); }
};

TEST_F(ParametrosUsuario, LoadsTheProfilesRowIntoTheGlobalParameters)
{
  CarregaParametrosUsuario();
  EXPECT_EQ(g_parame.cod_mercado, 4);
  EXPECT_EQ(g_parame.nro_dias_cotacoes, 180);
  EXPECT_EQ(g_parame.nro_acoes_novas, 12);
  EXPECT_EQ(g_parame.idc_acao_lista_negra, QStringLiteral("S"));
  EXPECT_EQ(g_parame.idc_acao_estavel, QStringLiteral("N"));
  EXPECT_EQ(g_parame.vlr_zoom_graficos, 125);
  // Currency holds four decimals as a whole number: 1.2345 is raw 12345, 0.0001 is raw 1 and 12.5
  // is raw 125000. Comparing raw values keeps floating-point rounding out of the test.
  EXPECT_EQ(g_parame.vlr_negrito_var, Currency::fromRaw(12345));
  EXPECT_EQ(g_parame.vlr_negrito_var_n, Currency::fromRaw(1));
  EXPECT_EQ(g_parame.vlr_negrito_il, Currency::fromRaw(125000));
  EXPECT_EQ(g_parame.per_verde_ifr, 71);
  EXPECT_EQ(g_parame.per_vermelho_ifr, 29);
  EXPECT_EQ(g_parame.vlr_negrito_pv, Currency::fromRaw(999999));
  EXPECT_EQ(g_parame.per_negrito_nn_np, 33);
  EXPECT_EQ(g_parame.per_negrito_sv, 44);
  EXPECT_EQ(g_parame.vlr_negrito_dfm, Currency::fromRaw(30001));

  // Another profile is another row.
  g_idf_perfil = 2;
  // The globals pick the row at the time of the call, so changing the profile has no effect on
  // g_parame until the load runs again.
  CarregaParametrosUsuario();
  EXPECT_EQ(g_parame.cod_mercado, 0);
  EXPECT_EQ(g_parame.nro_dias_cotacoes, 250);
}

TEST_F(ParametrosUsuario, AHistoryShorterThanThirtyDaysIsLoadedAsThirty)
{
  struct Caso {
    int armazenado;
    int carregado;
  };
  // Zero is kept as it is, 1 to 29 are raised to 30, and from 30 on the stored number is used.
  const Caso casos[] = {{0, 0}, {1, 30}, {29, 30}, {30, 30}, {31, 31}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.armazenado);
    executaLocal({QStringLiteral("update PARAMETRO_USUARIO set NRO_DIAS_COTACOES = %1 where IDF_PERFIL = 1").arg(c.armazenado)});
    CarregaParametrosUsuario();
    EXPECT_EQ(g_parame.nro_dias_cotacoes, c.carregado);
  }
}

TEST_F(ParametrosUsuario, WithoutARowThePreviousParametersStay)
{
  // User 1 has no profile 99, so the load finds nothing and the values set below must survive it.
  g_idf_perfil = 99;
  g_parame.cod_mercado = 3;
  g_parame.nro_dias_cotacoes = 12;
  g_parame.vlr_negrito_dfm = Currency::fromRaw(7);
  CarregaParametrosUsuario();
  EXPECT_EQ(g_parame.cod_mercado, 3);
  EXPECT_EQ(g_parame.nro_dias_cotacoes, 30);  // the short-history rule still applies
  EXPECT_EQ(g_parame.vlr_negrito_dfm, Currency::fromRaw(7));
  // With no row to read, the window is 0.
  EXPECT_EQ(ObtemNroDiasIndices(), 0);
}

TEST_F(ParametrosUsuario, TheWindowIsReadPerProfileAndStoredForEveryProfileOfTheUser)
{
  EXPECT_EQ(ObtemNroDiasIndices(), 40);
  g_idf_perfil = 2;
  EXPECT_EQ(ObtemNroDiasIndices(), 60);
  // Called with profile 2 current, yet profile 1 gets 25 too; the 70 of user 2 must stay.
  AtualizaNroDiasIndices(25);
  // The routine must end its own transaction and not leave that to its caller.
  EXPECT_FALSE(m_dtm->ibtransAcoes().InTransaction());
  EXPECT_EQ(janelas(), QStringLiteral("25;25;70"));
}

TEST_F(ParametrosUsuario, AWindowLongerThanTheHistoryIsCutDown)
{
  struct Caso {
    int historia;
    QString janelas;
    bool recalcula;
  };
  // The history is compared with the current profile's window, 40. At 40 nothing changes, though
  // profile 2 holds 60. At 39 the cut is stored for both profiles of the user. The equal case has
  // to come first, as it leaves the rows whole for the second.
  const Caso casos[] = {
      {40, QStringLiteral("40;60;70"), false},  // equal: nothing to do
      {39, QStringLiteral("39;39;70"), true},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.historia);
    g_parame.nro_dias_cotacoes = c.historia;
    // Any date but 0 would do: a cut window sets both to 0, otherwise they keep this value. They
    // are set again in each round so that one case can't hide another.
    g_dat_calc_acoes = g_dat_calc_setores = 47000;
    AjustaNroDiasIndices();
    EXPECT_EQ(janelas(), c.janelas);
    EXPECT_EQ(g_dat_calc_acoes, c.recalcula ? 0 : 47000);
    EXPECT_EQ(g_dat_calc_setores, c.recalcula ? 0 : 47000);
  }
}

TEST_F(ParametrosUsuario, AMarketTakesPartInTheStableRuleWhenOneOfItsFlagsNamesIt)
{
  // Indexed by market: profile 1 has '0' in IDC_A_VISTA and '4' in IDC_DE_OPCOES, so markets 0 and
  // 4 answer true.
  const bool esperado[] = {true, false, false, false, true, false};
  for (SmallInt m = 0; m < 6; ++m)
    EXPECT_EQ(VerMercadoHabilitado(m), esperado[m]) << m;
  g_idf_perfil = 2;  // no flag set
  // Asked for market 0 on purpose: a null flag must not be read as a zero.
  EXPECT_FALSE(VerMercadoHabilitado(0));
}

TEST_F(ParametrosUsuario, TheZoomFollowsTheScreenOnceAndThenOnlyTheUser)
{
  const SmallInt tela = ObtemZoomTela();
  EXPECT_EQ(tela, 100);  // the test screen is not scaled
  struct Caso {
    const char *idc;  // null: not set
    int vlr;
    QString depois;
  };
  // With the flag at N, in either case, the zoom takes the screen's 100 and the flag turns to S,
  // even if the zoom was 100 already. With S the user's 150 stays. A null flag leaves the row
  // alone and reads back as an empty text after the bar.
  const Caso casos[] = {
      {"N", 150, QStringLiteral("100|S")},
      {"n", 125, QStringLiteral("100|S")},
      {"N", 100, QStringLiteral("100|S")},
      {"S", 150, QStringLiteral("150|S")},
      {nullptr, 150, QStringLiteral("150|")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.idc ? c.idc : "null");
    executaLocal({QStringLiteral("update PARAMETRO_USUARIO set IDC_ZOOM_GRAFICOS = %1, VLR_ZOOM_GRAFICOS = %2"
                            " where IDF_PERFIL = 1")
                 .arg(c.idc ? QStringLiteral("'%1'").arg(QLatin1String(c.idc)) : QStringLiteral("null"))
                 .arg(c.vlr)});
    AtualizaZoomGraficos();
    EXPECT_EQ(consultaLocal(QStringLiteral("select VLR_ZOOM_GRAFICOS, IDC_ZOOM_GRAFICOS from PARAMETRO_USUARIO"
                                      " where IDF_PERFIL = 1")),
              c.depois);
  }
  // The updates are limited to the current profile: both columns of profile 2 are still null.
  EXPECT_EQ(consultaLocal(QStringLiteral("select VLR_ZOOM_GRAFICOS, IDC_ZOOM_GRAFICOS from PARAMETRO_USUARIO"
                                    " where IDF_PERFIL = 2")),
            QStringLiteral("|"));
}

TEST_F(ParametrosUsuario, ChartLinksOfTheOtherMarketsAreCopiedToMarketsTwoToFour)
{
  // Run again for each case, because a copy into one market would otherwise change the rows the
  // next case starts from.
  auto prepara = [this] {
    executaLocal({
        QStringLiteral("delete from LINK_ACAO"),
        QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)"
                       " values ('Google', 1, 0, 'G', 'https://g0/', 'S')"),
        QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)"
                       " values ('Google', 1, 1, 'G', 'https://g1/', 'S')"),
        QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)"
                       " values ('TradingView', 1, 0, 'G', 'https://tv0/', 'S')"),
        // None of these is copied: inactive, not a chart, another name, another user.
        QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)"
                       " values ('TradingView', 1, 1, 'G', 'https://tv1/', 'N')"),
        QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)"
                       " values ('Google', 1, 5, 'I', 'https://i5/', 'S')"),
        QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)"
                       " values ('Yahoo', 1, 0, 'G', 'https://y0/', 'S')"),
        QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)"
                       " values ('Google', 2, 0, 'G', 'https://outro/', 'S')"),
        // Already in market 2, inactive: refreshed and activated.
        QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)"
                       " values ('TradingView', 1, 2, 'G', 'https://velho/', 'N')"),
    });
  };
  // Here %1 stays open and is filled with the market of each case.
  const QString daqui = QStringLiteral("select DES_LINK_ACAO, IDT_TIPO, LINK_ACAO, IDC_ATIVO from LINK_ACAO"
                                       " where IDF_USUARIO = 1 and COD_MERCADO = %1 order by DES_LINK_ACAO");
  struct Caso {
    SmallInt mercado;
    QString links;
  };
  // Markets 0, 1 and 5 keep just the rows inserted above. For market 2, Google is active in
  // markets 0 and 1, so g0 is written first and g1 replaces it. TradingView is active in market 0
  // alone, so tv0 takes the place of the old address. Market 4 receives Google but not
  // TradingView.
  const Caso casos[] = {
      {0, QStringLiteral("Google|G|https://g0/|S;TradingView|G|https://tv0/|S;Yahoo|G|https://y0/|S")},
      {1, QStringLiteral("Google|G|https://g1/|S;TradingView|G|https://tv1/|N")},
      {5, QStringLiteral("Google|I|https://i5/|S")},
      // The markets are read in order: the last one's address stays.
      {2, QStringLiteral("Google|G|https://g1/|S;TradingView|G|https://tv0/|S")},
      {3, QStringLiteral("Google|G|https://g1/|S;TradingView|G|https://tv0/|S")},
      {4, QStringLiteral("Google|G|https://g1/|S")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.mercado);
    prepara();
    const QString antes = consultaLocal(QStringLiteral("select count(*) from LINK_ACAO where COD_MERCADO <> %1").arg(c.mercado));
    // Ends the transaction used by the preparation and the count, so that the InTransaction check
    // below speaks for CopiaLinksPadrao alone.
    m_dtm->ibtransAcoes().Commit();
    CopiaLinksPadrao(c.mercado);
    EXPECT_FALSE(m_dtm->ibtransAcoes().InTransaction());
    EXPECT_EQ(consultaLocal(daqui.arg(c.mercado)), c.links);
    // Compares the number of links in the other markets, so a row added or deleted outside the
    // target market would show.
    EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from LINK_ACAO where COD_MERCADO <> %1").arg(c.mercado)), antes);
  }
}

}  // namespace
