/*
 * Lets an administrator choose a user by CPF, see that user's details and remove the user from the
 * remote database. FormShow empties the fields and fills the list; a choice there runs
 * cboxCPFUsuarioChange, which keeps the unformatted CPF in m_cpf and reads the details from the
 * remote usuario table. bbtnRemoveClick acts on m_cpf, not on the list's text, so the two have to
 * be reset together. After a removal the screen returns to its opening state, with the list read
 * again.
 */
#include "registers/RemoverUsuario.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/session/Usuario.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/LimiteColunas.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "registers/ZerarSenha.h"
#include "registers/common/TelaMenu.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ComandosSql::escreve;

void ExecutaAbrirRemoverUsuario() { AbreTelaItemMenu(27, QStringLiteral("TfrmRemoverUsuario"), true); }

TfrmRemoverUsuario::TfrmRemoverUsuario(QWidget *parent)
    : TDialogoTela(QStringLiteral("frmRemoverUsuario"), QStringLiteral("Remover Usuário"), parent)
{
  bbtnRemove = Botao(QStringLiteral("&Rem"), "bbtnRemove");
  bbtnRemove->setToolTip(QStringLiteral("Remove o usuário atual"));
  bbtnRemove->setFixedWidth(60);
  cboxCPFUsuario = new QComboBox(this);
  cboxCPFUsuario->setObjectName(QStringLiteral("cboxCPFUsuario"));
  cboxCPFUsuario->setEditable(false);
  cboxCPFUsuario->setMinimumContentsLength(14);
  // The user's fields only display: entering one goes back to the list.
  const auto campo = [this](const char *nome, int tamanho) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    LimitaCaracteres(e, tamanho);
    PassaFoco(e, cboxCPFUsuario);
    return e;
  };
  editNomUsuario = campo("editNomUsuario", 40);
  editNomUsuario->setMinimumWidth(320);
  editEMail = campo("editEMail", 50);
  editEMail->setMinimumWidth(320);
  // The mask is set after campo has built the field: two digits, with _ shown where one is
  // missing.
  medtNroDDD = campo("medtNroDDD", 0);
  medtNroDDD->setInputMask(QStringLiteral("99;_"));
  medtNroDDD->setFixedWidth(40);
  medtNroTelefone = campo("medtNroTelefone", 0);
  // Nine digits with a fixed dash and blanks shown as spaces, so 123456789 reads 12345-6789.
  medtNroTelefone->setInputMask(QStringLiteral("99999-9999; "));
  medtNroTelefone->setFixedWidth(110);
  btnFechar = Botao(QStringLiteral("&Fechar"), "btnFechar");

  auto *barra = new QHBoxLayout;
  barra->addWidget(bbtnRemove);
  barra->addStretch();
  auto *telefone = new QHBoxLayout;
  telefone->addWidget(medtNroDDD);
  telefone->addWidget(medtNroTelefone);
  telefone->addStretch();
  auto *campos = new QFormLayout;
  campos->addRow(QStringLiteral("Usuário"), cboxCPFUsuario);
  campos->addRow(QStringLiteral("Nome"), editNomUsuario);
  campos->addRow(QStringLiteral("E-Mail"), editEMail);
  campos->addRow(QStringLiteral("Telefone"), telefone);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(barra);
  layout->addLayout(campos);
  layout->addLayout(LinhaBotoes({btnFechar}, Alinhamento::Centro));
  // The dialog keeps to the size its contents ask for, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cboxCPFUsuario, &QComboBox::currentIndexChanged, this, [this] { cboxCPFUsuarioChange(); });
  connect(bbtnRemove, &QPushButton::clicked, this, &TfrmRemoverUsuario::bbtnRemoveClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRemoverUsuario::FormShow()
{
  LimpaCamposRemoverUsuario();
  cboxCPFUsuario->setFocus();
}

// Shared by the opening and by the end of a removal. Emptying m_cpf makes another click on the
// remove button ask for a choice instead of acting on the previous user.
void TfrmRemoverUsuario::LimpaCamposRemoverUsuario()
{
  for (QLineEdit *e : {editNomUsuario, editEMail, medtNroDDD, medtNroTelefone}) {
    e->clear();
    QPalette p = e->palette();
    p.setColor(QPalette::Base, Qt::white);
    e->setPalette(p);
  }
  m_cpf.clear();
  ObtemUsuarios();
}

void TfrmRemoverUsuario::ObtemUsuarios()
{
  // Without the blocker, clearing the list and adding its first item would change the current
  // index and run cboxCPFUsuarioChange, reading a user nobody chose.
  const QSignalBlocker bloqueio(cboxCPFUsuario);
  cboxCPFUsuario->clear();
  for (const QString &cpf : ObtemCpfsUsuarios(g_cpf_usuario, QStringLiteral("ObtemUsuarios")))
    cboxCPFUsuario->addItem(FormataCpf(cpf));
  // The first item added becomes the current one, so the choice is undone explicitly, still under
  // the blocker.
  cboxCPFUsuario->setCurrentIndex(-1);
}

void TfrmRemoverUsuario::cboxCPFUsuarioChange()
{
  // An index of -1 means nothing is chosen, so there is no CPF to look up.
  if (cboxCPFUsuario->currentIndex() < 0)
    return;
  m_cpf = RemoveFormatacaoCpf(cboxCPFUsuario->currentText());
  try {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
    escreve(q, {"select cpf_usuario, nom_usuario, des_e_mail, nro_ddd, nro_telefone",
                "  from usuario",
                " where cpf_usuario = :CpfUsuario"});
    q.ParamByName(QStringLiteral("CpfUsuario")).AsString(m_cpf);
    q.Open();
    // Filled in the order MostraRegistroRemoverUsuario reads by position: name, e-mail, area code,
    // telephone. It stays empty when no row has this CPF.
    QStringList valores;
    if (!q.Eof())
      for (const char *c : {"nom_usuario", "des_e_mail", "nro_ddd", "nro_telefone"})
        valores << q.FieldByName(QString::fromLatin1(c)).AsString();
    q.Close();
    MostraRegistroRemoverUsuario(valores);
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("RemoverUsuario"), e.Message());
  }
}

void TfrmRemoverUsuario::MostraRegistroRemoverUsuario(const QStringList &valores)
{
  // A missing position reads as an empty text, so an empty list blanks all four fields instead of
  // reading past its end.
  const auto valor = [&valores](int i) { return i < valores.size() ? valores[i] : QString(); };
  editNomUsuario->setText(valor(0).trimmed());
  editEMail->setText(valor(1).trimmed());
  medtNroDDD->setText(valor(2));
  medtNroTelefone->setText(valor(3));
}

// Sets bold navy text for the active and inactive color groups only; the disabled group keeps its
// own color, so a disabled button would still look disabled.
void TfrmRemoverUsuario::DestacaBotaoRemoverUsuario()
{
  QFont f = bbtnRemove->font();
  f.setBold(true);
  bbtnRemove->setFont(f);
  QPalette p = bbtnRemove->palette();
  for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
    p.setColor(g, QPalette::ButtonText, QColor(0, 0, 128));
  bbtnRemove->setPalette(p);
}

void TfrmRemoverUsuario::bbtnRemoveClick()
{
  DestacaBotaoRemoverUsuario();
  if (m_cpf.isEmpty()) {
    Dialogs::Erro(QStringLiteral("Escolha um usuário para remover."));
    cboxCPFUsuario->setFocus();
    return;
  }
  if (!Dialogs::Confirmacao(QStringLiteral("Confirma a exclusão do usuário do banco REMOTO?")))
    return;
  {
    // The guard lives only in this block, so it is gone before the list is read again below.
    TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Removendo o usuário..."));
    RemoveUsuarioRemoto(m_cpf);
  }
  LimpaCamposRemoverUsuario();
  cboxCPFUsuario->setFocus();
}
