#pragma once
// The prepared statements of one connection. The cache owns every handle,
// so that none outlives what it was prepared in: it is emptied at each
// commit, rollback and close, and before any change of the schema (a
// prepared statement pins the tables it names, so that a drop or a recreate
// of one of them fails, and keeps the columns it found).
//
// A preparation is found by its text (and whether it is read one way), not
// by the query that made it: a query that a routine makes for itself finds
// again, for the transaction's length, what an earlier one of the same text
// prepared. A query holds one at a time, which no other query takes
// meanwhile, and hands it back when its text changes or when it goes.

#include <QSqlRecord>
#include <QString>
#include <memory>
#include <vector>

class QSqlQuery;
class TCursorFb;

// A prepared statement and what was read of it once: the same text written
// again in the same transaction (a loop that rewrites its statement per
// stock or per day) runs on it without a new preparation.
class TPreparacao {
public:
  TPreparacao();
  ~TPreparacao();
  TPreparacao(const TPreparacao &) = delete;
  TPreparacao &operator=(const TPreparacao &) = delete;

  bool PodeServir() const { return q && !texto.isEmpty(); }
  bool Serve(const QString &sql, bool comoUnidirecional) const
  {
    return PodeServir() && unidirecional == comoUnidirecional && texto == sql;
  }

private:
  // Made, run and read by the query parts.
  friend class TCachePreparacoes;
  friend class TLeitor;
  friend class TQuery;

  std::unique_ptr<QSqlQuery> q;
  std::unique_ptr<TCursorFb> cursor;  // reads its local result sets exactly
  // Empty until the preparation succeeds, and once it may never serve again.
  QString texto;
  bool unidirecional = false;
  QSqlRecord registro;          // the result set's fields
  std::vector<bool> textoFixo;  // which of them are fixed-length texts
  bool registroLido = false;
  bool alteraVigiadas = false;
  bool contaAfetadas = false;
  bool emLeitura = false;  // a result set of it is open
};

class TCachePreparacoes {
public:
  TCachePreparacoes();
  ~TCachePreparacoes();
  TCachePreparacoes(const TCachePreparacoes &) = delete;
  TCachePreparacoes &operator=(const TCachePreparacoes &) = delete;

  // A free preparation that serves the text, now held by the caller; null
  // when none does.
  TPreparacao *Toma(const QString &texto, bool unidirecional);
  // A new, empty preparation held by the caller.
  TPreparacao &Nova();
  // A held preparation handed back: free for the next query of its text,
  // or gone when it can no longer serve.
  void Devolve(TPreparacao *p);
  // Every preparation goes. One whose result set is still open (kept
  // readable by CommitRetaining) keeps its statement until it is handed
  // back, but never serves again.
  void Limpa();
  // Preparations that can serve, held or free.
  size_t Tamanho() const;

private:
  std::vector<std::unique_ptr<TPreparacao>> m_emUso;
  // The most recently handed back first; the oldest go beyond a bound, so
  // that a long transaction of many texts does not keep them all.
  std::vector<std::unique_ptr<TPreparacao>> m_livres;
};
