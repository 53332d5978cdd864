#pragma once
// A report's PDF looked at as a person sees it: its first page as pixels,
// and where a colour stands on that page.

#include "tests/platform/LeitorPdf.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdlib>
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
