#include "platform/Desktop.h"

#include "platform/Exception.h"
#include "platform/LegendasJanelas.h"
#include "platform/MaskedFields.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>
#include <QWidget>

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

void CentralizaNaTela(QWidget *janela)
{
  if (QScreen *tela = QGuiApplication::primaryScreen()) {
    QRect r = janela->frameGeometry();
    r.moveCenter(tela->availableGeometry().center());
    janela->move(r.topLeft());
  }
}

Aplicacao::Aplicacao(int &argc, char **argv, std::function<void(const QString &)> aoFalhar)
    : QApplication(argc, argv), m_aoFalhar(std::move(aoFalhar))
{
}

bool Aplicacao::notify(QObject *receiver, QEvent *event)
{
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &e) {
    m_aoFalhar(MensagemDe(e));
  } catch (...) {
    m_aoFalhar(QStringLiteral("Erro desconhecido."));
  }
  return false;
}

QString MensagemDe(const std::exception &e)
{
  if (const auto *ex = dynamic_cast<const Exception *>(&e))
    return ex->Message();
  return QString::fromLocal8Bit(e.what());
}

void AjustaTextoRotulo(QLabel *rotulo, const QString &texto, int maior, int menor)
{
  QFont fonte = rotulo->font();
  for (int tamanho = maior; tamanho >= menor; --tamanho) {
    fonte.setPixelSize(tamanho);
    if (QFontMetrics(fonte).horizontalAdvance(texto) <= rotulo->width() - 2)
      break;
  }
  rotulo->setFont(fonte);
  rotulo->setText(texto);
}

}  // namespace Desktop
