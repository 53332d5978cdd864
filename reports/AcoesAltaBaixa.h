#pragma once
// "Ações em Alta e Baixa" and "Variação Média das Ações": the two day-by-day
// views of the market over the last N quotes up to the report date. Both
// read the period's quotes once, newest day first, compare every close with
// the stock's nearest earlier close, and close a day when the next row
// starts an older one; the oldest day read only closes the day after it and
// is never reported itself. The rules here take no database: the loops get
// the previous close and the stable-stocks test from their caller.

#include "core/base/Currency.h"
#include "core/base/Global.h"

#include <QList>
#include <QString>
#include <functional>

// One quote row as the period's selection delivers it.
struct t_cotacao_periodo {
  TDateTime dat_acao = 0;
  QString cod_acao;
  Currency vlr_fechamento;
};

// The variation of a close against the previous one, in percent: rounded to
// four decimals and then to two, halves to even both times; 0 unless both
// closes are above 0.
Currency VariacaoFechamento(Currency fechamento, Currency anterior);

// The stable-stocks rule of one stock on one day: with "N" every stock
// counts; with "S" a stock counts off the stable markets, or when its quotes
// in the day's window number `nroCotacoes`; any other flag counts none.
bool ContaAcaoEstavel(const QString &idcAcaoEstavel, bool mercadoEstavel, int16_t nroJanela,
                      int16_t nroCotacoes);

// The day's shares: up is u of c in whole percent and down what is left
// after up and the unchanged share z of c (both rounded half to even); both 0
// without a counted stock.
struct t_percentuais {
  SmallInt alta = 0;
  SmallInt baixa = 0;
};
t_percentuais PercentuaisAltaBaixa(int64_t c, int64_t u, int64_t z);

// What the day loops ask their caller: a new day starts (prepare its search
// bound and stable window), the stock's previous close (0 when none), and
// whether the stock counts that day.
struct t_fonte_dias {
  std::function<void(TDateTime dia, bool primeiro)> novo_dia;
  std::function<Currency(const t_cotacao_periodo &)> fechamento_anterior;
  std::function<bool(const t_cotacao_periodo &)> conta;
  std::function<void()> progresso;  // after every row
};

// ---------------------------------------------------------------- up and down

struct t_dia_alta_baixa {
  TDateTime dat_acao = 0;
  t_percentuais per;
};

struct t_resultado_alta_baixa {
  QList<t_dia_alta_baixa> dias;  // newest first, as closed
  int64_t contadas = 0;          // C, U and Z over the closed days
  int64_t altas = 0;
  int64_t estaveis = 0;
  t_percentuais periodo;         // the whole period's shares
};

// The day loop over `linhas` (newest day first, then code).
t_resultado_alta_baixa ApuraAcoesAltaBaixa(const QList<t_cotacao_periodo> &linhas, const t_fonte_dias &fonte);

// ---------------------------------------------------------- average variation

// The day's average: the sum over the count rounded to four decimals and
// then to two (halves to even); 0 without a counted stock.
Currency MediaVariacaoDia(Currency soma, int64_t n);

// The compounded factor after one more day: F × (1 + A ÷ 100) at four
// decimals; false (F unchanged) when the product leaves the currency range.
bool CompoeFatorVariacao(Currency &fator, Currency media);

// The period's variation of all stocks, (F − 1) × 100 at two decimals; past
// the currency range the bound 922337203685477.00 with F's sign.
Currency VariacaoPeriodoFator(Currency fator);
// The period's variation of one stock from its first and last closes
// (ArredondaCasas at two decimals); 0 unless both are above 0.
Currency VariacaoPeriodoAcao(Currency primeiro, Currency ultimo);

struct t_dia_variacao {
  TDateTime dat_acao = 0;
  Currency vlr_variacao;
};

struct t_resultado_variacao {
  QList<t_dia_variacao> dias;  // newest first
  Currency fator = Currency::fromInt(1);
  Currency primeiro;           // one stock: its close on S and on D
  Currency ultimo;
  Currency periodo;            // the period's variation
};

// The day loop over `linhas`; `uma_acao` with the first (S) and last (D)
// dates picks the single stock's closes and its own period variation.
t_resultado_variacao ApuraVariacaoMedia(const QList<t_cotacao_periodo> &linhas, const t_fonte_dias &fonte,
                                        bool uma_acao, TDateTime dat_primeiro, TDateTime dat_ultimo);
