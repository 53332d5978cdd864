/*
 * Answers the indicator calls with fixed results: the procedures do nothing, and the CotMax
 * functions return a default value, a ratio of 1 and 0.
 */
#include "quotes/Indicadores.h"

void ApuraIndicadoresAcao(const QString &, Word, TDateTime, TDateTime) {}
void AbreJanelasIndicadores(const QString &, Word, TDateTime, TDateTime) {}
void FechaJanelasIndicadores() {}
void CarregaCotMax() {}
Currency ObtemValorCotMax(const QString &, const QString &) { return {}; }
Currency CalculaRazaoCotMax(const QString &, const QString &, Currency) { return Currency::fromInt(1); }
SmallInt ObtemInclinacaoCotMax(const QString &) { return 0; }
