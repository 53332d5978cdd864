#include "platform/Desktop.h"

#include "platform/LegendasJanelas.h"
#include "platform/MaskedFields.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

namespace Desktop {

void Prepara(QApplication &app)
{
  InstalaTraducoes();
  InstalaTemaIcones();
  // The menus' pictures show whatever the desktop prefers: several items
  // (the filter switch, the stock grid's popup) are told apart by them.
  QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, false);
  MaskedFields::Instala(app);
  LegendasJanelas::Instala(app);
}

bool InstalaTraducoes()
{
  static QTranslator *qt = nullptr;
  if (qt)
    return true;
  auto *tradutor = new QTranslator(QCoreApplication::instance());
  // Brazilian Portuguese whatever the user's language: the program's own
  // texts are Portuguese only.
  if (!tradutor->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete tradutor;
    return false;
  }
  QCoreApplication::installTranslator(tradutor);
  qt = tradutor;
  return true;
}

void InstalaTemaIcones()
{
  // Without a desktop (offscreen, a bare X server) Qt may search nowhere but
  // its resources: the system's icon folders go after whatever it has.
  QStringList caminhos = QIcon::themeSearchPaths();
  const QStringList sistema =
      QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                QStandardPaths::LocateDirectory);
  for (const QString &c : sistema)
    if (!caminhos.contains(c))
      caminhos << c;
  QIcon::setThemeSearchPaths(caminhos);
  QIcon::setFallbackThemeName(QString::fromLatin1(TemaReserva));
  // No theme at all would look nothing up, not even in the fallback.
  if (QIcon::themeName().isEmpty())
    QIcon::setThemeName(QString::fromLatin1(TemaReserva));
}

QIcon Icone(const QStringList &nomes)
{
  for (const QString &nome : nomes)
    if (QIcon::hasThemeIcon(nome))
      return QIcon::fromTheme(nome);
  return QIcon();
}

}  // namespace Desktop
