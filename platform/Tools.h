#pragma once
// The database tools (gbak, gfix) run with an argument list, waited for, exit
// code read. The embedded engine needs no password, so none is ever passed.
// A tool's standard input is at its end from the start: a tool that would ask
// a question (gbak asks for the next volume of a truncated backup) fails at
// once instead of waiting for an answer nobody gives.

#include <QString>
#include <QStringList>

namespace Tools {

enum class Ferramenta { Gbak, Gfix };

struct Resultado {
  bool iniciou = false;  // the program could be started
  int codigoSaida = -1;  // its exit code (valid when iniciou)
  QString saida;         // what it wrote, both streams
  bool esgotouTempo = false;  // stopped for running longer than allowed
  bool interrompido = false;  // stopped because its caller gave it up
  bool ok() const { return iniciou && codigoSaida == 0; }
};

// Full path of the tool, or empty when it is not installed. The program
// folder is searched first, then PATH.
QString Caminho(Ferramenta ferramenta);

// Runs the tool and waits for it (at most `timeoutMs`); `aoEsperar` is called
// about every 50 ms while it runs (to repaint a splash). When `interromper`
// says so (asked as often), the tool is stopped at once and the result says
// it was given up.
Resultado Executa(Ferramenta ferramenta, const QStringList &argumentos,
                  int timeoutMs = 30 * 60 * 1000, void (*aoEsperar)() = nullptr,
                  bool (*interromper)() = nullptr);

// Wall time spent inside Executa in this process so far, in milliseconds:
// what a timing program reads to tell the tools' share of a wait.
qint64 TempoEmFerramentasMs();

// Test seam: use this folder instead of the program folder and PATH
// (empty brings back the normal search).
void usaPastaFerramentas(const QString &folder);

// Test seam: no tool runs longer than `ms`, whatever its caller allows
// (0 brings back the callers' own limits).
void limitaEspera(int ms);

}  // namespace Tools
