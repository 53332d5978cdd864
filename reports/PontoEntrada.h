#pragma once
// "Pontos de Entrada e Saída": for every stock of the profile's market, the
// price levels its closing (or minimum) price touched repeatedly over the
// last N quotes up to the report date (supports), a resistance for the
// first of them, and the stocks whose close on the report date lies nearest
// to it. The result rows sit in the work table T_REL_ENTRADA, empty before
// and after every run; the listed stocks can be added to the profile's own
// list ("Minha Carteira", ACAO_USUARIO).

#include "core/base/Currency.h"
#include "core/base/Global.h"
#include "reports/common/TelaParamRelatorio.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

// The band around a level: 0,30 per cent each side.
inline const Currency g_vlr_faixa_suporte = Currency::fromScaled(30, 2);
// Quotes of the closing-price change and of the colour rule.
inline constexpr int g_nro_cotacoes_variacao = 5;

// The row being written to T_REL_ENTRADA.
struct t_ponent {
  QString cod_acao;
  int32_t idf_setor = 0;
  TDateTime dat_cotacao = 0;
  Currency vlr_suporte_1;
  int16_t nro_dias_1 = 0;
  Currency vlr_suporte_2;  // 0 with nro_dias_2 0: no second support
  int16_t nro_dias_2 = 0;
  Currency vlr_maximo;
  Currency vlr_volume;
  Currency vlr_dif_fecham;
  Currency vlr_per_var;
};

// One quote of a stock's series.
struct t_cotacao_entrada {
  TDateTime dat_cotacao = 0;
  Currency vlr_valor;  // the minimum with "MÍNIMOS", the close otherwise
  Currency vlr_maximo;
  Currency vlr_volume;
  Currency vlr_fechamento;
};

// Two decimals by ArredondaCasas' rule (away from zero from 0,499 of a
// cent), computed exactly.
Currency ArredondaDuasCasas(Currency valor);
// The band of a level: round2(level x 0,997) .. round2(level x 1,003).
std::pair<Currency, Currency> FaixaSuporte(Currency nivel);

// The supports of one stock's series, newest quote first: nothing when the
// newest quote is not on `datRelatorio` or no level registers. Only the
// support fields, the resistance, the volume and the distance are set.
std::optional<t_ponent> CalculaSuportesAcao(const std::vector<t_cotacao_entrada> &serie, TDateTime datRelatorio);

// round2((close on D / close on D5 - 1) x 100); 0 when the close on D5 is
// not above 0.
Currency VariacaoFechamentoD5(Currency fechamentoD, Currency fechamentoD5);

// Empties T_REL_ENTRADA and commits.
void LimpaTRelEntrada();
// The stock's close on the date, else on the business days before it down
// to the earliest quote date; 0 when none. Asked on `q`, given the probe's
// text unless it holds it already, so a loop's stocks share one statement.
Currency ObtemFechamentoAcao(TQuery &q, const QString &cod_acao, TDateTime data);
// Its probe: the stock's close on one date (:CodAcao, :DatAcao).
QString TextoFechamentoAcao();
// The same walk back on `q`, which holds that probe.
Currency ProcuraFechamentoAcao(TQuery &q, const QString &cod_acao, TDateTime data);

// What one run computes.
struct t_calculo_entrada {
  TDateTime dat_ini = 0;  // S
  TDateTime dat_fim = 0;  // D
  TDateTime dat_d5 = 0;   // 5 business days before D
  bool minimos = false;   // "Valores" is "MÍNIMOS"
  t_filaco filtro;
};

// The rows of COTACAO a, ACAO b of the window ("from ... where"), and their
// parameters.
void AcrescentaSelecaoEntrada(TQuery &q, const t_filaco &filtro);
void AtribuiSelecaoEntrada(TQuery &q, const t_calculo_entrada &c);

// The window's quotes read once (the stable-stocks rule as the quote count
// applies it), then the supports of every stock into T_REL_ENTRADA; the
// stocks with a result row. `progresso` runs after every quote read with
// the count read; `processamento` once with 0 when all are read, then after
// every stock with the count of kept quotes walked.
int CalculaPontoEntrada(const t_calculo_entrada &c, const std::function<void(int)> &progresso = {},
                        const std::function<void(int)> &processamento = {});

// The listed rows: the first `nroAcoes` with at least `nroMinVezes` days at
// the first support, nearest first.
QList<t_ponent> SelecionaPontoEntrada(int nroAcoes, int nroMinVezes);

// Adds the stocks the profile's own list lacks; the count added. Commits
// and makes the stock indicators screen compute again.
int IncluiAcoesMinhaCarteira(const QList<t_ponent> &linhas);
// "5 ações incluídas na aba Minha Carteira." and the others.
QString MsgAcoesIncluidas(int quantidade);

class TfrmPontoEntrada : public TfrmParamRelatorio {
  Q_OBJECT
public:
  TfrmPontoEntrada();

  QLabel *lblValores, *lblNroAcoes, *lblNroMinVezes, *lblSuporte;
  QComboBox *cboxValores;
  QLineEdit *editNroAcoes, *editNroMinVezes;
  QToolButton *btnNroAcoesCima, *btnNroAcoesBaixo, *btnNroVezesCima, *btnNroVezesBaixo;
  QCheckBox *cboxAdicionar;

  void btnOKClick() override;
  void btnNroAcoesCimaClick();
  void btnNroAcoesBaixoClick();
  void btnNroVezesCimaClick();
  void btnNroVezesBaixoClick();

  // The rows of the last run that reached the output, for tests.
  const QList<t_ponent> &UltimasLinhas() const { return m_linhas; }

protected:
  void MostraCampos() override;
  std::array<int, 3> ValoresParametros() const override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  QString m_nro_acoes_valido, m_nro_min_vezes_valido;
  QList<t_ponent> m_linhas;
};
