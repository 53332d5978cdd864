#include "core/sql/GuardaTransacao.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

void DesfazTransacao(TTransacao &transacao) noexcept
{
  try {
    transacao.Rollback();
  } catch (...) {
    // The transaction is over either way (TTransacao forgets it first).
  }
}

// ---------------------------------------------------------- TGuardaTransacao

TGuardaTransacao::TGuardaTransacao(TTransacao &transacao) : m_transacao(transacao)
{
  const TConexao &conexao = transacao.Conexao();
  const bool iniciaSozinha = conexao.TransacaoImplicita() && conexao.DefaultTransaction() == &transacao;
  if (!transacao.InTransaction() && !iniciaSozinha)
    transacao.StartTransaction();
}

TGuardaTransacao::~TGuardaTransacao()
{
  if (!m_confirmada)
    DesfazTransacao(m_transacao);
}

void TGuardaTransacao::Confirma()
{
  m_transacao.Commit();
  m_confirmada = true;
}

// ---------------------------------------------------------- TGuardaSavepoint

TGuardaSavepoint::TGuardaSavepoint(TTransacao &transacao, const QString &nome)
    : m_transacao(transacao), m_nome(nome)
{
  // The name goes into the statement text.
  static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!identificador.match(nome).hasMatch())
    throw EDatabaseError(QStringLiteral("Nome de savepoint inválido: \"%1\".").arg(nome));
  if (!m_transacao.InTransaction())
    m_transacao.StartTransaction();
  executa(QStringLiteral("savepoint ") + m_nome);
}

TGuardaSavepoint::~TGuardaSavepoint()
{
  // A transaction that ended meanwhile took the savepoint with it.
  if (m_confirmado || !m_transacao.InTransaction())
    return;
  try {
    executa(QStringLiteral("rollback to savepoint ") + m_nome);
  } catch (...) {
    DesfazTransacao(m_transacao);
  }
}

void TGuardaSavepoint::Confirma()
{
  m_confirmado = true;
  executa(QStringLiteral("release savepoint ") + m_nome);
}

// Run directly: the statements have no rows to count.
void TGuardaSavepoint::executa(const QString &comando)
{
  QSqlQuery q(m_transacao.Conexao().Banco());
  if (!q.exec(comando))
    throw EDatabaseError(q.lastError().text());
}
