/*
 * Runs the rising and falling stocks report from the dialog's OK button. The steps depend on their
 * order: the entry is validated, the period is worked out and published in the globals that the
 * header reads, the quotes are counted, and then the calculation fills the work table from which
 * the report's days are read. Each early return leaves before the preview.
 */
#include "reports/TelaAcoesAltaBaixa.h"

#include "core/base/DiasUteis.h"
#include "core/data/Global_DB.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "reports/CotacoesPeriodo.h"
#include "reports/RelAcoesAltaBaixa.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

TfrmAcoesAltaBaixa::TfrmAcoesAltaBaixa() : TfrmParamRelatorio(MembroRelatorio::AcoesAltaBaixa)
{
  FinalizaLayout(80);
}

void TfrmAcoesAltaBaixa::btnOKClick()
{
  if (!VerificaEntrada())
    return;
  TParamRelatorio &p = m_param;

  // The empty stock code asks for all stocks.
  const t_periodo_cotacoes periodo = MontaPeriodoCotacoes(p.DataRelatorio(), p.NroValido(), QString(), p.filtro);
  // The stable window of the count is the one ending on D.
  g_dat_ini_nro_cotacoes = SomaDiasUteis(-static_cast<SmallInt>(g_nro_cotacoes), QStringLiteral("N"), periodo.dat_fim,
                                         g_dat_cot_maxima, g_dat_cot_minima);
  p.FechaEspera();
  g_percot.data_ini = DateToStr(periodo.dat_ini);
  g_percot.data_fim = p.data;
  // The day before S only closes S.
  const TDateTime anterior =
      SomaDiasUteis(-1, QStringLiteral("N"), periodo.dat_ini, g_dat_cot_maxima, g_dat_cot_minima);

  TLeituraPeriodo leitura;
  if (!HaCotacoes(ContaCotacoesPeriodo(p, periodo, anterior, leitura, [this](bool h) { HabilitaBotoes(h); })))
    return;

  HabilitaBotoes(false);
  {
    // Its scope must span the calculation, the reading of the days and the preview; the early
    // return below also ends it, so the work table is emptied on that path too.
    LimpezaTRelCotacao limpeza;
    t_resultado_alta_baixa r;
    leitura.Calcula(QStringLiteral("Aguarde. Selecionando as cotações..."),
                    [&](const QList<t_cotacao_periodo> &linhas, const std::function<void()> &progresso) {
                      r = CalculaAcoesAltaBaixa(periodo, linhas, progresso);
                    });
    // Quotes were found, but none was counted by the calculation, so there is nothing to preview.
    // The buttons are enabled before the message so that the focus can return to OK.
    if (r.contadas == 0) {
      HabilitaBotoes(true);
      Dialogs::Erro(QStringLiteral("Nenhuma registro encontrado para o relatório."));
      btnOK->setFocus();
      return;
    }
    t_rel_acoes_alta_baixa rel;
    rel.dias = SelecionaRelAcoesAltaBaixa();
    rel.periodo = r.periodo;
    rel.des_nro = editDiasCotacoes->text().trimmed();
    HabilitaBotoes(true);
    PrevisualizaRelAcoesAltaBaixa(rel, this);
  }
  btnOK->setFocus();
}
