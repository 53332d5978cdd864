#pragma once
// What the benches of the user's whole wait share: a central database of
// their own on the test server, the full year of every record (the
// exchange's real day 08/11/2024 on every business day of a year, made once
// and kept as a backup under the build folder), and the line each case
// prints: "wait <case> total_ms=<n> tool_ms=<n>".

#include "bench/AmbienteBench.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The exchange's real files: the shared data folder beside the checkout
// (VELBROOK_SOURCE_DIR, which scripts/bench sets), else where the tests
// find them.
QString PastaReaisPadraoBench();

// A central database of the bench's own on the test server, loaded as the
// test fixtures load theirs (schema, seed, grants), with the user 1 of the
// generated databases active and with a password, and `feriados` as its
// holidays. Needs the environment scripts/test exports
// (VELBROOK_TEST_MYSQL_PORT, _ADMIN_CNF, _APP_USER, _APP_PASSWORD); dropped
// at the end.
class TCentralBench {
public:
  TCentralBench(const QString &prefixo, const QStringList &feriados);
  ~TCentralBench();
  TCentralBench(const TCentralBench &) = delete;
  TCentralBench &operator=(const TCentralBench &) = delete;

  // The settings of the programs the bench runs, as an installation has them.
  void Configura() const;

  static const QString CpfAdministrador;
  static const QString CpfUsuario;  // user 1 of InsereAcoesBench

private:
  QString remocao() const;
  void mysql(const QString &banco, const QString &sql) const;

  QString m_cnf, m_conta, m_banco;
  bool m_criado = false;
};

// The business days of the full year: `dias` from 02/01/2023 on, past the
// fixed holidays of 2022 to 2026 (which it leaves in g_lis_feriados).
std::vector<QDate> DiasAnoCompletoBench(int dias);

// The real day's file (COTAHIST_D08112024) unpacked into `dir`: its header
// and its quote records.
struct TDiaRealBench {
  QByteArray cabecalho;
  QList<QByteArray> registros;
};
TDiaRealBench LeDiaRealBench(const QString &pastaReais, const QDir &dir);

// A quote file in `destino` with the real day's records on each of `dias`,
// their dates rewritten, between the header and a trailer counting every line.
void GravaTextoDiasBench(const TDiaRealBench &real, const std::vector<QDate> &dias, const QString &destino);

// The local database `arquivo` (the program's own, disconnected) replaced by
// the full year over `dias`: restored from the backup kept under the build
// folder, made there first (the import's insertion of the yearly text) when
// missing. Its quotes.
qint64 CarregaAnoCompletoBench(TdtmTabelas &dtm, const QString &arquivo, const QString &pastaReais, const QDir &dir,
                               const std::vector<QDate> &dias);

// The backup `backup` restores (gbak -c into a scratch file of `dir`) to a
// database with `cotacoes` quotes (counted through `dtm`, left
// disconnected); raises Falha otherwise.
void ConfereBackupBench(TdtmTabelas &dtm, const QString &backup, const QDir &dir, qint64 cotacoes);

// `origem` copied over `destino`, on the disk before anything is timed.
void CopiaBench(const QString &origem, const QString &destino);

// Nanoseconds of the system-wide monotonic clock (the same in a child).
qint64 AgoraNsBench();

// The first row of a local selection, its fields joined by blanks; commits.
QString ConsultaLocalBench(const QString &sql);

// One case's line.
void ImprimeEsperaBench(const char *caso, double totalMs, double ferramentasMs);

// The compaction the program's end starts, as the benches run it: this
// program again, with "--cuidado-bench <arquivo>" before the care's own
// arguments; when it ends it writes into `arquivo` its exit code, its time
// and its tools' time. DefineCuidadoBench makes the end start it;
// ExecutaCuidadoBench is that program's body (-1 when the arguments are not
// its own); AguardaCuidadoBench waits for its file (and removes it), and
// takes any exit code but 0 for a failure, and 3 (the restore put off at a
// start's request) too unless `aceitaAdiada`.
struct TCuidadoBench {
  int codigo = -1;
  double totalMs = 0, ferramentasMs = 0;
};
void DefineCuidadoBench(const QString &arquivo);
int ExecutaCuidadoBench(int argc, char **argv);
TCuidadoBench AguardaCuidadoBench(const QString &arquivo, bool aceitaAdiada = false);
