#pragma once
// Portfolio stocks "Ações da Carteira": the composition of one recommended
// portfolio (g_acocar, set by the portfolio register before it opens this
// screen by name) for the user and the profile's market — a month and its
// stocks with whole weights in percent that add up to 100 — edited in the
// grid frame. OK replaces every stored month of the portfolio; a maintainer
// closing the screen after a saved change publishes an active portfolio to
// its central twin.

#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "registers/common/GradeEditavel.h"
#include "registers/common/TelaGradeEditavel.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class QLabel;

// Grid columns (0 is "Item").
enum t_coluna_carteira { kColMesAno = 1, kColCodAcao = 2, kColDesAcao = 3, kColPeso = 4 };

// Entry of g_idc_alterou a confirmed save sets.
inline constexpr int kAlterouAcoesCarteira = 2;

// One stored row: the month's first day, the code and the weight.
struct t_acocar {
  TDateTime dat_cart_recom = 0;
  QString cod_acao;
  QString des_acao;
  QString cod_tipo_acao;
  SmallInt per_peso = 0;
};

// ------------------------------------------------------------------ rules

// Today's month as "MM/YYYY".
QString MesAnoAtual();
// The code typed into the code box is no stock's: «Ação "X" não encontrada.»
QString MsgAcaoNaoEncontrada(const QString &cod_acao);
// A weight cell holds a whole number (not blank, not the empty mask).
bool VerPesoValido(const QString &texto);
// The weight of a cell; 0 when blank, the empty mask or not a number.
int PesoCelula(const QString &texto);
// Every complete row has the same month.
bool VerMesUnico(const TGradeEditavel &grade);
// Sum of the weights of the complete rows whose weight is a number.
int AtualizaTotalPesos(const TGradeEditavel &grade);
// Green at exactly 100, red otherwise.
QColor CorTotalPesos(int total);
// A month cell's text is drawn in red: not a month, before the latest
// portfolio month, before the previous month, or of another month number
// than today's.
bool VerMesCarteiraVermelho(const QString &mesAno, TDateTime datCartRecom, QDate hoje);
// The weight a new cell gets: "10" on row 1, the weight of the row above
// on any other.
QString PadraoPesoCarteira(const TGradeEditavel &grade, int linha);
// MouseUp: the row clicked before the last one gets the weight "0" when its
// other cells and its Item hold text and its weight is blank.
void ZeraPesoVazio(TGradeEditavel &grade, int linha);
// The rows OK stores and the publication sends: the complete rows whose
// weight is not 0, in grid order.
QList<t_acocar> LinhasGravadasCarteira(const TGradeEditavel &grade);

// What the description reads from the databases; unset members use the
// real routines (tests of the rules give their own).
struct t_ambcar {
  // The market's condition; empty: the profile's market's at each use
  // (ObtemSqlTipoMercado of g_parame.cod_mercado).
  QString condicaoMercado;
  std::function<bool(const QString &cod_acao)> existeAcao;        // ContaAcao
  std::function<QString(const QString &cod_acao)> marcaAcaoNova;  // ObtemMarcaAcaoNova
  std::function<void(TTabelaMemoria &)> carrega;                  // CarregaAcoesCarteira
  std::function<bool(TGradeEditavel &)> grava;                    // GravaAcoesCarteira
  std::function<void(TGradeEditavel &)> fecha;                    // FechaAcoesCarteira
};

// The screen's grid: columns, masks, key (month and code), checks in order,
// defaults, colours, column update, save and close.
TDescricaoGrade DescricaoAcoesCarteira(const t_ambcar &ambiente);

// ------------------------------------------------------------------- data

// FormShow's load: clears entry 2 of g_idc_alterou, sets g_dat_cot_maxima
// and fills the table with every stored month of the portfolio for the user
// and market (label: description, a blank and kind; weight "00#").
void CarregaAcoesCarteira(TTabelaMemoria &tabela, const QString &condicaoMercado);
// OK's save after Yes: every stored month of the portfolio for the user and
// market replaced by the grid's rows (weight 0 left out), committed
// retaining; entry 2 of g_idc_alterou set, g_dat_calc_acoes zeroed. A
// failure rolls the local transaction back and reaches the caller.
void GravaAcoesCarteira(const TGradeEditavel &grade);
// The publication of the rows under the administrator's CPF: only into the
// central portfolio of the administrator with the same institution, name
// and market; without it nothing is written and the fact is logged. One
// central transaction; a failure is rolled back and logged; the user reads
// nothing. False when nothing was published.
bool AtuAcoesCarteira(const QList<t_acocar> &linhas);
// FormClose: commits the local transaction retaining and publishes when the
// user has maintenance rights, this visit saved and the portfolio is active.
void FechaAcoesCarteira(const TGradeEditavel &grade);

// ----------------------------------------------------------------- screen

class TfrmAcoesCarteira : public TfrmGradeEditavel {
  Q_OBJECT
public:
  explicit TfrmAcoesCarteira(QWidget *parent = nullptr);

  QLabel *lblTotal;
  QLabel *lblVlrTotal;

  // The weights' sum below the grid, green only at 100.
  void AtualizaTotalPesos();

protected:
  void FormShow() override;
  void FormClose() override;
  void PreencheCombo(QComboBox *combo, int coluna) override;
  bool AceitaCombo(int linha, int coluna, const QString &valor) override;
  bool TeclaDigitada(QKeyEvent *evento) override;
  void SoltaMouse(int linha, int coluna, Qt::MouseButton botao) override;
};
