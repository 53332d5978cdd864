#pragma once
// What a successful sign-in or registration completes, and the small
// routines only it and the import use.

#include <QString>

// The post-login completion: caption, parameters, rights, lists, the
// automatic import, the enabled main window, the pending notices and the
// keep-alive timer.
void ConcluiInicializacao();

// The administrator's quote updates are more than five business days late
// (false on error, logged).
bool AtrazoAtualizacao();
// Stores the newest local quote date as the user's central last quote date.
void AtualizaDatUltCotacao();
// The link parameters' check of a maintainer after an import, in its wait
// box: when some stock of the market has parameters and some pair of
// another is missing (ContaParamLinksFaltantes), tells how many and opens
// the links register with g_idc_tela_aberta set. Errors reach the caller.
void VerificaParamLinks();

// The local database engine's version text; empty without one.
void VersaoBancoLocal(QString &versao);
// The version text the administrator's installation published; empty without
// one or on error (logged).
void VersaoBancoRemoto(QString &versao);
// Publishes the local engine version (nothing when it is unknown).
void AtuVersaoBanco();
// The local engine is not older than the published one.
bool VerVersaoBanco();
// The offer of a newer version: on Yes the site opens, the user is told the
// program ends, and the answer is true (the caller ends it).
bool PerguntaReinstalacao();

// The last backup of the local database is more than g_nro_dias_backup days
// old (or there is none).
bool VerBackupAtrasado();
