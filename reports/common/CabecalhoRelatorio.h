#pragma once
// The cells of a report's header band, one style in every report: a bold
// label, a value in its colour (navy unless told), a gap between groups; all
// ten points and as wide as their text.

#include "platform/Listagem.h"

#include <QColor>
#include <QString>

namespace CabecalhoRelatorio {

inline const QColor CorValor(0, 0, 128);

inline Listagem::Celula rotulo(const QString &t)
{
  return Listagem::Celula(t, Listagem::Celula::Ajusta, Qt::AlignLeft, 10, true);
}

inline Listagem::Celula valor(const QString &t, QColor cor = CorValor)
{
  return Listagem::Celula(t, Listagem::Celula::Ajusta, Qt::AlignLeft, 10, false, cor);
}

inline Listagem::Celula espaco() { return Listagem::Celula(QString(), 6); }

// The printable width of a landscape A4 page, in millimetres.
constexpr double LarguraPaisagemMm = 277;

}  // namespace CabecalhoRelatorio
