#pragma once
// The query components of the data module: SQL written line by line into a
// text, values as named parameters (":CamelCase"), prepared when not yet
// prepared, then opened or executed. One small class serves both engines;
// what differs between them (implicit transactions of the local database,
// COMMIT RETAIN) sits in TTransacao. A query is its statement (TComando),
// its reading (TLeitor) and the preparation it holds of those its connection
// keeps (TCachePreparacoes).

#include "core/sql/AlteracoesVigiadas.h"
#include "core/sql/Comando.h"
#include "core/sql/ContagemComandos.h"
#include "core/sql/Leitor.h"
#include "core/sql/Preparacoes.h"
#include "platform/Exception.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TCursorFb;
class TLeituraFb;
class TQuery;
class TTransacao;

// What a connection opens with; taken at the next Open.
struct TParametrosConexao {
  QString DatabaseName;
  QString HostName;
  int Port = 0;
  QString UserName;
  QString Password;
  QString ConnectOptions;
};

// A connection, named as the data module names it. Its writes to the
// watched tables are reached through it (Alteracoes).
class TConexao {
public:
  TConexao(const QString &componente, const QString &driver);
  ~TConexao();
  TConexao(const TConexao &) = delete;
  TConexao &operator=(const TConexao &) = delete;

  const QString &Nome() const { return m_nome; }
  QString Driver() const { return m_driver; }
  bool DriverDisponivel() const;
  // The local engine (the client library's, TCursorFb and TLeituraFb),
  // whose transactions commit and roll back retaining.
  bool EhFirebird() const { return m_firebird; }
  // Whether a read through the client library on a transaction of its own
  // (TLeituraFb) sees what this connection sees: the local engine, and no
  // write to the watched tables pending in a transaction, which it would
  // not see.
  bool PodeLerPeloCliente() const;

  // Taken at the next Open.
  TParametrosConexao &Parametros() { return m_parametros; }
  const TParametrosConexao &Parametros() const { return m_parametros; }

  bool Connected() const;
  void Open();   // throws EDatabaseError
  void Close();  // closes every query first
  QSqlDatabase &Banco();

  // The transaction every statement runs in when the engine needs one;
  // `implicita` (the local database): a statement outside a transaction
  // starts it.
  void UsaTransacao(TTransacao &transacao, bool implicita = false);
  TTransacao *DefaultTransaction() const { return m_transacao; }
  bool TransacaoImplicita() const { return m_transacaoImplicita; }

  // Called, before the failure is raised, when the opening or a statement
  // finds the central server gone (ServidorPerdido): the connection lost,
  // or no answer within the connection's time-outs. Nothing on the dead
  // connection can succeed afterwards (it never reconnects by itself).
  void AoPerderServidor(std::function<void()> aviso) { m_aoPerderServidor = std::move(aviso); }
  // Tells it when `erro` says so.
  void VerificaServidor(const QSqlError &erro) const;

  // Bumped by Close and by a transaction end that closes open cursors;
  // every preparation of the connection goes with it.
  quint64 Geracao() const { return m_geracao; }
  void NovaGeracao();

  // Drops every preparation on this connection (its cache's Limpa), after
  // closing each query's reading that its transaction's end has closed.
  void LiberaPreparacoes();
  const TCachePreparacoes &Preparacoes() const { return m_preparacoes; }

  // The writes to the watched tables this connection's transaction holds.
  TAlteracoesVigiadas &Alteracoes() { return m_alteracoes; }

private:
  friend class TQuery;

  QString m_nome;
  QString m_driver;
  bool m_firebird;
  TParametrosConexao m_parametros;
  TTransacao *m_transacao = nullptr;
  bool m_transacaoImplicita = false;
  std::function<void()> m_aoPerderServidor;
  QSqlDatabase m_db;
  std::vector<TQuery *> m_queries;  // made on this connection, for LiberaPreparacoes
  TCachePreparacoes m_preparacoes;
  TAlteracoesVigiadas m_alteracoes;
  quint64 m_geracao = 0;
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
  // Rolls back and keeps the transaction going, its open result sets
  // readable on the local engine; what was prepared in it goes.
  void RollbackRetaining();
  bool InTransaction() const { return m_ativa; }
  TConexao &Conexao() const { return m_conexao; }

private:
  bool commitRetendo(QString &erro);
  [[noreturn]] void desfazAposFalha(const QString &erro);

  TConexao &m_conexao;
  bool m_ativa = false;
};

enum class TExecucao { Preparada, Literal };

// The calls the screens and routines make on a query; what they do sits in
// its parts.
class TQuery : public TLeitor {
public:
  TQuery(TConexao &conexao, const QString &componente);
  ~TQuery();

  const QString &Nome() const { return m_nome; }

  // The statement text: cleared and written line by line.
  void SqlClear();
  void SqlAdd(const QString &linha);
  QString SqlText() const { return m_comando.Texto(); }
  // The values bound to the text's parameters, by occurrence.
  QVariantList ValoresParametros() { return m_comando.Valores(); }

  // The parameter named in the text (without the colon; any case).
  TParametro &ParamByName(const QString &nome) { return m_comando.PorNome(nome); }
  // The parameter named `indice`-th (from 0) in the text, for statements
  // of many numbered parameters filled in a loop.
  TParametro &Params(int indice) { return m_comando.PorOrdem(indice); }
  QStringList ParamNames() { return m_comando.Nomes(); }

  bool Prepared() const { return m_preparado; }
  void Prepare();
  void Open();  // a statement with a result set
  // Anything else; gives the rows it changed, -1 for a statement of
  // another kind. Literal: the text exactly as written, run once: no
  // parameter markers, nothing bound, no preparation of our own (the
  // driver's would take a ":" for a parameter too). For statements that
  // come from outside, the change scripts.
  int ExecSQL(TExecucao modo = TExecucao::Preparada);
  void Close() { fecha(); }

  // The statement as it stands, with its values, as a read through the
  // client library (TLeituraFb, not yet opened) when one can serve it: the
  // connection can read so (PodeLerPeloCliente) and every value is a date or
  // a text. Null otherwise: the caller opens the query instead.
  std::unique_ptr<TLeituraFb> LeituraCliente();

private:
  // The held preparation, or a free one of the connection's cache, when it
  // serves the text as it stands; the held one goes back otherwise.
  bool preparacaoServe();
  // The held preparation back to the cache, its reading closed.
  void devolvePreparacao();
  void ensureTransaction();
  bool executa(const QString *texto = nullptr);
  // The statement as written, on its preparation (made when none serves),
  // with its values bound; raises with `falha` when it fails.
  void executaPreparada(const QString &falha);
  int executaLiteral();
  // A one-way reading of a large result: the rows are not kept, so First
  // (after the first row), Last, MoveTo and RecordCount raise. Takes effect
  // at the next Open; set only for a TLeituraUnidirecional's life.
  friend class TLeituraUnidirecional;
  void SetUnidirecional(bool v);
  [[noreturn]] void fail(const QString &what, const QSqlError &erro) const;

  // At a transaction's end and before a change of the schema (TConexao):
  // an open reading keeps its preparation until it closes.
  friend class TConexao;
  void liberaPreparacoes();
  void esqueceConexao();

  TComando m_comando;
  bool m_naConexao = true;  // in m_conexao's queries (false once it is gone)
  bool m_preparado = false;
};

// A reading on a shared query closed however the routine that opened it
// ends, after its result is taken: the shared queries keep no selection past
// the call that read it (a screen keeps one on a query of its own).
class TFechaAoSair {
public:
  explicit TFechaAoSair(TQuery &query) : m_query(query) {}
  ~TFechaAoSair() { m_query.Close(); }
  TFechaAoSair(const TFechaAoSair &) = delete;
  TFechaAoSair &operator=(const TFechaAoSair &) = delete;

private:
  TQuery &m_query;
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

// The one-value lookups, written as the count probes are: the caller writes
// the statement and binds its parameters; PrimeiroValor opens it, takes the
// first row's first column (a null value when no row came back, which reads
// as 0 or empty) and closes it however the reading ends. TemLinha only says
// whether a row came back.
TCampo PrimeiroValor(TQuery &query);
bool TemLinha(TQuery &query);
// Every row's first column as trimmed text, read the same way.
QStringList PrimeiraColuna(TQuery &query);
