#pragma once
// The main window as the levels below the application see it: a plain widget
// that the application names when it makes its window. Dialogs centre on it,
// and the sign-in and register dialogs retitle or repaint it, without
// depending on the window's own unit.

#include <functional>

class QKeyEvent;
class QWidget;

void DefineJanelaPrincipal(QWidget *janela);
// Null before the main window exists and after it is gone.
QWidget *JanelaPrincipal();

// What the main window does when a routine below it hands the window back
// (the import, at its end or on a failure): Habilita enables, shows and
// repaints it; FocaPainel puts the focus on its panel. The window sets them
// when it is made; until then each does nothing, as there is no window.
struct TRetornoJanelaPrincipal {
  std::function<void()> Habilita;
  std::function<void()> FocaPainel;
};
void DefineRetornoJanelaPrincipal(TRetornoJanelaPrincipal retorno);
void HabilitaJanelaPrincipal();
void FocaPainelJanelaPrincipal();

// Centres a dialog on `janela` while that is shown, frame and all: the
// dialog's frame is taken as the window's, so a dialog never shown yet and
// one shown before land on the same spot.
void CentralizaNaJanela(QWidget *dialogo, const QWidget *janela);
// Centres a dialog on the main window while that is shown.
void CentralizaNaJanelaPrincipal(QWidget *janela);
// Centres a dialog on the primary screen by the same rule, the main window's
// frame taken as the dialog's.
void CentralizaNaTelaPrincipal(QWidget *dialogo);

// Enter (and, where the field allows it, the Down arrow) moves on to the
// next field, as Tab does.
bool VerTeclaAvanca(const QKeyEvent *tecla, bool comSetaAbaixo = true);
