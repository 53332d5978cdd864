#pragma once
// The insertion the import's whole wait is set against: a quote text's rows
// put into a local database through the client library's own interfaces,
// with nothing of the program's (its reading, its statements, its
// connection). The file is taken as it is: its stored page size, page cache
// and forced writes are what the insertion runs on.

#include <QDate>
#include <QString>

#include <cstdint>

// What the engine ran the file with, as MON$DATABASE tells it.
struct TMotorBench {
  int pagina = 0;
  int paginasCache = 0;
  bool escritaForcada = false;
  QString Texto() const;
};

// The rows of one day in a database: their count and two sums that change
// with any value of theirs.
struct TDiaBench {
  int64_t cotacoes = 0;
  int64_t somaFechamento = 0;  // VLR_FECHAMENTO, scaled by 10,000
  int64_t somaTitulos = 0;
  bool operator==(const TDiaBench &) const = default;
  QString Texto() const;
};

[[noreturn]] void CampoNaoNumericoBench(const char *quem, int inicio, int fim);

// The whole number in the 1-based columns `inicio`..`fim` of a quote text's
// record `l`; Falha under `quem` when one of them is no digit.
inline int64_t NumeroCampoBench(const char *l, int inicio, int fim, const char *quem)
{
  int64_t v = 0;
  for (int i = inicio - 1; i < fim; ++i) {
    if (l[i] < '0' || l[i] > '9')
      CampoNaoNumericoBench(quem, inicio, fim);
    v = v * 10 + (l[i] - '0');
  }
  return v;
}

// The outcome of one insertion.
struct TInsercaoBench {
  double ms = 0;          // after the attachment, to the commit; the reading included
  int64_t cotacoes = 0;   // quote records inserted
  int64_t acoes = 0;      // stocks the file had and the database lacked
  TMotorBench motor;
};

// Inserts every quote record of the text `txt` into the database file
// `arquivo` (embedded, user SYSDBA, UTF8): the stocks it lacks first, in
// ACAO with no sector, then the quotes in execute blocks of 32 rows (the
// rest one by one), all in one transaction, committed. Raises Falha with
// the engine's text on any failure (a quote already there, say).
TInsercaoBench InsereTextoBench(const QString &arquivo, const QString &txt);

// The rows of the day `dia` in the database file `arquivo`; an invalid date:
// every quote's.
TDiaBench LeDiaBench(const QString &arquivo, const QDate &dia);
