#pragma once
// A dialog that the program shows centred, on the main window or on the
// screen, and whose fields FormShow prepares each time the program shows
// it; the window system showing it again (after a minimise) prepares
// nothing.

#include <QDialog>

class QKeyEvent;

class TDialogoCentrado : public QDialog {
  Q_OBJECT
public:
  // The dialog to be prepared in each showing.
  virtual void FormShow() = 0;

protected:
  enum class Centro {
    JanelaPrincipal,
    // After FormShow: the dialog's size follows what FormShow puts in it.
    JanelaPrincipalAposFormShow,
    // The primary screen, whatever window is shown.
    Tela,
  };
  explicit TDialogoCentrado(QWidget *parent = nullptr, Centro centro = Centro::JanelaPrincipal);
  void showEvent(QShowEvent *event) override;
  // A dialog of a fixed size with its name and caption, whose title bar has
  // only the close button.
  void fixaDialogo(const QString &nome, const QString &titulo, int largura, int altura);
  // The key that moves on from a field as Tab does (Enter, and Down when
  // `comSetaAbaixo`): the focus goes to the next field; true when it went.
  bool avancaComTecla(const QKeyEvent *tecla, bool comSetaAbaixo = true);

private:
  void centraliza();

  Centro m_centro;
};
