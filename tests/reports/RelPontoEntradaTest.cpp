/*
 * Tests the entry and exit points report in its two outputs, the PDF and the spreadsheet, and the
 * rule that colours a stock by its change against a limit. One fixture builds four fixed rows, two
 * exactly on the limit and two just inside it, and both outputs are made from them. The PDF is
 * read back as text, as word boxes and as a rendered image; the sheet is read back from its
 * exported file and also filled in memory. The limit lives in the global g_parame, not in the
 * report data, so changing it recolours the same rows.
 */
#include "reports/RelPontoEntrada.h"

#include "core/data/Global_DB.h"
#include "platform/Planilha.h"
#include "platform/ShellOpen.h"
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

// The text must parse, as the result is dereferenced unchecked; decimals are written with a point.
Currency moeda(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

TEST(CorPontoEntrada, FallsAtMinusXAreOrangeRisesAtXRedTheFirstTestWinning)
{
  // A default QColor is invalid and stands for a stock left in the normal text colour.
  const QColor laranja(255, 140, 0), vermelho(255, 0, 0), normal;
  const struct {
    const char *variacao, *limite;
    // Both limits are inclusive: with 2.5, a change of -2.50 is orange and -2.49 is not. With a
    // limit of 0, a change of 0 meets both conditions, and orange wins because it is tested first.
    QColor cor;
  } casos[] = {
      {"-2.50", "2.5", laranja}, {"-9.00", "2.5", laranja}, {"-2.49", "2.5", normal}, {"0", "2.5", normal},
      {"2.49", "2.5", normal},   {"2.50", "2.5", vermelho}, {"0", "0", laranja},      {"-0.01", "0", laranja},
      {"0.01", "0", vermelho},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 / %2").arg(QLatin1String(c.variacao), QLatin1String(c.limite)).toStdString());
    EXPECT_EQ(CorPontoEntrada(moeda(c.variacao), moeda(c.limite)), c.cor);
  }
  // The short form keeps only the decimals that are needed, up to the four of 1.0001, and writes
  // them after a comma.
  const struct {
    const char *valor, *texto;
  } curtos[] = {{"3", "3"}, {"2.5", "2,5"}, {"0.25", "0,25"}, {"0", "0"}, {"10", "10"}, {"1.0001", "1,0001"}};
  for (const auto &c : curtos)
    EXPECT_EQ(FormataCurtoMoeda(moeda(c.valor)), QString::fromLatin1(c.texto));
}

class RelatorioPontoEntrada : public MercadoRankingTeste {
protected:
  void preparaTeste() override
  {
    MercadoRankingTeste::preparaTeste();
    definePeriodo("09/12/2024");
    // The limit that the rows of relatorio() are built around: -2.5 and 2.5 touch it, 2.49 and
    // -2.49 fall short by 0.01.
    g_parame.vlr_negrito_var = moeda("2.5");
  }

  // Builds one stock's row from literals. A second support of 0 with 0 days means there is none
  // and prints as a dash; a sector of 0 prints no sector name. The company and sector names
  // expected in the outputs are not set here: the report finds them from the code and the sector
  // number.
  static t_ponent linha(const char *cod, int setor, const char *dif, const char *s1, int d1, const char *s2, int d2,
                        const char *maximo, const char *var)
  {
    t_ponent p;
    p.cod_acao = QString::fromLatin1(cod);
    p.idf_setor = setor;
    p.vlr_dif_fecham = moeda(dif);
    p.vlr_suporte_1 = moeda(s1);
    p.nro_dias_1 = static_cast<int16_t>(d1);
    p.vlr_suporte_2 = moeda(s2);
    p.nro_dias_2 = static_cast<int16_t>(d2);
    p.vlr_maximo = moeda(maximo);
    p.vlr_per_var = moeda(var);
    return p;
  }

  // An orange stock with one support, a red one with two, two uncoloured.
  t_rel_ponto_entrada relatorio()
  {
    t_rel_ponto_entrada r;
    r.des_nro = QStringLiteral("5");
    r.des_valores = QStringLiteral("FECHAMENTO");
    r.des_nro_acoes = QStringLiteral("4");
    r.des_nro_min_vezes = QStringLiteral("2");
    // The first resistance has four decimals to show the rounding on paper, where 10.1167 becomes
    // 10,12.
    r.linhas = {linha("EEEE3", 102, "0", "10", 3, "0", 0, "10.1167", "-2.5"),
                linha("FFFF3", 103, "0.1", "9.9", 2, "10", 4, "10", "2.5"),
                linha("GGGG3", 103, "0.3", "10", 5, "0", 0, "10", "2.49"),
                linha("IIII3", 0, "1.2", "10", 5, "9", 2, "10.5", "-2.49")};
    return r;
  }

  QTemporaryDir m_pasta;
};

// Text edges blend with the paper: a pixel counts by its hue.
bool perto(QRgb p, QColor c)
{
  // Red and orange differ in their green part, so the two ranges leave a gap between 50 and 110
  // where a pixel counts as neither. Any colour other than this orange is taken as red.
  if (c == QColor(255, 140, 0))
    return qRed(p) > 220 && qGreen(p) > 110 && qGreen(p) < 170 && qBlue(p) < 60;
  return qRed(p) > 220 && qGreen(p) < 50 && qBlue(p) < 50;
}

// The rows of the page where a colour is drawn.
QList<int> linhasCor(const QImage &img, QColor cor)
{
  // Each row is listed once, from the top down, so first() is the highest place where the colour
  // appears.
  QList<int> ys;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (perto(img.pixel(x, y), cor)) {
        ys << y;
        break;
      }
  return ys;
}

TEST_F(RelatorioPontoEntrada, Rel03ShowsTheSupportsDashesLegendAndColours)
{
  const QString arquivo = m_pasta.filePath(QStringLiteral("rel03.pdf"));
  QString erro;
  ASSERT_TRUE(GravaPdfRelPontoEntrada(relatorio(), arquivo, erro)) << erro.toStdString();
  const QStringList paginas = LeitorPdf::paginas(arquivo, erro);
  ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
  ASSERT_EQ(paginas.size(), 1);
  const QString texto = LeitorPdf::linhas(paginas.first()).join(u'\n');
  // The days of each support follow it in brackets, and the legend takes its limit from g_parame
  // and its number of quotes from des_nro. On paper a space stands before the percent sign; the
  // sheet's legend has none.
  for (const char *t : {"Rel-03", "Pontos de Entrada e Saída", "Velbrook", "Perfil : PRINCIPAL", "Mercado : MERCADO À VISTA",
                        "Período Cotações : 09/12/2024 a 16/12/2024", "Nro. Cotações : 5", "Valores : FECHAMENTO",
                        "Nro. Ações : 4", "Nro. Min. Vezes : 2",
                        "Descrição Setor Dif.Fecham 1° Suporte 2° Suporte Resistência",
                        "1 EEEE3 EMPRESA E ON Energia Elétrica 0,00 10,00 (3) - 10,12",
                        "2 FFFF3 EMPRESA F ON Mineração e Siderurgia 0,10 9,90 (2) 10,00 (4) 10,00",
                        "4 IIII3 EMPRESA I ON 1,20 10,00 (5) 9,00 (2) 10,50", "Observações :",
                        "1 - As ações em LARANJA são aquelas que tiveram uma DESVALORIZAÇÃO maior ou igual a 2,5 % nas últimas 5 cotações.",
                        "2 - As ações em VERMELHO são aquelas que tiveram uma VALORIZAÇÃO maior ou igual a 2,5 % nas últimas 5 cotações."})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();

  // pdftoppm appends the page number and extension to this base name, hence the pattern used to
  // find the file. The name also keeps the images apart from rel03.pdf.
  const QString base = m_pasta.filePath(QStringLiteral("rel03-p"));
  LeitorPdf::executa(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), arquivo, base}, erro);
  ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
  const QStringList pngs = QDir(m_pasta.path()).entryList({QStringLiteral("rel03-p*.png")});
  ASSERT_EQ(pngs.size(), 1);
  const QImage img(m_pasta.filePath(pngs.first()));
  // Orange: the first row and "LARANJA"; red: the second row and
  // "VERMELHO"; the rows between them in the normal colour.
  const QList<int> laranja = linhasCor(img, QColor(255, 140, 0));
  const QList<int> vermelho = linhasCor(img, QColor(255, 0, 0));
  // Both lists must hold something before first() is called on them below.
  ASSERT_FALSE(laranja.isEmpty());
  ASSERT_FALSE(vermelho.isEmpty());
  EXPECT_LT(laranja.first(), vermelho.first());
  // Skips the coloured stock's own text: at 100 dots per inch, 20 pixels are about 5 mm. The next
  // row in the same colour is then expected to belong to the legend.
  const auto legendaLaranja = std::find_if(laranja.begin(), laranja.end(), [&](int y) { return y > laranja.first() + 20; });
  const auto legendaVermelha = std::find_if(vermelho.begin(), vermelho.end(), [&](int y) { return y > vermelho.first() + 20; });
  ASSERT_NE(legendaLaranja, laranja.end());
  ASSERT_NE(legendaVermelha, vermelho.end());
  // Despite their names, these hold the heights where the legend's coloured words begin, not where
  // rows 1 and 2 end.
  const int fimLinha1 = *legendaLaranja, fimLinha2 = *legendaVermelha;
  // The legend lies well below the rows: nothing coloured for rows 3 and 4.
  EXPECT_GT(fimLinha1, vermelho.first() + 50);
  // The legend explains orange first and red below it.
  EXPECT_GT(fimLinha2, fimLinha1);
}

// The item number stands at the right of its column and the code at the
// left of the next: on paper a clear gap lies between them, in the titles
// and on every row.
TEST_F(RelatorioPontoEntrada, Rel03KeepsTheItemApartFromTheCode)
{
  const QString arquivo = m_pasta.filePath(QStringLiteral("rel03.pdf"));
  QString erro;
  ASSERT_TRUE(GravaPdfRelPontoEntrada(relatorio(), arquivo, erro)) << erro.toStdString();
  const LeitorPdf::Documento d = LeitorPdf::palavras(arquivo, erro);
  ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
  // Word boxes are measured in points, 72 to the inch, so 2 mm are about 5.67 points.
  const double doisMm = 2 * 72 / 25.4;
  const struct {
    const char *item, *codigo;
  } pares[] = {{"Item", "Ação"}, {"1", "EEEE3"}, {"2", "FFFF3"}, {"3", "GGGG3"}, {"4", "IIII3"}};
  for (const auto &c : pares) {
    SCOPED_TRACE(c.codigo);
    const QList<LeitorPdf::Palavra> codigos = d.procura(QString::fromUtf8(c.codigo));
    // A code occurs once on the page, which makes it a sure anchor; a bare digit such as "2" can
    // occur elsewhere, so the item is looked for by its place beside the code.
    ASSERT_EQ(codigos.size(), 1);
    const QRectF codigo = codigos.first().caixa;
    // The item's number on the code's line.
    QRectF item;
    for (const LeitorPdf::Palavra &w : d.procura(QString::fromUtf8(c.item)))
      if (std::abs(w.caixa.center().y() - codigo.center().y()) < 2 && w.caixa.right() <= codigo.left() + 1)
        item = w.caixa;
    ASSERT_FALSE(item.isNull());
    EXPECT_GE(codigo.left() - item.right(), doisMm);
  }
  // Saves a picture for viewing only when the variable is set; no check depends on it.
  if (const QString dir = qEnvironmentVariable("VELBROOK_SCREENSHOT_DIR"); !dir.isEmpty()) {
    QDir().mkpath(dir);
    paginaPdf(arquivo, 110).save(QDir(dir).filePath(QStringLiteral("rel03_colunas.png")));
  }
}

TEST_F(RelatorioPontoEntrada, SheetReadBackCellsFontsAndWidths)
{
  const t_rel_ponto_entrada r = relatorio();
  QString aberto;
  // The wrapper ends this test if the helper fails, since the path in aberto could not be relied
  // on then.
  ASSERT_NO_FATAL_FAILURE(exportaPlanilha(m_pasta, [&r] { return ExportaPontoEntrada(r); }, aberto));

  const LeitorXlsx::Pasta p(aberto);
  ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
  EXPECT_EQ(p.folhas, QStringList{QStringLiteral("Pontos de Entrada e Saída")});
  // Titles stand on row 4 and the stocks on rows 5 to 8. Columns 14 and 15 hold a dash as text
  // when there is no second support, as on rows 5 and 7; FFFF3 on row 6 has one, so its numbers
  // are checked in the next table.
  const TextoPlanilha textos[] = {
      {1, 1, "Mercado:", true, ""},          {1, 3, "MERCADO À VISTA", false, "000080"},
      {2, 1, "Período Cotações:", true, ""}, {2, 3, "09/12/2024 a 16/12/2024", false, "000080"},
      {2, 6, "Nro. Cotações:", true, ""},    {2, 10, "Valores:", true, ""},
      {2, 11, "FECHAMENTO", false, "000080"}, {2, 13, "Nro.Ações:", true, ""},
      {2, 16, "Nro.Min.Vezes:", true, ""},   {4, 11, "Dif.Fec", true, ""},
      {4, 13, "Nr.Vezes 1", true, ""},       {4, 16, "Resistência", true, ""},
      {5, 2, "EEEE3", false, "FF8C00"},      {5, 3, "EMPRESA E ON", false, "FF8C00"},
      {5, 14, "          -", false, "FF8C00"}, {5, 15, "          -", false, "FF8C00"},
      {6, 6, "Mineração e Siderurgia", false, "FF0000"}, {7, 2, "GGGG3", false, ""},
      {7, 14, "          -", false, ""},     {8, 2, "IIII3", false, ""},
      {10, 1, "Observações:", true, ""},
      {12, 1, "1 - As ações em LARANJA são aquelas que tiveram uma DESVALORIZAÇÃO maior ou igual a 2,5% nas últimas 5 cotações.", false, ""},
      {13, 1, "2 - As ações em VERMELHO são aquelas que tiveram uma VALORIZAÇÃO maior ou igual a 2,5% nas últimas 5 cotações.", false, ""},
  };
  confereTextos(p, textos);
  // Values must be read back as numbers, not as formatted text: prices show two decimals through
  // their cell format. The counts on row 2 come from text fields of the report, such as des_nro
  // "5", and are numeric here too.
  const struct {
    int linha, coluna;
    double numero;
    const char *formato, *alinhamento, *cor;
  } numeros[] = {
      {2, 8, 5, "General", "left", "000080"},   {2, 14, 4, "General", "left", "000080"},
      {2, 17, 2, "General", "left", "000080"},  {5, 1, 1, "General", "center", "FF8C00"},
      {5, 12, 10, "#,##0.00", "", "FF8C00"},    {5, 13, 3, "General", "center", "FF8C00"},
      {6, 11, 0.1, "#,##0.00", "", "FF0000"},   {6, 14, 10, "#,##0.00", "", "FF0000"},
      {6, 15, 4, "General", "center", "FF0000"}, {6, 16, 10, "#,##0.00", "", "FF0000"},
      {7, 12, 10, "#,##0.00", "", ""},          {8, 16, 10.5, "#,##0.00", "", ""},
  };
  for (const auto &n : numeros) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(n.linha).arg(n.coluna).toStdString());
    // A missing cell gives a null pointer, so this must stop the test before numero() is called.
    ASSERT_NE(p.celula(n.linha, n.coluna), nullptr);
    EXPECT_EQ(p.celula(n.linha, n.coluna)->numero(), n.numero);
    EXPECT_EQ(p.estilo(n.linha, n.coluna).formato, QLatin1String(n.formato));
    EXPECT_EQ(p.estilo(n.linha, n.coluna).alinhamento, QLatin1String(n.alinhamento));
    EXPECT_EQ(p.estilo(n.linha, n.coluna).corFonte, QLatin1String(n.cor));
  }
  // The second legend line is the last thing on the sheet.
  EXPECT_EQ(p.ultimaLinha(), 13);
  EXPECT_NEAR(p.largura(1), 8.18, 0.08);
  // Column 2 has only a lower bound and may come out wider; the others must be close to their set
  // widths.
  EXPECT_GE(p.largura(2), 6.65 - 0.08);
  for (int c = 3; c <= 9; ++c)
    EXPECT_NEAR(p.largura(c), 8.09, 0.08) << c;

  // With x = 0 every row is coloured, a change of 0 orange.
  g_parame.vlr_negrito_var = Currency();
  // Works on a copy whose third row has a change of exactly 0, the one value that meets both
  // conditions when the limit is 0.
  t_rel_ponto_entrada zero = r;
  zero.linhas[2].vlr_per_var = Currency();
  Planilha z;
  PreenchePlanilhaPontoEntrada(z, zero);
  // By row: -2.5 is orange, 2.5 red, 0 orange by the first test, and -2.49, uncoloured before, now
  // orange.
  const QColor esperadas[] = {QColor(255, 140, 0), QColor(255, 0, 0), QColor(255, 140, 0), QColor(255, 140, 0)};
  for (int i = 0; i < 4; ++i)
    for (int c : {1, 2, 3, 6, 11, 12, 13, 14, 15, 16}) {
      // Row i of the report stands on sheet row i + 5. The colour must be on every listed cell of
      // the stock, the dashes included.
      ASSERT_NE(z.celula(i + 5, c), nullptr) << i << ' ' << c;
      EXPECT_EQ(z.celula(i + 5, c)->corFonte, esperadas[i]) << i << ' ' << c;
    }
  // The legend follows the limit as well: a zero prints as "0%", without decimals.
  EXPECT_EQ(z.celula(12, 1)->texto.contains(QStringLiteral("igual a 0% nas")), true);
}

}  // namespace
