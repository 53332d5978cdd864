#pragma once
// "Filtros de Ações": the register of the user's stock filters and
// classification criteria (CRITERIO_DESTAQUE) of the current profile and
// market, on the browse frame. A row on a price or volume field is a filter
// (operator and value); a row on any other indicator is a classification
// criterion (window, number of stocks, order) of the highlights tab.
//
// The rules are plain functions: the field checks on the nine typed texts
// without a database, the field layouts and entry rules on the frame's
// controller, and the statements beside them. Every insertion, change and
// removal empties the highlight cache of the market, user and profile and
// makes both indicator screens compute again. The screen also imports the
// user's filters of the other markets and, for a maintainer on the first
// profile and market 0, publishes the list as the central defaults.

#include "core/base/Global.h"
#include "core/data/Navegacao.h"
#include "core/widgets/TelaNavegacao.h"
#include "platform/Listagem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TQuery;

// The most rows, active or not, of one user, profile and market.
inline constexpr int g_qtd_max_criterios = 20;

// The screen's fields, in screen order.
enum CampoDestaques : int {
  kCampoFiltro,
  kCampoIndicador,
  kCampoOperador,
  kCampoValor,
  kCampoNroDiasCotacoes,
  kCampoNroItens,
  kCampoDecrescente,
  kCampoObservacao,
  kCampoAtivo,
  kQtdCamposDestaques
};

// ------------------------------------------------------- rules without a DB

// "FECHAMENTO", "ABERTURA", "MÁXIMO", "MÍNIMO", "TÍTULOS", "VOLUME($)": the
// labels a filter compares with a value.
bool VerCampoPrecoVolume(const QString &cod_indicador);
// The caption: with the profile (its a..z upper-cased) on a screen up to
// g_nro_largura_tela pixels wide, where the main window's caption is cut.
QString LegendaDestaques(int larguraTela, const QString &desPerfil, const QString &desMercado);
// A value as "###,###,###,###,###,##0.00"; empty for no value.
QString FormataVlrCriterio(const QVariant &valor);
// The operator's words convert to one of the six symbols.
bool VerOperadorValido(const QString &texto);

// The first field check that fails: the field and its message; campo -1
// when every check passed.
struct t_faldes {
  int campo = -1;
  QString mensagem;
};
// The checks of the nine typed texts, in screen order. Mode "I" checks the
// operator and value of a row without window, number and order, and those
// three of a row without operator and value; mode "A" checks only the texts
// that differ from the shown ones. On the way the texts are normalised in
// place: the value's separators ("1.234,56" -> "1234,56", "12.5" -> "12,5")
// once it is valid, and "." -> "," in the two counts.
t_faldes ValidaTextosDestaques(QStringList &textos, const QStringList &mostrados, const QString &modo,
                               int32_t nroDiasLimite,
                               const std::function<bool(const QString &cod_indicador)> &indicadorValido);
// The row the texts stand for, as it is stored; the indicator's id is left
// 0 (it needs the catalogue). No value, count or flag: 0 or "".
gt_crides CriterioDosTextos(const QStringList &textos);

// -------------------------------------------- field rules on the controller

// Leaving "Indicador" with a text in insertion mode: operator, value,
// window, number and order cleared; a price or volume field enables the
// first two (focus on the operator), any other label the last three (focus
// on the window).
void HabilitaCamposIndicador(TControleNavegacao &c);
// The frame's hooks: entering a field of an insertion without an indicator
// goes back to it, an empty "Ativo?" becomes "SIM"; leaving "Indicador"
// with another indicator than the one laid out chooses the layout.
QString EntraCampoDestaques(TControleNavegacao &c, int campo);
QString SaiCampoDestaques(TControleNavegacao &c, int campo);
// After the frame's clearing: an insertion that starts from typed search
// values is laid out by their indicator, the other kind's fields emptied.
void LimpaCamposDestaques(TControleNavegacao &c, const QString &modo);
// A shown row keeps its indicator; the layout follows the row's kind.
void MostraRegistroDestaques(TControleNavegacao &c);
// The field checks, then the limit (insertion) and the two duplicate
// rules; false after the message.
bool ValidaCamposDestaques(TControleNavegacao &c, const QString &modo);

// The screen's description over the indicator labels of its combo box.
TDescricaoNavegacao DescricaoDestaques(const QStringList &indicadores);

// ------------------------------------------------------------- statements

// The labels of INDICADOR without ids 1 and 10, in id order.
QStringList ObtemIndicadoresDestaques();
// Rows of the user, profile and market, active or not.
int ObtemQtdCriterios();
// True while another row may be added; at the limit the information and
// false.
bool VerLimiteCriterios();
// Another row of the user, profile and market (not `idf_criterio`) ranks
// by that indicator (it has a window).
bool ExisteIndicadorCriterio(const QString &cod_indicador, int32_t idf_criterio = 0);
// Another row of the user, profile and market has exactly that description.
bool ExisteDesCriterio(const QString &des_criterio, int32_t idf_criterio = 0);
// Another profile of the user and market holds a row with `desAnterior`
// and another with `desNova`: renaming the first there would repeat the
// second's description.
bool ExisteDesCriterioOutrosPerfis(const QString &desAnterior, const QString &desNova);

// The three writes commit and then invalidate (InvalidaDestaques).
void IncluiCriterio(const QStringList &textos);
void AtualizaCriterio(int32_t idf_criterio, const QStringList &textos);
void RemoveCriterio(int32_t idf_criterio);
// The same change on the user's rows of the market in the other profiles
// with the description the row had, and their highlight caches emptied.
void AtualizaCriterioOutrosPerfis(const QString &desAnterior, const QStringList &textos);
// The highlight cache of the market, user and profile emptied, both
// computed dates 0.
void InvalidaDestaques();

// Copies the user's active rows of the current profile in the other
// markets into the current one (market order: the highest one wins), a
// description already present updated and made active. The limit and one
// classification criterion per indicator hold: rows beyond them are left
// out. All in one local transaction, committed at the end.
void ImportaCriterios();
// The "Importar" button: question, wait box, ImportaCriterios, back to
// selection.
void ImportaDestaques(TControleNavegacao &c);

// The publication is offered: maintenance rights, a change during this
// visit, the user's first profile and market 0.
bool VerPublicaDestaques();
// Replaces the central list under the administrator's CPF by the local
// active rows; a failure leaves the central list as it was and is logged
// under "AtuDestaque", nothing shown.
void AtuDestaque();

// Menu item 3.
void ExecutaAbrirDestaques();

// ---------------------------------------------------------------- listing

// "Lis-04": the rows of the screen's listing statement.
struct TfrmLisDestaques {
  static Listagem::Definicao Definicao(const QString &desPerfil, const QString &desMercado);
  // DES_CRITERIO, COD_INDICADOR, COD_OPERADOR, VLR_CRITERIO,
  // NRO_DIAS_COTACOES, NRO_ITENS, IDC_DECRESCENTE, IDC_ATIVO, DES_OBSERVACAO.
  static QList<Listagem::Registro> Registros(TQuery &relatorio);
  // The preview of the open report query with the current profile and market.
  static int Previsualiza(TQuery &relatorio);
};

// ----------------------------------------------------------------- screen

class TfrmDestaques : public TfrmNavegacao {
  Q_OBJECT
public:
  explicit TfrmDestaques(QWidget *parent = nullptr);

  // The publication on close, however the screen closes.
  void FormClose();
  void done(int resultado) override;

protected:
  void showEvent(QShowEvent *event) override;
};
