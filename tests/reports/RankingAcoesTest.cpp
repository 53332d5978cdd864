/*
 * Checks how stocks are ranked by one indicator or by the average of four, and how the result is
 * printed and exported. A run fills work tables from the test market, rescales the figures to a 0
 * to 100 scale where an average is wanted, and selects the ten best or ten worst rows. Those rows
 * then feed the PDF report, its bar chart and the spreadsheet, which are read back and compared
 * with figures worked out by hand. The runs of a test share the database tables, so tests that run
 * several cases empty them in between.
 */
#include "reports/RankingAcoes.h"

#include "core/base/DiasUteis.h"
#include "core/data/Global_DB.h"
#include "platform/Planilha.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "platform/ShellOpen.h"
#include "reports/RelRankingAcoes.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/platform/LeitorXlsx.h"
#include "tests/reports/MercadoRanking.h"
#include "tests/reports/PaginaPdf.h"
#include "tests/reports/TextosPlanilha.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced without a check, so texto has to be a number that parse
// accepts, with a point as decimal separator.
Currency moeda(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

TEST(CoeficientesRanking, TakeTheLargestTo100AndTheSmallestTo0WithHalvesToEven)
{
  // The expected values follow from a = 100 / (maximo - minimo) and b = 100 - a x maximo, both
  // held to four decimals. For 3 and 0, a = 33.3333 and b = 100 - 99.9999 = 0.0001, so the minimum
  // ends at 0.0001 and not at 0. Equal extremes leave no range to divide by, hence the separate
  // cases with a fixed 100.
  const struct {
    const char *maximo, *minimo, *valor, *esperado;
  } casos[] = {
      {"10", "-12", "10", "100.0000"},
      {"10", "-12", "-12", "-0.0010"},   // a = 4.5455 rounded: the lowest lands just below 0
      {"3", "0", "0", "0.0001"},
      {"16", "0", "0.0002", "0.0012"},   // 6.25 x 0.0002 = 0.00125: half to even
      {"16", "0", "0.0006", "0.0038"},   // 0.00375
      {"5", "5", "5", "100.0000"},       // all equal: every value 100
      {"-2", "-2", "-2", "100.0000"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.maximo, c.minimo, c.valor).toStdString());
    const t_varset v = CalculaCoeficientes100(moeda(c.maximo), moeda(c.minimo));
    EXPECT_EQ(CalculaValor100(v, moeda(c.valor)).toPlainString(), QString::fromLatin1(c.esperado));
  }
}

// Adds the stock ranking run to the shared market fixture, plus two helpers that flatten the rows
// to text, so that one comparison covers both content and order.
class RankingAcoes : public MercadoRankingTeste {
protected:
  // One run as the dialog makes it for D = 16/12 and N = 5, leaving the
  // work tables filled for a look, then the ranked rows.
  QList<t_linha_ranking> calcula(int indicador, int ordem, const t_filaco &filtro = {})
  {
    const t_calculo_ranking c = calculaIndicadores(indicador, ordem, filtro);
    CalculaRankingAcoes(c);
    // The selection gets only the indicator and the order, not c, so it depends on what the two
    // calls before it left behind and has to come last.
    return SelecionaRankingAcoes(indicador, ordem);
  }

  static QStringList codigos(const QList<t_linha_ranking> &l)
  {
    QStringList out;
    for (const t_linha_ranking &r : l)
      out << r.cod_acao;
    return out;
  }
  // Keeps all four decimals of the value, so a cut-off digit can be told from a rounded one.
  static QStringList valores(const QList<t_linha_ranking> &l)
  {
    QStringList out;
    for (const t_linha_ranking &r : l)
      out << r.cod_acao + QLatin1Char('=') + r.valor.toPlainString();
    return out;
  }
};

// VAR%(N) is the selected indicator, yet the columns of the other three are filled as well; the
// average of all four relies on that. The extremes used further down come from here: 10 and -12
// for the variation, 0.83 and -1 for DFM, which gives the ranges 22 and 1.83.
TEST_F(RankingAcoes, EngineLinesOfTheKeptStocks)
{
  calcula(1, 0);
  // The figures the hand computations below stand on; LLLL3 is not stable.
  EXPECT_EQ(tabela(QStringLiteral("select COD_ACAO, NRO_DIAS_INDICES, cast(VAR_NRO_DIAS as varchar(24)),"
                                  " cast(IFR as varchar(24)), SV, cast(DFM as varchar(24)), QTD_CARTEIRAS, IDF_SETOR"
                                  " from T_ACAO_INDICADOR order by COD_ACAO")),
            QStringLiteral("AAAA3|5|10.0000|100.0000|1|0.8300|0|101;"
                           "BBBB3|5|5.0000|100.0000|1|0.4200|0|101;"
                           "CCCC3|5|2.0000|100.0000|1|0.1700|0|102;"
                           "DDDD3|5|2.0000|100.0000|1|0.1700|0|102;"
                           "EEEE3|5|0.0000|50.0000|0|0.0000|0|102;"
                           "FFFF3|5|-1.0000|0.0000|-1|-0.0800|0|103;"
                           "GGGG3|5|-3.0000|0.0000|-1|-0.2500|0|103;"
                           "HHHH3|5|-6.0000|0.0000|-1|-0.5000|0|104;"
                           "IIII3|5|-12.0000|0.0000|-1|-1.0000|0|0;"
                           "JJJJ3|5|6.0000|100.0000|1|0.5000|0|0;"
                           "KKKK3|5|3.0000|100.0000|1|0.2500|0|105"));
}

// Eleven stocks are kept but ten are listed, so IIII3 drops out of the best and AAAA3 out of the
// worst. CCCC3 and DDDD3 tie at 2%, and DDDD3 leads in both directions: reversing the ranking does
// not reverse the volume order. With rule N, LLLL3 enters on top and pushes HHHH3 out.
TEST_F(RankingAcoes, VarNBestAndWorstInOrderTheLargerVolumeFirstOnATie)
{
  const struct {
    const char *regra;
    int ordem;
    const char *esperado;
  } casos[] = {
      {"S", 0, "AAAA3 JJJJ3 BBBB3 KKKK3 DDDD3 CCCC3 EEEE3 FFFF3 GGGG3 HHHH3"},
      {"S", 1, "IIII3 HHHH3 GGGG3 FFFF3 EEEE3 DDDD3 CCCC3 KKKK3 BBBB3 JJJJ3"},
      // Without the rule the stock that misses a quote is ranked too.
      {"N", 0, "LLLL3 AAAA3 JJJJ3 BBBB3 KKKK3 DDDD3 CCCC3 EEEE3 FFFF3 GGGG3"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.esperado);
    // The rule has to be in place before calcula, since it decides which stocks enter the work
    // tables.
    defineRegraEstavel(QLatin1String(c.regra));
    EXPECT_EQ(codigos(calcula(1, c.ordem)).join(u' '), QLatin1String(c.esperado));
    // A run leaves its rows in both tables, so they are emptied before the next case fills them
    // again.
    LimpaTRelIndicador();
    LimpaTAcaoIndicador();
  }
}

TEST_F(RankingAcoes, TodosIsTheAverageOfTheFourRescaledIndicators)
{
  // VAR%(N): a = 100 / 22 = 4,5455, b = 54,5450; IFR%(N): a = 1, b = 0;
  // SV(N): a = 50, b = 50; DFM(N): a = 100 / 1,83 = 54,6448, b = 54,6448.
  // JJJJ3: (81,8180 + 100 + 100 + 81,9672) / 4 = 90,9463
  // BBBB3: (77,2725 + 100 + 100 + 77,5956) / 4 = 88,717025
  // KKKK3: (68,1815 + 100 + 100 + 68,3060) / 4 = 84,121875
  // CCCC3, DDDD3: (63,6360 + 100 + 100 + 63,9344) / 4 = 81,8926
  // EEEE3: (54,5450 + 50 + 50 + 54,6448) / 4 = 52,29745
  // FFFF3: (49,9995 + 0 + 0 + 50,2732) / 4 = 25,068175
  // GGGG3: (40,9085 + 40,9836) / 4 = 20,473025; HHHH3: (27,2720 + 27,3224) / 4 = 13,6486
  // IIII3: (-0,0010 + 0) / 4 = -0,00025
  // The database's quotient keeps four decimals, the rest cut off.
  EXPECT_EQ(valores(calcula(0, 0)),
            QStringList({"AAAA3=100.0000", "JJJJ3=90.9463", "BBBB3=88.7170", "KKKK3=84.1218", "DDDD3=81.8926",
                         "CCCC3=81.8926", "EEEE3=52.2974", "FFFF3=25.0681", "GGGG3=20.4730", "HHHH3=13.6486"}));
  // The limit of ten belongs to the selection: the table keeps all eleven stocks for each of the
  // four indicators.
  EXPECT_EQ(tabela(QStringLiteral("select COD_INDICADOR, count(*) from T_REL_INDICADOR group by 1 order by 1")),
            QStringLiteral("DFM(N)|11;IFR%(N)|11;SV(N)|11;VAR%(N)|11"));
  LimpaTRelIndicador();
  LimpaTAcaoIndicador();
  EXPECT_EQ(codigos(calcula(0, 1)).join(u' '),
            QStringLiteral("IIII3 HHHH3 GGGG3 FFFF3 EEEE3 DDDD3 CCCC3 KKKK3 BBBB3 JJJJ3"));
  // The cut goes towards zero for negative values too: -0.00025 becomes -0.0002, not -0.0003.
  EXPECT_EQ(valores(calcula(0, 1)).first(), QStringLiteral("IIII3=-0.0002"));
}

// With equal extremes the indicator cannot separate the stocks, so it adds the same 100 to each
// sum and the order comes from the other two. JJJJ3, for instance, gets (50 + 100 + 100 + 50) / 4
// = 75.
TEST_F(RankingAcoes, AnIndicatorEqualForAllStocksAdds100ToEach)
{
  // Only the rises: IFR%(N) is 100 and SV(N) 1 for all of them.
  t_filaco filtro;
  // The condition names a parameter and its value travels separately in valores. A close above 10
  // leaves the six rising stocks, so the extremes, and with them a and b, are those of the
  // filtered set and not of the whole market.
  filtro.texto = QStringLiteral("a.VLR_FECHAMENTO > :VlrCriterio1");
  filtro.valores = {Currency::fromInt(10)};
  // VAR%(N): a = 12,5, b = -25; DFM(N): a = 151,5152, b = -25,7576.
  // BBBB3: (37,5 + 100 + 100 + 37,8788) / 4 = 68,8447; KKKK3: (12,5 + 200 + 12,1212) / 4
  // = 56,1553; CCCC3 and DDDD3 are the lowest of both others: (0 + 100 + 100 + 0) / 4.
  EXPECT_EQ(valores(calcula(0, 0, filtro)),
            QStringList({"AAAA3=100.0000", "JJJJ3=75.0000", "BBBB3=68.8447", "KKKK3=56.1553", "DDDD3=50.0000",
                         "CCCC3=50.0000"}));
  EXPECT_EQ(tabela(QStringLiteral("select distinct cast(VLR_100 as varchar(24)) from T_REL_INDICADOR"
                                  " where COD_INDICADOR in ('IFR%(N)', 'SV(N)')")),
            QStringLiteral("100.0000"));
}

// Unlike 0, which stands for the average of all four, -1 matches no indicator: the result is an
// empty list and no rescaled rows are written.
TEST_F(RankingAcoes, NoIndicatorSelectedRanksNothing)
{
  EXPECT_TRUE(calcula(-1, 0).isEmpty());
  EXPECT_EQ(linhas("T_REL_INDICADOR"), 0);
}

// ------------------------------------------------------------- the report

class RelatorioRanking : public RankingAcoes {
protected:
  t_rel_ranking relatorio(int indicador, int ordem)
  {
    t_rel_ranking r;
    r.indicador = indicador;
    r.des_indicador = QString::fromLatin1(ObtemIndicadorRanking(indicador).cod_indicador);
    r.ordem = ordem;
    // Only the text to be printed; it has to agree with the five quotes that calcula works with.
    r.des_nro = QStringLiteral("5");
    r.linhas = calcula(indicador, ordem);
    // The period is not set in r but on the fixture, and must be there before the PDF is written,
    // because the header prints it.
    definePeriodo("09/12/2024");
    return r;
  }
  QString pdf(const t_rel_ranking &r, const QString &nome)
  {
    const QString caminho = m_pasta.filePath(nome + QStringLiteral(".pdf"));
    QString erro;
    // EXPECT is used because ASSERT needs a function returning void; after a failure the path is
    // still returned and the caller goes on. The false selects the stock report instead of the
    // sector one.
    EXPECT_TRUE(GravaPdfRelRanking(r, false, caminho, erro)) << erro.toStdString();
    return caminho;
  }
  // Removed with its contents when the fixture of the test is destroyed, so file names need to be
  // unique only within one test.
  QTemporaryDir m_pasta;
};

TEST_F(RelatorioRanking, Rel04ShowsItsHeaderAndRows)
{
  const QString arquivo = pdf(relatorio(1, 0), QStringLiteral("rel04"));
  QString erro;
  const QStringList paginas = LeitorPdf::paginas(arquivo, erro);
  ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
  ASSERT_EQ(paginas.size(), 1);
  const QStringList l = LeitorPdf::linhas(paginas.first());
  const QString texto = l.join(u'\n');
  for (const char *t : {"Rel-04", "Ranking das Ações", "Velbrook", "Mercado : MERCADO À VISTA", "Perfil : PRINCIPAL",
                        "Período Cotações : 09/12/2024 a 16/12/2024", "Nro. Cotações : 5", "Indicador : VAR%(N)",
                        "Ações : 10 Melhores", "Item Ação Descrição Setor Variação (%)",
                        "1 AAAA3 EMPRESA A ON Bancos 10,00", "5 DDDD3 EMPRESA D ON Energia Elétrica 2,00",
                        "8 FFFF3 EMPRESA F ON Mineração e Siderurgia -1,00", "10 HHHH3 EMPRESA H ON Saúde -6,00"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
  // IIII3 is eleventh by variation, so the printed list must stop before it.
  EXPECT_FALSE(texto.contains(QStringLiteral("IIII3")));

  // SV(N) prints whole numbers under "Valor".
  const QString sv = pdf(relatorio(3, 1), QStringLiteral("rel04sv"));
  // value(0) yields an empty text when no page could be read, so the checks below fail with a
  // message instead of indexing past the end.
  const QString textoSv = LeitorPdf::linhas(LeitorPdf::paginas(sv, erro).value(0)).join(u'\n');
  EXPECT_TRUE(textoSv.contains(QStringLiteral("Item Ação Descrição Setor Valor"))) << textoSv.toStdString();
  EXPECT_TRUE(textoSv.contains(QStringLiteral("1 FFFF3 EMPRESA F ON Mineração e Siderurgia -1"))) << textoSv.toStdString();
  EXPECT_TRUE(textoSv.contains(QStringLiteral("Ações : 10 Piores")));
}

TEST_F(RelatorioRanking, ChartGrowsWithTheZoomAndColoursItsBarsBySign)
{
  const t_rel_ranking r = relatorio(1, 0);  // six rises, one unchanged, three falls
  const QColor verde(60, 179, 113), vermelho(240, 128, 128);
  QList<BarrasGrafico> porZoom;
  // The same r serves all zooms and the lambda uses zoom only to name the file, so the drawing
  // takes its zoom from outside the report data. A fatal failure inside stops the test here,
  // before larguras is indexed.
  ASSERT_NO_FATAL_FAILURE(barrasPorZoom(
      {100, 125, 150, 90}, [&](int zoom) { return pdf(r, QStringLiteral("zoom%1").arg(zoom)); }, verde, vermelho,
      QStringLiteral("rel04"), porZoom));
  QList<int> larguras;
  for (const BarrasGrafico &b : porZoom) {
    SCOPED_TRACE(b.zoom);
    // The rises come first, the falls last; the falls hang below the rises.
    EXPECT_LT(b.verdes.left(), b.vermelhas.left());
    // Coordinates grow to the right and downwards, so a larger bottom means lower on the page.
    EXPECT_GT(b.vermelhas.right(), b.verdes.right());
    EXPECT_GT(b.vermelhas.bottom(), b.verdes.bottom());
    // The united rectangle spans from the first rise to the last fall, so its width measures the
    // whole row of bars.
    larguras << (b.verdes | b.vermelhas).width();
  }
  // Indexes follow the order of the zoom list: 100, 125, 150, 90.
  EXPECT_LT(larguras[0], larguras[1]);
  EXPECT_LT(larguras[1], larguras[2]);
  // Another zoom keeps the design of 100.
  EXPECT_EQ(larguras[3], larguras[0]);
}

// Plot area and title depend on the zoom alone, while the market affects only the label font: at
// 100 and 125, markets 3 and 4 get one size less than market 0. Each step of 25 adds 180 to the
// right edge and 130 to the bottom, as in 700 + 180 = 880. Zoom 0 falls back to the measures of
// 100.
TEST_F(RelatorioRanking, ChartMeasuresByZoomAndMarket)
{
  const struct {
    int zoom, mercado;
    QRect plotagem;
    QPoint titulo;
    int fonte;
  } casos[] = {
      {100, 0, QRect(QPoint(10, 60), QPoint(700, 560)), QPoint(280, 10), 7},
      {100, 3, QRect(QPoint(10, 60), QPoint(700, 560)), QPoint(280, 10), 6},
      {125, 0, QRect(QPoint(10, 60), QPoint(880, 690)), QPoint(350, 10), 8},
      {125, 4, QRect(QPoint(10, 60), QPoint(880, 690)), QPoint(350, 10), 7},
      {150, 5, QRect(QPoint(10, 60), QPoint(1060, 820)), QPoint(420, 10), 8},
      {0, 0, QRect(QPoint(10, 60), QPoint(700, 560)), QPoint(280, 10), 7},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.zoom);
    const t_medidas_grafico m = ObtemMedidasGrafico(c.zoom, static_cast<SmallInt>(c.mercado));
    EXPECT_EQ(m.plotagem, c.plotagem);
    EXPECT_EQ(m.titulo, c.titulo);
    EXPECT_EQ(m.fonte_rotulos, c.fonte);
  }
}

// ------------------------------------------------------------- the export

TEST_F(RelatorioRanking, ExportWritesTheSheetTheWayTheReportShowsIt)
{
  const t_rel_ranking r = relatorio(1, 1);
  t_exportacao_ranking e;
  e.des_indicador = r.des_indicador;
  e.indicador = 1;
  e.ordem = 1;
  e.des_nro = QStringLiteral("5");
  e.linhas = r.linhas;
  QString aberto;
  ASSERT_NO_FATAL_FAILURE(exportaPlanilha(m_pasta, [&e] { return ExportaRanking(e); }, aberto));

  const LeitorXlsx::Pasta p(aberto);
  ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
  EXPECT_EQ(p.folhas, QStringList{QStringLiteral("Ranking das Ações")});
  const TextoPlanilha textos[] = {
      {1, 1, "Mercado:", true, ""},           {1, 3, "MERCADO À VISTA", false, "000080"},
      {2, 1, "Período Cotações:", true, ""},  {2, 3, "09/12/2024 a 16/12/2024", false, "000080"},
      {2, 6, "Nro.Cotações:", true, ""},      {2, 10, "Indicador:", true, ""},
      {2, 11, "VAR%(N)", false, "000080"},    {2, 13, "Ações: ", true, ""},
      {2, 14, "10 Piores", false, "FF0000"},  {4, 1, "Item", true, ""},
      {4, 2, "Ação", true, ""},               {4, 3, "Descrição", true, ""},
      {4, 6, "Setor", true, ""},              {4, 11, "Variação (%)", true, ""},
      {5, 2, "IIII3", false, ""},             {5, 3, "EMPRESA I ON", false, ""},
      {6, 6, "Saúde", false, ""},
  };
  confereTextos(p, textos);
  // Stops the test before a missing cell is dereferenced.
  ASSERT_NE(p.celula(2, 8), nullptr);
  // des_nro is text, but the sheet stores it as a number, with the left alignment set explicitly.
  EXPECT_EQ(p.celula(2, 8)->numero(), 5);
  EXPECT_EQ(p.estilo(2, 8).alinhamento, QStringLiteral("left"));
  EXPECT_EQ(p.estilo(2, 8).corFonte, QStringLiteral("000080"));
  ASSERT_NE(p.celula(5, 11), nullptr);
  EXPECT_EQ(p.celula(5, 11)->numero(), -12);
  EXPECT_EQ(p.estilo(5, 11).formato, QStringLiteral("#,##0.00"));
  EXPECT_EQ(p.celula(14, 1)->numero(), 10);
  EXPECT_EQ(p.estilo(14, 1).alinhamento, QStringLiteral("center"));
  // Headings are in row 4 and the rows start at 5, so ten stocks end at row 14.
  EXPECT_EQ(p.ultimaLinha(), 14);
  // The file keeps whole pixels of the width.
  EXPECT_NEAR(p.largura(1), 8.18, 0.08);
  // A minimum and not an exact width, since this column may come out wider from its contents.
  EXPECT_GE(p.largura(2), 6.65 - 0.08);
  for (int c = 3; c <= 8; ++c)
    EXPECT_NEAR(p.largura(c), 8.09, 0.08) << c;

  // "10 Melhores" in green; SV(N) in whole numbers.
  Planilha sv;
  // Keeps the rows and des_indicador of the first export; only the two codes change, so the
  // heading, number format and colour checked below must follow from these.
  t_exportacao_ranking e2 = e;
  e2.indicador = 3;
  e2.ordem = 0;
  PreenchePlanilhaRanking(sv, e2);
  EXPECT_EQ(sv.celula(2, 14)->texto, QStringLiteral("10 Melhores"));
  EXPECT_EQ(sv.celula(2, 14)->corFonte, QColor(0, 128, 0));
  EXPECT_EQ(sv.celula(4, 11)->texto, QStringLiteral("Valor"));
  EXPECT_EQ(sv.celula(5, 11)->formato, QStringLiteral("#,##0"));
  // This sheet stays in memory and never passes through a file, so the widths can be compared
  // exactly.
  EXPECT_EQ(sv.larguraColuna(1), 8.18);
  for (int c = 3; c <= 8; ++c)
    EXPECT_EQ(sv.larguraColuna(c), 8.09) << c;
  // Column B is widened to 6,65 only when it came out narrower.
  EXPECT_EQ(sv.larguraColuna(2), 6.65);
  t_exportacao_ranking largo = e2;
  // A twelve-character code makes the column wider than the minimum, which must then not shrink
  // it. Changing the copy leaves the rows of e2 as they were.
  largo.linhas.first().cod_acao = QStringLiteral("ABCDEFGHIJ11");
  Planilha larga;
  PreenchePlanilhaRanking(larga, largo);
  EXPECT_GT(larga.larguraColuna(2), 6.65);
}

}  // namespace
