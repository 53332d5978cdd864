#include "core/widgets/Abertura.h"

#include "core/data/Progresso.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

TfrmAbertura *frmAbertura = nullptr;

static void initResources() { Q_INIT_RESOURCE(Velbrook); }

void InicializaRecursos()
{
  static bool feito = false;
  if (!feito) {
    initResources();
    feito = true;
  }
}

TfrmAbertura::TfrmAbertura()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  // On top of every window, but never over a message or a form.
  Dialogs::CedeLugar(this);
  InicializaRecursos();
  InstalaAvisosAbertura();
  setObjectName(QStringLiteral("frmAbertura"));
  setFixedSize(168, 231);

  pnlAbertura = new QFrame(this);
  pnlAbertura->setObjectName(QStringLiteral("pnlAbertura"));
  pnlAbertura->setGeometry(0, 0, 168, 231);
  pnlAbertura->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlAbertura->setAutoFillBackground(true);
  QPalette white = pnlAbertura->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  pnlAbertura->setPalette(white);
  pnlAbertura->setFocusPolicy(Qt::StrongFocus);

  shpAbertura = new QFrame(pnlAbertura);
  shpAbertura->setGeometry(35, 20, 98, 122);
  shpAbertura->setFrameStyle(QFrame::Box | QFrame::Plain);

  imgAbertura = new QLabel(pnlAbertura);
  imgAbertura->setObjectName(QStringLiteral("imgAbertura"));
  imgAbertura->setGeometry(36, 21, 96, 120);
  imgAbertura->setScaledContents(true);
  imgAbertura->setPixmap(QPixmap(QStringLiteral(":/imagens/abertura.jpg")));

  lblAbertura_1 = new QLabel(QStringLiteral("Velbrook"), pnlAbertura);
  lblAbertura_1->setObjectName(QStringLiteral("lblAbertura_1"));
  lblAbertura_1->setGeometry(5, 158, 159, 19);
  lblAbertura_1->setAlignment(Qt::AlignCenter);
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(16);
  title.setBold(true);
  lblAbertura_1->setFont(title);

  bvlAbertura = new QFrame(pnlAbertura);
  bvlAbertura->setGeometry(10, 195, 147, 2);
  bvlAbertura->setFrameStyle(QFrame::HLine | QFrame::Raised);

  lblAbertura_2 = new QLabel(QStringLiteral("Carregando..."), pnlAbertura);
  lblAbertura_2->setObjectName(QStringLiteral("lblAbertura_2"));
  lblAbertura_2->setGeometry(11, 205, 145, 13);
  lblAbertura_2->setAlignment(Qt::AlignCenter);
  QFont status(QStringLiteral("DejaVu Sans"));
  status.setPixelSize(11);
  lblAbertura_2->setFont(status);

  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  pnlAbertura->setFocus();
}

void TfrmAbertura::MostraSituacao(const QString &texto)
{
  lblAbertura_2->setText(texto);
  repaint();
}

void ReexibeAbertura()
{
  if (frmAbertura) {
    frmAbertura->show();
    frmAbertura->repaint();
  }
  ProcessaPintura();
}

void InstalaAvisosAbertura()
{
  AvisosProgresso a;
  a.Situacao = [](const QString &texto) {
    if (frmAbertura)
      frmAbertura->MostraSituacao(texto);
  };
  a.Repinta = [] {
    if (frmAbertura)
      frmAbertura->repaint();
  };
  a.Reexibe = ReexibeAbertura;
  a.Encerra = [] {
    if (frmAbertura) {
      frmAbertura->close();
      delete frmAbertura;
      frmAbertura = nullptr;
    }
  };
  DefineAvisosProgresso(std::move(a));
}
