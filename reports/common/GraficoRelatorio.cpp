#include "reports/common/GraficoRelatorio.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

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

QColor CorBarraGrafico(Currency valor)
{
  return valor < Currency() ? QColor(240, 128, 128) : QColor(60, 179, 113);
}

void DesenhaGrafico(QPainter &p, const t_grafico_relatorio &g, QPointF origem, double escala)
{
  const t_medidas_grafico m = ObtemMedidasGrafico(g.zoom, g.cod_mercado);

  // Two stacked sets, one per colour: a bar is its value in one of them and
  // nothing in the other.
  auto *positivos = new QBarSet(QStringLiteral("+"));
  auto *negativos = new QBarSet(QStringLiteral("-"));
  positivos->setColor(CorBarraGrafico(Currency()));
  negativos->setColor(CorBarraGrafico(Currency::fromInt(-1)));
  positivos->setBorderColor(CorBarraGrafico(Currency()).darker(130));
  negativos->setBorderColor(CorBarraGrafico(Currency::fromInt(-1)).darker(130));
  QStringList rotulos;
  double menor = 0, maior = 0;
  for (const t_barra_grafico &b : g.barras) {
    const double v = b.valor.toDouble();
    positivos->append(v >= 0 ? v : 0);
    negativos->append(v < 0 ? v : 0);
    menor = std::min(menor, v);
    maior = std::max(maior, v);
    // The category axis keeps one category per distinct, non-empty text (a
    // sector without an abbreviation has none).
    QString r = b.rotulo.isEmpty() ? QString(QChar(0x200B)) : b.rotulo;
    while (rotulos.contains(r))
      r += QChar(0x200B);
    rotulos << r;
  }
  auto *serie = new QStackedBarSeries;
  serie->append(positivos);
  serie->append(negativos);
  serie->setBarWidth(0.6);

  auto *grafico = new QChart;
  grafico->setAnimationOptions(QChart::NoAnimation);
  grafico->legend()->hide();
  grafico->setBackgroundRoundness(0);
  grafico->setMargins(QMargins(4, 4, 4, 4));
  grafico->addSeries(serie);

  auto *eixoX = new QBarCategoryAxis;
  eixoX->append(rotulos);
  eixoX->setTitleText(g.eixo_x);
  QFont fonteRotulos = Listagem::Fonte(m.fonte_rotulos);
  eixoX->setLabelsFont(fonteRotulos);
  eixoX->setTitleFont(Listagem::Fonte(9, true));
  grafico->addAxis(eixoX, Qt::AlignBottom);
  serie->attachAxis(eixoX);

  auto *eixoY = new QValueAxis;
  if (maior == menor)
    maior = menor + 1;
  eixoY->setRange(menor, maior);
  eixoY->applyNiceNumbers();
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

  p.save();
  p.translate(origem);
  p.scale(escala, escala);
  cena.render(&p, QRectF(QPointF(0, 0), QSizeF(m.tamanho)), QRectF(QPointF(0, 0), QSizeF(m.tamanho)));
  // In chart pixels, so that the painter's scale sizes it with the chart
  // (12 points on the 96-dot screen the design is measured on).
  QFont fonteTitulo = Listagem::Fonte(12, true);
  fonteTitulo.setPixelSize(16);
  p.setFont(fonteTitulo);
  p.setPen(g.titulo_verde ? QColor(0, 128, 0) : QColor(255, 0, 0));
  p.drawText(QRectF(m.titulo, QSizeF(m.tamanho.width() - m.titulo.x(), 40)), Qt::AlignLeft | Qt::AlignTop,
             g.titulo);
  p.restore();
}

Listagem::Banda BandaGrafico(const t_grafico_relatorio &grafico)
{
  const t_medidas_grafico m = ObtemMedidasGrafico(grafico.zoom, grafico.cod_mercado);
  Listagem::Banda b;
  b.alturaFiguraMm = m.tamanho.height() * g_mm_por_pixel_grafico + 4;
  b.figura = [grafico](QPainter &p, const QRectF &area) {
    // The band spans the page's width, which is 190 mm: device units per
    // chart pixel from that.
    const double escala = area.width() / 190.0 * g_mm_por_pixel_grafico;
    DesenhaGrafico(p, grafico, area.topLeft() + QPointF(0, 4 * area.width() / 190.0), escala);
  };
  return b;
}
