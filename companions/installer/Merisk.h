#pragma once
// Merisk, which installs Velbrook's local database and its workbook: on a
// new installation it places the shipped ACOES.FDB in the data folder; on an
// existing one it keeps the installed database, rebuilt from its backup when
// gbak, gfix and ACOES.fbk are there, and discards the shipped copy. Then it
// places Dravenna.xlsm in the Documents folder.
//
// Every copy is written to a temporary file in the destination folder that
// takes the destination's place in one rename, so an interrupted copy never
// leaves half a file under the real name. A file to copy that is missing, a
// destination folder that cannot be made and a copy that fails end the
// program with a message naming the file.

#include <QString>

namespace Merisk {

struct TPastas {
  // Where the shipped ACOES.FDB and Dravenna.xlsm lie.
  QString atual;
  // Where gbak and gfix are looked up; empty: the program's own folder,
  // then PATH.
  QString programa;
  // The user's home: Documents/ and the data folder Documents/Velbrook/.
  QString home;
};

// Merisk's wait box: the data module is created first (the server guard and
// the central connection), then the box shows the text.
void ExibeMensagem(const QString &texto);

// The installation, in order, once the application exists. A failed
// page-size read raises (the installed database is untouched then). False
// when the rebuild was refused because the program or its launcher runs:
// then nothing of the shipped files is used or removed.
bool ExecutaMerisk(const TPastas &pastas);

}  // namespace Merisk
