/*
 * Passes short reports straight to the preview and gives long ones a callback that opens, advances
 * and closes a progress box.
 */
#include "reports/common/PreviaRelatorio.h"

#include "core/widgets/Mensagem.h"

int PrevisualizaRelatorio(const Listagem::Definicao &definicao, const QList<Listagem::Registro> &registros,
                          QWidget *pai)
{
  if (registros.size() < RegistrosRelatorioLongo)
    return Listagem::Previsualiza(definicao, registros, pai);
  bool nossa = false;
  const auto progresso = [&nossa](int feitos, int total) {
    if (feitos == 0) {
      // A box open at the first call is the caller's; `nossa` then stays false, so later calls
      // neither advance nor close it.
      nossa = !frmMensGauge;
      if (nossa) {
        MostraMensGauge(QStringLiteral("Aguarde. Montando o relatório..."));
        ProgressoMensGauge().inicia(total);
      }
    }
    if (!nossa)
      return;
    ProgressoMensGauge().avanca(feitos);
    if (feitos == total) {
      FechaMensGauge();
      nossa = false;
    }
  };
  const int resultado = Listagem::Previsualiza(definicao, registros, pai, progresso);
  // A laying that stopped short of the last record leaves no box behind.
  if (nossa)
    FechaMensGauge();
  return resultado;
}
