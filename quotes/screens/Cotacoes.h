#pragma once
// The stock indicators screen "Indicadores das Ações": for one quote date and
// a window of the last N quotes, one grid row per stock of the chosen tab
// (all, the own list, the highlights, the recommended portfolios, a sector)
// with the totals of stocks up, unchanged and down. The screen is created
// once and kept, so its date, N, tab, sector, sort order and results survive
// between openings; it computes again only when something invalidated them.
//
// The date and N fields, the step buttons, the grid's behaviour and the
// switches are those of TTelaIndicadores.

#include "core/base/Global.h"
#include "quotes/screens/ExportaIndicadores.h"
#include "quotes/screens/TelaIndicadores.h"

#include <QString>

class QComboBox;
class QMenu;
class QStatusBar;
class QTabBar;
class QTableView;

// ------------------------------------------------------------ screen state
// (the date, N, market, filter, tab and sector live in CotacoesCalculo.h)

extern Word g_nro_cotacoes_entrada;  // N when its field was entered
extern QString g_idc_filtro;         // the profile's filter switch as last read, "S"/"N"
extern TDateTime g_dat_carteiras;    // month of the recommended portfolios in use
extern QString g_des_setor_acao;     // sector to preselect when the combo is refilled
extern QString g_des_valor_campo;    // text of a date field when it was entered
extern QString g_nom_campo_edicao;   // the field being edited; empty when none

class TfrmCotacoes : public TTelaIndicadores {
  Q_OBJECT
public:
  TfrmCotacoes();

  QComboBox *cboxDesSetor;
  QTabBar *pgctrlCotacoes;
  QTableView *stgrCotacoes;
  QStatusBar *sbarCotacoes;

  // Handlers, public so that tests can act as the user would.
  void FormShow() override;
  void pgctrlCotacoesChange(int aba);
  void cboxDesSetorClick();
  void cboxDesSetorKeyDown(int tecla);
  void cboxDesSetorSelect();
  void btnExportarClick();

  // The grid's events (model rows: 0 is the first data row).
  void stgrCotacoesSelectCell(int /*coluna*/, int linha) { selecionaLinhaGrade(linha); }
  void stgrCotacoesHeaderMouseDown(int coluna) { cabecalhoPressionado(coluna); }
  void stgrCotacoesMouseUp(int coluna, int linha);
  void stgrCotacoesDblClick(int coluna, int linha);
  void stgrCotacoesKeyUp(int tecla) { teclaSoltaGrade(tecla); }
  // Opens the popup menu for the stock of the cell's row, which becomes the
  // current cell; false (no menu) on a row without a code.
  bool stgrCotacoesContextPopup(int linha, const QPoint &posicaoGlobal, int coluna = 1);
  // Fills the popup menu for g_cod_acao_clicada on the current tab; its
  // own-list items edit the grid afterwards as the exclusions require.
  void ppupCotacoesPopup(QMenu &menu);

  // Routines of the fields and the grid.
  void MontaComboSetores();
  void MontaGradeCotacoes(bool novoCalculo = true);

  // What the grid shows, for the export.
  ConteudoGradeIndicadores ObtemConteudoGrade() const;

protected:
  void recalculaData() override;
  void recalculaNroCotacoes() override;
  void zeraCalculoOutraTela() override;
  void GeraFiltro() override;
  TTabelaMemoria &tabelaGrade() override;
  void MontaGradeOrdenada() override { MontaGradeCotacoes(false); }
  void cliqueGrade(int coluna, int linha) override { stgrCotacoesMouseUp(coluna, linha); }
  void duploCliqueGrade(int coluna, int linha) override { stgrCotacoesDblClick(coluna, linha); }
  bool menuGrade(int linha, int coluna, const QPoint &posicaoGlobal) override
  {
    return stgrCotacoesContextPopup(linha, posicaoGlobal, coluna);
  }
  void codigoEncontrado(const QString &codigo) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void FormCreate();
  void aplicaLayout();
  // The totals, the N fields, the grid and the status text of the last run.
  void mostraResultados(bool novoCalculo = true);
  // The footer's average variation and counts up, stable and down.
  void mostraTotais();
  void aposItemMenu(int item, const QString &cod_acao);
};
