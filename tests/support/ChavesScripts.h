#pragma once
// A key pair for the change scripts: the secret key written to a file as
// `velbrook-assina gera-chave` writes it (64 bytes), the public key in the
// base64 form of the setting.

#include "tests/support/ParChaves.h"

#include <QFile>
#include <QString>

struct ChavesScripts : ParChaves {
  // The secret key as the file `caminho`; false when it could not be written.
  bool gravaPrivada(const QString &caminho) const
  {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && f.write(reinterpret_cast<const char *>(privada), sizeof privada) == qint64(sizeof privada);
  }
};
