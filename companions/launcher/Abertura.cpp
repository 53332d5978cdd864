#include "companions/launcher/Abertura.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QThread>
#include <QWindow>

// The picture lives in a static library: its resources are registered by
// hand, once, outside any namespace, before the picture is read from them.
static QPixmap imagemTarnlow()
{
  static const bool feito = [] {
    Q_INIT_RESOURCE(Tarnlow);
    return true;
  }();
  (void)feito;
  return QPixmap(QStringLiteral(":/tarnlow/abertura.jpg"));
}

namespace Tarnlow {

TfrmAbertura::TfrmAbertura() : JanelaAbertura(imagemTarnlow(), QStringLiteral("Atualizando...")) {}

void TfrmAbertura::MostraUmaVez()
{
  show();
  // The window system maps the window a moment after show(): wait for that,
  // handling no keyboard or mouse, then paint once.
  for (int i = 0; i < 50; ++i) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (windowHandle() && windowHandle()->isExposed())
      break;
    QThread::msleep(10);
  }
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace Tarnlow
