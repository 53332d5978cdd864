#pragma once
// The refusals the launcher has logged, so that a refused program file or
// change script is logged once per version and not at every start of every
// installation: a small record in the data folder ("recusas.txt", one key a
// line, readable by the user alone). A new version (another time stamp, a
// script's other text) or another public key in the settings is a new key,
// checked and, if refused, logged again.

#include "core/base/DateTime.h"

#include <QDate>
#include <QString>

namespace Recusas {

// The key of a program file's version and of a change script's.
QString ChaveAplicativo(const QString &nom_aplicativo, TDateTime dat_hor_ult_alter);
QString ChaveScript(const QDate &data, int nroOrdem, const QString &desSql);

// That version was refused and logged already.
bool Registrada(const QString &chave);

// Logs `mensagem` under `rotina` when `chave` is not recorded yet, then
// records it.
void RegistraUmaVez(const QString &rotina, const QString &chave, const QString &mensagem);

}  // namespace Recusas
