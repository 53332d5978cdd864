#include "core/widgets/CombosCotacoes.h"

#include "core/widgets/Mensagem.h"

#include <QComboBox>
#include <QWidget>

namespace {

// The long fill of the options market: wait box up and the caller's buttons
// off while it runs, both put back however the fill ends.
class EsperaPreenchimento {
public:
  EsperaPreenchimento(bool ativa, QWidget *controle1, QWidget *controle2)
      : m_ativa(ativa), m_controle1(controle1), m_controle2(controle2)
  {
    if (!m_ativa)
      return;
    MostraMensagem(QStringLiteral("Aguarde. Selecionando as ações..."));
    habilita(false);
  }
  ~EsperaPreenchimento()
  {
    if (!m_ativa)
      return;
    habilita(true);
    FechaMensagem();
  }
  EsperaPreenchimento(const EsperaPreenchimento &) = delete;
  EsperaPreenchimento &operator=(const EsperaPreenchimento &) = delete;

private:
  void habilita(bool sim)
  {
    if (m_controle1)
      m_controle1->setEnabled(sim);
    if (m_controle2)
      m_controle2->setEnabled(sim);
  }
  bool m_ativa;
  QWidget *m_controle1;
  QWidget *m_controle2;
};

}  // namespace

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

  // The options market has thousands of series: keep the screen painted.
  const bool longo = g_parame.cod_mercado == 4 && todas;
  EsperaPreenchimento espera(longo, controle1, controle2);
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
