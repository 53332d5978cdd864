/*
 * Runs the caller's fill function on a new sheet under a progress box, then saves and opens the
 * result.
 */
#include "reports/common/PlanilhaRelatorio.h"

#include "core/widgets/GuardaMensagem.h"
#include "platform/Dialogs.h"

bool ExportaPlanilhaRelatorio(int passos, const std::function<void(Planilha &)> &preenche, TProgresso::Ritmo ritmo)
{
  // Declared outside the block because `erro` is read after the box is destroyed.
  QString caminho, erro;
  {
    TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, QStringLiteral("Aguarde. Exportando para o Excel..."));
    caixa.Progresso().inicia(passos, ritmo);
    Planilha planilha;
    preenche(planilha);
    if (planilha.gravaEAbre(caminho, erro))
      return true;
  }
  // After the box, which would stand over the message.
  Dialogs::Erro(erro);
  return false;
}
