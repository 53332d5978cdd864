#pragma once
// Version of a program file. The build stamps every program with a marked
// version text (see VersionStamp.cpp.in); reading a file back finds that mark.

#include <QString>

namespace FileVersion {

// The version text ("1.0.2.345") stamped into `path`; "0.0.0.0" and false
// when the file has no stamp or cannot be read.
bool Le(const QString &path, QString &version);

// The running program's own file.
QString ProgramaAtual();

}  // namespace FileVersion
