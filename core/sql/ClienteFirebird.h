#pragma once
// The local database through the engine's client library, for the few hot
// paths where the Qt driver's conversions cost more than the work itself:
// values are bound in the engine's own forms (scaled integers for NUMERIC,
// day numbers for DATE, UTF-8 bytes for texts) and rows come back the same
// way, with no text or floating point in between. Everything else goes
// through TQuery.
//
// Transactions: the Qt driver does not hand out its transaction, only its
// attachment, so a statement here never joins the Qt connection's
// transaction. A unit of work that must be all or nothing runs every one of
// its statements in one TTransacaoFb (on the Qt connection's own attachment,
// so no second attachment, cache or lock set is needed), commits it once and
// rolls it back on every other way out.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TConexao;

// An attachment to the local database.
class TAnexoFb {
public:
  // Borrows the attachment of the open Qt connection (QIBASE): it ends with
  // the connection, so this object and its statements must not outlive it.
  explicit TAnexoFb(TConexao &conexao);
  // An attachment of its own to the database file, with `paginasCache` pages
  // of cache (0: the database's own setting); raises EDatabaseError.
  explicit TAnexoFb(const QString &arquivo, int paginasCache = 0);
  ~TAnexoFb();
  TAnexoFb(const TAnexoFb &) = delete;
  TAnexoFb &operator=(const TAnexoFb &) = delete;

  // The Qt connection whose attachment this is (null for an own one).
  TConexao *Conexao() const { return m_conexao; }
  // The database's page size in bytes and the page cache stored in its
  // header (0: none stored, the engine's default applies); raises
  // EDatabaseError.
  int TamanhoPagina();
  int PaginasCacheGuardadas();
  unsigned int *Handle() { return &m_handle; }

private:
  TConexao *m_conexao = nullptr;
  unsigned int m_handle = 0;
  bool m_propria = false;
};

// A read-write snapshot transaction that waits on locks, as the Qt driver
// starts its own. Rolled back by the destructor unless confirmed.
class TTransacaoFb {
public:
  explicit TTransacaoFb(TAnexoFb &anexo);
  ~TTransacaoFb();
  TTransacaoFb(const TTransacaoFb &) = delete;
  TTransacaoFb &operator=(const TTransacaoFb &) = delete;

  // Commits; raises when the commit fails (nothing is left to roll back).
  void Confirma();
  // Rolls back; raises when that fails.
  void Desfaz();
  bool Ativa() const { return m_handle != 0; }

  TAnexoFb &Anexo() const { return m_anexo; }
  unsigned int *Handle() { return &m_handle; }
  // A statement of this transaction wrote a watched table: the caches of
  // what was read from them must not keep it (TAlteracoesVigiadas'
  // generation).
  void MarcaVigiadasAlteradas();

private:
  void conclui(bool desfaz);

  TAnexoFb &m_anexo;
  unsigned int m_handle = 0;
  bool m_alterouVigiadas = false;
};

// One prepared statement with "?" parameters, numbered from 0 in the text's
// order. A value stays bound until another is bound in its place.
class TComandoFb {
public:
  // Prepares `sql`; raises EDatabaseError with the engine's message.
  TComandoFb(TTransacaoFb &transacao, const QString &sql);
  ~TComandoFb();
  TComandoFb(const TComandoFb &) = delete;
  TComandoFb &operator=(const TComandoFb &) = delete;

  int QtdParametros() const;
  void Nulo(int parametro);
  void Inteiro(int parametro, int64_t valor);
  // `mantissa` with `casas` implied decimals (1019 with 2 is 10.19); the
  // engine scales it to the column's type exactly or refuses it.
  void Escalado(int parametro, int64_t mantissa, int casas);
  void Moeda(int parametro, Currency valor) { Escalado(parametro, valor.raw(), 4); }
  void Data(int parametro, TDateTime dia);
  void Texto(int parametro, const QByteArray &utf8);
  void Texto(int parametro, const QString &texto) { Texto(parametro, texto.toUtf8()); }

  // Runs a statement without a result set (an execute block without
  // outputs, an insert, an update).
  void Executa();
  // Runs a statement with a result set; Proxima moves to each row in turn
  // and is false after the last.
  void Abre();
  bool Proxima();
  void Fecha();

  int QtdCampos() const;
  bool CampoNulo(int campo) const;
  // Whole numbers of any integer or scaled column, with `casas` decimals:
  // NUMERIC(18,4) 10.19 is 101900 with 4 and 1019 with 2; raises when a
  // digit would be lost.
  int64_t CampoEscalado(int campo, int casas) const;
  int64_t CampoInteiro(int campo) const { return CampoEscalado(campo, 0); }
  Currency CampoMoeda(int campo) const { return Currency::fromRaw(CampoEscalado(campo, 4)); }
  TDateTime CampoData(int campo) const;
  // A CHAR keeps its trailing blanks, as the engine returns it.
  QByteArray CampoBytes(int campo) const;
  QString CampoTexto(int campo) const { return QString::fromUtf8(CampoBytes(campo)); }

private:
  struct Dados;
  std::unique_ptr<Dados> d;
  TTransacaoFb &m_transacao;
};

// The rows of a select that the Qt driver prepared and executed on the local
// database, fetched here through the driver's statement handle, in the
// driver's transaction. The driver hands a scaled numeric over through
// binary floating point, which cannot hold the larger ones (near the top of
// NUMERIC(18,4) it even lands outside the type); here it comes as its exact
// decimal text ("12345.6789", no trailing zeros). Every other value takes
// the driver's own form: texts, whole numbers, dates, date-times, times,
// floating point, booleans.
class TCursorFb {
public:
  // Null when the statement is no select, or has a column that only the
  // driver reads (blobs, arrays): its rows are then the driver's to fetch.
  // `comando` is the executed query's QSqlResult::handle().
  static std::unique_ptr<TCursorFb> Para(const QVariant &comando);
  ~TCursorFb();
  TCursorFb(const TCursorFb &) = delete;
  TCursorFb &operator=(const TCursorFb &) = delete;

  // The statement this cursor reads.
  unsigned int Handle() const { return m_stmt; }
  // The next row's values; false after the last. A failed fetch raises
  // EDatabaseError with the engine's message.
  bool Proxima(QVariantList &linha);

private:
  TCursorFb() = default;
  struct Dados;
  std::unique_ptr<Dados> d;
  unsigned int m_stmt = 0;
};

// A large read through the engine's object interface, on an attachment of
// its own to the connection's database in a read-only snapshot transaction:
// the legacy calls of TComandoFb convert every row from the engine's layout
// to theirs and look the statement up by its handle, a tenth of the time of
// a read of a quarter of a million rows. Being its own transaction, it sees
// what is committed, as a TTransacaoFb does. Parameters are dates (what the
// hot reads bind) and UTF-8 texts; every one must be bound before Abre. One
// read an object; its attachment is kept for the next read once it has read
// its last row (see LiberaAnexosLeitura).
// Reads of their own may run in threads of their own, one object a thread.
class TLeituraFb {
public:
  // Attaches and prepares `sql` ("?" parameters); raises EDatabaseError
  // with the engine's message.
  TLeituraFb(const TConexao &conexao, const QString &sql);
  ~TLeituraFb();
  TLeituraFb(const TLeituraFb &) = delete;
  TLeituraFb &operator=(const TLeituraFb &) = delete;

  int QtdParametros() const;
  void Data(int parametro, TDateTime dia);
  void Texto(int parametro, const QByteArray &utf8);
  void Abre();
  // Moves to each row in turn; false after the last, when the transaction
  // is committed and the attachment ended.
  bool Proxima();

  int QtdCampos() const;
  bool CampoNulo(int campo) const;
  // As TComandoFb's.
  int64_t CampoEscalado(int campo, int casas) const;
  Currency CampoMoeda(int campo) const { return Currency::fromRaw(CampoEscalado(campo, 4)); }
  TDateTime CampoData(int campo) const;
  // The text's bytes in the row's buffer: valid until the next Proxima.
  QByteArrayView CampoVista(int campo) const;

private:
  struct Dados;
  std::unique_ptr<Dados> d;
};

// Detaches the attachments the large reads keep between reads; a Firebird
// connection's Close calls it, so that nothing of the program holds the
// database once its connection is closed.
void LiberaAnexosLeitura();

// One statement inserting `linhas` rows into `tabela`: an execute block
// whose inputs are the rows' values, declared with the columns' own types
// (so each value converts exactly as a single insert converts it), one
// insert per row. `colunas` are (name, type) pairs; the value of column k of
// row i is parameter i * colunas.size() + k.
QString SqlBlocoInsercao(const QString &tabela, const std::vector<std::pair<QString, QString>> &colunas,
                         int linhas);
