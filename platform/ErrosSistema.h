#pragma once
// What the user reads when the system refuses a file operation: the reason
// in Portuguese, never the operating system's or Qt's English text. The
// error log may keep the original after it (TextoOriginal).

#include <QString>

class QFileDevice;

namespace ErrosSistema {

// The reason of an errno value, in lower case without a final stop:
// "não há espaço livre no disco", "permissão negada", ...; a value it does
// not know gives "erro do sistema (código N)".
QString Descricao(int erro);

// The errno behind a QFile (or QSaveFile) failure, recognised from its
// error text, which Qt makes from the errno of the failed call; 0 when the
// text names none (Qt's own texts, "Unknown error").
int ErroArquivo(const QFileDevice &arquivo);

// The reason of a QFile failure: Descricao of its errno, or, when its text
// names none, a Portuguese text of its kind (opening, reading, writing...).
QString DescricaoArquivo(const QFileDevice &arquivo);

// The folder or file is on a file system without room: the reason the user
// must act on (free space there), told apart from the others.
bool DiscoCheio(int erro);

// The original text, for the error log: "<texto> [<original>]".
QString ComOriginal(const QString &texto, const QString &original);

}  // namespace ErrosSistema
