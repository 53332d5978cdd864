#pragma once
// Statements run and prepared by this process, through the queries and the
// client library alike, so that a test or a bench can bound how many a
// routine issues.

#include <QtGlobal>

namespace ContagemComandos {

quint64 Executados();
quint64 Preparados();
// A statement run outside the queries (through the client library).
void Conta();

}  // namespace ContagemComandos
