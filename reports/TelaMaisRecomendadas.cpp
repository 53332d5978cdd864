/*
 * Shows the most recommended stocks or sectors, with one class serving both through m_setores.
 * FormShow takes the filter and the recommendation month from the session, and OK uses them with
 * the current market and latest quote date to read the rows. Those rows feed the preview first and
 * then, if the box is ticked, the spreadsheet, so both show the same data.
 */
#include "reports/TelaMaisRecomendadas.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "platform/Planilha.h"
#include "reports/MaisRecomendadas.h"
#include "reports/common/PlanilhaRelatorio.h"
#include "reports/common/PreviaRelatorio.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// The caption names the market, set at every showing.
TfrmMaisRecom::TfrmMaisRecom(bool setores)
    : TDialogoTela(setores ? QStringLiteral("frmSetoresMaisRecom") : QStringLiteral("frmAcoesMaisRecom")),
      m_setores(setores)
{
  cboxExportar = new QCheckBox(QStringLiteral("Exportar para Excel"), this);
  cboxExportar->setObjectName(QStringLiteral("cboxExportar"));
  // A checkbox does not react to Enter by itself; the filter makes the key toggle it.
  cboxExportar->installEventFilter(this);
  btnOK = Botao(QStringLiteral("OK"), "btnOK", true);
  btnFechar = Botao(QStringLiteral("Fechar"), "btnFechar", true);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(cboxExportar);
  layout->addLayout(LinhaBotoes({btnOK, btnFechar}, Alinhamento::Direita));
  // The signal is clicked, not toggled, because setChecked does not emit it. The handler can thus
  // untick the box without calling itself again.
  connect(cboxExportar, &QCheckBox::clicked, this, &TfrmMaisRecom::cboxExportarClick);
  connect(btnOK, &QPushButton::clicked, this, &TfrmMaisRecom::btnOKClick);
  connect(btnFechar, &QPushButton::clicked, this, &TfrmMaisRecom::btnFecharClick);
}

bool TfrmMaisRecom::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == cboxExportar && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      cboxExportar->setChecked(!cboxExportar->isChecked());
      // Changing the state from code emits no clicked signal, so the spreadsheet check must be
      // called by hand. Returning true then keeps Enter from reaching the dialog, where it could
      // press a button.
      cboxExportarClick();
      return true;
    }
  }
  return TDialogoTela::eventFilter(objeto, evento);
}

// Runs at each showing, so a change of market or parameters made while the dialog was hidden is
// picked up here.
void TfrmMaisRecom::FormShow()
{
  setWindowTitle((m_setores ? QStringLiteral("Setores Mais Recomendados - ") : QStringLiteral("Ações Mais Recomendadas - ")) +
                 ObtemDesMercado(g_parame.cod_mercado));
  m_filtro = GeraFiltroAcoes(g_parame.cod_mercado);
  m_dat_cart_recom = ObtemDatCartRecom();
  // Only the stock variant sets this shared date, counting nro_acoes_novas days back from the
  // latest quote.
  if (!m_setores)
    g_dat_acao_nova = SomaDiasUteis(static_cast<SmallInt>(-g_parame.nro_acoes_novas), QStringLiteral("N"),
                                    g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
  cboxExportar->setChecked(false);
  btnOK->setFocus();
}

// The box stays ticked only if the spreadsheet program is found, so OK can rely on its state
// without asking again.
void TfrmMaisRecom::cboxExportarClick()
{
  // VerExcelInstalado tells the user itself.
  if (cboxExportar->isChecked() && !VerExcelInstalado())
    cboxExportar->setChecked(false);
}

void TfrmMaisRecom::btnOKClick()
{
  t_param_recomendadas p;
  p.idf_usuario = g_idf_usuario;
  p.cod_mercado = g_parame.cod_mercado;
  p.dat_cart_recom = m_dat_cart_recom;
  p.dat_acao = g_dat_cot_maxima;
  p.filtro = m_filtro;
  const QList<t_linha_recomendada> linhas = ObtemMaisRecomendadas(m_setores, p);
  // An empty result stops here, before any report or sheet is built.
  if (linhas.isEmpty()) {
    Dialogs::Erro(m_setores ? QStringLiteral("Nenhum setor encontrado para esse mercado.")
                            : QStringLiteral("Nenhuma ação encontrada para esse mercado."));
    btnOK->setFocus();
    return;
  }
  QList<Listagem::Registro> registros;
  const Listagem::Definicao d = DefinicaoRelMaisRecom(m_setores, m_dat_cart_recom, linhas, registros);
  // The rows stay alive in this method through both outputs, which is why the export below can
  // capture them by reference.
  PrevisualizaRelatorio(d, registros, this);
  // The sheet's rows are few: each one is seen on the bar.
  if (cboxExportar->isChecked())
    ExportaPlanilhaRelatorio(
        static_cast<int>(linhas.size()),
        [this, &linhas](Planilha &planilha) {
          PreenchePlanilhaMaisRecom(planilha, m_setores, m_dat_cart_recom, linhas);
        },
        TProgresso::Ritmo::CadaPosicao);
  btnOK->setFocus();
}

void TfrmMaisRecom::btnFecharClick() { reject(); }
