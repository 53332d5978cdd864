#pragma once
// The data module of the installer and the restorer: the central
// connection, no local connection (the tools rebuild the local database
// while nothing holds it). The core's routines work on the global dtmTabelas,
// so this module owns a core data module and points that global at it for
// as long as it lives. Also the page-size read and the rebuild from the
// backup, which both programs run the same way.

#include "core/data/Tabelas.h"

#include <QString>
#include <memory>

namespace Instalador {

class TdtmTabelas {
  std::unique_ptr<::TdtmTabelas> m_nucleo;
  ::TdtmTabelas *m_anterior = nullptr;

public:
  TdtmTabelas();
  ~TdtmTabelas();
  TdtmTabelas(const TdtmTabelas &) = delete;
  TdtmTabelas &operator=(const TdtmTabelas &) = delete;

  // The companions' guard (its two messages end with one blank), the
  // configured server tested (the guard ends the program when it is not
  // found or its MySQL port is closed), the central connection's
  // parameters; without the MySQL driver the error "Falha ao tentar
  // conectar o banco MySQL." and the program ends (exit code 2).
  void DataModuleCreate();

  TConexao &fdconRemoto() { return m_nucleo->fdconRemoto(); }
};

// The companion's data module; null before CriaDataModule.
extern TdtmTabelas *dtmTabelas;

// Creates the data module and runs its DataModuleCreate, once.
void CriaDataModule();
// Deletes it (the program's end; tests between runs).
void LiberaDataModule();

// The server's page size for the rebuild: the server tested, then the first
// row's vlr_page_size of parametro_sistema, trimmed; empty without a row. A
// failed query raises to the caller (nothing is logged). Needs the data
// module.
QString ObtemPageSize();

// gbak and gfix are both installed (the program folder first, then PATH).
bool VerFerramentasBanco();

// Waits while the care the program started at its end or another restore
// works on the database, the message box saying which. The care is asked
// to put its restore off first: the restore that follows starts from the
// backup it has just made, so the care's own would be the same work twice.
void AguardaCuidadosBanco();

// Rebuilds the data folder's ACOES.FDB from its ACOES.fbk: the end of a
// compaction the program started at its end (or of another restore)
// awaited under its own text, the restore marked under way (a start of the
// program or of the launcher waits for it from then on), refused with
// "Feche a aplicação "Velbrook" antes de restaurar o banco." while the
// program or the launcher runs, the page size read from the server ("4096"
// when empty, else one the tools accept), then RestauraBancoLocal, whose
// waits repaint the message box and drop user input. The new database
// replaces ACOES.FDB only when every tool succeeded and it is a database of
// this system (a backup of another database is refused), so a failure keeps
// the installed file as it was. The message box is hidden on every way out;
// after it, a failure shows the error "Falha ao restaurar o banco de dados.
// O banco de dados anterior foi mantido." followed, on a new line, by the
// reason in Portuguese with the backup's full path; the tools' own words go
// to the error output, never to the central error log. True when restored.
// A failed page-size read raises (the database file is untouched then).
// Needs the data module.
bool RestauraBanco();

}  // namespace Instalador
