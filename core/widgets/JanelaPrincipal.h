#pragma once
// The main window as the levels below the application see it: a plain widget
// that the application names when it makes its window. Dialogs centre on it,
// and the sign-in and register dialogs retitle or repaint it, without
// depending on the window's own unit.

class QKeyEvent;
class QWidget;

void DefineJanelaPrincipal(QWidget *janela);
// Null before the main window exists and after it is gone.
QWidget *JanelaPrincipal();

// Centres a dialog on `janela` while that is shown, frame and all: the
// dialog's frame is taken as the window's, so a dialog never shown yet and
// one shown before land on the same spot.
void CentralizaNaJanela(QWidget *dialogo, const QWidget *janela);
// Centres a dialog on the main window while that is shown.
void CentralizaNaJanelaPrincipal(QWidget *janela);

// Enter (and, where the field allows it, the Down arrow) moves on to the
// next field, as Tab does.
bool VerTeclaAvanca(const QKeyEvent *tecla, bool comSetaAbaixo = true);
