/*
 * Shows a line of text in a small caption-only box while the calling code keeps the interface
 * thread busy. A single box, held in frmMensagem, is created on first use, reused for later texts
 * and freed by LiberaMensagem. ExibeMensagem sets the text, then centres and paints the box and
 * ends in RepintaEspera, which repaints the windows and discards user input pending at that
 * moment.
 */
#include "companions/installer/Mensagem.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

namespace Instalador {

TfrmMensagem *frmMensagem = nullptr;

namespace {

// A dialog's border with only its caption: no close, minimise or maximise.
constexpr Qt::WindowFlags bordaMensagem = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Drops what the user does while the tools run; repaints and the rest pass.
class DescartaEntrada : public QObject {
public:
  bool eventFilter(QObject *, QEvent *event) override
  {
    switch (event->type()) {
    case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: case QEvent::Wheel: case QEvent::ContextMenu:
    case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd:
      return true;
    case QEvent::Close:
      // The window manager's close button; the program's own closes pass.
      return event->spontaneous();
    default:
      return false;
    }
  }
};

void pinta(TfrmMensagem *box)
{
  box->show();
  box->raise();
  // Paints at once, since a busy caller may not return to the event loop soon.
  box->repaint();
}

}  // namespace

TfrmMensagem::TfrmMensagem(QWidget *dono) : QWidget(dono, bordaMensagem)
{
  setObjectName(QStringLiteral("frmMensagem"));
  setWindowTitle(QStringLiteral("Mensagem"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(314, 73);
  lblMensagem = new QLabel(this);
  lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
  lblMensagem->setGeometry(0, 25, 314, 18);
  lblMensagem->setAlignment(Qt::AlignCenter);
  QFont fonte(QStringLiteral("DejaVu Sans"));
  fonte.setPixelSize(13);
  lblMensagem->setFont(fonte);
  Centraliza();
}

void TfrmMensagem::Centraliza()
{
  QRect area;
  if (QWidget *dono = parentWidget(); dono && dono->isVisible())
    area = dono->window()->frameGeometry();
  else if (QScreen *tela = QGuiApplication::primaryScreen())
    area = tela->availableGeometry();
  if (area.isEmpty())
    return;
  // With an owner frame of 800x600 at (100,100), the centre is (499,399), so a 314x73 frame moves
  // to (343,363).
  QRect r = frameGeometry();
  r.moveCenter(area.center());
  move(r.topLeft());
}

void CriaMensagem(QWidget *dono)
{
  // The owner counts only at creation; an existing box keeps its own.
  if (!frmMensagem)
    frmMensagem = new TfrmMensagem(dono);
}

void ExibeMensagem(const QString &texto)
{
  CriaMensagem();
  frmMensagem->lblMensagem->setText(texto.trimmed());
  frmMensagem->Centraliza();
  pinta(frmMensagem);
  // Again once shown: only then does the frame around it have its size.
  frmMensagem->Centraliza();
  RepintaEspera();
}

void OcultaMensagem()
{
  if (frmMensagem)
    frmMensagem->hide();
}

void LiberaMensagem()
{
  TfrmMensagem *box = frmMensagem;
  // Cleared first, so nothing run during the delete finds a dying box.
  frmMensagem = nullptr;
  delete box;
}

void RepintaEspera()
{
  if (frmMensagem) {
    if (QWidget *dono = frmMensagem->parentWidget())
      dono->window()->repaint();
    pinta(frmMensagem);
  }
  // Installed on qApp, the filter sees events for every object in this thread. Timers and queued
  // slots still run during this pass.
  DescartaEntrada filtro;
  qApp->installEventFilter(&filtro);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(&filtro);
}

}  // namespace Instalador
