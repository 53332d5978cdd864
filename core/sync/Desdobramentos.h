#pragma once
// Splits and reverse splits: their detection after an import (reported in
// "DesdobraAgrupa.txt" in the user's data folder) and their application to a
// stock's past prices.

#include <QString>
#include <functional>

// Divides (split) or multiplies (reverse split) the prices of the stock, or
// of the stocks whose code begins with `codigo`, up to `data` ("dd/MM/yyyy")
// by `proporcao` (a decimal text).
void AplicaDesdobraAgrupa(const QString &tipo, const QString &codigo, const QString &data,
                          const QString &proporcao, const QString &modoCodigo, const QString &modoCommit);
// Looks for splits and reverse splits in the newest quotes.
void DetectaDesdobraAgrupa();
// Appends one line to the split file.
void GravaDesdobraAgrupa(const QString &linha);
// Shows the split file when there is one and deletes it once its program
// took it; a file no program opened stays for the next time.
void MostraDesdobraAgrupa();

// The split file's full path: "DesdobraAgrupa.txt" in the user's data
// folder, so that neither another user nor another installation started
// from the same program folder shares it.
QString arquivoDesdobraAgrupa();
// Test seam: how the deletion is run `ms` milliseconds after the file was
// handed to its program (by default a single-shot timer of the event loop).
// Empty brings back the timer.
using AgendaExclusao = std::function<void(int ms, std::function<void()> acao)>;
void usaAgendaExclusaoDesdobraAgrupa(AgendaExclusao agenda);
