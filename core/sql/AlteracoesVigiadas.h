#pragma once
// The tables a level above watches, as this process last changed them, for
// the caches of what was read from them; each connection says when its
// writes to them are pending and when its transaction ends. Which tables
// they are is that level's to say (InstalaVigia): this one names none.

#include <QString>
#include <QtGlobal>

class TAlteracoesVigiadas {
public:
  // Whether a statement text changes the watched tables.
  using Vigia = bool (*)(const QString &sql);
  // Set once, before the first statement; without it nothing is watched.
  static void InstalaVigia(Vigia vigia);
  static bool Altera(const QString &sql);

  // One counter for every connection, so that a value is never seen twice:
  // it moves on every statement that writes those tables, on every commit
  // after one, on every rollback and on every Open and Close.
  static quint64 Geracao();
  static void NovaGeracao();
  // True while some transaction holds writes to those tables that are not
  // yet committed: a rollback to a savepoint may still undo them, so
  // nothing read meanwhile may be kept.
  static bool Pendentes();
  void MarcaAlteradas();
  // A transaction end: a commit moves the generation after such writes
  // only, a rollback (`desfaz`) always.
  void Conclui(bool desfaz);

  // Runs a statement that changes those tables: inside a transaction its
  // writes stay pending until the transaction ends; outside any, they are
  // already committed when it returns.
  template <class Executa>
  bool ExecutaAlteracao(bool emTransacao, Executa &&executa)
  {
    if (emTransacao)
      MarcaAlteradas();
    const bool ok = executa();
    NovaGeracao();
    return ok;
  }

private:
  bool m_pendentes = false;
};
