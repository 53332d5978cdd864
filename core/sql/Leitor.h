#pragma once
// The reading of a query's result set, one row at a time, by one of two
// ways: the driver's, or (local selects) the exact cursor of the client
// library, whose rows are kept so that moving back and counting work over
// them, unless the reading is one-way.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

class TConexao;
class TPreparacao;

class TCampo {
public:
  explicit TCampo(QVariant v = {}) : m_v(std::move(v)) {}
  bool IsNull() const { return m_v.isNull() || !m_v.isValid(); }
  QString AsString() const;
  qint64 AsInteger() const;
  qint64 AsInt64() const { return AsInteger(); }
  double AsFloat() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  QByteArray AsBytes() const { return m_v.toByteArray(); }
  const QVariant &Value() const { return m_v; }

private:
  QVariant m_v;
};

class TLeitor {
public:
  // Open, and not closed since by the query nor by its connection's
  // transaction ending.
  bool Active() const;
  bool Eof() const;
  void First();
  void Next();
  void Last();
  int RecordCount() const;
  int RecNo() const { return m_linha + 1; }
  void MoveTo(int recNo);

  int FieldCount() const;
  TCampo FieldByName(const QString &nome) const;
  TCampo Fields(int indice) const;

protected:
  TLeitor(TConexao &conexao, const QString &nome) : m_conexao(conexao), m_nome(nome) {}
  ~TLeitor() = default;
  // A reading is tied to its preparation in the connection's cache: never copied.
  TLeitor(const TLeitor &) = delete;
  TLeitor &operator=(const TLeitor &) = delete;

  // Starts reading what the execution of `p` gave.
  void abre(TPreparacao &p);
  void fecha();

  TConexao &m_conexao;
  QString m_nome;
  TPreparacao *m_p = nullptr;  // the one the query holds, owned by the connection's cache
  // A one-way reading keeps no rows: First (after the first row), Last,
  // MoveTo and RecordCount raise.
  bool m_unidirecional = false;

private:
  void exigeRolavel(const char *operacao) const;
  void verificaLeitura();
  TCampo valor(int indice) const;
  // The rows of a local select come through m_p->cursor (exact decimals),
  // kept in m_lidas unless the reading is one-way (then only the current
  // one); m_lidasFim once the cursor has given its last row.
  bool leProxima();
  void leTodas();

  bool m_usaCursor = false;  // the open result set is read through m_p->cursor
  std::vector<QVariantList> m_lidas;
  bool m_lidasFim = false;
  bool m_aberta = false;
  quint64 m_geracao = 0;  // the connection's, when opened
  int m_linha = -1;
  bool m_eof = true;
  mutable int m_total = -1;
};
