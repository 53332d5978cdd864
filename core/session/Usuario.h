#pragma once
// User registration and update, and the user routines other units share:
// the CPF check digits and text forms, the central CPF and name look-ups,
// the local CPF look-up and the telephone text.

#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TQuery;

// Registration ("Novo Usuário", g_idc_novo_usuario set) or update of the
// signed-in user ("Atualizar Usuário"). OK only after a registration, which
// leaves the new user and profile current; update mode closes with Cancel.
class TfrmUsuario : public QDialog {
  Q_OBJECT
public:
  TfrmUsuario();

  QFrame *pnlUsuario = nullptr;
  QPushButton *bbtnInclui = nullptr;
  QPushButton *bbtnRemove = nullptr;
  QLabel *lblCPFUsuario = nullptr;
  QLineEdit *medtCPFUsuario = nullptr;
  QLabel *lblNomUsuario = nullptr;
  QLineEdit *editNomUsuario = nullptr;
  QLabel *lblEMail = nullptr;
  QLineEdit *editEMail = nullptr;
  QLabel *lblTelefone = nullptr;
  QLineEdit *medtNroDDD = nullptr;
  QLineEdit *medtNroTelefone = nullptr;
  QLabel *lblSenha = nullptr;
  QLineEdit *editSenha = nullptr;
  QCheckBox *cboxMostrarSenha = nullptr;
  QPushButton *btnFechar = nullptr;
  QStatusBar *sbarUsuario = nullptr;

  void FormShow();
  void FormClose();
  void bbtnIncluiClick();
  void bbtnRemoveClick();
  void btnFecharClick();
  void cboxMostrarSenhaClick();

  // Mode "I" resets the dialog for a registration; "S" loads the signed-in
  // user's central row.
  void AtualizarUsuario(const QString &modo);
  // The fields from the user's central row `q` stands on.
  void CarregaCamposUsuario(const TQuery &q);
  // "Inc" or "Rem": that button's caption bold in navy, the other normal.
  void DestacaBotaoUsuario(const QString &botao);
  // Mode "I" or "A"; origin "N" (Inc) or "F" (Fechar). True when the dialog
  // may close; a failed field check sets g_idc_erro_validacao_usuario.
  bool ValidaUsuario(const QString &modo, const QString &origem);
  // CPF, name and password all empty.
  bool VerCamposUsuarioVazios() const;
  // The registration's writes. The administrator's central row takes the
  // typed password only while it has none; when another installation set one
  // first, only that password registers (the reason in g_des_msg_validacao).
  enum class t_inclusao { Incluido, SenhaRecusada, Falhou };
  t_inclusao IncluiUsuario();
  void AtualizaUsuario();

  // The CPF field's digits (the mask's literals left out; blanks of a partly
  // typed CPF kept as blanks).
  QString TextoCpf() const;
  // The telephone field as shown, ten positions with its blanks.
  QString TextoTelefone() const;

  void done(int r) override;

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *obj, QEvent *event) override;

private:
  // Wrong administrator passwords in this showing; the third closes the
  // dialog, as the sign-in does.
  int m_errosSenhaAdministrador = 0;
  // Inclusion mode (a new user) or the update of the signed-in one; the
  // record shown, 0 before the first inclusion.
  bool m_inclusao = false;
  int32_t m_nroRegistro = 0;
};

extern TfrmUsuario *frmUsuario;

// The last check of the dialog stopped at a failed field (it stays open).
extern bool g_idc_erro_validacao_usuario;

// The local user's CPF; empty when unknown.
QString ObtemCpfUsuario(int32_t idfUsuario);
// The central user's name; empty when unknown or on failure (shown, logged).
QString TraduzUsuario(const QString &cpf);
// True when the CPF must not be registered (it exists centrally, or the test
// failed); the reason in g_des_msg_validacao.
bool VerificaCpfUsuario(const QString &cpf);
// True when the administrator's CPF must not be registered with this
// password: its central row has a password code and the typed one differs, or
// the test failed; the reason in g_des_msg_validacao. A row without a code
// (a new installation) takes any acceptable password.
bool VerificaSenhaAdministrador(const QString &senha);
// Eleven decimal digits whose two check digits fit (modulo 11).
bool VerCpfValido(const QString &cpf);
// Trimmed, without "." and "-".
QString RemoveFormatacaoCpf(const QString &texto);
// Decimal digits among the first (length mod 256) characters.
uint8_t ObtemQtdDigitos(const QString &texto);
// The blanks, then the digits with "-" before the last four; other
// characters dropped (" 1234-5678", "12345-6789").
QString FormataTelefone(const QString &texto);
