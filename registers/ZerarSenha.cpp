/*
 * Clears a user's password in the remote usuario table, and provides the CPF list and CPF
 * formatting that the user removal screen uses too. FormShow fills the list with formatted CPFs, a
 * choice shows the user's name, and btnOKClick checks the choice and asks for confirmation before
 * ZeraSenhaUsuario writes. The list holds formatted text only, so the CPF is stripped of its
 * punctuation again before each lookup or write. Database errors in the two query functions are
 * logged there and do not reach the screen.
 */
#include "registers/ZerarSenha.h"

#include "core/app/MenuPrincipal.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/session/Usuario.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "registers/common/TelaMenu.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

QString FormataCpf(const QString &digitos)
{
  const QString d = digitos.trimmed();
  // Only an 11-character CPF is punctuated: 12345678901 becomes 123.456.789-01. A text of another
  // length comes back merely trimmed.
  if (d.size() != 11)
    return d;
  return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

QStringList ObtemCpfsUsuarios(const QString &exceto, const QString &rotina)
{
  // Declared outside the try, so that after an error the caller still gets a list: empty, or with
  // the CPFs read up to then.
  QStringList cpfs;
  try {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
    escreve(q, {"select cpf_usuario",
                "  from usuario"});
    // An empty exceto adds no condition and lists every user. The condition has to go in before
    // the order by below.
    if (!exceto.isEmpty()) {
      acrescenta(q, {" where cpf_usuario <> :CpfUsuario"});
      q.ParamByName(QStringLiteral("CpfUsuario")).AsString(exceto);
    }
    acrescenta(q, {" order by cpf_usuario"});
    q.Open();
    for (; !q.Eof(); q.Next())
      cpfs << q.FieldByName(QStringLiteral("cpf_usuario")).AsString().trimmed();
    q.Close();
  } catch (const Exception &e) {
    // rotina names the calling screen's routine, so the log tells which of them the error came
    // from.
    GravaLogErroSistema(rotina, e.Message());
  }
  return cpfs;
}

bool ZeraSenhaUsuario(const QString &cpf)
{
  // Stands outside the try, so an exception raised here would go to the caller instead of being
  // logged as a failed update.
  VerificaServidor();
  try {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(q, {"update usuario",
                "   set cod_senha = :CodSenha",
                " where cpf_usuario = :CpfUsuario"});
    // Clear binds a null, so the column ends up with no value rather than an empty text.
    q.ParamByName(QStringLiteral("CodSenha")).Clear();
    q.ParamByName(QStringLiteral("CpfUsuario")).AsString(cpf);
    q.ExecSQL();
    return true;
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("ZeraSenhaUsuario"), e.Message());
    return false;
  }
}

void ExecutaAbrirZerarSenha() { AbreTelaItemMenu(25, QStringLiteral("TfrmZerarSenha"), true); }

TfrmZerarSenha::TfrmZerarSenha(QWidget *parent)
    : TDialogoTela(QStringLiteral("frmZerarSenha"), QStringLiteral("Zerar Senha"), parent)
{
  cboxCPFUsuario = new QComboBox(this);
  cboxCPFUsuario->setObjectName(QStringLiteral("cboxCPFUsuario"));
  cboxCPFUsuario->setEditable(false);
  // 14 characters is the length of a formatted CPF: 11 digits, two dots and a dash.
  cboxCPFUsuario->setMinimumContentsLength(14);
  editNomUsuario = new QLineEdit(this);
  editNomUsuario->setObjectName(QStringLiteral("editNomUsuario"));
  editNomUsuario->setReadOnly(true);
  // The name can be clicked, to copy it for instance, but Tab passes over it.
  editNomUsuario->setFocusPolicy(Qt::ClickFocus);
  editNomUsuario->setMinimumWidth(300);
  btnOK = Botao(QStringLiteral("&OK"), "btnOK");
  btnCancelar = Botao(QStringLiteral("&Cancelar"), "btnCancelar");

  auto *linha = new QHBoxLayout;
  linha->addWidget(new QLabel(QStringLiteral("Usuário"), this));
  linha->addWidget(cboxCPFUsuario);
  linha->addWidget(editNomUsuario, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(linha);
  layout->addLayout(LinhaBotoes({btnOK, btnCancelar}, Alinhamento::Centro));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Enter in the list moves on, as Tab does.
  AvancaComEnter(cboxCPFUsuario);
  connect(cboxCPFUsuario, &QComboBox::currentIndexChanged, this, [this] { cboxCPFUsuarioChange(); });
  connect(btnOK, &QPushButton::clicked, this, &TfrmZerarSenha::btnOKClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmZerarSenha::FormShow()
{
  // Refilling the list would otherwise fire the change handler and look up the name of the first
  // user added.
  const QSignalBlocker bloqueio(cboxCPFUsuario);
  cboxCPFUsuario->clear();
  editNomUsuario->clear();
  VerificaServidor();
  // Every user, the administrator included.
  for (const QString &cpf : ObtemCpfsUsuarios(QString(), QStringLiteral("SelecionaZeraSenha")))
    cboxCPFUsuario->addItem(FormataCpf(cpf));
  cboxCPFUsuario->setCurrentIndex(-1);
  cboxCPFUsuario->setFocus();
}

void TfrmZerarSenha::cboxCPFUsuarioChange()
{
  // With nothing chosen the name is simply emptied, without a lookup.
  editNomUsuario->setText(cboxCPFUsuario->currentIndex() < 0
                              ? QString()
                              : TraduzUsuario(RemoveFormatacaoCpf(cboxCPFUsuario->currentText())));
}

void TfrmZerarSenha::btnOKClick()
{
  const QString cpf = RemoveFormatacaoCpf(cboxCPFUsuario->currentText());
  if (cpf.trimmed().isEmpty()) {
    Dialogs::Erro(QStringLiteral("Campo \"Usuário\" não pode ficar vazio."));
    cboxCPFUsuario->setFocus();
    return;
  }
  // The name lookup doubles as a check that the user is known; the list was read when the screen
  // opened and may be older than the table.
  if (TraduzUsuario(cpf).isEmpty()) {
    Dialogs::Erro(QStringLiteral("Usuário não é válido."));
    cboxCPFUsuario->setFocus();
    return;
  }
  // The default answer is No, so a stray Enter does not clear a password.
  if (!Dialogs::Confirmacao(QStringLiteral("Zera a senha do usuário?"), Dialogs::Padrao::Nao))
    return;
  if (ZeraSenhaUsuario(cpf))
    Dialogs::Informacao(QStringLiteral("Senha zerada."));
}
