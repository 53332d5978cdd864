#pragma once
// The database side of the day-by-day reports: the period's quote rows, the
// day loops' previous close and stable test, and the work table
// T_REL_COTACAO both reports fill (empty outside a computation).

#include "core/data/Global_DB.h"
#include "reports/AcoesAltaBaixa.h"

#include <memory>

class TQuery;

// One computation's period: the report date D, N after the earliest-date
// correction, S (N business days before D), the stock ("" for all) and the
// profile's filter.
struct t_periodo_cotacoes {
  TDateTime dat_fim = 0;
  TDateTime dat_ini = 0;
  int n = 0;
  QString cod_acao;
  t_filaco filtro;
};

// The period of report date D and N as typed: S is N business days before
// D; when S lands on the earliest quote date and N > 1, N becomes the
// business days from that date up to the day before D.
t_periodo_cotacoes MontaPeriodoCotacoes(TDateTime datFim, int n, const QString &codAcao, const t_filaco &filtro);

// The period's rows of COTACAO a, ACAO b ("from ... where", no ordering)
// between :DatAcaoIni and :DatAcaoFim: one stock by :CodAcao, else the
// filter; the market and, when the profile leaves them out, the black list.
void AcrescentaSelecaoPeriodo(TQuery &q, const t_periodo_cotacoes &p);
void AtribuiSelecaoPeriodo(TQuery &q, const t_periodo_cotacoes &p, TDateTime datAcaoIni);
// The rows themselves, newest day first, then code.
QList<t_cotacao_periodo> LeCotacoesPeriodo(const t_periodo_cotacoes &p, TDateTime datAcaoIni);
// The same read in two steps, so that the OK learns whether the period has
// a row before it shows or writes anything: Abre runs the statement and
// reaches the first row (false: none); Le reads every row, from the first.
// The rows come through the client library, their values as the engine
// stores them, unless the statement binds a filter's values or the quotes
// have uncommitted changes (then through a query of the reading's own).
class TLeituraFb;
class TProgresso;
class TLeituraPeriodo {
public:
  TLeituraPeriodo();
  ~TLeituraPeriodo();
  TLeituraPeriodo(const TLeituraPeriodo &) = delete;
  TLeituraPeriodo &operator=(const TLeituraPeriodo &) = delete;

  bool Abre(const t_periodo_cotacoes &p, TDateTime datAcaoIni);
  QList<t_cotacao_periodo> Le();
  // Le under a wait box's bar: the bar stands at 0 while the rows are read;
  // their number, then known, is its maximum and g_qtd_itens.
  QList<t_cotacao_periodo> Le(TProgresso &progresso);
  // Le in a progress box showing `mensagem`, the rows then handed to
  // `calcula` with the step that moves the bar one row on.
  using Calculo = std::function<void(const QList<t_cotacao_periodo> &linhas, const std::function<void()> &progresso)>;
  void Calcula(const QString &mensagem, const Calculo &calcula);
  // Whether the rows come through the driver's selection, open here.
  bool PeloDriver() const;

private:
  std::unique_ptr<TLeituraFb> m_cliente;  // the first row reached, when open
  std::unique_ptr<TQuery> m_query;        // the driver's reading, when open
};

class TParamRelatorio;

// The OK's quote count over the period's rows from `datAcaoIni`. Off the
// stable-stocks rule the count is those rows, so it is the computation's own
// read: `leitura` is opened here and C is 1 when the period has a row (the
// exact number, g_qtd_itens, is known once Le has read them); under the rule
// the panel counts them apart and `leitura` is opened when C is not 0.
// Either way nothing is shown or written before C is known, except the
// panel's own progress of a long count under the rule.
int ContaCotacoesPeriodo(TParamRelatorio &param, const t_periodo_cotacoes &p, TDateTime datAcaoIni,
                         TLeituraPeriodo &leitura, const std::function<void(bool)> &habilita);

// The day loops' database side: each new day's search bound (N business
// days back; S for the first day) and stable window (g_nro_cotacoes
// business days ending on it, reloaded only under the stable-stocks rule),
// the previous close as ObtemVlrFechamento gives it (from the period's own
// `linhas` where they hold it), the rule of the profile.
t_fonte_dias FonteCotacoesPeriodo(const t_periodo_cotacoes &p, const QList<t_cotacao_periodo> &linhas,
                                  const std::function<void()> &progresso = {});

// The text of the average variation's stock field: "TODAS", or a code
// quoted under the market condition and not left out by the black list when
// the profile leaves black-listed stocks out.
inline const QString g_des_todas = QStringLiteral("TODAS");
bool ValidaAcaoVariacao(const QString &texto);

// T_REL_COTACAO emptied and committed.
void LimpaTRelCotacao();
// Empties T_REL_COTACAO when it goes, however the computation or the preview
// ends.
class LimpezaTRelCotacao {
public:
  LimpezaTRelCotacao() = default;
  ~LimpezaTRelCotacao() { LimpaTRelCotacao(); }
  LimpezaTRelCotacao(const LimpezaTRelCotacao &) = delete;
  LimpezaTRelCotacao &operator=(const LimpezaTRelCotacao &) = delete;
};

// The statement that writes one reported day of "Ações em Alta e Baixa"
// into T_REL_COTACAO (:DatAcao, :PerAcaoAlta, :PerAcaoBaixa).
QString TextoGravaDiaAltaBaixa();

// "Ações em Alta e Baixa" from S - 1 to D into T_REL_COTACAO (committed).
t_resultado_alta_baixa CalculaAcoesAltaBaixa(const t_periodo_cotacoes &p,
                                             const std::function<void()> &progresso = {});
// The same over the period's rows already read (TLeituraPeriodo from S - 1).
t_resultado_alta_baixa CalculaAcoesAltaBaixa(const t_periodo_cotacoes &p, const QList<t_cotacao_periodo> &linhas,
                                             const std::function<void()> &progresso);
// Its days written on `q` by TextoGravaDiaAltaBaixa, not committed.
void GravaDiasAltaBaixa(TQuery &q, const QList<t_dia_alta_baixa> &dias);
// The reported days of "Ações em Alta e Baixa" as T_REL_COTACAO holds
// them, oldest first.
QList<t_dia_alta_baixa> SelecionaRelAcoesAltaBaixa();
// "Variação Média das Ações" from S to D into T_REL_COTACAO (committed once).
t_resultado_variacao CalculaVariacaoMedia(const t_periodo_cotacoes &p,
                                          const std::function<void()> &progresso = {});
// The same over the period's rows already read (TLeituraPeriodo from S).
t_resultado_variacao CalculaVariacaoMedia(const t_periodo_cotacoes &p, const QList<t_cotacao_periodo> &linhas,
                                          const std::function<void()> &progresso);
