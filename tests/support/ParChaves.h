#pragma once
// An Ed25519 key pair made for one test: the public key in the base64 form
// of the signing settings, and detached signatures made with the secret key.

#include <QByteArray>
#include <QString>

#include <sodium.h>

struct ParChaves {
  unsigned char publica[crypto_sign_PUBLICKEYBYTES];
  unsigned char privada[crypto_sign_SECRETKEYBYTES];

  ParChaves()
  {
    if (sodium_init() >= 0)
      crypto_sign_keypair(publica, privada);
  }
  QString publicaBase64() const
  {
    char texto[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(texto, sizeof texto, publica, sizeof publica, sodium_base64_VARIANT_ORIGINAL);
    return QString::fromLatin1(texto);
  }
  // The 64-byte detached signature of `dados`.
  QByteArray assina(const QByteArray &dados) const
  {
    QByteArray assinatura(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(assinatura.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(dados.constData()),
                         static_cast<unsigned long long>(dados.size()), privada);
    return assinatura;
  }
};
