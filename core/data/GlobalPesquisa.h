#pragma once
// Shared routines of unit Global that build the browse screens' search
// conditions and their status texts.

#include "core/base/Global.h"

class TQuery;

// The state of one browse screen, owned by its frame and handed to the rules
// that read it: the mode, the search condition with its values and the
// position in the selection. A screen opened from another keeps its own, so
// neither changes the other's condition or position.
struct t_estado_navegacao {
  bool idc_selecao = false;   // selection mode: the fields take criteria
  bool idc_inclusao = false;  // inclusion mode: the fields take a new record
  // The typed criteria as statement text ("1 = 1" for none) and the values
  // it binds, :Pesquisa1, :Pesquisa2...
  QString des_condicao;
  QList<gt_parcon> par_condicao;
  int32_t qtd_registros = 0;  // records of the selection
  int32_t nro_registro = 0;   // the one shown, 1..qtd_registros; 0 none
  bool idc_alteracao = false;  // the last validation found a changed field
};

// ------------------------------------------------------- search conditions

// Appends to the state's des_condicao (joined by " and ") the condition of
// one search field: `campo` the column as the query names it, `valor` the
// typed text, `tipo` "N" number, "C" text in upper case, "O" text as typed,
// "M" text in upper case with its blanks, "D" date, "DT" date and time. An
// optional leading operator, "|" lists, ":" ranges and "*" wildcards;
// `maiusculaTotal` upper-cases accented letters too, `contem` finds a "C"
// text anywhere in the column. Every value goes to par_condicao as
// :Pesquisa1, :Pesquisa2...;
// only the six comparison operators reach the text (any other run of "=",
// "<" and ">" compares with "="). `tamanhoColuna`, the characters a text
// column holds (0: not known), bounds every text value: one longer is cut to
// it, and a pattern searched anywhere gives up the wildcards it has no room
// for, since the database refuses a longer value outright.
void MontaCondicaoPesquisa(t_estado_navegacao &estado, const QString &campo, const QString &valor,
                           const QString &tipo, bool maiusculaTotal, bool contem, int tamanhoColuna = 0);
// The run of "=", "<" and ">" at the start of the value; "=" when none.
QString ObtemOperador(const QString &valor);
// The text without any "=", "<", ">" and ".".
QString ObtemValorSemOperador(const QString &texto);
// The text itself when it holds an ASCII letter or digit; else empty.
QString VerAlfanumerico(const QString &texto);
// Binds the state's par_condicao to the statement that holds its
// des_condicao. A number field whose text is not a number raises
// EDatabaseError, as the statement would fail on it.
void AtribuiCondicaoPesquisa(TQuery &query, const t_estado_navegacao &estado);

// ------------------------------------------------------ joining conditions

// The conditions joined by " and ", each trimmed. An empty one (no filter,
// no black list, no market) adds nothing, and none at all gives "1 = 1":
// a statement never holds a dangling "and".
QString JuntaCondicoes(const QStringList &condicoes);
// Appends a line "   and " plus the condition to the statement; an empty
// condition appends nothing.
void AcrescentaCondicao(TQuery &query, const QString &condicao);
// The same line as a list, for a statement written as its lines.
QStringList LinhasCondicao(const QString &condicao);
// The quotes joined to their stocks, after the select list: "  from COTACAO
// a, ACAO b" with any more tables, " where a.COD_ACAO = b.COD_ACAO", then
// each condition as AcrescentaCondicao appends it.
void AcrescentaCotacoesAcoes(TQuery &query, const QStringList &condicoes, const QString &outrasTabelas = {});
QStringList LinhasCotacoesAcoes(const QStringList &condicoes, const QString &outrasTabelas = {});
// Whether the profile leaves the black-listed stocks out of the quote
// selections (idc_acao_lista_negra "N", in either case).
bool OcultaListaNegra();
// The selection's filter, then the black list when the black-listed stocks
// stay out (OcultaListaNegra).
QStringList CondicoesFiltro(const QString &filtro, const QString &listaNegra);
// What narrows a screen's or a report's quotes besides their own conditions:
// the market's condition (ObtemSqlTipoMercado), the stock filter's text (its
// values bound by AtribuiFiltroAcoes; empty for none) and the user's black
// list (g_sql_lista_negra) as CondicoesFiltro applies it.
QStringList CondicoesEscopo(const QString &mercado, const QString &filtro);

// Status texts of the browse screens: mode "S" selected, "I" included.
void ObtemMsgRegistros(int32_t qtd, const QString &modo, QString &texto);
void ObtemMsgPosicaoRegistros(int32_t posicao, int32_t total, const QString &modo,
                              QString &texto);
