#include "companions/launcher/Abertura.h"

#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>

// The picture lives in a static library: its resources are registered by
// hand, once, outside any namespace.
static void registraRecursosTarnlow()
{
  static const bool feito = [] {
    Q_INIT_RESOURCE(Tarnlow);
    return true;
  }();
  (void)feito;
}

namespace Tarnlow {

TfrmAbertura::TfrmAbertura()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  // On top of every window, but never over a message or a form.
  Dialogs::CedeLugar(this);
  registraRecursosTarnlow();
  setObjectName(QStringLiteral("frmAbertura"));
  setFixedSize(168, 231);

  pnlAbertura = new QFrame(this);
  pnlAbertura->setObjectName(QStringLiteral("pnlAbertura"));
  pnlAbertura->setGeometry(0, 0, 168, 231);
  pnlAbertura->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlAbertura->setAutoFillBackground(true);
  QPalette branco = pnlAbertura->palette();
  branco.setColor(QPalette::Window, Qt::white);
  branco.setColor(QPalette::WindowText, Qt::black);
  pnlAbertura->setPalette(branco);

  imgAbertura = new QLabel(pnlAbertura);
  imgAbertura->setObjectName(QStringLiteral("imgAbertura"));
  imgAbertura->setGeometry(36, 21, 96, 120);
  imgAbertura->setScaledContents(true);
  imgAbertura->setPixmap(QPixmap(QStringLiteral(":/tarnlow/abertura.jpg")));

  lblAbertura_1 = new QLabel(QStringLiteral("Velbrook"), pnlAbertura);
  lblAbertura_1->setObjectName(QStringLiteral("lblAbertura_1"));
  lblAbertura_1->setGeometry(5, 158, 159, 19);
  lblAbertura_1->setAlignment(Qt::AlignCenter);
  QFont titulo(QStringLiteral("DejaVu Sans"));
  titulo.setPixelSize(16);
  titulo.setBold(true);
  lblAbertura_1->setFont(titulo);

  bvlAbertura = new QFrame(pnlAbertura);
  bvlAbertura->setObjectName(QStringLiteral("bvlAbertura"));
  bvlAbertura->setGeometry(10, 195, 147, 2);
  bvlAbertura->setFrameStyle(QFrame::HLine | QFrame::Raised);

  lblAbertura_2 = new QLabel(QStringLiteral("Atualizando..."), pnlAbertura);
  lblAbertura_2->setObjectName(QStringLiteral("lblAbertura_2"));
  lblAbertura_2->setGeometry(11, 205, 145, 13);
  lblAbertura_2->setAlignment(Qt::AlignCenter);
  QFont situacao(QStringLiteral("DejaVu Sans"));
  situacao.setPixelSize(11);
  lblAbertura_2->setFont(situacao);

  if (QScreen *tela = QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(tela->availableGeometry().center());
    move(r.topLeft());
  }
}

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
