#pragma once
// The computation behind the sector indicators screen: every stock quoted on
// the screen date goes through the indicator engine, as the stock screen's
// run does, and the lines kept are averaged per sector in memory into the
// grid table clidsCotacoesSetores. Also the totals the screen shows: sectors
// up, stable and down and the average change, in which every sector weighs
// the same.

#include "core/base/Global.h"
#include "core/data/Global_DB.h"

#include <QString>
#include <vector>

class TQuery;

// The sector screen's state that the computation reads and writes; the screen
// keeps it between openings.
struct t_estado_setores {
  // Inputs, set by the screen.
  TDateTime dat_acao = 0;   // screen date: the last day of every stock's window
  Word nro_cotacoes = 0;    // N: quotes in the window
  QString sql_mercado;      // market condition on ACAO b, set when the screen is shown
  t_filaco filtro;          // filter condition on COTACAO a with its values; rebuilt by every run

  // Results.
  TDateTime dat_nro_cotacoes = 0;  // window start: N business days before the screen date
  int32_t qtd_setores = 0;         // stocks kept so far during the loop; sectors listed after it
  int32_t qtd_alta = 0;            // sectors whose average change is above 0
  int32_t qtd_estavel = 0;         // ... exactly 0
  int32_t qtd_baixa = 0;           // ... below 0
  std::vector<gt_cotaco> linhas_acoes;  // the stock lines the run kept, in code order, each with its sector

  // Totals of the refresh (CalculaTotaisSetores).
  Currency vlr_var_media;  // mean of the sectors' average changes, two decimals
  SmallInt per_alta = 0;
  SmallInt per_estavel = 0;
  SmallInt per_baixa = 0;
};

// Sets the window start and g_dat_acao_ini, loads the per-stock quote counts of
// the stability range and puts in g_qtd_itens the number of stocks that
// CalculaIndicadoresSetores will keep (the progress maximum). Mode "G" keeps
// the progress box painted while the stable-stocks rule makes it count stock
// by stock. True when the count is above 0.
bool ObtemQtdAcoesCalculoSetores(t_estado_setores &estado, const QString &modo);

// Empties T_ACAO_INDICADOR, keeps one line per stock in the state
// (linhas_acoes) and fills clidsCotacoesSetores with one line per sector, in
// description order; leaves the sector count, the sectors up, stable and down
// and g_vlr_soma_variacao (the sum of the sector averages) in the state. Needs ObtemQtdAcoesCalculoSetores for the same date
// and N, and g_dat_cotacao equal to the screen date. Between stocks only the
// progress box is painted.
void CalculaIndicadoresSetores(t_estado_setores &estado);

// A sector as the averages name it.
struct t_setor {
  int32_t idf_setor = 0;
  QString des_setor;
};

// One sector's line: its averages in the indicator fields of `media`.
struct t_media_setor {
  int32_t idf_setor = 0;
  QString des_setor;
  gt_cotaco media;
};

// The sector lines of the stock lines `linhas` (each with its idf_setor):
// every indicator, price and volume column is the sum of the sector's lines
// over their number, kept with four decimals (IND_LAT taken with four
// decimals first) and the whole-number columns (NN, NP, SV, EC and the share
// count) whole, each quotient cut toward zero, as the work table's columns
// would average them. Only the sectors of `setores` get a line (a stock
// without one, sector 0, enters none); in description order, sectors of the
// same description by id.
std::vector<t_media_setor> MediasSetores(const std::vector<gt_cotaco> &linhas, const std::vector<t_setor> &setores);

// Inserts the stock line of g_cotaco, computed over `nroCotacoes` quotes, into
// T_ACAO_INDICADOR on `query`; the statement is prepared once and only
// executed afterwards. No commit.
void IncluiAcaoIndicadorSetor(TQuery &query, Word nroCotacoes);

// Appends the sector line of g_cotaco to clidsCotacoesSetores.
void IncluiClidsCotacoesSetores();

// One stock of a sector, as the sector screen lists it in a hint (the record
// t_acao of that screen).
struct t_acao {
  QString cod_acao;
  QString des_acao;
  QString cod_tipo_acao;
};

// The stocks of the sector `idf_setor` quoted on the screen date under the
// market, filter and black-list conditions of the stock selection, in code
// order, every text trimmed.
std::vector<t_acao> ObtemAcoesSetor(const t_estado_setores &estado, int32_t idf_setor);

// The totals from the sector count and the sectors up, stable and down: the
// average change ArredondaCasas(2, g_vlr_soma_variacao / sectors) and the
// percentages (halves to the even integer; down takes the remainder so that
// the three add up to 100). All zero without a sector.
void CalculaTotaisSetores(t_estado_setores &estado);
