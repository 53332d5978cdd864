#pragma once
// A report's PDF looked at as a person sees it: its first page as pixels,
// and where a colour stands on that page.

#include "core/base/Global.h"
#include "tests/platform/LeitorPdf.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <gtest/gtest.h>

// The first page of `arquivo` as pixels, `dpi` per inch, rendered beside it.
inline QImage paginaPdf(const QString &arquivo, int dpi = 50)
{
  QString erro;
  const QString base = arquivo + QStringLiteral("-p");
  LeitorPdf::executa(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-f"),
                      QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), arquivo, base},
                     erro);
  EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
  const QDir pasta = QFileInfo(base).dir();
  for (const QString &f : pasta.entryList({QFileInfo(base).fileName() + QStringLiteral("*.png")}))
    return QImage(pasta.filePath(f));
  return {};
}

inline bool corPerto(QRgb p, QColor c, int folga = 4)
{
  return std::abs(qRed(p) - c.red()) <= folga && std::abs(qGreen(p) - c.green()) <= folga
         && std::abs(qBlue(p) - c.blue()) <= folga;
}

// The area the pixels of one colour take in `img` (within `dentro`, when
// given); a text's smoothed edges need the wider `folga`.
inline QRect areaCor(const QImage &img, QColor cor, QRect dentro = {}, int folga = 4)
{
  if (dentro.isNull())
    dentro = img.rect();
  dentro &= img.rect();
  QRect area;
  for (int y = dentro.top(); y <= dentro.bottom(); ++y)
    for (int x = dentro.left(); x <= dentro.right(); ++x)
      if (corPerto(img.pixel(x, y), cor, folga))
        area |= QRect(x, y, 1, 1);
  return area;
}

// A chart's rises and falls on the first page of a report's PDF, at one zoom:
// the page and the area each bar colour takes there.
struct BarrasGrafico {
  int zoom = 0;
  QImage pagina;
  QRect verdes, vermelhas;
};

// The report that `grava` writes (to the PDF it returns) at each of `zooms`,
// set as the user's chart zoom: its chart's bars, both colours present, in
// the order of `zooms`. Each page is kept as `nome`_zoomN.png in
// VELBROOK_SCREENSHOT_DIR, for a person to look at.
inline void barrasPorZoom(std::initializer_list<int> zooms, const std::function<QString(int zoom)> &grava,
                          QColor verde, QColor vermelho, const QString &nome, QList<BarrasGrafico> &porZoom)
{
  for (int zoom : zooms) {
    SCOPED_TRACE(zoom);
    g_parame.vlr_zoom_graficos = static_cast<SmallInt>(zoom);
    BarrasGrafico barras;
    barras.zoom = zoom;
    barras.pagina = paginaPdf(grava(zoom));
    ASSERT_FALSE(barras.pagina.isNull());
    if (const QString dir = qEnvironmentVariable("VELBROOK_SCREENSHOT_DIR"); !dir.isEmpty())
      barras.pagina.save(QDir(dir).filePath(QStringLiteral("%1_zoom%2.png").arg(nome).arg(zoom)));
    barras.verdes = areaCor(barras.pagina, verde);
    barras.vermelhas = areaCor(barras.pagina, vermelho);
    ASSERT_FALSE(barras.verdes.isEmpty());
    ASSERT_FALSE(barras.vermelhas.isEmpty());
    porZoom << barras;
  }
}

// The last day's bar ends in the landscape page's last 50 mm, inside its
// 10 mm margin.
inline void confereUltimaBarraNaMargem(const BarrasGrafico &barras)
{
  const int largura = barras.pagina.width();
  const double mm = largura / 297.0;
  EXPECT_GT(barras.vermelhas.right(), largura - 50 * mm);
  EXPECT_LT(barras.vermelhas.right(), largura - 10 * mm);
}
