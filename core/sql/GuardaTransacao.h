#pragma once
// Scoped transactions: a change commits only when its code says so
// (Confirma) and is rolled back however else its scope ends, an early return
// or an exception, so that none is ever left half-written for the next
// commit to store.
//
// A connection has one transaction, and the local one starts by itself with
// the first statement: a guard does not nest a transaction of its own, it
// works on the one running. Confirma commits all of it, what ran before the
// guard too, and a rollback takes all of it back. A unit of work inside a
// caller's transaction is a savepoint (TGuardaSavepoint).

#include "core/sql/BancoDados.h"

#include <QString>

// Rolls the transaction back and keeps quiet about a failure: for the ways
// out on which an error is already on its way (the first one is the one to
// report) and for the destructors. Nothing happens outside a transaction.
void DesfazTransacao(TTransacao &transacao) noexcept;

class TGuardaTransacao {
public:
  // Starts the transaction when none runs, unless the connection starts it
  // with the first statement (the local one); joins a running one.
  explicit TGuardaTransacao(TTransacao &transacao);
  ~TGuardaTransacao();
  TGuardaTransacao(const TGuardaTransacao &) = delete;
  TGuardaTransacao &operator=(const TGuardaTransacao &) = delete;

  // Commits; raises when the commit fails, after which nothing is left to
  // roll back.
  void Confirma();

private:
  TTransacao &m_transacao;
  bool m_confirmada = false;
};

class TGuardaSavepoint {
public:
  // Sets the savepoint `nome` (a plain identifier) in the running
  // transaction, started when none runs.
  TGuardaSavepoint(TTransacao &transacao, const QString &nome);
  // Unless confirmed: back to the savepoint, the caller's earlier work kept;
  // when even that fails, the whole transaction is rolled back.
  ~TGuardaSavepoint();
  TGuardaSavepoint(const TGuardaSavepoint &) = delete;
  TGuardaSavepoint &operator=(const TGuardaSavepoint &) = delete;

  // Releases the savepoint: the work stays in the transaction. A release
  // that fails raises and takes nothing back; the caller decides on its
  // whole transaction.
  void Confirma();

private:
  void executa(const QString &comando);

  TTransacao &m_transacao;
  QString m_nome;
  bool m_confirmado = false;
};
