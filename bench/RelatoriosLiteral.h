#pragma once
// The reports' computations as first written, kept for the benchmarks that
// time the reports against them and check that both give the same figures.
// Each leaves its work table as the report's own computation does. Their
// statements per stock or row are written and prepared once and take each
// one's values as parameters. Where one runs the same statement as the
// report it reads the report's text; the rest are its own, the independent
// baseline the report is measured against.

#include "reports/AcoesAltaBaixa.h"
#include "reports/CotacoesPeriodo.h"
#include "reports/MaisRecomendadas.h"
#include "reports/PontoEntrada.h"
#include "reports/RankingAcoes.h"

struct t_estado_setores;

// "Ações em Alta e Baixa": every row's previous close from the database
// (the probes of ObtemVlrFechamento), every closed day inserted into
// T_REL_COTACAO and committed retaining.
t_resultado_alta_baixa LiteralAcoesAltaBaixa(const t_periodo_cotacoes &p);

// The entry and exit points: every kept quote of the window through
// T_REL_ENTRADA, read back by stock, a read and an update per second support.
void LiteralPontoEntrada(const t_calculo_entrada &c);

// The stock ranking: the engine reading its own stock, an insert per stock
// into T_ACAO_INDICADOR, an insert-select per indicator into T_REL_INDICADOR
// and an update per rescaled row.
void LiteralRankingAcoes(const t_calculo_ranking &c);

// The sector screen's averages as the database groups them from the lines a
// sector run left in T_ACAO_INDICADOR: each sector's row into the grid's
// table, and the counts of sectors up, stable and down into `e`.
void LeMediasSetoresLiteral(t_estado_setores &e);

class TQuery;
// The stock selection of the sector computation (CalculaIndicadoresSetores),
// in its own words, added to `q`: the quotes of e.dat_acao (:DatAcao) on the
// market, under the stock filter and the black list. The caller binds them.
void SelecaoSetoresLiteral(TQuery &q, const t_estado_setores &e);

// The range of the quote rows the engine's windows of [datIni, datFim]
// hold: the window and every day its previous close may be looked for on.
// The plain read a benchmark holds a run against selects these rows.
void IntervaloLeituraJanelas(TDateTime datIni, TDateTime datFim, TDateTime &de, TDateTime &ate);

// The most recommended stocks: the ranking read alone, then every row's
// label and sector by their own statements (ObtemNomeAcao, ObtemDesSetor).
QList<t_linha_recomendada> LiteralAcoesMaisRecomendadas(const t_param_recomendadas &p);
