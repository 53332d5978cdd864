#pragma once
// The new-password dialog and the routine that stores the new code.

#include <QDialog>
#include <QString>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

class TfrmNovaSenha : public QDialog {
  Q_OBJECT
public:
  TfrmNovaSenha();

  QLineEdit *editDigiteSenha;
  QLineEdit *editConfirmeSenha;
  QCheckBox *cboxMostrarSenha;
  QPushButton *btnOK;
  QPushButton *btnCancelar;

  // Handlers, public so that tests can act as the user would.
  void FormShow();
  void editDigiteSenhaEnter();
  void editConfirmeSenhaEnter();
  void cboxMostrarSenhaClick();
  void btnOKClick();
  void btnCancelarClick();

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  bool editDigiteSenhaKeyDown(QKeyEvent *tecla);
  bool editConfirmeSenhaKeyDown(QKeyEvent *tecla);
};

extern TfrmNovaSenha *frmNovaSenha;

// Asks for a new password for the CPF (11 digits) and stores its code
// centrally; true when one was set. The callers run the server guard first.
bool ObtemNovaSenha(const QString &cpf);
