/*
 * Moves the selected stocks from one sector to another, working by the first four characters of
 * their codes. btnOKClick checks the target sector, asks for confirmation, reads the selected
 * codes in order and passes them to TrocaSetorAcoes, which cuts them to one code per prefix and
 * updates the local ACAO table. For an administrator the moves are also recorded in the remote
 * troca_setor, together with the local update. The dialog depends on Selecao and g_des_setor_sel
 * being set before it is shown.
 */
#include "registers/TrocaSetor.h"

#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "core/data/TamanhosColunas.h"
#include "core/widgets/CombosCotacoes.h"
#include "core/widgets/LimiteColunas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "registers/common/MaiusculasDigitadas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

bool ExisteSetor(const QString &des_setor)
{
  // A text too long for the column cannot match a row, so it is refused without a query.
  if (!CabeNaColuna(des_setor, u"SETOR.DES_SETOR"))
    return false;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  return Existe(escreve(q, {"select count(*) as QTD",
                            "  from SETOR",
                            " where DES_SETOR = :DesSetor"},
                       "DesSetor", des_setor));
}

// Each code is compared only with the one before it, so the input has to be sorted. ABCD3, ABCD4,
// WXYZ3 gives ABCD3 and WXYZ3, but ABCD3, WXYZ3, ABCD4 would give all three.
QStringList PrefixosTrocaSetor(const QStringList &codigos)
{
  QStringList primeiros;
  QString anterior;
  for (const QString &c : codigos) {
    const QString codigo = c.trimmed();
    // The first code is taken without a comparison, as there is nothing before it yet.
    if (primeiros.isEmpty() || codigo.left(4) != anterior.left(4))
      primeiros << codigo;
    // Updated for skipped codes too, so the comparison is with the direct neighbor.
    anterior = codigo;
  }
  return primeiros;
}

QStringList SelecionaAcoesTrocaSetor(const t_estado_navegacao &selecao)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  // The join leaves out stocks that have no matching sector, and gives the added conditions both
  // tables to refer to.
  escreve(q, {"select b.COD_ACAO",
              "  from ACAO b, SETOR c",
              " where b.IDF_SETOR = c.IDF_SETOR"});
  AcrescentaCondicao(q, g_sql_tipo_mercado);
  AcrescentaCondicao(q, selecao.des_condicao);
  // Added after the conditions because they extend the where clause. This order is also what
  // PrefixosTrocaSetor relies on.
  acrescenta(q, {" order by b.COD_ACAO"});
  AtribuiCondicaoPesquisa(q, selecao);
  return PrimeiraColuna(q);
}

namespace {

// Runs one update per prefix and leaves the commit to the caller, so that it can serve both the
// local and the two-database path.
void moveLocal(const QStringList &prefixos, int32_t idfPara)
{
  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
  escreve(l, {"update ACAO",
              "   set IDF_SETOR = :IdfSetor",
              " where COD_ACAO like :CodAcao"});
  for (const QString &codigo : prefixos) {
    l.ParamByName(QStringLiteral("IdfSetor")).AsInteger(idfPara);
    // The prefix is bound, never pasted into the statement's text.
    l.ParamByName(QStringLiteral("CodAcao")).AsString(codigo.left(4) + QLatin1Char('%'));
    l.ExecSQL();
  }
}

}  // namespace

bool TrocaSetorAcoes(const QStringList &codigos, const QString &de, const QString &para, bool publica)
{
  const QStringList prefixos = PrefixosTrocaSetor(codigos);
  // The sector's id is looked up once, before any transaction of this function begins.
  const int32_t idfPara = ObtemIdfSetor(para.trimmed());
  if (!publica) {
    try {
      // An exception leaves this block before Confirma is reached, so the updates are not
      // confirmed and the user is told to try again.
      TGuardaTransacao local(dtmTabelas->ibtransAcoes());
      moveLocal(prefixos, idfPara);
      local.Confirma();
      return true;
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("AtuTrocaSetor"), e.Message());
      Dialogs::Erro(QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde."));
      return false;
    }
  }
  return GravaDoisBancos("AtuTrocaSetor", [&] {
    moveLocal(prefixos, idfPara);
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(r, {"insert into troca_setor (cod_acao, des_setor_de, des_setor_para, dat_inclusao)",
                "  values (:CodAcao, :DesSetorDe, :DesSetorPara, :DatInclusao)"});
    for (const QString &codigo : prefixos) {
      // The whole first code of the prefix is recorded, not its four characters: ABCD3 and ABCD4
      // leave one row, with ABCD3.
      r.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      r.ParamByName(QStringLiteral("DesSetorDe")).AsString(de.trimmed());
      r.ParamByName(QStringLiteral("DesSetorPara")).AsString(para.trimmed());
      r.ParamByName(QStringLiteral("DatInclusao")).AsDate(FromQDate(Clock::hoje()));
      r.ExecSQL();
    }
  });
}

// ------------------------------------------------------------------ screen

TfrmTrocaSetor::TfrmTrocaSetor() : TDialogoTela(QStringLiteral("frmTrocaSetor"), QStringLiteral("Troca Setor"))
{
  editSetorDe = new QLineEdit(this);
  editSetorDe->setObjectName(QStringLiteral("editSetorDe"));
  editSetorDe->setReadOnly(true);
  editSetorDe->setMinimumWidth(300);
  cboxDesSetor = new QComboBox(this);
  cboxDesSetor->setObjectName(QStringLiteral("cboxDesSetor"));
  cboxDesSetor->setEditable(true);
  // Pressing Enter on a typed text must not add it to the list as if it were a sector; btnOKClick
  // checks the text against the table.
  cboxDesSetor->setInsertPolicy(QComboBox::NoInsert);
  cboxDesSetor->setMaxVisibleItems(16);
  LimitaAsColunas(cboxDesSetor, {u"SETOR.DES_SETOR"});
  MaiusculasAoDigitar(cboxDesSetor);
  btnOK = Botao(QStringLiteral("OK"), "btnOK");
  btnFechar = Botao(QStringLiteral("Fechar"), "btnFechar");

  auto *campos = new QFormLayout;
  campos->addRow(QStringLiteral("De Setor"), editSetorDe);
  campos->addRow(QStringLiteral("Para Setor"), cboxDesSetor);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(campos);
  layout->addLayout(LinhaBotoes({btnOK, btnFechar}, Alinhamento::Direita));
  // The From sector is shown, never typed: entering it moves on.
  PassaFoco(editSetorDe, cboxDesSetor);
  connect(btnOK, &QPushButton::clicked, this, &TfrmTrocaSetor::btnOKClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTrocaSetor::FormShow()
{
  editSetorDe->setText(g_des_setor_sel);
  PreencheComboSetores(QStringLiteral("R"), cboxDesSetor);
  // Filling the combo may leave an item current. Clearing both the index and the text means the
  // user has to name the target sector.
  cboxDesSetor->setCurrentIndex(-1);
  cboxDesSetor->setEditText(QString());
  cboxDesSetor->setFocus();
}

void TfrmTrocaSetor::btnOKClick()
{
  const QString para = cboxDesSetor->currentText();
  if (!ExisteSetor(para)) {
    Dialogs::Erro(QStringLiteral("Campo \"Setor Para\" vazio ou inválido."));
    cboxDesSetor->setCurrentIndex(-1);
    cboxDesSetor->setEditText(QString());
    cboxDesSetor->setFocus();
    return;
  }
  // The count only picks the singular or plural wording; the codes to move come from the query
  // below.
  const QString pergunta = Selecao.qtd_registros == 1
                               ? QStringLiteral("Confirma a troca de setor do registro selecionado?")
                               : QStringLiteral("Confirma a troca de setor dos registros selecionados?");
  // The default answer is No, since the move also reaches stocks outside the selection.
  if (!Dialogs::Confirmacao(pergunta + QStringLiteral("\nAs ações de outros mercados também serão atualizadas."), Dialogs::Padrao::Nao)) {
    cboxDesSetor->setFocus();
    return;
  }
  const QStringList codigos = SelecionaAcoesTrocaSetor(Selecao);
  if (!TrocaSetorAcoes(codigos, editSetorDe->text(), para, VerUsuarioAdministrador()))
    return;  // the dialog stays with its inputs for another try
  // Reached only after a successful move, so a failed one leaves the dates as they were.
  g_dat_calc_setores = 0;
  g_dat_calc_acoes = 0;
  Dialogs::Informacao(QStringLiteral("Troca de setor concluída."));
  accept();
}
