#pragma once
// The reports' bar chart, drawn with Qt Charts and painted into a report
// page as a band of the listing renderer, so that the preview and the PDF
// show the same chart. It carries either one series coloured by sign (green
// for a value of zero or more, light red below zero; no legend) or several
// named series of fixed colours, side by side in each category, with their
// legend below. Bars may be marked with their values. Its size follows the
// profile's chart zoom (vlr_zoom_graficos: 100, 125 or 150; any other value
// keeps the 100 design), by the rankings' measures unless the report gives
// its own.

#include "core/base/Currency.h"
#include "core/base/Global.h"
#include "platform/Listagem.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

struct t_barra_grafico {
  QString rotulo;
  Currency valor;  // already rounded as the bar shows it
};

// One named series of the chart with several: a value per category label.
struct t_serie_grafico {
  QString nome;  // the legend's text
  QColor cor;
  QList<Currency> valores;  // in the order of t_grafico_relatorio::rotulos
};

// The chart's design measures in chart pixels: the plot rectangle, where the
// title starts, the bottom axis labels' point size, and the whole picture.
struct t_medidas_grafico {
  QRect plotagem;
  QPoint titulo;
  int fonte_rotulos = 7;
  QSize tamanho;
};

struct t_grafico_relatorio {
  QString titulo;
  bool titulo_verde = true;  // "10 Melhores" green, "10 Piores" red
  QString eixo_x;            // "Ação", "Setor"
  QString eixo_y;            // the value header
  // One series coloured by sign: a bar per entry.
  QList<t_barra_grafico> barras;
  // Several series: used instead of `barras` when not empty, one bar of each
  // series per label of `rotulos`.
  QStringList rotulos;
  QList<t_serie_grafico> series;
  bool marcas = false;  // every bar marked with its value
  // The marks' decimals: 0 up to three, none when whole ("#,##0.###"); n
  // always n ("#,##0.00" for 2).
  int decimais_marcas = 0;
  int zoom = 100;
  SmallInt cod_mercado = 0;
  // The report's own measures; unset: ObtemMedidasGrafico(zoom, cod_mercado).
  std::optional<t_medidas_grafico> medidas;
};

// The rankings' measures.
t_medidas_grafico ObtemMedidasGrafico(int zoom, SmallInt cod_mercado);
// The day charts' measures (plot rectangles 10,60 to 1035,560 / 1290,690 /
// 1550,820, title top 5, labels 6/7/8 pt), with the title's left position
// at each of the three zooms.
t_medidas_grafico ObtemMedidasGraficoDias(int zoom, int titulo_100, int titulo_125, int titulo_150);
// A day chart of the reports: `titulo` over "Data Cotação", at the profile's
// zoom and market, with those measures, every bar marked.
t_grafico_relatorio GraficoDias(const QString &titulo, int titulo_100, int titulo_125, int titulo_150);
// The measures the chart is drawn with.
t_medidas_grafico MedidasGrafico(const t_grafico_relatorio &grafico);

QColor CorBarraGrafico(Currency valor);

// A value mark's text, pt-BR: with `decimais` 0 up to three decimals, none
// when whole; otherwise always `decimais` of them.
QString TextoMarcaGrafico(Currency valor, int decimais = 0);

// The rankings' scale: the page's width holds their widest design, 1070
// chart pixels across a portrait page's 190 mm.
inline constexpr double g_mm_por_pixel_grafico = 190.0 / 1070.0;

// The day charts' scale: the screen's 96 pixels per inch their measures were
// taken in, so that the design of zoom 100 spans a landscape page; a larger
// zoom's design, wider than the page, is shrunk to the page's width.
double MmPorPixelGraficoDias(const t_grafico_relatorio &grafico, double larguraPaginaMm);

// A band holding the chart, for a listing's band list; `larguraPaginaMm` is
// the printable width of the listing's page (190 portrait, 277 landscape),
// `mmPorPixel` the chart's scale on it.
Listagem::Banda BandaGrafico(const t_grafico_relatorio &grafico, double larguraPaginaMm = 190.0,
                             double mmPorPixel = g_mm_por_pixel_grafico);

// What a drawing shows, in chart pixels: every text the chart laid out (axis
// labels and titles, the legend) with its box, and the boxes of the value
// marks drawn. Too many days for their labels or marks side by side: only
// those that fit are drawn, evenly spaced labels and marks that overlap none
// drawn before them.
struct t_desenho_grafico {
  struct Texto {
    QString texto;
    QRectF caixa;
  };
  QList<Texto> textos;
  QList<QRectF> marcas;
  QRectF plotagem;  // the plot area
};

// Paints the chart at chart-pixel scale `escala` (device units per chart
// pixel) with its top left corner at `origem`.
t_desenho_grafico DesenhaGrafico(QPainter &p, const t_grafico_relatorio &grafico, QPointF origem, double escala);
