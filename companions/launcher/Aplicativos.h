#pragma once
// Tarnlow's refresh of the program files from the central table `aplicativo`.
//
// Every file, code or data, is written beside the installed one as
// "<file>.new" and replaces it by one rename only after its signature (the
// row "<file>.sig", see core/data/Aplicativo.h) verifies; a download that
// does not verify is deleted. Only bare file names of the program folder are
// written: a row naming a path, ".", ".." or nothing, and a row ending in
// ".new", is refused; rows "Tarnlow" (the running launcher) and "*.sig" (the
// signatures) are never written as files. Each refused file and each
// download that failed its signature leaves a row in the central error log,
// once per version: a refused version is not downloaded again, a corrected
// publication is installed (core/data/Aplicativo.h, AtualizaAplicativo).

#include "core/base/DateTime.h"

#include <QString>

// Refreshes the program files of `pastaPrograma` (the program folder) that
// the central list holds newer, to the minute. A failed central read raises
// EDatabaseError, a file that cannot be written EInOutError: the refresh
// stops there, files already replaced stay replaced.
void AtualizaAplicativos(const QString &pastaPrograma);

// Writes the central bytes of `nom_aplicativo` as the new file `arquivo`
// (whatever had that name is removed first), with `dat_hor_ult_alter` as its
// modification time, mode 0755 for code (ELF, "#!") and 0644 otherwise.
// Without a central row nothing is written. A file that cannot be written
// completely is removed and EInOutError raised.
void GravaAplicativo(const QString &arquivo, const QString &nom_aplicativo, TDateTime dat_hor_ult_alter);
