#pragma once
// Moving every local row of a stock (or of the stocks of a code prefix) from
// its old code to the new one.

#include <QString>

// Mode "N": interactive (the caller's wait box is shown again and repainted
// through the sync callbacks); "A": the automatic call of the pull. The
// caller commits.
//
// All or nothing: on any failure the rows of both codes are left as they
// were and the error is raised again. Codes that are empty, equal or of
// different lengths are refused with an Exception before anything changes.
// Days that the new code already has keep the new code's quote (and a row
// the new code already has in a user table keeps that row); every other old
// row moves.
void AlteraCodigo(const QString &codigoDe, const QString &codigoPara, const QString &modo);
