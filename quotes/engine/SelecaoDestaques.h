#pragma once
// The highlight selection of the stock indicators screen: the user's active
// criteria of the current profile and market turn the stocks of the "Todas"
// tab into the highlight cache (ACAO_DESTAQUE with its marker
// CONTR_ACAO_DESTAQUE) of the screen's date. A criterion may filter (an
// operator and a value on one indicator: a line that fails it is never
// highlighted) and may order (a window, an item count and a direction: the
// first items of its window by that indicator).

#include "core/base/Global.h"
#include "quotes/engine/CotacoesCalculo.h"

#include <vector>

// Distinct windows of the active criteria; 0 when none.
int ObtemQtdNrosDiasCriterios();
// The state's lis_nros_dias and lis_nros_dias_efetivos := those windows,
// ascending.
void ObtemNrosDiasCriterios(t_estado_cotacoes &estado);
// Distinct quote dates of the market `sql_mercado` (a condition on ACAO b)
// from `datIni` to `datFim`, both included.
int ObtemNroDiasCotacao(const QString &sql_mercado, TDateTime datIni, TDateTime datFim);
// The window is one of the requested windows and one of the effective ones
// (the two lists' elements only are compared).
bool VerNroDiasEfetivo(const t_estado_cotacoes &estado, SmallInt nroDias);
// Deletes from T_ACAO_INDICADOR the lines that fail a filter, and commits.
void AplicaCriteriosDestaque();

// The computation of the highlights of the screen's key from the run's stock
// list: one engine pass per distinct window into the work table, the filters,
// the orderings into the cache and, when something was chosen, the marker.
// Leaves the work table empty.
void CalculaDestaques(t_estado_cotacoes &estado, const std::vector<t_acacal> &acoes);
