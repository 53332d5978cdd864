#pragma once
// "Backup/Restore": copies the local database file to the user's OneDrive
// folder or a USB drive, and brings such a copy back on a new installation.
// The local connection is closed around every copy, and a copy lands under a
// temporary name that is renamed only when complete, so that neither side is
// ever left half-written. A restore accepts only a database of this system
// and then ends the program.

#include "registers/common/DialogoTela.h"

#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;
class QButtonGroup;

// The age label for ObtemDiasUltBackup's text ("" when no backup was made).
QString TextoUltBackup(const QString &dias);

// $HOME/OneDrive when it exists, else the first USB drive's folder, else
// empty.
QString ObtemPastaBackup();

// Copies the local database file to `destino` (replacing it) with the local
// connection closed, then reopens it and stamps today as the last backup.
// False when the copy failed: the system's message shown, `destino` and the
// date as they were.
bool CopiaBancoBackup(const QString &destino);

// Brings `origem` in as the local database file: refused with a message
// unless it is a database of this system (nothing changes), else it
// replaces ACOES.FDB with the connection closed. True when replaced; the
// caller then ends the program.
bool RestauraBancoBackup(const QString &origem);

// Menu item 34.
void ExecutaAbrirBackupRestore();

class TfrmBackupRestore : public TDialogoTela {
  Q_OBJECT
public:
  explicit TfrmBackupRestore(QWidget *parent = nullptr);

  QLabel *lblBanco;
  QLabel *lblUltBackup;
  QRadioButton *rbtnBackup;
  QRadioButton *rbtnRestore;
  QPushButton *btnOK;
  QPushButton *btnFechar;

  void FormShow() override;
  void btnOKClick();

private:
  void EfetuaBackup();
  void EfetuaRestore();
  QButtonGroup *rgrpBackupRestore;
};
