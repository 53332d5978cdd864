#pragma once
// "Zerar Senha": the administrator clears a user's central password, so that
// the user chooses a new one at the next start. The dialog stays open for
// another reset.

#include "registers/common/DialogoTela.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

// Eleven digits as "999.999.999-99" (anything else as it is, trimmed).
QString FormataCpf(const QString &digitos);

// The central users' CPFs (digits, trimmed) in order, without `exceto` when
// given. A failure is logged under `rotina` and gives what was read so far.
QStringList ObtemCpfsUsuarios(const QString &exceto, const QString &rotina);

// Clears the central user's cod_senha (no value). False on failure, logged
// under "ZeraSenhaUsuario" and not shown.
bool ZeraSenhaUsuario(const QString &cpf);

// Menu item 25.
void ExecutaAbrirZerarSenha();

class TfrmZerarSenha : public TDialogoTela {
  Q_OBJECT
public:
  explicit TfrmZerarSenha(QWidget *parent = nullptr);

  QComboBox *cboxCPFUsuario;
  QLineEdit *editNomUsuario;
  QPushButton *btnOK;
  QPushButton *btnCancelar;

  void FormShow() override;
  void cboxCPFUsuarioChange();
  void btnOKClick();
};
