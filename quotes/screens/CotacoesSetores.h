#pragma once
// The sector indicators screen "Indicadores dos Setores": for one quote date
// and a window of the last N quotes, one grid row per sector with the
// averages of its stocks' indicators, and the sectors up, stable and down.
// The twin of the stock screen (TTelaIndicadores holds what they share); it
// has no tabs, no sector combo and no popup menu, lists a sector's stocks as
// the hint of its description, and marks sectors bold by double click. The
// screen is created once and kept; it computes again at an opening only when
// g_dat_calc_setores says so. Its date and N are the stock screen's
// (g_dat_cotacao, g_nro_cotacoes).

#include "core/base/Global.h"
#include "quotes/engine/CotacoesSetoresCalculo.h"
#include "quotes/screens/ExportaIndicadores.h"
#include "quotes/screens/TelaIndicadores.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QStatusBar;
class QTableView;

// Widths of the sector grid's visible columns 0 to 18 before
// g_nro_base_largura is added: the description is wider than a stock's.
inline constexpr std::array<Word, 19> g_lar_colunas_setores = {
    35, 82, 265, 55, 60, 55, 60, 68, 45, 45, 45, 60, 45, 70, 70, 70, 70, 95, 114};

// The screen's own state, kept between openings.
struct t_estado_tela_setores {
  t_estado_setores calculo;  // date, N, window start, conditions and results
  Word nro_cotacoes_entrada = 0;
  QString des_valor_campo;
  QString nom_campo_edicao;
  QString idc_filtro;
  int nro_coluna_ordem = 1;
  int nro_linha_sel = 1;
  QString cod_acao_busca;
  QString des_palavra;
  bool idc_palavra_achada = false;
  std::array<QString, 9> des_titulos;  // header texts of columns 4 to 12
};

// The hint that lists a sector's stocks: one item "code - description kind"
// per stock `mantem` keeps, items separated by "  /  ", a new line before
// the item of every fifth stock read (the 5th, the 9th, ...), the first item
// kept starting the text; the separator after the last item loses its last
// three characters. `tempo`: 2500 ms + 900 ms per stock read after the
// first, at least 2501 ms. A large sector would cover the screen for
// minutes: the hint shows at most g_nro_max_linhas_dica_setor lines of
// stocks, then "e mais N ação(ões)" for the stocks kept beyond them, and
// stays at most g_vlr_max_tempo_dica_setor ms.
inline constexpr int g_nro_max_linhas_dica_setor = 20;
inline constexpr int g_vlr_max_tempo_dica_setor = 30000;
QString DicaAcoesSetor(const std::vector<t_acao> &acoes, const std::function<bool(const t_acao &)> &mantem,
                       int *tempo = nullptr);

class TfrmCotacoesSetores : public TTelaIndicadores {
  Q_OBJECT
public:
  TfrmCotacoesSetores();
  ~TfrmCotacoesSetores() override;

  QTableView *stgrCotacoesSetores;
  QStatusBar *sbarCotacoesSetores;

  void FormShow() override;
  void btnExportarClick();

  // The grid's events (model rows: 0 is the first data row, -1 the header).
  void stgrCotacoesSetoresSelectCell(int /*coluna*/, int linha) { selecionaLinhaGrade(linha); }
  void stgrCotacoesSetoresMouseDown(int coluna, int linha);
  void stgrCotacoesSetoresMouseUp(int coluna, int linha);
  void stgrCotacoesSetoresDblClick(int coluna, int linha);
  void stgrCotacoesSetoresKeyUp(int tecla) { teclaSoltaGrade(tecla); }

  // The full run after an N or window-start change (N stored as the user's).
  void ExecutaCalculoIndicadoresSetores();
  // The refresh: titles, the computation, the totals and the N fields.
  void AtualizaIndicadoresSetores();
  // The grid from clidsCotacoesSetores in its current order.
  void MontaGradeCotacoesSetores();

  // What the grid shows, for the export.
  ConteudoGradeIndicadores ObtemConteudoGrade() const;
  const t_estado_tela_setores &Estado() const { return *m_e; }

protected:
  // The computation of a refresh; a method of its own so that the
  // benchmark can time the former way through this very screen.
  virtual void calculaSetores(t_estado_setores &calculo) { CalculaIndicadoresSetores(calculo); }

  void recalculaData() override;
  void recalculaNroCotacoes() override { ExecutaCalculoIndicadoresSetores(); }
  void zeraCalculoOutraTela() override;
  void GeraFiltro() override;
  TTabelaMemoria &tabelaGrade() override;
  void MontaGradeOrdenada() override { MontaGradeCotacoesSetores(); }
  void cliqueGrade(int coluna, int linha) override { stgrCotacoesSetoresMouseUp(coluna, linha); }
  void duploCliqueGrade(int coluna, int linha) override { stgrCotacoesSetoresDblClick(coluna, linha); }

private:
  explicit TfrmCotacoesSetores(std::unique_ptr<t_estado_tela_setores> estado);
  void FormCreate();
  void aplicaLayout();
  // The grid, the status text and the first column after a refresh.
  void mostraResultados();

  std::unique_ptr<t_estado_tela_setores> m_e;
};
