#pragma once
// The stock indicators screen "Indicadores das Ações": for one quote date and
// a window of the last N quotes, one grid row per stock of the chosen tab
// (all, the own list, the highlights, the recommended portfolios, a sector)
// with the totals of stocks up, unchanged and down. The screen is created
// once and kept, so its date, N, tab, sector, sort order and results survive
// between openings; it computes again only when something invalidated them.
//
// The date and N fields apply a change only when left with Enter; leaving
// them otherwise puts the previous value back.

#include "core/base/Global.h"
#include "quotes/screens/ExportaIndicadores.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QContextMenuEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTableView;
class QTimer;
class QToolButton;
class TGradeCotacoes;

// ------------------------------------------------------------ screen state
// (the date, N, market, filter, tab and sector live in CotacoesCalculo.h)

extern Word g_nro_cotacoes_entrada;  // N when its field was entered
extern QString g_idc_filtro;         // the profile's filter switch as last read, "S"/"N"
extern TDateTime g_dat_carteiras;    // month of the recommended portfolios in use
extern QString g_des_setor_acao;     // sector to preselect when the combo is refilled
extern QString g_des_valor_campo;    // text of a date field when it was entered
extern QString g_nom_campo_edicao;   // the field being edited; empty when none

// The screen width the layout is chosen by; 0 (the default) reads the
// primary screen. Tests set it before creating the screen.
void DefineLarguraTelaCotacoes(int largura);
int ObtemLarguraTelaCotacoes();

class TfrmCotacoes : public QDialog {
  Q_OBJECT
public:
  TfrmCotacoes();

  QLabel *lblCotacoes;
  QLineEdit *medtData;
  QLabel *lblDiaSemana;
  QToolButton *btnDataCima, *btnDataBaixo;
  QPushButton *btnUltima;
  QLabel *lblNroCotacoes;
  QLineEdit *medtNroCotacoes;
  QToolButton *btnNroCotacoesCima, *btnNroCotacoesBaixo;
  QLineEdit *medtDatNroCotacoes;
  QComboBox *cboxDesSetor;
  QTabBar *pgctrlCotacoes;
  QTableView *stgrCotacoes;
  TGradeCotacoes *grade;
  QLabel *lblVarMed, *lblVlrVarMed;
  QLabel *lblAcoesAlt, *lblQtdAcoesAlt;
  QLabel *lblAcoesEst, *lblQtdAcoesEst;
  QLabel *lblAcoesBai, *lblQtdAcoesBai;
  QLabel *lblLetraBusca;
  QPushButton *btnExportar;
  QToolButton *sbtnFiltrosAcoes, *sbtnTrocaPerfil;
  QPushButton *btnFechar;
  QStatusBar *sbarCotacoes;
  QTimer *tmrMontaPalavra;

  // Handlers, public so that tests can act as the user would.
  void FormShow();
  void FormClose();
  void medtDataClick();
  void medtDataDblClick();
  void medtDataEnter();
  void medtDataExit();
  void medtDataKeyDown(int tecla);
  void medtDataKeyPress(int tecla);
  void medtDatNroCotacoesClick();
  void medtDatNroCotacoesEnter();
  void medtDatNroCotacoesExit();
  void medtNroCotacoesEnter();
  void medtNroCotacoesExit();
  void btnDataCimaClick();
  void btnDataBaixoClick();
  void btnUltimaClick();
  void btnNroCotacoesCimaClick();
  void btnNroCotacoesBaixoClick();
  void pgctrlCotacoesChange(int aba);
  void cboxDesSetorClick();
  void cboxDesSetorKeyDown(int tecla);
  void cboxDesSetorSelect();
  void sbtnFiltrosAcoesClick();
  void sbtnTrocaPerfilClick();
  void btnFecharClick();
  void btnExportarClick();

  // The grid's events (model rows: 0 is the first data row).
  void stgrCotacoesSelectCell(int coluna, int linha);
  void stgrCotacoesHeaderMouseDown(int coluna);
  void stgrCotacoesMouseUp(int coluna, int linha);
  void stgrCotacoesDblClick(int coluna, int linha);
  void stgrCotacoesKeyUp(int tecla);
  void tmrMontaPalavraTimer();
  // Opens the popup menu for the stock of the cell's row, which becomes the
  // current cell; false (no menu) on a row without a code.
  bool stgrCotacoesContextPopup(int linha, const QPoint &posicaoGlobal, int coluna = 1);
  // Fills the popup menu for g_cod_acao_clicada on the current tab; its
  // own-list items edit the grid afterwards as the exclusions require.
  void ppupCotacoesPopup(QMenu &menu);

  // Routines of the fields and the grid.
  void MontaComboSetores();
  void MontaGradeCotacoes(bool novoCalculo = true);
  void AtualizaCorData();
  void SalvaValorCampo();
  void RestauraValorCampo();

  // What the grid shows, for the export.
  ConteudoGradeIndicadores ObtemConteudoGrade() const;
  // The wide layout was chosen at creation.
  bool LayoutLargo() const { return m_largo; }

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void FormCreate();
  void aplicaLayout();
  void mostraChaveFiltro();
  // The totals, the N fields, the grid and the status text of the last run.
  void mostraResultados(bool novoCalculo = true);
  // The refresh: progress box, count, the run, the grid.
  void atualizaTela(const QString &modoQtd, bool comboSetores);
  // The date was changed by the user: apply it and refresh.
  void aplicaData(TDateTime data);
  void aplicaNroCotacoes(Word n);
  void encurtaNroCotacoes();
  void mostraDiaSemana(TDateTime data);
  void atualizaBusca();
  void selecionaCelula(int linha, int coluna, bool noTopo);
  void mostraStatus();
  void devolveFoco(QLineEdit *campo);
  bool leDataEditada(QLineEdit *e, const QString &campo, TDateTime minimo, TDateTime maximo, TDateTime &d);
  void escolheDataCampo(QLineEdit *e, const QString &modo, TDateTime padrao, void (TfrmCotacoes::*saida)());
  void aposItemMenu(int item, const QString &cod_acao);

  bool m_largo = false;
  bool m_idc_enter = false;         // the last key in a field was Enter
  bool m_idc_limite = false;        // the date field was set to a limit after a refusal
  bool m_idc_alterou = false;       // the user just changed the date or N
  bool m_idc_tecla_setor = false;   // a key other than Enter was pressed in the sector combo
  bool m_idc_clique_cabecalho = false;
  int m_linha_clicada = -1;         // the mouse-down cell (model row; -1 the header)
  int m_coluna_clicada = -1;
};
