#pragma once
// The prepared statements of one connection. The cache owns every handle,
// so that none outlives what it was prepared in: it is emptied at each
// commit, rollback and close, and before any change of the schema (a
// prepared statement pins the tables it names, so that a drop or a recreate
// of one of them fails, and keeps the columns it found).

#include <QSqlRecord>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class QSqlQuery;
class TCursorFb;

// A prepared statement and what was read of it once: the same text written
// again in the same transaction (a loop that rewrites its statement per
// stock or per day) runs on it without a new preparation.
struct TPreparacao {
  TPreparacao();
  ~TPreparacao();
  TPreparacao(const TPreparacao &) = delete;
  TPreparacao &operator=(const TPreparacao &) = delete;

  bool Serve(const QString &sql, bool comoUnidirecional) const
  {
    return q && !texto.isEmpty() && texto == sql && unidirecional == comoUnidirecional;
  }

  std::unique_ptr<QSqlQuery> q;
  std::unique_ptr<TCursorFb> cursor;  // reads its local result sets exactly
  // Empty until the preparation succeeds, and once it may never serve again.
  QString texto;
  bool unidirecional = false;
  QSqlRecord registro;          // the result set's fields
  std::vector<bool> textoFixo;  // which of them are fixed-length texts
  bool registroLido = false;
  bool alteraCotacoes = false;
  bool contaAfetadas = false;
  bool emLeitura = false;  // a result set of it is open
};

class TCachePreparacoes {
public:
  // The preparation of `dono` (a query) that serves the text, made its
  // current one; null when none does.
  TPreparacao *Procura(const void *dono, const QString &texto, bool unidirecional);
  // A new, empty preparation as `dono`'s current one.
  TPreparacao &Nova(const void *dono);
  // A query that goes takes its preparations with it.
  void Esquece(const void *dono);
  // Every preparation goes. One whose result set is still open (kept
  // readable by CommitRetaining) keeps its statement until it closes, but
  // never serves again.
  void Limpa();
  // Preparations that can serve.
  size_t Tamanho() const;

private:
  // The current preparation of a query and the last few others, for the
  // routines that alternate two or three statements on one query, row
  // after row.
  struct DoDono {
    std::unique_ptr<TPreparacao> atual;
    std::vector<std::unique_ptr<TPreparacao>> guardadas;
  };
  static void guardaAtual(DoDono &d);

  std::unordered_map<const void *, DoDono> m_donos;
};
