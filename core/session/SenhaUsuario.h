#pragma once
// The sign-in dialog and the password code.

#include "core/base/Global.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// What the dialog reads of the last sign-in when it is shown.
struct t_parsen {
  int32_t idf_ult_usuario = 0;
  int32_t idf_ult_perfil = 0;
  QString cpf_ult_usuario;
  QString idc_lembrar_senha;  // "S" or "N"
};

inline t_parsen g_parsen;
inline QStringList g_lis_idf_usuarios;
inline QStringList g_lis_idf_perfis;
inline int32_t g_idf_usuario_sel = 0;
inline int32_t g_idf_perfil_sel = 0;
inline QString g_cpf_usuario_sel;
inline Byte g_qtd_erros_usuario = 0;
inline Byte g_qtd_erros_senha = 0;

class TfrmSenhaUsuario : public QDialog {
  Q_OBJECT
public:
  TfrmSenhaUsuario();

  QComboBox *cboxCPFUsuario;
  QLineEdit *editNomUsuario;
  QComboBox *cboxDesPerfil;
  QLineEdit *editSenha;
  QCheckBox *cboxSenha;
  QCheckBox *cboxMostrarSenha;
  QLabel *lblEsqueciSenha;
  QPushButton *btnNovo;
  QPushButton *btnOK;
  QPushButton *btnCancelar;

  void MontaComboUsuarios();
  void MontaComboPerfis(int32_t idf_usuario);

  // Handlers, public so that tests can act as the user would.
  void FormShow();
  void FormClose();
  void cboxCPFUsuarioChange();
  void cboxDesPerfilChange();
  void editSenhaEnter();
  void cboxSenhaClick();
  void cboxMostrarSenhaClick();
  void lblEsqueciSenhaClick();
  void btnNovoClick();
  void btnOKClick();
  void btnCancelarClick();

  void done(int resultado) override;
  void setVisible(bool visivel) override;

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  bool cboxCPFUsuarioKeyDown(QKeyEvent *tecla);
  bool cboxDesPerfilKeyDown(QKeyEvent *tecla);
  bool editSenhaKeyDown(QKeyEvent *tecla);
  // "Mostrar senha" and "Esqueci minha senha" shown.
  void mostraLinksSenha();
  bool cboxSenhaKeyPress(QKeyEvent *tecla);
  void falhaUsuario();
  void falhaSenha();

  bool m_mostrando = false;
};

extern TfrmSenhaUsuario *frmSenhaUsuario;

// The password code of a text: the weighted sum of its characters' codes
// (the first weighs 2, the next 3, ...), over length modulo 256 characters.
// Callers pass the trimmed password and keep the low 16 bits.
int32_t CalculaCodigoSenha(const QString &texto);

// What cod_senha holds for a typed password: the code of the trimmed text,
// unsigned 16 bits.
Word ObtemCodigoSenha(const QString &senha);

// A password can be set only when its code is not 0, which means "must choose
// a new password": the empty text, and the rare long texts whose sum wraps to
// 0 or whose length is a multiple of 256.
bool VerSenhaAceitavel(const QString &senha);
