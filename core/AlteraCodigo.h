#pragma once
// Moving every local row of a stock (or of the stocks of a code prefix) from
// its old code to the new one.

#include <QString>

// Mode "N": interactive (the dialog and the wait box are repainted); "A":
// the automatic call of the pull. The caller commits.
void AlteraCodigo(const QString &codigoDe, const QString &codigoPara, const QString &modo);
