#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/screens/GradeCotacoes.h"
#include "tests/quotes/MercadoCotacoes.h"
#include "tests/support/DataModuleFixture.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <gtest/gtest.h>
#include <ostream>

// Failures print the row's values.
static void PrintTo(const ValoresLinhaCotacoes &v, std::ostream *os)
{
  *os << "{" << v.variacao.toPlainString().toStdString() << " " << v.var_nro_dias.toPlainString().toStdString()
      << " " << v.ind_lat.toPlainString().toStdString() << " " << v.ifr.toPlainString().toStdString() << " "
      << v.pv.toPlainString().toStdString() << " " << v.nn << " " << v.np << " " << v.sv << " "
      << v.dfm.toPlainString().toStdString() << " " << v.ec << " " << v.variacao_ant.toPlainString().toStdString()
      << "}";
}

namespace {

using namespace cotacoes_teste;

class CotacoesGrade : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    PreparaMercadoCotacoes();
    g_lis_acoes_negrito.clear();
    g_cor_linha_marcada = g_cor_linha_marcada_padrao;
    dtmTabelas->clidsCotacoes().setIndexName(QStringLiteral("indCodAcao"));
    // 13/03, N = 5, tab "Todas": AAAA3, BBBB4, CCCC3, DDDD11.
    ObtemQtdAcoesCalculo(calculo, QStringLiteral("G"));
    AtualizaIndicadoresAcoes(calculo);
  }
  void TearDown() override
  {
    FechaMensGauge();
    DataModuleTest::TearDown();
  }
  QStringList codigos(const TGradeCotacoes &g) const
  {
    QStringList l;
    for (int r = 0; r < g.QtdLinhasDados(); ++r)
      l << g.Codigo(r);
    return l;
  }
  QString texto(const TGradeCotacoes &g, int linha, int coluna) const
  {
    return g.data(g.index(linha, coluna)).toString();
  }
  bool negrito(const TGradeCotacoes &g, int linha, int coluna) const
  {
    const QVariant f = g.data(g.index(linha, coluna), Qt::FontRole);
    return f.isValid() && f.value<QFont>().bold();
  }
  QColor fonte(const TGradeCotacoes &g, int linha, int coluna) const
  {
    return g.data(g.index(linha, coluna), Qt::ForegroundRole).value<QColor>();
  }
  QColor fundo(const TGradeCotacoes &g, int linha, int coluna) const
  {
    return g.data(g.index(linha, coluna), Qt::BackgroundRole).value<QBrush>().color();
  }
  // The stock screen's grid state over the engine's `calculo`.
  EstadoGrade estadoGrade()
  {
    return {&m_nro_coluna_ordem,  &m_nro_linha_sel, &calculo.nro_cotacoes, &calculo.des_titulos_colunas,
            &g_lis_acoes_negrito, &m_cod_acao_busca, &calculo.nro_aba,     &calculo.sql_mercado};
  }

  int m_nro_coluna_ordem = 1;
  int m_nro_linha_sel = 1;
  QString m_cod_acao_busca;
};

TEST_F(CotacoesGrade, ModelShowsTheTableInTheGridsFormatsAndPassesTheTester)
{
  TGradeCotacoes g(SaborGrade::Acoes, estadoGrade());
  QAbstractItemModelTester tester(&g, QAbstractItemModelTester::FailureReportingMode::Fatal);
  g.MontaGradeCotacoes(dtmTabelas->clidsCotacoes());
  ASSERT_EQ(g.QtdLinhasDados(), 4);
  // Never fewer rows than the grid's minimum (its title row counts).
  EXPECT_EQ(g.rowCount(), g_nro_min_linhas - 1);
  EXPECT_EQ(g.columnCount(), QtdColunasCotacoes);

  const char *esperadas[] = {
      "1|AAAA3|ALFA ON (2)|5,00|1,45|1,06|57,14|0,00|2|1|-1|0,21|5|10,50|10,10|10,60|10,40|1.000|10.500,00|-1,96|",
      "4|DDDD11|DELTA UNT (1)|-0,36|0,04|9,15|50,51|0,76|0|0|-1|-3,33|5|2.491,00|2.495,00|2.491,00|2.491,00|50|124.550,00|1,21|",
  };
  for (int k = 0; k < 2; ++k) {
    const int r = k == 0 ? 0 : 3;
    QStringList linha;
    for (int c = 0; c < QtdColunasCotacoes; ++c)
      linha << texto(g, r, c);
    EXPECT_EQ(linha.join(QLatin1Char('|')), QString::fromUtf8(esperadas[k]));
  }
  // The item number as the cell holds it (padded), the display trimmed.
  EXPECT_EQ(g.TextosLinha(0).at(0), QStringLiteral("      1"));
  EXPECT_EQ(texto(g, 10, 1), QString());

  // Headers: the grid's own captions and the computation's titles.
  EXPECT_EQ(g.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ação"));
  EXPECT_EQ(g.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Var%(5)"));
  EXPECT_EQ(g.headerData(18, Qt::Horizontal).toString(), QStringLiteral("Volume($)"));
  EXPECT_EQ(g.headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Última Variação"));
  EXPECT_EQ(g.headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("Variação nas Últimas 5 cotações"));
  EXPECT_EQ(g.headerData(12, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("Estabilidade das Cotações nas últimas 5 cotações"));
  EXPECT_FALSE(g.headerData(13, Qt::Horizontal, Qt::ToolTipRole).isValid());
  int tempo = 0;
  DicaCabecalhoCotacoes(5, QStringLiteral("N"), &tempo);
  EXPECT_EQ(tempo, 7500);
}

TEST_F(CotacoesGrade, ColoursBoldAndBackgroundsComeFromTheRules)
{
  g_parame.vlr_negrito_var = Currency::fromInt(5);
  g_parame.per_verde_ifr = 55;
  g_parame.per_vermelho_ifr = 40;
  g_parame.vlr_negrito_dfm = Currency::fromInt(4);
  g_lis_acoes_negrito = {QStringLiteral("BBBB4")};
  TGradeCotacoes g(SaborGrade::Acoes, estadoGrade());
  g.MontaGradeCotacoes(dtmTabelas->clidsCotacoes());
  const QColor verde(0, 128, 0), vermelho(255, 0, 0);
  struct {
    int linha, coluna;
    QColor cor;  // invalid: the grid's own colour
    bool negrito;
  } casos[] = {
      {0, 1, verde, false},     // AAAA3 up
      {0, 3, verde, true},      // Var% 5,00 at the bold threshold
      {0, 6, verde, false},     // IFR 57,14 >= 55
      {1, 1, vermelho, true},   // BBBB4 down, in the bold list
      {1, 3, vermelho, false},  // -1,98
      {1, 6, vermelho, false},  // IFR 40,00 = the red threshold
      {2, 3, QColor(), false},  // CCCC3 unchanged
      {3, 11, vermelho, false}, // DFM -3,33 inside -4..4
      {1, 11, vermelho, false},
      {2, 12, verde, false},    // EC 1 of 5
      {0, 12, verde, true},     // EC = N
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(testing::Message() << "linha " << c.linha << " coluna " << c.coluna);
    EXPECT_EQ(fonte(g, c.linha, c.coluna), c.cor);
    EXPECT_EQ(negrito(g, c.linha, c.coluna), c.negrito);
  }
  // The marked row (1), the even rows and the sorted column (1).
  m_nro_linha_sel = 1;
  EXPECT_EQ(fundo(g, 0, 5), CorCotacoes(g_cor_linha_marcada_padrao));
  EXPECT_EQ(fundo(g, 1, 5), CorCotacoes(0xFCF7F4));
  EXPECT_EQ(fundo(g, 2, 5), QColor(Qt::white));
  EXPECT_EQ(fundo(g, 2, 1), CorCotacoes(0xE3E3E3));
  // The marked row's item number: bold blue on white.
  EXPECT_EQ(fonte(g, 0, 0), QColor(0, 0, 255));
  EXPECT_TRUE(negrito(g, 0, 0));
  EXPECT_FALSE(negrito(g, 1, 0));

  // The own-list tab paints orange the failing column and the description.
  calculo.nro_aba = AbaMinhaCarteira;
  g_forcri = {{QStringLiteral("CCCC3"), 13}};
  g_qtd_forcri = 1;
  const QColor laranja(255, 140, 0);
  EXPECT_EQ(fundo(g, 2, 13), laranja);
  EXPECT_EQ(fundo(g, 2, 2), laranja);
  EXPECT_NE(fundo(g, 2, 14), laranja);
  EXPECT_NE(fundo(g, 1, 13), laranja);
  // The highlights tab paints cream the columns a stock was chosen by.
  calculo.nro_aba = AbaDestaques;
  dtmTabelas->clidsCotacoes().DefineValor(0, QStringLiteral("COD_COLUNA"), QStringLiteral("05-12"));
  g.MontaGradeCotacoes(dtmTabelas->clidsCotacoes(), false);
  m_nro_linha_sel = 4;
  const QColor creme(255, 251, 240);
  EXPECT_EQ(fundo(g, 0, 5), creme);
  EXPECT_EQ(fundo(g, 0, 12), creme);
  EXPECT_NE(fundo(g, 0, 6), creme);
}

// Header clicks in sequence: the first sorts ascending, the next descending;
// ties come with the larger volume first both ways. Volumes: DDDD11
// 124.550, BBBB4 39.600, AAAA3 10.500, CCCC3 1.500.
TEST_F(CotacoesGrade, HeaderClicksSortByTheNamedOrdersWithTheirTies)
{
  TGradeCotacoes g(SaborGrade::Acoes, estadoGrade());
  TTabelaMemoria &t = dtmTabelas->clidsCotacoes();
  const struct {
    int coluna;
    const char *ordem;
    const char *codigos;
  } cliques[] = {
      {3, "indVariacao", "BBBB4 DDDD11 CCCC3 AAAA3"},
      {3, "indVariacaoDesc", "AAAA3 CCCC3 DDDD11 BBBB4"},
      {3, "indVariacao", "BBBB4 DDDD11 CCCC3 AAAA3"},
      // NN 0 for three stocks.
      {8, "indNN", "DDDD11 BBBB4 CCCC3 AAAA3"},
      {8, "indNNDesc", "AAAA3 DDDD11 BBBB4 CCCC3"},
      // SV -1 for three stocks.
      {10, "indSV", "DDDD11 BBBB4 AAAA3 CCCC3"},
      {10, "indSVDesc", "CCCC3 DDDD11 BBBB4 AAAA3"},
      // EC 5 for AAAA3 and DDDD11.
      {12, "indEC", "CCCC3 BBBB4 DDDD11 AAAA3"},
      {12, "indECDesc", "DDDD11 AAAA3 BBBB4 CCCC3"},
      {2, "indDesAcao", "AAAA3 BBBB4 DDDD11 CCCC3"},
      {2, "indDesAcaoDesc", "CCCC3 DDDD11 BBBB4 AAAA3"},
      {18, "indVlrVolume", "CCCC3 AAAA3 BBBB4 DDDD11"},
      {18, "indVlrVolumeDesc", "DDDD11 BBBB4 AAAA3 CCCC3"},
      {1, "indCodAcao", "AAAA3 BBBB4 CCCC3 DDDD11"},
      {1, "indCodAcaoDesc", "DDDD11 CCCC3 BBBB4 AAAA3"},
      // The item column and the hidden ones do not sort.
      {0, "indCodAcaoDesc", "DDDD11 CCCC3 BBBB4 AAAA3"},
      {19, "indCodAcaoDesc", "DDDD11 CCCC3 BBBB4 AAAA3"},
  };
  for (const auto &c : cliques) {
    SCOPED_TRACE(testing::Message() << "coluna " << c.coluna << " " << c.ordem);
    EXPECT_EQ(OrdenaColunaCotacoes(t, c.coluna), c.coluna >= 1 && c.coluna <= 18);
    EXPECT_EQ(t.IndexName(), QLatin1String(c.ordem));
    g.MontaGradeCotacoes(t, false);
    EXPECT_EQ(codigos(g).join(QLatin1Char(' ')), QLatin1String(c.codigos));
    EXPECT_EQ(texto(g, 0, 0), QStringLiteral("1"));
  }
}

TEST_F(CotacoesGrade, TypeAheadFindsTheFirstRowByItsFoldedText)
{
  TTabelaMemoria &t = dtmTabelas->clidsCotacoes();
  t.DefineValor(2, QStringLiteral("DES_ACAO"), QStringLiteral("ÁGUA ON"));
  TGradeCotacoes g(SaborGrade::Acoes, estadoGrade());
  g.MontaGradeCotacoes(t);
  const struct {
    const char *palavra;
    int coluna;
    int linha;
  } casos[] = {
      {"BB", 1, 1}, {"DDDD1", 1, 3}, {"D", 1, 3}, {"X", 1, -1}, {"bb", 1, -1},
      {"AGUA", 2, 2},  // folded from "ÁGUA"
      {"A", 2, 0},     // the first of the two
      {"", 1, -1},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.palavra);
    EXPECT_EQ(g.LocalizaPalavra(QString::fromUtf8(c.palavra), c.coluna), c.linha);
  }
}

TEST_F(CotacoesGrade, RemovingARowMovesTheOthersUpAndRenumbers)
{
  TGradeCotacoes g(SaborGrade::Acoes, estadoGrade());
  QAbstractItemModelTester tester(&g, QAbstractItemModelTester::FailureReportingMode::Fatal);
  g.MontaGradeCotacoes(dtmTabelas->clidsCotacoes());
  g.RemoveLinha(1);
  EXPECT_EQ(codigos(g).join(QLatin1Char(' ')), QStringLiteral("AAAA3 CCCC3 DDDD11"));
  EXPECT_EQ(texto(g, 2, 0), QStringLiteral("3"));
  EXPECT_EQ(texto(g, 3, 1), QString());
  EXPECT_EQ(g.rowCount(), g_nro_min_linhas - 1);
  g.LimpaGrade();
  EXPECT_EQ(g.QtdLinhasDados(), 0);
  EXPECT_EQ(g.rowCount(), g_nro_min_linhas - 1);
}

// The rules take the table's values, the cells show them with two decimals:
// each value must reach the rules as its cell shows it (half to even at the
// third decimal), or a cell showing "0,00" would be coloured, one showing
// "30,00" miss the IFR threshold of 30.
TEST(CotacoesGradeTextos, TheRulesSeeTheTableValuesAsTheCellsShowThem)
{
  using C = ColunaCotacoes;
  struct Case {
    ColunaCotacoes coluna;
    QVariant valor;  // as the table holds it
    const char *texto;
  };
  const auto d = [](int64_t raw) { return QVariant::fromValue(Currency::fromRaw(raw)); };
  const auto i = [](qlonglong n) { return QVariant(n); };
  const Case cases[] = {
      {C::Variacao, d(49), "0,00"},           // a sign the cell does not show
      {C::Variacao, d(-49), "0,00"},          // no "-0,00"
      {C::Variacao, d(-50), "0,00"},          // half to even, downwards
      {C::Variacao, d(150), "0,02"},          // half to even, upwards
      {C::Variacao, d(250), "0,02"},
      {C::Variacao, d(-12550), "-1,26"},
      {C::VarNroDias, d(-12345650), "-1.234,56"},
      {C::VarNroDias, d(0), "0,00"},
      {C::IndLat, d(-1234567), "-123,46"},    // no thousands
      {C::IndLat, d(12345000), "1234,50"},
      {C::Ifr, d(299950), "30,00"},           // reaches the threshold only as shown
      {C::Ifr, d(300049), "30,00"},
      {C::Pv, d(10000000000), "1.000.000,00"},
      {C::Pv, d(-1), "0,00"},
      {C::Nn, i(0), "0"},
      {C::Np, i(7), "7"},
      {C::Sv, i(-12), "-12"},
      {C::Ec, i(1000), "1000"},
      {C::Dfm, d(-12345678905), "-1.234.567,89"},
      {C::Dfm, d(-50), "0,00"},
      {C::VariacaoAnt, d(-51), "-0,01"},
      {C::Variacao, QVariant(), "0,00"},      // a null value
      {C::Sv, QVariant(), "0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "coluna " << IndiceColuna(c.coluna) << " " << c.texto);
    QVariantList valores(QtdColunasCotacoes);
    valores[IndiceColuna(c.coluna)] = c.valor;
    QStringList textos(QtdColunasCotacoes);
    textos[IndiceColuna(c.coluna)] = FormataCelulaCotacoes(c.coluna, c.valor);
    EXPECT_EQ(textos.at(IndiceColuna(c.coluna)), QString::fromLatin1(c.texto));
    EXPECT_EQ(ValoresMostradosCotacoes(valores), LeValoresLinhaCotacoes(textos));
  }
  // A short row reads as zeros, as a short row of texts does.
  EXPECT_EQ(ValoresMostradosCotacoes({QStringLiteral("AAAA3")}), ValoresLinhaCotacoes());
}

// The colours and bold follow the values as the cells show them, not the
// four decimals the table holds.
TEST_F(CotacoesGrade, ColoursAndBoldFollowTheValuesAsShown)
{
  g_parame.vlr_negrito_var = Currency::fromInt(5);
  g_parame.vlr_negrito_var_n = Currency::fromInt(5000);
  g_parame.vlr_negrito_dfm = Currency::fromInt(4);
  g_parame.per_vermelho_ifr = 40;
  g_parame.per_verde_ifr = 70;
  TTabelaMemoria &t = dtmTabelas->clidsCotacoes();
  const auto d = [](int64_t raw) { return QVariant::fromValue(Currency::fromRaw(raw)); };
  t.DefineValor(0, QStringLiteral("VARIACAO"), d(49));          // AAAA3
  t.DefineValor(0, QStringLiteral("IFR"), d(400049));
  t.DefineValor(0, QStringLiteral("DFM"), d(-50));
  t.DefineValor(0, QStringLiteral("VAR_NRO_DIAS"), d(-12345650));
  t.DefineValor(0, QStringLiteral("VLR_VOLUME"), d(12345678950));
  t.DefineValor(1, QStringLiteral("VARIACAO"), d(49950));       // BBBB4
  TGradeCotacoes g(SaborGrade::Acoes, estadoGrade());
  g.MontaGradeCotacoes(t);
  const QColor verde(0, 128, 0), vermelho(255, 0, 0);
  const struct {
    int linha, coluna;
    const char *texto;
    QColor cor;
    bool negrito;
  } casos[] = {
      {0, 3, "0,00", QColor(), false},         // 0,0049: no sign shown, no colour
      {0, 1, "AAAA3", QColor(), false},        // the code follows that Var%
      // 40,0049 shows the red threshold; not bold, since Var% shows no rise
      // (the previous day fell: -1,96).
      {0, 6, "40,00", vermelho, false},
      {0, 11, "0,00", QColor(), false},        // -0,005 to even: zero
      {0, 4, "-1.234,56", vermelho, false},    // -1.234,565 to even
      {0, 18, "1.234.567,90", QColor(), false},
      {1, 3, "5,00", verde, true},             // 4,995 shows the bold threshold
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(testing::Message() << "linha " << c.linha << " coluna " << c.coluna);
    EXPECT_EQ(texto(g, c.linha, c.coluna), QString::fromUtf8(c.texto));
    EXPECT_EQ(fonte(g, c.linha, c.coluna), c.cor);
    EXPECT_EQ(negrito(g, c.linha, c.coluna), c.negrito);
  }
  // What the rules read (and the export takes) is what the texts show.
  for (int r = 0; r < g.QtdLinhasDados(); ++r)
    EXPECT_EQ(g.ValoresLinha(r), LeValoresLinhaCotacoes(g.TextosLinha(r))) << "linha " << r;
  EXPECT_EQ(g.ValoresLinha(g.QtdLinhasDados()), ValoresLinhaCotacoes());
}

// The sideways index is rounded away from zero wherever it is rounded: its
// x1,5 product of 1,75 is 2,625 and shows 2,63, not the even 2,62 every other
// indicator would show; the rules (bold, colour) and the export, which read
// the cells, see what the cell shows. Var% keeps half to even beside it.
TEST_F(CotacoesGrade, TheSidewaysIndexRoundsHalvesAwayFromZero)
{
  g_parame.vlr_negrito_il = *Currency::parse(u"9,99");
  g_parame.vlr_negrito_var = Currency::fromInt(50);
  TTabelaMemoria &t = dtmTabelas->clidsCotacoes();
  const auto d = [](int64_t raw) { return QVariant::fromValue(Currency::fromRaw(raw)); };
  const struct {
    int linha;
    int64_t ind_lat;
    const char *texto;
    bool negrito;
  } casos[] = {
      {0, 26250, "2,63", false},   // 1,75 x 1,5
      {1, 11250, "1,13", false},   // 0,75 x 1,5
      {2, 99850, "9,99", true},    // reaches the bold threshold only rounded up
      {3, 26249, "2,62", false},
  };
  for (const auto &c : casos)
    t.DefineValor(c.linha, QStringLiteral("IND_LAT"), d(c.ind_lat));
  t.DefineValor(0, QStringLiteral("VARIACAO"), d(1250));  // 0,125 %: to the even 0,12
  TGradeCotacoes g(SaborGrade::Acoes, estadoGrade());
  g.MontaGradeCotacoes(t);
  const int il = IndiceColuna(ColunaCotacoes::IndLat);
  for (const auto &c : casos) {
    SCOPED_TRACE(testing::Message() << "linha " << c.linha);
    EXPECT_EQ(texto(g, c.linha, il), QString::fromLatin1(c.texto));
    EXPECT_EQ(negrito(g, c.linha, il), c.negrito);
    EXPECT_EQ(g.ValoresLinha(c.linha), LeValoresLinhaCotacoes(g.TextosLinha(c.linha)));
  }
  EXPECT_EQ(texto(g, 0, IndiceColuna(ColunaCotacoes::Variacao)), QStringLiteral("0,12"));
  EXPECT_EQ(ArredondaIndLat(Currency::fromRaw(-26250)), Currency::fromRaw(-26300));
}

// A refill reads the market's new-stock marks in one statement, however
// many rows it lists, and a sort refill in none; the marks are those
// ObtemMarcaAcaoNova gives stock by stock.
TEST_F(CotacoesGrade, ARefillReadsTheNewStockMarksInOneStatement)
{
  // Two business days before 15/03 (12/03 a holiday): new from 13/03, which
  // makes CCCC3 (one quote, on 13/03) new.
  g_parame.nro_acoes_novas = 2;
  // Forty more stocks by fours: first quoted 11/03 (old), 13/03 (new, on
  // the threshold), 14/03 (new), never; one of the options market, first
  // quoted 14/03, is not new under the screen's market.
  QStringList sql;
  const char *const primeiros[] = {"2024-03-11", "2024-03-13", "2024-03-14", nullptr};
  for (int i = 0; i < 40; ++i) {
    const QString codigo = QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0'));
    sql << QStringLiteral("insert into ACAO values ('%1', 'NOVA %1', 'ON', '010', 30)").arg(codigo);
    if (const char *primeiro = primeiros[i % 4])
      for (const QString &data : {QString::fromLatin1(primeiro), QStringLiteral("2024-03-15")})
        sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                              " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('%1', '%2', 1, 1, 1, 1, 1, 1)")
                   .arg(codigo, data);
  }
  sql << QStringLiteral("insert into ACAO values ('OPCN3', 'OPCAO NOVA', 'OPC', '070', 30)")
      << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                        " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('OPCN3', '2024-03-14', 1, 1, 1, 1, 1, 1)");
  executa(sql);

  // The table lists them after the four computed stocks, with three hundred
  // codes the database does not know.
  TTabelaMemoria &t = dtmTabelas->clidsCotacoes();
  const auto acrescenta = [&t](const QString &codigo) {
    const QVariant um = QVariant::fromValue(Currency::fromInt(1));
    t.Append({codigo, QStringLiteral("X ON"), um, um, um, um, um, 1, 1, 1, um, 1, um, um, um, um, qlonglong(1),
              um, um, QString()});
  };
  for (int i = 0; i < 40; ++i)
    acrescenta(QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')));
  acrescenta(QStringLiteral("OPCN3"));
  for (int i = 0; i < 300; ++i)
    acrescenta(QStringLiteral("Z%1").arg(i, 3, 10, QLatin1Char('0')));

  TGradeCotacoes g(SaborGrade::Acoes, estadoGrade());
  const auto marcadas = [&g] {
    QStringList l;
    for (int r = 0; r < g.QtdLinhasDados(); ++r)
      if (g.TextosLinha(r).at(2).endsWith(QLatin1String(" *")))
        l << g.Codigo(r);
    l.sort();
    return l;
  };
  const auto confereMarcas = [&] {
    for (int r = 0; r < g.QtdLinhasDados(); ++r)
      EXPECT_EQ(g.TextosLinha(r).at(2), t.Valor(r, QStringLiteral("DES_ACAO")).toString().trimmed()
                                            + ObtemMarcaAcaoNova(calculo.sql_mercado, g.Codigo(r)))
          << g.Codigo(r).toStdString();
  };

  // An empty list reads nothing.
  TTabelaMemoria vazia = t;
  vazia.EmptyDataSet();
  quint64 antes = ContagemComandos::Executados();
  g.MontaGradeCotacoes(vazia);
  EXPECT_EQ(ContagemComandos::Executados() - antes, 0u);

  antes = ContagemComandos::Executados();
  g.MontaGradeCotacoes(t);
  EXPECT_EQ(ContagemComandos::Executados() - antes, 1u);
  ASSERT_EQ(g.QtdLinhasDados(), 345);
  EXPECT_EQ(g_dat_acao_nova, dia(13));
  QStringList novas{QStringLiteral("CCCC3")};
  for (int i = 0; i < 40; ++i)
    if (i % 4 == 1 || i % 4 == 2)
      novas << QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0'));
  novas.sort();
  EXPECT_EQ(marcadas(), novas);
  EXPECT_EQ(texto(g, 2, 2), QStringLiteral("GAMA ON *"));
  confereMarcas();

  // A sort refill keeps the marks and reads nothing.
  ASSERT_TRUE(OrdenaColunaCotacoes(t, 2));
  antes = ContagemComandos::Executados();
  g.MontaGradeCotacoes(t, false);
  EXPECT_EQ(ContagemComandos::Executados() - antes, 0u);
  EXPECT_EQ(marcadas(), novas);
  confereMarcas();

  // A new computation reads them again: an earlier quote makes N001 old.
  executa({QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                          " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('N001', '2024-03-04', 1, 1, 1, 1, 1, 1)")});
  antes = ContagemComandos::Executados();
  g.MontaGradeCotacoes(t);
  EXPECT_EQ(ContagemComandos::Executados() - antes, 1u);
  novas.removeOne(QStringLiteral("N001"));
  EXPECT_EQ(marcadas(), novas);
  confereMarcas();
}

TEST_F(CotacoesGrade, DescriptionHintNamesSectorMonthAndPortfolios)
{
  int tempo = 0;
  EXPECT_EQ(DicaDescricaoCotacoes(QStringLiteral("AAAA3"), QStringLiteral("ALFA ON (2)"), calculo.sql_mercado, &tempo),
            QStringLiteral("BANCOS - 03/2024\nCORRETORA A - MENSAL - 50%\nCORRETORA B - MENSAL - 20%"));
  EXPECT_EQ(tempo, 6500);
  // Held by no active portfolio of the month and not new: the sector only.
  EXPECT_EQ(DicaDescricaoCotacoes(QStringLiteral("BBBB4"), QStringLiteral("BETA PN"), calculo.sql_mercado, &tempo),
            QStringLiteral("BANCOS"));
  EXPECT_EQ(tempo, 2501);
  EXPECT_EQ(DicaDescricaoCotacoes(QStringLiteral("CCCC3"), QStringLiteral("GAMA ON *"), calculo.sql_mercado, &tempo),
            QStringLiteral("SETOR NÃO ENCONTRADO - NOVA"));
}

}  // namespace
