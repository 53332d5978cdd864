/*
 * Signs the user in: the dialog offers the local users and their profiles, has the server compare
 * the password's code, and leaves the user and profile in the globals. FormShow prefills it from
 * the last sign-in, the change handlers follow the user's picks, and btnOKClick decides. Each
 * combo box has a global list of identifiers beside it, matched by index. Failures are counted per
 * showing, and the third of one kind closes the dialog as rejected. The password code routines
 * also serve the new-password dialog.
 */
#include "core/session/SenhaUsuario.h"

#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/data/UsuarioMercado.h"
#include "core/session/EsqueciSenha.h"
#include "core/session/NovaSenha.h"
#include "core/session/Usuario.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/JanelaPrincipal.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using ComandosSql::escreve;

TfrmSenhaUsuario *frmSenhaUsuario = nullptr;

namespace {

// Compared with each counter separately, so two user failures and two password failures still
// leave the dialog open.
constexpr Byte qtdMaxErros = 3;

// "12345678909" -> "123.456.789-09"; a text of another length stays as it is.
QString formataCpf(const QString &cpf)
{
  if (cpf.size() != 11)
    return cpf;
  return cpf.left(3) + u'.' + cpf.mid(3, 3) + u'.' + cpf.mid(6, 3) + u'-' + cpf.mid(9, 2);
}

// A password field shows "*" for each character.
void mostraAsteriscos(QLineEdit *edit, bool emClaro)
{
  edit->setEchoMode(emClaro ? QLineEdit::Normal : QLineEdit::Password);
}

}  // namespace

// ---------------------------------------------------------------- password code

int32_t CalculaCodigoSenha(const QString &texto)
{
  const int n = static_cast<int>(texto.size() % 256);
  int32_t soma = 0;
  // The weight starts at 2 and grows by one per character, which makes the order count. Codes 65
  // and 66 give 65*2 + 66*3 = 328; the other way round they give 66*2 + 65*3 = 327.
  for (int i = 1; i <= n; ++i)
    soma += static_cast<int32_t>(ObtemCodigoCaractere(texto.mid(i - 1, 1))) * (i + 1);
  return soma;
}

// Keeps the low 16 bits of the sum: 65541 becomes 5, and 65536 becomes 0. The same routine yields
// the code that is stored and the code that is compared, so a change to the formula would leave
// the stored codes without a match.
Word ObtemCodigoSenha(const QString &senha)
{
  return static_cast<Word>(CalculaCodigoSenha(senha.trimmed()) & 0xFFFF);
}

// Refuses a text that is empty after trimming, whose sum is 0, and also one whose sum is a
// multiple of 65536.
bool VerSenhaAceitavel(const QString &senha) { return ObtemCodigoSenha(senha) != 0; }

// ---------------------------------------------------------------------- dialog

TfrmSenhaUsuario::TfrmSenhaUsuario()
{
  setObjectName(QStringLiteral("frmSenhaUsuario"));
  setWindowTitle(QStringLiteral("Usuário"));

  cboxCPFUsuario = new QComboBox(this);
  cboxCPFUsuario->setObjectName(QStringLiteral("cboxCPFUsuario"));
  cboxCPFUsuario->setEditable(false);
  editNomUsuario = new QLineEdit(this);
  editNomUsuario->setObjectName(QStringLiteral("editNomUsuario"));
  // Shows the name found for the chosen CPF; its text being empty is how the handlers recognise an
  // unknown user.
  editNomUsuario->setReadOnly(true);
  editNomUsuario->setFocusPolicy(Qt::NoFocus);
  cboxDesPerfil = new QComboBox(this);
  cboxDesPerfil->setObjectName(QStringLiteral("cboxDesPerfil"));
  cboxDesPerfil->setEditable(false);
  editSenha = new QLineEdit(this);
  editSenha->setObjectName(QStringLiteral("editSenha"));
  editSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  mostraAsteriscos(editSenha, false);
  cboxSenha = new QCheckBox(QStringLiteral("Lembrar senha"), this);
  cboxSenha->setObjectName(QStringLiteral("cboxSenha"));
  // The two check boxes take the focus by mouse alone, which keeps the Tab round to user, profile,
  // password and buttons.
  cboxSenha->setFocusPolicy(Qt::ClickFocus);
  cboxMostrarSenha = new QCheckBox(QStringLiteral("Mostrar senha"), this);
  cboxMostrarSenha->setObjectName(QStringLiteral("cboxMostrarSenha"));
  cboxMostrarSenha->setFocusPolicy(Qt::ClickFocus);
  lblEsqueciSenha = new QLabel(QStringLiteral("Esqueci minha senha"), this);
  lblEsqueciSenha->setObjectName(QStringLiteral("lblEsqueciSenha"));
  QFont sublinhada = lblEsqueciSenha->font();
  sublinhada.setUnderline(true);
  lblEsqueciSenha->setFont(sublinhada);
  lblEsqueciSenha->setCursor(Qt::PointingHandCursor);
  btnNovo = new QPushButton(QStringLiteral("Novo"), this);
  btnNovo->setObjectName(QStringLiteral("btnNovo"));
  btnNovo->setToolTip(QStringLiteral("Inclui um novo usuário"));
  btnNovo->setFocusPolicy(Qt::ClickFocus);
  // A push button in a Qt dialog becomes the default one while it has the focus; this keeps Enter
  // from opening the new-user dialog after a click here.
  btnNovo->setAutoDefault(false);
  btnOK = CriaBotao(this, QStringLiteral("&OK"), QStringLiteral("btnOK"));
  btnCancelar = CriaBotao(this, QStringLiteral("&Cancelar"), QStringLiteral("btnCancelar"));
  // Enter in the password field signs in.
  btnOK->setDefault(true);

  auto *grade = new QGridLayout;
  grade->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
  grade->addWidget(cboxCPFUsuario, 0, 1);
  grade->addWidget(editNomUsuario, 0, 2);
  grade->addWidget(new QLabel(QStringLiteral("Perfil"), this), 1, 0);
  grade->addWidget(cboxDesPerfil, 1, 1, 1, 2);
  grade->addWidget(new QLabel(QStringLiteral("Senha"), this), 2, 0);
  grade->addWidget(editSenha, 2, 1);
  grade->addWidget(cboxMostrarSenha, 2, 2);
  grade->addWidget(cboxSenha, 3, 1);
  grade->addWidget(lblEsqueciSenha, 3, 2);
  grade->setColumnMinimumWidth(1, 130);
  grade->setColumnMinimumWidth(2, 220);
  MontaDialogoFixo(this, grade, {btnOK, btnCancelar}, btnNovo);
  DefineOrdemTab({cboxCPFUsuario, cboxDesPerfil, editSenha, btnOK, btnCancelar});

  // Only a user's pick counts as a choice; a selection by program does not.
  connect(cboxCPFUsuario, &QComboBox::activated, this, [this] { cboxCPFUsuarioChange(); });
  connect(cboxDesPerfil, &QComboBox::activated, this, [this] { cboxDesPerfilChange(); });
  connect(cboxSenha, &QCheckBox::clicked, this, [this] { cboxSenhaClick(); });
  connect(cboxMostrarSenha, &QCheckBox::clicked, this, [this] { cboxMostrarSenhaClick(); });
  connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  // The label is in the list because QLabel has no clicked signal: eventFilter turns the mouse
  // release on it into one.
  for (QObject *o : {static_cast<QObject *>(cboxCPFUsuario), static_cast<QObject *>(cboxDesPerfil),
                     static_cast<QObject *>(editSenha), static_cast<QObject *>(cboxSenha),
                     static_cast<QObject *>(lblEsqueciSenha)})
    o->installEventFilter(this);
}

void TfrmSenhaUsuario::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, as when a minimized window is restored.
  // Running FormShow then would throw away what the user has typed and reset the failure counts.
  if (!event->spontaneous())
    FormShow();
}

// FormShow runs inside this call, through showEvent, so the flag is up for the focus changes it
// causes. eventFilter then shows the links but does not run editSenhaEnter.
void TfrmSenhaUsuario::setVisible(bool visivel)
{
  // Showing hands the focus to the field FormShow chose: that is not the
  // user entering it.
  m_mostrando = visivel;
  QDialog::setVisible(visivel);
  m_mostrando = false;
}

// The key handlers return true for a key they used up, which keeps it from the widget; other
// events go on to QDialog.
bool TfrmSenhaUsuario::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::KeyPress) {
    auto *tecla = static_cast<QKeyEvent *>(evento);
    if (objeto == cboxCPFUsuario)
      return cboxCPFUsuarioKeyDown(tecla);
    if (objeto == cboxDesPerfil)
      return cboxDesPerfilKeyDown(tecla);
    if (objeto == editSenha)
      return editSenhaKeyDown(tecla);
    if (objeto == cboxSenha)
      return cboxSenhaKeyPress(tecla);
  } else if (evento->type() == QEvent::FocusIn && objeto == editSenha) {
    // Coming back to the window is not entering the field, but the links
    // show whenever the field has the focus.
    const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
    // The popup reason covers a closing menu, such as the field's own context menu: the user had
    // not left the field, so a mask or cursor position is left alone.
    if (!m_mostrando && motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
      editSenhaEnter();
    else
      mostraLinksSenha();
  } else if (evento->type() == QEvent::MouseButtonRelease && objeto == lblEsqueciSenha) {
    lblEsqueciSenhaClick();
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

// Order matters here: the last user and profile are read first, since the "remember" flag is
// looked up by them and both combo boxes select by them. After that the fields, the globals and
// the focus are set for one of three cases: password remembered, password to be typed, or no last
// user.
void TfrmSenhaUsuario::FormShow()
{
  // Lets pending events such as painting through before the queries, while clicks and keys wait
  // until the fields are filled.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select IDF_ULT_USUARIO,",
              "       IDF_ULT_PERFIL",
              "  from PARAMETRO_SISTEMA"});
  q.Open();
  // Without a row g_parsen keeps the values it had.
  if (!q.Eof()) {
    g_parsen.idf_ult_usuario = static_cast<int32_t>(q.FieldByName(QStringLiteral("IDF_ULT_USUARIO")).AsInteger());
    g_parsen.idf_ult_perfil = static_cast<int32_t>(q.FieldByName(QStringLiteral("IDF_ULT_PERFIL")).AsInteger());
  }
  q.Close();

  escreve(q, {"select IDC_LEMBRAR_SENHA",
              "  from PARAMETRO_USUARIO",
              "  where IDF_USUARIO = :IdfUsuario and",
              "        IDF_PERFIL = :IdfPerfil"});
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_parsen.idf_ult_usuario);
  q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_parsen.idf_ult_perfil);
  q.Open();
  if (!q.Eof())
    g_parsen.idc_lembrar_senha = q.FieldByName(QStringLiteral("IDC_LEMBRAR_SENHA")).AsString().trimmed();
  q.Close();

  MontaComboUsuarios();
  MontaComboPerfis(g_parsen.idf_ult_usuario);

  bool naSenha = false;
  if (g_parsen.idf_ult_usuario != 0) {
    g_parsen.cpf_ult_usuario = ObtemCpfUsuario(g_parsen.idf_ult_usuario);
    editNomUsuario->setText(TraduzUsuario(g_parsen.cpf_ult_usuario));
    // The selected and the current user start out equal; the change handlers and btnOKClick move
    // them from here.
    g_idf_usuario_sel = g_idf_usuario = g_parsen.idf_ult_usuario;
    g_idf_perfil_sel = g_idf_perfil = g_parsen.idf_ult_perfil;
    g_cpf_usuario = g_parsen.cpf_ult_usuario;
    if (g_parsen.idc_lembrar_senha == u"S") {
      cboxSenha->setChecked(true);
      const QString senha = g_des_senha.trimmed();
      // When this run holds no password, the mask stands in for it, and btnOKClick recognises it
      // as the remembered one. A password already in g_des_senha is filled in as text and takes
      // the normal check.
      editSenha->setText(senha.isEmpty() ? g_des_senha_mascara : senha);
      editSenha->end(false);
      // Nothing is left to type, so Enter signs in at once. It also avoids entering the password
      // field, which would clear the mask.
      btnOK->setFocus();
    } else {
      cboxSenha->setChecked(false);
      editSenha->clear();
      editSenha->setFocus();
      naSenha = true;
    }
  } else {
    // MontaComboUsuarios selects the first user when the last one is not found; with no last user
    // the choice is left open instead.
    cboxCPFUsuario->setCurrentIndex(-1);
    editNomUsuario->clear();
    editSenha->clear();
    cboxSenha->setChecked(false);
    g_idf_usuario_sel = g_idf_usuario = 0;
    g_idf_perfil_sel = g_idf_perfil = 0;
    g_cpf_usuario.clear();
    cboxCPFUsuario->setFocus();
  }

  // Hidden until the password field is entered; opening in it is entering
  // it (the field is empty then, so there is no mask to clear).
  cboxMostrarSenha->setVisible(naSenha);
  lblEsqueciSenha->setVisible(naSenha);
  // Each showing starts with the full number of tries.
  g_qtd_erros_usuario = 0;
  g_qtd_erros_senha = 0;
}

// Masks the password again, so that the next showing does not open with it in clear. The mask is
// set directly because setChecked emits no clicked signal.
void TfrmSenhaUsuario::FormClose()
{
  mostraAsteriscos(editSenha, false);
  cboxMostrarSenha->setChecked(false);
}

// OK, Cancel, Escape and the third failure all end here, which makes it the one place for the
// closing work.
void TfrmSenhaUsuario::done(int resultado)
{
  FormClose();
  QDialog::done(resultado);
}

// Fills the combo box and g_lis_idf_usuarios in the same loop: the entry at an index and the
// identifier at that index belong to the same user. Whoever adds, sorts or removes entries must do
// it in both.
void TfrmSenhaUsuario::MontaComboUsuarios()
{
  const QSignalBlocker bloqueio(cboxCPFUsuario);
  cboxCPFUsuario->clear();
  g_lis_idf_usuarios.clear();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  escreve(q, {"select CPF_USUARIO,",
              "       IDF_USUARIO",
              "  from USUARIO",
              "  order by IDF_USUARIO"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    cboxCPFUsuario->addItem(formataCpf(q.FieldByName(QStringLiteral("CPF_USUARIO")).AsString().trimmed()));
    g_lis_idf_usuarios << q.FieldByName(QStringLiteral("IDF_USUARIO")).AsString();
  }
  q.Close();
  // With identifiers 3 and 7, a last user 7 selects index 1; an unknown 9 falls back to index 0,
  // and an empty table gives -1.
  const qsizetype indice = g_lis_idf_usuarios.indexOf(QString::number(g_parsen.idf_ult_usuario));
  cboxCPFUsuario->setCurrentIndex(indice >= 0 ? static_cast<int>(indice) : (cboxCPFUsuario->count() > 0 ? 0 : -1));
}

// Pairs names and identifiers by index as MontaComboUsuarios does. The list is sorted by name, so
// the position says nothing about the identifier and has to go through g_lis_idf_perfis.
void TfrmSenhaUsuario::MontaComboPerfis(int32_t idf_usuario)
{
  const QSignalBlocker bloqueio(cboxDesPerfil);
  cboxDesPerfil->clear();
  g_lis_idf_perfis.clear();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  escreve(q, {"select DES_PERFIL,",
              "       IDF_PERFIL",
              "  from PERFIL",
              "  where IDF_USUARIO = :IdfUsuario",
              "  order by DES_PERFIL"});
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(idf_usuario);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    cboxDesPerfil->addItem(q.FieldByName(QStringLiteral("DES_PERFIL")).AsString().trimmed());
    g_lis_idf_perfis << q.FieldByName(QStringLiteral("IDF_PERFIL")).AsString();
  }
  q.Close();
  // The last profile is preselected if this user has it; otherwise the first by name, or none when
  // there are no profiles.
  const qsizetype indice = g_lis_idf_perfis.indexOf(QString::number(g_parsen.idf_ult_perfil));
  cboxDesPerfil->setCurrentIndex(indice >= 0 ? static_cast<int>(indice) : (cboxDesPerfil->count() > 0 ? 0 : -1));
}

void TfrmSenhaUsuario::cboxCPFUsuarioChange()
{
  g_cpf_usuario_sel = RemoveFormatacaoCpf(cboxCPFUsuario->currentText());
  editNomUsuario->setText(TraduzUsuario(g_cpf_usuario_sel));
  // An unknown CPF stops here: the current user, the profiles and the password stay as they were.
  if (editNomUsuario->text().isEmpty())
    return;
  const int indice = cboxCPFUsuario->currentIndex();
  // value() returns an empty text for an index outside the list, which becomes 0, the number used
  // for no user.
  g_idf_usuario_sel = g_idf_usuario = g_lis_idf_usuarios.value(indice).toInt();
  g_cpf_usuario = g_cpf_usuario_sel;
  MontaComboPerfis(g_idf_usuario_sel);
  // The text belonged to the user shown before; a remembered password's mask goes with it.
  editSenha->clear();
}

void TfrmSenhaUsuario::cboxDesPerfilChange()
{
  g_idf_perfil = g_lis_idf_perfis.value(cboxDesPerfil->currentIndex()).toInt();
}

// Removes the mask before the first key, so that typed characters do not mix with it. Once cleared
// it does not come back by itself: leaving the field empty makes btnOKClick ask for a password.
void TfrmSenhaUsuario::editSenhaEnter()
{
  if (editSenha->text() == g_des_senha_mascara)
    editSenha->clear();
  if (!editSenha->text().isEmpty())
    editSenha->end(false);
  mostraLinksSenha();
}

void TfrmSenhaUsuario::mostraLinksSenha()
{
  cboxMostrarSenha->setVisible(true);
  lblEsqueciSenha->setVisible(true);
}

void TfrmSenhaUsuario::cboxMostrarSenhaClick()
{
  mostraAsteriscos(editSenha, cboxMostrarSenha->isChecked());
  // The click took the focus to the check box; the user goes on typing where they were.
  editSenha->setFocus(Qt::OtherFocusReason);
}

void TfrmSenhaUsuario::cboxSenhaClick()
{
  const bool marcado = cboxSenha->isChecked();
  // Changes the value in memory; btnOKClick writes it to the profile's row after a successful
  // sign-in.
  g_parsen.idc_lembrar_senha = marcado ? QStringLiteral("S") : QStringLiteral("N");
  editSenha->setFocus(Qt::OtherFocusReason);
  // With the text selected, the next key replaces the remembered password or its mask.
  if (!marcado)
    editSenha->selectAll();
}

bool TfrmSenhaUsuario::cboxCPFUsuarioKeyDown(QKeyEvent *tecla)
{
  // The flag is false here because the Down arrow must still reach the combo box to change the
  // entry; the password field passes true.
  if (!VerTeclaAvanca(tecla, false))
    return false;
  focusNextChild();
  return true;
}

bool TfrmSenhaUsuario::cboxDesPerfilKeyDown(QKeyEvent *tecla) { return cboxCPFUsuarioKeyDown(tecla); }

bool TfrmSenhaUsuario::editSenhaKeyDown(QKeyEvent *tecla)
{
  // Enter is OK's, the default button; the Down arrow moves on as Tab.
  if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
    btnOK->click();
    // The key stops here, so the dialog's default button does not act on it a second time.
    return true;
  }
  if (!VerTeclaAvanca(tecla, true))
    return false;
  focusNextChild();
  return true;
}

bool TfrmSenhaUsuario::cboxSenhaKeyPress(QKeyEvent *tecla)
{
  if (!VerTeclaAvanca(tecla, false))
    return false;
  // click() toggles the box and emits the signal, so cboxSenhaClick runs as after a mouse click
  // and moves the focus to the password.
  cboxSenha->click();
  return true;
}

// Counts first and compares after: failures one and two leave the dialog open, the third closes
// it. The callers return right after, as the dialog may be gone from the screen by then.
void TfrmSenhaUsuario::falhaUsuario()
{
  if (++g_qtd_erros_usuario >= qtdMaxErros)
    done(QDialog::Rejected);
}

void TfrmSenhaUsuario::falhaSenha()
{
  if (++g_qtd_erros_senha >= qtdMaxErros)
    done(QDialog::Rejected);
}

// Runs in stages, each ending the handler on failure: a user must be chosen, must be known, and
// must give a matching password unless it is remembered. Only then are the globals of the
// signed-in user confirmed, the "remember" choice stored and the dialog accepted.
void TfrmSenhaUsuario::btnOKClick()
{
  const QString texto = cboxCPFUsuario->currentText();
  // The second text is an empty CPF mask: its separators with blanks for the digits.
  if (texto.isEmpty() || texto == u"   .   .   -  ") {
    Dialogs::Erro(QStringLiteral("Campo \"Usuário\" não pode ficar vazio."));
    cboxCPFUsuario->setFocus();
    falhaUsuario();
    return;
  }
  g_cpf_usuario_sel = RemoveFormatacaoCpf(texto);
  editNomUsuario->setText(TraduzUsuario(g_cpf_usuario_sel));
  if (editNomUsuario->text().isEmpty()) {
    Dialogs::Erro(QStringLiteral("Usuário não é válido."));
    cboxCPFUsuario->setFocus();
    falhaUsuario();
    return;
  }

  const QString senha = editSenha->text().trimmed();
  // All three must hold: the last user is still selected, the field still shows the mask, and
  // remembering is on. The server is then not asked, and user and profile stay as FormShow or
  // cboxDesPerfilChange set them.
  const bool lembrada = g_idf_usuario_sel == g_parsen.idf_ult_usuario && senha == g_des_senha_mascara
                        && g_parsen.idc_lembrar_senha == u"S";
  if (!lembrada) {
    if (senha.isEmpty()) {
      Dialogs::Erro(QStringLiteral("Campo \"Senha\" não pode ficar vazio."));
      editSenha->setFocus(Qt::OtherFocusReason);
      falhaSenha();
      return;
    }
    const Word codigo = ObtemCodigoSenha(senha);
    bool confere = false;
    // Code 0 marks a reset password: no typed password may match it.
    if (codigo != 0) {
      // Runs ahead of the central query, as lblEsqueciSenhaClick does before its dialogs.
      VerificaServidor();
      try {
        TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
        // A single query checks CPF, active status and code together, so an inactive user gets the
        // same answer as a wrong password.
        confere = TemLinha(escreve(q, {"select *",
                                       "  from usuario",
                                       "  where cpf_usuario = :CpfUsuario and",
                                       "        idt_status = 'A' and",
                                       "        cod_senha = :CodSenha"},
                                   "CpfUsuario", g_cpf_usuario_sel, "CodSenha", codigo));
      } catch (const Exception &e) {
        Dialogs::Erro(QStringLiteral("Não foi possível verificar a senha. Tente novamente mais tarde."));
        GravaLogErroSistema(QStringLiteral("VerificaSenha"), e.Message());
        // A failed query says nothing about the password, so it does not use up one of the three
        // tries.
        return;
      }
    }
    if (!confere) {
      Dialogs::Erro(QStringLiteral("Senha incorreta."));
      editSenha->setFocus(Qt::OtherFocusReason);
      // The wrong text selected, so that the password typed again replaces
      // it instead of going on after it.
      editSenha->selectAll();
      falhaSenha();
      return;
    }
    g_idf_usuario = g_lis_idf_usuarios.value(cboxCPFUsuario->currentIndex()).toInt();
    g_cpf_usuario = g_cpf_usuario_sel;
    // Taken from the combo box here, because choosing another user refills the profiles without
    // changing g_idf_perfil.
    g_idf_perfil = g_lis_idf_perfis.value(cboxDesPerfil->currentIndex()).toInt();
  }

  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select *",
              "  from PARAMETRO_USUARIO",
              "  where IDF_USUARIO = :IdfUsuario and",
              "        IDF_PERFIL = :IdfPerfil"});
  // Binds the current user and profile, which is why the globals are set before this point.
  AtribuiUsuarioPerfil(q);
  if (TemLinha(q)) {
    // The update has a query object of its own beside the one that looked for the row. A profile
    // without a parameter row has nowhere to store the choice and signs in all the same.
    TQuery u{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
    escreve(u, {"update PARAMETRO_USUARIO",
                "  set IDC_LEMBRAR_SENHA = :IdcLembrarSenha",
                "  where IDF_USUARIO = :IdfUsuario and",
                "        IDF_PERFIL = :IdfPerfil"});
    u.ParamByName(QStringLiteral("IdcLembrarSenha")).AsString(g_parsen.idc_lembrar_senha);
    AtribuiUsuarioPerfil(u);
    u.ExecSQL();
  }
  // Makes the choice permanent and ends the transaction before the dialog closes.
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
  done(QDialog::Accepted);
}

void TfrmSenhaUsuario::btnNovoClick()
{
  // Tells the user dialog that it was opened to register someone. It is raised for the length of
  // that dialog alone and lowered whatever the result.
  g_idc_novo_usuario = true;
  const bool registrou = frmUsuario && Dialogs::Executa(*frmUsuario) == QDialog::Accepted;
  g_idc_novo_usuario = false;
  // A new registration counts as a sign-in, so this dialog closes as accepted without passing
  // through btnOKClick.
  if (registrou) {
    done(QDialog::Accepted);
    return;
  }
  btnOK->setFocus();
}

// Three steps in a fixed order: the server guard, the proof of identity, and the new password. A
// proof that is not accepted ends it with nothing changed in this dialog.
void TfrmSenhaUsuario::lblEsqueciSenhaClick()
{
  VerificaServidor();
  if (!frmEsqueciSenha)
    frmEsqueciSenha = new TfrmEsqueciSenha();
  if (Dialogs::Executa(*frmEsqueciSenha) != QDialog::Accepted)
    return;
  ObtemNovaSenha(g_cpf_usuario);
  // TfrmNovaSenha leaves the accepted password in g_des_senha, so the user need not type it a
  // third time. Signing in still takes OK and the normal check.
  editSenha->setText(g_des_senha.trimmed());
  editSenha->end(false);
  editSenha->setFocus(Qt::OtherFocusReason);
}

void TfrmSenhaUsuario::btnCancelarClick() { done(QDialog::Rejected); }
