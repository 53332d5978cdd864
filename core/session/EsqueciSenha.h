#pragma once
// The forgotten-password dialog: the user proves who they are by the contact
// data the central database holds, checked by the server.

#include "core/base/Global.h"
#include "core/widgets/DialogoCentrado.h"


class QKeyEvent;
class QLineEdit;
class QPushButton;

// The last check of the answers stopped at a failed field or proof.
extern bool g_idc_erro_validacao_esqueci;
// Failed proofs since the dialog was shown.
extern Byte g_qtd_erros_esqueci;

class TfrmEsqueciSenha : public TDialogoCentrado {
  Q_OBJECT
public:
  TfrmEsqueciSenha();

  QLineEdit *editEMail;
  QLineEdit *medtNroDDD;
  QLineEdit *medtNroTelefone;
  QPushButton *btnOK;
  QPushButton *btnCancelar;

  // Handlers, public so that tests can act as the user would.
  void FormShow() override;
  void editEMailEnter();
  void medtNroDDDEnter();
  void medtNroTelefoneEnter();
  void btnOKClick();
  void btnCancelarClick();

  // The checks behind OK, the proof on the server last; true when all pass.
  bool VerificaDadosEsqueciSenha();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  bool erro(QLineEdit *campo, const QString &mensagem);
};

extern TfrmEsqueciSenha *frmEsqueciSenha;
