/*
 * Runs SQL straight through the Firebird client library, on the handle that an open Qt connection
 * already holds or on an attachment made here. Control goes from attachment to transaction to
 * command: a command is prepared inside its transaction, gets its parameters, and is then run with
 * Executa, or with Abre followed by Proxima until it returns false. Parameters and columns live in
 * buffers owned by the command, to which the library's descriptor areas point. A statement
 * recognised as changing quotes marks its transaction, and the transaction's end renews the quote
 * generation that cached readings depend on. Library errors become EDatabaseError, except in the
 * destructors and when a cursor is closed, where the status is dropped.
 */
#include "core/data/ClienteFirebird.h"

#include "core/data/BancoDados.h"
#include "platform/Exception.h"

#include <QSqlDriver>
#include <QStringList>

#include <ibase.h>

#include <cstring>
#include <limits>

static_assert(sizeof(isc_db_handle) == sizeof(unsigned int) && sizeof(isc_tr_handle) == sizeof(unsigned int),
              "the client library's handles are 32-bit numbers here");

namespace {

// ISC_DATE counts days from 17/11/1858; TDateTime from 30/12/1899.
constexpr int DiasAteDataBase = 15018;
// The engine's number of the UTF-8 character set, for a text's bytes.
constexpr ISC_SHORT CharsetUtf8 = 4;

// fb_interpret moves `p` along the status vector and returns 0 at its end, so an error made of
// several parts gives one line for each.
QString mensagem(const ISC_STATUS *status)
{
  QStringList partes;
  char texto[1024];
  const ISC_STATUS *p = status;
  while (fb_interpret(texto, sizeof texto, &p) > 0)
    partes.append(QString::fromUtf8(texto));
  return partes.join(QLatin1Char('\n'));
}

// A status vector holds an error when it begins with 1 followed by a nonzero code; a vector with
// warnings alone passes.
void verifica(const ISC_STATUS *status)
{
  if (status[0] == 1 && status[1] != 0)
    throw EDatabaseError(mensagem(status));
}

// An XSQLDA ends in an array of variables, so its size depends on how many it is to take. `sqln`
// tells the library that capacity; the library answers in `sqld` with the number it needs, which
// may be larger. The caller owns the area.
XSQLDA *novaArea(int variaveis)
{
  const int n = std::max(variaveis, 1);
  auto *a = static_cast<XSQLDA *>(::operator new(XSQLDA_LENGTH(n)));
  std::memset(a, 0, XSQLDA_LENGTH(n));
  a->version = SQLDA_VERSION1;
  a->sqln = static_cast<ISC_SHORT>(n);
  return a;
}

// The area was allocated as raw bytes, longer than the declared struct, so it must go back through
// ::operator delete and not through a plain delete.
struct LiberaArea {
  void operator()(XSQLDA *a) const { ::operator delete(a); }
};
using Area = std::unique_ptr<XSQLDA, LiberaArea>;

// Gives 1 for zero or less; an int64_t holds the result up to n = 18.
int64_t potencia10(int n)
{
  int64_t p = 1;
  while (n-- > 0)
    p *= 10;
  return p;
}

}  // namespace

// -------------------------------------------------------------------- TAnexoFb

TAnexoFb::TAnexoFb(TConexao &conexao) : m_conexao(&conexao)
{
  if (!conexao.Connected())
    conexao.Open();
  // The driver hands its handle over inside a QVariant. Only the validity and size are checked
  // before the bytes are copied, and the copy is good just as long as the Qt connection stays
  // open.
  const QVariant v = conexao.Banco().driver()->handle();
  if (!v.isValid() || v.metaType().sizeOf() != sizeof(isc_db_handle))
    throw EDatabaseError(QStringLiteral("Conexão local sem acesso à biblioteca do banco."));
  std::memcpy(&m_handle, v.constData(), sizeof m_handle);
  if (m_handle == 0)
    throw EDatabaseError(QStringLiteral("Conexão local sem acesso à biblioteca do banco."));
}

// The parameter block is a version byte followed by items, each a code, a one-byte length and the
// value. If attaching fails the constructor throws, and there is nothing to detach.
TAnexoFb::TAnexoFb(const QString &arquivo, int paginasCache) : m_propria(true)
{
  QByteArray dpb;
  dpb.append(char(isc_dpb_version1));
  auto texto = [&](char item, const QByteArray &valor) {
    dpb.append(item);
    dpb.append(char(valor.size()));
    dpb.append(valor);
  };
  texto(char(isc_dpb_user_name), QByteArrayLiteral("SYSDBA"));
  texto(char(isc_dpb_lc_ctype), QByteArrayLiteral("UTF8"));
  // Four bytes, lowest first: 2048 pages go as 0, 8, 0, 0. With zero or less the item is left out
  // and no cache size is asked for.
  if (paginasCache > 0) {
    dpb.append(char(isc_dpb_num_buffers));
    dpb.append(char(4));
    for (int i = 0; i < 4; ++i)
      dpb.append(char((paginasCache >> (8 * i)) & 0xff));
  }
  const QByteArray caminho = arquivo.toUtf8();
  ISC_STATUS_ARRAY status;
  isc_attach_database(status, static_cast<short>(caminho.size()), caminho.constData(), &m_handle,
                      static_cast<short>(dpb.size()), dpb.constData());
  verifica(status);
}

// A handle borrowed from the Qt connection is left alone, since detaching it would cut that
// connection off.
TAnexoFb::~TAnexoFb()
{
  if (m_propria && m_handle != 0) {
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &m_handle);
  }
}

// ---------------------------------------------------------------- TTransacaoFb

TTransacaoFb::TTransacaoFb(TAnexoFb &anexo) : m_anexo(anexo)
{
  // Concurrency gives the transaction one snapshot of the data for its whole life; wait makes it
  // wait on another transaction's lock instead of failing at once.
  static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
  ISC_STATUS_ARRAY status;
  isc_start_transaction(status, &m_handle, 1, m_anexo.Handle(), static_cast<unsigned short>(sizeof tpb), tpb);
  verifica(status);
}

// A transaction that was neither confirmed nor undone, as when an exception leaves the scope, is
// rolled back here.
TTransacaoFb::~TTransacaoFb()
{
  if (m_handle != 0) {
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &m_handle);
    m_handle = 0;
    conclui(true);
  }
}

// The generation is renewed at the change as well as at the end. An attachment of its own has no
// Qt connection to mark.
void TTransacaoFb::MarcaCotacoesAlteradas()
{
  m_alterouCotacoes = true;
  if (m_anexo.Conexao())
    m_anexo.Conexao()->MarcaCotacoesAlteradas();
  TConexao::NovaGeracaoCotacoes();
}

// A commit that touched no quotes does nothing here, while a rollback renews the generation even
// without the mark.
void TTransacaoFb::conclui(bool desfaz)
{
  if (!m_alterouCotacoes && !desfaz)
    return;
  if (m_alterouCotacoes && m_anexo.Conexao())
    m_anexo.Conexao()->ConcluiAlteracoesCotacoes(desfaz);
  // Also when the Qt connection's own end already cleared its mark: what
  // it read before this commit must not stay in a cache.
  TConexao::NovaGeracaoCotacoes();
  m_alterouCotacoes = false;
}

void TTransacaoFb::Confirma()
{
  if (m_handle == 0)
    return;
  ISC_STATUS_ARRAY status;
  isc_commit_transaction(status, &m_handle);
  if (status[0] == 1 && status[1] != 0) {
    // The message is taken before the rollback, which writes over the same status vector. The
    // rollback is needed because a failed commit leaves the transaction active.
    const QString texto = mensagem(status);
    isc_rollback_transaction(status, &m_handle);
    m_handle = 0;
    conclui(true);
    throw EDatabaseError(texto);
  }
  m_handle = 0;
  conclui(false);
}

// The handle is cleared and the caches are renewed before the status is checked, so a failed
// rollback still leaves this object finished and the destructor does not repeat it.
void TTransacaoFb::Desfaz()
{
  if (m_handle == 0)
    return;
  ISC_STATUS_ARRAY status;
  isc_rollback_transaction(status, &m_handle);
  m_handle = 0;
  conclui(true);
  verifica(status);
}

// ------------------------------------------------------------------ TComandoFb

struct TComandoFb::Dados {
  isc_stmt_handle stmt = 0;
  Area entrada;
  Area saida;
  // Each input's value: 8 bytes for numbers and dates, or its text.
  std::vector<int64_t> numeros;
  std::vector<QByteArray> textos;
  // -1 is a null and 0 a value, in the parameters as in the columns.
  std::vector<ISC_SHORT> nulos;
  // Each output column's buffer and null flag.
  std::vector<std::vector<int64_t>> colunas;
  std::vector<ISC_SHORT> nulosSaida;
  bool alteraCotacoes = false;
  bool aberto = false;

  XSQLVAR &entradaDe(int i)
  {
    if (i < 0 || i >= entrada->sqld)
      throw EDatabaseError(QStringLiteral("Parâmetro %1 inexistente.").arg(i));
    return entrada->sqlvar[i];
  }
  // Columns count from 0. The check uses `sqld`, the statement's real number of columns, and not
  // the capacity of the area.
  const XSQLVAR &saidaDe(int k) const
  {
    if (k < 0 || k >= saida->sqld)
      throw EDatabaseError(QStringLiteral("Campo %1 inexistente.").arg(k));
    return saida->sqlvar[k];
  }
};

// Allocates, prepares and describes the statement, then ties every variable to a buffer. The
// vectors get their final size here; resizing one later would leave the descriptors pointing at
// freed memory.
TComandoFb::TComandoFb(TTransacaoFb &transacao, const QString &sql) : d(std::make_unique<Dados>()), m_transacao(transacao)
{
  d->alteraCotacoes = TConexao::AlteraCotacoes(sql);
  ISC_STATUS_ARRAY status;
  isc_dsql_allocate_statement(status, m_transacao.Anexo().Handle(), &d->stmt);
  verifica(status);
  d->saida.reset(novaArea(16));
  const QByteArray texto = sql.toUtf8();
  isc_dsql_prepare(status, m_transacao.Handle(), &d->stmt, 0, texto.constData(), SQL_DIALECT_V6, d->saida.get());
  verifica(status);
  // Sixteen variables are a first guess. A select of 20 columns returns sqld = 20, so a larger
  // area is made and described again; the parameters below follow the same pattern.
  if (d->saida->sqld > d->saida->sqln) {
    d->saida.reset(novaArea(d->saida->sqld));
    isc_dsql_describe(status, &d->stmt, SQLDA_VERSION1, d->saida.get());
    verifica(status);
  }
  d->entrada.reset(novaArea(16));
  isc_dsql_describe_bind(status, &d->stmt, SQLDA_VERSION1, d->entrada.get());
  verifica(status);
  if (d->entrada->sqld > d->entrada->sqln) {
    d->entrada.reset(novaArea(d->entrada->sqld));
    isc_dsql_describe_bind(status, &d->stmt, SQLDA_VERSION1, d->entrada.get());
    verifica(status);
  }
  const int n = d->entrada->sqld;
  d->numeros.assign(static_cast<size_t>(n), 0);
  d->textos.resize(static_cast<size_t>(n));
  d->nulos.assign(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    // Unbound until a value comes: a null of the declared type.
    XSQLVAR &v = d->entrada->sqlvar[i];
    // The low bit of the type says that the null flag counts. A parameter never bound is therefore
    // sent as null, under an integer type that stands in for the column's.
    v.sqltype = static_cast<ISC_SHORT>(SQL_LONG | 1);
    v.sqlscale = 0;
    v.sqllen = sizeof(ISC_LONG);
    v.sqldata = reinterpret_cast<ISC_SCHAR *>(&d->numeros[static_cast<size_t>(i)]);
    v.sqlind = &d->nulos[static_cast<size_t>(i)];
  }
  const int m = d->saida->sqld;
  d->colunas.resize(static_cast<size_t>(m));
  d->nulosSaida.assign(static_cast<size_t>(m), 0);
  for (int k = 0; k < m; ++k) {
    XSQLVAR &v = d->saida->sqlvar[k];
    const int tipo = v.sqltype & ~1;
    // Blobs and arrays would arrive as identifiers and not as contents, and none of the field
    // readers takes them.
    if (tipo == SQL_BLOB || tipo == SQL_ARRAY)
      throw EDatabaseError(QStringLiteral("Campo %1 de tipo não suportado.").arg(QString::fromUtf8(v.sqlname, v.sqlname_length)));
    // A VARCHAR carries a two-byte length before its text. With sqllen 40 it takes 42 bytes,
    // rounded up to 6 words of 8 bytes, which also keeps numbers aligned.
    const size_t bytes = static_cast<size_t>(v.sqllen) + (tipo == SQL_VARYING ? 2 : 0);
    d->colunas[static_cast<size_t>(k)].assign((bytes + 7) / 8, 0);
    v.sqldata = reinterpret_cast<ISC_SCHAR *>(d->colunas[static_cast<size_t>(k)].data());
    v.sqlind = &d->nulosSaida[static_cast<size_t>(k)];
    // Makes each column nullable, so that the engine has a flag to write for it.
    v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
  }
}

TComandoFb::~TComandoFb()
{
  if (d->stmt != 0) {
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &d->stmt, DSQL_drop);
  }
}

int TComandoFb::QtdParametros() const { return d->entrada->sqld; }

// Restores the whole descriptor, since an earlier Texto or Data may have changed its type, length
// and pointer.
void TComandoFb::Nulo(int parametro)
{
  XSQLVAR &v = d->entradaDe(parametro);
  v.sqltype = static_cast<ISC_SHORT>(SQL_LONG | 1);
  v.sqlscale = 0;
  v.sqllen = sizeof(ISC_LONG);
  v.sqldata = reinterpret_cast<ISC_SCHAR *>(&d->numeros[static_cast<size_t>(parametro)]);
  d->nulos[static_cast<size_t>(parametro)] = -1;
}

void TComandoFb::Inteiro(int parametro, int64_t valor) { Escalado(parametro, valor, 0); }

// The value is mantissa / 10^casas: 12.34 goes as 1234 with casas 2, and the engine converts it to
// the column's type.
void TComandoFb::Escalado(int parametro, int64_t mantissa, int casas)
{
  XSQLVAR &v = d->entradaDe(parametro);
  const size_t i = static_cast<size_t>(parametro);
  d->numeros[i] = mantissa;
  v.sqltype = static_cast<ISC_SHORT>(SQL_INT64 | 1);
  v.sqlscale = static_cast<ISC_SHORT>(-casas);
  v.sqllen = sizeof(ISC_INT64);
  v.sqldata = reinterpret_cast<ISC_SCHAR *>(&d->numeros[i]);
  d->nulos[i] = 0;
}

void TComandoFb::Data(int parametro, TDateTime dia)
{
  XSQLVAR &v = d->entradaDe(parametro);
  const size_t i = static_cast<size_t>(parametro);
  // The cast drops any time of day. Day 45292 (01/01/2024) becomes 60310 in the engine's count.
  const ISC_DATE data = static_cast<ISC_DATE>(static_cast<int64_t>(dia) + DiasAteDataBase);
  std::memcpy(&d->numeros[i], &data, sizeof data);
  v.sqltype = static_cast<ISC_SHORT>(SQL_TYPE_DATE | 1);
  v.sqlscale = 0;
  v.sqllen = sizeof(ISC_DATE);
  v.sqldata = reinterpret_cast<ISC_SCHAR *>(&d->numeros[i]);
  d->nulos[i] = 0;
}

void TComandoFb::Texto(int parametro, const QByteArray &utf8)
{
  XSQLVAR &v = d->entradaDe(parametro);
  const size_t i = static_cast<size_t>(parametro);
  if (utf8.size() > std::numeric_limits<ISC_SHORT>::max())
    throw EDatabaseError(QStringLiteral("Texto longo demais para o parâmetro %1.").arg(parametro));
  // Kept in the command because the descriptor only points at the bytes, which must last until the
  // statement runs. An empty text is sent with length 0 and is not a null.
  d->textos[i] = utf8;
  // Its own length: a text longer than the column is refused by the
  // engine, never cut here; the bytes are UTF-8, whatever the column's set.
  v.sqltype = static_cast<ISC_SHORT>(SQL_TEXT | 1);
  v.sqlscale = 0;
  v.sqlsubtype = CharsetUtf8;
  v.sqllen = static_cast<ISC_SHORT>(utf8.size());
  v.sqldata = const_cast<ISC_SCHAR *>(d->textos[i].constData());
  d->nulos[i] = 0;
}

// Bound values stay after a run, so a repeated execution needs only the parameters that change. An
// open cursor is closed first, as the statement cannot run again over it.
void TComandoFb::Executa()
{
  if (d->aberto)
    Fecha();
  ISC_STATUS_ARRAY status;
  TQuery::ContaComando();
  // Marked before the run, so a statement that fails still counts as a possible change.
  if (d->alteraCotacoes)
    m_transacao.MarcaCotacoesAlteradas();
  isc_dsql_execute(status, m_transacao.Handle(), &d->stmt, SQLDA_VERSION1, d->entrada.get());
  verifica(status);
}

void TComandoFb::Abre()
{
  Executa();
  d->aberto = true;
}

// Each row overwrites the column buffers, so fields must be read before the next call. The library
// returns 100 after the last row; the cursor is then closed and further calls return false.
bool TComandoFb::Proxima()
{
  if (!d->aberto)
    return false;
  ISC_STATUS_ARRAY status;
  const ISC_STATUS r = isc_dsql_fetch(status, &d->stmt, SQLDA_VERSION1, d->saida.get());
  if (r == 100) {
    Fecha();
    return false;
  }
  verifica(status);
  return true;
}

void TComandoFb::Fecha()
{
  if (!d->aberto)
    return;
  d->aberto = false;
  ISC_STATUS_ARRAY status;
  // DSQL_close ends only the cursor; the statement stays prepared and can be run again.
  isc_dsql_free_statement(status, &d->stmt, DSQL_close);
}

int TComandoFb::QtdCampos() const { return d->saida->sqld; }

bool TComandoFb::CampoNulo(int campo) const
{
  // Called for its range check alone.
  d->saidaDe(campo);
  return d->nulosSaida[static_cast<size_t>(campo)] != 0;
}

// Returns the column as an integer with `casas` decimals, without ever rounding. A null gives 0,
// which only CampoNulo tells from a real zero.
int64_t TComandoFb::CampoEscalado(int campo, int casas) const
{
  const XSQLVAR &v = d->saidaDe(campo);
  if (d->nulosSaida[static_cast<size_t>(campo)] != 0)
    return 0;
  int64_t valor = 0;
  switch (v.sqltype & ~1) {
  case SQL_SHORT: {
    ISC_SHORT x;
    std::memcpy(&x, v.sqldata, sizeof x);
    valor = x;
    break;
  }
  case SQL_LONG: {
    ISC_LONG x;
    std::memcpy(&x, v.sqldata, sizeof x);
    valor = x;
    break;
  }
  case SQL_INT64: {
    ISC_INT64 x;
    std::memcpy(&x, v.sqldata, sizeof x);
    valor = x;
    break;
  }
  default:
    throw EDatabaseError(QStringLiteral("Campo %1 não é numérico exato.").arg(QString::fromUtf8(v.sqlname, v.sqlname_length)));
  }
  // The column holds valor * 10^sqlscale; wanted: the same with `casas`.
  const int ajuste = casas + v.sqlscale;
  // With 12.34 stored as 1234 and scale -2, casas 4 gives ajuste 2 and 123400. Casas 1 gives
  // ajuste -1: 1234 is refused because 1234 % 10 is 4, while 1230 would give 123.
  if (ajuste >= 0) {
    int64_t r = 0;
    if (__builtin_mul_overflow(valor, potencia10(ajuste), &r))
      throw EDatabaseError(QStringLiteral("Valor do campo %1 fora do limite.").arg(campo));
    return r;
  }
  const int64_t divisor = potencia10(-ajuste);
  if (valor % divisor != 0)
    throw EDatabaseError(QStringLiteral("Valor do campo %1 com mais de %2 casas decimais.").arg(campo).arg(casas));
  return valor / divisor;
}

// The time of a timestamp is dropped. A null gives 0, the same as 30/12/1899, so CampoNulo must be
// asked where that matters.
TDateTime TComandoFb::CampoData(int campo) const
{
  const XSQLVAR &v = d->saidaDe(campo);
  if (d->nulosSaida[static_cast<size_t>(campo)] != 0)
    return 0;
  ISC_DATE data = 0;
  switch (v.sqltype & ~1) {
  case SQL_TYPE_DATE:
    std::memcpy(&data, v.sqldata, sizeof data);
    break;
  case SQL_TIMESTAMP: {
    ISC_TIMESTAMP t;
    std::memcpy(&t, v.sqldata, sizeof t);
    data = t.timestamp_date;
    break;
  }
  default:
    throw EDatabaseError(QStringLiteral("Campo %1 não é data.").arg(QString::fromUtf8(v.sqlname, v.sqlname_length)));
  }
  return static_cast<TDateTime>(static_cast<int64_t>(data) - DiasAteDataBase);
}

QByteArray TComandoFb::CampoBytes(int campo) const
{
  const XSQLVAR &v = d->saidaDe(campo);
  if (d->nulosSaida[static_cast<size_t>(campo)] != 0)
    return {};
  switch (v.sqltype & ~1) {
  case SQL_TEXT:
    // A CHAR comes at its full declared length, with the blanks that pad it.
    return QByteArray(v.sqldata, v.sqllen);
  case SQL_VARYING: {
    unsigned short n;
    std::memcpy(&n, v.sqldata, sizeof n);
    return QByteArray(v.sqldata + 2, n);
  }
  default:
    throw EDatabaseError(QStringLiteral("Campo %1 não é texto.").arg(QString::fromUtf8(v.sqlname, v.sqlname_length)));
  }
}

// Builds one statement that inserts `linhas` rows, so that a single execution sends them all. Each
// pair is a column's name and its SQL type. Parameters run row by row: with 3 columns, row 2 and
// column 1 (both from 0) is V2_1, parameter 2 * 3 + 1 = 7. At least one row and one column are
// needed for valid SQL.
QString SqlBlocoInsercao(const QString &tabela, const std::vector<std::pair<QString, QString>> &colunas, int linhas)
{
  QString declaracoes, insercoes, nomes;
  for (const auto &c : colunas)
    nomes += (nomes.isEmpty() ? QString() : QStringLiteral(", ")) + c.first;
  for (int i = 0; i < linhas; ++i) {
    QString valores;
    for (size_t k = 0; k < colunas.size(); ++k) {
      const QString variavel = QStringLiteral("V%1_%2").arg(i).arg(k);
      declaracoes += (declaracoes.isEmpty() ? QStringLiteral("  ") : QStringLiteral(",\n  ")) + variavel +
                     QLatin1Char(' ') + colunas[k].second + QStringLiteral(" = ?");
      valores += (k == 0 ? QStringLiteral(":") : QStringLiteral(", :")) + variavel;
    }
    insercoes += QStringLiteral("  insert into %1 (%2) values (%3);\n").arg(tabela, nomes, valores);
  }
  return QStringLiteral("execute block (\n") + declaracoes + QStringLiteral(")\nas\nbegin\n") + insercoes +
         QStringLiteral("end");
}
