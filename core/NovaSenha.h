#pragma once
// The new-password dialog.

#include <QDialog>
#include <QString>

class TfrmNovaSenha : public QDialog {
  Q_OBJECT
public:
  TfrmNovaSenha();
};

extern TfrmNovaSenha *frmNovaSenha;

// Asks for a new password for the CPF; true when one was set.
bool ObtemNovaSenha(const QString &cpf);
