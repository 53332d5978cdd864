#include "reports/common/GraficoRelatorio.h"

#include "core/base/DateTime.h"
#include "platform/Listagem.h"
#include "reports/RelAcoesAltaBaixa.h"
#include "reports/RelVariacaoMedia.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

bool perto(QRgb p, QColor c)
{
  return std::abs(qRed(p) - c.red()) <= 4 && std::abs(qGreen(p) - c.green()) <= 4 && std::abs(qBlue(p) - c.blue()) <= 4;
}

QImage desenha(const t_grafico_relatorio &g, t_desenho_grafico *desenho = nullptr)
{
  QImage img(MedidasGrafico(g).tamanho, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  const t_desenho_grafico d = DesenhaGrafico(p, g, QPointF(0, 0), 1.0);
  if (desenho)
    *desenho = d;
  return img;
}

// For a person to look at, with VELBROOK_SCREENSHOT_DIR set.
void salvaImagem(const QImage &img, const QString &nome)
{
  const QString dir = qEnvironmentVariable("VELBROOK_SCREENSHOT_DIR");
  if (!dir.isEmpty())
    img.save(QDir(dir).filePath(nome + QStringLiteral(".png")));
}

// The texts of a drawing that match `padrao`, left to right.
QList<t_desenho_grafico::Texto> textos(const t_desenho_grafico &d, const char *padrao)
{
  const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(QString::fromLatin1(padrao)));
  QList<t_desenho_grafico::Texto> out;
  for (const t_desenho_grafico::Texto &t : d.textos)
    if (re.match(t.texto).hasMatch())
      out << t;
  std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.caixa.left() < b.caixa.left(); });
  return out;
}

// No two of the boxes overlap.
bool separadas(const QList<QRectF> &caixas)
{
  for (int i = 0; i < caixas.size(); ++i)
    for (int j = i + 1; j < caixas.size(); ++j)
      if (caixas[i].intersects(caixas[j]))
        return false;
  return true;
}

QList<QRectF> caixas(const QList<t_desenho_grafico::Texto> &t)
{
  QList<QRectF> out;
  for (const auto &x : t)
    out << x.caixa;
  return out;
}

const QColor verde(60, 179, 113), vermelho(240, 128, 128);

// The chart's bars from left to right, looked for in the rows [0, ate):
// "+" for a green one, "-" for a red one.
QString barras(const QImage &img, int ate)
{
  QString out;
  QChar anterior;
  for (int x = 0; x < img.width(); ++x) {
    QChar coluna;
    for (int y = 0; y < ate && coluna.isNull(); ++y) {
      if (perto(img.pixel(x, y), verde))
        coluna = u'+';
      else if (perto(img.pixel(x, y), vermelho))
        coluna = u'-';
    }
    if (!coluna.isNull() && coluna != anterior)
      out += coluna;
    if (coluna.isNull() || coluna != anterior)
      anterior = coluna;
  }
  return out;
}

TEST(GraficoRelatorio, EveryRowGetsItsBarLabelledOrNot)
{
  t_grafico_relatorio g;
  g.titulo = QStringLiteral("10 Melhores");
  g.eixo_x = QStringLiteral("Setor");
  g.eixo_y = QStringLiteral("Variação (%)");
  // A sector without an abbreviation and two with the same one.
  g.barras = {{QStringLiteral("Bancos"), Currency::fromInt(7)}, {QString(), Currency::fromInt(-3)},
              {QStringLiteral("Bancos"), Currency::fromInt(1)}, {QStringLiteral("Saude"), Currency::fromInt(-6)}};
  const QImage img = desenha(g);
  EXPECT_EQ(barras(img, img.height()), QStringLiteral("+-+-"));
}

// A bar found in the image: its columns and the rows it covers.
struct t_barra_achada {
  int esquerda, direita, topo, base;
  bool verde;
};

QList<t_barra_achada> achaBarras(const QImage &img, int ate)
{
  QList<t_barra_achada> out;
  for (int x = 0; x < img.width(); ++x) {
    int topo = -1, base = -1;
    bool eVerde = false;
    for (int y = 0; y < ate; ++y) {
      const bool v = perto(img.pixel(x, y), verde), r = perto(img.pixel(x, y), vermelho);
      if (v || r) {
        if (topo < 0) {
          topo = y;
          eVerde = v;
        }
        base = y;
      }
    }
    if (topo < 0)
      continue;
    if (!out.isEmpty() && out.last().direita == x - 1 && out.last().verde == eVerde)
      out.last().direita = x;
    else
      out << t_barra_achada{x, x, topo, base, eVerde};
  }
  // Border columns of a darker shade leave no gap, so a bar is what is
  // wider than a few columns.
  out.removeIf([](const t_barra_achada &b) { return b.direita - b.esquerda < 3; });
  return out;
}

// Dark pixels (text) in a rectangle.
int escuros(const QImage &img, QRect r)
{
  r = r.intersected(img.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      n += qGray(img.pixel(x, y)) < 100;
  return n;
}

t_grafico_relatorio graficoDuasSeries()
{
  t_grafico_relatorio g;
  g.titulo = QStringLiteral("Ações em Alta e Baixa");
  g.eixo_x = QStringLiteral("Data Cotação");
  g.eixo_y = QStringLiteral("Valor (%)");
  g.rotulos = {QStringLiteral("12/12/2024"), QStringLiteral("13/12/2024"), QStringLiteral("16/12/2024")};
  g.series = {{QStringLiteral("Em Alta"), verde, {Currency::fromInt(58), Currency::fromInt(20), Currency()}},
              {QStringLiteral("Em Baixa"), vermelho, {Currency::fromInt(25), Currency::fromInt(70), Currency::fromInt(40)}}};
  g.marcas = true;
  g.medidas = ObtemMedidasGraficoDias(100, 395, 525, 655);
  return g;
}

TEST(GraficoRelatorio, NamedSeriesStandSideBySideInTheirColoursWithTheLegendBelow)
{
  const t_grafico_relatorio g = graficoDuasSeries();
  const QImage img = desenha(g);
  const t_medidas_grafico m = MedidasGrafico(g);
  // The legend's markers sit in the chart's lowest rows, below the axis.
  const int legenda = m.plotagem.bottom() - 30;
  // A zero draws no bar: the third day has only its red one.
  EXPECT_EQ(barras(img, legenda), QStringLiteral("+-+--"));
  const QString marcadores = barras(img.copy(0, legenda, img.width(), img.height() - legenda), 40);
  EXPECT_EQ(marcadores, QStringLiteral("+-"));

  // The heights follow the values on one scale: 58 against 25, 20 against 70.
  const QList<t_barra_achada> b = achaBarras(img, legenda);
  ASSERT_EQ(b.size(), 5);
  const double alturas[] = {58, 25, 20, 70, 40};
  const double escala = (b[0].base - b[0].topo) / 58.0;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(b[i].base - b[i].topo, alturas[i] * escala, 3);
    EXPECT_NEAR(b[i].base, b[0].base, 1);
  }

  // The sign-coloured chart of a ranking has no legend.
  t_grafico_relatorio r;
  r.barras = {{QStringLiteral("AAAA3"), Currency::fromInt(5)}, {QStringLiteral("BBBB3"), Currency::fromInt(-5)}};
  const QImage ranking = desenha(r);
  const int legendaRanking = ObtemMedidasGrafico(100, 0).plotagem.bottom() - 30;
  EXPECT_EQ(barras(ranking.copy(0, legendaRanking, ranking.width(), 40), 40), QString());
}

TEST(GraficoRelatorio, ValueMarksSitOverEachBarOrUnderANegativeOne)
{
  for (const bool varias : {true, false}) {
    SCOPED_TRACE(varias);
    t_grafico_relatorio g = graficoDuasSeries();
    if (!varias) {
      g.series.clear();
      g.barras = {{QStringLiteral("12/12/2024"), *Currency::parse(u"2,17")},
                  {QStringLiteral("13/12/2024"), Currency::fromInt(-3)},
                  {QStringLiteral("16/12/2024"), Currency::fromInt(4)}};
    }
    const int legenda = MedidasGrafico(g).plotagem.bottom() - 30;
    const QImage com = desenha(g);
    g.marcas = false;
    const QImage sem = desenha(g);
    const QList<t_barra_achada> b = achaBarras(com, legenda);
    ASSERT_EQ(b.size(), varias ? 5 : 3);
    for (const t_barra_achada &barra : b) {
      SCOPED_TRACE(barra.esquerda);
      // Text right over (or under) the bar, centred on it, and none there
      // without the marks.
      const bool negativo = !varias && !barra.verde;
      const QRect faixa = negativo ? QRect(barra.esquerda, barra.base + 2, barra.direita - barra.esquerda + 1, 14)
                                   : QRect(barra.esquerda, barra.topo - 15, barra.direita - barra.esquerda + 1, 14);
      EXPECT_GT(escuros(com, faixa), 5);
      EXPECT_EQ(escuros(sem, faixa), 0);
    }
  }
}

TEST(GraficoRelatorio, ANegativeBarOnThePlotsFloorKeepsItsMarkOffTheDaysLabel)
{
  t_grafico_relatorio g;
  g.barras = {{QStringLiteral("13/12/2024"), Currency::fromInt(10)}, {QStringLiteral("16/12/2024"), Currency::fromInt(-10)}};
  g.marcas = true;
  g.medidas = ObtemMedidasGraficoDias(100, 375, 505, 635);
  const QImage com = desenha(g);
  g.marcas = false;
  const QImage sem = desenha(g);
  const QList<t_barra_achada> b = achaBarras(com, MedidasGrafico(g).plotagem.bottom());
  ASSERT_EQ(b.size(), 2);
  const t_barra_achada &baixa = b[1];
  ASSERT_FALSE(baixa.verde);
  const int largura = baixa.direita - baixa.esquerda + 1;
  // Under the bar only what was there without the marks (the day's label).
  const QRect sob(baixa.esquerda, baixa.base + 2, largura, 14);
  EXPECT_EQ(escuros(com, sob), escuros(sem, sob));
  // The mark inside the bar's end.
  const QRect dentro(baixa.esquerda, baixa.base - 15, largura, 14);
  EXPECT_GT(escuros(com, dentro), 5);
  EXPECT_EQ(escuros(sem, dentro), 0);
}

// Up to three decimals by default; a chart whose mask has two keeps both,
// trailing zeros too.
TEST(GraficoRelatorio, MarkTextsInPtBr)
{
  const struct {
    const char *valor;
    int decimais;
    const char *texto;
  } casos[] = {{"58", 0, "58"},      {"0", 0, "0"},          {"2,17", 0, "2,17"},    {"-3,5", 0, "-3,5"},
               {"1234,125", 0, "1.234,125"}, {"-0,0001", 0, "0"}, {"1", 2, "1,00"},     {"1,2", 2, "1,20"},
               {"0,73", 2, "0,73"},  {"-3,5", 2, "-3,50"},   {"1234,5", 2, "1.234,50"}, {"-0,001", 2, "0,00"}};
  for (const auto &c : casos)
    EXPECT_EQ(TextoMarcaGrafico(*Currency::parse(QString::fromUtf8(c.valor)), c.decimais), QString::fromUtf8(c.texto))
        << c.valor << " " << c.decimais;
}

TEST(GraficoRelatorio, DayChartMeasuresByZoomAndTheReportsTitle)
{
  const struct {
    int zoom;
    QRect plotagem;
    int fonte, titulo_alta_baixa, titulo_variacao;
  } casos[] = {
      {100, QRect(QPoint(10, 60), QPoint(1035, 560)), 6, 395, 375},
      {125, QRect(QPoint(10, 60), QPoint(1290, 690)), 7, 525, 505},
      {150, QRect(QPoint(10, 60), QPoint(1550, 820)), 8, 655, 635},
      {110, QRect(QPoint(10, 60), QPoint(1035, 560)), 6, 395, 375},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.zoom);
    const t_medidas_grafico a = ObtemMedidasGraficoDias(c.zoom, 395, 525, 655);
    const t_medidas_grafico v = ObtemMedidasGraficoDias(c.zoom, 375, 505, 635);
    EXPECT_EQ(a.plotagem, c.plotagem);
    EXPECT_EQ(a.fonte_rotulos, c.fonte);
    EXPECT_EQ(a.titulo, QPoint(c.titulo_alta_baixa, 5));
    EXPECT_EQ(v.titulo, QPoint(c.titulo_variacao, 5));
    EXPECT_EQ(a.tamanho, QSize(c.plotagem.right() + 10, c.plotagem.bottom() + 10));
  }
  // Without measures of its own a chart has the rankings'.
  t_grafico_relatorio g;
  g.zoom = 125;
  g.cod_mercado = 4;
  EXPECT_EQ(MedidasGrafico(g).plotagem, ObtemMedidasGrafico(125, 4).plotagem);
  g.medidas = ObtemMedidasGraficoDias(125, 525, 525, 525);
  EXPECT_EQ(MedidasGrafico(g).plotagem, QRect(QPoint(10, 60), QPoint(1290, 690)));
}

TEST(GraficoRelatorio, BandScalesTheChartToThePagesWidth)
{
  // The widest day chart fills a landscape page as the widest ranking chart
  // fills a portrait one.
  for (const double largura : {190.0, 277.0}) {
    SCOPED_TRACE(largura);
    t_grafico_relatorio g = graficoDuasSeries();
    g.medidas = largura > 200 ? ObtemMedidasGraficoDias(150, 655, 655, 655) : ObtemMedidasGrafico(150, 0);
    const Listagem::Banda b = BandaGrafico(g, largura);
    // 10 device units per millimetre.
    QImage img(qRound(largura * 10), qRound(b.alturaFiguraMm * 10), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      QPainter p(&img);
      b.figura(p, QRectF(0, 0, img.width(), img.height()));
    }
    const QList<t_barra_achada> achadas = achaBarras(img, img.height());
    ASSERT_FALSE(achadas.isEmpty());
    // The last bar ends near the right edge, inside the page.
    EXPECT_LT(achadas.last().direita, img.width());
    EXPECT_GT(achadas.last().direita, img.width() * 0.8);
  }
}

// A year of days at N = 250: two marked bars a day. Only the day labels
// that fit stand under the axis, one in so many days from the first, and
// only the marks that overlap no other are drawn; a fortnight keeps them all.
TEST(GraficoRelatorio, AYearOfDaysShowsTheLabelsAndMarksThatFit)
{
  for (const int dias : {15, 250}) {
    SCOPED_TRACE(dias);
    t_rel_acoes_alta_baixa r;
    for (int i = 0; i < dias; ++i)
      r.dias << t_dia_alta_baixa{EncodeDate(2024, 1, 2) + i, {static_cast<SmallInt>(40 + i % 30),
                                                             static_cast<SmallInt>(50 - i % 30)}};
    t_desenho_grafico d;
    const QImage img = desenha(GraficoRelAcoesAltaBaixa(r), &d);
    salvaImagem(img, QStringLiteral("rel01-%1-dias").arg(dias));
    const QList<t_desenho_grafico::Texto> rotulos = textos(d, "\\d\\d/\\d\\d/\\d{4}");
    EXPECT_TRUE(separadas(caixas(rotulos)));
    EXPECT_TRUE(separadas(d.marcas));
    ASSERT_FALSE(rotulos.isEmpty());
    if (dias == 15) {
      EXPECT_EQ(rotulos.first().texto, DateToStr(EncodeDate(2024, 1, 2)));
      EXPECT_EQ(rotulos.size(), 15);
      EXPECT_EQ(d.marcas.size(), 30);
      continue;
    }
    EXPECT_GT(rotulos.size(), 20);
    EXPECT_LT(rotulos.size(), 250);
    EXPECT_GT(d.marcas.size(), 20);
    EXPECT_LT(d.marcas.size(), 500);
    // Evenly spaced: the same number of days between each two labels.
    QList<int> indices;
    for (const auto &t : rotulos) {
      TDateTime dia = 0;
      ASSERT_TRUE(TryStrToDate(t.texto, dia));
      indices << static_cast<int>(dia - EncodeDate(2024, 1, 2));
    }
    const int passo = indices.value(1) - indices.value(0);
    EXPECT_GT(passo, 1);
    EXPECT_EQ(indices.first() % passo, 0);
    for (int i = 1; i < indices.size(); ++i)
      EXPECT_EQ(indices[i] - indices[i - 1], passo) << i;
  }
}

// The left axis writes its numbers as the marks write theirs: the average
// variation's two decimals however small the values, whole numbers for
// whole percentages.
TEST(GraficoRelatorio, TheValueAxisWritesTheMarksDecimals)
{
  struct Caso {
    QList<int64_t> centesimos;  // the days' averages, in hundredths
    int decimais;
  };
  const Caso casos[] = {{{5, -3, 2}, 2}, {{120, -40, 75, 300}, 2}, {{1, 2}, 2}, {{-1}, 2}};
  for (const Caso &c : casos) {
    t_rel_variacao r;
    for (int i = 0; i < c.centesimos.size(); ++i)
      r.dias << t_dia_variacao{EncodeDate(2024, 3, 4) + i, Currency::fromRaw(c.centesimos[i] * 100)};
    t_desenho_grafico d;
    salvaImagem(desenha(GraficoRelVariacao(r), &d), QStringLiteral("rel07-eixo-%1").arg(c.centesimos.size()));
    QStringList eixo;
    for (const auto &t : textos(d, "-?[\\d.]+(,\\d+)?"))
      if (t.caixa.right() <= d.plotagem.left())
        eixo << t.texto;
    SCOPED_TRACE(eixo.join(u' ').toStdString());
    ASSERT_GE(eixo.size(), 3);
    for (const QString &n : eixo)
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+,\\d\\d$")).match(n).hasMatch()) << n.toStdString();
    EXPECT_EQ(QSet<QString>(eixo.cbegin(), eixo.cend()).size(), eixo.size());
  }

  t_rel_acoes_alta_baixa r;
  for (int i = 0; i < 3; ++i)
    r.dias << t_dia_alta_baixa{EncodeDate(2024, 3, 4) + i, {static_cast<SmallInt>(58 - i), static_cast<SmallInt>(25 + i)}};
  t_desenho_grafico d;
  desenha(GraficoRelAcoesAltaBaixa(r), &d);
  QStringList eixo;
  for (const auto &t : textos(d, "-?[\\d.]+(,\\d+)?"))
    if (t.caixa.right() <= d.plotagem.left())
      eixo << t.texto;
  ASSERT_GE(eixo.size(), 3) << eixo.join(u' ').toStdString();
  for (const QString &n : eixo)
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+$")).match(n).hasMatch()) << n.toStdString();
}

}  // namespace
