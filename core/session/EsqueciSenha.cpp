/*
 * Asks for the e-mail, area code and telephone and has the central server count the matching
 * active rows for g_cpf_usuario, which must be set beforehand. FormShow empties the fields and
 * restarts the attempt count. OK runs the verification, which checks the fields locally before it
 * queries the server. A match closes the dialog as accepted; cancelling, or reaching the limit of
 * mismatches, closes it as rejected. The verification raises g_qtd_erros_esqueci and the OK
 * handler reads it to decide whether to close.
 */
#include "core/session/EsqueciSenha.h"

#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/session/Usuario.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/JanelaPrincipal.h"
#include "core/widgets/LimiteColunas.h"
#include "platform/Dialogs.h"
#include "platform/MaskedFields.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using ComandosSql::escreve;

TfrmEsqueciSenha *frmEsqueciSenha = nullptr;
// Cleared at the start of each check and set by erro(), so after a check it tells whether that
// check failed, whatever the reason.
bool g_idc_erro_validacao_esqueci = false;
// Counts only answers from the server that matched no row. Empty or short fields and failed
// queries leave it unchanged.
Byte g_qtd_erros_esqueci = 0;

namespace {

// Guessing the contact data is limited per showing.
constexpr Byte qtdMaxErros = 3;

}  // namespace

TfrmEsqueciSenha::TfrmEsqueciSenha()
{
  setObjectName(QStringLiteral("frmEsqueciSenha"));
  setWindowTitle(QStringLiteral("Esqueci Minha Senha"));

  editEMail = new QLineEdit(this);
  editEMail->setObjectName(QStringLiteral("editEMail"));
  RecusaAlemDasColunas(editEMail, QStringLiteral("E-Mail"), {u"usuario.des_e_mail"});
  editEMail->setMinimumWidth(260);
  medtNroDDD = new QLineEdit(this);
  medtNroDDD->setObjectName(QStringLiteral("medtNroDDD"));
  medtNroDDD->setInputMask(QStringLiteral("00;_"));
  medtNroDDD->setMaximumWidth(40);
  medtNroTelefone = new QLineEdit(this);
  medtNroTelefone->setObjectName(QStringLiteral("medtNroTelefone"));
  medtNroTelefone->setInputMask(QStringLiteral("00000-0000; "));
  // Eight digits show as " 3333-4444", the form the telephone is stored in.
  MaskedFields::PreencheDaDireita(*medtNroTelefone);
  medtNroTelefone->setMaximumWidth(110);
  btnOK = CriaBotao(this, QStringLiteral("&OK"), QStringLiteral("btnOK"));
  btnCancelar = CriaBotao(this, QStringLiteral("&Cancelar"), QStringLiteral("btnCancelar"));

  auto *grade = new QGridLayout;
  grade->addWidget(new QLabel(QStringLiteral("E-Mail"), this), 0, 0);
  grade->addWidget(editEMail, 0, 1, 1, 3);
  grade->addWidget(new QLabel(QStringLiteral("Telefone"), this), 1, 0);
  grade->addWidget(medtNroDDD, 1, 1);
  grade->addWidget(medtNroTelefone, 1, 2);
  grade->setColumnStretch(3, 1);
  MontaDialogoFixo(this, grade, {btnOK, btnCancelar});
  DefineOrdemTab({editEMail, medtNroDDD, medtNroTelefone, btnOK, btnCancelar});

  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  for (QLineEdit *e : {editEMail, medtNroDDD, medtNroTelefone})
    e->installEventFilter(this);
}

bool TfrmEsqueciSenha::eventFilter(QObject *objeto, QEvent *evento)
{
  // For the three fields the result of avancaComTecla is final: true keeps the key from the field,
  // false lets the field handle it. Focus gained because the window became active again is
  // skipped, so the caret and selection survive a switch to another program.
  if (evento->type() == QEvent::KeyPress) {
    if (objeto == editEMail || objeto == medtNroDDD || objeto == medtNroTelefone)
      return avancaComTecla(static_cast<QKeyEvent *>(evento));
  } else if (evento->type() == QEvent::FocusIn
             && static_cast<QFocusEvent *>(evento)->reason() != Qt::ActiveWindowFocusReason) {
    // QLineEdit places the caret after its own focus handling: act after it.
    QTimer::singleShot(0, this, [this, objeto] {
      if (objeto == editEMail)
        editEMailEnter();
      else if (objeto == medtNroDDD)
        medtNroDDDEnter();
      else if (objeto == medtNroTelefone)
        medtNroTelefoneEnter();
    });
  }
  // Focus events are passed on, so the field still does its own focus handling before the queued
  // step runs.
  return TDialogoCentrado::eventFilter(objeto, evento);
}

// The contact data are never brought to this side: the proof is a count on
// the server (VerificaDadosEsqueciSenha).
void TfrmEsqueciSenha::FormShow()
{
  editEMail->clear();
  medtNroDDD->clear();
  medtNroTelefone->clear();
  // Without this reset, a showing that follows three mismatches would close at its first failed
  // check, even for an empty field.
  g_qtd_erros_esqueci = 0;
  g_idc_erro_validacao_esqueci = false;
  editEMail->setFocus();
}

// The caret goes to the end with nothing selected, so typing extends the address; the two number
// fields are selected whole, so typing replaces them.
void TfrmEsqueciSenha::editEMailEnter() { editEMail->end(false); }
void TfrmEsqueciSenha::medtNroDDDEnter() { medtNroDDD->selectAll(); }
void TfrmEsqueciSenha::medtNroTelefoneEnter() { medtNroTelefone->selectAll(); }

// The result is always false, so a check can show its message, return the focus and fail in a
// single return statement.
bool TfrmEsqueciSenha::erro(QLineEdit *campo, const QString &mensagem)
{
  Dialogs::Erro(mensagem);
  campo->setFocus(Qt::OtherFocusReason);
  g_idc_erro_validacao_esqueci = true;
  return false;
}

bool TfrmEsqueciSenha::VerificaDadosEsqueciSenha()
{
  g_idc_erro_validacao_esqueci = false;
  const QString email = editEMail->text().trimmed();
  if (email.isEmpty())
    return erro(editEMail, QStringLiteral("O campo \"E-Mail\" não pode ficar vazio."));
  if (!email.contains(u'@'))
    return erro(editEMail, QStringLiteral("O campo \"E-Mail\" tem que conter o caracter \"@\"."));
  // text() leaves out the mask's blanks, so a single typed digit gives size 1 and is refused
  // below.
  const QString ddd = medtNroDDD->text().trimmed();
  if (ddd.isEmpty())
    return erro(medtNroDDD, QStringLiteral("O campo \"DDD\" não pode ficar vazio."));
  if (ddd.size() < 2)
    return erro(medtNroDDD, QStringLiteral("O campo \"DDD\" tem que conter pelo menos 2 números."));
  // displayText() keeps the blanks and the hyphen, so digits are counted instead of characters: "
  // 3333-4444" has ten characters but passes with 8 digits.
  if (ObtemQtdDigitos(medtNroTelefone->displayText()) < 8)
    return erro(medtNroTelefone, QStringLiteral("O campo \"Telefone\" tem que conter pelo menos 8 números."));
  // Compared in the form in which registration stores it.
  const QString telefone = FormataTelefone(medtNroTelefone->displayText());

  VerificaServidor();
  qint64 quantidade = 0;
  try {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    // Both sides of the e-mail comparison are trimmed, so stored outer spaces cause no mismatch.
    // Status 'A' leaves out users marked as removed ('R').
    quantidade = Conta(escreve(q, {"select count(*) as QTD",
                                   "  from usuario",
                                   "  where cpf_usuario = :CpfUsuario and",
                                   "        idt_status = 'A' and",
                                   "        trim(des_e_mail) = :DesEMail and",
                                   "        nro_ddd = :NroDdd and",
                                   "        nro_telefone = :NroTelefone"},
                               "CpfUsuario", g_cpf_usuario, "DesEMail", email, "NroDdd", ddd,
                               "NroTelefone", telefone));
  } catch (const Exception &e) {
    // A failed query proves nothing either way: not counted as an attempt.
    GravaLogErroSistema(QStringLiteral("EsqueciSenha"), e.Message());
    return erro(editEMail, QStringLiteral("Não foi possível verificar os dados. Tente novamente mais tarde."));
  }
  if (quantidade > 0)
    return true;

  // Raised before the message, so on the third mismatch btnOKClick finds 3 once the message is
  // closed and ends the dialog.
  ++g_qtd_erros_esqueci;
  GravaLogErroSistema(QStringLiteral("EsqueciSenha"),
                      QStringLiteral("Dados de confirmação não conferem (tentativa %1 de %2).")
                          .arg(g_qtd_erros_esqueci)
                          .arg(qtdMaxErros));
  // The message doesn't say which of the three values differed.
  return erro(editEMail, QStringLiteral("Os dados informados não conferem."));
}

void TfrmEsqueciSenha::btnOKClick()
{
  if (VerificaDadosEsqueciSenha()) {
    done(QDialog::Accepted);
    return;
  }
  if (g_qtd_erros_esqueci >= qtdMaxErros)
    done(QDialog::Rejected);
}

void TfrmEsqueciSenha::btnCancelarClick() { done(QDialog::Rejected); }
