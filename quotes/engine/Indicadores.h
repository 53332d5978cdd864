#pragma once
// The indicator engine: one stock's indicator line over the window of its
// last N quotes, added to g_cotaco, and the per-market references it reads
// (the first-quote references g_cotmax).
//
// A computation over many stocks opens the run's windows first
// (AbreJanelasIndicadores): every stock's quotes of the window are then read
// with one statement and each ApuraIndicadoresAcao computes from memory. A
// call without an open run (or with other arguments) reads its own stock.
// Either way the line is computed by CalculaIndicadoresJanela
// (quotes/IndicadoresJanela.h) from the quotes read.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"
#include "core/base/Global.h"

#include <QString>

// Adds the indicators of g_cotaco.cod_acao (its close of datFim in
// g_cotaco.vlr_fechamento) over the window [datIni, datFim] of at most n + 1
// quotes, under the market condition `fragmento`.
void ApuraIndicadoresAcao(const QString &fragmento, Word n, TDateTime datIni, TDateTime datFim);

// Reads the quotes of [datIni, datFim] of every stock of the market condition
// with one statement, for the ApuraIndicadoresAcao calls with these arguments.
void AbreJanelasIndicadores(const QString &fragmento, Word n, TDateTime datIni, TDateTime datFim);
void FechaJanelasIndicadores();
// Before a run's counts: reads the windows AbreJanelasIndicadores will ask for
// (every stock of the condition, quoted on datFim or not) and from the same
// rows the quote counts of [datContagem, datFim] that CarregaNroCotacoesAcoes
// would read, which then finds them kept: the quotes are walked once, not
// twice. Nothing is read unless `fragmento` is the current market's
// condition, the counts' range lies within the windows' and neither is kept
// already; only through the client library.
// The first read on an attachment of the local connection is split by stock
// code into shares, each on an attachment and in a thread of its own, so that
// a cold start's page reads from disk overlap; the later ones, whose pages
// the engine holds, are one read in this thread.
void AntecipaJanelasIndicadores(const QString &fragmento, TDateTime datIni, TDateTime datFim,
                                TDateTime datContagem);
// Shares of that read: 0 (the default) takes the machine's threads, at most
// 4, for the first read on an attachment and 1 afterwards; any other number
// holds for every read.
void DefinePartesLeituraAntecipada(int partes);
// The shares of a first read.
int ObtemPartesLeituraAntecipada();

// How a run's windows are read: through the client library's own interface,
// the rows' fields taken from their bytes (the program's way), or through
// the Qt driver, the way kept as the baseline that the benchmarks and the
// tests compare it with. While some transaction holds uncommitted writes to
// the quotes or stocks the Qt driver reads, whatever is chosen: the client
// library's transaction would not see them.
enum class t_via_janelas { Cliente, Qt };
void DefineViaJanelas(t_via_janelas via);
t_via_janelas ObtemViaJanelas();

// Reloads g_cotmax for the current market.
void CarregaCotMax();
// The stock's oldest close ("F") or oldest maximum (any other kind); 0
// without an element (g_ind_cotmax then keeps its value).
Currency ObtemValorCotMax(const QString &codigo, const QString &tipo);
// The reference ratio of g_cotaco.cod_acao, at least 1.0000.
Currency CalculaRazaoCotMax(const QString &tipo, const QString &fragmento, Currency valor);
// The stock's trend mark: 1, -1 or 0.
SmallInt ObtemInclinacaoCotMax(const QString &codigo);

// What the engine read from the database since the last reset: its window
// statements and the first-quote load, and the rows they returned. A run is
// measured by resetting before AbreJanelasIndicadores.
struct t_leitura_indicadores {
  int64_t comandos = 0;
  int64_t linhas = 0;
  int64_t comandosCliente = 0;  // of the statements, those through the client library
  int64_t linhasCliente = 0;    // and the rows they gave
};
t_leitura_indicadores ObtemLeituraIndicadores();
void ZeraLeituraIndicadores();
