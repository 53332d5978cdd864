#pragma once
// "Rel-07", the average variation's report: the header (profile, market,
// the period of g_percot with its end red while out of date, N, the stock
// field), one bar per day coloured by its sign, and under the chart the
// period's variation, black at zero, green above and red below, with the
// single stock's first and last closes.

#include "core/base/Currency.h"
#include "platform/Listagem.h"
#include "reports/AcoesAltaBaixa.h"
#include "reports/common/GraficoRelatorio.h"

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

struct t_rel_variacao {
  QString des_nro;          // N as typed
  QString des_acao;         // the stock field's text
  bool uma_acao = false;
  Currency periodo;         // the period's variation, two decimals
  Currency primeiro;        // one stock: its closes on S and on D
  Currency ultimo;
  QList<t_dia_variacao> dias;  // oldest first
};

// A value in "###,###,###,###,##0.00" (and "###,##0.00": the same text):
// rounded to two decimals, thousands dots, decimal comma.
QString FormataDuasCasas(Currency valor);
// The colour of a variation: `zero` at 0 (black below the chart, navy in
// the header), green above, red below.
QColor CorVariacao(Currency valor, QColor zero);

// The chart of the report.
t_grafico_relatorio GraficoRelVariacao(const t_rel_variacao &r);

Listagem::Definicao DefinicaoRelVariacao(const t_rel_variacao &r, QList<Listagem::Registro> &registros);
int PrevisualizaRelVariacao(const t_rel_variacao &r, QWidget *pai = nullptr);
bool GravaPdfRelVariacao(const t_rel_variacao &r, const QString &caminho, QString &erro);
