#pragma once
// Checks of the report fields "Data Cotação" and the date derived from
// "Nro. Cotações" against the local quote dates. They work on the globals
// only: the caller copies the field's text into its variable, runs the check
// and, on false, shows g_des_msg_validacao as an error and puts the
// variable's corrected text back into the field. They show nothing and never
// raise on a text that is not a date.

#include "core/base/Global.h"

// g_des_dat_cotacao: a quote day of the market, not after g_dat_cot_maxima
// and at least `nroCotacoes` business days after g_dat_cot_minima (that limit
// is left in g_dat_cot_lim_minima).
bool ValidaDataCotacao(Byte nroCotacoes);
// g_des_dat_nro_cotacoes: a quote day of the market within
// [g_dat_lim_minima, g_dat_lim_maxima], which the caller sets first.
bool ValidaDataNroCotacoes();
