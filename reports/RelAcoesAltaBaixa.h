#pragma once
// Report "Rel-01", "Ações em Alta e Baixa" (landscape): the header line with
// the profile, the market, the period of g_percot (its end red while out of
// date) and N as typed, then the chart of the days' shares of stocks up and
// down, and the two shares of the whole period below it.

#include "platform/Listagem.h"
#include "reports/AcoesAltaBaixa.h"
#include "reports/common/GraficoRelatorio.h"

#include <QList>
#include <QString>

class QWidget;

struct t_rel_acoes_alta_baixa {
  QList<t_dia_alta_baixa> dias;  // oldest first
  t_percentuais periodo;
  QString des_nro;  // N as typed
};

// The chart: "Em Alta" and "Em Baixa", a pair of marked bars per day, sized
// by the profile's chart zoom.
t_grafico_relatorio GraficoRelAcoesAltaBaixa(const t_rel_acoes_alta_baixa &r);
Listagem::Definicao DefinicaoRelAcoesAltaBaixa(const t_rel_acoes_alta_baixa &r);

int PrevisualizaRelAcoesAltaBaixa(const t_rel_acoes_alta_baixa &r, QWidget *pai = nullptr);
bool GravaPdfRelAcoesAltaBaixa(const t_rel_acoes_alta_baixa &r, const QString &caminho, QString &erro);
