/*
 * Fills one combo box with stock codes and another with sector descriptions, each list replacing
 * what the combo held. The stock fill hands its selection routine a callback, through which the
 * screen stays painted during a long run, and a guard object holds the wait box for just that
 * case.
 */
#include "core/widgets/CombosCotacoes.h"

#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"

#include <QComboBox>
#include <QWidget>

#include <optional>

void PreencheComboAcoes(QComboBox *combo, QWidget *form, QWidget *controle1,
                        QWidget *controle2, const QString &condicaoMercado,
                        const t_filaco &filtro, const QString &condicaoListaNegra,
                        TDateTime datInicio, TDateTime datCotacao, int16_t nroCotacoes,
                        const QString &idcAcaoEstavel, bool regraEstavel,
                        const QString &modo)
{
  const bool todas = modo == QLatin1String("T");
  combo->clear();
  if (todas)
    combo->addItem(QStringLiteral("TODAS"));

  // The options market has thousands of series: keep the screen painted,
  // with a wait box up and the caller's buttons off while the fill runs.
  const bool longo = g_parame.cod_mercado == 4 && todas;
  // Left empty for a short fill. When engaged it lives to the end of the function, so the controls
  // come back on only after the items are in and the current one is set.
  std::optional<TGuardaMensagem> espera;
  if (longo)
    espera.emplace(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Selecionando as ações..."),
                   QList<QWidget *>{controle1, controle2});
  const QStringList codigos = SelecionaAcoesCombo(
      condicaoMercado, filtro, condicaoListaNegra, datInicio, datCotacao, nroCotacoes,
      idcAcaoEstavel, regraEstavel, [&] {
        if (!longo)
          return;
        if (form)
          form->repaint();
        if (frmMensagem)
          frmMensagem->raise();
        ProcessaPintura();
      });
  combo->addItems(codigos);
  // With no codes and no "TODAS" the count is 0 and the combo stays without a current item.
  if (combo->currentIndex() < 0 && combo->count() > 0)
    combo->setCurrentIndex(0);
}

void PreencheComboSetores(const QString &modo, QComboBox *combo)
{
  if (modo != QLatin1String("A") && modo != QLatin1String("S") && modo != QLatin1String("R"))
    return;
  const QStringList setores = SelecionaSetoresCombo(modo);
  if (!combo)
    return;
  combo->clear();
  combo->addItems(setores);
}
