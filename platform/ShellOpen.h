#pragma once
// Opens web addresses in the browser and files with their desktop program.
// Addresses are opened only when their scheme is http or https. Tests replace
// the opener with a recorder.

#include <QString>
#include <functional>

namespace ShellOpen {

// False when the address is refused (another scheme, malformed) or the
// desktop could not open it.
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
