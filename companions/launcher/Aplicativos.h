#pragma once
// Tarnlow's refresh of the program files from the central table `aplicativo`.

#include "core/base/DateTime.h"

#include <QString>

// Refreshes the program files of `pastaPrograma` (the program folder) that
// the central list holds newer, to the minute.
void AtualizaAplicativos(const QString &pastaPrograma);

// Writes the central bytes of `nom_aplicativo` as the file `arquivo`, with
// `dat_hor_ult_alter` as its modification time.
void GravaAplicativo(const QString &arquivo, const QString &nom_aplicativo, TDateTime dat_hor_ult_alter);
