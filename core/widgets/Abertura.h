#pragma once
// The start-up splash: the product's picture, its name and a one-line status.

#include <QFrame>
#include <QLabel>
#include <QWidget>

class TfrmAbertura : public QWidget {
  Q_OBJECT
public:
  TfrmAbertura();
  QFrame *pnlAbertura;
  QFrame *shpAbertura;
  QLabel *imgAbertura;
  QLabel *lblAbertura_1;
  QFrame *bvlAbertura;
  QLabel *lblAbertura_2;

  // Sets the status line and repaints at once.
  void MostraSituacao(const QString &texto);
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
