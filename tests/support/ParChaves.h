#pragma once
// An Ed25519 key pair made for one test: the public key in the base64 form
// of the signing settings, and detached signatures made with the secret key.

#include "core/data/MensagemAplicativo.h"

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
  // The signature of the program file `nome` with the bytes `dados`.
  QByteArray assina(const QString &nome, const QByteArray &dados) const
  {
    const QByteArray n = nome.toUtf8();
    const std::string mensagem = MensagemAssinaturaAplicativo(std::string_view(n.constData(), n.size()),
                                                              std::string_view(dados.constData(), dados.size()));
    return assinaSoBytes(QByteArray(mensagem.data(), static_cast<qsizetype>(mensagem.size())));
  }
  // The 64-byte detached signature of `dados` alone.
  QByteArray assinaSoBytes(const QByteArray &dados) const
  {
    QByteArray assinatura(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(assinatura.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(dados.constData()),
                         static_cast<unsigned long long>(dados.size()), privada);
    return assinatura;
  }
};
