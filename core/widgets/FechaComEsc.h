#pragma once
// Esc in a dialog is that dialog's own close: its Fechar (or the OK that
// closes it), which asks before unsaved work is dropped. Qt's own Esc
// (reject, closing at once) never reaches a dialog that says its close here.
// A control that takes Esc itself (an open cell editor, a combo box's list)
// keeps it.

#include <QObject>
#include <functional>

class QDialog;

class TFechaComEsc : public QObject {
  Q_OBJECT
public:
  // Owned by `dialogo`; `fecha` runs for every Esc that reaches it.
  TFechaComEsc(QDialog &dialogo, std::function<void()> fecha);

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  QDialog &m_dialogo;
  std::function<void()> m_fecha;
};

inline void FechaComEsc(QDialog &dialogo, std::function<void()> fecha)
{
  new TFechaComEsc(dialogo, std::move(fecha));
}
