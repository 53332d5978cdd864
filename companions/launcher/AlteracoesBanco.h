#pragma once
// Tarnlow's applier of the central database-change scripts: brings the local
// database up to the scripts published in the central `alteracao_banco`.

// Applies, in date and order, every central script not yet recorded in the
// local ALTERACAO_BANCO whose signature verifies (core/data/
// AssinaturaScripts.h); an unverified one is neither run nor recorded, and is
// logged. Each statement (text up to a ";") runs as written, a ":" in it
// included, and commits on its own; a
// failed one is logged with the script's key, its number and the engine's
// message, and the script still counts as applied. Runs on the open data
// module (local and central connections). A failure outside a statement of a
// script raises to the caller, which rolls the local transaction back.
void AplicaAlteracoesBanco();
