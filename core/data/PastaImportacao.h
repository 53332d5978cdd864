#pragma once
// The private folder the quote import unpacks its archives into. It sits in
// the data folder, so only this user reads it and a whole year's file finds
// room on disk. Each running program has a folder of its own inside it, named
// by its process id, and each import works in a folder of its own there.

#include <QString>

// The folder of all the programs' imports, with its final separator.
QString ObtemPastaImportacoes();

// This program's folder, with its final separator (it may not exist yet).
QString ObtemPastaTemporariaImportacao();

// Removes whatever an interrupted import left: everything in the folder of
// all imports but the folders of programs that still run (a process id the
// system gave since to another program counts as ended). The start-up calls
// it.
void LimpaPastaTemporariaImportacao();
