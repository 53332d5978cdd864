#pragma once
// The user routines the start-up and the main window need: the user's CPF
// and name, the profile's name, the late-update test. The sign-in and
// registration dialogs come with the sign-in work; until then these stand in
// for them.

#include <QDialog>
#include <QString>
#include <cstdint>

// Sign-in, registration, new password and forgotten password dialogs.
class TfrmSenhaUsuario : public QDialog {
  Q_OBJECT
public:
  TfrmSenhaUsuario();
};
class TfrmUsuario : public QDialog {
  Q_OBJECT
public:
  TfrmUsuario();
};
class TfrmNovaSenha : public QDialog {
  Q_OBJECT
public:
  TfrmNovaSenha();
};
class TfrmEsqueciSenha : public QDialog {
  Q_OBJECT
public:
  TfrmEsqueciSenha();
};

extern TfrmSenhaUsuario *frmSenhaUsuario;
extern TfrmUsuario *frmUsuario;
extern TfrmNovaSenha *frmNovaSenha;
extern TfrmEsqueciSenha *frmEsqueciSenha;

// The local user's CPF; empty when unknown.
QString ObtemCpfUsuario(int32_t idfUsuario);
// The central user's name; empty when unknown (errors logged).
QString TraduzUsuario(const QString &cpf);
// The profile's name; empty when unknown.
QString ObtemDesPerfil(int32_t idfUsuario, int32_t idfPerfil);
// The administrator's quote updates are more than five business days late.
bool AtrazoAtualizacao();
// Asks for a new password for the CPF; true when one was set.
bool ObtemNovaSenha(const QString &cpf);
// Removes the signed-in local user's rows ("E": the central user is gone).
void RemoveUsuarioLocal(const QString &modo);
// What a successful sign-in or registration completes.
void ConcluiInicializacao();
