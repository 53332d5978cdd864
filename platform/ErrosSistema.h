#pragma once
// What the user reads when the system refuses a file operation: the reason
// in Portuguese, never the operating system's or Qt's English text. The
// error log may keep the original after it (ComOriginal).

#include <QString>
#include <QtGlobal>

class QFileDevice;

namespace ErrosSistema {

// The reason of an errno value, in lower case without a final stop:
// "não há espaço livre no disco", "permissão negada", ...; a value it does
// not know gives "erro do sistema (código N)".
QString Descricao(int erro);

// The errno an error text of a library or a tool names by the system's own
// words for it, in this program's language or in the C library's English
// (the embedded database engine's "... -No space left on device"); 0 when
// it names none.
int ErroTexto(const QString &texto);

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

// Writes all of `dados` and flushes, going on after a short write: a disk
// that fills midway then fails the next call with its reason (ENOSPC), where
// a short write alone leaves Qt's "Unknown error". False on failure, the
// reason in DescricaoArquivo.
bool GravaTudo(QFileDevice &arquivo, const char *dados, qint64 tamanho);

// Copies `origem` to `destino` (created, or emptied when present), with the
// permissions of `origem`. False on
// failure, with the sentence the user reads in `falha`: which file could
// not be read or written, `destinoMostrado` standing for `destino` when
// given (the file a temporary copy is to replace), and why.
bool CopiaArquivo(const QString &origem, const QString &destino, QString *falha,
                  const QString &destinoMostrado = QString());

// The original text, for the error log: "<texto> [<original>]".
QString ComOriginal(const QString &texto, const QString &original);

}  // namespace ErrosSistema
