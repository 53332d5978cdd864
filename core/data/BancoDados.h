#pragma once
// The query components of the data module: SQL written line by line into a
// text, values as named parameters (":CamelCase"), prepared when not yet
// prepared, then opened or executed. One small class serves both engines;
// what differs between them (implicit transactions of the local database,
// COMMIT RETAIN) sits in TTransacao.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"
#include "platform/Exception.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TCursorFb;
class TQuery;
class TTransacao;

// A connection, named as the data module names it.
class TConexao {
public:
  TConexao(const QString &componente, const QString &driver);
  ~TConexao();
  TConexao(const TConexao &) = delete;
  TConexao &operator=(const TConexao &) = delete;

  const QString &Nome() const { return m_nome; }
  QString Driver() const { return m_driver; }
  bool DriverDisponivel() const;

  // Connection parameters; take effect at the next Open.
  QString DatabaseName;
  QString HostName;
  int Port = 0;
  QString UserName;
  QString Password;
  QString ConnectOptions;

  bool Connected() const;
  void Open();   // throws EDatabaseError
  void Close();  // closes every query first
  QSqlDatabase &Banco();

  // The transaction every statement runs in when the engine needs one.
  TTransacao *DefaultTransaction = nullptr;
  // Local database: a statement outside a transaction starts one.
  bool TransacaoImplicita = false;

  // Called, before the failure is raised, when the opening or a statement
  // finds the central server gone: the connection lost, or no answer within
  // the connection's time-outs. Nothing on the dead connection can succeed
  // afterwards (it never reconnects by itself).
  std::function<void()> AoPerderServidor;
  // Whether the error says so (the MariaDB client's "server gone" and "lost
  // connection"; a refused login or a failed statement does not).
  bool ServidorPerdido(const QSqlError &erro) const;

  // Bumped by Close and by a transaction end that closes open cursors;
  // every preparation of the connection goes with it.
  quint64 Geracao() const { return m_geracao; }
  void NovaGeracao();

  // Drops the preparation of every query on this connection, current and
  // kept: a prepared statement pins the tables it names, so that a drop or
  // a recreate of one of them fails, and keeps the columns it found. A
  // result set still open (kept readable by CommitRetaining) keeps its
  // statement until it closes, but never serves again.
  void LiberaPreparacoes();
  // Whether a statement text changes the schema (create, alter, drop,
  // recreate, ...): before it runs, every preparation of the connection
  // goes.
  static bool AlteraEsquema(const QString &sql);

  // The quotes and stocks (COTACAO, ACAO) as this process last changed
  // them, for the caches of what was read from them. One counter for every
  // connection, so that a value is never seen twice: it moves on every
  // statement that writes those tables, on every commit after one, on every
  // rollback and on every Open and Close.
  static quint64 GeracaoCotacoes();
  static void NovaGeracaoCotacoes();
  // True while some transaction holds writes to those tables that are not
  // yet committed: a rollback to a savepoint may still undo them, so
  // nothing read meanwhile may be kept.
  static bool CotacoesPendentes();
  // Whether a statement text changes those tables: anything but a reading
  // that names one of them as a whole word.
  static bool AlteraCotacoes(const QString &sql);
  // Whether a statement text is one whose affected rows the drivers count:
  // an insert, update, delete or merge. The local driver warns on the
  // terminal when asked about any other (a generator, "set statistics", an
  // "execute block").
  static bool ContaLinhasAfetadas(const QString &sql);
  void MarcaCotacoesAlteradas();
  // A transaction end: a commit moves the generation after such writes
  // only, a rollback (`desfaz`) always.
  void ConcluiAlteracoesCotacoes(bool desfaz);

private:
  friend class TQuery;

  QString m_nome;
  QString m_driver;
  QSqlDatabase m_db;
  std::vector<TQuery *> m_queries;  // made on this connection, for LiberaPreparacoes
  quint64 m_geracao = 0;
  bool m_cotacoesPendentes = false;
};

class TTransacao {
public:
  explicit TTransacao(TConexao &conexao) : m_conexao(conexao) {}
  void StartTransaction();
  // A commit that fails rolls the transaction back, then raises: nothing of
  // it stays pending, nor does it hold its locks until the connection ends.
  void Commit();
  // Commits and keeps open result sets (the screens' grids) readable; a
  // failure is handled as Commit's.
  void CommitRetaining();
  void Rollback();
  bool InTransaction() const { return m_ativa; }
  TConexao &Conexao() const { return m_conexao; }

private:
  bool commitRetendo(QString &erro);
  [[noreturn]] void desfazAposFalha(const QString &erro);

  TConexao &m_conexao;
  bool m_ativa = false;
};

class TParametro {
public:
  void Clear() { Valor = QVariant(); }
  // An empty text is bound as an empty text, never as no value.
  void AsString(const QString &v) { Valor = v.isNull() ? QStringLiteral("") : v; }
  void AsInteger(qint64 v) { Valor = v; }
  void AsInt64(qint64 v) { Valor = v; }
  void AsFloat(double v) { Valor = v; }
  void AsCurrency(Currency v);
  void AsDate(TDateTime v);
  void AsDateTime(TDateTime v);
  void AsBytes(const QByteArray &v) { Valor = v; }
  QVariant Valor;
};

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

class TQuery {
public:
  TQuery(TConexao &conexao, const QString &componente);
  ~TQuery();
  TQuery(const TQuery &) = delete;
  TQuery &operator=(const TQuery &) = delete;

  const QString &Nome() const { return m_nome; }

  // The statement text: cleared and written line by line.
  void SqlClear();
  void SqlAdd(const QString &linha);
  QString SqlText() const { return m_linhas.join(QLatin1Char('\n')); }

  // The parameter named in the text (without the colon; any case).
  TParametro &ParamByName(const QString &nome);
  // The parameter named `indice`-th (from 0) in the text, for statements
  // of many numbered parameters filled in a loop.
  TParametro &Params(int indice);
  QStringList ParamNames()
  {
    analisa();
    return m_ordem;
  }

  // A one-way reading of a large result: the rows are not kept, so
  // First (after the first row), Last, MoveTo and RecordCount raise.
  // Takes effect at the next Open.
  void SetUnidirecional(bool v);
  bool Unidirecional() const { return m_unidirecional; }

  // Statements run by every query of this process (each Open and ExecSQL),
  // so that a test can bound how many a routine issues.
  static quint64 QtdComandos();
  // Statements prepared by every query of this process.
  static quint64 QtdPreparacoes();
  // A statement run outside the queries (through the client library),
  // counted with theirs.
  static void ContaComando();

  bool Prepared() const { return m_preparado; }
  void Prepare();
  void Open();     // a statement with a result set
  void ExecSQL();  // anything else
  // The text exactly as written, run once: no parameter markers, nothing
  // bound, no preparation of our own (the driver's would take a ":" for a
  // parameter too). For statements that come from outside, the change
  // scripts.
  void ExecSQLLiteral();
  void Close();
  bool Active() const;

  bool Eof() const;
  void First();
  void Next();
  void Last();
  int RecordCount() const;
  int RecNo() const { return m_linha + 1; }
  void MoveTo(int recNo);
  // Rows the last ExecSQL changed; -1 for a statement of another kind.
  int RowsAffected() const { return m_afetadas; }

  int FieldCount() const;
  TCampo FieldByName(const QString &nome) const;
  TCampo Fields(int indice) const;

private:
  // The text's parameters, read once it is complete (at the first use after
  // the last SqlAdd), not at every line added.
  void analisa();
  void parseSql();
  bool preparacaoServe();
  void guardaPreparacao();
  void bindAll();
  void ensureTransaction();
  bool executa(const QString *texto = nullptr);
  void fail(const QString &what, const QSqlError &erro) const;
  void exigeRolavel(const char *operacao) const;
  void verificaLeitura();
  TCampo valor(int indice) const;
  // The rows of a local select come through m_p.cursor (exact decimals),
  // kept in m_lidas unless the reading is one-way (then only the current
  // one); m_lidasFim once the cursor has given its last row.
  bool leProxima();
  void leTodas();

  TConexao &m_conexao;
  QString m_nome;
  QStringList m_linhas;
  bool m_analisada = true;  // m_sqlPosicional and the parameters follow m_linhas
  QString m_sqlPosicional;
  QStringList m_ocorrencias;  // parameter of each "?" in order (upper case)
  QStringList m_ordem;        // distinct names as written, in order
  std::map<QString, TParametro> m_params;  // by upper-case name
  std::vector<TParametro *> m_porOrdem;     // of m_params, as m_ordem
  std::vector<TParametro *> m_porOcorrencia;  // of m_params, as m_ocorrencias
  // A prepared statement and what was read of it once: the same text
  // written again in the same transaction (a loop that rewrites its
  // statement per stock or per day) runs on it without a new preparation.
  struct Preparacao {
    std::unique_ptr<QSqlQuery> q;
    std::unique_ptr<TCursorFb> cursor;  // reads its local result sets exactly
    QString texto;                      // empty until the preparation succeeds
    bool unidirecional = false;
    quint64 geracao = 0;                // the connection's, when prepared
    QSqlRecord registro;                // the result set's fields
    std::vector<bool> textoFixo;        // which of them are fixed-length texts
    bool registroLido = false;
    bool alteraCotacoes = false;
    bool contaAfetadas = false;
  };
  bool serve(const Preparacao &p) const;
  Preparacao m_p;
  // The last few other preparations of this transaction, for the routines
  // that alternate two or three statements on one query, row after row.
  std::vector<Preparacao> m_guardadas;
  // At a transaction's end and before a change of the schema (TConexao).
  friend class TConexao;
  void liberaPreparacoes();
  bool m_alteraEsquema = false;  // the text changes the schema (follows m_analisada)
  bool m_naConexao = true;       // in m_conexao's queries (false once it is gone)
  bool m_usaCursor = false;  // the open result set is read through m_p.cursor
  std::vector<QVariantList> m_lidas;
  bool m_lidasFim = false;
  bool m_preparado = false;
  bool m_unidirecional = false;
  bool m_aberta = false;
  quint64 m_geracao = 0;
  int m_linha = -1;
  bool m_eof = true;
  int m_afetadas = 0;
  mutable int m_total = -1;
};

// A one-way reading on a shared query: set for the guard's life, and the
// query closed and made scrollable again however the reading ends, so that
// the next user of the component finds it as it expects.
class TLeituraUnidirecional {
public:
  explicit TLeituraUnidirecional(TQuery &query) : m_query(query) { m_query.SetUnidirecional(true); }
  ~TLeituraUnidirecional()
  {
    m_query.Close();
    m_query.SetUnidirecional(false);
  }
  TLeituraUnidirecional(const TLeituraUnidirecional &) = delete;
  TLeituraUnidirecional &operator=(const TLeituraUnidirecional &) = delete;

private:
  TQuery &m_query;
};

// The count probes: the caller writes the statement, one row of one integer
// column (a "select count(*) ..."), and binds its parameters; these open it,
// read that value (0 without a row or with a null) and close it.
qint64 Conta(TQuery &query);
bool Existe(TQuery &query);
