#include "platform/ShellOpen.h"

#include "platform/Processes.h"

#include <QFileInfo>
#include <QUrl>

namespace ShellOpen {

namespace {

Opener g_opener;

// The desktop's opener, started through the process helper like every child:
// a browser or viewer it starts lives on after we exit and must hold none of
// our descriptors (the database above all). It is not waited for: with no
// desktop session it runs the chosen program in the foreground. So the
// answer is whether it started; a missing opener is "could not open".
bool abreNoDesktop(const QString &alvo)
{
  return Processes::IniciaDesanexado(QStringLiteral("xdg-open"), {alvo}) > 0;
}

}  // namespace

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
  const QString url = QUrl(address.trimmed(), QUrl::StrictMode).toString(QUrl::FullyEncoded);
  if (g_opener)
    return g_opener(url);
  return abreNoDesktop(url);
}

bool AbreArquivo(const QString &path)
{
  const QFileInfo fi(path);
  if (!fi.exists())
    return false;
  // Absolute, so never taken for one of the opener's options.
  const QString arquivo = fi.absoluteFilePath();
  if (g_opener)
    return g_opener(arquivo);
  return abreNoDesktop(arquivo);
}

}  // namespace ShellOpen
