#pragma once
// A wait box for the length of a scope: shown when made, closed (and the
// widgets it turned off turned on again) however the scope ends.

#include "core/widgets/Mensagem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class TGuardaMensagem {
public:
  // The three "Mensagem" boxes: text; text and gauge; text, gauge and
  // Cancel button.
  enum class Caixa { Mensagem, MensGauge, MensCancela };

  // Shows the box, then disables `desabilita` (null entries skipped) while
  // it is up.
  TGuardaMensagem(Caixa caixa, const QString &texto, const QList<QWidget *> &desabilita = {});
  ~TGuardaMensagem() { Fecha(); }
  TGuardaMensagem(const TGuardaMensagem &) = delete;
  TGuardaMensagem &operator=(const TGuardaMensagem &) = delete;

  // Enables the widgets again and closes the box now, for a message that
  // must come after it; once only.
  void Fecha();

  // The progress of the box's bar while the box is up; one that does
  // nothing for a box without a bar or once the box is gone.
  TProgresso &Progresso();

private:
  Caixa m_caixa;
  bool m_aberta = true;
  QPointer<TfrmMensGauge> m_gauge;
  QList<QPointer<QWidget>> m_desabilitados;
};

// The progress box of a screen's computation: the box for the length of a
// scope, and no keyboard or mouse input reaching the windows already open
// until it is closed (TBloqueiaEntrada), so that what the screen shows at the
// end is the change the computation was started for.
class TGuardaCalculo {
public:
  explicit TGuardaCalculo(const QString &texto) : m_caixa(TGuardaMensagem::Caixa::MensGauge, texto) {}

private:
  TBloqueiaEntrada m_bloqueio;  // made first and ended last: outlives the box
  TGuardaMensagem m_caixa;
};
