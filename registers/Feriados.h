#pragma once
// The holiday register: the central holiday calendar edited in the editable
// grid, written on OK to the central and the local table together. From the
// menu OK stores what was confirmed and then tests the movable holidays; at
// start-up it stores only rows whose movable holidays of the current year
// have all been moved off last year's day and month. It closes with OK only
// once the stored calendar passes that test; the close box is its Cancel.
//
// The rules (columns, checks, colours, load, save, listing) are described
// once in DescricaoFeriados and run by the grid model, so tests drive them
// without a window.

#include "registers/common/GradeEditavel.h"
#include "registers/common/TelaGradeEditavel.h"

#include "platform/Listagem.h"

#include <memory>

class TQuery;

// Grid columns.
enum ColunaFeriados { kColDatFeriado = 1, kColDesFeriado = 2, kColIdcFixo = 3, kColIdcAtivo = 4 };
// The characters of a name the tables keep (DES_FERIADO and des_feriado).
inline constexpr int kTamDesFeriado = 30;

// The start-up mode's notice and the refusal of an OK that moved too little.
QString MensagemFeriadosMoveis();

// What the description's hooks share during one showing.
struct TEstadoFeriados {
  // The last load failed: the grid is empty and must never replace the calendar.
  bool cargaFalhou = false;
  // Shown by the start-up for the year it generated (mode "F"): its Cancel
  // takes that year away again, so OK stores only a year whose movable
  // holidays were all moved.
  bool abertura = false;
};

// Fields and indexes of clidsFeriados.
void DefineTabelaFeriados(TTabelaMemoria &clidsFeriados);
// SelecionaDados: the central calendar into the table, by date, a date read
// twice kept once. False when it failed (logged, the table left empty).
bool SelecionaDadosFeriados(TTabelaMemoria &clidsFeriados);

// A date of the current year on a row not marked fixed that still shares day
// and month with a date of another year: a movable holiday not moved yet.
bool VerFeriadoMovelNaoAlterado(const TGradeEditavel &grade, int linha, int anoCorrente);

// Stores the grid's complete rows (wait box, "Feriados" in the logs): the
// central table first, then the local one, each in one transaction, and
// g_lis_feriados rebuilt from the active ones. With `soAnoCorrente` (a user
// without maintenance rights at start-up) only the current year's rows are
// replaced centrally; the local table always takes every row. A failed save
// leaves both tables as they were and g_lis_feriados what FERIADO holds.
bool GravaFeriados(const TGradeEditavel &grade, bool soAnoCorrente);

TDescricaoGrade DescricaoFeriados(std::shared_ptr<TEstadoFeriados> estado);

// The screen's own handlers over the grid model.
// SelectCell: the frame's, then ExtrasSelecaoFeriados: the date picker is
// forgotten, and a complete row whose date is no date takes the cursor back
// to it ("Valor da coluna "Data" inválido." unless the date cell was the
// target).
void SelecionaCelulaFeriados(TGradeEditavel &grade, int linha, int coluna);
void ExtrasSelecaoFeriados(TGradeEditavel &grade, int linha, int coluna);
// KeyDown: the frame's row check, then ExtrasTeclaFeriados: Enter or Left
// opens the date picker ("FE") on a valid date being edited, once per
// selection, or the SIM/NÃO box over a flag cell.
void TeclaFeriados(TGradeEditavel &grade, int tecla);
void ExtrasTeclaFeriados(TGradeEditavel &grade, int tecla);
// KeyPress: letters typed into the description turn upper case.
QChar TeclaDigitadaFeriados(int coluna, QChar c);
// The SIM/NÃO box's Exit: only "SIM" or "NÃO" reach the cell; a row just
// completed while inserting is checked at once.
void AceitaComboFeriados(TGradeEditavel &grade, int linha, int coluna, const QString &texto);

// "Listagem de Feriados" (Lis-08): date, name and the two flags per holiday,
// the count at the end.
namespace TfrmLisFeriados {
Listagem::Definicao Definicao();
// The holidays of the open report query.
QList<Listagem::Registro> Registros(TQuery &relatorio);
}  // namespace TfrmLisFeriados

class TfrmFeriados : public TfrmGradeEditavel {
  Q_OBJECT
public:
  TfrmFeriados();

  // FormShow reloads; FormActivate tells the start-up mode what to do.
  void FormShow() override;
  void FormActivate();
  // OK: closes with the result OK once the stored calendar passes.
  void btnOKClick();

protected:
  bool event(QEvent *event) override;
  // At start-up Esc is OK, never the close box that ends the program.
  void FechaPorEsc() override;
  void PosicionaCombo() override;
  bool AceitaCombo(int linha, int coluna, const QString &valor) override;
  bool TeclaDigitada(QKeyEvent *evento) override;
  void PreparaEditor(QLineEdit *editor, int coluna) override;

private:
  explicit TfrmFeriados(std::shared_ptr<TEstadoFeriados> estado);

  std::shared_ptr<TEstadoFeriados> m_estado;
  bool m_ativacaoTratada = false;
};
