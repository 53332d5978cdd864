#pragma once
// The private folder the quote import unpacks its archives into. It sits in
// the data folder, so only this user reads it and a whole year's file finds
// room on disk; each import works in a folder of its own inside it.

#include <QString>

// The folder, with its final separator (it may not exist yet).
QString ObtemPastaTemporariaImportacao();

// Removes whatever an interrupted import left there. The start-up calls it
// once the local database is open, so no other running program of this user
// can be importing.
void LimpaPastaTemporariaImportacao();
