/*
 * Prepares a dialog in each showing that the program starts: showEvent lets QDialog handle the
 * event, then runs FormShow, with centring before or after it as m_centro says. Subclasses also
 * get a fixed-size frame and key-driven movement between fields.
 */
#include "core/widgets/DialogoCentrado.h"

#include "core/widgets/JanelaPrincipal.h"

#include <QShowEvent>

TDialogoCentrado::TDialogoCentrado(QWidget *parent, Centro centro) : QDialog(parent), m_centro(centro) {}

void TDialogoCentrado::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (event->spontaneous())
    return;
  if (m_centro != Centro::JanelaPrincipalAposFormShow)
    centraliza();
  FormShow();
  if (m_centro == Centro::JanelaPrincipalAposFormShow)
    centraliza();
}

void TDialogoCentrado::fixaDialogo(const QString &nome, const QString &titulo, int largura, int altura)
{
  setObjectName(nome);
  setWindowTitle(titulo);
  // Replaces the whole set of flags and hides a dialog already on screen, so it belongs before the
  // showing.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(largura, altura);
}

bool TDialogoCentrado::avancaComTecla(const QKeyEvent *tecla, bool comSetaAbaixo)
{
  if (!VerTeclaAvanca(tecla, comSetaAbaixo))
    return false;
  focusNextChild();
  return true;
}

void TDialogoCentrado::centraliza()
{
  if (m_centro == Centro::Tela)
    CentralizaNaTelaPrincipal(this);
  else
    CentralizaNaJanelaPrincipal(this);
}
