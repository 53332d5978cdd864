#pragma once
// Shared routines of unit Global: the market table, the operator and flag
// vocabularies of the grids, rounding, cell-text alignment, date typing,
// weekday and month names, grid and file helpers, the administrator tests,
// the spreadsheet check, the month/year dialog, the removable-drive lookup
// and the parser of a pasted portfolio line. None keeps state of its own.
// Included at the end of Global.h, whose types it uses.

#include "core/Global.h"

#include "platform/Exception.h"

#include <QString>
#include <stdexcept>

class QComboBox;
class QFileDialog;
class QLabel;
class QTableWidget;
class QWidget;

// --------------------------------------------------- market and vocabularies

// Market index 0..5 (cod_mercado) to its name; empty outside the table.
QString ObtemDesMercado(SmallInt cod_mercado);
// The market's condition on b.COD_TIPO_MERCADO, with one leading blank, to be
// appended after "and"; empty outside the table.
QString ObtemSqlTipoMercado(SmallInt cod_mercado);
// Market-type code of the quote files ("060") to the market index; a code
// outside the table gives 0.
SmallInt ObtemIndiceMercado(const QString &cod_tipo_mercado);

// ">" <-> "MAIOR QUE" and the other five; anything else gives "".
QString ConverteOperadorTexto(const QString &operador);
QString ConverteTextoOperador(const QString &texto);

// "S"/"N" <-> "SIM"/"NÃO"; only ASCII letters are upper-cased first.
QString ConverteSimNao(const QString &flag);
QString ConverteSN(const QString &texto);
// Exactly "SIM" or "NÃO".
bool VerSimNao(const QString &texto);
// "G" -> "GRÁFICO", "I" -> "INFORMAÇÃO"; any other text unchanged.
QString ConverteTipoLink(const QString &tipo);

// Kind 0 "10 Melhores" (label painted green), 1 "10 Piores" (red), else "".
QString ObtemTituloRanking(SmallInt tipo, QLabel *label);

// ------------------------------------------------------------------ numbers

// Whole number away from zero when the fraction of |x| is 0.499 or more,
// towards zero otherwise.
Extended ArredondaValor(Extended x);
// Int(x) + ArredondaValor(Frac(x) * 10^n) / 10^n.
Extended ArredondaCasas(Byte n, Extended x);
// The primary screen's scaling factor (1 without a screen).
double ObtemFatorEscala();

// Keeps the last "," or "." as the decimal separator with at most n digits
// after it and drops every other separator ("1.234,567", 2 -> "1234,56").
QString NormalizaSeparadorDecimal(const QString &texto, Byte n);
// 1-based position of the last `c` among the first n characters; 0 when
// absent, n <= 0 or n beyond the text.
int PosicaoUltimoCaractere(QChar c, const QString &texto, int n);

// -------------------------------------------------------------------- texts

// Leading blanks that make a grid cell text look centred or right-aligned in
// a column `largura` pixels wide.
QString CentralizaTexto(const QString &texto, Word largura);
QString AlinhaTextoDireita(const QString &texto, Word largura);
// Two blanks in front per character missing to n.
QString PreencheEsquerda(const QString &texto, int n);
// `preenchimento` in front once per character missing to `largura`; for a
// list separated by "|" (else ":") each item is padded on its own.
QString PreencheTextoEsquerda(const QString &texto, const QString &preenchimento,
                              int largura);
// Trimmed, lower case, first letter a..z upper-cased (ASCII letters only).
QString CapitalizaTexto(const QString &texto);
// Accented letters folded to plain ones; a character without an ASCII form
// becomes "?".
QString ConverteAscii(const QString &texto);
// a..z and "àâêôûãõáéíóúçü" to upper case; anything else unchanged.
QChar ConverteMaiuscula(QChar c);
// Sector description to its abbreviation ("Energia Elétrica" -> "EneEle").
QString AbreviaDescricao(const QString &descricao);

// Code of a one-character text in the character-code table; 0 for the empty
// text and for texts of more than one character. Every character has a code
// of at least 1; only '0'..'9' have codes 48..57, and 'A'..'F' have 65..70.
Byte ObtemCodigoCaractere(const QString &caractere);
// Every character's code lies from 48 to 57 (true for an empty text).
bool VerSoDigitos(const QString &texto);
// The trimmed text ends with the new-stock mark " *".
bool VerMarcaAsterisco(const QString &texto);
// Occurrences of `subtexto` in `texto`, not overlapping; 0 when either is empty.
int ObtemQtdOcorrencias(const QString &subtexto, const QString &texto);
// Puts the trimmed text on the clipboard; failures are ignored.
void CopiaAreaTransferencia(const QString &texto);
// False, after the error dialog, for a code of 13 characters or more.
bool VerTamanhoCodAcao(const QString &cod_acao);

// -------------------------------------------------------------------- dates

// Completes a "99/99/9999" mask text typed with a short year: "010524" and
// "01/05/24" give "01/05/2024" within g_nro_anos_janela years of today.
QString NormalizaDataDigitada(const QString &texto);
// Weekday names, modes "SR", "CR", "AB"; another mode gives "".
QString ObtemDiaSemana(const QString &modo, TDateTime data);
// Month name: mode "A" short, "C" full, other modes the two digits; flag "M"
// gives upper case.
QString ObtemNomeMes(const QString &modo, const QString &caixa, TDateTime data);
// "JANEIRO".."DEZEMBRO" to "01".."12"; any other text gives "".
QString ObtemNroMes(const QString &nome);
// First day of the month before today's.
TDateTime ObtemPrimeiroDiaMesAnterior();
// "dd/mm/yyyy" (trimmed, 10 characters) that is a valid date.
bool VerData(const QString &texto);
// "mm/yyyy" (trimmed, 7 characters) that is a valid month.
bool VerMesAno(const QString &texto);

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

// -------------------------------------------------------------------- files

// What an unopenable file raises.
class EInOutError : public Exception {
public:
  using Exception::Exception;
};

// Paths are split at "/" and at "\".
QString ExtraiNomeArquivo(const QString &caminho);
// Folder part with its final separator; empty without a separator.
QString ExtraiCaminhoArquivo(const QString &caminho);
// Lines of a text file; 0 when it does not exist.
int ObtemNroLinhasArquivo(const QString &arquivo);
// True when the file is not empty; raises EInOutError when it cannot be
// opened.
bool VerArquivoValido(const QString &arquivo);
// "Detalhes" shows the detail view; "Lista", "Ícones", "Lado a lado" and
// "Miniaturas" the list view; another mode changes nothing.
void AlteraModoExibicaoArquivos(QFileDialog *dialogo, const QString &modo);

// Bus type of the drive mounted on `pasta`: 7 for USB, 0 when unknown.
int ObtemTipoBarramento(const QString &pasta);
// Mount folder, with a final "/", of the first mounted USB drive; empty when
// there is none.
QString ObtemDriveUsb();

// ------------------------------------------------------ administrator tests

// The signed-in user is the administrator.
bool VerUsuarioAdmin();
// The signed-in user has maintenance rights: the administrator, or anybody
// while the administrator's quote updates are late.
bool VerUsuarioAdministrador();

// -------------------------------------------------------------- spreadsheet

// A program is available for the automation class `prog_id`.
bool VerProgIdRegistrado(const QString &prog_id);
// The spreadsheet program is available; otherwise the error dialog and false.
bool VerExcelInstalado();

// ---------------------------------------------------------- dialogs, parsing

// Month/year dialog: on OK the edited text replaces `texto` and the answer is
// true; on Cancel `texto` is kept and the answer is false.
bool EditaMesAno(QString &texto);

// One line of a pasted recommended portfolio: the stock code in parentheses
// and, except for modes "PC" and "PS", the weight (with "%" for "CP" and
// "CI"). False for heading and comment lines and when a part is missing.
bool ExtraiAcaoPercentual(const QString &linha, const QString &modo, QString &cod_acao,
                          QString &valor);

// ------------------------------------------------------- black-list review

// First day of the current review quarter (quarters begin on 1 December,
// 1 March, 1 June and 1 September); new black-list rows take it.
TDateTime ObtemInicioRevisao();
// The review's year and month lie before the current quarter's first month.
bool VerRevisaoVencida(TDateTime dat_revisao);

// ------------------------------------------------------- search conditions

class TQuery;

// Appends to g_des_condicao (joined by " and ") the condition of one search
// field: `campo` the column as the query names it, `valor` the typed text,
// `tipo` "N" number, "C" text in upper case, "O" text as typed, "M" text in
// upper case with its blanks, "D" date, "DT" date and time. An optional
// leading operator, "|" lists, ":" ranges and "*" wildcards; `maiusculaTotal`
// upper-cases accented letters too, `contem` finds a "C" text anywhere in the
// column. Every value goes to g_par_condicao as :Pesquisa1, :Pesquisa2...;
// only the six comparison operators reach the text (any other run of "=",
// "<" and ">" compares with "=").
void MontaCondicaoPesquisa(const QString &campo, const QString &valor, const QString &tipo,
                           bool maiusculaTotal, bool contem);
// The run of "=", "<" and ">" at the start of the value; "=" when none.
QString ObtemOperador(const QString &valor);
// The text without any "=", "<", ">" and ".".
QString ObtemValorSemOperador(const QString &texto);
// The text itself when it holds an ASCII letter or digit; else empty.
QString VerAlfanumerico(const QString &texto);
// Binds g_par_condicao to the statement that holds g_des_condicao. A number
// field whose text is not a number raises EDatabaseError, as the statement
// would fail on it.
void AtribuiCondicaoPesquisa(TQuery &query);

// Status texts of the browse screens: mode "S" selected, "I" included.
void ObtemMsgRegistros(int32_t qtd, const QString &modo, QString &texto);
void ObtemMsgPosicaoRegistros(int32_t posicao, int32_t total, const QString &modo,
                              QString &texto);
