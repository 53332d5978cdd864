#include "reports/common/GraficoRelatorio.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

bool perto(QRgb p, QColor c)
{
  return std::abs(qRed(p) - c.red()) <= 4 && std::abs(qGreen(p) - c.green()) <= 4 && std::abs(qBlue(p) - c.blue()) <= 4;
}

// The chart's bars from left to right: "+" for a green one, "-" for a red one.
QString barras(const t_grafico_relatorio &g)
{
  const t_medidas_grafico m = ObtemMedidasGrafico(g.zoom, g.cod_mercado);
  QImage img(m.tamanho, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    DesenhaGrafico(p, g, QPointF(0, 0), 1.0);
  }
  const QColor verde = CorBarraGrafico(Currency()), vermelho = CorBarraGrafico(Currency::fromInt(-1));
  QString out;
  QChar anterior;
  for (int x = 0; x < img.width(); ++x) {
    QChar coluna;
    for (int y = 0; y < img.height() && coluna.isNull(); ++y) {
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
  EXPECT_EQ(barras(g), QStringLiteral("+-+-"));
}

}  // namespace
