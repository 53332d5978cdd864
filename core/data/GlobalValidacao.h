#pragma once
// Checks of the report fields "Data Cotação", "Nro. Cotações" and the date
// derived from "Nro. Cotações" against the local quote dates. They work on the globals
// only: the caller copies the field's text into its variable, runs the check
// and, on false, shows g_des_msg_validacao as an error and puts the
// variable's corrected text back into the field. They show nothing and never
// raise on a text that is not a date.

#include "core/base/Global.h"

// g_des_dat_cotacao: a quote day of the market, not after g_dat_cot_maxima
// and at least `nroCotacoes` business days after g_dat_cot_minima (that limit
// is left in g_dat_cot_lim_minima).
bool ValidaDataCotacao(Byte nroCotacoes);
// g_des_nro_cotacoes: a whole number not below `minimo` (0, 1 or 2), not
// above the profile's nro_dias_cotacoes and not above the business days from
// g_dat_cot_minima to the date of g_des_dat_cotacao (left in
// g_nro_cotacoes_disp).
bool ValidaNroCotacoes(Byte minimo);
// g_des_dat_nro_cotacoes: a quote day of the market within
// [g_dat_lim_minima, g_dat_lim_maxima], which the caller sets first.
bool ValidaDataNroCotacoes();
