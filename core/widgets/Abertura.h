#pragma once
// The start-up splash: the product's picture, its name and a one-line status.

#include "platform/JanelaAbertura.h"

#include <QFrame>

// Velbrook's: the picture framed, "Carregando..." and the data level's
// status, repaint and close routines while it is up.
class TfrmAbertura : public JanelaAbertura {
  Q_OBJECT
public:
  TfrmAbertura();
  QFrame *shpAbertura;
};

// The splash while the start-up runs; null before and after.
extern TfrmAbertura *frmAbertura;

// Shows the splash again and paints what is pending (inside waiting loops).
void ReexibeAbertura();

// Hands the data level the splash's routines (status, repaint, show again,
// close); the splash does it when it is made.
void InstalaAvisosAbertura();

// Registers the program's pictures (they live in a static library).
void InicializaRecursos();
