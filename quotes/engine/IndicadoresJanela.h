#pragma once
// The arithmetic of the indicator engine: one stock's indicator line from the
// quotes of its window, with no database and no global state. The engine
// (ApuraIndicadoresAcao) reads the window, from its run or with its own
// statement, and computes through these routines, so the database path and
// the tests' tables of cases run the same code.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"
#include "core/base/Global.h"

#include <span>
#include <vector>

// One quote as the engine reads it.
struct t_cotacao_janela {
  TDateTime dat_acao = 0;
  Currency vlr_fechamento;
  Currency vlr_maximo;
  Currency vlr_minimo;
};

// What one stock's line is computed from.
struct t_janela_indicadores {
  // The stock's quotes, newest first: at least those of [dat_ini, dat_fim]
  // and of the earlier-close days; others are skipped.
  std::span<const t_cotacao_janela> cotacoes;
  Word n = 0;  // the window holds the newest n + 1 quotes of [dat_ini, dat_fim]
  TDateTime dat_ini = 0;
  TDateTime dat_fim = 0;
  // The days on which the earlier close is looked for, newest first
  // (SondasFechamentoAnterior): the close of the first of them that has a
  // quote; 0 when none has one.
  std::span<const TDateTime> sondas;
  // The quote date a rise must end on to start the streak of falls, and the
  // holidays (day numbers, ascending) that may lie between.
  TDateTime dat_cotacao = 0;
  std::span<const TDateTime> feriados;
  Currency faixa_lateralidade;  // the proximity band of the sideways index (0.0100 = 1 %)
  Currency vlr_fechamento;      // the caller's close of dat_fim, for DFM
  // The stock's first-quote references (g_cotmax): oldest close and oldest
  // maximum; 0 when the stock has none.
  Currency vlr_fechamento_ref;
  Currency vlr_maximo_ref;
  SmallInt nro_cotacoes = 0;  // the stock's quote count of the stability range, for EC
};

// The fields the engine writes to g_cotaco, and what it leaves for the caller.
struct t_linha_indicadores : gt_indicadores {
  // The trend mark of the stock's reference (g_cotmax[i].vlr_inclinacao): 1
  // while the newest close stands above the oldest, else -1.
  SmallInt inclinacao = 0;
  // The oldest quote of the window (g_acao), when the window holds one.
  bool tem_cotacao = false;
  t_cotacao_janela ultima;
};

t_linha_indicadores CalculaIndicadoresJanela(const t_janela_indicadores &janela);

// The line's values into the stock's row `c`; its column code is cleared.
void GravaLinhaIndicadores(const t_linha_indicadores &l, gt_cotaco &c);

// The days on which the earlier close of dat_fim is looked for: one business
// day back at a time (weekends and holidays skipped, never before the
// earliest quote date datCotMinima) down to dat_ini or the first day before
// it. Empty when dat_fim <= dat_ini.
std::vector<TDateTime> SondasFechamentoAnterior(TDateTime datIni, TDateTime datFim,
                                                std::span<const TDateTime> feriados, TDateTime datCotMinima);

// (a / b - 1) x 100 in extended precision on the raw values, kept with four
// decimals (half to even); 0 unless both prices are above 0.
Currency VariacaoPercentual(Currency a, Currency b);
// The sign (1, 0 or -1) of VariacaoPercentual(a, b), worked out on the raw
// integers: the rises, falls and unchanged days of a window need no more.
int SinalVariacaoPercentual(Currency a, Currency b);

// referencia / valor with four decimals, from the raw values in extended
// precision; 0 for a zero value. The sideways index takes it as a factor of
// at least 1.0000; below 1.0000 the stock stands above its reference.
Currency RazaoCotMax(Currency referencia, Currency valor);
