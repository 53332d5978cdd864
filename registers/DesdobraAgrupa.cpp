/*
 * Applies a split or a grouping to the stock in g_cod_acao_sel and records it. FormShow fills the
 * fields and the default date, and the radio buttons only change how the proportion reads.
 * btnOKClick does the rest in a fixed order: date, quote on that date, proportion, repeated
 * correction, confirmation, and only then the write through GravaDoisBancos. A refused step leaves
 * the dialog open with the focus on a field. One t_corcot record carries the operation from the
 * checks to the write, and the highlights and calculation dates are reset only after success.
 */
#include "registers/DesdobraAgrupa.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/sync/Desdobramentos.h"
#include "core/sync/Sincronizacao.h"
#include "core/widgets/Calendario.h"
#include "core/widgets/GuardaMensagem.h"
#include "platform/Dialogs.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using ComandosSql::escreve;

namespace {

// btnOKClick chooses between the two messages: this one when the text gives no number, the next
// one when the number is 1 or less.
const QString kProporcaoVazia = QStringLiteral("Campo \"Proporção  1 :\" vazio ou inválido.");
const QString kProporcaoMenor = QStringLiteral("Campo \"Proporção  1 :\" deve ser maior que 1.");

// The stock's own market code (ACAO.COD_TIPO_MERCADO); empty when unknown.
QString tipoMercadoAcao(const QString &codigo)
{
  // The trim matters because btnOKClick compares the result with "010" exactly; padding would send
  // the stock down the other branch.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  return PrimeiroValor(escreve(q, {"select COD_TIPO_MERCADO",
                                   "  from ACAO",
                                   " where COD_ACAO = :CodAcao"},
                              "CodAcao", codigo))
      .AsString()
      .trimmed();
}

}  // namespace

std::optional<Currency> LeProporcaoDesdobra(const QString &texto)
{
  QString t = texto.trimmed();
  // Points become commas first, so "1.5" and "1,5" read alike, while "1.234,5" turns into
  // "1,234,5" and is refused below for its two commas.
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  // One decimal comma at most: "1,2,3" is no number, and no grouping
  // separator can reach here once the points became commas.
  if (t.isEmpty() || t.count(QLatin1Char(',')) > 1)
    return std::nullopt;
  return Currency::parse(t);
}

QString MsgConfirmacaoDesdobra(const QString &operacao, const QString &codigo, const QString &data,
                               const QString &proporcao)
{
  QString texto = QStringLiteral("Confirma o %1 da ação \"%2\" a partir de %3").arg(operacao, codigo, data);
  // A proportion of 2 reads "2:1" for a split and "1:2" for a grouping, with the fixed 1 on the
  // same side as on the screen.
  if (operacao == QLatin1String("DESDOBRAMENTO"))
    texto += QStringLiteral(", na proporção de %1:1?").arg(proporcao);
  else
    texto += QStringLiteral(", na proporção de 1:%1?").arg(proporcao);
  return texto;
}

TfrmDesdobraAgrupa::TfrmDesdobraAgrupa()
    : TDialogoTela(QStringLiteral("frmDesdobraAgrupa"), QStringLiteral("Desdobra/Agrupa"))
{
  setFixedSize(440, 220);

  auto *lblAcao = new QLabel(QStringLiteral("Ação"), this);
  lblAcao->setGeometry(12, 16, 40, 20);
  editDesAcao = new QLineEdit(this);
  editDesAcao->setObjectName(QStringLiteral("editDesAcao"));
  editDesAcao->setReadOnly(true);
  editDesAcao->setGeometry(56, 14, 370, 24);

  rgrpFuncao = new QGroupBox(QStringLiteral(" Operação "), this);
  rgrpFuncao->setObjectName(QStringLiteral("rgrpFuncao"));
  rgrpFuncao->setGeometry(12, 50, 180, 84);
  rbtnDesdobramento = new QRadioButton(QStringLiteral("Desdobramento"), rgrpFuncao);
  rbtnAgrupamento = new QRadioButton(QStringLiteral("Agrupamento"), rgrpFuncao);
  auto *funcoes = new QVBoxLayout(rgrpFuncao);
  funcoes->addWidget(rbtnDesdobramento);
  funcoes->addWidget(rbtnAgrupamento);

  auto *lblData = new QLabel(QStringLiteral("A Partir De"), this);
  lblData->setGeometry(224, 50, 100, 20);
  medtData = new QLineEdit(this);
  medtData->setObjectName(QStringLiteral("medtData"));
  medtData->setInputMask(QStringLiteral("99/99/9999;_"));
  medtData->setGeometry(224, 70, 100, 24);

  lblProporcao = new QLabel(QStringLiteral("Proporção"), this);
  lblProporcao->setGeometry(224, 100, 80, 20);
  lblUm = new QLabel(QStringLiteral("  1 :"), this);
  lblUm->setGeometry(210, 124, 30, 20);
  editProporcao = new QLineEdit(this);
  editProporcao->setObjectName(QStringLiteral("editProporcao"));
  // The six characters include the separator, so "999,99" just fits.
  editProporcao->setMaxLength(6);
  editProporcao->setGeometry(240, 120, 64, 24);
  lblDois = new QLabel(QStringLiteral("  : 1"), this);
  lblDois->setGeometry(304, 124, 30, 20);

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setGeometry(254, 178, 80, 28);
  btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
  btnFechar->setGeometry(346, 178, 80, 28);

  editDesAcao->installEventFilter(this);
  // Also the filter of the date's focus and click rules (eventFilter).
  AvancaComEnter(medtData, true);
  AvancaComEnter(editProporcao, true);
  connect(rbtnDesdobramento, &QRadioButton::clicked, this, &TfrmDesdobraAgrupa::rgrpFuncaoClick);
  connect(rbtnAgrupamento, &QRadioButton::clicked, this, &TfrmDesdobraAgrupa::rgrpFuncaoClick);
  connect(btnOK, &QPushButton::clicked, this, &TfrmDesdobraAgrupa::btnOKClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  rbtnDesdobramento->setChecked(true);
}

bool TfrmDesdobraAgrupa::eventFilter(QObject *objeto, QEvent *evento)
{
  // Focus that lands on the read-only name is passed on to the checked operation.
  if (objeto == editDesAcao && evento->type() == QEvent::FocusIn) {
    (rbtnDesdobramento->isChecked() ? rbtnDesdobramento : rbtnAgrupamento)->setFocus();
    return false;
  }
  // There is no return here: once the date is remembered, the event still goes on to the base
  // filter.
  if (objeto == medtData && evento->type() == QEvent::FocusIn)
    medtDataEnter();
  // The release is consumed because medtDataClick has by then moved the focus or set the selection
  // itself.
  if (objeto == medtData && evento->type() == QEvent::MouseButtonRelease) {
    medtDataClick();
    return true;
  }
  return TDialogoTela::eventFilter(objeto, evento);
}

QString TfrmDesdobraAgrupa::Operacao() const
{
  return rbtnDesdobramento->isChecked() ? QStringLiteral("DESDOBRAMENTO") : QStringLiteral("AGRUPAMENTO");
}

void TfrmDesdobraAgrupa::FormShow()
{
  editDesAcao->setText(g_cod_acao_sel + QStringLiteral(" - ") + ObtemNomeAcao(g_cod_acao_sel, g_sql_tipo_mercado));
  rbtnDesdobramento->setChecked(true);
  // Called by hand because setChecked emits no clicked signal; without it the labels could still
  // show the operation of the previous use.
  rgrpFuncaoClick();
  // Must be set before the next statement, which counts one business day back from it.
  g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
  m_dat_padrao = SomaDiasUteis(-1, QStringLiteral("N"), g_dat_cot_maxima, g_dat_cot_maxima,
                               ObtemDatCotMinima(g_sql_tipo_mercado));
  // Zero means there is no default date, and the field starts blank.
  medtData->setText(m_dat_padrao != 0 ? DateToStr(m_dat_padrao) : QString());
  m_data_lembrada = medtData->text();
  editProporcao->clear();
  editProporcao->setFocus();
}

void TfrmDesdobraAgrupa::rgrpFuncaoClick()
{
  const bool desdobramento = rbtnDesdobramento->isChecked();
  // For a grouping the caption moves 14 pixels left, to 210, where the "1 :" label in front of the
  // field begins.
  lblProporcao->move(desdobramento ? 224 : 210, lblProporcao->y());
  lblDois->setVisible(desdobramento);
  lblUm->setVisible(!desdobramento);
  editProporcao->setFocus();
}

// Keeps the text the field had on entry, which btnOKClick puts back when it refuses the date.
void TfrmDesdobraAgrupa::medtDataEnter() { m_data_lembrada = medtData->text(); }

void TfrmDesdobraAgrupa::medtDataClick()
{
  // The picker needs a day to open on: an invalid field opens it on the
  // default date; OK still refuses the field as it stands.
  TDateTime data = 0;
  if (!TryStrToDate(medtData->text().trimmed(), data))
    data = m_dat_padrao;
  if (AbreCalendario(QStringLiteral("DC"), 0, data)) {
    // AbreCalendario hands the chosen day back through the global g_dat_calendario, so it is read
    // only after a true result.
    medtData->setText(DateToStr(g_dat_calendario));
    medtData->end(false);
    focusNextChild();
  } else {
    medtData->selectAll();
  }
}

void TfrmDesdobraAgrupa::btnOKClick()
{
  TDateTime data = 0;
  if (!TryStrToDate(medtData->text().trimmed(), data)) {
    Dialogs::Erro(QStringLiteral("Campo \"A Partir De\" vazio ou inválido."));
    // The text is restored before the focus returns, so medtDataEnter remembers the restored date
    // and not the refused one.
    medtData->setText(m_data_lembrada);
    medtData->setFocus();
    return;
  }
  if (!ExisteCotacaoData(g_sql_tipo_mercado, data)) {
    Dialogs::Erro(QStringLiteral("Não existe cotação na data escolhida."));
    medtData->setText(m_data_lembrada);
    medtData->setFocus();
    return;
  }
  QString texto = editProporcao->text();
  texto.replace(QLatin1Char('.'), QLatin1Char(','));
  // Written back with its comma, so that the field, the confirmation and AplicaDesdobraAgrupa all
  // have the same proportion.
  editProporcao->setText(texto);
  const std::optional<Currency> proporcao = LeProporcaoDesdobra(texto);
  // The limit itself is refused: "1" and "0,5" get kProporcaoMenor, "1,01" passes, and unreadable
  // text gets kProporcaoVazia.
  if (!proporcao || *proporcao <= Currency::fromInt(1)) {
    Dialogs::Erro(proporcao ? kProporcaoMenor : kProporcaoVazia);
    editProporcao->clear();
    editProporcao->setFocus();
    return;
  }

  const QString operacao = Operacao();
  t_corcot correcao;
  correcao.cod_acao = g_cod_acao_sel.trimmed();
  // Only the first letter goes into the record: "D" for a split, "A" for a grouping.
  correcao.cod_operacao = operacao.left(1);
  correcao.dat_inicio = data;
  correcao.vlr_proporcao = *proporcao;
  // A correction applied twice would divide or multiply the prices twice.
  if (ExisteCorrecaoAplicada(correcao)) {
    Dialogs::Erro(QStringLiteral("Operação já aplicada à ação nessa data e proporção."));
    editProporcao->setFocus();
    return;
  }

  const QString dataTexto = medtData->text().trimmed();
  const QString proporcaoTexto = texto.trimmed();
  // The preset answer is No, so a stray Enter changes no prices.
  if (!Dialogs::Confirmacao(MsgConfirmacaoDesdobra(operacao, correcao.cod_acao, dataTexto, proporcaoTexto), Dialogs::Padrao::Nao)) {
    editProporcao->setFocus();
    return;
  }

  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem,
                         QStringLiteral("Aguarde. Efetuando o ") + operacao.toLower() + QStringLiteral("..."));
  // Filled in after ExisteCorrecaoAplicada has run, so that check cannot depend on it. Market code
  // "010" gives "V"; another code, or an unknown one, gives "U".
  correcao.idc_tipo = tipoMercadoAcao(correcao.cod_acao) == QLatin1String("010") ? QStringLiteral("V")
                                                                                : QStringLiteral("U");
  // The local prices, the published row and the local twin together: a
  // correction other installations never receive is not applied here either.
  const bool gravou = GravaDoisBancos(
      "DesdobraAgrupa",
      [&] {
        AplicaDesdobraAgrupa(operacao, correcao.cod_acao, dataTexto, proporcaoTexto, correcao.idc_tipo,
                             QStringLiteral("C"));
        PublicaCorrecaoCotacao(correcao);
        // The local record is written only for an administrator and when ExisteAcao finds the
        // stock; the price change and the published row do not depend on this test.
        if (VerUsuarioAdministrador() && ExisteAcao(correcao.cod_acao))
          GravaCorrecaoAplicada(correcao);
      },
      [&] { espera.Fecha(); });
  // On failure the dialog stays open with its fields as typed, ready for another try.
  if (!gravou) {
    editProporcao->setFocus();
    return;
  }
  // The changed prices make earlier highlights and calculations stale, so they are reset here,
  // after the write has succeeded.
  ZeraDestaques();
  g_dat_calc_setores = 0;
  g_dat_calc_acoes = 0;
  espera.Fecha();
  Dialogs::Informacao(operacao.left(1) + operacao.mid(1).toLower() + QStringLiteral(" concluído."));
  accept();
}
