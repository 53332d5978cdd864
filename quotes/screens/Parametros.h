#pragma once
// The analysis parameters screen: the profile's market, the length of the
// quote history, when a stock counts as new, the black-list and stable-stock
// switches, the chart zoom and the thresholds of the indicator grids. The
// values are checked and stored only by "Fechar"; saved from the first
// profile of a user with maintenance rights, they are published as the
// defaults of new users.
//
// The rules (field checks, change detection, the save and the publication)
// are plain routines, called by the screen and by tests without it.

#include "core/base/Global.h"
#include "core/widgets/DialogoCentrado.h"

#include <QString>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmMercados;

// The fields of the screen that the checks name, in the screen's order.
enum class CampoParametro {
  Nenhum,
  DiasCotacoes,
  AcoesNovas,
  ListaNegra,
  AcaoEstavel,
  ZoomGraficos,
  NegritoVar,
  NegritoVarN,
  NegritoIL,
  VerdeIFR,
  VermelhoIFR,
  NegritoPV,
  NegNNNP,
  NegSV,
  NegritoDFM,
};

// The fifteen values as the screen's fields hold them: the market as the
// radio group's item, everything else as typed.
struct t_texparam {
  SmallInt cod_mercado = 0;
  QString nro_dias_cotacoes;
  QString nro_acoes_novas;
  QString idc_acao_lista_negra;
  QString idc_acao_estavel;
  QString vlr_zoom_graficos;
  QString vlr_negrito_var;
  QString vlr_negrito_var_n;
  QString vlr_negrito_il;
  QString per_verde_ifr;
  QString per_vermelho_ifr;
  QString vlr_negrito_pv;
  QString per_negrito_nn_np;
  QString per_negrito_sv;
  QString vlr_negrito_dfm;
};

// The outcome of the field checks: the first failure's message and field,
// or (empty message) the values read, flags as "S"/"N" and the zoom as 100,
// 125 or 150.
struct t_valparam {
  QString mensagem;
  CampoParametro campo = CampoParametro::Nenhum;
  gt_parame valores;
};

// Checks the fields in the screen's order and stops at the first failure.
// A "." is read as the decimal comma.
t_valparam ValidaCamposParametros(const t_texparam &textos);

// The values as the screen shows them: whole numbers plain, flags "SIM" or
// "NÃO", the zoom "100%".."150%", thresholds with two decimals ("3,00").
t_texparam TextosParametros(const gt_parame &valores);
QString FormataLimiar(Currency valor);

// One of the fifteen values differs from the screen's picture of the row,
// or the Mercados dialog changed the stable-rule markets.
bool VerAlteracaoParametros(const gt_parame &retrato, const gt_parame &novos, bool mercadosAlterados);

// Stores confirmed values under the wait box: invalidates what the change
// makes stale, updates g_parame and the row (the stable-rule markets and the
// filter switch of the new market included), copies the chart links of a new
// market, shows the filter switch on the main window, reloads the first
// quotes and marks the parameters as saved in this visit.
void GravaParametros(const gt_parame &retrato, const gt_parame &novos);

// Publishes g_parame as the central defaults (the administrator's market-0
// row, which keeps market 0); a failure is only logged.
void AtuParametros();
// The parameters saved in this visit are to be published: a user with
// maintenance rights on his first profile.
bool VerPublicacaoParametros();

// Main-window item 1: records the access and shows the screen.
void ExecutaAbrirParametros();

class TfrmParametros : public TDialogoCentrado {
  Q_OBJECT
public:
  TfrmParametros();

  QGroupBox *rgrpMercado;
  QLabel *lblDiasCotacoes, *lblAcoesNovas, *lblIdcAcaoListaNegra, *lblIdcAcaoEstavel, *lblVlrZoomGraficos,
      *lblVlrNegritoVar, *lblVlrNegritoVarN, *lblVlrNegritoIL, *lblPerVerdeIFR, *lblPerVermelhoIFR,
      *lblVlrNegritoPV, *lblPerNegNNNP, *lblPerNegNNNPPct, *lblPerNegSV, *lblPerNegSVPct, *lblVlrNegritoDFM;
  QLineEdit *editDiasCotacoes, *editAcoesNovas;
  QComboBox *cboxIdcAcaoListaNegra, *cboxIdcAcaoEstavel;
  QPushButton *btnMercados;
  QComboBox *cboxVlrZoomGraficos;
  QLineEdit *editVlrNegritoVar, *editVlrNegritoVarN, *editVlrNegritoIL, *editPerVerdeIFR, *editPerVermelhoIFR,
      *editVlrNegritoPV, *editPerNegNNNP, *editPerNegSV, *editVlrNegritoDFM;
  QPushButton *btnRestaurar, *btnFechar;
  // Created on the first press of "Mercados".
  TfrmMercados *frmMercados = nullptr;

  // Handlers, public so that tests act as the user would.
  void FormShow() override;
  void FormClose();
  void rgrpMercadoClick();
  void cboxIdcAcaoEstavelChange();
  void btnMercadosClick();
  void btnRestaurarClick();
  void btnFecharClick();

  // The radio group's item index (the market); -1 with none chosen.
  SmallInt ItemMercado() const;
  void DefineItemMercado(SmallInt mercado);
  // The fields as typed, and their filling.
  t_texparam Textos() const;
  void MostraTextos(const t_texparam &textos);
  // The row as the screen showed it at opening.
  const gt_parame &Retrato() const { return m_retrato; }
  // The markets dialog stored a change during this visit.
  bool MercadosAlterados() const { return m_mercadosAlterados; }
  // The control of a checked field.
  QWidget *Campo(CampoParametro campo) const;

  void done(int r) override;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void repoeCampo(CampoParametro campo);

  QButtonGroup *m_itensMercado;
  gt_parame m_retrato;
  SmallInt m_mercadoValido = 0;
  bool m_mercadosAlterados = false;
};
