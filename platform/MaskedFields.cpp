#include "platform/MaskedFields.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>

namespace MaskedFields {

namespace {

// What an empty field of the mask shows: its literals and blank characters.
QString textoVazio(const QString &mascara)
{
  static QHash<QString, QString> vazios;
  auto it = vazios.constFind(mascara);
  if (it != vazios.constEnd())
    return *it;
  QLineEdit modelo;
  modelo.setInputMask(mascara);
  return *vazios.insert(mascara, modelo.displayText());
}

bool editavelVazio(const QLineEdit *campo)
{
  return campo && campo->isEnabled() && !campo->isReadOnly() && Vazio(*campo);
}

class Filtro : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject *obj, QEvent *event) override
  {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        break;
      auto *campo = qobject_cast<QLineEdit *>(obj);
      if (!editavelVazio(campo))
        break;
      // The press would put the caret under the mouse; in an empty mask
      // the digits belong at its start.
      if (!campo->hasFocus() && (campo->focusPolicy() & Qt::ClickFocus))
        campo->setFocus(Qt::MouseFocusReason);
      campo->deselect();
      campo->setCursorPosition(0);
      return true;
    }
    case QEvent::FocusIn: {
      // Entering by the keyboard Qt moves to the first blank itself; a
      // focus set by the program leaves the caret where it last was.
      auto *campo = qobject_cast<QLineEdit *>(obj);
      if (editavelVazio(campo) && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
        campo->setCursorPosition(0);
      break;
    }
    default:
      break;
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

bool Vazio(const QLineEdit &campo)
{
  const QString mascara = campo.inputMask();
  return !mascara.isEmpty() && campo.displayText() == textoVazio(mascara);
}

}  // namespace MaskedFields
