#pragma once
// Splits and reverse splits: their detection after an import (reported in
// "DesdobraAgrupa.txt" in the user's data folder) and their application to a
// stock's past prices.

#include <QString>

// Divides (split) or multiplies (reverse split) the prices of the stock, or
// of the stocks whose code begins with `codigo`, up to `data` ("dd/MM/yyyy")
// by `proporcao` (a decimal text).
void AplicaDesdobraAgrupa(const QString &tipo, const QString &codigo, const QString &data,
                          const QString &proporcao, const QString &modoCodigo, const QString &modoCommit);
// Looks for splits and reverse splits in the newest quotes.
void DetectaDesdobraAgrupa();
// Appends one line to the split file (a new file when the one there was
// seen); raises EInOutError, with the reason in Portuguese, when the file
// cannot be written.
void GravaDesdobraAgrupa(const QString &linha);
// Shows the split file when there is one the user has not seen yet. It
// stays in the data folder for the user to read, seen, until the next line
// written starts a new one in its place; a file no program opened is shown
// again next time.
void MostraDesdobraAgrupa();

// The split file's full path: "DesdobraAgrupa.txt" in the user's data
// folder, so that neither another user nor another installation started
// from the same program folder shares it.
QString arquivoDesdobraAgrupa();
