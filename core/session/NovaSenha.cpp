/*
 * Asks for a new password twice and stores its code in the central database. ObtemNovaSenha drives
 * the exchange: it creates the dialog at the first call, runs it, and reads the result from
 * g_des_senha, which btnOKClick sets just before it accepts. The dialog itself touches no
 * database; its OK handler refuses empty, differing or code 0 passwords and stays open for another
 * try. The password travels as text in g_des_senha, while the table receives the 16-bit code that
 * SenhaUsuario computes from it.
 */
#include "core/session/NovaSenha.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/session/SenhaUsuario.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/JanelaPrincipal.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ComandosSql::escreve;

TfrmNovaSenha *frmNovaSenha = nullptr;

namespace {

QLineEdit *campoSenha(QWidget *dono, const char *nome)
{
  auto *edit = new QLineEdit(dono);
  edit->setObjectName(QString::fromLatin1(nome));
  edit->setEchoMode(QLineEdit::Password);
  // Character 42 is the asterisk; the style replaces Qt's own masking sign while the echo mode is
  // Password.
  edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  return edit;
}

}  // namespace

TfrmNovaSenha::TfrmNovaSenha()
{
  setObjectName(QStringLiteral("frmNovaSenha"));
  setWindowTitle(QStringLiteral("Nova Senha"));

  editDigiteSenha = campoSenha(this, "editDigiteSenha");
  editConfirmeSenha = campoSenha(this, "editConfirmeSenha");
  cboxMostrarSenha = new QCheckBox(QStringLiteral("Mostrar senhas"), this);
  cboxMostrarSenha->setObjectName(QStringLiteral("cboxMostrarSenha"));
  // Reached by mouse alone, so that Tab runs from the two fields straight to the buttons, as the
  // tab order below lists them.
  cboxMostrarSenha->setFocusPolicy(Qt::ClickFocus);
  btnOK = CriaBotao(this, QStringLiteral("&OK"), QStringLiteral("btnOK"));
  btnCancelar = CriaBotao(this, QStringLiteral("&Cancelar"), QStringLiteral("btnCancelar"));

  auto *campos = new QFormLayout;
  campos->addRow(QStringLiteral("Digite a Nova Senha"), editDigiteSenha);
  campos->addRow(QStringLiteral("Confirme a Nova Senha"), editConfirmeSenha);
  campos->addRow(QString(), cboxMostrarSenha);
  editDigiteSenha->setMinimumWidth(180);
  MontaDialogoFixo(this, campos, {btnOK, btnCancelar});
  DefineOrdemTab({editDigiteSenha, editConfirmeSenha, btnOK, btnCancelar});

  connect(cboxMostrarSenha, &QCheckBox::clicked, this, [this] { cboxMostrarSenhaClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  // Both fields report keys and focus to eventFilter, which spares them a subclass each.
  editDigiteSenha->installEventFilter(this);
  editConfirmeSenha->installEventFilter(this);
}

bool TfrmNovaSenha::eventFilter(QObject *objeto, QEvent *evento)
{
  // The result of avancaComTecla decides whether the key stops here or still reaches the field.
  if (evento->type() == QEvent::KeyPress) {
    if (objeto == editDigiteSenha || objeto == editConfirmeSenha)
      return avancaComTecla(static_cast<QKeyEvent *>(evento));
  } else if (evento->type() == QEvent::FocusIn) {
    // Getting the focus back because the window became active is not entering the field: the
    // cursor stays where the user left it.
    if (static_cast<QFocusEvent *>(evento)->reason() != Qt::ActiveWindowFocusReason) {
      if (objeto == editDigiteSenha)
        editDigiteSenhaEnter();
      else if (objeto == editConfirmeSenha)
        editConfirmeSenhaEnter();
    }
  }
  return TDialogoCentrado::eventFilter(objeto, evento);
}

// The fields keep what the previous showing left in them.
void TfrmNovaSenha::FormShow() { editDigiteSenha->setFocus(); }

void TfrmNovaSenha::editDigiteSenhaEnter()
{
  if (!editDigiteSenha->text().isEmpty())
    editDigiteSenha->end(false);
}

void TfrmNovaSenha::editConfirmeSenhaEnter()
{
  if (!editConfirmeSenha->text().isEmpty())
    editConfirmeSenha->end(false);
}

void TfrmNovaSenha::cboxMostrarSenhaClick()
{
  // One check box rules both fields, so the mode is read once and given to both.
  const QLineEdit::EchoMode modo = cboxMostrarSenha->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
  editDigiteSenha->setEchoMode(modo);
  editConfirmeSenha->setEchoMode(modo);
}

void TfrmNovaSenha::btnOKClick()
{
  // Blanks at the ends do not count, here or in the comparison below: " abc " and "abc" are the
  // same password.
  const QString senha = editDigiteSenha->text().trimmed();
  if (senha.isEmpty()) {
    Dialogs::Erro(QStringLiteral("Campo \"Digite a Nova Senha\" não pode ficar vazio."));
    editDigiteSenha->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (senha != editConfirmeSenha->text().trimmed()) {
    Dialogs::Erro(QStringLiteral("Senhas diferentes."));
    // Both texts are shown so that the user can see where they differ. setChecked emits no clicked
    // signal, hence the direct call of the handler.
    cboxMostrarSenha->setChecked(true);
    cboxMostrarSenhaClick();
    editDigiteSenha->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Code 0 would read as "reset": the next start would ask again, and any
  // other text of code 0 would sign in.
  if (!VerSenhaAceitavel(senha)) {
    Dialogs::Erro(QStringLiteral("Senha não aceita. Escolha outra senha."));
    editDigiteSenha->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Set after the last check, since ObtemNovaSenha takes the password from here once the dialog is
  // accepted.
  g_des_senha = senha;
  done(QDialog::Accepted);
}

void TfrmNovaSenha::btnCancelarClick() { done(QDialog::Rejected); }

bool ObtemNovaSenha(const QString &cpf)
{
  if (!frmNovaSenha)
    frmNovaSenha = new TfrmNovaSenha();
  if (Dialogs::Executa(*frmNovaSenha) != QDialog::Accepted)
    return false;
  // Accepted only with a password whose code is not 0.
  const Word codigo = ObtemCodigoSenha(g_des_senha);
  // Sign-in treats code 0 as a reset password, so 0 must not reach the table from here.
  if (codigo == 0)
    return false;
  // A database error ends in the log and in false; it does not travel on to the caller.
  try {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(q, {"update usuario",
                "  set cod_senha = :CodSenha",
                "  where cpf_usuario = :CpfUsuario"},
            "CodSenha", codigo, "CpfUsuario", cpf)
        .ExecSQL();
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("ObtemNovaSenha"), e.Message());
    return false;
  }
  return true;
}
