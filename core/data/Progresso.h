#pragma once
// How the data level keeps a start-up screen informed without knowing it: a
// status line, a repaint while a tool runs, showing it again after a dialog,
// and closing it before another program takes over. The splash installs its
// routines when it is made; a program without a splash (the companions, the
// tests of the data level) leaves them empty and nothing is shown.

#include <QString>

#include <functional>

struct AvisosProgresso {
  std::function<void(const QString &texto)> Situacao;
  std::function<void()> Repinta;
  std::function<void()> Reexibe;
  std::function<void()> Encerra;
  // A long wait's text with how far it is (0–100, -1 unknown); without it
  // the text goes to the status line.
  std::function<void(const QString &texto, int percentual)> Andamento;
};

void DefineAvisosProgresso(AvisosProgresso avisos);

void AvisaSituacao(const QString &texto);
void AvisaRepintura();
void AvisaReexibicao();
void AvisaEncerramento();
void AvisaAndamento(const QString &texto, int percentual);
