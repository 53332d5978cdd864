/*
 * Talks to the Firebird client library directly, by two interfaces: the isc_* calls for
 * attachments, transactions, bound statements and the fetching of rows from a statement the Qt
 * driver holds, and the object interface for read-only reads on attachments of their own. A
 * TComandoFb works on a TTransacaoFb and that on a TAnexoFb, so each must outlive what was built
 * on it. Both interfaces reduce a column to a Valor and share its conversions. A TLeituraFb is
 * bound, opened and read to its end once; its attachment then goes to a store under a mutex, which
 * LiberaAnexosLeitura empties.
 */
#include "core/sql/ClienteFirebird.h"

#include "core/sql/BancoDados.h"
#include "platform/Exception.h"
#include "platform/TextoDecimal.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QStringList>

#include <firebird/Interface.h>
#include <ibase.h>

#include <cstring>
#include <mutex>
#include <vector>
#include <limits>

// The driver's handle is copied byte by byte out of a QVariant, and infoBanco takes it as a
// pointer to unsigned int: another size would break both.
static_assert(sizeof(isc_db_handle) == sizeof(unsigned int) && sizeof(isc_tr_handle) == sizeof(unsigned int),
              "the client library's handles are 32-bit numbers here");

namespace {

// ISC_DATE counts days from 17/11/1858; TDateTime from 30/12/1899.
constexpr int DiasAteDataBase = 15018;
// The engine's number of the UTF-8 character set, for a text's bytes.
constexpr ISC_SHORT CharsetUtf8 = 4;

// One error may carry several lines: each fb_interpret call writes one and moves the pointer on,
// giving 0 when none is left. The pointer is a copy, so the caller's vector stays as it was.
QString mensagem(const ISC_STATUS *status)
{
  QStringList partes;
  char texto[1024];
  const ISC_STATUS *p = status;
  while (fb_interpret(texto, sizeof texto, &p) > 0)
    partes.append(QString::fromUtf8(texto));
  return partes.join(QLatin1Char('\n'));
}

// The isc_* calls report through this vector, not by exceptions. An error is a 1 (a code follows)
// and then a code other than zero; 1 and 0 is success, also when warnings come after them.
void verifica(const ISC_STATUS *status)
{
  if (status[0] == 1 && status[1] != 0)
    throw EDatabaseError(mensagem(status));
}

// An XSQLDA ends in an array of variables, so its memory is asked for by length, one variable at
// least. `sqln` is the room it has; `sqld`, filled in by a describe, is how many the statement
// has. Zeroed, so no pointer in it is left wild.
XSQLDA *novaArea(int variaveis)
{
  const int n = std::max(variaveis, 1);
  auto *a = static_cast<XSQLDA *>(::operator new(XSQLDA_LENGTH(n)));
  std::memset(a, 0, XSQLDA_LENGTH(n));
  a->version = SQLDA_VERSION1;
  a->sqln = static_cast<ISC_SHORT>(n);
  return a;
}

// The area comes from a bare ::operator new, longer than the type says, so it must go back the
// same way and not by the plain delete of a unique_ptr.
struct LiberaArea {
  void operator()(XSQLDA *a) const { ::operator delete(a); }
};
using Area = std::unique_ptr<XSQLDA, LiberaArea>;

// Zero or a negative n gives 1. The largest power that fits is 10^18, so n must not pass 18.
int64_t potencia10(int n)
{
  int64_t p = 1;
  while (n-- > 0)
    p *= 10;
  return p;
}

// A column's value as the engine lays it out, whichever interface fetched
// it: its type (without the null bit), scale, declared length and bytes;
// the name only for messages.
struct Valor {
  int tipo = 0;
  int escala = 0;
  int comprimento = 0;
  // Points into the buffer the row is fetched into: the next fetch changes what is read through
  // it.
  const char *dados = nullptr;
  QByteArrayView nome;
};

QString nomeDe(const Valor &v) { return QString::fromUtf8(v.nome); }

// The exact value as an integer with `casas` decimals, never rounded. 123.45 in a column of two
// decimals is stored as 12345 with scale -2: asked with 4, ajuste is 2 and the result 1234500;
// asked with 2, it is 12345; asked with 1, the last 5 would be lost, so it raises.
int64_t valorEscalado(const Valor &v, int campo, int casas)
{
  int64_t valor = 0;
  switch (v.tipo) {
  case SQL_SHORT: {
    ISC_SHORT x;
    // Copied rather than read through a cast pointer, since the buffer is plain bytes with no
    // promise of alignment for the type.
    std::memcpy(&x, v.dados, sizeof x);
    valor = x;
    break;
  }
  case SQL_LONG: {
    ISC_LONG x;
    std::memcpy(&x, v.dados, sizeof x);
    valor = x;
    break;
  }
  case SQL_INT64: {
    ISC_INT64 x;
    std::memcpy(&x, v.dados, sizeof x);
    valor = x;
    break;
  }
  default:
    throw EDatabaseError(QStringLiteral("Campo %1 não é numérico exato.").arg(nomeDe(v)));
  }
  // The column holds valor * 10^escala; wanted: the same with `casas`.
  const int ajuste = casas + v.escala;
  if (ajuste >= 0) {
    // Multiplied with an overflow check: a value that does not fit 64 bits once scaled raises
    // instead of wrapping round.
    int64_t r = 0;
    if (__builtin_mul_overflow(valor, potencia10(ajuste), &r))
      throw EDatabaseError(QStringLiteral("Valor do campo %1 fora do limite.").arg(campo));
    return r;
  }
  // Fewer decimals are wanted than the column has: allowed only when the digits dropped are zeros,
  // as 12300 with scale -2 asked with 1 gives 1230.
  const int64_t divisor = potencia10(-ajuste);
  if (valor % divisor != 0)
    throw EDatabaseError(QStringLiteral("Valor do campo %1 com mais de %2 casas decimais.").arg(campo).arg(casas));
  return valor / divisor;
}

// Gives a whole day: the time of a timestamp is dropped. Day 51544 of the engine, less 15018, is
// 36526, which is 01/01/2000.
TDateTime valorData(const Valor &v)
{
  ISC_DATE data = 0;
  switch (v.tipo) {
  case SQL_TYPE_DATE:
    std::memcpy(&data, v.dados, sizeof data);
    break;
  case SQL_TIMESTAMP: {
    ISC_TIMESTAMP t;
    std::memcpy(&t, v.dados, sizeof t);
    data = t.timestamp_date;
    break;
  }
  default:
    throw EDatabaseError(QStringLiteral("Campo %1 não é data.").arg(nomeDe(v)));
  }
  return static_cast<TDateTime>(static_cast<int64_t>(data) - DiasAteDataBase);
}

// A view, not a copy: it holds only until the buffer it points into is fetched into again or
// freed.
QByteArrayView valorBytes(const Valor &v)
{
  switch (v.tipo) {
  // A fixed-length text fills its declared length, so the blanks the engine pads it with are part
  // of the result.
  case SQL_TEXT:
    return QByteArrayView(v.dados, v.comprimento);
  // The bytes come after a two-byte count of them; the declared length does not include that
  // count, which is why the buffers are made two bytes longer for this type.
  case SQL_VARYING: {
    unsigned short n;
    std::memcpy(&n, v.dados, sizeof n);
    return QByteArrayView(v.dados + 2, n);
  }
  default:
    throw EDatabaseError(QStringLiteral("Campo %1 não é texto.").arg(nomeDe(v)));
  }
}

}  // namespace

// -------------------------------------------------------------------- TAnexoFb

TAnexoFb::TAnexoFb(TConexao &conexao) : m_conexao(&conexao)
{
  // The attachment is the one the Qt driver already has, so the connection must be open before its
  // handle is asked for.
  if (!conexao.Connected())
    conexao.Open();
  const QVariant v = conexao.Banco().driver()->handle();
  // The driver gives its handle as an opaque QVariant. Its size is checked before the copy, so
  // that a driver with a handle of another kind is refused instead of misread.
  if (!v.isValid() || v.metaType().sizeOf() != sizeof(isc_db_handle))
    throw EDatabaseError(QStringLiteral("Conexão local sem acesso à biblioteca do banco."));
  std::memcpy(&m_handle, v.constData(), sizeof m_handle);
  if (m_handle == 0)
    throw EDatabaseError(QStringLiteral("Conexão local sem acesso à biblioteca do banco."));
}

// Attaches the file itself. The parameter block is a version byte and then items, each a tag, one
// byte of length and the value, so a value must fit 255 bytes.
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
  // Zero or less leaves the cache at what the database or the engine has set.
  if (paginasCache > 0) {
    dpb.append(char(isc_dpb_num_buffers));
    dpb.append(char(4));
    // Lowest byte first, whatever the machine: 2048 pages go as 0, 8, 0, 0.
    for (int i = 0; i < 4; ++i)
      dpb.append(char((paginasCache >> (8 * i)) & 0xff));
  }
  const QByteArray caminho = arquivo.toUtf8();
  ISC_STATUS_ARRAY status;
  isc_attach_database(status, static_cast<short>(caminho.size()), caminho.constData(), &m_handle,
                      static_cast<short>(dpb.size()), dpb.constData());
  verifica(status);
}

TAnexoFb::~TAnexoFb()
{
  // Only an attachment made here is detached; a handle taken from the Qt connection is still in
  // use by it. The status is not looked at, since a destructor must not raise.
  if (m_propria && m_handle != 0) {
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &m_handle);
  }
}

namespace {

// Asks one number of the database. The reply is the item's tag, two bytes of length and the value,
// lowest byte first: a length of 4 and the bytes 0, 32, 0, 0 read as 8192.
int infoBanco(unsigned int *handle, char item)
{
  const char itens[] = {item, isc_info_end};
  char resposta[32] = {};
  ISC_STATUS_ARRAY status;
  isc_database_info(status, handle, static_cast<short>(sizeof itens), itens, static_cast<short>(sizeof resposta),
                    resposta);
  verifica(status);
  // The library answers with another tag when it cannot give the item, even if the status shows no
  // error.
  if (resposta[0] != item)
    throw EDatabaseError(QStringLiteral("Resposta inesperada do banco local."));
  const short tamanho = static_cast<short>(isc_vax_integer(resposta + 1, 2));
  // isc_vax_integer reads up to four bytes; a longer value would not fit its result.
  if (tamanho < 1 || tamanho > 4)
    throw EDatabaseError(QStringLiteral("Resposta inesperada do banco local."));
  return static_cast<int>(isc_vax_integer(resposta + 3, tamanho));
}

}  // namespace

int TAnexoFb::TamanhoPagina() { return infoBanco(&m_handle, char(isc_info_page_size)); }

int TAnexoFb::PaginasCacheGuardadas() { return infoBanco(&m_handle, char(isc_info_set_page_buffers)); }

// ---------------------------------------------------------------- TTransacaoFb

TTransacaoFb::TTransacaoFb(TAnexoFb &anexo) : m_anexo(anexo)
{
  // A snapshot that may write: statements see the database as it was when the transaction started,
  // with its own changes, and one that meets another transaction's uncommitted row waits for that
  // one to end.
  static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
  ISC_STATUS_ARRAY status;
  isc_start_transaction(status, &m_handle, 1, m_anexo.Handle(), static_cast<unsigned short>(sizeof tpb), tpb);
  verifica(status);
}

TTransacaoFb::~TTransacaoFb()
{
  // Still open here means neither Confirma nor Desfaz ended it, as when an exception passes
  // through: its work is undone and the caches are told. A failure is swallowed, as a destructor
  // must not raise.
  if (m_handle != 0) {
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &m_handle);
    m_handle = 0;
    conclui(true);
  }
}

// Called by TComandoFb before the statement runs. The Qt connection's mark makes Pendentes true
// until the transaction ends; an attachment made from a file has no connection to mark, so there
// only the generation moves.
void TTransacaoFb::MarcaVigiadasAlteradas()
{
  m_alterouVigiadas = true;
  if (m_anexo.Conexao())
    m_anexo.Conexao()->Alteracoes().MarcaAlteradas();
  TAlteracoesVigiadas::NovaGeracao();
}

// A commit without watched writes changes nothing a cache may hold and returns at once. A rollback
// moves the generation in any case, but clears the connection's mark only when this transaction
// set it.
void TTransacaoFb::conclui(bool desfaz)
{
  if (!m_alterouVigiadas && !desfaz)
    return;
  if (m_alterouVigiadas && m_anexo.Conexao())
    m_anexo.Conexao()->Alteracoes().Conclui(desfaz);
  // Also when the Qt connection's own end already cleared its mark: what
  // it read before this commit must not stay in a cache.
  TAlteracoesVigiadas::NovaGeracao();
  m_alterouVigiadas = false;
}

void TTransacaoFb::Confirma()
{
  // Already ended: confirming or undoing again does nothing.
  if (m_handle == 0)
    return;
  ISC_STATUS_ARRAY status;
  isc_commit_transaction(status, &m_handle);
  if (status[0] == 1 && status[1] != 0) {
    // A refused commit leaves the transaction open, so it is rolled back here. The message is
    // taken first because the rollback writes over the same status vector.
    const QString texto = mensagem(status);
    isc_rollback_transaction(status, &m_handle);
    // Zeroed even if the rollback failed, so that neither the destructor nor a later call uses the
    // handle again.
    m_handle = 0;
    conclui(true);
    throw EDatabaseError(texto);
  }
  m_handle = 0;
  conclui(false);
}

void TTransacaoFb::Desfaz()
{
  if (m_handle == 0)
    return;
  ISC_STATUS_ARRAY status;
  isc_rollback_transaction(status, &m_handle);
  m_handle = 0;
  conclui(true);
  // Checked last, so that the handle is cleared and the caches told even when the rollback fails
  // and this raises.
  verifica(status);
}

// ------------------------------------------------------------------ TComandoFb

struct TComandoFb::Dados {
  // Zero until the library allocates the statement; the destructor frees it only when it is not.
  isc_stmt_handle stmt = 0;
  // Its variables point into `numeros`, `textos` and `nulos`, so those vectors must keep the size
  // the constructor gives them.
  Area entrada;
  Area saida;
  // Each input's value: 8 bytes for numbers and dates, or its text.
  std::vector<int64_t> numeros;
  // Copies of the bound texts: the engine reads them only at Executa, when the caller's own may be
  // gone.
  std::vector<QByteArray> textos;
  // What the engine looks at first: -1 for a null, whatever the value holds, and 0 for a value.
  std::vector<ISC_SHORT> nulos;
  // Each output column's buffer and null flag.
  std::vector<std::vector<int64_t>> colunas;
  std::vector<ISC_SHORT> nulosSaida;
  bool alteraVigiadas = false;
  // True from Abre until the last row or Fecha; a cursor left open must be closed before the
  // statement runs again.
  bool aberto = false;

  // The one range check of the parameters: each setter comes through it before it touches the
  // vectors, which are indexed without one.
  XSQLVAR &entradaDe(int i)
  {
    if (i < 0 || i >= entrada->sqld)
      throw EDatabaseError(QStringLiteral("Parâmetro %1 inexistente.").arg(i));
    return entrada->sqlvar[i];
  }
  const XSQLVAR &saidaDe(int k) const
  {
    if (k < 0 || k >= saida->sqld)
      throw EDatabaseError(QStringLiteral("Campo %1 inexistente.").arg(k));
    return saida->sqlvar[k];
  }
};

// Prepares the statement once and lays out its buffers, so that it can then be bound and executed
// many times. A failure at any step raises, and no object is left.
TComandoFb::TComandoFb(TTransacaoFb &transacao, const QString &sql) : d(std::make_unique<Dados>()), m_transacao(transacao)
{
  d->alteraVigiadas = TAlteracoesVigiadas::Altera(sql);
  ISC_STATUS_ARRAY status;
  isc_dsql_allocate_statement(status, m_transacao.Anexo().Handle(), &d->stmt);
  verifica(status);
  // Room for 16 columns, enough to save most statements a second call. With 20, the prepare says
  // so in `sqld` while `sqln` is 16, and the describe below fills an area of the right size.
  d->saida.reset(novaArea(16));
  const QByteArray texto = sql.toUtf8();
  // The 0 is the text's length: the library takes it up to its ending zero.
  isc_dsql_prepare(status, m_transacao.Handle(), &d->stmt, 0, texto.constData(), SQL_DIALECT_V6, d->saida.get());
  verifica(status);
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
    // The low bit of a type says that the null flag is to be read. With -1 there the value is not
    // looked at, so a plain integer serves for a parameter of any type until a setter changes it.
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
    // The row would bring only an identifier of such a value, not its contents, and nothing here
    // fetches those.
    if (tipo == SQL_BLOB || tipo == SQL_ARRAY)
      throw EDatabaseError(QStringLiteral("Campo %1 de tipo não suportado.").arg(QString::fromUtf8(v.sqlname, v.sqlname_length)));
    // Counted in 8-byte words, which keeps the buffer aligned for numbers: a varying text of 40
    // bytes needs 42 with its count, so 6 words, 48 bytes.
    const size_t bytes = static_cast<size_t>(v.sqllen) + (tipo == SQL_VARYING ? 2 : 0);
    d->colunas[static_cast<size_t>(k)].assign((bytes + 7) / 8, 0);
    v.sqldata = reinterpret_cast<ISC_SCHAR *>(d->colunas[static_cast<size_t>(k)].data());
    v.sqlind = &d->nulosSaida[static_cast<size_t>(k)];
    // The null bit is set for every column, so that the engine always has a flag to write and
    // `nulosSaida` can be trusted after each fetch.
    v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
  }
}

TComandoFb::~TComandoFb()
{
  if (d->stmt != 0) {
    ISC_STATUS_ARRAY status;
    // Drop frees the statement itself, with any cursor still open on it, where the close in Fecha
    // keeps it prepared.
    isc_dsql_free_statement(status, &d->stmt, DSQL_drop);
  }
}

int TComandoFb::QtdParametros() const { return d->entrada->sqld; }

// Sets the type back as well, since an earlier value may have left the variable pointing to a
// text; the number still held there is ignored under the flag of -1.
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

// The value is mantissa / 10^casas: 12345 with 2 goes as 123.45, exact, without passing through a
// floating number. The engine converts it to the column's own scale.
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
  // The time of day is cut off before the offset is added: 36526.75 goes as day 51544.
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
  // The length field is a signed 16-bit number: at most 32767, counted in UTF-8 bytes and not in
  // characters.
  if (utf8.size() > std::numeric_limits<ISC_SHORT>::max())
    throw EDatabaseError(QStringLiteral("Texto longo demais para o parâmetro %1.").arg(parametro));
  d->textos[i] = utf8;
  // Its own length: a text longer than the column is refused by the
  // engine, never cut here; the bytes are UTF-8, whatever the column's set.
  v.sqltype = static_cast<ISC_SHORT>(SQL_TEXT | 1);
  v.sqlscale = 0;
  v.sqlsubtype = CharsetUtf8;
  v.sqllen = static_cast<ISC_SHORT>(utf8.size());
  // Taken from the copy kept in `textos`, never from the argument, which may not live until
  // Executa. The library only reads an input, hence the const_cast.
  v.sqldata = const_cast<ISC_SCHAR *>(d->textos[i].constData());
  d->nulos[i] = 0;
}

// Runs the statement with the values now bound; they stay bound for the next run, so only what
// changes has to be set again.
void TComandoFb::Executa()
{
  if (d->aberto)
    Fecha();
  ISC_STATUS_ARRAY status;
  ContagemComandos::Conta();
  // Marked before the run, not after it: even if the statement fails, the caches have been told,
  // and the mark stays until the transaction ends.
  if (d->alteraVigiadas)
    m_transacao.MarcaVigiadasAlteradas();
  isc_dsql_execute(status, m_transacao.Handle(), &d->stmt, SQLDA_VERSION1, d->entrada.get());
  verifica(status);
}

void TComandoFb::Abre()
{
  Executa();
  // Set only when Executa did not raise, so a failed opening leaves nothing to fetch from or
  // close.
  d->aberto = true;
}

bool TComandoFb::Proxima()
{
  if (!d->aberto)
    return false;
  ISC_STATUS_ARRAY status;
  const ISC_STATUS r = isc_dsql_fetch(status, &d->stmt, SQLDA_VERSION1, d->saida.get());
  // 100 is the library's code for no more rows, not an error. The cursor is closed at once, and
  // further calls give false without reaching the engine.
  if (r == 100) {
    Fecha();
    return false;
  }
  verifica(status);
  return true;
}

// Ends the cursor and keeps the statement prepared, ready for another Executa. The flag goes
// first, and the status is not checked: a failure to close raises nothing.
void TComandoFb::Fecha()
{
  if (!d->aberto)
    return;
  d->aberto = false;
  ISC_STATUS_ARRAY status;
  isc_dsql_free_statement(status, &d->stmt, DSQL_close);
}

int TComandoFb::QtdCampos() const { return d->saida->sqld; }

bool TComandoFb::CampoNulo(int campo) const
{
  // Called for its range check alone, before the flag is indexed.
  d->saidaDe(campo);
  return d->nulosSaida[static_cast<size_t>(campo)] != 0;
}

namespace {

// Strips the null bit from the type, so that the conversions compare plain type codes. The result
// points into the column's buffer and copies nothing.
Valor valorDe(const XSQLVAR &v)
{
  return {v.sqltype & ~1, v.sqlscale, v.sqllen, v.sqldata, QByteArrayView(v.sqlname, v.sqlname_length)};
}

}  // namespace

// A null reads as 0, as does a stored zero: only CampoNulo tells them apart.
int64_t TComandoFb::CampoEscalado(int campo, int casas) const
{
  const XSQLVAR &v = d->saidaDe(campo);
  if (d->nulosSaida[static_cast<size_t>(campo)] != 0)
    return 0;
  return valorEscalado(valorDe(v), campo, casas);
}

// A null reads as 0, which as a TDateTime is also the day 30/12/1899; CampoNulo tells which it is.
TDateTime TComandoFb::CampoData(int campo) const
{
  const XSQLVAR &v = d->saidaDe(campo);
  if (d->nulosSaida[static_cast<size_t>(campo)] != 0)
    return 0;
  return valorData(valorDe(v));
}

// A copy, so it outlives the next Proxima; null gives an empty array, as an empty text does.
QByteArray TComandoFb::CampoBytes(int campo) const
{
  const XSQLVAR &v = d->saidaDe(campo);
  if (d->nulosSaida[static_cast<size_t>(campo)] != 0)
    return {};
  return valorBytes(valorDe(v)).toByteArray();
}

// ------------------------------------------------------------------- TCursorFb

namespace {

constexpr int SqlBoolean = 32764;  // SQL_BOOLEAN of the engine's version 3

// The Qt type each column is given as, for values and nulls alike. Numbers with decimals go as
// text, which keeps their digits exact where a double could not. An invalid type means the column
// is not handled, and Para then refuses the whole result.
QMetaType tipoDe(const XSQLVAR &v)
{
  const int tipo = v.sqltype & ~1;
  switch (tipo) {
  case SQL_TEXT: case SQL_VARYING: return QMetaType(QMetaType::QString);
  case SQL_SHORT: case SQL_LONG:
    return QMetaType(v.sqlscale < 0 ? QMetaType::QString : QMetaType::Int);
  case SQL_INT64: return QMetaType(v.sqlscale < 0 ? QMetaType::QString : QMetaType::LongLong);
  case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: return QMetaType(QMetaType::Double);
  case SQL_TIMESTAMP: return QMetaType(QMetaType::QDateTime);
  case SQL_TYPE_DATE: return QMetaType(QMetaType::QDate);
  case SQL_TYPE_TIME: return QMetaType(QMetaType::QTime);
  case SqlBoolean: return QMetaType(QMetaType::Bool);
  default: return QMetaType();
  }
}

QDate dataDe(ISC_DATE dia) { return QDate(1858, 11, 17).addDays(dia); }

// The engine counts a time in ten-thousandths of a second, QTime in thousandths: 432000000 becomes
// 43200000, which is 12:00.
QTime horaDe(ISC_TIME t) { return QTime(0, 0).addMSecs(static_cast<int>(t / 10)); }

}  // namespace

struct TCursorFb::Dados {
  Area saida;
  std::vector<std::vector<int64_t>> colunas;
  std::vector<ISC_SHORT> nulos;
  // Kept from the opening so that a null still carries its column's type in the row.
  std::vector<QMetaType> tipos;
};

// Takes over the fetching of a statement that is already prepared elsewhere, known by its driver's
// handle. Null for whatever cannot be served (no handle of the right size, not a select, a column
// of a type not handled), never an exception from a failed call, so the caller can read by another
// way.
std::unique_ptr<TCursorFb> TCursorFb::Para(const QVariant &comando)
{
  if (!comando.isValid() || comando.metaType().sizeOf() != sizeof(isc_stmt_handle))
    return nullptr;
  isc_stmt_handle stmt = 0;
  std::memcpy(&stmt, comando.constData(), sizeof stmt);
  if (stmt == 0)
    return nullptr;

  ISC_STATUS_ARRAY status;
  // The engine itself is asked what kind of statement this is, so the text need not be looked at.
  // The reply has the layout infoBanco reads: tag, two bytes of length, value.
  const char pedido[] = {isc_info_sql_stmt_type};
  char resposta[16] = {};
  isc_dsql_sql_info(status, &stmt, sizeof pedido, pedido, sizeof resposta, resposta);
  if (status[0] == 1 && status[1] != 0)
    return nullptr;
  if (resposta[0] != isc_info_sql_stmt_type)
    return nullptr;
  const short n = static_cast<short>(isc_vax_integer(resposta + 1, 2));
  const int tipoComando = static_cast<int>(isc_vax_integer(resposta + 3, n));
  // Only these two kinds leave a cursor to fetch from.
  if (tipoComando != isc_info_sql_stmt_select && tipoComando != isc_info_sql_stmt_select_for_upd)
    return nullptr;

  std::unique_ptr<TCursorFb> c(new TCursorFb);
  c->m_stmt = stmt;
  c->d = std::make_unique<Dados>();
  Dados &d = *c->d;
  // An area and buffers of its own: rows fetched through it do not touch those the driver
  // described for itself.
  d.saida.reset(novaArea(16));
  isc_dsql_describe(status, &stmt, SQLDA_VERSION1, d.saida.get());
  if (status[0] == 1 && status[1] != 0)
    return nullptr;
  if (d.saida->sqld > d.saida->sqln) {
    d.saida.reset(novaArea(d.saida->sqld));
    isc_dsql_describe(status, &stmt, SQLDA_VERSION1, d.saida.get());
    if (status[0] == 1 && status[1] != 0)
      return nullptr;
  }
  const int m = d.saida->sqld;
  d.colunas.resize(static_cast<size_t>(m));
  d.nulos.assign(static_cast<size_t>(m), 0);
  d.tipos.resize(static_cast<size_t>(m));
  for (int k = 0; k < m; ++k) {
    XSQLVAR &v = d.saida->sqlvar[k];
    // One column without a Qt type refuses the whole result, so Proxima never meets a type it
    // cannot give.
    const QMetaType tipo = tipoDe(v);
    if (!tipo.isValid())
      return nullptr;
    d.tipos[static_cast<size_t>(k)] = tipo;
    const size_t bytes = static_cast<size_t>(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
    // At least one word, so that a column of declared length zero still has an address to point
    // to.
    d.colunas[static_cast<size_t>(k)].assign(std::max<size_t>((bytes + 7) / 8, 1), 0);
    v.sqldata = reinterpret_cast<ISC_SCHAR *>(d.colunas[static_cast<size_t>(k)].data());
    v.sqlind = &d.nulos[static_cast<size_t>(k)];
    v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
  }
  return c;
}

// Frees the buffers only. The statement was not allocated here and stays with its owner, which
// must keep it alive while rows are read.
TCursorFb::~TCursorFb() = default;

// Replaces `linha` by the next row, one value a column in the select's order. At the end of the
// rows, or when the fetch raises, the list is left as it was.
bool TCursorFb::Proxima(QVariantList &linha)
{
  ISC_STATUS_ARRAY status;
  const ISC_STATUS r = isc_dsql_fetch(status, &m_stmt, SQLDA_VERSION1, d->saida.get());
  if (r == 100)
    return false;
  verifica(status);
  const int m = d->saida->sqld;
  linha.clear();
  linha.reserve(m);
  for (int k = 0; k < m; ++k) {
    const XSQLVAR &v = d->saida->sqlvar[k];
    const QMetaType tipo = d->tipos[static_cast<size_t>(k)];
    if (d->nulos[static_cast<size_t>(k)] != 0) {
      // A null that still knows its type, not an invalid QVariant.
      linha.append(QVariant(tipo));
      continue;
    }
    const Valor valor = valorDe(v);
    switch (valor.tipo) {
    case SQL_TEXT:
    case SQL_VARYING:
      linha.append(QString::fromUtf8(valorBytes(valor)));
      break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      // The scale is given as 0 on purpose, to get the stored integer without a check of decimals:
      // 123.45 comes as 12345, and its own scale, -2, is applied just below.
      const int64_t x = valorEscalado({valor.tipo, 0, valor.comprimento, valor.dados, valor.nome}, k, 0);
      if (valor.escala < 0)
        linha.append(TextoDecimalCurto(x, -valor.escala));
      else if (valor.tipo == SQL_INT64)
        linha.append(static_cast<qlonglong>(x * potencia10(valor.escala)));
      else
        linha.append(static_cast<int>(x * potencia10(valor.escala)));
      break;
    }
    case SQL_FLOAT: {
      float x;
      std::memcpy(&x, valor.dados, sizeof x);
      linha.append(static_cast<double>(x));
      break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double x;
      std::memcpy(&x, valor.dados, sizeof x);
      linha.append(x);
      break;
    }
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP t;
      std::memcpy(&t, valor.dados, sizeof t);
      // The time is kept here, unlike in valorData, which gives the day only.
      linha.append(QDateTime(dataDe(t.timestamp_date), horaDe(t.timestamp_time)));
      break;
    }
    case SQL_TYPE_DATE: {
      ISC_DATE x;
      std::memcpy(&x, valor.dados, sizeof x);
      linha.append(dataDe(x));
      break;
    }
    case SQL_TYPE_TIME: {
      ISC_TIME x;
      std::memcpy(&x, valor.dados, sizeof x);
      linha.append(horaDe(x));
      break;
    }
    case SqlBoolean:
      linha.append(*valor.dados != 0);
      break;
    default:
      linha.append(QVariant(tipo));
      break;
    }
  }
  return true;
}

// ------------------------------------------------------------------ TLeituraFb

namespace {

Firebird::IMaster *mestre() { return Firebird::fb_get_master_interface(); }

// The attachments of the large reads, kept between reads: attaching costs
// tens of milliseconds, which a recompute at a small window would pay at
// every change. A read takes one of its database and user (or attaches), and
// gives it back when its transaction is over. Emptied when a Firebird
// connection of the program closes, so that nothing else holds the file
// then (a restore, a tool, a test putting a fresh copy in its place).
struct AnexoGuardado {
  QByteArray caminho;
  QByteArray usuario;
  // While it is in the store, the store holds its only reference; whoever takes it out must put it
  // back or detach it.
  Firebird::IAttachment *anexo;
};

// Built at the first call, which the language makes free of races between threads. Every access to
// the store goes under it.
std::mutex &mutexAnexos()
{
  static std::mutex m;
  return m;
}

// Never destroyed: at the process's end the client library may already be
// gone, and the system ends the attachments with the process.
std::vector<AnexoGuardado> &anexosGuardados()
{
  static auto *guardados = new std::vector<AnexoGuardado>();
  return *guardados;
}

// As many as the read ahead's shares run at once.
constexpr size_t kAnexosGuardados = 4;

Firebird::IAttachment *tomaAnexoGuardado(const QByteArray &caminho, const QByteArray &usuario)
{
  const std::lock_guard<std::mutex> trava(mutexAnexos());
  std::vector<AnexoGuardado> &g = anexosGuardados();
  for (auto it = g.begin(); it != g.end(); ++it)
    if (it->caminho == caminho && it->usuario == usuario) {
      Firebird::IAttachment *anexo = it->anexo;
      // Taken out, not lent: while a read uses an attachment no other thread can find it. Path and
      // user must both match exactly, since the attachment carries that user's rights.
      g.erase(it);
      return anexo;
    }
  return nullptr;
}

// False when the store is full: the caller detaches it.
bool guardaAnexo(const QByteArray &caminho, const QByteArray &usuario, Firebird::IAttachment *anexo)
{
  const std::lock_guard<std::mutex> trava(mutexAnexos());
  std::vector<AnexoGuardado> &g = anexosGuardados();
  if (g.size() >= kAnexosGuardados)
    return false;
  g.push_back({caminho, usuario, anexo});
  return true;
}


using Situacao = Firebird::CheckStatusWrapper;

// The counterpart of the status vector's check for the object interface, which reports in its
// status object. Warnings alone do not raise.
void verifica(Situacao &situacao)
{
  if (!(situacao.getState() & Firebird::IStatus::STATE_ERRORS))
    return;
  char texto[1024];
  mestre()->getUtilInterface()->formatStatus(texto, sizeof texto, &situacao);
  // Cleared once its text is taken: the same status serves the calls that end the read after this
  // exception, and an old error would look like theirs.
  situacao.init();
  throw EDatabaseError(QString::fromUtf8(texto).trimmed());
}

// Takes the pointer by reference and clears it, so that releasing twice does no harm.
template <typename T> void libera(T *&objeto)
{
  if (objeto)
    objeto->release();
  objeto = nullptr;
}

}  // namespace

struct TLeituraFb::Dados {
  Firebird::IStatus *estado = mestre()->getStatus();
  Situacao situacao{estado};
  Firebird::IAttachment *anexo = nullptr;
  QByteArray caminho, usuario;  // what the attachment was made for
  // Decides the attachment's fate in encerra: a read given up halfway, or one that failed,
  // detaches it instead of keeping it.
  bool limpo = false;           // the read ran to its end without an error
  Firebird::ITransaction *transacao = nullptr;
  Firebird::IStatement *comando = nullptr;
  Firebird::IResultSet *cursor = nullptr;
  Firebird::IMessageMetadata *formatoEntrada = nullptr;
  Firebird::IMessageMetadata *formatoSaida = nullptr;
  std::vector<unsigned char> entrada, saida;
  struct Parametro {
    // Abre refuses to run while a parameter has no value; `texto` then says which of `bytes` and
    // `data` holds it.
    bool ligado = false;
    bool texto = false;
    ISC_DATE data = 0;
    QByteArray bytes;
  };
  std::vector<Parametro> parametros;
  Parametro &parametro(int i)
  {
    if (i < 0 || static_cast<size_t>(i) >= parametros.size())
      throw EDatabaseError(QStringLiteral("Parâmetro %1 inexistente.").arg(i));
    return parametros[static_cast<size_t>(i)];
  }
  struct Campo {
    // Its bytes lie in `saida`, so that vector must not change size after the constructor has
    // filled the columns.
    Valor valor;
    unsigned nulo = 0;  // offset of its null flag
    QByteArray nome;
  };
  std::vector<Campo> campos;

  const Campo &campo(int k) const
  {
    if (k < 0 || static_cast<size_t>(k) >= campos.size())
      throw EDatabaseError(QStringLiteral("Campo %1 inexistente.").arg(k));
    return campos[static_cast<size_t>(k)];
  }
  bool nulo(const Campo &c) const
  {
    short n;
    // The flag is a two-byte number inside the row's message, at the offset its format gives;
    // anything but zero is a null.
    std::memcpy(&n, saida.data() + c.nulo, sizeof n);
    return n != 0;
  }

  // Ends each object that is left (close, free, rollback, detach release
  // it when they succeed; otherwise it is released as it is): on any way
  // out, so a transaction still open only read and is rolled back.
  template <typename T, typename F> void termina(T *&objeto, F fim)
  {
    if (!objeto)
      return;
    fim(objeto);
    if (situacao.getState() & Firebird::IStatus::STATE_ERRORS)
      objeto->release();
    // Cleared after each object, so that one's failure is not taken for the next one's.
    situacao.init();
    objeto = nullptr;
  }
  void encerra()
  {
    // From the innermost out: the cursor belongs to the statement and the transaction, and these
    // to the attachment. Each pointer is cleared as it ends, so running this at the last row and
    // again in the destructor is harmless.
    termina(cursor, [&](Firebird::IResultSet *o) { o->close(&situacao); });
    termina(comando, [&](Firebird::IStatement *o) { o->free(&situacao); });
    termina(transacao, [&](Firebird::ITransaction *o) { o->rollback(&situacao); });
    // Kept for the next read when everything on it ended cleanly.
    if (anexo && limpo && guardaAnexo(caminho, usuario, anexo))
      anexo = nullptr;
    termina(anexo, [&](Firebird::IAttachment *o) { o->detach(&situacao); });
    libera(formatoEntrada);
    libera(formatoSaida);
  }
  ~Dados()
  {
    encerra();
    // Only after encerra, whose calls still report through it.
    estado->dispose();
  }
};

// Attaches, starts the transaction and prepares, but runs nothing: the caller can still ask
// QtdParametros and bind before Abre. When a step raises, `d` is already built, so its destructor
// ends what was made.
TLeituraFb::TLeituraFb(const TConexao &conexao, const QString &sql) : d(std::make_unique<Dados>())
{
  Situacao &s = d->situacao;
  Firebird::IUtil *util = mestre()->getUtilInterface();
  Firebird::IXpbBuilder *dpb = util->getXpbBuilder(&s, Firebird::IXpbBuilder::DPB, nullptr, 0);
  verifica(s);
  // Disposes of the builder on every way out, also when a check below raises.
  const struct LiberaDpb {
    Firebird::IXpbBuilder *b;
    ~LiberaDpb() { b->dispose(); }
  } liberaDpb{dpb};
  const TParametrosConexao &p = conexao.Parametros();
  dpb->insertString(&s, isc_dpb_user_name, p.UserName.toUtf8().constData());
  if (!p.Password.isEmpty())
    dpb->insertString(&s, isc_dpb_password, p.Password.toUtf8().constData());
  dpb->insertString(&s, isc_dpb_lc_ctype, "UTF8");
  verifica(s);
  // A server goes before the path with a colon, as host:path; without one the path stands alone.
  // The same text is the key the attachment is later stored under.
  const QByteArray caminho =
      (p.HostName.isEmpty() ? p.DatabaseName : p.HostName + QLatin1Char(':') + p.DatabaseName)
          .toUtf8();
  d->caminho = caminho;
  d->usuario = p.UserName.toUtf8();
  // A read-only snapshot in a transaction of its own: it sees what was committed when it started,
  // and never the pending writes of the program's connection.
  static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
  // A kept attachment whose database went away fails here: a fresh one then.
  if ((d->anexo = tomaAnexoGuardado(d->caminho, d->usuario))) {
    d->transacao = d->anexo->startTransaction(&s, sizeof tpb, tpb);
    if (s.getState() & Firebird::IStatus::STATE_ERRORS) {
      d->transacao = nullptr;
      s.init();
      // Clears `anexo` too, and that is what sends the code into the branch below to attach
      // afresh.
      d->termina(d->anexo, [&](Firebird::IAttachment *o) { o->detach(&s); });
    }
  }
  if (!d->anexo) {
    Firebird::IProvider *provedor = mestre()->getDispatcher();
    // The attachment is made with the same path and user it will be kept under, so a later read
    // for them can take it as it is.
    d->anexo = provedor->attachDatabase(&s, caminho.constData(), dpb->getBufferLength(&s), dpb->getBuffer(&s));
    provedor->release();
    verifica(s);
    d->transacao = d->anexo->startTransaction(&s, sizeof tpb, tpb);
    verifica(s);
  }
  const QByteArray texto = sql.toUtf8();
  d->comando = d->anexo->prepare(&s, d->transacao, 0, texto.constData(), SQL_DIALECT_V6,
                                 Firebird::IStatement::PREPARE_PREFETCH_METADATA);
  verifica(s);

  // Parameters: their own types, described when the statement opens.
  Firebird::IMessageMetadata *descritos = d->comando->getInputMetadata(&s);
  verifica(s);
  // Only their number is kept: Abre describes each parameter by the value bound to it.
  const unsigned n = descritos->getCount(&s);
  descritos->release();
  verifica(s);
  d->parametros.resize(n);

  d->formatoSaida = d->comando->getOutputMetadata(&s);
  verifica(s);
  // One row's message, written over by each fetch. It gets its size once, as the columns below
  // keep pointers into it.
  d->saida.assign(d->formatoSaida->getMessageLength(&s), 0);
  const unsigned m = d->formatoSaida->getCount(&s);
  for (unsigned k = 0; k < m; ++k) {
    Dados::Campo c;
    c.nome = QByteArray(d->formatoSaida->getField(&s, k));
    const unsigned tipo = d->formatoSaida->getType(&s, k) & ~1u;
    // Refused here, before anything runs, since the message would hold only an identifier of the
    // contents.
    if (tipo == SQL_BLOB || tipo == SQL_ARRAY)
      throw EDatabaseError(QStringLiteral("Campo %1 de tipo não suportado.").arg(QString::fromUtf8(c.nome)));
    c.valor.tipo = static_cast<int>(tipo);
    c.valor.escala = d->formatoSaida->getScale(&s, k);
    c.valor.comprimento = static_cast<int>(d->formatoSaida->getLength(&s, k));
    c.valor.dados = reinterpret_cast<const char *>(d->saida.data() + d->formatoSaida->getOffset(&s, k));
    c.nulo = d->formatoSaida->getNullOffset(&s, k);
    d->campos.push_back(std::move(c));
    verifica(s);
  }
  // The views are taken when the vector has stopped growing and the names are in their final
  // place.
  for (Dados::Campo &c : d->campos)
    c.valor.nome = QByteArrayView(c.nome);
}

TLeituraFb::~TLeituraFb() = default;

int TLeituraFb::QtdParametros() const { return static_cast<int>(d->parametros.size()); }

// Held until Abre, with the time of day cut off: 36526.75 is kept as day 51544. A later call on
// the same parameter replaces its value, of either kind.
void TLeituraFb::Data(int parametro, TDateTime dia)
{
  Dados::Parametro &p = d->parametro(parametro);
  p.data = static_cast<ISC_DATE>(static_cast<int64_t>(dia) + DiasAteDataBase);
  p.texto = false;
  p.ligado = true;
}

void TLeituraFb::Texto(int parametro, const QByteArray &utf8)
{
  Dados::Parametro &p = d->parametro(parametro);
  // The same limit as in TComandoFb: 32767 bytes of UTF-8.
  if (utf8.size() > std::numeric_limits<ISC_SHORT>::max())
    throw EDatabaseError(QStringLiteral("Texto longo demais para o parâmetro %1.").arg(parametro));
  p.bytes = utf8;
  p.texto = true;
  p.ligado = true;
}

void TLeituraFb::Abre()
{
  // One read an object: its last row ends the statement and the attachment.
  if (!d->comando || d->cursor)
    throw EDatabaseError(QStringLiteral("Leitura já aberta ou encerrada."));
  const unsigned n = static_cast<unsigned>(d->parametros.size());
  // Every parameter must have a value, and a null cannot be bound here, unlike in TComandoFb,
  // where an unbound one goes as null.
  for (unsigned i = 0; i < n; ++i)
    if (!d->parametros[i].ligado)
      throw EDatabaseError(QStringLiteral("Parâmetro %1 sem valor.").arg(i));
  Situacao &s = d->situacao;
  // The message as the values came: the engine converts each to its
  // parameter's type, as it converts a bound value of TComandoFb.
  Firebird::IMetadataBuilder *construtor = mestre()->getMetadataBuilder(&s, n);
  verifica(s);
  for (unsigned i = 0; i < n; ++i) {
    const Dados::Parametro &p = d->parametros[i];
    if (p.texto) {
      // The 1 added is the null bit; the flags in the message stay at zero, so every value counts
      // as given.
      construtor->setType(&s, i, SQL_TEXT + 1);
      construtor->setCharSet(&s, i, CharsetUtf8);
      // One byte at least, the room for the blank that stands for an empty text.
      construtor->setLength(&s, i, static_cast<unsigned>(std::max<qsizetype>(p.bytes.size(), 1)));
    } else {
      construtor->setType(&s, i, SQL_TYPE_DATE + 1);
      construtor->setLength(&s, i, sizeof(ISC_DATE));
    }
  }
  // A format left by an earlier Abre that failed before its cursor opened goes first.
  libera(d->formatoEntrada);
  d->formatoEntrada = construtor->getMetadata(&s);
  construtor->release();
  verifica(s);
  // Filled with zeros, which also sets every null flag to not null.
  d->entrada.assign(d->formatoEntrada->getMessageLength(&s), 0);
  for (unsigned i = 0; i < n; ++i) {
    const Dados::Parametro &p = d->parametros[i];
    unsigned char *lugar = d->entrada.data() + d->formatoEntrada->getOffset(&s, i);
    if (p.texto) {
      // An empty text is one blank, which the engine's comparisons equal.
      if (p.bytes.isEmpty())
        *lugar = ' ';
      else
        std::memcpy(lugar, p.bytes.constData(), static_cast<size_t>(p.bytes.size()));
    } else {
      std::memcpy(lugar, &p.data, sizeof p.data);
    }
  }
  verifica(s);
  ContagemComandos::Conta();
  // Rows arrive in the format taken at the prepare, the one the columns' offsets were worked out
  // from.
  d->cursor = d->comando->openCursor(&s, d->transacao, d->formatoEntrada, d->entrada.data(), d->formatoSaida, 0);
  verifica(s);
}

// Puts the next row in the one buffer, over the last one. After the last row it ends the read by
// itself: further calls give false, and Abre raises.
bool TLeituraFb::Proxima()
{
  if (!d->cursor)
    return false;
  Situacao &s = d->situacao;
  const int r = d->cursor->fetchNext(&s, d->saida.data());
  if (r == Firebird::IStatus::RESULT_OK)
    return true;
  // Either an error, which raises here, or the end of the rows, which goes on to end the read.
  verifica(s);
  d->cursor->close(&s);
  verifica(s);
  // A close that succeeds has released the cursor, as the commit below does the transaction: the
  // pointers are only cleared, and releasing them again would be wrong.
  d->cursor = nullptr;
  d->transacao->commit(&s);
  verifica(s);
  d->transacao = nullptr;
  // Set only once close and commit have both worked; encerra then offers the attachment to the
  // store now, without waiting for the object to be destroyed.
  d->limpo = true;
  d->encerra();
  return false;
}

int TLeituraFb::QtdCampos() const { return static_cast<int>(d->campos.size()); }

bool TLeituraFb::CampoNulo(int campo) const { return d->nulo(d->campo(campo)); }

// A null reads as 0, so ask CampoNulo where the difference matters.
int64_t TLeituraFb::CampoEscalado(int campo, int casas) const
{
  const Dados::Campo &c = d->campo(campo);
  return d->nulo(c) ? 0 : valorEscalado(c.valor, campo, casas);
}

TDateTime TLeituraFb::CampoData(int campo) const
{
  const Dados::Campo &c = d->campo(campo);
  return d->nulo(c) ? 0 : valorData(c.valor);
}

// Nothing is copied: the view holds until the next Proxima and no longer than this object. A null
// gives a null view, an empty text one of size zero that is not null.
QByteArrayView TLeituraFb::CampoVista(int campo) const
{
  const Dados::Campo &c = d->campo(campo);
  return d->nulo(c) ? QByteArrayView() : valorBytes(c.valor);
}

// Writes one statement that inserts many rows, to spare a call to the engine for each. `colunas`
// pairs a name with its SQL type. For table T, A integer, B date and one row: it declares V0_0
// integer = ? and V0_1 date = ?, then inserts (:V0_0, :V0_1) into T (A, B). Names and types go in
// as written, and at least one row and one column are expected.
QString SqlBlocoInsercao(const QString &tabela, const std::vector<std::pair<QString, QString>> &colunas, int linhas)
{
  QString declaracoes, insercoes, nomes;
  for (const auto &c : colunas)
    nomes += (nomes.isEmpty() ? QString() : QStringLiteral(", ")) + c.first;
  for (int i = 0; i < linhas; ++i) {
    QString valores;
    for (size_t k = 0; k < colunas.size(); ++k) {
      // Row, then column, which is also the order of the markers: with 3 columns, row 1 column 2
      // is V1_2 and parameter 1 * 3 + 2 = 5, counted from 0.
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

// Called when a Firebird TConexao closes. It ends the attachments in the store at that moment; one
// a read has taken out is not among them.
void LiberaAnexosLeitura()
{
  std::vector<AnexoGuardado> soltos;
  {
    const std::lock_guard<std::mutex> trava(mutexAnexos());
    // Emptied under the lock but detached outside it, so that no other thread waits on the mutex
    // while the engine detaches.
    soltos.swap(anexosGuardados());
  }
  for (AnexoGuardado &g : soltos) {
    Firebird::IStatus *estado = mestre()->getStatus();
    {
      // In a block of its own, so that the wrapper is gone before the status it wraps is disposed
      // of.
      Situacao situacao{estado};
      g.anexo->detach(&situacao);
      // A detach that succeeds releases the attachment itself; only after a failure is that left
      // to do.
      if (situacao.getState() & Firebird::IStatus::STATE_ERRORS)
        g.anexo->release();
    }
    estado->dispose();
  }
}
