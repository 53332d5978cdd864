#pragma once
// Export of an indicators grid (stocks or sectors) to a spreadsheet
// workbook: what the grid shows (the current tab, in its sort order) with the grid's colour and
// bold rules, the totals below. The workbook is handed to the desktop's
// spreadsheet program and the program keeps no reference to it.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "quotes/screens/RegrasGrade.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What the screen shows at the moment of the export.
struct ConteudoGradeIndicadores {
  QString des_titulo;              // the screen's caption
  TDateTime dat_cotacao = 0;       // the screen's date
  QString des_dia_semana;          // the weekday label's text
  QString des_nro_cotacoes;        // the N field's text (also the window for the bold rules)
  TDateTime dat_nro_cotacoes = 0;  // the window's first date
  QStringList titulos;             // texts of the header cells of grid columns 4 to 12
  // The grid's rows in their shown order, each the texts of grid columns 0 to
  // 20 as the cells hold them (ColunaCotacoes); rows without a code are
  // blank rows and are left out.
  QList<QStringList> linhas;
  // The values the colour and bold rules read, row by row with `linhas`, as
  // the grid's model holds them; a row beyond them has its values read back
  // from its texts (LeValoresLinhaCotacoes).
  QList<ValoresLinhaCotacoes> valores;
  bool idc_destaques = false;  // the highlights tab: COD_COLUNA marks columns
  // The sector grid: "Setor" heads the codes, IL takes no colour, and the
  // footer counts sectors in its own cells.
  bool idc_setores = false;
  QStringList lis_negrito;     // codes shown bold (g_lis_acoes_negrito, g_lis_setores_negrito)
  Currency vlr_var_media;      // the computation's vlr_var_media
  int qtd_alta = 0, qtd_estavel = 0, qtd_baixa = 0;
  int per_alta = 0, per_estavel = 0, per_baixa = 0;
  int qtd_acoes = 0;  // progress maximum (the computation's qtd_acoes)
  // The stock's trend mark; empty asks ObtemInclinacaoCotMax.
  std::function<SmallInt(const QString &)> inclinacao;
};

// Checks that a spreadsheet program is installed (VerExcelInstalado shows
// its error otherwise), writes the workbook with the sheet "Indicadores"
// under the progress box and opens it. False when nothing was opened; a
// failure to write or open has already been told to the user.
bool ExportaGradeIndicadores(const ConteudoGradeIndicadores &grade);
