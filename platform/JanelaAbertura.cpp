/*
 * Builds and updates a small frameless start-up window with a picture, a title and a status line.
 * It has two layouts of fixed size: a short one with a single line of status, and a taller one
 * with wrapped text and room for a progress bar. MostraSituacao and MostraAndamento each select
 * their layout through usaAltura before they fit the text, because the fit depends on the label's
 * geometry.
 */
#include "platform/JanelaAbertura.h"

#include "platform/Desktop.h"
#include "platform/Dialogs.h"

#include <algorithm>


JanelaAbertura::JanelaAbertura(const QPixmap &imagem, const QString &situacao)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  // On top of every window, but never over a message or a form.
  Dialogs::CedeLugar(this);
  setObjectName(QStringLiteral("frmAbertura"));
  setFixedSize(168, 231);

  pnlAbertura = new QFrame(this);
  pnlAbertura->setObjectName(QStringLiteral("pnlAbertura"));
  pnlAbertura->setGeometry(0, 0, 168, 231);
  pnlAbertura->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlAbertura->setAutoFillBackground(true);
  // Fixed colours keep the panel black on white whatever the desktop's theme; the labels inside
  // inherit them.
  QPalette branco = pnlAbertura->palette();
  branco.setColor(QPalette::Window, Qt::white);
  branco.setColor(QPalette::WindowText, Qt::black);
  pnlAbertura->setPalette(branco);

  imgAbertura = new QLabel(pnlAbertura);
  imgAbertura->setObjectName(QStringLiteral("imgAbertura"));
  imgAbertura->setGeometry(36, 21, 96, 120);
  imgAbertura->setScaledContents(true);
  imgAbertura->setPixmap(imagem);

  lblAbertura_1 = new QLabel(QStringLiteral("Velbrook"), pnlAbertura);
  lblAbertura_1->setObjectName(QStringLiteral("lblAbertura_1"));
  lblAbertura_1->setGeometry(5, 158, 159, 19);
  lblAbertura_1->setAlignment(Qt::AlignCenter);
  QFont titulo(QStringLiteral("DejaVu Sans"));
  // Sizes are in pixels, as the geometry is, so the screen's font resolution does not change what
  // fits.
  titulo.setPixelSize(16);
  titulo.setBold(true);
  lblAbertura_1->setFont(titulo);

  bvlAbertura = new QFrame(pnlAbertura);
  bvlAbertura->setObjectName(QStringLiteral("bvlAbertura"));
  bvlAbertura->setGeometry(10, 195, 147, 2);
  bvlAbertura->setFrameStyle(QFrame::HLine | QFrame::Raised);

  lblAbertura_2 = new QLabel(pnlAbertura);
  lblAbertura_2->setObjectName(QStringLiteral("lblAbertura_2"));
  lblAbertura_2->setGeometry(11, 205, 145, 13);
  lblAbertura_2->setAlignment(Qt::AlignCenter);
  lblAbertura_2->setFont(QFont(QStringLiteral("DejaVu Sans")));
  barAbertura = new QProgressBar(pnlAbertura);
  barAbertura->setObjectName(QStringLiteral("barAbertura"));
  barAbertura->setRange(0, 100);
  barAbertura->setTextVisible(false);
  // Lies below the short layout's 231 pixels, so it can only be seen in the taller one.
  barAbertura->setGeometry(11, 256, 145, 10);
  barAbertura->hide();
  MostraSituacao(situacao);

  Desktop::CentralizaNaTela(this);
}

namespace {

// The constructor sets the same 231 directly, which makes the first usaAltura(false) return early
// with the layout already in place.
constexpr int alturaAbertura = 231;
constexpr int alturaComAndamento = 276;

}  // namespace

// Does nothing when the height is already right, so repeated updates do not move the window. The
// centre is taken before the resize: a window at y 100 and 231 high has its centre at 215, goes to
// y 78 when 276 high, and returns to 100 when it shrinks.
void JanelaAbertura::usaAltura(bool comAndamento)
{
  const int altura = comAndamento ? alturaComAndamento : alturaAbertura;
  if (height() == altura)
    return;
  // Grows and shrinks about its centre, so the picture stays where it was.
  const QPoint centro = geometry().center();
  setFixedSize(168, altura);
  pnlAbertura->setGeometry(0, 0, 168, altura);
  lblAbertura_2->setWordWrap(comAndamento);
  lblAbertura_2->setGeometry(comAndamento ? QRect(6, 202, 156, 48) : QRect(11, 205, 145, 13));
  // Hidden on each change of layout; MostraAndamento then decides whether it shows.
  barAbertura->setVisible(false);
  move(centro.x() - (width() - 1) / 2, centro.y() - (altura - 1) / 2);
}

void JanelaAbertura::MostraSituacao(const QString &texto)
{
  usaAltura(false);
  Desktop::AjustaTextoRotulo(lblAbertura_2, texto, 11, 8);
  // Paints at once, without waiting for the event loop, which the caller's work may be holding up.
  repaint();
}

void JanelaAbertura::MostraAndamento(const QString &texto, int percentual)
{
  usaAltura(true);
  // The largest size at which the whole text fits on the label's lines: a
  // longer step comes out smaller, never cut at its first or last line.
  lblAbertura_2->setText(texto);
  QFont fonte = lblAbertura_2->font();
  // Measures the height of the wrapped text at the label's width, which needs the taller layout
  // set above. If even 7 pixels is too large, 7 stays.
  for (int tamanho = 10; tamanho >= 7; --tamanho) {
    fonte.setPixelSize(tamanho);
    lblAbertura_2->setFont(fonte);
    if (lblAbertura_2->heightForWidth(lblAbertura_2->width()) <= lblAbertura_2->height())
      break;
  }
  // A percentage above 100 fills the bar; a negative one hides it and leaves just the text.
  barAbertura->setValue(std::clamp(percentual, 0, 100));
  barAbertura->setVisible(percentual >= 0);
  repaint();
}
