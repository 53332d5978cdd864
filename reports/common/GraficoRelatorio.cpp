#include "reports/common/GraficoRelatorio.h"

#include "core/base/Global.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QGraphicsScene>
#include <QLocale>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

t_medidas_grafico ObtemMedidasGrafico(int zoom, SmallInt cod_mercado)
{
  t_medidas_grafico m;
  const bool vista = cod_mercado == 0;
  switch (zoom) {
  case 125:
    m.plotagem = QRect(QPoint(10, 60), QPoint(880, 690));
    m.titulo = QPoint(350, 10);
    m.fonte_rotulos = vista ? 8 : 7;
    break;
  case 150:
    m.plotagem = QRect(QPoint(10, 60), QPoint(1060, 820));
    m.titulo = QPoint(420, 10);
    m.fonte_rotulos = 8;
    break;
  default:
    m.plotagem = QRect(QPoint(10, 60), QPoint(700, 560));
    m.titulo = QPoint(280, 10);
    m.fonte_rotulos = vista ? 7 : 6;
    break;
  }
  m.tamanho = QSize(m.plotagem.right() + 10, m.plotagem.bottom() + 10);
  return m;
}

t_grafico_relatorio GraficoDias(const QString &titulo, int titulo_100, int titulo_125, int titulo_150)
{
  t_grafico_relatorio g;
  g.titulo = titulo;
  g.eixo_x = QStringLiteral("Data Cotação");
  g.zoom = g_parame.vlr_zoom_graficos;
  g.cod_mercado = g_parame.cod_mercado;
  g.medidas = ObtemMedidasGraficoDias(g.zoom, titulo_100, titulo_125, titulo_150);
  g.marcas = true;
  return g;
}

t_medidas_grafico ObtemMedidasGraficoDias(int zoom, int titulo_100, int titulo_125, int titulo_150)
{
  t_medidas_grafico m;
  switch (zoom) {
  case 125:
    m.plotagem = QRect(QPoint(10, 60), QPoint(1290, 690));
    m.titulo = QPoint(titulo_125, 5);
    m.fonte_rotulos = 7;
    break;
  case 150:
    m.plotagem = QRect(QPoint(10, 60), QPoint(1550, 820));
    m.titulo = QPoint(titulo_150, 5);
    m.fonte_rotulos = 8;
    break;
  default:
    m.plotagem = QRect(QPoint(10, 60), QPoint(1035, 560));
    m.titulo = QPoint(titulo_100, 5);
    m.fonte_rotulos = 6;
    break;
  }
  m.tamanho = QSize(m.plotagem.right() + 10, m.plotagem.bottom() + 10);
  return m;
}

t_medidas_grafico MedidasGrafico(const t_grafico_relatorio &g)
{
  return g.medidas ? *g.medidas : ObtemMedidasGrafico(g.zoom, g.cod_mercado);
}

QColor CorBarraGrafico(Currency valor)
{
  return valor < Currency() ? QColor(240, 128, 128) : QColor(60, 179, 113);
}

QString TextoMarcaGrafico(Currency valor, int decimais)
{
  static const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
  const int casas = decimais > 0 ? decimais : 3;
  const Currency r = valor.rounded(casas);
  const bool negativo = r < Currency();
  const QString simples = (negativo ? -r : r).toPlainString(casas);  // "1234.125"
  const qsizetype ponto = simples.indexOf(u'.');
  QString t = ptBR.toString(simples.left(ponto).toLongLong());
  QString fracao = simples.mid(ponto + 1);
  if (decimais <= 0)
    while (fracao.endsWith(u'0'))
      fracao.chop(1);
  if (!fracao.isEmpty())
    t += ptBR.decimalPoint() + fracao;
  return negativo ? u'-' + t : t;
}

namespace {

// A category per label: the axis keeps one per distinct, non-empty text (a
// sector without an abbreviation has none).
QString rotuloUnico(const QString &rotulo, const QStringList &anteriores)
{
  QString r = rotulo.isEmpty() ? QString(QChar(0x200B)) : rotulo;
  while (anteriores.contains(r))
    r += QChar(0x200B);
  return r;
}

// A bar of the chart: its category, its place among the series drawn side
// by side, and its value, for the value marks.
struct t_marca {
  int categoria;
  int serie;
  Currency valor;
};

}  // namespace

namespace {

// The left axis' decimals: the marks' own; with marks of "up to three"
// decimals, none when every value is whole; -1: the chart's own choice.
int decimaisEixo(const t_grafico_relatorio &g, const QList<t_marca> &marcas)
{
  if (g.decimais_marcas > 0)
    return g.decimais_marcas;
  for (const t_marca &m : marcas)
    if (m.valor.raw() % Currency::Scale != 0)
      return -1;
  return 0;
}

// The labels of `rotulos` kept one in `passo` from the first; the others
// blank (each still its own category).
QStringList rotulosEspacados(const QStringList &rotulos, int passo)
{
  QStringList out;
  for (int i = 0; i < rotulos.size(); ++i)
    out << rotuloUnico(i % passo == 0 ? rotulos[i] : QString(), out);
  return out;
}

}  // namespace

t_desenho_grafico DesenhaGrafico(QPainter &p, const t_grafico_relatorio &g, QPointF origem, double escala)
{
  const t_medidas_grafico m = MedidasGrafico(g);
  const bool varias = !g.series.isEmpty();
  constexpr double LarguraBarras = 0.6;

  QStringList rotulos;
  QList<t_marca> marcas;
  double menor = 0, maior = 0;
  QAbstractBarSeries *serie = nullptr;
  int nroSeries = 1;
  if (varias) {
    auto *lado = new QBarSeries;
    for (const QString &r : g.rotulos)
      rotulos << rotuloUnico(r, rotulos);
    for (int s = 0; s < g.series.size(); ++s) {
      const t_serie_grafico &sg = g.series[s];
      auto *conjunto = new QBarSet(sg.nome);
      conjunto->setColor(sg.cor);
      conjunto->setBorderColor(sg.cor.darker(130));
      for (int i = 0; i < rotulos.size(); ++i) {
        const Currency c = i < sg.valores.size() ? sg.valores[i] : Currency();
        const double v = c.toDouble();
        conjunto->append(v);
        marcas << t_marca{i, s, c};
        menor = std::min(menor, v);
        maior = std::max(maior, v);
      }
      lado->append(conjunto);
    }
    nroSeries = std::max(1, static_cast<int>(g.series.size()));
    serie = lado;
  } else {
    // Two stacked sets, one per colour: a bar is its value in one of them and
    // nothing in the other.
    auto *positivos = new QBarSet(QStringLiteral("+"));
    auto *negativos = new QBarSet(QStringLiteral("-"));
    positivos->setColor(CorBarraGrafico(Currency()));
    negativos->setColor(CorBarraGrafico(Currency::fromInt(-1)));
    positivos->setBorderColor(CorBarraGrafico(Currency()).darker(130));
    negativos->setBorderColor(CorBarraGrafico(Currency::fromInt(-1)).darker(130));
    for (const t_barra_grafico &b : g.barras) {
      const double v = b.valor.toDouble();
      positivos->append(v >= 0 ? v : 0);
      negativos->append(v < 0 ? v : 0);
      marcas << t_marca{static_cast<int>(rotulos.size()), 0, b.valor};
      menor = std::min(menor, v);
      maior = std::max(maior, v);
      rotulos << rotuloUnico(b.rotulo, rotulos);
    }
    auto *pilha = new QStackedBarSeries;
    pilha->append(positivos);
    pilha->append(negativos);
    serie = pilha;
  }
  serie->setBarWidth(LarguraBarras);

  auto *grafico = new QChart;
  grafico->setAnimationOptions(QChart::NoAnimation);
  grafico->setBackgroundRoundness(0);
  grafico->setMargins(QMargins(4, 4, 4, 4));
  // Axis numbers as the rest of the report writes them ("2,5").
  grafico->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  grafico->setLocalizeNumbers(true);
  grafico->addSeries(serie);
  if (varias) {
    grafico->legend()->setAlignment(Qt::AlignBottom);
    grafico->legend()->setFont(Listagem::Fonte(8));
  } else {
    grafico->legend()->hide();
  }

  auto *eixoX = new QBarCategoryAxis;
  eixoX->append(rotulos);
  eixoX->setTitleText(g.eixo_x);
  QFont fonteRotulos = Listagem::Fonte(m.fonte_rotulos);
  eixoX->setLabelsFont(fonteRotulos);
  eixoX->setTitleFont(Listagem::Fonte(9, true));
  grafico->addAxis(eixoX, Qt::AlignBottom);
  serie->attachAxis(eixoX);

  auto *eixoY = new QValueAxis;
  // The axis writes its numbers with the marks' decimals; its range is wide
  // enough for steps of at least one unit of the last of them, so that no
  // two of its numbers read alike.
  const int decimais = decimaisEixo(g, marcas);
  if (decimais >= 0 && maior - menor < 4 * std::pow(10.0, -decimais))
    maior = menor + 4 * std::pow(10.0, -decimais);
  else if (maior == menor)
    maior = menor + 1;
  eixoY->setRange(menor, maior);
  eixoY->applyNiceNumbers();
  if (decimais >= 0)
    eixoY->setLabelFormat(QStringLiteral("%.%1f").arg(decimais));
  eixoY->setTitleText(g.eixo_y);
  eixoY->setTitleFont(Listagem::Fonte(9, true));
  eixoY->setLabelsFont(Listagem::Fonte(8));
  grafico->addAxis(eixoY, Qt::AlignLeft);
  serie->attachAxis(eixoY);

  QGraphicsScene cena;
  cena.addItem(grafico);
  grafico->setGeometry(QRectF(m.plotagem));
  cena.setSceneRect(QRectF(QPointF(0, 0), QSizeF(m.tamanho)));
  // The chart lays itself out on posted events only: those, and no user
  // input, are delivered before it is painted.
  QCoreApplication::sendPostedEvents();
  // Too many categories for their labels side by side (a month of days):
  // the labels stand upright, each within its own category, whole. Upright
  // labels need a line's height each: with less room than that per day (a
  // year of days) one label in so many days is drawn, the others left blank.
  if (eixoX->labelsTruncated()) {
    eixoX->setLabelsAngle(-90);
    QCoreApplication::sendPostedEvents();
    const double porCategoria = grafico->plotArea().width() / std::max<qsizetype>(1, rotulos.size());
    // The room an upright label takes across: the height of a text item of
    // its font, with a text item's margins (the chart's are no wider).
    QGraphicsTextItem amostra(rotulos.value(0));
    amostra.setFont(fonteRotulos);
    const double linha = amostra.boundingRect().height() + 2;
    const int passo = static_cast<int>(std::ceil(linha / porCategoria));
    if (passo > 1) {
      eixoX->setCategories(rotulosEspacados(rotulos, passo));
      QCoreApplication::sendPostedEvents();
    }
    if (eixoX->labelsTruncated()) {
      eixoX->setTruncateLabels(false);
      QCoreApplication::sendPostedEvents();
    }
  }

  t_desenho_grafico desenho;
  desenho.plotagem = grafico->mapRectToScene(grafico->plotArea());
  for (QGraphicsItem *item : cena.items()) {
    auto *t = dynamic_cast<QGraphicsTextItem *>(item);
    QString texto = t && t->isVisible() ? t->toPlainText() : QString();
    texto.remove(QChar(0x200B));  // a blank category's
    if (!texto.isEmpty())
      desenho.textos << t_desenho_grafico::Texto{texto, t->sceneBoundingRect()};
  }

  p.save();
  p.translate(origem);
  p.scale(escala, escala);
  cena.render(&p, QRectF(QPointF(0, 0), QSizeF(m.tamanho)), QRectF(QPointF(0, 0), QSizeF(m.tamanho)));
  // Texts in chart pixels, so that the painter's scale sizes them with the
  // chart (points on the 96-dot screen the design is measured on).
  if (g.marcas) {
    QFont fonteMarcas = Listagem::Fonte(m.fonte_rotulos);
    fonteMarcas.setPixelSize(std::max(1, qRound(m.fonte_rotulos * 96.0 / 72.0)));
    p.setFont(fonteMarcas);
    p.setPen(Qt::black);
    const double alturaTexto = fonteMarcas.pixelSize() + 4;
    const double fundoPlotagem = grafico->mapToScene(grafico->plotArea().bottomLeft()).y();
    const QFontMetricsF medida(fonteMarcas);
    for (const t_marca &mc : marcas) {
      // Where Qt Charts lays the bar out: the category's centre, less half
      // the bars' width, plus the bar's share of it.
      const double x = mc.categoria - LarguraBarras / 2 + (mc.serie + 0.5) * LarguraBarras / nroSeries;
      const bool negativo = mc.valor < Currency();
      const QPointF topo = grafico->mapToScene(grafico->mapToPosition(QPointF(x, mc.valor.toDouble()), serie));
      QRectF caixa(topo.x() - 40, negativo ? topo.y() + 1 : topo.y() - alturaTexto - 1, 80, alturaTexto);
      // Under a bar that reaches the plot's floor the day's label sits: the
      // mark goes inside the bar's end instead.
      const bool dentro = negativo && caixa.bottom() > fundoPlotagem;
      if (dentro)
        caixa.moveBottom(topo.y() - 1);
      // A mark that would overlap one already drawn is left out: with more
      // bars than the width holds side by side, the marks that fit.
      const QString texto = TextoMarcaGrafico(mc.valor, g.decimais_marcas);
      const double largura = medida.horizontalAdvance(texto) + 2;
      const QRectF ocupada(caixa.center().x() - largura / 2, caixa.top(), largura, caixa.height());
      if (std::any_of(desenho.marcas.cbegin(), desenho.marcas.cend(),
                      [&](const QRectF &r) { return r.intersects(ocupada); }))
        continue;
      desenho.marcas << ocupada;
      p.drawText(caixa, Qt::AlignHCenter | (negativo && !dentro ? Qt::AlignTop : Qt::AlignBottom), texto);
    }
  }
  QFont fonteTitulo = Listagem::Fonte(12, true);
  fonteTitulo.setPixelSize(16);
  p.setFont(fonteTitulo);
  p.setPen(g.titulo_verde ? QColor(0, 128, 0) : QColor(255, 0, 0));
  p.drawText(QRectF(m.titulo, QSizeF(m.tamanho.width() - m.titulo.x(), 40)), Qt::AlignLeft | Qt::AlignTop,
             g.titulo);
  p.restore();
  return desenho;
}

double MmPorPixelGraficoDias(const t_grafico_relatorio &grafico, double larguraPaginaMm)
{
  constexpr double MmPorPixelTela = 25.4 / 96.0;
  return std::min(MmPorPixelTela, larguraPaginaMm / MedidasGrafico(grafico).tamanho.width());
}

Listagem::Banda BandaGrafico(const t_grafico_relatorio &grafico, double larguraPaginaMm, double mmPorPixel)
{
  const t_medidas_grafico m = MedidasGrafico(grafico);
  Listagem::Banda b;
  b.alturaFiguraMm = m.tamanho.height() * mmPorPixel + 4;
  b.figura = [grafico, larguraPaginaMm, mmPorPixel](QPainter &p, const QRectF &area) {
    // The band spans the page's printable width: device units per chart
    // pixel from that.
    const double porMm = area.width() / larguraPaginaMm;
    DesenhaGrafico(p, grafico, area.topLeft() + QPointF(0, 4 * porMm), porMm * mmPorPixel);
  };
  return b;
}
