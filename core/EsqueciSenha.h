/*
 * Declares a dialog without added widgets, reached through one global pointer.
 */
#pragma once
// The forgotten-password dialog.

#include <QDialog>

class TfrmEsqueciSenha : public QDialog {
  Q_OBJECT
public:
  TfrmEsqueciSenha();
};

extern TfrmEsqueciSenha *frmEsqueciSenha;
