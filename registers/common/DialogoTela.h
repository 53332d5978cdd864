#pragma once
// The small dialogs of the registers and reports: named and captioned when
// made, filled again each time they are shown (FormShow), their buttons made
// alike and laid in one row, and their fields' keys said once: a field shown
// but never typed passes the focus on, Enter in a field moves on as Tab does.

#include <QDialog>
#include <QHash>
#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;

class TDialogoTela : public QDialog {
  Q_OBJECT
public:
  // Fills the dialog as it opens; public so that tests act as the user would.
  virtual void FormShow() = 0;

protected:
  // `legenda` empty: the dialog captions itself later.
  explicit TDialogoTela(const QString &nome, const QString &legenda = {}, QWidget *pai = nullptr);

  void showEvent(QShowEvent *evento) override;
  // The keys said by PassaFoco and AvancaComEnter; a dialog with rules of
  // its own calls this one for the rest.
  bool eventFilter(QObject *objeto, QEvent *evento) override;

  // A button named `nome`; `enterAciona` false: Enter in a field never
  // presses it.
  QPushButton *Botao(const QString &legenda, const char *nome, bool enterAciona = false);
  // `botoes` side by side, pushed to the right, or centred.
  enum class Alinhamento { Direita, Centro };
  static QHBoxLayout *LinhaBotoes(std::initializer_list<QPushButton *> botoes, Alinhamento alinhamento);

  // Entering `mostrado`, a field that only shows, puts the focus on `destino`.
  void PassaFoco(QWidget *mostrado, QWidget *destino);
  // Enter in `campo` (and Down when `tambemSeta`) moves to the next field.
  void AvancaComEnter(QWidget *campo, bool tambemSeta = false);

private:
  QHash<QObject *, QWidget *> m_destinos;
  QHash<QObject *, bool> m_avancos;  // the field and whether Down moves on too
};
