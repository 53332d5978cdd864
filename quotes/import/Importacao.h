#pragma once
// The import of quote files: the files listed (chosen by the user, or the
// central archives downloaded), their checks and order, the dialogs and
// messages, the reading into the local database, the cancel protocol, what
// follows a completed import, and the guard of the indicator screens. The
// files themselves are ArquivoCotahist's, the central archive
// ArquivoCentral's.

#include "core/base/DateTime.h"
#include "quotes/import/ArquivoCentral.h"
#include "quotes/import/ArquivoCotahist.h"

#include <QString>

#include <cstdint>
#include <functional>

// Lines processed (the gauge) and quotes inserted by the running import.
extern int32_t g_qtd_linhas_lidas;
extern int32_t g_qtd_cotacoes_importadas;
// The date the next daily file must have and, after a sequence failure, its text.
extern TDateTime g_dat_prox_cotacao;
extern QString g_des_dat_esperada;

// Imports quote files: mode "N" lets the user choose them, mode "I" takes the
// central archives that follow the newest local quote. True when the import
// ran to its end (also when the user cancelled it); false when no file was
// listed or a check or an insertion failed.
bool ExecutaAbrirImporta(const QString &modo);

// A daily file must be the business day after the newest local quote (the
// first of the list) or after the previous daily file, or a day the local
// database already holds (read again, it inserts nothing).
bool VerificaSequenciaImportacao(const QString &arquivo, int posicao);
bool VerificaSequenciaImportacao(const TArquivoCotahist &arquivo, int posicao);
// The user focused the wait box's Cancel button and confirmed.
bool ConfirmaCancelaImportacao();
// The indicator screens' guard: there are quotes, and they are up to date or
// the user chose to go on.
bool VerificaCotacoes();

// Test seam: a call before every cancel check, with the lines read so far.
void usaAntesDeVerificarCancelamento(std::function<void(int32_t linhas)> chamada);
// Test seam: a call after the import's local commit, before its upload.
void usaAntesDoEnvioCentral(std::function<void()> chamada);
