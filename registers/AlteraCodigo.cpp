/*
 * Runs the dialog that moves a stock from one code to another in the databases. The old code is
 * g_cod_acao_sel, read when the form is shown and again on OK; the new one is typed or picked from
 * recently quoted codes, so g_dat_acao_nova must hold its threshold before FormShow fills the
 * list. OK passes both codes through ValidaAlteraCodigo, asks for confirmation, and then moves and
 * publishes the change through GravaDoisBancos. A refusal, a No or a failed write leaves the
 * dialog open; only a finished change resets the shared calculation dates and highlights and
 * closes it.
 */
#include "registers/AlteraCodigo.h"

#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/sync/AlteracaoCodigo.h"
#include "core/sync/Sincronizacao.h"
#include "core/widgets/GuardaMensagem.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "registers/common/MaiusculasDigitadas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// Both codes are spot-market codes, whatever market the session shows.
QString condicaoVista() { return ObtemSqlTipoMercado(0); }

// Looks in the quotes without a market condition, so a code quoted in whichever market counts as
// found.
bool existeCotacaoAcao(const QString &codigo)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  return Existe(escreve(q, {"select count(*) as QTD",
                            "  from COTACAO",
                            " where COD_ACAO = :CodAcao"},
                       "CodAcao", codigo));
}

}  // namespace

// Offers the codes whose first quote is later than g_dat_acao_nova, the newest first and equal
// dates by code. The comparison is strict: with a threshold of 10/03, a code first quoted on 10/03
// is left out and one from 11/03 is listed.
QStringList SelecionaCandidatosAlteraCodigo(const QString &codigoDe)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select b.COD_ACAO, min(a.DAT_ACAO) as DAT_ACAO"});
  AcrescentaCotacoesAcoes(q, {QStringLiteral("b.COD_ACAO <> :CodAcao"), condicaoVista()});
  // The date test is on min(), an aggregate, so it has to stand in "having", after the grouping;
  // in "where" it would drop old quotes and let old codes through.
  acrescenta(q, {" group by b.COD_ACAO",
                 "having min(a.DAT_ACAO) > :DatAcao",
                 " order by 2 desc, 1"});
  q.ParamByName(QStringLiteral("CodAcao")).AsString(codigoDe);
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(g_dat_acao_nova);
  return PrimeiraColuna(q);
}

// Returns the message of the first check that fails, empty when the move may go ahead. The list is
// only a suggestion: a typed code outside it passes as long as ContaAcao finds it.
QString ValidaAlteraCodigo(const QString &codigoDe, const QString &codigoPara)
{
  // Moving a code onto itself has nothing to move: refused like an unknown
  // code, before anything is written.
  if (codigoPara.isEmpty() || codigoPara == codigoDe || ContaAcao(codigoPara) == 0)
    return QStringLiteral("Campo \"Para Código\" vazio ou inválido.");
  // A code of 5 characters can't become one of 6, even when both exist.
  if (codigoPara.size() != codigoDe.size())
    return QStringLiteral("Códigos das ações não têm o mesmo tamanho.");
  if (!existeCotacaoAcao(codigoDe))
    return QStringLiteral("Ação \"%1\" não encontrada.").arg(codigoDe);
  return QString();
}

TfrmAlteraCodigo::TfrmAlteraCodigo() : TDialogoTela(QStringLiteral("frmAlteraCodigo"), QStringLiteral("Altera Código Ação"))
{
  setFixedSize(440, 170);

  auto *lblDe = new QLabel(QStringLiteral("De Código"), this);
  lblDe->setGeometry(12, 16, 90, 20);
  editCodigoDe = new QLineEdit(this);
  editCodigoDe->setObjectName(QStringLiteral("editCodigoDe"));
  editCodigoDe->setReadOnly(true);
  editCodigoDe->setGeometry(104, 14, 322, 24);

  auto *lblPara = new QLabel(QStringLiteral("Para Código"), this);
  lblPara->setGeometry(12, 56, 90, 20);
  cboxCodAcao = new QComboBox(this);
  cboxCodAcao->setObjectName(QStringLiteral("cboxCodAcao"));
  cboxCodAcao->setEditable(true);
  // Typed text never joins the list, whose first item is the fallback in cboxCodAcaoChange.
  cboxCodAcao->setInsertPolicy(QComboBox::NoInsert);
  cboxCodAcao->setGeometry(104, 54, 110, 24);
  editDesAcao = new QLineEdit(this);
  editDesAcao->setObjectName(QStringLiteral("editDesAcao"));
  editDesAcao->setReadOnly(true);
  editDesAcao->setGeometry(222, 54, 204, 24);

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setGeometry(254, 124, 80, 28);
  btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
  btnFechar->setGeometry(346, 124, 80, 28);

  PassaFoco(editCodigoDe, cboxCodAcao);
  PassaFoco(editDesAcao, cboxCodAcao);
  AvancaComEnter(cboxCodAcao);
  // Codes are typed in upper case.
  MaiusculasAoDigitar(cboxCodAcao->lineEdit());
  connect(cboxCodAcao, &QComboBox::editTextChanged, this, &TfrmAlteraCodigo::cboxCodAcaoChange);
  connect(btnOK, &QPushButton::clicked, this, &TfrmAlteraCodigo::btnOKClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAlteraCodigo::FormShow()
{
  const QString de = g_cod_acao_sel.trimmed();
  editCodigoDe->setText(de + QStringLiteral(" - ") + ObtemNomeAcao(de, condicaoVista()));
  {
    // Filling an editable combo box puts its first item in the edit field; unblocked, that would
    // look up a name for a choice nobody made.
    QSignalBlocker bloqueio(cboxCodAcao);
    cboxCodAcao->clear();
    cboxCodAcao->addItems(SelecionaCandidatosAlteraCodigo(de));
  }
  limpaEscolha();
  cboxCodAcao->setFocus();
}

void TfrmAlteraCodigo::limpaEscolha()
{
  QSignalBlocker bloqueio(cboxCodAcao);
  cboxCodAcao->setCurrentIndex(-1);
  cboxCodAcao->setEditText(QString());
  // Cleared by hand, since the blocked signal doesn't reach cboxCodAcaoChange.
  editDesAcao->clear();
}

// Runs on typing and on picking alike. Text that VerTamanhoCodAcao refuses is replaced by the
// first candidate, or by nothing when the list is empty.
void TfrmAlteraCodigo::cboxCodAcaoChange()
{
  const QString texto = cboxCodAcao->currentText().trimmed();
  if (!VerTamanhoCodAcao(texto)) {
    // Without the block, the replacement text would call this slot again from within itself.
    QSignalBlocker bloqueio(cboxCodAcao);
    cboxCodAcao->setCurrentIndex(cboxCodAcao->count() > 0 ? 0 : -1);
    cboxCodAcao->setEditText(cboxCodAcao->count() > 0 ? cboxCodAcao->itemText(0) : QString());
    editDesAcao->setText(cboxCodAcao->count() > 0 ? ObtemNomeAcao(cboxCodAcao->itemText(0), condicaoVista())
                                                  : QString());
    cboxCodAcao->setFocus();
    return;
  }
  editDesAcao->setText(texto.isEmpty() ? QString() : ObtemNomeAcao(texto, condicaoVista()));
}

void TfrmAlteraCodigo::btnOKClick()
{
  const QString de = g_cod_acao_sel.trimmed();
  const QString para = cboxCodAcao->currentText().trimmed().toUpper();
  if (const QString recusa = ValidaAlteraCodigo(de, para); !recusa.isEmpty()) {
    Dialogs::Erro(recusa);
    limpaEscolha();
    cboxCodAcao->setFocus();
    return;
  }
  if (!Dialogs::Confirmacao(QStringLiteral("Confirma a alteração do código da ação de \"%1\" para \"%2\"? "
                                                    "As ações de outros mercados também serão alteradas.")
                                         .arg(de, para), Dialogs::Padrao::Nao)) {
    cboxCodAcao->setFocus();
    return;
  }

  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Alterando o código da ação..."));
  t_altaca alteracao;
  alteracao.cod_acao_de = de;
  alteracao.cod_acao_para = para;
  alteracao.dat_inclusao = FromQDate(Clock::hoje());
  // The moved rows, the published change and the local twin together: a
  // failed move publishes and records nothing, and a refused publication
  // takes the move back.
  const bool gravou = GravaDoisBancos(
      "AlteraCodigo",
      [&] {
        AlteraCodigo(de, para, QStringLiteral("N"));
        PublicaAlteracaoAcao(alteracao);
        if (VerUsuarioAdministrador())
          GravaAlteracaoAplicada(alteracao);
      },
      [&] { espera.Fecha(); });
  // The typed code stays in place, so OK can be pressed again.
  if (!gravou) {
    cboxCodAcao->setFocus();
    return;
  }
  g_dat_calc_setores = 0;
  g_dat_calc_acoes = 0;
  ZeraDestaques();
  // The guard would otherwise last until the method returns, leaving the wait box up behind the
  // closing message.
  espera.Fecha();
  Dialogs::Informacao(QStringLiteral("Alteração do código da ação concluída."));
  accept();
}
