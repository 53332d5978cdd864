#pragma once
// Process routines of unit Global: start a program, find, count and end
// processes by executable name. Names are file names without a folder
// ("Tarnlow", "Velbrook", "gbak"), compared without regard to case, and only
// this user's processes are seen.

#include "core/base/DateTime.h"
#include "core/base/Global.h"

#include <QString>
#include <QStringList>

// One process of the list while it is searched.
struct t_processo {
  QString nro_processo;  // process id as upper-case hexadecimal text
  QString nom_processo;  // executable file name
};

// Starts `programa` with `argumentos` as a new process, detached, in the
// folder `pasta` (ours when empty); no shell sees the arguments. Does not
// wait; a program that cannot start is not reported.
void ExecutaPrograma(const QString &programa, const QStringList &argumentos,
                     const QString &pasta = QString());

// Some running process has this executable name.
bool VerProcessoAtivo(const QString &nom_executavel);
bool VerProgramaExecutando(const QString &nom_executavel);
// Process `pid` runs this very program (an executable of our file name) or
// one of the system's programs that write the same files (the program, the
// installer, the restorer). A file named by a process id stays that
// process's only while the id runs one of them: once the system gave the id
// to another program, the file is left over.
bool VerEsteProgramaExecutando(qint64 pid);
// Running processes with this executable name; 0 when the list cannot be read.
int ObtemQtdProcessos(const QString &nom_executavel);
// Id of the first running process with this name, as upper-case hexadecimal
// text; empty when none runs.
void ObtemIdProcesso(const QString &nom_executavel, QString &nro_processo);
// Hexadecimal digits (either case) as an unsigned number; 0 for an empty
// text or one holding any other character.
quint64 ConverteHexInteiro(const QString &texto);
// Ends the first process with this name; nothing when none runs. When it
// cannot be ended the error dialog names its hexadecimal id.
void EncerraProcesso(const QString &nom_executavel);

// The text without its last n + 1 characters (a dot and an n-character
// extension); empty when it is not that long.
void RemoveExtensao(const QString &texto, Byte n, QString &resultado);
// The same moment with seconds and milliseconds set to zero.
TDateTime RemoveSegundos(TDateTime data);
