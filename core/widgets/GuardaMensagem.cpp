/*
 * Puts up one of three wait boxes, turns the given widgets off, and undoes both in Fecha, called
 * directly or by the destructor. m_caixa pairs the closing routine with the one that opened the
 * box.
 */
#include "core/widgets/GuardaMensagem.h"

#include "core/widgets/Mensagem.h"

TGuardaMensagem::TGuardaMensagem(Caixa caixa, const QString &texto, const QList<QWidget *> &desabilita)
    : m_caixa(caixa)
{
  switch (m_caixa) {
  case Caixa::Mensagem:
    MostraMensagem(texto);
    break;
  case Caixa::MensGauge:
    MostraMensGauge(texto);
    // Guarded, so it reads null once the box is deleted and Progresso then answers with Nenhum.
    m_gauge = frmMensGauge;
    break;
  case Caixa::MensCancela:
    MostraMensCancela(texto);
    break;
  }
  for (QWidget *w : desabilita) {
    if (!w)
      continue;
    w->setEnabled(false);
    m_desabilitados << w;
  }
}

void TGuardaMensagem::Fecha()
{
  if (!m_aberta)
    return;
  m_aberta = false;
  // A widget gone with its screen meanwhile is skipped.
  for (const QPointer<QWidget> &w : m_desabilitados)
    if (w)
      w->setEnabled(true);
  switch (m_caixa) {
  case Caixa::Mensagem:
    FechaMensagem();
    break;
  case Caixa::MensGauge:
    FechaMensGauge();
    break;
  case Caixa::MensCancela:
    FechaMensCancela();
    break;
  }
}

TProgresso &TGuardaMensagem::Progresso()
{
  return m_gauge ? m_gauge->progresso : TProgresso::Nenhum();
}
