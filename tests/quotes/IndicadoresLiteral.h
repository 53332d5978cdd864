#pragma once
// The indicator engine written the plain way, stock by stock: its own window
// statement, the earlier close through ObtemVlrFechamento, linear scans of
// g_cotmax and g_lis_nro_cotacoes. The tests hold the engine's in-memory
// runs against it. Like the engine it starts the running minima from the
// first value, gives 0 for a ratio over a zero divisor and reads at most
// n + 1 quotes.

#include "core/base/Global.h"

#include <QString>

void ApuraIndicadoresAcaoLiteral(const QString &fragmento, Word n, TDateTime datIni, TDateTime datFim);
