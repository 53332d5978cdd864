#include "core/widgets/FechaComEsc.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>

TFechaComEsc::TFechaComEsc(QDialog &dialogo, std::function<void()> fecha, bool moldura)
    : QObject(&dialogo), m_dialogo(dialogo), m_fecha(std::move(fecha)), m_moldura(moldura)
{
  dialogo.installEventFilter(this);
}

bool TFechaComEsc::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto != &m_dialogo)
    return QObject::eventFilter(objeto, evento);
  // The dialog's filters see a key its focused control passed on, as Qt's
  // own Esc handling in QDialog::keyPressEvent would.
  if (evento->type() == QEvent::KeyPress) {
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    if (tecla->key() == Qt::Key_Escape && tecla->modifiers() == Qt::NoModifier) {
      if (m_dialogo.isVisible())
        m_fecha();
      return true;
    }
  } else if (m_moldura && evento->type() == QEvent::Close && m_dialogo.isVisible()) {
    // The close box, or a close() of the program. Fechar's own closing
    // (QDialog::done) never gets here: Qt keeps that close event from the
    // dialog's filters. The window goes only when Fechar put it away.
    m_fecha();
    evento->setAccepted(!m_dialogo.isVisible());
    return true;
  }
  return QObject::eventFilter(objeto, evento);
}
