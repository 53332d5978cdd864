#include "platform/LegendasJanelas.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QLayout>
#include <QWidget>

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
  barra.titleBarFlags = janela.windowFlags();
  barra.titleBarState = int(janela.windowState());
  barra.subControls = QStyle::SC_All;
  const QStyle *estilo = janela.style();
  const int altura = estilo->pixelMetric(QStyle::PM_TitleBarHeight, &barra, &janela);
  // Any bar wider than the caption shows what its icon and buttons take;
  // half the bar's height stays clear at each end of the caption.
  barra.rect = QRect(0, 0, texto + 20 * altura, altura);
  const QRect rotulo = estilo->subControlRect(QStyle::CC_TitleBar, &barra, QStyle::SC_TitleBarLabel, &janela);
  return texto + (barra.rect.width() - rotulo.width()) + altura;
}

void Ajusta(QWidget &janela)
{
  QLayout *layout = janela.layout();
  if (layout)
    layout->activate();
  const int falta = Largura(janela) - janela.width();
  if (falta <= 0)
    return;
  if (layout && layout->sizeConstraint() == QLayout::SetFixedSize) {
    // The layout fixes the window to its content: wider margins on both
    // sides keep the content centred.
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(m.left() + falta / 2, m.top(), m.right() + falta - falta / 2, m.bottom());
    layout->activate();
  } else if (janela.minimumWidth() == janela.maximumWidth()) {
    janela.setFixedWidth(janela.width() + falta);
  } else {
    janela.setMinimumWidth(janela.width() + falta);
    janela.resize(janela.width() + falta, janela.height());
  }
}

}  // namespace LegendasJanelas
