#pragma once
// The reports' bar chart: one bar per listed row, green for a value of zero
// or more and light red below zero, drawn with Qt Charts and painted into a
// report page as a band of the listing renderer, so that the preview and the
// PDF show the same chart. Its size follows the profile's chart zoom
// (vlr_zoom_graficos: 100, 125 or 150; any other value keeps the 100 design).

#include "core/base/Currency.h"
#include "core/base/Global.h"
#include "platform/Listagem.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

struct t_barra_grafico {
  QString rotulo;
  Currency valor;  // already rounded as the bar shows it
};

struct t_grafico_relatorio {
  QString titulo;
  bool titulo_verde = true;  // "10 Melhores" green, "10 Piores" red
  QString eixo_x;            // "Ação", "Setor"
  QString eixo_y;            // the value header
  QList<t_barra_grafico> barras;
  int zoom = 100;
  SmallInt cod_mercado = 0;
};

// The chart's design measures in chart pixels: the plot rectangle, where the
// title starts, the bottom axis labels' point size, and the whole picture.
struct t_medidas_grafico {
  QRect plotagem;
  QPoint titulo;
  int fonte_rotulos = 7;
  QSize tamanho;
};
t_medidas_grafico ObtemMedidasGrafico(int zoom, SmallInt cod_mercado);

QColor CorBarraGrafico(Currency valor);

// The page's width holds the widest design (zoom 150); the others are
// narrower by their own measures.
inline constexpr double g_mm_por_pixel_grafico = 190.0 / 1070.0;

// A band holding the chart, for a listing's summary.
Listagem::Banda BandaGrafico(const t_grafico_relatorio &grafico);

// Paints the chart at chart-pixel scale `escala` (device units per chart
// pixel) with its top left corner at `origem`.
void DesenhaGrafico(QPainter &p, const t_grafico_relatorio &grafico, QPointF origem, double escala);
