/*
 * Edits the three central system parameters in one dialog, from reading the row to writing it
 * back. Showing the form clears the fields, reads the row and keeps the texts as displayed in
 * t_regant; closing compares the fields with that copy. The close handler checks first, then asks
 * for confirmation if something changed, then writes, so the database functions never validate by
 * themselves. Reading and writing go through the remote connection and turn a caught Exception
 * into a log entry and a false result.
 */
#include "registers/ParSistema.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/FechaComEsc.h"
#include "core/widgets/LimiteColunas.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "registers/common/TelaMenu.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

bool TemEsquemaWeb(const QString &texto)
{
  // Anywhere in the text and case-sensitive, as the readers of the address expect.
  return texto.contains(QLatin1String("http://")) || texto.contains(QLatin1String("https://"));
}

QString Vazio(const char *campo)
{
  // The labels arrive as char literals with accents, such as "Link Cotações", so they are decoded
  // as UTF-8; a Latin-1 conversion would garble them in the message.
  return QStringLiteral("O campo \"%1\" não pode ficar vazio.").arg(QString::fromUtf8(campo));
}

QString SemEsquema(const char *campo)
{
  return QStringLiteral("O campo \"%1\" tem que ter o trecho \"http://\" ou \"https://\".").arg(QString::fromUtf8(campo));
}

}  // namespace

TFalhaParSistema VerificaParSistema(const TParSistema &p)
{
  if (p.link_cotacoes.trimmed().isEmpty())
    return {0, Vazio("Link Cotações")};
  if (!TemEsquemaWeb(p.link_cotacoes))
    return {0, SemEsquema("Link Cotações 1")};
  if (p.link_clas_setor.trimmed().isEmpty())
    return {1, Vazio("Link Clas. Setorial")};
  if (!TemEsquemaWeb(p.link_clas_setor))
    return {1, SemEsquema("Link Clas. Setorial")};
  if (p.vlr_page_size.trimmed().isEmpty())
    return {2, Vazio("Page Size")};
  return {};
}

bool LeParSistema(TParSistema &p)
{
  p = {};
  VerificaServidor();
  try {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
    escreve(q, {"select link_cotacoes, link_clas_setor, vlr_page_size",
                "  from parametro_sistema"});
    q.Open();
    if (!q.Eof()) {
      p.link_cotacoes = q.FieldByName(QStringLiteral("link_cotacoes")).AsString().trimmed();
      p.link_clas_setor = q.FieldByName(QStringLiteral("link_clas_setor")).AsString().trimmed();
      p.vlr_page_size = q.FieldByName(QStringLiteral("vlr_page_size")).AsString().trimmed();
    }
    q.Close();
    // An empty table also ends here: the texts stay empty and the read still counts as a success.
    return true;
  } catch (const Exception &e) {
    // Cleared again because the exception may come after some fields were already assigned; the
    // caller never gets a half-read row.
    p = {};
    GravaLogErroSistema(QStringLiteral("InicializaFormParSistema"), e.Message());
    return false;
  }
}

bool AtualizaParSistema(const TParSistema &p)
{
  VerificaServidor();
  try {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(q, {"select count(*) as QTD",
                "  from parametro_sistema"});
    q.Open();
    // The count picks the statement: 0 leads to the insert, 1 or more to the update.
    const qint64 linhas = q.Eof() ? 0 : q.FieldByName(QStringLiteral("QTD")).AsInteger();
    q.Close();
    q.SqlClear();
    if (linhas > 0) {
      acrescenta(q, {"update parametro_sistema",
                     "   set link_cotacoes = :LinkCotacoes,",
                     "       link_clas_setor = :LinkClasSetor,",
                     "       vlr_page_size = :VlrPageSize"});
    } else {
      acrescenta(q, {"insert into parametro_sistema (link_cotacoes, link_clas_setor, vlr_page_size)",
                     "  values (:LinkCotacoes, :LinkClasSetor, :VlrPageSize)"});
    }
    // Both statements use the same three parameter names, so this binding serves either one. A
    // parameter renamed in one must be renamed in the other and here.
    q.ParamByName(QStringLiteral("LinkCotacoes")).AsString(p.link_cotacoes.trimmed());
    q.ParamByName(QStringLiteral("LinkClasSetor")).AsString(p.link_clas_setor.trimmed());
    q.ParamByName(QStringLiteral("VlrPageSize")).AsString(p.vlr_page_size.trimmed());
    q.ExecSQL();
    return true;
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("AtualizaParSistema"), e.Message());
    return false;
  }
}

void ExecutaAbrirParSistema() { AbreTelaItemMenu(35, QStringLiteral("TfrmParSistema")); }

TfrmParSistema::TfrmParSistema(QWidget *parent)
    : TDialogoTela(QStringLiteral("frmParSistema"), QStringLiteral("Parâmetros do Sistema"), parent)
{
  const auto campo = [this](const char *nome, QStringView coluna) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    LimitaAsColunas(e, {coluna});
    e->setMinimumWidth(520);
    AvancaComEnter(e, true);
    return e;
  };
  editLinkCotacoes = campo("editLinkCotacoes", u"parametro_sistema.link_cotacoes");
  editLinkClasSetor = campo("editLinkClasSetor", u"parametro_sistema.link_clas_setor");
  editPageSize = campo("editPageSize", u"parametro_sistema.vlr_page_size");
  btnFechar = Botao(QStringLiteral("&Fechar"), "btnFechar");
  sbarParSistema = new QStatusBar(this);
  sbarParSistema->setObjectName(QStringLiteral("sbarParSistema"));
  sbarParSistema->setSizeGripEnabled(false);
  // FormShow parks the focus here so that no field starts active.
  sbarParSistema->setFocusPolicy(Qt::StrongFocus);

  auto *campos = new QFormLayout;
  campos->addRow(QStringLiteral("Link Cotações"), editLinkCotacoes);
  campos->addRow(QStringLiteral("Link Clas. Setorial"), editLinkClasSetor);
  campos->addRow(QStringLiteral("Page Size"), editPageSize);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(campos);
  layout->addLayout(LinhaBotoes({btnFechar}, Alinhamento::Centro));
  layout->addWidget(sbarParSistema);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(btnFechar, &QPushButton::clicked, this, &TfrmParSistema::btnFecharClick);
  // Uses the button's own handler, so this way of closing runs the same checks and confirmation.
  FechaComoFechar(*this, [this] { btnFecharClick(); });
}

QLineEdit *TfrmParSistema::Campo(int i) const
{
  // The index is the campo number of TFalhaParSistema. Anything other than 0 or 1 gives the page
  // size, so callers must stay within 0 to 2.
  return i == 0 ? editLinkCotacoes : i == 1 ? editLinkClasSetor : editPageSize;
}

TParSistema TfrmParSistema::Campos() const
{
  // Positional: the order must follow the declaration of TParSistema. All three members are
  // QString, so a swap would still compile. The texts are left untrimmed.
  return {editLinkCotacoes->text(), editLinkClasSetor->text(), editPageSize->text()};
}

bool TfrmParSistema::eventFilter(QObject *objeto, QEvent *e)
{
  // The type first: the filter sees every event of its fields.
  if (e->type() == QEvent::FocusIn) {
    auto *campo = qobject_cast<QLineEdit *>(objeto);
    if (campo && (campo == editLinkCotacoes || campo == editLinkClasSetor || campo == editPageSize)) {
      campo->deselect();
      // Moves the cursor to the end without marking text. The event still goes on to the base
      // class.
      campo->end(false);
    }
  }
  return TDialogoTela::eventFilter(objeto, e);
}

void TfrmParSistema::FormShow()
{
  InicializaFormParSistema();
  // No field is active at first.
  sbarParSistema->setFocus();
}

void TfrmParSistema::InicializaFormParSistema()
{
  // Emptied before the read, so a failed read leaves no values from an earlier showing, neither
  // here nor in t_regant.
  for (int i = 0; i < 3; ++i) {
    QLineEdit *e = Campo(i);
    e->clear();
    QPalette p = e->palette();
    p.setColor(QPalette::Base, Qt::white);
    e->setPalette(p);
  }
  sbarParSistema->clearMessage();
  t_regant = {};
  TParSistema p;
  if (!LeParSistema(p))
    return;
  MostraRegistroParSistema(p);
  QString texto;
  ObtemMsgPosicaoRegistros(1, 1, QStringLiteral("S"), texto);
  sbarParSistema->showMessage(texto);
}

void TfrmParSistema::MostraRegistroParSistema(const TParSistema &p)
{
  editLinkCotacoes->setText(p.link_cotacoes);
  editLinkClasSetor->setText(p.link_clas_setor);
  editPageSize->setText(p.vlr_page_size);
  // Taken back from the editors rather than from p: if an editor alters the text it is given, as a
  // maximum length does, that is not mistaken for a user's change.
  t_regant = Campos();
}

void TfrmParSistema::btnFecharClick()
{
  const TParSistema atual = Campos();
  const TFalhaParSistema falha = VerificaParSistema(atual);
  if (falha.campo >= 0) {
    Dialogs::Erro(falha.mensagem);
    QLineEdit *e = Campo(falha.campo);
    // Only the failing field returns to its shown value; edits in the other two stay. With "abc"
    // typed as the quotes link, campo is 0 and the old link comes back while a new page size is
    // kept. The dialog remains open.
    e->setText(falha.campo == 0 ? t_regant.link_cotacoes
                                : falha.campo == 1 ? t_regant.link_clas_setor : t_regant.vlr_page_size);
    e->setFocus();
    return;
  }
  // Compared untrimmed: blanks typed around a value count as a change.
  const bool alterou = !(atual == t_regant);
  // The server's parameters serve every installation.
  if (alterou && Dialogs::Confirmacao(QStringLiteral("Confirma a alteração dos parâmetros?")))
    AtualizaParSistema(atual);
  // Also reached when nothing changed or the confirmation was declined; the edits are then
  // dropped. If "500" was shown and "500 " typed, the question appears, and accepting it stores
  // "500" because the write trims.
  accept();
}
