#include "companions/launcher/Recusas.h"

#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace Recusas {

namespace {

QString arquivo() { return ObtemPastaDados() + QStringLiteral("recusas.txt"); }

QString resumo(const QString &texto)
{
  return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The public key checked against is part of the version: once the key is
// set or changed, what it refused is checked again.
QString chaveConfigurada(const char *configuracao) { return resumo(Settings::value(configuracao).trimmed()).left(16); }

QStringList chaves()
{
  QFile f(arquivo());
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

QString ChaveAplicativo(const QString &nom_aplicativo, TDateTime dat_hor_ult_alter)
{
  // The name goes in hashed: it is the server's text, line breaks and all.
  return QStringLiteral("aplicativo %1 %2 %3")
      .arg(resumo(nom_aplicativo), ToQDateTime(dat_hor_ult_alter).toString(Qt::ISODateWithMs),
           chaveConfigurada(Settings::AssinaturaChavePublica));
}

QString ChaveScript(const QDate &data, int nroOrdem, const QString &desSql)
{
  return QStringLiteral("script %1 %2 %3 %4")
      .arg(data.toString(Qt::ISODate))
      .arg(nroOrdem)
      .arg(resumo(desSql), chaveConfigurada(Settings::AssinaturaChavePublicaScripts));
}

bool Registrada(const QString &chave) { return chaves().contains(chave); }

void RegistraUmaVez(const QString &rotina, const QString &chave, const QString &mensagem)
{
  if (Registrada(chave))
    return;
  GravaLogErroSistema(rotina, mensagem);
  QDir().mkpath(ObtemPastaDados());
  QFile f(arquivo());
  if (f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    f.write((chave + QLatin1Char('\n')).toUtf8());
}

}  // namespace Recusas
