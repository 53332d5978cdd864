#pragma once
// A key pair for the change scripts: the secret key written to a file as
// `velbrook-assina gera-chave` writes it (64 bytes), the public key in the
// base64 form of the setting.

#include <QFile>
#include <QString>

#include <sodium.h>

struct ChavesScripts {
  unsigned char publica[crypto_sign_PUBLICKEYBYTES];
  unsigned char privada[crypto_sign_SECRETKEYBYTES];

  ChavesScripts()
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
  // The secret key as the file `caminho`; false when it could not be written.
  bool gravaPrivada(const QString &caminho) const
  {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && f.write(reinterpret_cast<const char *>(privada), sizeof privada) == qint64(sizeof privada);
  }
};
