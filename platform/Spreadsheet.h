#pragma once
// The spreadsheet program of the desktop. Exports write an .xlsx file and
// open it with the program associated with that type, so "a spreadsheet
// program is installed" means: a desktop entry handles the .xlsx type.

#include <QString>
#include <QStringList>

namespace Spreadsheet {

inline constexpr const char *XlsxMimeType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// True when a desktop entry (applications/mimeinfo.cache or a *.desktop file
// in one of the XDG data folders) lists `mimeType`.
bool ProgramaAssociado(const QString &mimeType);

// Tests: search these data folders instead of the XDG ones; an empty list
// brings back the XDG folders.
void usaPastasDados(const QStringList &dirs);

}  // namespace Spreadsheet
