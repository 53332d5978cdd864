#pragma once
// The two ranking reports: "Rel-04" (stocks) and "Rel-05" (sectors), one
// form with the sector report's differences, and their bar chart after the
// rows. The header shows the market, the profile, the period of g_percot
// (its end red while out of date), N, the indicator and the best/worst
// choice.

#include "platform/Listagem.h"
#include "reports/common/GraficoRelatorio.h"
#include "reports/RankingAcoes.h"

#include <QList>
#include <QString>

class QWidget;

struct t_rel_ranking {
  int indicador = 0;      // item index of the indicator list
  QString des_indicador;  // the combo's text
  int ordem = 0;          // 0 "10 Melhores", 1 "10 Piores"
  QString des_nro;        // N as typed
  QList<t_linha_ranking> linhas;
};

// The report's definition and records, from the rows already read.
Listagem::Definicao DefinicaoRelRanking(const t_rel_ranking &r, bool setores, QList<Listagem::Registro> &registros);
// The value as the report prints it: "##0" for SV(N) (the nearest whole
// number, halves away from zero), "##0.00" otherwise (ArredondaCasas to two
// decimals first).
QString FormataValorRanking(int indicador, Currency valor);
// The chart of the report.
t_grafico_relatorio GraficoRelRanking(const t_rel_ranking &r, bool setores);

int PrevisualizaRelRanking(const t_rel_ranking &r, bool setores, QWidget *pai = nullptr);
bool GravaPdfRelRanking(const t_rel_ranking &r, bool setores, const QString &caminho, QString &erro);
