#pragma once
// The refusals already logged, so that a refused program file or change
// script is logged once per version and not at every start of every
// installation: a small record in the data folder ("recusas.txt", one key a
// line, readable by the user alone). Velbrook (its launcher's update), Tarnlow
// and Quellor keep it together.
//
// A program file's version is its name, its bytes and its signature's bytes,
// so that a publication corrected in any of them (the signature added or
// fixed, the bytes fixed) is a new version, checked and installed at the next
// start; the time stamp is no part of it, a refused file published again as
// it was is refused without a download. A script's version is its date,
// order and text. The public key checked against is part of both: once it is
// set or changed, what it refused is checked again.
//
// Besides the refusals, the record keeps the failures logged once that are
// no property of the version (a rename that failed): those are tried again
// at every start and not logged again.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace Recusas {

// The key of a program file's version: `resumoImagem` and `resumoAssinatura`
// are the SHA-256 digests (hexadecimal) of its bytes and of its signature
// row's bytes, nothing when there is no signature row.
QString ChaveAplicativo(const QString &nom_aplicativo, const QByteArray &resumoImagem,
                        const std::optional<QByteArray> &resumoAssinatura);
QString ChaveScript(const QDate &data, int nroOrdem, const QString &desSql);
// The key under which a failure of that version that is tried again is
// recorded as logged, apart from its refusal.
QString ChaveFalha(const QString &chave);

// That key is recorded.
bool Registrada(const QString &chave);

// Records `chave`; true when it was not recorded before.
bool Registra(const QString &chave);

// Logs `mensagem` under `rotina` when `chave` is not recorded yet, then
// records it.
void RegistraUmaVez(const QString &rotina, const QString &chave, const QString &mensagem);

}  // namespace Recusas
