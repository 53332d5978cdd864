#pragma once
// Keeping the installation in step with the central database: the pulls that
// bring the published changes in after every quote import, the check of the
// link parameters that follows them, and the routines with which the
// portfolio screens publish a portfolio's stocks.
//
// Publication rule: an installation with maintenance rights
// (VerUsuarioAdministrador) writes its changes into the central tables, every
// row that carries a cpf_usuario under the administrator's CPF, so the
// central lists are one shared list. Price corrections and code changes are
// applied once per installation and remembered in the local twins
// CORRIGE_COTACAO and ALTERACAO_ACAO (never purged); sector renames,
// assignments, moves, links and link parameters are applied in full at every
// pull.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"

#include <QString>
#include <cstdint>
#include <functional>

class TQuery;

// ------------------------------------------------------------- row records
// Central rows as the pulls read them; every text trimmed.

struct t_atuset {
  QString des_setor_de;
  QString des_setor_para;
};

struct t_troset {
  QString cod_acao;
  QString des_setor_de;
  QString des_setor_para;
};

struct t_corcot {
  QString cod_acao;
  QString cod_operacao;  // "D" split, "A" reverse split
  TDateTime dat_inicio = 0;
  Currency vlr_proporcao;
  QString idc_tipo;      // "U" this code only, else every code it begins
};

struct t_altaca {
  QString cod_acao_de;
  QString cod_acao_para;
  TDateTime dat_inclusao = 0;
};

struct t_parlnk {
  QString des_link_acao;
  QString idt_tipo;
  QString cod_acao;
  QString param_acao;
};

// ---------------------------------------------------------------- progress
// How the routines of this level keep the user's wait box painted without
// knowing it: its text again as a long loop goes on, the box shown again and
// painted between two long statements, or only what is pending painted. The
// program installs its routines at its start; without them (the tests of the
// rules) nothing is shown.
struct AvisosSincronizacao {
  std::function<void(const QString &texto)> Andamento;
  std::function<void()> Reexibe;
  std::function<void()> Repinta;
};

// An empty member does nothing.
void DefineAvisosSincronizacao(AvisosSincronizacao avisos);
// The installed routines, every member callable.
const AvisosSincronizacao &avisosSincronizacao();

// ------------------------------------------------------------------- pulls
// Each runs the server guard first. Except AtuParamLinksAcoes and
// ContaParamLinksFaltantes, which let errors reach their caller, each logs an
// error under its own name and returns; all but AtuSetoresAcoes then leave
// the local database as it was before the routine. A central row whose stock
// code is empty or shorter than a company's four characters changes nothing
// and is logged under the routine's name; the rest of the pull goes on.
// Price corrections and code changes remember such a row in their twin, so
// it is logged once; sector moves and assignments log it at every pull.
// A server that stops answering during a pull ends the program with the
// guard's message (the data module's connection).

// Price corrections not yet in CORRIGE_COTACAO. A correction is remembered
// only once the installation has a stock it applies to, so one for a stock
// not imported yet is tried again at the next pull. Empties the highlights
// when it remembered one.
void CorrigeCotacao();
// Code changes not yet in ALTERACAO_ACAO, each through AlteraCodigo, in the
// order they were published; a change that does not complete is not
// remembered and nothing of the pull is kept. Empties the highlights when it
// applied one.
void AlteraCodigoAcoes();
// Sector renames in publication order, then a sector for each local stock
// without one that the central list assigns (the sector created when
// missing). An error of the renames or of one stock is logged and the
// routine goes on.
void AtuSetoresAcoes();
// Sector moves in publication order: every stock of the company (the first
// four characters of the code) still in the old sector goes to the new one.
void AtuTrocaSetores();
// The addresses of the user's links of the current market that the central
// list has too (by description and type). No link is created or removed.
void AtuLinksAcoes();
// The central link parameters of the stocks the installation has; a local
// parameter that the central list lacks is deleted, one that differs is kept.
void AtuParamLinksAcoes();
// The link parameters' check after an import (VerificaParamLinks of the
// level above tells the user and opens the links register): drops the
// verification marks of the stocks that have parameters (committed), then
// counts, over the stocks quoted in the current market, the link pairs
// without a parameter that nobody looked at yet. 0 when no stock has
// parameters, since then there is nothing to tell.
int ContaParamLinksFaltantes();

// Deletes every row of T_PARAM_LINK_ACAO (not committed).
void LimpaTParamLinkAcao();

// ------------------------------------ price corrections and code changes
// The local twins and the central rows of a split, a grouping or a code
// change made here. They run inside the caller's transactions, commit
// nothing and let errors reach the caller.

// CORRIGE_COTACAO holds the correction (code, operation, date, proportion).
bool ExisteCorrecaoAplicada(const t_corcot &c);
// Records the correction in CORRIGE_COTACAO.
void GravaCorrecaoAplicada(const t_corcot &c);
// Publishes the correction in corrige_cotacao.
void PublicaCorrecaoCotacao(const t_corcot &c);
// Records the code change in ALTERACAO_ACAO.
void GravaAlteracaoAplicada(const t_altaca &a);
// Publishes the code change in alteracao_acao.
void PublicaAlteracaoAcao(const t_altaca &a);

// --------------------------------------------------------------- lookups

bool ExisteAcao(const QString &cod_acao);
// Probes run per stock: each on the caller's local query (of the local
// connection), kept for its loop.
// No PARAM_LINK_ACAO row has that key.
bool FaltaParamLinkAcao(TQuery &q, const QString &des_link_acao, const QString &idt_tipo,
                        const QString &cod_acao);
// An ACAO_LINK_VERIFICA row has that key.
bool ExisteLinkVerifica(TQuery &q, const QString &des_link_acao, const QString &idt_tipo,
                        const QString &cod_acao);

// -------------------------------------------------- portfolio publication
// They run inside the caller's local and central transactions, commit
// nothing and let errors reach the caller.

// The stock is in the user's portfolio of the current market this month.
bool ExisteAcaoCartRecom(int32_t idf_cart_recom, const QString &cod_acao);
// Central id of the administrator's portfolio with the local portfolio's
// description, name and market; 0 when there is none.
int32_t ObtemIdfCartRecomRemoto(int32_t idf_cart_recom);
// Deletes the portfolio's stocks: locally of the user and market (every
// month), centrally of the administrator's CPF and market.
void RemoveAcoesCartRecom(int32_t idf_cart_recom, int32_t idf_cart_recom_remoto);
// Adds the stock this month locally and centrally. A stock the installation
// lacks, or one already in the portfolio, rolls both transactions back
// (they stay open) and gives false.
bool InsereAcaoCartRecom(int32_t idf_cart_recom, const QString &cod_acao, int32_t idf_cart_recom_remoto,
                         Currency per_peso);

// A central temporary table. Mode "N": "(columns)"; otherwise a copy of
// `colunas` of `origem` under `condicao` in `ordem` when any of those three
// is given, else a table like `origem`. Every argument is a constant of the
// program (hence the plain character pointers): never user or central data.
void CriaTabelaTemporaria(const char *tabela, const char *colunas, const char *origem, const char *condicao,
                          const char *ordem, const QString &modo);
void RemoveTabelaTemporaria(const char *tabela);

// ---------------------------------------------------- publication helpers

// The CPF every published row carries: the administrator's, whoever
// publishes.
QString cpfPublicacao();
// A register screen republishes its rows when it closes with its entry of
// g_idc_alterou set and the user has maintenance rights.
bool republicaAoFechar(int entradaAlterou);
// Replaces a published central list (criterio_destaque, link_acao or
// carteira_recomendada): `substitui` deletes and inserts inside a central
// transaction started here; after the commit the table's auto-increment is
// reset, since the server commits at that statement. An error rolls the list
// back to what it was and reaches the caller.
void substituiListaCentral(const char *tabela, const std::function<void()> &substitui);
