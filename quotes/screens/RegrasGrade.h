#pragma once
// The colour and bold rules of the stock indicators grid, as pure functions
// of a row's shown values (the two decimals a cell shows, not the four the
// table holds) and the profile's thresholds. The grid draws with them and
// its spreadsheet export formats with them; the export's font colours differ
// from the grid's in one point, so each has its own colour function.

#include "core/base/Currency.h"
#include "core/base/Global.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Columns of the stock indicators grid, in their order on the screen.
enum class ColunaCotacoes : int {
  Item = 0,
  Acao,
  Descricao,
  Variacao,
  VarNroDias,
  IndLat,
  Ifr,
  Pv,
  Nn,
  Np,
  Sv,
  Dfm,
  Ec,
  VlrFechamento,
  VlrAbertura,
  VlrMaximo,
  VlrMinimo,
  QtdTitulos,
  VlrVolume,
  VariacaoAnt,  // hidden
  CodColuna,    // hidden
};
inline constexpr int QtdColunasCotacoes = 21;

inline constexpr int IndiceColuna(ColunaCotacoes coluna) { return static_cast<int>(coluna); }

// The values the rules read from one row.
struct ValoresLinhaCotacoes {
  Currency variacao;
  Currency var_nro_dias;
  Currency ind_lat;
  Currency ifr;
  Currency pv;
  int64_t nn = 0;
  int64_t np = 0;
  int64_t sv = 0;
  Currency dfm;
  int64_t ec = 0;
  Currency variacao_ant;

  bool operator==(const ValoresLinhaCotacoes &) const = default;
};

// The two decimals an IL cell shows: the sideways index rounds away from
// zero (1,75 x 1,5 = 2,625 shows 2,63), every other indicator half to even.
Currency ArredondaIndLat(Currency ind_lat);

// A row's values as its cells show them, from the typed values of the
// in-memory table (indexed by grid column: Currency for the decimals, whole
// numbers for the counts; missing or null values are 0): each decimal
// rounded to the two places shown (IL by ArredondaIndLat, the others half to
// even), so that a rule never sees a sign or a threshold crossing the cell
// does not show.
ValoresLinhaCotacoes ValoresMostradosCotacoes(const QVariantList &valores);
// Reads a row from the texts of its cells (indexed by grid column; missing or
// empty texts read as 0): thousands dots removed, decimals by comma. Gives
// what ValoresMostradosCotacoes gives for the values those texts show.
ValoresLinhaCotacoes LeValoresLinhaCotacoes(const QStringList &textos);
// One cell's text as a number, as the rules read it: the thousands dots
// removed, then a decimal comma; 0 when it is not a number.
Currency LeValorCelulaCotacoes(const QString &texto);
int64_t LeInteiroCelulaCotacoes(const QString &texto);

enum class CorCotacoes { Padrao, Vermelha, Verde };

// Font colour of a grid cell. `inclinacao` is the stock's trend mark
// (ObtemInclinacaoCotMax: -1, 0 or +1); only the IL column reads it. The
// code column takes the colour of Var%. Red wins where both apply.
CorCotacoes CorCelulaCotacoes(ColunaCotacoes coluna, const ValoresLinhaCotacoes &valores,
                              SmallInt inclinacao, const gt_parame &parame);
// Font colour of the exported cell of a grid column: as the grid, except
// that a positive IL is green whatever the trend unless the trend is -1.
CorCotacoes CorCelulaExportacao(ColunaCotacoes coluna, const ValoresLinhaCotacoes &valores,
                                SmallInt inclinacao, const gt_parame &parame);
// Font colour of a cell of the sector grid and of its export: as the stock
// grid's, except that a sector has no trend, so its IL is never coloured.
CorCotacoes CorCelulaSetores(ColunaCotacoes coluna, const ValoresLinhaCotacoes &valores,
                             const gt_parame &parame);

// The limits g_lim_negrito_nn_np and g_lim_negrito_sv for a window of n
// quotes: Trunc(n x per / 100).
struct LimitesNegrito {
  int64_t g_lim_negrito_nn_np = 0;
  int64_t g_lim_negrito_sv = 0;
};
LimitesNegrito CalculaLimitesNegrito(const gt_parame &parame, int n);

// Bold of the indicator columns (Var% to EC) for the screen's window n; the
// other columns are never bold by value (the code column: NegritoCodigoCotacoes).
bool NegritoCelulaCotacoes(ColunaCotacoes coluna, const ValoresLinhaCotacoes &valores,
                           const gt_parame &parame, int n);
// The code is in the user's bold list (g_lis_acoes_negrito).
bool NegritoCodigoCotacoes(const QString &cod_acao, const QStringList &lis_negrito);

// On the highlights tab: the row's COD_COLUNA ("05-12") names the column,
// written with two digits.
bool DestaqueColunaCotacoes(const QString &cod_coluna, ColunaCotacoes coluna);
