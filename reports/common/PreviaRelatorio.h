#pragma once
// The preview of a report whose pages take a while to lay out: the preview
// lays every page before it shows the first one, so a long report shows the
// progress box "Aguarde. Montando o relatório..." meanwhile, its bar counting
// the records laid.

#include "platform/Listagem.h"

class QWidget;

// From this many records on a report's layout shows the box.
constexpr int RegistrosRelatorioLongo = 1000;

// Listagem::Previsualiza, with the box while a report of at least
// RegistrosRelatorioLongo records is laid out (unless a progress box of the
// caller's is open already: the caller's box stays as it is).
int PrevisualizaRelatorio(const Listagem::Definicao &definicao, const QList<Listagem::Registro> &registros,
                          QWidget *pai = nullptr);
