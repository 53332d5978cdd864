#pragma once
// The analysis parameters of the signed-in user's profile: their load into
// g_parame, the indicator window N, the chart zoom that follows the screen
// scaling once, the markets of the stable-stock rule and the chart links a
// market change copies. All work on the profile's PARAMETRO_USUARIO row, but
// for the quotes probe of a market choice and the zoom texts.

#include "core/base/Global.h"

class TQuery;

// The profile's row into p; false, p untouched, without a row.
bool LeParametrosUsuario(gt_parame &p);
// Appends the condition on the current user and profile (the key of their
// PARAMETRO_USUARIO row) and binds it.
void FiltraPerfil(TQuery &q);
// The analysis fields of the open row of a PARAMETRO_USUARIO query, local or
// central (names in either case), into p; VLR_ZOOM_GRAFICOS only with `zoom`.
void AtribuiCamposParametros(const TQuery &q, gt_parame &p, bool zoom = true);

// Loads g_parame from the profile's row; without a row g_parame keeps its
// contents. A history of 1 to 29 days becomes 30 either way.
void CarregaParametrosUsuario();

// NRO_DIAS_INDICES of the profile; 0 without a row.
int32_t ObtemNroDiasIndices();
// Stores n as the window of every profile of the user, and commits.
void AtualizaNroDiasIndices(int32_t n);
// Brings a stored window larger than the history down to the history's
// length, and then has both indicator screens compute again.
void AjustaNroDiasIndices();

// One of the profile's six market flags names this market.
bool VerMercadoHabilitado(SmallInt mercado);

// At least one quote of a stock of the market passes the profile's stock
// filter of that market and, when the profile leaves black-listed stocks out,
// the black list. Market 4 (many stocks) counts under a wait box.
bool TemCotacaoMercado(SmallInt mercado);

// The screen scaling as a chart zoom: 100, 125 or 150.
SmallInt ObtemZoomTela();
// The three chart zooms as the parameters screen offers them: "100%",
// "125%" and "150%". Any other text or value is none of them (false, 0, "").
bool VerZoomGraficos(const QString &texto);
QString ObtemTextoZoom(SmallInt zoom);
SmallInt ObtemValorZoom(const QString &texto);
// While the profile's zoom has not been set (IDC_ZOOM_GRAFICOS 'N'), makes
// it the screen's and marks it set.
void AtualizaZoomGraficos();

// For markets 2, 3 and 4: gives the market the user's active chart links of
// the other markets ('Google' and 'TradingView'; for 4 only 'Google').
void CopiaLinksPadrao(SmallInt mercado);
