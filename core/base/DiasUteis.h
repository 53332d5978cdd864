#pragma once
// Business-day arithmetic: days that are neither a Saturday, nor a Sunday, nor
// an active holiday of g_lis_feriados.

#include "core/base/Global.h"

// The date `quantidade` business days after (> 0) or before (< 0) `data`;
// with `limita` exactly "N" the result is clamped to [minima, maxima]. Zero
// with an error dialog while either bound is still 0.
TDateTime SomaDiasUteis(SmallInt quantidade, const QString &limita, TDateTime data,
                        TDateTime maxima, TDateTime minima);
// Business days d with anterior <= d < posterior.
int ContaDiasUteis(TDateTime anterior, TDateTime posterior);
bool VerFeriado(TDateTime data);
// The local quotes are older than the business day before today.
bool VerCotacoesAtrasadas();
// The screen or report shown is not on the newest business day.
bool VerRelatorioDesatualizado();

// The yearly movable-holiday rule: the movable holidays of `ano` - 1 and of
// `ano`, each in date order, are paired by rank (as far as the shorter year
// goes); false while a pair shares day and month, i.e. a movable holiday of
// `ano` was left on last year's date. Dates of other years are ignored.
bool FeriadosMoveisAlterados(const QList<TDateTime> &moveis, int ano);
