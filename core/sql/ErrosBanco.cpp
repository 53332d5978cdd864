/*
 * Sorts driver failures by cause and raises them as EDatabaseError, reading the native error code
 * for a lost server and the message text for a system error.
 */
#include "core/sql/ErrosBanco.h"

#include "core/sql/BancoDados.h"

#include "platform/ErrosSistema.h"

#include <QRegularExpression>
#include <QSqlError>

bool ServidorPerdido(const QString &driver, const QSqlError &erro)
{
  if (driver != QLatin1String("QMYSQL"))
    return false;
  // CR_SERVER_GONE_ERROR and CR_SERVER_LOST (a read or write time-out too).
  const QString codigo = erro.nativeErrorCode();
  return codigo == QLatin1String("2006") || codigo == QLatin1String("2013");
}

void FalhaBanco(const TConexao &conexao, const QString &oQue, const QSqlError &erro)
{
  // Comes before the throw, since nothing after it would run.
  conexao.VerificaServidor(erro);
  QString msg = erro.text().trimmed();
  if (msg.isEmpty())
    msg = oQue;
  throw EDatabaseError(msg);
}

int ErroSistemaBanco(const QString &mensagem, QString *arquivo)
{
  const int erro = ErrosSistema::ErroTexto(mensagem);
  // With a system error whose text names no file, `arquivo` becomes empty; without one it is left
  // untouched.
  if (erro != 0 && arquivo) {
    static const QRegularExpression nomeado(QStringLiteral("operation for file \"([^\"]+)\""));
    *arquivo = nomeado.match(mensagem).captured(1);
  }
  return erro;
}
