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

// "Perfil :" and "Mercado :" with the session's profile and market.
Listagem::Linha CelulasPerfil();
Listagem::Linha CelulasMercado();
// "Período Cotações :" with g_percot's days, the last red while the report
// is out of date (VerRelatorioDesatualizado, on g_dat_cot_atu_rel, which the
// period's last day becomes) and green otherwise.
Listagem::Linha CelulasPeriodo();
// The profile, the market, the period and "Nro. Cotações :" `des_nro` on
// one line, a gap between the groups.
Listagem::Linha LinhaPeriodo(const QString &des_nro);

// The printable width of a landscape A4 page, in millimetres.
constexpr double LarguraPaisagemMm = 277;

}  // namespace CabecalhoRelatorio
