#pragma once
// Program files distributed through the central table `aplicativo`: their
// time stamps, their download beside the installed file as "<file>.new", the
// signature check that a download must pass before it replaces the installed
// file, and Velbrook's hand-off of its start to the launcher Tarnlow.
//
// Signatures: the row "<file>.sig" of `aplicativo` holds the 64-byte Ed25519
// detached signature of the file's bytes. The public key is the setting
// `assinatura/chave_publica`: the 32-byte key in standard base64 (RFC 4648
// alphabet, "=" padding, 44 characters), as `velbrook-assina gera-chave`
// prints it. Without a valid key no download is ever installed.
//
// None of these routines runs the server guard or catches central errors:
// they run right after the data module has tested the server. A failed
// central read raises EDatabaseError to the caller.

#include "core/base/DateTime.h"
#include "core/data/AssinaturaScripts.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

// Central time stamp of the program file `nom_aplicativo`; 0 without a row.
TDateTime ObtemDatAplicativo(const QString &nom_aplicativo);

// The bytes of the central row `nom_aplicativo`; nothing without the row.
std::optional<QByteArray> ObtemImagemAplicativo(const QString &nom_aplicativo);

// Writes the central copy of the program file at path `arquivo` (the row of
// its file name) beside it as "<arquivo>.new", replacing an earlier one,
// in the mode of PermissoesAplicativo, with `dat_hor_ult_alter` as its
// modification time. Without a central row nothing is written; a file that
// cannot be written completely is removed again.
void BaixaAplicativo(const QString &arquivo, TDateTime dat_hor_ult_alter);

// The mode of a program file written from central bytes: 0755 for what the
// system can run (an ELF image, a "#!" script), 0644 for anything else.
QFileDevice::Permissions PermissoesAplicativo(const QByteArray &bytes);

// The signature of the program file `nom_aplicativo` for the bytes of the
// file `arquivo`, under the configured public key.
t_assinatura ConfereAssinaturaAplicativo(const QString &arquivo, const QString &nom_aplicativo);
// The file carries the valid signature.
bool VerificaAssinaturaAplicativo(const QString &arquivo, const QString &nom_aplicativo);

// What became of a download waiting as "<arquivo>.new".
struct t_instalacao {
  bool instalado = false;  // `arquivo` was replaced
  bool baixado = false;    // there was a download to install
  t_assinatura assinatura = t_assinatura::Valida;  // its check, when it ran
  QString falhaRenomeacao;  // why the rename failed, when it did
};

// When "<arquivo>.new" exists: replaces `arquivo` by it when its signature
// verifies, else deletes it. The ".new" never stays behind, not even when
// the signature read raises.
t_instalacao InstalaAplicativo(const QString &arquivo);
// The same; true when `arquivo` was replaced.
bool InstalaAplicativoBaixado(const QString &arquivo);

// Why an installation did not take place, for the log: the signature
// missing or wrong, or the rename that failed; empty when it took place or
// there was nothing to install.
QString MotivoRecusaAplicativo(const t_instalacao &instalacao);

// The launcher hand-off of the start-up. When no launcher process runs, the
// launcher file is in `pastaPrograma` and no other Velbrook runs: closes the
// splash, refreshes the launcher from the central copy when that is newer to
// the minute (or the two times cannot be compared), starts it with the
// argument "Velbrook" in `pastaPrograma` and returns true: the caller then
// ends the program at once. Otherwise ends a running launcher and returns
// false: the start-up goes on.
// A failed central read raises before anything was replaced or started.
bool ExecutaTrocaLauncher(const QString &pastaPrograma);
