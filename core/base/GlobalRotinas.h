#pragma once
// Shared routines of unit Global: the market table, the operator and flag
// vocabularies of the grids, rounding, cell-text alignment, date typing,
// weekday and month names, file helpers, the administrator tests, the
// spreadsheet check, the removable-drive lookup and the parser of a pasted
// portfolio line. None keeps state of its own; the widget routines are in
// core/widgets/GlobalRotinasTela.h, the search conditions in
// core/data/GlobalPesquisa.h.
// Included at the end of Global.h, whose types it uses.

#include "core/base/Global.h"

#include "platform/Exception.h"

#include <QString>
#include <stdexcept>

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

// ------------------------------------------------------------------ numbers

// Whole number away from zero when the fraction of |x| is 0.499 or more,
// towards zero otherwise.
Extended ArredondaValor(Extended x);
// Int(x) + ArredondaValor(Frac(x) * 10^n) / 10^n.
Extended ArredondaCasas(Byte n, Extended x);
// The totals' rules computed exactly, on integers: the percentage of `parte`
// in `total` (total > 0) rounded half to even, and the mean of `soma` over
// `n` (n > 0) at two decimals by ArredondaCasas' 0.499 rule. Floating point
// misses the exact halves (59 of 200 is 29.5 %) and the 0.499 edge
// (4.99 over 1,000 is 0.00499).
SmallInt PercentualArredondado(int64_t parte, int64_t total);
Currency MediaDuasCasas(Currency soma, int64_t n);
// ArredondaCasas of a four-decimal value, on its integer: `valor` at `n`
// decimals (0 to 4), away from zero when the dropped part is 0.499 of the
// last kept place or more. The sideways index is shown and compared this
// way; the other indicators round half to even (Currency::rounded).
Currency ArredondaCasasMoeda(Byte n, Currency valor);


// Keeps the last "," or "." as the decimal separator with at most n digits
// after it and drops every other separator ("1.234,567", 2 -> "1234,56").
QString NormalizaSeparadorDecimal(const QString &texto, Byte n);
// 1-based position of the last `c` among the first n characters; 0 when
// absent, n <= 0 or n beyond the text.
int PosicaoUltimoCaractere(QChar c, const QString &texto, int n);

// -------------------------------------------------------------------- texts

// The characters of a text as the databases count them in their columns: a
// character beyond the basic plane (an emoji), two halves in a QString, is
// one.
qsizetype QtdCaracteres(QStringView texto);
// The first `n` characters so counted: a character is never cut in two.
QString PrimeirosCaracteres(const QString &texto, qsizetype n);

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
// The spreadsheet program is available; otherwise the error dialog
// MsgSemProgramaPlanilhas() and false.
bool VerExcelInstalado();
// What the user reads when no program opens .xlsx files: what to install.
QString MsgSemProgramaPlanilhas();

// ---------------------------------------------------------- dialogs, parsing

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
