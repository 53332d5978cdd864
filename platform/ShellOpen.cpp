#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace ShellOpen {

namespace {
Opener g_opener;
}

void setOpener(Opener opener) { g_opener = std::move(opener); }

bool EnderecoPermitido(const QString &address)
{
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty())
    return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool AbreEndereco(const QString &address)
{
  if (!EnderecoPermitido(address))
    return false;
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (g_opener)
    return g_opener(url.toString(QUrl::FullyEncoded));
  return QDesktopServices::openUrl(url);
}

bool AbreArquivo(const QString &path)
{
  const QFileInfo fi(path);
  if (!fi.exists())
    return false;
  if (g_opener)
    return g_opener(fi.absoluteFilePath());
  return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

}  // namespace ShellOpen
