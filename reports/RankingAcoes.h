#pragma once
// "Ranking das Ações": the ten best or worst stocks of the profile's market
// by one indicator over the last N quotes up to the report date, or by
// "TODOS", the average of four indicators each rescaled to 0..100 across the
// market. The computation fills the work tables T_ACAO_INDICADOR (one line
// per kept stock, from the indicator engine) and T_REL_INDICADOR (the
// values ranked); both are empty before and after every run. The sector
// ranking (RankingSetores.h) shares the indicators, the rescaling rule, the
// report and the export.

#include "core/base/Currency.h"
#include "core/base/Global.h"
#include "reports/common/TelaParamRelatorio.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QButtonGroup;

// The indicator list of both rankings, by item index.
struct t_indicador_ranking {
  const char *cod_indicador;  // item text, stored as COD_INDICADOR
  const char *coluna;         // of T_ACAO_INDICADOR; null for "TODOS"
  const char *des_valor;      // value header (report, chart axis, export)
  bool inteiro;               // "##0" and "#.0" instead of "##0.00" and "#.0,00"
};
inline constexpr int g_qtd_indicadores_ranking = 5;
const t_indicador_ranking &ObtemIndicadorRanking(int indice);
// The indicator's value as the engine left it in g_cotaco (index 1 to 4).
Currency ValorIndicadorCotaco(int indice, const gt_cotaco &cotaco);

// The working values of one rescaling: a and b of y = a x + b, which takes
// the largest value to 100 and the smallest to 0 (every value to 100 when
// they are all equal). Currency arithmetic, halves to even.
struct t_varset {
  QString cod_indicador;
  QString cod_acao;
  Currency vlr_acao;
  Currency vlr_maximo;
  Currency vlr_minimo;
  Currency vlr_a;
  Currency vlr_b;
  Currency vlr_y;
};
t_varset CalculaCoeficientes100(Currency maximo, Currency minimo);
Currency CalculaValor100(const t_varset &varset, Currency valor);

// What one run ranks: the window, the indicator and the order.
struct t_calculo_ranking {
  Word n = 0;           // N
  TDateTime dat_ini = 0;  // S, N business days before D
  TDateTime dat_fim = 0;  // D
  int indicador = 0;    // item index; -1: none selected
  int ordem = 0;        // 0 "10 Melhores", 1 "10 Piores"
  t_filaco filtro;
};

// One ranked row: a stock (COD_ACAO, IDF_SETOR) or a sector (IDF_SETOR,
// NRO_ACOES), with its VALOR and the volume that breaks ties.
struct t_linha_ranking {
  QString cod_acao;
  int32_t idf_setor = 0;
  int nro_acoes = 0;
  Currency valor;
  Currency volume;
};

// The rows of COTACAO a, ACAO b the rankings read ("from ... where"):
// quotes on :DatAcao under the market, filter and (when the profile leaves
// them out) black-list conditions.
void AcrescentaSelecaoRanking(TQuery &q, const t_filaco &filtro);
void AtribuiSelecaoRanking(TQuery &q, TDateTime datAcao, const t_filaco &filtro);

// Empties T_REL_INDICADOR and commits.
void LimpaTRelIndicador();
// Both work tables emptied however the scope ends.
class LimpezaTabelasRanking {
public:
  LimpezaTabelasRanking() = default;
  ~LimpezaTabelasRanking();
  LimpezaTabelasRanking(const LimpezaTabelasRanking &) = delete;
  LimpezaTabelasRanking &operator=(const LimpezaTabelasRanking &) = delete;
};

// The stock loop: every stock quoted on D through the engine, the kept ones
// (stable-stocks rule against g_nro_cotacoes) into T_ACAO_INDICADOR; returns
// the lines kept. `progresso` runs after every stock read.
int CalculaIndicadoresRanking(const t_calculo_ranking &c, const std::function<void(int)> &progresso = {});

// The stock ranking's T_REL_INDICADOR from T_ACAO_INDICADOR: the indicator's
// values, or for "TODOS" the four indicators with their rescaled values.
void CalculaRankingAcoes(const t_calculo_ranking &c);

// The first ten rows of the stock ranking, best or worst first.
QList<t_linha_ranking> SelecionaRankingAcoes(int indicador, int ordem);

// The spreadsheet export of a ranking, after its preview.
struct t_exportacao_ranking {
  bool setores = false;
  QString des_indicador;  // the combo's text
  int indicador = 0;
  int ordem = 0;
  QString des_nro;        // N as typed
  QList<t_linha_ranking> linhas;
};
// Writes the sheet and opens it with the desktop's program; false when
// nothing was opened (the user was told why).
bool ExportaRanking(const t_exportacao_ranking &e);
// The workbook alone, for the export and its tests.
class Planilha;
void PreenchePlanilhaRanking(Planilha &planilha, const t_exportacao_ranking &e);

// Both ranking dialogs: the indicator combo and the order group below the
// panel, and the run of OK. A member gives its group's title and name and
// its own computation of the ranked rows.
class TfrmRanking : public TfrmParamRelatorio {
  Q_OBJECT
public:
  TfrmRanking(MembroRelatorio membro, const QString &tituloGrupo, const QString &nomeGrupo, bool setores);

  QLabel *lblCodIndicador;
  QComboBox *cboxCodIndicador;

  void btnOKClick() override;
  // The ranking's index of the combo's text: its item, -1 when it is none.
  int IndiceIndicador() const;

protected:
  // The work tables of the run from T_ACAO_INDICADOR, and the first ten rows.
  virtual QList<t_linha_ranking> CalculaRanking(const t_calculo_ranking &c) = 0;

  void MostraCampos() override;
  std::array<int, 3> ValoresParametros() const override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

  QGroupBox *m_rgrpOrdem;
  QButtonGroup *m_grupoOrdem;

private:
  const bool m_setores;
};

class TfrmRankingAcoes : public TfrmRanking {
  Q_OBJECT
public:
  TfrmRankingAcoes();

  QGroupBox *rgrpAcoes;
  QButtonGroup *grupoAcoes;

protected:
  QList<t_linha_ranking> CalculaRanking(const t_calculo_ranking &c) override;
};

// Shared by both ranking dialogs: the indicator combo and the radio group.
QComboBox *CriaComboIndicador(QWidget *pai);
QGroupBox *CriaGrupoRanking(QWidget *pai, const QString &titulo, QButtonGroup *&grupo);
int IndiceComboIndicador(const QComboBox *combo);
