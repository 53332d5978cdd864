#pragma once
// The central database's small services to the application core: the marks
// of new features, the two web addresses kept as server parameters and the
// administrator's warning about fresh errors in the central log. Each runs
// the server guard first and logs its own failure under its own name.

#include <QString>
#include <functional>

// Brings the central menu-item numbers into the local ITEM_MENU (a number
// seen for the first time is dated today) and calls `marca` once for every
// number first seen at most three days ago. On any error nothing is marked.
// `marca` receives every such number; one without a control marks nothing.
void VerItemMenuNovo(const std::function<void(int numero)> &marca);

// The address of the exchange's quote-file page; empty when absent or on error.
QString ObtemLinkCotacoes();
// The address of the sector-classification page; empty when absent or on error.
QString ObtemLinkClasSetor();

// Tells the administrator when the central log holds errors of yesterday or
// today.
void VerLogErroSistema();
