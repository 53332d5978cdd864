#include "core/widgets/Mensagem.h"

#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QShowEvent>
#include <QThread>
#include <QWindow>

#include <algorithm>

TfrmMensagem *frmMensagem = nullptr;
TfrmMensGauge *frmMensGauge = nullptr;
TfrmMensCancela *frmMensCancela = nullptr;

namespace {

constexpr Qt::WindowFlags BoxFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

QColor fromTColor(TColor c)
{
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont boxFont(bool bold = false)
{
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(bold ? 12 : 13);
  f.setBold(bold);
  return f;
}

// Puts a text into a box label, shrinking the font when the text is wider
// than the label so that it stays whole and centred.
void setFittedText(QLabel *label, const QString &text) { Desktop::AjustaTextoRotulo(label, text, 13, 9); }

QLabel *centredLabel(QWidget *parent, int x, int y, int w, int h)
{
  auto *label = new QLabel(parent);
  label->setGeometry(x, y, w, h);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(boxFont());
  return label;
}

// Centres on the main (active top-level, visible) window, else on the screen.
void centre(QWidget *box, bool onMainWindow)
{
  QRect area;
  if (onMainWindow) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (w != box && w->isVisible() && w->inherits("QMainWindow")) {
        area = w->frameGeometry();
        break;
      }
    }
  }
  if (area.isEmpty() && QGuiApplication::primaryScreen())
    area = QGuiApplication::primaryScreen()->availableGeometry();
  QRect r = box->frameGeometry();
  r.moveCenter(area.center());
  box->move(r.topLeft());
}

// How long a box waits to be put on the screen before its first paint.
constexpr int kEsperaExposicaoMs = 500;

void showNow(QWidget *box)
{
  box->show();
  box->raise();
  // Under a window manager the box reaches the screen a moment after show():
  // a paint before that draws nothing, and a routine that blocks right after
  // (a server that does not answer) would leave the box blank meanwhile.
  ProcessaPintura();
  if (QWindow *janela = box->windowHandle()) {
    QElapsedTimer espera;
    espera.start();
    while (!janela->isExposed() && espera.elapsed() < kEsperaExposicaoMs) {
      QThread::msleep(2);
      ProcessaPintura();
    }
  }
  box->repaint();
  ProcessaPintura();
}

template <class Box>
void closeBox(Box *&current)
{
  if (!current)
    return;
  Box *box = current;
  current = nullptr;
  box->close();
  delete box;
  ProcessaPintura();
}

// A fresh box replaces the current one, which goes: a box left behind
// would stay on top of every later dialog and take its clicks.
template <class Box>
void openBox(Box *&current, QLabel *Box::*label, const QString &text)
{
  closeBox(current);
  current = new Box();
  setFittedText(current->*label, text.trimmed());
  showNow(current);
}

template <class Box>
void updateBox(Box *current, QLabel *Box::*label, const QString &text)
{
  if (!current)
    return;
  setFittedText(current->*label, text.trimmed());
  current->repaint();
}

}  // namespace

void ConfiguraGauge(QProgressBar *gauge)
{
  gauge->setRange(0, 100);
  gauge->setValue(0);
  gauge->setTextVisible(true);
  gauge->setAlignment(Qt::AlignCenter);
  gauge->setFont(boxFont(true));
  const QColor bar = fromTColor(g_cor_gauge);
  gauge->setStyleSheet(QStringLiteral(
      "QProgressBar { border: 1px solid #808080; background: palette(button); color: black; }"
      "QProgressBar::chunk { background: %1; }").arg(bar.name()));
}

namespace {

// The two boxes that only inform: they never take the focus from the window
// under them.
void setUpInformingBox(QWidget *box, const char *name)
{
  box->setObjectName(QString::fromLatin1(name));
  box->setWindowTitle(QStringLiteral("Mensagem"));
  box->setAttribute(Qt::WA_ShowWithoutActivating);
  box->setFixedSize(314, 73);
}

}  // namespace

TfrmMensagem::TfrmMensagem() : QWidget(nullptr, BoxFlags)
{
  setUpInformingBox(this, "frmMensagem");
  lblMensagem = centredLabel(this, 2, 25, 310, 16);
  lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
  centre(this, false);
}

TfrmMensGauge::TfrmMensGauge()
    : QWidget(nullptr, BoxFlags), ggeMensGauge(new QProgressBar(this)), progresso(ggeMensGauge)
{
  setUpInformingBox(this, "frmMensGauge");
  lblMensGauge = centredLabel(this, 2, 15, 310, 16);
  lblMensGauge->setObjectName(QStringLiteral("lblMensGauge"));
  ggeMensGauge->setObjectName(QStringLiteral("ggeMensGauge"));
  ggeMensGauge->setGeometry(67, 43, 180, 16);
  FormCreate();
  centre(this, true);
}

void TfrmMensGauge::FormCreate() { ConfiguraGauge(ggeMensGauge); }

TfrmMensCancela::TfrmMensCancela()
    : QWidget(nullptr, BoxFlags), pnlMensCancela(new QFrame(this)), ggeMensCancela(new QProgressBar(pnlMensCancela)),
      progresso(ggeMensCancela)
{
  setObjectName(QStringLiteral("frmMensCancela"));
  setWindowTitle(QStringLiteral("Mensagem"));
  setFixedSize(314, 111);
  pnlMensCancela->setObjectName(QStringLiteral("pnlMensCancela"));
  pnlMensCancela->setGeometry(0, 0, 313, 113);
  pnlMensCancela->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlMensCancela->setFocusPolicy(Qt::StrongFocus);
  lblMensCancela = centredLabel(pnlMensCancela, 2, 15, 310, 16);
  lblMensCancela->setObjectName(QStringLiteral("lblMensCancela"));
  ggeMensCancela->setObjectName(QStringLiteral("ggeMensCancela"));
  ggeMensCancela->setGeometry(67, 43, 180, 17);
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), pnlMensCancela);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setGeometry(119, 77, 75, 25);
  btnCancelar->setAutoDefault(false);
  btnCancelar->setFocusPolicy(Qt::StrongFocus);
  FormCreate();
  centre(this, true);
}

void TfrmMensCancela::FormCreate() { ConfiguraGauge(ggeMensCancela); }

void TfrmMensCancela::FormShow() { pnlMensCancela->setFocus(Qt::OtherFocusReason); }

void TfrmMensCancela::showEvent(QShowEvent *event)
{
  QWidget::showEvent(event);
  FormShow();
}

void ProcessaPintura()
{
  // Paint and layout only: keyboard and mouse wait until the loop is over.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TProgresso::inicia(int maximo, Ritmo ritmo)
{
  if (!m_barra)
    return;
  m_barra->setMaximum(std::max(maximo, 0));
  m_barra->setValue(0);
  m_ritmo = ritmo;
  m_pintou = false;
  m_pedida = 0;
}

void TProgresso::avanca(int posicao)
{
  // About 25 paints a second are as smooth as the eye sees.
  constexpr qint64 IntervaloMs = 40;
  if (!m_barra)
    return;
  posicao = std::clamp(posicao, m_barra->minimum(), std::max(m_barra->minimum(), m_barra->maximum()));
  m_pedida = posicao;
  if (m_pintou) {
    if (posicao == m_pintada)
      return;
    if (m_ritmo == Ritmo::Espacado && posicao < m_barra->maximum() && m_desde.elapsed() < IntervaloMs)
      return;
  }
  pinta(posicao);
}

void TProgresso::conclui()
{
  if (m_barra && m_pintou && m_pedida != m_pintada)
    pinta(m_pedida);
}

void TProgresso::pinta(int posicao)
{
  // The bar paints itself at once when its value moves a pixel: it too is
  // moved only here.
  m_barra->setValue(posicao);
  m_barra->window()->show();
  m_pintou = true;
  m_pintada = posicao;
  m_desde.start();
  ProcessaPintura();
}

TProgresso &TProgresso::Nenhum()
{
  // Without a bar it keeps nothing: every call returns at once.
  static TProgresso nenhum;
  return nenhum;
}

TProgresso &ProgressoMensGauge()
{
  return frmMensGauge ? frmMensGauge->progresso : TProgresso::Nenhum();
}

TProgresso &ProgressoMensCancela()
{
  return frmMensCancela ? frmMensCancela->progresso : TProgresso::Nenhum();
}

namespace {

bool entradaDoUsuario(QEvent::Type tipo)
{
  switch (tipo) {
  case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ShortcutOverride: case QEvent::Shortcut:
  case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
  case QEvent::Wheel: case QEvent::ContextMenu: case QEvent::InputMethod:
  case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd:
    return true;
  default:
    return false;
  }
}

// Drops user input aimed anywhere but the cancellable box.
class InputOnlyForCancelBox : public QObject {
public:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (!entradaDoUsuario(event->type()))
      return false;
    auto *w = qobject_cast<QWidget *>(watched);
    return !frmMensCancela || !w || (w != frmMensCancela && !frmMensCancela->isAncestorOf(w));
  }
};

}  // namespace

void ProcessaPinturaCancela()
{
  InputOnlyForCancelBox filter;
  qApp->installEventFilter(&filter);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(&filter);
}

class TBloqueiaEntrada::Filtro : public QObject {
public:
  Filtro()
  {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible())
        m_janelas << w;
  }
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (!entradaDoUsuario(event->type()) || !watched->isWidgetType())
      return false;
    QWidget *janela = static_cast<QWidget *>(watched)->window();
    return std::any_of(m_janelas.cbegin(), m_janelas.cend(),
                       [janela](const QPointer<QWidget> &j) { return j == janela; });
  }

private:
  QList<QPointer<QWidget>> m_janelas;
};

TBloqueiaEntrada::TBloqueiaEntrada() : m_filtro(new Filtro())
{
  qApp->installEventFilter(m_filtro);
}

TBloqueiaEntrada::~TBloqueiaEntrada()
{
  // The input the loop's paints put off is delivered now, and dropped.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(m_filtro);
  delete m_filtro;
}

bool VerCancelarFocado()
{
  return frmMensCancela && frmMensCancela->focusWidget() == frmMensCancela->btnCancelar;
}

namespace {

// The server guard's ending message closes every open box first.
void fechaCaixasAoEncerrar()
{
  static const bool usa = [] {
    UsaAntesDoEncerramento([] {
      FechaMensagem();
      FechaMensGauge();
      FechaMensCancela();
    });
    return true;
  }();
  (void)usa;
}

}  // namespace

void MostraMensagem(const QString &texto)
{
  fechaCaixasAoEncerrar();
  openBox(frmMensagem, &TfrmMensagem::lblMensagem, texto);
}
void AtualizaMensagem(const QString &texto) { updateBox(frmMensagem, &TfrmMensagem::lblMensagem, texto); }
void FechaMensagem() { closeBox(frmMensagem); }

void MostraMensGauge(const QString &texto)
{
  fechaCaixasAoEncerrar();
  openBox(frmMensGauge, &TfrmMensGauge::lblMensGauge, texto);
}
void AtualizaMensGauge(const QString &texto) { updateBox(frmMensGauge, &TfrmMensGauge::lblMensGauge, texto); }
void FechaMensGauge() { closeBox(frmMensGauge); }

void MostraMensCancela(const QString &texto)
{
  fechaCaixasAoEncerrar();
  openBox(frmMensCancela, &TfrmMensCancela::lblMensCancela, texto);
  frmMensCancela->activateWindow();
}

void FechaMensCancela() { closeBox(frmMensCancela); }
