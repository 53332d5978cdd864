#pragma once
// Program files distributed through the central table `aplicativo`: their
// time stamps, their download beside the installed file as "<file>.new", the
// signature check that a download must pass before it replaces the installed
// file, and Velbrook's hand-off of its start to the launcher Tarnlow.
//
// Signatures: the row "<file>.sig" of `aplicativo` holds the 64-byte Ed25519
// detached signature of the file's name and bytes (the message of
// core/data/MensagemAplicativo.h). The public key is the setting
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
#include <functional>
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

// A version of a program file as its refusal is remembered (core/data/
// Recusas.h): the SHA-256 digests, in hexadecimal, of its bytes and of its
// signature row's bytes (nothing without that row).
struct t_versao_aplicativo {
  QByteArray resumoImagem;
  std::optional<QByteArray> resumoAssinatura;
};

// The central version of `nom_aplicativo`, digested on the server, so that
// a version refused before is known without its download; nothing without
// the file's row.
std::optional<t_versao_aplicativo> ObtemVersaoAplicativo(const QString &nom_aplicativo);

// The signature of the program file `nom_aplicativo` for the bytes of the
// file `arquivo`, under the configured public key: missing without the row
// "<nom_aplicativo>.sig", invalid when that row holds no signature (not 64
// bytes) or one that does not verify for that name and these bytes.
t_assinatura ConfereAssinaturaAplicativo(const QString &arquivo, const QString &nom_aplicativo);
// The file carries the valid signature.
bool VerificaAssinaturaAplicativo(const QString &arquivo, const QString &nom_aplicativo);

// What became of a download waiting as "<arquivo>.new".
struct t_instalacao {
  bool instalado = false;  // `arquivo` was replaced
  bool baixado = false;    // there was a download to install
  t_assinatura assinatura = t_assinatura::Valida;  // its check, when it ran
  QString falhaRenomeacao;  // why the rename failed, when it did
  t_versao_aplicativo versao;  // what was checked: the download's bytes, the signature read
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

// That central version of `nom_aplicativo` was refused before: it is
// neither downloaded nor logged again.
bool VersaoRecusada(const QString &nom_aplicativo, const t_versao_aplicativo &versao);

// InstalaAplicativo, with what did not install logged under `rotina` in the
// central error log once per version: a refusal (the signature missing or
// wrong, no valid key) is remembered by the version checked, which is then
// not downloaded again; a failure that is no property of the version (a
// rename, a download that could not be read) is logged once and tried again
// at the next start.
t_instalacao InstalaAplicativoRegistrando(const QString &arquivo, const QString &rotina);

// The central copy of the program file `arquivo` (the row of its file name)
// brought in: unless its version was refused before, `baixa` writes
// "<arquivo>.new", which InstalaAplicativoRegistrando then installs. Nothing
// is downloaded without a central row; for a refused version nothing is
// downloaded, checked or logged, and a download an earlier run left is
// deleted. Without a row, a download left over is checked all the same.
t_instalacao AtualizaAplicativo(const QString &arquivo, const QString &rotina, const std::function<void()> &baixa);

// The launcher hand-off of the start-up. When no launcher process runs, the
// launcher file is in `pastaPrograma` and no other Velbrook runs: closes the
// splash, refreshes the launcher from the central copy when that is newer to
// the minute (or the two times cannot be compared), starts it with the
// argument "Velbrook" in `pastaPrograma` and returns true: the caller then
// ends the program at once. A refused launcher is logged once and not
// downloaded again (AtualizaAplicativo). Otherwise ends a running launcher
// and returns false: the start-up goes on.
// A failed central read raises before anything was replaced or started.
bool ExecutaTrocaLauncher(const QString &pastaPrograma);
