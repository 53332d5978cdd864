/*
 * Registers a new user or updates the signed-in one through a dialog, and supplies the CPF and
 * telephone helpers it relies on. Showing the dialog runs FormShow, which clears the fields or
 * loads the central row; the buttons then go through ValidaUsuario, which checks the fields in
 * order and calls IncluiUsuario or AtualizaUsuario. A registration writes the local database first
 * and the central one second, and then sets the session globals. The button handlers read the
 * result of ValidaUsuario together with g_idc_erro_validacao_usuario, while g_des_msg_validacao
 * carries the reason of a refused look-up to the message shown.
 */
#include "core/session/Usuario.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/session/Perfis.h"
#include "core/session/SenhaUsuario.h"
#include "core/widgets/FechaComEsc.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/JanelaPrincipal.h"
#include "core/widgets/LimiteColunas.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "platform/MaskedFields.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

TfrmUsuario *frmUsuario = nullptr;
// Separates the two meanings of a false from ValidaUsuario: true here keeps the dialog open at the
// refused field, false lets the button handlers close it with Cancel. ValidaUsuario resets it on
// entry, so it speaks only of the latest check.
bool g_idc_erro_validacao_usuario = false;

namespace {

// The field texts as loaded in update mode: what changed, and what a
// rejected field gets back.
struct t_regant {
  int32_t idf_usuario = 0;
  QString cpf_usuario;
  QString nom_usuario;
  QString des_e_mail;
  QString nro_ddd;
  QString nro_telefone;
};
// One copy for the whole unit, not one per dialog. AtualizarUsuario empties it,
// CarregaCamposUsuario fills it, and ValidaUsuario compares the fields with it and restores from
// it.
t_regant g_regant;

// ValidaUsuario takes any other mode as an update, while AtualizarUsuario takes anything but "S"
// as an inclusion.
const QString kModoInclusao = QStringLiteral("I");

// Numbers are grouped the Brazilian way whatever the system's locale: position 1 of 12345 gives
// "1/12345" with a dot after the 12. A total of zero or less gives the "none found" text.
QString msgPosicaoRegistros(int posicao, int total)
{
  if (total <= 0)
    return QStringLiteral("Nenhum registro encontrado");
  const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
  return ptBr.toString(posicao) + QLatin1Char('/') + ptBr.toString(total) + QStringLiteral(" registro(s) selecionado(s)");
}

// Accepts ASCII digits only. QChar::isDigit would also take digits of other scripts, and the
// subtraction of '0' in VerCpfValido would then leave the range 0 to 9.
bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

QPushButton *criaBotao(const QString &texto, QWidget *pai)
{
  auto *b = new QPushButton(texto, pai);
  // Enter moves between the fields; it must never press a button.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

}  // namespace

// ------------------------------------------------------------------ dialog

TfrmUsuario::TfrmUsuario()
{
  setObjectName(QStringLiteral("frmUsuario"));
  setWindowTitle(QStringLiteral("Novo Usuário"));

  pnlUsuario = new QFrame(this);
  pnlUsuario->setObjectName(QStringLiteral("pnlUsuario"));
  pnlUsuario->setFrameShape(QFrame::StyledPanel);
  pnlUsuario->setFocusPolicy(Qt::StrongFocus);
  bbtnInclui = criaBotao(QStringLiteral("&Inc"), pnlUsuario);
  bbtnInclui->setObjectName(QStringLiteral("bbtnInclui"));
  bbtnInclui->setToolTip(QStringLiteral("Inclui um novo usuário"));
  bbtnRemove = criaBotao(QStringLiteral("&Rem"), pnlUsuario);
  bbtnRemove->setObjectName(QStringLiteral("bbtnRemove"));
  bbtnRemove->setToolTip(QStringLiteral("Remove o usuário atual"));
  auto *barra = new QHBoxLayout(pnlUsuario);
  barra->setContentsMargins(4, 4, 4, 4);
  barra->addWidget(bbtnInclui);
  barra->addWidget(bbtnRemove);
  barra->addStretch();

  auto rotulo = [this](const QString &texto, const char *nome) {
    auto *l = new QLabel(texto, this);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
  };
  // Edits made here pass their events through eventFilter, which supplies the advance keys, the
  // caret placement and the handling of the password mask. An edit created any other way would
  // have none of these.
  auto campo = [this](const char *nome) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->installEventFilter(this);
    return e;
  };
  lblCPFUsuario = rotulo(QStringLiteral("CPF"), "lblCPFUsuario");
  medtCPFUsuario = campo("medtCPFUsuario");
  // A "0" in the mask is an optional digit, so the field can be left with a partly typed CPF.
  // Refusing it is the work of ValidaUsuario, not of the mask.
  medtCPFUsuario->setInputMask(QStringLiteral("000.000.000-00;_"));
  lblNomUsuario = rotulo(QStringLiteral("Nome"), "lblNomUsuario");
  editNomUsuario = campo("editNomUsuario");
  LimitaAsColunas(editNomUsuario, {u"usuario.nom_usuario"});
  lblEMail = rotulo(QStringLiteral("E-Mail"), "lblEMail");
  editEMail = campo("editEMail");
  RecusaAlemDasColunas(editEMail, QStringLiteral("E-Mail"), {u"usuario.des_e_mail"});
  lblTelefone = rotulo(QStringLiteral("Telefone"), "lblTelefone");
  medtNroDDD = campo("medtNroDDD");
  medtNroDDD->setInputMask(QStringLiteral("00;_"));
  medtNroTelefone = campo("medtNroTelefone");
  medtNroTelefone->setInputMask(QStringLiteral("00000-0000; "));
  // Eight digits show as " 3333-4444", the form the telephone is stored in.
  MaskedFields::PreencheDaDireita(*medtNroTelefone);
  lblSenha = rotulo(QStringLiteral("Senha"), "lblSenha");
  editSenha = campo("editSenha");
  editSenha->setEchoMode(QLineEdit::Password);
  editSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
  cboxMostrarSenha = new QCheckBox(QStringLiteral("Mostrar senha"), this);
  cboxMostrarSenha->setObjectName(QStringLiteral("cboxMostrarSenha"));
  // Click focus keeps the box out of the Tab chain, so Tab goes from the password on to the Fechar
  // button.
  cboxMostrarSenha->setFocusPolicy(Qt::ClickFocus);
  btnFechar = criaBotao(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  sbarUsuario = new QStatusBar(this);
  sbarUsuario->setObjectName(QStringLiteral("sbarUsuario"));
  sbarUsuario->setSizeGripEnabled(false);

  // Widths are counted in digits of the current font, so the fields grow with it. The extra
  // positions leave room for the frame and margins: the CPF shows 14 characters in a width of 18.
  const int largura = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  medtCPFUsuario->setFixedWidth(largura * 18);
  medtNroDDD->setFixedWidth(largura * 5);
  medtNroTelefone->setFixedWidth(largura * 13);
  editSenha->setFixedWidth(largura * 18);

  auto *grade = new QGridLayout;
  grade->addWidget(lblCPFUsuario, 0, 0);
  grade->addWidget(medtCPFUsuario, 0, 1, 1, 2, Qt::AlignLeft);
  grade->addWidget(lblNomUsuario, 1, 0);
  grade->addWidget(editNomUsuario, 1, 1, 1, 2);
  grade->addWidget(lblEMail, 2, 0);
  grade->addWidget(editEMail, 2, 1, 1, 2);
  grade->addWidget(lblTelefone, 3, 0);
  auto *telefone = new QHBoxLayout;
  telefone->addWidget(medtNroDDD);
  telefone->addWidget(medtNroTelefone);
  telefone->addStretch();
  grade->addLayout(telefone, 3, 1, 1, 2);
  grade->addWidget(lblSenha, 4, 0);
  auto *senha = new QHBoxLayout;
  senha->addWidget(editSenha);
  senha->addWidget(cboxMostrarSenha);
  senha->addStretch();
  grade->addLayout(senha, 4, 1, 1, 2);
  grade->setColumnStretch(2, 1);

  auto *rodape = new QHBoxLayout;
  rodape->addStretch();
  rodape->addWidget(btnFechar);

  auto *principal = new QVBoxLayout(this);
  principal->setContentsMargins(0, 0, 0, 0);
  principal->addWidget(pnlUsuario);
  auto *corpo = new QVBoxLayout;
  corpo->setContentsMargins(10, 6, 10, 6);
  corpo->addLayout(grade);
  corpo->addLayout(rodape);
  principal->addLayout(corpo);
  principal->addWidget(sbarUsuario);
  // The dialog keeps the size of its fields.
  pnlUsuario->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  editNomUsuario->setMinimumWidth(largura * 40);
  principal->setSizeConstraint(QLayout::SetFixedSize);

  DefineOrdemTab({medtCPFUsuario, editNomUsuario, editEMail, medtNroDDD, medtNroTelefone, editSenha, btnFechar});

  connect(bbtnInclui, &QPushButton::clicked, this, [this] { bbtnIncluiClick(); });
  connect(bbtnRemove, &QPushButton::clicked, this, [this] { bbtnRemoveClick(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
  connect(cboxMostrarSenha, &QCheckBox::clicked, this, [this] { cboxMostrarSenhaClick(); });
  FechaComoFechar(*this, [this] { btnFecharClick(); });
}

QString TfrmUsuario::TextoCpf() const
{
  // The mask keeps its literals in the text; the CPF is the digits.
  QString t = medtCPFUsuario->displayText();
  // Uses displayText because text() drops the mask's blanks, and digits typed after a gap would
  // then move left. "123.456.___-__" becomes "123456" followed by five blanks: still eleven
  // characters, which VerCpfValido refuses because blanks are not digits.
  t.remove(QLatin1Char('.')).remove(QLatin1Char('-')).replace(QLatin1Char('_'), QLatin1Char(' '));
  // An untouched field is eleven blanks, returned as an empty string so that callers can test it
  // with isEmpty.
  return t.trimmed().isEmpty() ? QString() : t;
}

// The display text keeps the leading blank of an eight-digit number, which text() would drop. The
// loaded value, the comparison and the stored value all come from here, so they have the same
// form.
QString TfrmUsuario::TextoTelefone() const { return medtNroTelefone->displayText(); }

void TfrmUsuario::showEvent(QShowEvent *event)
{
  // Placed by its client area at every opening, as at the first.
  if (!event->spontaneous()) {
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and must not move a dialog the user has already placed. The size is settled first
    // because the centring depends on it.
    adjustSize();
    CentralizaNaJanelaPrincipal(this);
  }
  QDialog::showEvent(event);
  FormShow();
}

void TfrmUsuario::FormShow()
{
  // The count of wrong administrator passwords belongs to one showing, so it starts again here.
  m_errosSenhaAdministrador = 0;
  if (g_idc_novo_usuario) {
    // Must come before AtualizarUsuario, which in inclusion mode clears the status bar only while
    // the record number is 0.
    m_nroRegistro = 0;
    AtualizarUsuario(kModoInclusao);
    DestacaBotaoUsuario(QStringLiteral("Inc"));
    medtCPFUsuario->setFocus();
  } else {
    AtualizarUsuario(QStringLiteral("S"));
    // The focus rests on the panel, not on a field. Were it to go to the password, eventFilter
    // would clear the mask that stands for an unchanged password.
    pnlUsuario->setFocus();
  }
  // The box appears only once the password field gets the focus; eventFilter shows it then.
  cboxMostrarSenha->hide();
}

// Hides the password again for the next showing. The echo mode is set by hand because setChecked
// does not emit clicked, so cboxMostrarSenhaClick does not run here.
void TfrmUsuario::FormClose()
{
  editSenha->setEchoMode(QLineEdit::Password);
  cboxMostrarSenha->setChecked(false);
}

// QDialog's accept and reject both end in done, so the clean-up runs for either result.
void TfrmUsuario::done(int r)
{
  FormClose();
  QDialog::done(r);
}

bool TfrmUsuario::eventFilter(QObject *obj, QEvent *event)
{
  auto *e = qobject_cast<QLineEdit *>(obj);
  if (!e)
    return QDialog::eventFilter(obj, event);
  // The password field is left out of the advance keys; its key presses take the normal path.
  if (event->type() == QEvent::KeyPress && e != editSenha) {
    if (VerTeclaAvanca(static_cast<QKeyEvent *>(event))) {
      focusNextChild();
      return true;
    }
  } else if (event->type() == QEvent::FocusIn) {
    // After the edit's own focus handling, which would undo the caret.
    QTimer::singleShot(0, e, [this, e] {
      if (e == medtCPFUsuario) {
        // The caret goes after the typed digits. A full CPF has 11 digits and the mask adds 3
        // literals, so it lands at 14, the end of "000.000.000-00"; an empty field gets it at 0.
        const QString cpf = TextoCpf().trimmed();
        e->setCursorPosition(cpf.isEmpty() ? 0 : static_cast<int>(cpf.size()) + 3);
      } else if (e == medtNroDDD || e == medtNroTelefone) {
        e->selectAll();
      } else if (e == editNomUsuario || e == editEMail) {
        e->deselect();
        e->end(false);
      }
    });
    // The mask is a placeholder, so it is cleared before the user types; otherwise new characters
    // would be added to it. A password already typed is kept, with the caret at its end.
    if (e == editSenha) {
      if (editSenha->text() == g_des_senha_mascara)
        editSenha->clear();
      else
        QTimer::singleShot(0, editSenha, [this] { editSenha->end(false); });
      cboxMostrarSenha->show();
    }
  }
  return QDialog::eventFilter(obj, event);
}

void TfrmUsuario::cboxMostrarSenhaClick()
{
  editSenha->setEchoMode(cboxMostrarSenha->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
  editSenha->setFocus();
}

// Puts the dialog in one of its two states. Fields and snapshot are emptied before anything is
// loaded, so no value of an earlier showing can be taken for this user's.
void TfrmUsuario::AtualizarUsuario(const QString &modo)
{
  const bool selecao = modo == QLatin1String("S");
  for (QLineEdit *e : {medtCPFUsuario, editNomUsuario, editEMail, medtNroDDD, medtNroTelefone, editSenha}) {
    e->setPalette(QPalette());
    e->clear();
  }
  if (selecao || m_nroRegistro == 0)
    sbarUsuario->clearMessage();
  g_regant = t_regant{};

  if (selecao) {
    setWindowTitle(QStringLiteral("Atualizar Usuário"));
    bbtnInclui->hide();
    bbtnRemove->show();
    // The CPF is the key of the update: AtualizaUsuario finds the row by g_cpf_usuario and does
    // not read this field, so it cannot be edited here.
    medtCPFUsuario->setEnabled(false);
    m_inclusao = false;
    try {
      TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
      escreve(q, {"select cpf_usuario,",
                  "       nom_usuario,",
                  "       des_e_mail,",
                  "       nro_ddd,",
                  "       nro_telefone",
                  "  from usuario",
                  "  where cpf_usuario = :CpfUsuario"});
      q.ParamByName(QStringLiteral("CpfUsuario")).AsString(g_cpf_usuario);
      q.Open();
      m_nroRegistro = 1;
      if (!q.Eof())
        CarregaCamposUsuario(q);
      q.Close();
      sbarUsuario->showMessage(msgPosicaoRegistros(1, 1));
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("AtualizarUsuario"), e.Message());
    }
  } else {
    setWindowTitle(QStringLiteral("Novo Usuário"));
    bbtnInclui->show();
    bbtnRemove->hide();
    medtCPFUsuario->setEnabled(true);
    m_inclusao = true;
  }
}

// Fills the fields first and takes the snapshot from them afterwards, not from the query. Whatever
// trimming or masking does to a stored value is then in both sides of the comparison, and an
// untouched field does not count as changed.
void TfrmUsuario::CarregaCamposUsuario(const TQuery &q)
{
  medtCPFUsuario->setText(q.FieldByName(QStringLiteral("cpf_usuario")).AsString().trimmed());
  editNomUsuario->setText(q.FieldByName(QStringLiteral("nom_usuario")).AsString().trimmed());
  editEMail->setText(q.FieldByName(QStringLiteral("des_e_mail")).AsString().trimmed());
  medtNroDDD->setText(q.FieldByName(QStringLiteral("nro_ddd")).AsString());
  medtNroTelefone->setText(q.FieldByName(QStringLiteral("nro_telefone")).AsString());
  // The stored code cannot be turned into text for the field, so the mask stands in for it.
  // ValidaUsuario and AtualizaUsuario read this exact text as "password unchanged".
  editSenha->setText(g_des_senha_mascara);
  g_regant.cpf_usuario = TextoCpf();
  g_regant.nom_usuario = editNomUsuario->text();
  g_regant.des_e_mail = editEMail->text();
  g_regant.nro_ddd = medtNroDDD->text();
  g_regant.nro_telefone = TextoTelefone();
}

// Any text other than "Inc" highlights the remove button.
void TfrmUsuario::DestacaBotaoUsuario(const QString &botao)
{
  const bool inclui = botao == QLatin1String("Inc");
  auto destaca = [](QPushButton *b, bool sim) {
    // Font and palette are copied, changed in one attribute and set back, so the button's other
    // attributes stay as they were.
    QFont f = b->font();
    f.setBold(sim);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, sim ? QColor(0, 0, 128) : QPalette().color(QPalette::WindowText));
    b->setPalette(p);
  };
  destaca(bbtnInclui, inclui);
  destaca(bbtnRemove, !inclui);
  ProcessaPintura();
}

bool TfrmUsuario::VerCamposUsuarioVazios() const
{
  // E-mail and telephone are not looked at, so Fechar on a registration with only those typed
  // closes the dialog without checks or a question.
  return TextoCpf().isEmpty() && editNomUsuario->text().trimmed().isEmpty() && editSenha->text().trimmed().isEmpty();
}

// Checks stop at the first refused field, and writing starts only after all of them pass. False
// with the error flag set means the user must correct a field; false with it clear means the
// dialog gives up: the question was declined, a write failed or the administrator's password was
// wrong three times.
bool TfrmUsuario::ValidaUsuario(const QString &modo, const QString &origem)
{
  g_idc_erro_validacao_usuario = false;
  const bool inclusao = modo == kModoInclusao;

  // In an update a refused field gets its loaded text back, if the caller passes it; a
  // registration keeps what was typed so it can be corrected. The result is false in either case,
  // so callers return it directly.
  auto recusa = [&](QLineEdit *campo, const QString &mensagem, const QString *anterior = nullptr) {
    if (!inclusao && anterior)
      campo->setText(*anterior);
    Dialogs::Erro(mensagem);
    campo->setFocus();
    g_idc_erro_validacao_usuario = true;
    return false;
  };
  // In an update only a changed field is checked.
  auto verifica = [&](const QString &atual, const QString &anterior) { return inclusao || atual != anterior; };

  if (inclusao) {
    // The cheap checks come first: emptiness, then the check digits, and only then the central
    // look-up. VerificaCpfUsuario is also true when the look-up fails, so a CPF that could not be
    // checked stops here too.
    const QString cpf = TextoCpf();
    if (cpf.isEmpty())
      return recusa(medtCPFUsuario, QStringLiteral("Campo \"Usuário\" não pode ficar vazio."));
    if (!VerCpfValido(cpf))
      return recusa(medtCPFUsuario, QStringLiteral("CPF inválido."));
    // The administrator's central row comes with the installation; every
    // other CPF with a central row is somebody's already.
    if (cpf.trimmed() != g_cpf_administrador && VerificaCpfUsuario(cpf.trimmed())) {
      recusa(medtCPFUsuario, g_des_msg_validacao);
      medtCPFUsuario->selectAll();
      return false;
    }
  }

  if (verifica(editNomUsuario->text(), g_regant.nom_usuario) && editNomUsuario->text().trimmed().isEmpty())
    return recusa(editNomUsuario, QStringLiteral("O campo \"Nome\" não pode ficar vazio."), &g_regant.nom_usuario);

  if (verifica(editEMail->text(), g_regant.des_e_mail)) {
    // The checks read the text as it is stored.
    const QString email = editEMail->text().trimmed();
    if (email.isEmpty())
      return recusa(editEMail, QStringLiteral("O campo \"E-Mail\" não pode ficar vazio."), &g_regant.des_e_mail);
    if (!email.contains(QLatin1Char('@')))
      return recusa(editEMail, QStringLiteral("O campo \"E-Mail\" tem que conter o caracter \"@\"."),
                    &g_regant.des_e_mail);
  }

  if (verifica(medtNroDDD->text(), g_regant.nro_ddd)) {
    const QString ddd = medtNroDDD->text().trimmed();
    if (ddd.isEmpty())
      return recusa(medtNroDDD, QStringLiteral("O campo \"DDD\" não pode ficar vazio."), &g_regant.nro_ddd);
    if (ddd.size() < 2)
      return recusa(medtNroDDD, QStringLiteral("O campo \"DDD\" tem que conter pelo menos 2 números."),
                    &g_regant.nro_ddd);
  }

  if (verifica(TextoTelefone(), g_regant.nro_telefone)) {
    if (ObtemQtdDigitos(TextoTelefone()) < 8)
      return recusa(medtNroTelefone, QStringLiteral("O campo \"Telefone\" tem que conter pelo menos 8 números."),
                    &g_regant.nro_telefone);
    // Moves a gap to the front, so one number has one stored form: "3333 -4444" becomes "
    // 3333-4444".
    medtNroTelefone->setText(FormataTelefone(TextoTelefone()));
  }

  if (editSenha->text().trimmed().isEmpty())
    return recusa(editSenha, QStringLiteral("O campo \"Senha\" não pode ficar vazio."));
  // A password whose code wraps to 0 would read as "must choose a new one".
  if (editSenha->text().trimmed() != g_des_senha_mascara && !VerSenhaAceitavel(editSenha->text()))
    return recusa(editSenha, QStringLiteral("Senha não aceita. Escolha outra senha."));

  // Registering the administrator's CPF is no way around its password.
  auto recusaSenhaAdministrador = [&] {
    // Must run before the counter test, because it sets the error flag that the third refusal
    // clears again. Refusals one and two leave the dialog open at the password; the third lets the
    // button handler close it. A failed look-up counts as a refusal as well.
    recusa(editSenha, g_des_msg_validacao);
    if (++m_errosSenhaAdministrador >= 3)
      g_idc_erro_validacao_usuario = false;  // the dialog closes with Cancel
    return false;
  };
  if (inclusao && TextoCpf().trimmed() == g_cpf_administrador && VerificaSenhaAdministrador(editSenha->text()))
    return recusaSenhaAdministrador();

  if (!inclusao) {
    // Without a change there is no question and no write. The password counts as changed when it
    // is no longer the mask.
    const bool alterou = TextoCpf() != g_regant.cpf_usuario || editNomUsuario->text() != g_regant.nom_usuario
                         || editEMail->text() != g_regant.des_e_mail || medtNroDDD->text() != g_regant.nro_ddd
                         || TextoTelefone() != g_regant.nro_telefone
                         || editSenha->text().trimmed() != g_des_senha_mascara;
    if (alterou && Dialogs::Confirmacao(QStringLiteral("Confirma a alteração do usuário?")))
      AtualizaUsuario();
    // A declined question also ends here: the dialog closes and nothing is written.
    return true;
  }

  // Only Fechar asks, since closing need not mean registering; the Inc button has already said so.
  // Declining returns false with the error flag clear, which closes the dialog with Cancel.
  if (origem == QLatin1String("F") && !Dialogs::Confirmacao(QStringLiteral("Confirma a inclusão do usuário?")))
    return false;
  const t_inclusao resultado = IncluiUsuario();
  if (resultado == t_inclusao::SenhaRecusada)
    return recusaSenhaAdministrador();
  if (resultado == t_inclusao::Falhou) {
    // Undoes local inserts not yet committed, as when the initial data could not be copied. If the
    // central part failed, a new local user is already committed and stays; the next attempt finds
    // it and goes on to the central write.
    if (dtmTabelas->ibtransAcoes().InTransaction())
      dtmTabelas->ibtransAcoes().Rollback();
    Dialogs::Erro(QStringLiteral("Não foi possível incluir o novo usuário, servidor fora do ar. Tente novamente mais tarde."));
    return false;
  }
  return true;
}

namespace {

// Whether the central database has a user row for the CPF; a failure raises.
bool existeUsuarioCentral(const QString &cpf)
{
  // Counts a row of any status, while VerificaCpfUsuario asks for status 'A'. A removed user thus
  // passes validation, and IncluiUsuario finds the old row to update instead of inserting a second
  // one.
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  return TemLinha(escreve(r, {"select *",
                              "  from usuario",
                              "  where cpf_usuario = :CpfUsuario"},
                         "CpfUsuario", cpf));
}

}  // namespace

// Runs in two stages: the local user, profile and initial data in one transaction, then the
// central row. It can be repeated after a failure in either stage, because it looks for existing
// rows before writing.
TfrmUsuario::t_inclusao TfrmUsuario::IncluiUsuario()
{
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Incluindo o novo usuário..."));
  const QString cpf = TextoCpf().trimmed();

  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  auto leInteiro = [&q] { return static_cast<int32_t>(Conta(q)); };
  escreve(q, {"select IDF_USUARIO",
              "  from USUARIO",
              "  where CPF_USUARIO = :CpfUsuario"});
  q.ParamByName(QStringLiteral("CpfUsuario")).AsString(cpf);
  // A result of 0 is read as "no local user with this CPF".
  int32_t idfUsuario = leInteiro();
  int32_t idfPerfil = 0;

  if (idfUsuario != 0) {
    // Already a local user: it becomes current as it is.
    escreve(q, {"select min (IDF_PERFIL)",
                "  from PERFIL",
                "  where IDF_USUARIO = :IdfUsuario"});
    // With several profiles, the one with the lowest id becomes current.
    q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(idfUsuario);
    idfPerfil = leInteiro();
  } else {
    // Both ids are taken before the inserts, as the profile row needs the two of them and the
    // session globals use them at the end. Generators stand outside the transaction, so a
    // registration rolled back leaves a gap in the numbers.
    escreve(q, {"select gen_id (GEN_USUARIO_ID, 1)",
                "  from rdb$database"});
    idfUsuario = leInteiro();
    escreve(q, {"select gen_id (GEN_PERFIL_ID, 1)",
                "  from rdb$database"});
    idfPerfil = leInteiro();

    escreve(q, {"insert into USUARIO (IDF_USUARIO, CPF_USUARIO)",
                "  values (:IdfUsuario, :CpfUsuario)"},
            "IdfUsuario", idfUsuario, "CpfUsuario", cpf)
        .ExecSQL();
    escreve(q, {"insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL)",
                "  values (:IdfPerfil, :IdfUsuario, :DesPerfil)"},
            "IdfPerfil", idfPerfil, "IdfUsuario", idfUsuario, "DesPerfil", QStringLiteral("Principal"))
        .ExecSQL();
    // Leaves the transaction open on failure; ValidaUsuario rolls it back. User, profile and
    // initial data are therefore committed together or not at all.
    if (!CopiaDadosIniciaisUsuario(idfUsuario, idfPerfil))
      return t_inclusao::Falhou;
    if (dtmTabelas->ibtransAcoes().InTransaction())
      dtmTabelas->ibtransAcoes().Commit();
  }

  VerificaServidor();
  try {
    const bool existe = existeUsuarioCentral(cpf);

    TQuery w{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR1")};
    w.SqlClear();
    // If the central row already has a password, nothing central is written, not even name and
    // contact data, and the typed password must match. The condition sits in the update itself, so
    // of two installations racing for the row only one finds it without a password. An
    // administrator's CPF with no central row takes the insert below.
    if (cpf == g_cpf_administrador && existe) {
      // The administrator's central row is the registration's to write only
      // while it is the seed's, without a password: the first installation
      // gives it the password, name and contact data typed (the forgotten-
      // password check compares them), and the next start signs in with it.
      acrescenta(w, {"update usuario",
                     "  set cod_senha = :CodSenha,",
                     "      nom_usuario = :NomUsuario,",
                     "      des_e_mail = :DesEMail,",
                     "      nro_ddd = :NroDdd,",
                     "      nro_telefone = :NroTelefone",
                     "  where cpf_usuario = :CpfUsuario and",
                     "        (cod_senha is null or cod_senha = 0)"});
      w.ParamByName(QStringLiteral("CodSenha")).AsInteger(ObtemCodigoSenha(editSenha->text()));
      w.ParamByName(QStringLiteral("NomUsuario")).AsString(editNomUsuario->text().trimmed());
      w.ParamByName(QStringLiteral("DesEMail")).AsString(editEMail->text().trimmed());
      w.ParamByName(QStringLiteral("NroDdd")).AsString(medtNroDDD->text().trimmed());
      w.ParamByName(QStringLiteral("NroTelefone")).AsString(TextoTelefone());
      w.ParamByName(QStringLiteral("CpfUsuario")).AsString(cpf);
      // No row changed: the password was set meanwhile, by another
      // installation of two racing for the seed row or before the check, and
      // only that password registers here.
      if (w.ExecSQL() == 0 && VerificaSenhaAdministrador(editSenha->text()))
        return t_inclusao::SenhaRecusada;
    } else {
      if (existe) {
        acrescenta(w, {"update usuario",
                       "  set nom_usuario = :NomUsuario,",
                       "      des_e_mail = :DesEMail,",
                       "      nro_ddd = :NroDdd,",
                       "      nro_telefone = :NroTelefone,",
                       "      cod_senha = :CodSenha,",
                       "      dat_ult_cotacao = :DatUltCotacao,"});
        // A removed user who registers again is a user again.
        acrescenta(w, {"      idt_status = 'A'",
                       "  where cpf_usuario = :CpfUsuario"});
      } else {
        acrescenta(w, {"insert into usuario (cpf_usuario, nom_usuario, des_e_mail, nro_ddd,",
                       "    nro_telefone, cod_senha, dat_ult_cotacao)",
                       "  values (:CpfUsuario, :NomUsuario, :DesEMail, :NroDdd,",
                       "    :NroTelefone, :CodSenha, :DatUltCotacao)"});
      }
      // The update and the insert use the same parameter names, so one set of assignments serves
      // both.
      w.ParamByName(QStringLiteral("CpfUsuario")).AsString(cpf);
      w.ParamByName(QStringLiteral("NomUsuario")).AsString(editNomUsuario->text().trimmed());
      w.ParamByName(QStringLiteral("DesEMail")).AsString(editEMail->text().trimmed());
      w.ParamByName(QStringLiteral("NroDdd")).AsString(medtNroDDD->text().trimmed());
      w.ParamByName(QStringLiteral("NroTelefone")).AsString(TextoTelefone());
      w.ParamByName(QStringLiteral("CodSenha")).AsInteger(ObtemCodigoSenha(editSenha->text()));
      w.ParamByName(QStringLiteral("DatUltCotacao")).AsDate(g_dat_cot_maxima);
      w.ExecSQL();
    }
  } catch (const Exception &) {
    return t_inclusao::Falhou;
  }

  // Set only after the central write has succeeded, so a failed registration leaves the session's
  // user and profile as they were.
  if (g_idc_novo_usuario) {
    g_idf_usuario = idfUsuario;
    g_cpf_usuario = cpf;
    g_idf_perfil = idfPerfil;
  }
  return t_inclusao::Incluido;
}

// Writes to the central row of g_cpf_usuario; when there is none, nothing is inserted.
void TfrmUsuario::AtualizaUsuario()
{
  RotinaRemotaSemResultado("AtualizaUsuario", [this] {
    const bool existe = existeUsuarioCentral(g_cpf_usuario);
    if (existe) {
      // A password left as the mask keeps the stored code.
      const bool novaSenha = editSenha->text().trimmed() != g_des_senha_mascara;
      TQuery w{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR1")};
      escreve(w, {"update usuario",
                  "  set nom_usuario = :NomUsuario,",
                  "      des_e_mail = :DesEMail,",
                  "      nro_ddd = :NroDdd,"});
      // The optional line sits in the middle, and the telephone closes the list without a comma,
      // so the statement is well formed with or without it. The parameter is assigned under the
      // same condition, since it exists only then.
      if (novaSenha)
        acrescenta(w, {"      cod_senha = :CodSenha,"});
      acrescenta(w, {"      nro_telefone = :NroTelefone",
                     "  where cpf_usuario = :CpfUsuario"});
      w.ParamByName(QStringLiteral("NomUsuario")).AsString(editNomUsuario->text().trimmed());
      w.ParamByName(QStringLiteral("DesEMail")).AsString(editEMail->text().trimmed());
      w.ParamByName(QStringLiteral("NroDdd")).AsString(medtNroDDD->text().trimmed());
      if (novaSenha)
        w.ParamByName(QStringLiteral("CodSenha")).AsInteger(ObtemCodigoSenha(editSenha->text()));
      w.ParamByName(QStringLiteral("NroTelefone")).AsString(TextoTelefone());
      w.ParamByName(QStringLiteral("CpfUsuario")).AsString(g_cpf_usuario);
      w.ExecSQL();
    }
  });
  MostraLegendaPrincipal(editNomUsuario->text().trimmed());
}

// Three ways out: registered, closed with OK; a refused field, stays open; any other failure,
// closed with Cancel.
void TfrmUsuario::bbtnIncluiClick()
{
  DestacaBotaoUsuario(QStringLiteral("Inc"));
  if (ValidaUsuario(kModoInclusao, QStringLiteral("N")))
    accept();
  else if (!g_idc_erro_validacao_usuario)
    reject();
}

// A registration still empty is dropped without checks; otherwise Fechar tries to register it. In
// an update, false can only come from a refused field, so no third case is needed, and even a
// saved change closes with Cancel.
void TfrmUsuario::btnFecharClick()
{
  if (m_inclusao) {
    if (VerCamposUsuarioVazios())
      reject();
    else if (ValidaUsuario(kModoInclusao, QStringLiteral("F")))
      accept();
    else if (!g_idc_erro_validacao_usuario)
      reject();
  } else if (ValidaUsuario(QStringLiteral("A"), QStringLiteral("F"))) {
    reject();
  }
}

void TfrmUsuario::bbtnRemoveClick()
{
  DestacaBotaoUsuario(QStringLiteral("Rem"));
  if (Dialogs::Confirmacao(QStringLiteral("Confirma a exclusão do usuário?")))
    RemoveUsuarioLocal(g_idf_usuario, QStringLiteral("N"));
}

// ---------------------------------------------------------- user routines

QString ObtemCpfUsuario(int32_t idfUsuario)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  return PrimeiroValor(escreve(q, {"select CPF_USUARIO",
                                   "  from USUARIO",
                                   "  where IDF_USUARIO = :IdfUsuario"},
                               "IdfUsuario", idfUsuario)).AsString().trimmed();
}

QString TraduzUsuario(const QString &cpf)
{
  // The empty string is the answer when the remote call fails; the last function then tells the
  // user.
  return RotinaRemota(
      "TraduzUsuario", QString(),
      [&cpf] {
        TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
        return PrimeiroValor(escreve(q, {"select nom_usuario",
                                         "  from usuario",
                                         "  where cpf_usuario = :CpfUsuario"},
                                     "CpfUsuario", cpf)).AsString().trimmed();
      },
      [] { Dialogs::Erro(QStringLiteral("Não foi possível verificar o nome do usuário. Tente novamente mais tarde.")); });
}

bool VerificaCpfUsuario(const QString &cpf)
{
  // True is also the answer on failure, so a CPF that could not be checked is refused, not
  // registered. Both paths set g_des_msg_validacao, which ValidaUsuario shows.
  return RotinaRemota(
      "VerificaCpfUsuario", true,
      [&cpf] {
        // A fresh connection, so a stale one cannot answer "no row".
        dtmTabelas->fdconRemoto().Close();
        TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
        const bool existe = TemLinha(escreve(q, {"select cpf_usuario",
                                                 "  from usuario",
                                                 "  where cpf_usuario = :CpfUsuario and",
                                                 "        idt_status = 'A'"},
                                             "CpfUsuario", cpf));
        if (existe)
          g_des_msg_validacao = QStringLiteral("CPF do usuário já existe.");
        return existe;
      },
      [] {
        g_des_msg_validacao = QStringLiteral("Não foi possível verificar o CPF do usuário. Tente novamente mais tarde.");
      });
}

bool VerificaSenhaAdministrador(const QString &senha)
{
  return RotinaRemota(
      "VerificaSenhaAdministrador", true,
      [&senha] {
        TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
        const qint64 codigo = PrimeiroValor(escreve(q, {"select cod_senha",
                                                        "  from usuario",
                                                        "  where cpf_usuario = :CpfUsuario"},
                                                    "CpfUsuario", g_cpf_administrador)).AsInteger();
        // Code 0 means that no password has been set, and any typed one passes; IncluiUsuario then
        // stores it. Otherwise the codes are compared, not the texts.
        if (codigo != 0 && codigo != ObtemCodigoSenha(senha)) {
          g_des_msg_validacao = QStringLiteral("Senha incorreta.");
          return true;
        }
        return false;
      },
      [] { g_des_msg_validacao = QStringLiteral("Não foi possível verificar a senha. Tente novamente mais tarde."); });
}

// Expects bare digits, as TextoCpf and RemoveFormatacaoCpf give them. For 12345678909 the first
// sum is 210, remainder 1, so 10 becomes 0; the second is 255 + 2 * 0, remainder 2, so 9. Both
// match the final "09".
bool VerCpfValido(const QString &cpf)
{
  if (cpf.size() != 11 || !std::all_of(cpf.begin(), cpf.end(), ehDigito))
    return false;
  auto d = [&cpf](int i) { return cpf[i].unicode() - u'0'; };
  auto digito = [](int soma) {
    // The difference runs from 1 to 11; 10 and 11 do not fit in one digit and become 0.
    const int r = 11 - soma % 11;
    return r >= 10 ? 0 : r;
  };
  int soma = 0;
  for (int i = 0; i < 9; ++i)
    soma += (10 - i) * d(i);
  const int primeiro = digito(soma);
  soma = 0;
  for (int i = 0; i < 9; ++i)
    soma += (11 - i) * d(i);
  // The computed first digit, not the typed one, enters the second sum. A wrong first digit is
  // caught by the comparison at the end.
  soma += 2 * primeiro;
  const int segundo = digito(soma);
  return primeiro == d(9) && segundo == d(10);
}

QString RemoveFormatacaoCpf(const QString &texto)
{
  // "123.456.789-09" becomes "12345678909". Only blanks at the ends go; inner ones stay, so a CPF
  // with gaps still fails VerCpfValido.
  QString t = texto.trimmed();
  t.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
  return t;
}

uint8_t ObtemQtdDigitos(const QString &texto)
{
  // At most 255 characters are read, so the 8-bit counter cannot overflow. A text of exactly 256
  // characters counts as 0.
  const qsizetype n = texto.size() % 256;
  uint8_t qtd = 0;
  for (qsizetype i = 0; i < n; ++i)
    if (VerSoDigitos(texto.mid(i, 1)))
      ++qtd;
  return qtd;
}

// Reads from the right, because the hyphen's place is counted from the end: after the fourth digit
// it is put in front of the group. In " 3333-4444" the old hyphen is dropped, a new one goes
// before 4444, and the blank returns to the front. Fewer than four digits get no hyphen.
QString FormataTelefone(const QString &texto)
{
  const qsizetype n = texto.size() % 256;
  QString digitos, brancos;
  int qtd = 0;
  bool hifen = false;
  for (qsizetype i = n - 1; i >= 0; --i) {
    const QChar c = texto[i];
    if (ehDigito(c)) {
      digitos.prepend(c);
      if (++qtd == 4 && !hifen) {
        digitos.prepend(QLatin1Char('-'));
        hifen = true;
      }
    } else if (c == u' ') {
      brancos.append(c);
    }
  }
  return brancos + digitos;
}
