/*
 * Declares the dialog class and the global pointer shared by its users.
 */
#pragma once
// The sign-in dialog.

#include <QDialog>

class TfrmSenhaUsuario : public QDialog {
  Q_OBJECT
public:
  TfrmSenhaUsuario();
};

extern TfrmSenhaUsuario *frmSenhaUsuario;
