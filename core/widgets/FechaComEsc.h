#pragma once
// Esc in a dialog is that dialog's own close: its Fechar (or the OK that
// closes it), which asks before unsaved work is dropped. Qt's own Esc
// (reject, closing at once) never reaches a dialog that says its close here.
// A control that takes Esc itself (an open cell editor, a combo box's list)
// keeps it.
//
// Where the window's close box is that Fechar too, it asks the same question
// and has the same answers: the window closes only when Fechar closes it.

#include <QObject>
#include <functional>

class QDialog;

class TFechaComEsc : public QObject {
  Q_OBJECT
public:
  // Owned by `dialogo`; `fecha` runs for every Esc that reaches it and,
  // with `moldura`, for every request to close the window while it is shown.
  TFechaComEsc(QDialog &dialogo, std::function<void()> fecha, bool moldura = false);

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  QDialog &m_dialogo;
  std::function<void()> m_fecha;
  bool m_moldura;
};

inline void FechaComEsc(QDialog &dialogo, std::function<void()> fecha)
{
  new TFechaComEsc(dialogo, std::move(fecha));
}

// Esc and the close box are both the dialog's Fechar.
inline void FechaComoFechar(QDialog &dialogo, std::function<void()> fecha)
{
  new TFechaComEsc(dialogo, std::move(fecha), true);
}
