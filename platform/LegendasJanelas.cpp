#include "platform/LegendasJanelas.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

namespace LegendasJanelas {

namespace {

// The title bar's icon and its three buttons, with the gaps between them.
constexpr int kMolduraTitulo = 140;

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

int Largura(const QString &legenda)
{
  if (legenda.isEmpty())
    return 0;
  QFont fonte = QApplication::font();
  fonte.setBold(true);
  return QFontMetrics(fonte).horizontalAdvance(legenda) + kMolduraTitulo;
}

void Ajusta(QWidget &janela)
{
  QLayout *layout = janela.layout();
  if (layout)
    layout->activate();
  const int falta = Largura(janela.windowTitle()) - janela.width();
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
