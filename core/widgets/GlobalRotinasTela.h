#pragma once
// Shared routines of unit Global that work on widgets.

#include "core/base/Global.h"

#include <qnamespace.h>

class QComboBox;
class QFileDialog;
class QLabel;
class QLayout;
class QPushButton;
class QToolButton;
class QTableWidget;
class QWidget;

// Kind 0 "10 Melhores" (label painted green), 1 "10 Piores" (red), else "".
QString ObtemTituloRanking(SmallInt tipo, QLabel *label);

// The primary screen's scaling factor (1 without a screen).
double ObtemFatorEscala();

// Puts the trimmed text on the clipboard; failures are ignored.
void CopiaAreaTransferencia(const QString &texto);

// -------------------------------------------------------------------- grids
// Rows and columns are the grid's own indices: the string-grid screens keep
// their title row as row 0 of the table.

void SelecionaCelulaGrade(QTableWidget *grade, int coluna, int linha);
// Nothing selected, no current cell.
void LimpaSelecaoGrade(QTableWidget *grade);
// Empties every cell below the title row 0.
void LimpaGrade(QTableWidget *grade);
// Places the combo box (a child of `form`) over the grid's current cell,
// one pixel wider and taller than the cell, shows and focuses it.
void PosicionaComboGrade(QWidget *form, QTableWidget *grade, QComboBox *combo);
// A left-button press and release at the top-left corner of the cell.
void SimulaCliqueGrade(QTableWidget *grade, int coluna, int linha);
// Index of the first item equal to the text; 65535 when none.
Word ObtemIndiceCombo(QComboBox *combo, const QString &texto);

// ------------------------------------------------------------------ dialogs

// The fields' Tab order, in the order given.
void DefineOrdemTab(const QList<QWidget *> &campos);
// A push button of `dono` with its caption and object name.
QPushButton *CriaBotao(QWidget *dono, const QString &texto, const QString &nome);
// A step button of `dono` (an arrow pointing `direcao`, the hint `dica`). A
// click leaves the focus where it was: the edit in progress is put back by
// the button itself.
QToolButton *CriaBotaoSeta(QWidget *dono, const char *nome, Qt::ArrowType direcao, const QString &dica);
// The layout of a small dialog that keeps the size of its fields:
// `campos`, a gap, then the row of `botoes` at the right (`aEsquerda`, when
// given, alone at the left).
void MontaDialogoFixo(QWidget *dialogo, QLayout *campos, const QList<QWidget *> &botoes,
                      QWidget *aEsquerda = nullptr);

// -------------------------------------------------------------------- files

// "Detalhes" shows the detail view; "Lista", "Ícones", "Lado a lado" and
// "Miniaturas" the list view; another mode changes nothing.
void AlteraModoExibicaoArquivos(QFileDialog *dialogo, const QString &modo);

// --------------------------------------------------------- month/year dialog

// Month/year dialog: on OK the edited text replaces `texto` and the answer is
// true; on Cancel `texto` is kept and the answer is false.
bool EditaMesAno(QString &texto);
