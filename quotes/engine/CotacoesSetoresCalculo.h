#pragma once
// The computation behind the sector indicators screen: every stock quoted on
// the screen date goes through the indicator engine into the work table
// T_ACAO_INDICADOR with its sector, and the database then averages those lines
// per sector into the grid table clidsCotacoesSetores. Also the totals the
// screen shows: sectors up, stable and down and the average change, in which
// every sector weighs the same.

#include "core/base/Global.h"
#include "core/data/Global_DB.h"

#include <QString>
#include <vector>

class QWidget;
class TQuery;

// The sector screen's state that the computation reads and writes; the screen
// keeps it between openings.
struct t_estado_setores {
  // Inputs, set by the screen.
  TDateTime dat_acao = 0;   // screen date: the last day of every stock's window
  Word nro_cotacoes = 0;    // N: quotes in the window
  QString sql_mercado;      // market condition on ACAO b, set when the screen is shown
  t_filaco filtro;          // filter condition on COTACAO a with its values; rebuilt by every run
  QWidget *tela = nullptr;  // the screen, kept painted during the long loops (may be null)

  // Results.
  TDateTime dat_nro_cotacoes = 0;  // window start: N business days before the screen date
  int32_t qtd_setores = 0;         // stocks stored so far during the loop; sectors listed after it
  int32_t qtd_alta = 0;            // sectors whose average change is above 0
  int32_t qtd_estavel = 0;         // ... exactly 0
  int32_t qtd_baixa = 0;           // ... below 0

  // Totals of the refresh (CalculaTotaisSetores).
  Currency vlr_var_media;  // mean of the sectors' average changes, two decimals
  SmallInt per_alta = 0;
  SmallInt per_estavel = 0;
  SmallInt per_baixa = 0;
};

// Sets the window start and g_dat_acao_ini, loads the per-stock quote counts of
// the stability range and puts in g_qtd_itens the number of stocks that
// CalculaIndicadoresSetores will store (the progress maximum). Mode "G" keeps
// the screen painted while the stable-stocks rule makes it count stock by
// stock. True when the count is above 0.
bool ObtemQtdAcoesCalculoSetores(t_estado_setores &estado, const QString &modo);

// Fills T_ACAO_INDICADOR with one line per stock kept and clidsCotacoesSetores
// with one line per sector, in description order; leaves the sector count, the
// sectors up, stable and down and g_vlr_soma_variacao (the sum of the sector
// averages) in the state. Needs ObtemQtdAcoesCalculoSetores for the same date
// and N, and g_dat_cotacao equal to the screen date.
void CalculaIndicadoresSetores(t_estado_setores &estado);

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
