#include "platform/LegendasJanelas.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace LegendasJanelas {

namespace {

class Filtro : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject *obj, QEvent *event) override
  {
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) {
      auto *janela = qobject_cast<QDialog *>(obj);
      if (janela && janela->isWindow())
        Ajusta(*janela);
    }
    return QObject::eventFilter(obj, event);
  }
};

// A window placed already (a caption set as or after it shows) grows by as
// much on each side, so it stays centred where it was put; it stays on its
// screen and keeps counting as placed by the system, so that the dialog's own
// centring on its parent happens again at its next showing.
void centraNaLargura(QWidget &janela, int larguraAntes)
{
  const int cresceu = janela.width() - larguraAntes;
  if (cresceu <= 0 || !janela.isVisible() || (janela.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  const bool posta = janela.testAttribute(Qt::WA_Moved);
  QPoint p = janela.pos() - QPoint(cresceu / 2, 0);
  if (const QScreen *tela = janela.screen()) {
    const QRect area = tela->availableGeometry();
    p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - janela.frameGeometry().width())));
  }
  janela.move(p);
  janela.setAttribute(Qt::WA_Moved, posta);
}

}  // namespace

void Instala(QApplication &app)
{
  static Filtro *filtro = nullptr;
  if (filtro)
    return;
  filtro = new Filtro(&app);
  app.installEventFilter(filtro);
}

int Largura(const QWidget &janela)
{
  const QString legenda = janela.windowTitle();
  if (legenda.isEmpty())
    return 0;
  QFont fonte = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  fonte.setBold(true);
  const int texto = QFontMetrics(fonte).horizontalAdvance(legenda);
  QStyleOptionTitleBar barra;
  barra.initFrom(&janela);
  barra.text = legenda;
  // Whatever the window asks for, window managers may draw minimise and
  // maximise beside close (a fixed dialog gets them too).
  barra.titleBarFlags = janela.windowFlags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  barra.titleBarState = Qt::WindowNoState;
  barra.subControls = QStyle::SC_All;
  const QStyle *estilo = janela.style();
  const int altura = estilo->pixelMetric(QStyle::PM_TitleBarHeight, &barra, &janela);
  // Any bar wider than the caption shows what its icon and buttons take. A
  // caption centred in the bar keeps clear, on both sides, as much as the
  // side with more buttons takes, and half the bar's height beyond that.
  barra.rect = QRect(0, 0, texto + 20 * altura, altura);
  const QRect rotulo = estilo->subControlRect(QStyle::CC_TitleBar, &barra, QStyle::SC_TitleBarLabel, &janela);
  const int esquerda = rotulo.left() - barra.rect.left();
  const int direita = barra.rect.right() - rotulo.right();
  return texto + 2 * std::max(esquerda, direita) + altura;
}

namespace {

// A message box sets its own size as it shows, from its layout's minimum
// width and a caption measure of its own that leaves out the title bar's
// buttons: its text is given the room the caption lacks, so the box comes up
// as wide as the caption needs and Qt centres it at that width.
void ajustaCaixa(QMessageBox &caixa)
{
  QLayout *layout = caixa.layout();
  auto *texto = caixa.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
  if (!layout || !texto)
    return;
  // Measured unwrapped, as the box measures itself, and from the text it
  // holds now: a width given for an earlier text (the caption is often set
  // before the text) would hold the box that narrow and cut the text off.
  texto->setMinimumWidth(0);
  texto->setWordWrap(false);
  layout->invalidate();
  layout->activate();
  const int largura = Largura(caixa);
  int falta = largura - layout->totalMinimumSize().width();
  if (falta <= 0)
    return;
  // The text's share of the layout's width need not be its own hint: widen
  // it until the layout is as wide as the caption.
  int minimo = texto->minimumSizeHint().width();
  for (int vez = 0; vez < 4 && falta > 0; ++vez) {
    minimo += falta;
    texto->setMinimumWidth(minimo);
    layout->invalidate();
    layout->activate();
    falta = largura - layout->totalMinimumSize().width();
  }
  if (caixa.isVisible())
    caixa.setFixedWidth(std::max(caixa.width(), layout->totalMinimumSize().width()));
}

}  // namespace

void Ajusta(QWidget &janela)
{
  if (auto *caixa = qobject_cast<QMessageBox *>(&janela)) {
    ajustaCaixa(*caixa);
    return;
  }
  QLayout *layout = janela.layout();
  if (layout)
    layout->activate();
  // A minimum width set on the window itself hides its layout's: the fields
  // would run past its edge.
  const int campos = layout && layout->sizeConstraint() != QLayout::SetFixedSize ? layout->totalMinimumSize().width() : 0;
  const int falta = std::max(Largura(janela), campos) - janela.width();
  if (falta <= 0)
    return;
  const int antes = janela.width();
  if (layout && layout->sizeConstraint() == QLayout::SetFixedSize) {
    // The layout fixes the window to its content: wider margins on both
    // sides keep the content centred.
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(m.left() + falta / 2, m.top(), m.right() + falta - falta / 2, m.bottom());
    layout->activate();
  } else if (janela.minimumWidth() == janela.maximumWidth()) {
    janela.setFixedWidth(janela.width() + falta);
  } else {
    // Raising the minimum widens the window to it.
    janela.setMinimumWidth(antes + falta);
  }
  centraNaLargura(janela, antes);
}

}  // namespace LegendasJanelas
