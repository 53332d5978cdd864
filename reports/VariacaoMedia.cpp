/*
 * Runs the average variation report for all stocks or for a single one. Showing the dialog fills
 * the stock list when the market has changed; OK validates the entry and the stock, publishes the
 * period in the globals, counts the quotes and lets the calculation fill T_REL_COTACAO. The daily
 * averages are then read back from that table, while the period's variation and the closes come
 * straight from the calculation's result. Both are gathered in m_relatorio, which is previewed and
 * kept.
 */
#include "reports/VariacaoMedia.h"

#include "core/base/DiasUteis.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"
#include "core/widgets/CombosCotacoes.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/LimiteColunas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "registers/common/MaiusculasDigitadas.h"
#include "reports/CotacoesPeriodo.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using ComandosSql::acrescenta;

namespace {

// Entry 0 of g_cod_mercado_ant: the market the stock list was built for.
constexpr size_t ListaAcoes = 0;

TDateTime somaDias(int dias, TDateTime data)
{
  return SomaDiasUteis(static_cast<SmallInt>(dias), QStringLiteral("N"), data, g_dat_cot_maxima, g_dat_cot_minima);
}

}  // namespace

// Returns an empty list when the table has no rows. It must be called after the calculation has
// filled the table and before the cleanup guard goes out of scope.
QList<t_dia_variacao> LeTRelCotacaoVariacao()
{
  QList<t_dia_variacao> dias;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryRelAuxiliar")};
  q.SqlAdd(QStringLiteral("select DAT_ACAO, ") + ColunaDecimalTexto(QString(), QStringLiteral("VLR_VARIACAO")));
  acrescenta(q, {"  from T_REL_COTACAO",
                 "  order by DAT_ACAO"});
  q.Open();
  for (; !q.Eof(); q.Next())
    dias.append({q.Fields(0).AsDateTime(), q.Fields(1).AsCurrency()});
  q.Close();
  return dias;
}

TfrmVariacaoMedia::TfrmVariacaoMedia() : TfrmParamRelatorio(MembroRelatorio::VariacaoMedia)
{
  lblCodAcao = Rotulo(this, "lblCodAcao", QStringLiteral("Ação"));
  lblCodAcao->setGeometry(8, 82, 92, 20);
  cboxCodAcao = new QComboBox(this);
  cboxCodAcao->setObjectName(QStringLiteral("cboxCodAcao"));
  // The field accepts free text, but NoInsert keeps typed codes out of the list and no completer
  // alters them. The text may therefore match no entry, which is why OK validates it.
  cboxCodAcao->setEditable(true);
  cboxCodAcao->setInsertPolicy(QComboBox::NoInsert);
  cboxCodAcao->setCompleter(nullptr);
  cboxCodAcao->setMaxVisibleItems(16);
  LimitaAsColunas(cboxCodAcao, {u"ACAO.COD_ACAO"});
  cboxCodAcao->setGeometry(106, 80, 110, 24);
  MaiusculasAoDigitar(cboxCodAcao->lineEdit());
  // Both objects are watched because an editable combo has its own line edit, which receives the
  // keys while the user types.
  cboxCodAcao->installEventFilter(this);
  cboxCodAcao->lineEdit()->installEventFilter(this);
  FinalizaLayout(116);
}

void TfrmVariacaoMedia::FormShow()
{
  TfrmParamRelatorio::FormShow();
  // After the showing: the list takes its filter and the stable-market flag
  // from it, and the options market's wait box is closed by then.
  if (g_cod_mercado_ant[ListaAcoes] != g_parame.cod_mercado) {
    const TDateTime d = m_param.DataRelatorio();
    PreencheComboAcoes(cboxCodAcao, this, btnOK, btnFechar, g_sql_tipo_mercado, m_param.filtro, g_sql_lista_negra,
                       somaDias(-g_nro_cotacoes, d), d, static_cast<int16_t>(g_nro_cotacoes),
                       g_parame.idc_acao_estavel, g_idc_acoes_estaveis, QStringLiteral("T"));
    g_cod_mercado_ant[ListaAcoes] = g_parame.cod_mercado;
  }
  // Falls back to the first entry only when nothing is selected and nothing is typed, so a code
  // typed earlier survives a new showing.
  if (cboxCodAcao->currentIndex() < 0 && cboxCodAcao->currentText().isEmpty())
    cboxCodAcao->setCurrentIndex(0);
  btnOK->setFocus();
}

bool TfrmVariacaoMedia::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == cboxCodAcao || objeto == cboxCodAcao->lineEdit()) {
    // Enter moves on as Tab does; the other keys, Down among them, keep
    // their list behaviour.
    if (evento->type() == QEvent::KeyPress) {
      const int tecla = static_cast<QKeyEvent *>(evento)->key();
      if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        focusNextChild();
        return true;
      }
    }
    // Goes straight to QDialog, so the filter of TfrmParamRelatorio does not see the events of
    // these two objects.
    return QDialog::eventFilter(objeto, evento);
  }
  return TfrmParamRelatorio::eventFilter(objeto, evento);
}

void TfrmVariacaoMedia::btnOKClick()
{
  if (!VerificaEntrada())
    return;
  TParamRelatorio &p = m_param;

  const QString texto = cboxCodAcao->currentText().trimmed();
  // On a bad stock the buttons are enabled and the wait box closed before the message appears, and
  // the field returns to the first entry.
  if (!ValidaAcaoVariacao(texto)) {
    HabilitaBotoes(true);
    p.FechaEspera();
    Dialogs::Erro(QStringLiteral("Campo \"Ação\" vazio ou inválido."));
    cboxCodAcao->setCurrentIndex(0);
    cboxCodAcao->setFocus();
    return;
  }
  // The entry for all stocks becomes an empty code in the period below, while the report still
  // shows the text as chosen.
  const bool todas = texto == g_des_todas;

  const t_periodo_cotacoes periodo =
      MontaPeriodoCotacoes(p.DataRelatorio(), p.NroValido(), todas ? QString() : texto, p.filtro);
  // This window has g_nro_cotacoes days and ends on the period's last day; it does not depend on
  // the N typed in the dialog, which only shapes the period.
  g_dat_ini_nro_cotacoes = somaDias(-g_nro_cotacoes, periodo.dat_fim);
  p.FechaEspera();
  g_percot.data_ini = DateToStr(periodo.dat_ini);
  g_percot.data_fim = p.data;

  TLeituraPeriodo leitura;
  // Reading starts on the period's first day itself, with no earlier day added.
  if (!HaCotacoes(ContaCotacoesPeriodo(p, periodo, periodo.dat_ini, leitura, [this](bool h) { HabilitaBotoes(h); })))
    return;

  HabilitaBotoes(false);
  {
    // Must outlive the calculation and LeTRelCotacaoVariacao, since the days exist only in the
    // work table until they are copied into m_relatorio.
    LimpezaTRelCotacao limpeza;
    t_resultado_variacao r;
    leitura.Calcula(QStringLiteral("Aguarde. Calculando as variações..."),
                    [&](const QList<t_cotacao_periodo> &linhas, const std::function<void()> &progresso) {
                      r = CalculaVariacaoMedia(periodo, linhas, progresso);
                    });
    // Starts from a blank report so that nothing is left from the previous run. The earlier
    // returns do not touch it, so Relatorio() keeps the last report that got this far.
    m_relatorio = t_rel_variacao();
    m_relatorio.des_nro = editDiasCotacoes->text().trimmed();
    m_relatorio.des_acao = texto;
    m_relatorio.uma_acao = !todas;
    m_relatorio.periodo = r.periodo;
    m_relatorio.primeiro = r.primeiro;
    m_relatorio.ultimo = r.ultimo;
    m_relatorio.dias = LeTRelCotacaoVariacao();
    HabilitaBotoes(true);
    PrevisualizaRelVariacao(m_relatorio, this);
  }
  btnOK->setFocus();
}
