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
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/screens/ExportaIndicadores.h"
#include "quotes/screens/TelaIndicadores.h"

#include <QString>
#include <memory>

class QComboBox;
class QMenu;
class QStatusBar;
class QTabBar;
class QTableView;

// The screen's own state, kept between openings.
struct t_estado_tela_cotacoes {
  t_estado_cotacoes calculo;    // date, N, window start, conditions, tab, sector and results
  Word nro_cotacoes_entrada = 0;  // N when its field was entered
  QString idc_filtro;             // the profile's filter switch as last read, "S"/"N"
  TDateTime dat_carteiras = 0;    // month of the recommended portfolios in use
  QString des_setor_acao;         // sector to preselect when the combo is refilled
  QString des_valor_campo;        // text of a date field when it was entered
  QString nom_campo_edicao;       // the field being edited; empty when none
  int nro_coluna_ordem = 1;       // the sorted column
  int nro_linha_sel = 1;          // the marked row, 1 the first data row
  QString cod_acao_clicada;       // the stock last clicked
  QString cod_acao_busca;         // the stock type-ahead found, re-selected after a refill
  QString des_palavra;            // the letters typed so far
  bool idc_palavra_achada = false;  // type-ahead found a row (the match flag)
};

// The state the stock grid paints and refills by, in `estado`.
EstadoGrade EstadoGradeAcoes(t_estado_tela_cotacoes &estado);

class TfrmCotacoes : public TTelaIndicadores {
  Q_OBJECT
public:
  TfrmCotacoes();
  ~TfrmCotacoes() override;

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
  // Fills the popup menu for the stock last clicked on the current tab; its
  // own-list items edit the grid afterwards as the exclusions require.
  void ppupCotacoesPopup(QMenu &menu);

  // Routines of the fields and the grid.
  void MontaComboSetores();
  void MontaGradeCotacoes(bool novoCalculo = true);

  // What the grid shows, for the export.
  ConteudoGradeIndicadores ObtemConteudoGrade() const;
  const t_estado_tela_cotacoes &Estado() const { return *m_e; }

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
  explicit TfrmCotacoes(std::unique_ptr<t_estado_tela_cotacoes> estado);
  void FormCreate();
  void aplicaLayout();
  // The totals, the N fields, the grid and the status text of the last run.
  void mostraResultados(bool novoCalculo = true);
  // The footer's average variation and counts up, stable and down.
  void mostraTotais();
  void aposItemMenu(int item, const QString &cod_acao);

  std::unique_ptr<t_estado_tela_cotacoes> m_e;
};
