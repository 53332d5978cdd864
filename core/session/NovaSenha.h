#pragma once
// The new-password dialog and the routine that stores the new code.

#include "core/widgets/DialogoCentrado.h"

#include <QString>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

class TfrmNovaSenha : public TDialogoCentrado {
  Q_OBJECT
public:
  TfrmNovaSenha();

  QLineEdit *editDigiteSenha;
  QLineEdit *editConfirmeSenha;
  QCheckBox *cboxMostrarSenha;
  QPushButton *btnOK;
  QPushButton *btnCancelar;

  // Handlers, public so that tests can act as the user would.
  void FormShow() override;
  void editDigiteSenhaEnter();
  void editConfirmeSenhaEnter();
  void cboxMostrarSenhaClick();
  void btnOKClick();
  void btnCancelarClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;
};

extern TfrmNovaSenha *frmNovaSenha;

// Asks for a new password for the CPF (11 digits) and stores its code
// centrally; true when one was set. The callers run the server guard first.
bool ObtemNovaSenha(const QString &cpf);
