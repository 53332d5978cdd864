#pragma once
// The indicator engine written the plain way, stock by stock: its own window
// statement, the earlier close through the probes of ObtemVlrFechamento,
// linear scans of g_cotmax and g_lis_nro_cotacoes. Both statements are
// prepared once and take each stock's values as parameters. The tests hold
// the engine's in-memory runs against it. Like the engine it starts the running minima from the
// first value, gives 0 for a ratio over a zero divisor and reads at most
// n + 1 quotes.

#include "core/base/Global.h"

#include <QString>

class TQuery;

void ApuraIndicadoresAcaoLiteral(const QString &fragmento, Word n, TDateTime datIni, TDateTime datFim);

// The probes of ObtemVlrFechamento (the close on the business day before
// `data`, stepping one further back while there is none; 0 once a probe
// reaches `limite` or the earliest quote date) on its query, the statement
// prepared once for every stock and probe.
Currency FechamentoAnteriorLiteral(const QString &codigo, const QString &fragmento, TDateTime limite, TDateTime data);

// The stock of the current row of a literal way's selection of the day's
// stocks, whose columns are, in order: code, description, type, close, open,
// maximum, minimum, shares, volume and sector.
gt_cotaco LinhaAcaoLiteral(const TQuery &q);
