#pragma once
// The signature of the database-change scripts: the administrator's screen
// signs each script it writes, Tarnlow runs only a script whose signature
// verifies. The scripts have a key pair of their own, apart from the one of
// the program files.
//
// Signed message (UTF-8), four fields joined by one LF:
//   "velbrook-alteracao-banco" LF date "yyyy-MM-dd" LF order (decimal, no
//   leading zeros) LF script
// where the script is the stored text without its signature line, trimmed
// of leading and trailing blanks and line breaks (QString::trimmed), its
// characters and line ends exactly as stored. The script comes last, so the
// line ends inside it cannot shift the fields before it.
//
// Signature line: the last line of `des_sql`, "-- assinatura: " followed by the 64-byte Ed25519 signature in standard
// base64 (RFC 4648 alphabet, "=" padding, 88 characters). It follows the last
// ";", so the applier's split never runs it.
//
// Keys: the secret key file holds the 64 bytes that `velbrook-assina
// gera-chave` writes (setting `assinatura/arquivo_chave_scripts`, only on the
// administrator's installation); the public key is the setting
// `assinatura/chave_publica_scripts`, 32 bytes in standard base64.

#include <QDate>
#include <QString>
#include <cstddef>
#include <optional>

inline constexpr const char *kPrefixoAssinaturaScript = "-- assinatura: ";

// What a signature check found: valid; no public key configured (or not a
// valid one); no signature (for a program file, no row "<file>.sig"; for a
// script, no signature line); a signature that does not match (or, in a
// script, is malformed; for a program file, a row that holds no signature);
// the file unreadable.
enum class t_assinatura { Valida, SemChave, Ausente, Invalida, Ilegivel };

// Decodes `texto`, standard base64 of exactly `tamanho` bytes with nothing
// before or after it, into `saida`: the form of the public-key settings and
// of the signature lines. False for anything else (`saida` is then not to be
// used).
bool DecodificaBase64(const QString &texto, unsigned char *saida, size_t tamanho);

// The bytes signed for the script `script` of that date and order.
QByteArray MensagemAssinaturaScript(const QDate &data, int nroOrdem, const QString &script);

// A stored text cut into its script (trimmed) and the base64 text of its
// signature line; the signature is empty when the last line is no signature
// line (the script is then the whole text, trimmed).
struct t_scrass {
  QString script;
  QString assinatura;
};
t_scrass SeparaAssinaturaScript(const QString &desSql);

// The trimmed script followed by its signature line (CR LF before it, as the
// stored scripts end their lines), signed with the secret key in the file
// `arquivoChave`; nothing when that file is missing, unreadable or holds no
// valid secret key.
std::optional<QString> AssinaScript(const QString &arquivoChave, const QDate &data, int nroOrdem,
                                    const QString &script);

// The stored text `desSql` carries a valid signature for that date and order
// under the public key of `assinatura/chave_publica_scripts`. False without a
// valid key, without a signature line or with a malformed one.
bool VerificaAssinaturaScript(const QDate &data, int nroOrdem, const QString &desSql);
// The same check, saying what it found.
t_assinatura ConfereAssinaturaScript(const QDate &data, int nroOrdem, const QString &desSql);
