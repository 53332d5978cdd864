#pragma once
// An exported workbook's text cells checked as a table: each cell's text,
// whether it is bold, and its font colour ("RRGGBB", "" for automatic).

#include "tests/platform/LeitorXlsx.h"

#include <QString>
#include <gtest/gtest.h>
#include <span>

struct TextoPlanilha {
  int linha, coluna;
  const char *texto;
  bool negrito;
  const char *cor;
};

inline void confereTextos(const LeitorXlsx::Pasta &p, std::span<const TextoPlanilha> textos)
{
  for (const TextoPlanilha &t : textos) {
    SCOPED_TRACE(QStringLiteral("%1,%2 %3").arg(t.linha).arg(t.coluna).arg(QString::fromUtf8(t.texto)).toStdString());
    EXPECT_EQ(p.texto(t.linha, t.coluna), QString::fromUtf8(t.texto));
    EXPECT_EQ(p.estilo(t.linha, t.coluna).negrito, t.negrito);
    EXPECT_EQ(p.estilo(t.linha, t.coluna).corFonte, QLatin1String(t.cor));
  }
}
