#pragma once
// Requests for an unregistered screen, action or entry point fail the test
// that makes them (installed by every test program's main). A test that
// means to make one holds a FalhasRegistroEsperadas: while it lives the
// faults are collected instead.

#include <QStringList>

void InstalaVigiaRegistroTestes();

// Stand-ins for the quote subsystem's entry points where a test of the core
// runs the post-login completion without it: no file waits, the central
// archive holds nothing new, nothing is imported.
void RegistraCotacoesSemImportacao();

class FalhasRegistroEsperadas {
public:
  FalhasRegistroEsperadas();
  ~FalhasRegistroEsperadas();
  FalhasRegistroEsperadas(const FalhasRegistroEsperadas &) = delete;
  FalhasRegistroEsperadas &operator=(const FalhasRegistroEsperadas &) = delete;

  QStringList falhas;
};
