#pragma once
// The quotes and stocks (COTACAO, ACAO) as this process last changed them,
// for the caches of what was read from them; each connection says when its
// writes to them are pending and when its transaction ends.

#include <QString>
#include <QtGlobal>

class TAlteracoesCotacoes {
public:
  // One counter for every connection, so that a value is never seen twice:
  // it moves on every statement that writes those tables, on every commit
  // after one, on every rollback and on every Open and Close.
  static quint64 GeracaoCotacoes();
  static void NovaGeracaoCotacoes();
  // True while some transaction holds writes to those tables that are not
  // yet committed: a rollback to a savepoint may still undo them, so
  // nothing read meanwhile may be kept.
  static bool CotacoesPendentes();
  // Whether a statement text changes those tables: anything but a reading
  // that names one of them as a whole word.
  static bool AlteraCotacoes(const QString &sql);
  void MarcaCotacoesAlteradas();
  // A transaction end: a commit moves the generation after such writes
  // only, a rollback (`desfaz`) always.
  void ConcluiAlteracoesCotacoes(bool desfaz);

  // Runs a statement that changes those tables: inside a transaction its
  // writes stay pending until the transaction ends; outside any, they are
  // already committed when it returns.
  template <class Executa>
  bool ExecutaAlteracao(bool emTransacao, Executa &&executa)
  {
    if (emTransacao)
      MarcaCotacoesAlteradas();
    const bool ok = executa();
    NovaGeracaoCotacoes();
    return ok;
  }

private:
  bool m_cotacoesPendentes = false;
};
