#include "core/widgets/FechaComEsc.h"

#include <QDialog>
#include <QKeyEvent>

TFechaComEsc::TFechaComEsc(QDialog &dialogo, std::function<void()> fecha)
    : QObject(&dialogo), m_dialogo(dialogo), m_fecha(std::move(fecha))
{
  dialogo.installEventFilter(this);
}

bool TFechaComEsc::eventFilter(QObject *objeto, QEvent *evento)
{
  // The dialog's filters see a key its focused control passed on, as Qt's
  // own Esc handling in QDialog::keyPressEvent would.
  if (objeto == &m_dialogo && evento->type() == QEvent::KeyPress) {
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    if (tecla->key() == Qt::Key_Escape && tecla->modifiers() == Qt::NoModifier) {
      if (m_dialogo.isVisible())
        m_fecha();
      return true;
    }
  }
  return QObject::eventFilter(objeto, evento);
}
