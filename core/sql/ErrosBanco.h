#pragma once
// How a failure of the drivers reaches the program: as EDatabaseError with
// the driver's own text, after the connection is told when the central
// server is gone.

#include <QString>

class QSqlError;
class TConexao;

// Whether the error says the central server is gone (the MariaDB client's
// "server gone" and "lost connection"; a refused login or a failed
// statement does not).
bool ServidorPerdido(const QString &driver, const QSqlError &erro);

// Raises the failure of a statement on the connection: the driver's text,
// or `oQue` when it has none.
[[noreturn]] void FalhaBanco(const TConexao &conexao, const QString &oQue, const QSqlError &erro);

// The system error behind a failure of the embedded engine on a file (its
// "I/O error during "write" operation for file "…" … -No space left on
// device"): the errno, and in `arquivo` the file the text names, when it
// names one; 0 when the failure was no system error.
int ErroSistemaBanco(const QString &mensagem, QString *arquivo = nullptr);
