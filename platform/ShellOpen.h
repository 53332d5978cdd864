#pragma once
// Opens web addresses in the browser and files with their desktop program,
// through the desktop's opener (xdg-open) started by the process helper.
// Addresses are opened only when their scheme is http or https. Tests replace
// the opener with a recorder.

#include <QString>
#include <functional>

namespace ShellOpen {

// False when the address is refused (another scheme, malformed), the file is
// missing or the desktop's opener could not be started. What the opener does
// then (no program for the type, say) is the desktop's to tell.
bool AbreEndereco(const QString &address);
bool AbreArquivo(const QString &path);

// Whether an address would be accepted by AbreEndereco.
bool EnderecoPermitido(const QString &address);

// Test seam: receives the accepted address or the absolute file path instead
// of the desktop; returns what the open should answer. Empty brings back the
// desktop.
using Opener = std::function<bool(const QString &)>;
void setOpener(Opener opener);

}  // namespace ShellOpen
