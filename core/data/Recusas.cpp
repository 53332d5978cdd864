#include "core/data/Recusas.h"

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

QString chaveConfigurada(const char *configuracao) { return resumo(Settings::value(configuracao).trimmed()).left(16); }

QStringList chaves()
{
  QFile f(arquivo());
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

QString ChaveAplicativo(const QString &nom_aplicativo, const QByteArray &resumoImagem,
                        const std::optional<QByteArray> &resumoAssinatura)
{
  // The name goes in hashed: it is the server's text, line breaks and all;
  // so do the digests, whatever the server made of them.
  return QStringLiteral("aplicativo %1 %2 %3 %4")
      .arg(resumo(nom_aplicativo), resumo(QString::fromLatin1(resumoImagem.toLower())),
           resumoAssinatura ? resumo(QString::fromLatin1(resumoAssinatura->toLower())) : QStringLiteral("-"),
           chaveConfigurada(Settings::AssinaturaChavePublica));
}

QString ChaveScript(const QDate &data, int nroOrdem, const QString &desSql)
{
  return QStringLiteral("script %1 %2 %3 %4")
      .arg(data.toString(Qt::ISODate))
      .arg(nroOrdem)
      .arg(resumo(desSql), chaveConfigurada(Settings::AssinaturaChavePublicaScripts));
}

QString ChaveFalha(const QString &chave) { return QStringLiteral("falha ") + chave; }

bool Registrada(const QString &chave) { return chaves().contains(chave); }

bool Registra(const QString &chave)
{
  if (Registrada(chave))
    return false;
  QDir().mkpath(ObtemPastaDados());
  QFile f(arquivo());
  if (f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    f.write((chave + QLatin1Char('\n')).toUtf8());
  return true;
}

void RegistraUmaVez(const QString &rotina, const QString &chave, const QString &mensagem)
{
  if (Registra(chave))
    GravaLogErroSistema(rotina, mensagem);
}

}  // namespace Recusas
