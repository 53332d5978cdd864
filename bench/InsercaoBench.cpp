/*
 * Loads fixed-column quote records from a text file into Firebird through its object API, timing
 * the run, and separately reads totals back from the table. An Anexo owns the attachment and its
 * single transaction; a Comando borrows both, so it must be destroyed before the Anexo. A line is
 * cut into a Registro by corta, and vincula writes it into a Comando's message buffer in the types
 * the statement reported. Full groups of quotes go out as one execute block, the remainder row by
 * row. Nothing is kept unless confirma commits at the end.
 */
#include "bench/InsercaoBench.h"

#include "bench/AmbienteBench.h"

#include <QByteArrayView>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Each block carries 32 × 9 = 288 parameters. The same constant sizes the SQL, the queue and the
// binding loop, so they change together.
constexpr int LinhasPorBloco = 32;

// The columns of COTACAO as the insertion declares them.
const char *const colunas[] = {"COD_ACAO",       "DAT_ACAO",     "VLR_ABERTURA", "VLR_MAXIMO", "VLR_MINIMO",
                               "VLR_FECHAMENTO", "QTD_NEGOCIOS", "QTD_TITULOS",  "VLR_VOLUME"};
// Parallel to colunas by index. An execute block needs a declared type for each parameter, while
// the plain insert takes its types from the table.
const char *const tipos[] = {"varchar(12) character set UTF8", "date", "numeric(18,4)", "numeric(18,4)",
                             "numeric(18,4)", "numeric(18,4)", "integer", "bigint", "numeric(18,2)"};
constexpr int nColunas = 9;

// Turns a Firebird status into a Falha. It never returns, so callers need no code after it in
// their catch blocks.
[[noreturn]] void falha(const Firebird::FbException &e)
{
  char texto[1024];
  Firebird::fb_get_master_interface()->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
  throw Falha(QStringLiteral("inserção independente: ") + QString::fromUtf8(texto));
}

// One attachment and its one transaction, ended on every way out (a
// transaction not committed is rolled back).
class Anexo {
public:
  explicit Anexo(const QString &arquivo)
  {
    Firebird::IMaster *mestre = Firebird::fb_get_master_interface();
    m_estado = mestre->getStatus();
    // A read-write snapshot transaction that waits on lock conflicts.
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    try {
      AnexaFbBench(m_estado, arquivo.toUtf8(), "SYSDBA", QByteArray(), tpb, sizeof tpb, m_anexo, m_transacao);
    } catch (const Firebird::FbException &e) {
      // The destructor does not run when a constructor throws, so whatever was already obtained is
      // released here. The exception holds its own clone of the status, so the text can still be
      // formatted afterwards.
      encerra();
      falha(e);
    }
  }
  ~Anexo() { encerra(); }
  Anexo(const Anexo &) = delete;
  Anexo &operator=(const Anexo &) = delete;

  Firebird::IAttachment *anexo() const { return m_anexo; }
  Firebird::ITransaction *transacao() const { return m_transacao; }
  Firebird::IStatus *estado() const { return m_estado; }

  // Commits and forgets the transaction, so the destructor has nothing left to roll back. If the
  // commit fails the pointer stays set and encerra rolls back. No command can be executed through
  // this object after a successful call.
  void confirma()
  {
    Firebird::ThrowStatusWrapper s(m_estado);
    try {
      m_transacao->commit(&s);
      m_transacao = nullptr;
    } catch (const Firebird::FbException &e) {
      falha(e);
    }
  }

  // The first row of a selection whose columns are all bigint (a null
  // counts as 0).
  std::vector<int64_t> inteiros(const char *sql)
  {
    Firebird::ThrowStatusWrapper s(m_estado);
    // Stays empty when the selection has no row, which callers detect by its size.
    std::vector<int64_t> valores;
    try {
      Firebird::IStatement *comando =
          m_anexo->prepare(&s, m_transacao, 0, sql, SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
      Firebird::IMessageMetadata *saida = comando->getOutputMetadata(&s);
      std::vector<unsigned char> linha(saida->getMessageLength(&s));
      Firebird::IResultSet *cursor = comando->openCursor(&s, m_transacao, nullptr, nullptr, saida, 0);
      const bool tem = cursor->fetchNext(&s, linha.data()) == Firebird::IStatus::RESULT_OK;
      for (unsigned k = 0; tem && k < saida->getCount(&s); ++k) {
        // The low bit of a Firebird type code only marks the column as nullable, so it is masked
        // off before comparing.
        if ((saida->getType(&s, k) & ~1u) != SQL_INT64)
          throw Falha(QStringLiteral("inserção independente: coluna %1 não é bigint").arg(k));
        short nulo = 0;
        std::memcpy(&nulo, linha.data() + saida->getNullOffset(&s, k), sizeof nulo);
        int64_t v = 0;
        if (!nulo)
          std::memcpy(&v, linha.data() + saida->getOffset(&s, k), sizeof v);
        valores.push_back(v);
      }
      cursor->close(&s);
      saida->release();
      comando->free(&s);
    } catch (const Firebird::FbException &e) {
      falha(e);
    }
    return valores;
  }

private:
  // The order matters: the transaction ends before the detach, and the status goes last because
  // both calls report into it. CheckStatusWrapper does not throw, which lets the destructor use
  // this.
  void encerra()
  {
    Firebird::CheckStatusWrapper s(m_estado);
    if (m_transacao)
      m_transacao->rollback(&s);
    m_transacao = nullptr;
    if (m_anexo)
      m_anexo->detach(&s);
    m_anexo = nullptr;
    if (m_estado)
      m_estado->dispose();
    m_estado = nullptr;
  }

  Firebird::IStatus *m_estado = nullptr;
  Firebird::IAttachment *m_anexo = nullptr;
  Firebird::ITransaction *m_transacao = nullptr;
};

// A prepared command and its parameters' message, filled by position in the
// types the statement declares.
class Comando {
public:
  Comando(Anexo &anexo, const QByteArray &sql) : m_anexo(anexo)
  {
    Firebird::ThrowStatusWrapper s(anexo.estado());
    try {
      m_comando = anexo.anexo()->prepare(&s, anexo.transacao(), 0, sql.constData(), SQL_DIALECT_V6,
                                         Firebird::IStatement::PREPARE_PREFETCH_METADATA);
      m_entrada = m_comando->getInputMetadata(&s);
      // One buffer serves all executions of the command. Values stay in it until overwritten, so
      // each run must set every parameter that differs from the last.
      m_buffer.assign(m_entrada->getMessageLength(&s), 0);
      const unsigned n = m_entrada->getCount(&s);
      for (unsigned k = 0; k < n; ++k)
        m_campos.push_back({m_entrada->getType(&s, k) & ~1u, m_entrada->getLength(&s, k), m_entrada->getOffset(&s, k),
                            m_entrada->getNullOffset(&s, k), m_entrada->getScale(&s, k)});
    } catch (const Firebird::FbException &e) {
      falha(e);
    }
  }
  ~Comando()
  {
    Firebird::CheckStatusWrapper s(m_anexo.estado());
    if (m_entrada)
      m_entrada->release();
    if (m_comando)
      m_comando->free(&s);
  }
  Comando(const Comando &) = delete;
  Comando &operator=(const Comando &) = delete;

  // A varying field is a two-byte length followed by the bytes. The limit is in bytes, not
  // characters, and anything beyond it is dropped without an error.
  void texto(int k, QByteArrayView utf8)
  {
    const Campo &c = campo(k, SQL_VARYING);
    const unsigned short n = static_cast<unsigned short>(std::min<size_t>(size_t(utf8.size()), c.comprimento));
    std::memcpy(m_buffer.data() + c.posicao, &n, sizeof n);
    std::memcpy(m_buffer.data() + c.posicao + sizeof n, utf8.data(), n);
  }
  // Only the indicator is set to -1; the value bytes stay. The next texto, data or numero on the
  // same position clears it again.
  void nulo(int k)
  {
    const Campo &c = m_campos.at(size_t(k));
    const short um = -1;
    std::memcpy(m_buffer.data() + c.nulo, &um, sizeof um);
  }
  void data(int k, const QDate &dia)
  {
    const Campo &c = campo(k, SQL_TYPE_DATE);
    // Days since 17/11/1858.
    const ISC_DATE d = static_cast<ISC_DATE>(dia.toJulianDay() - 2400001);
    std::memcpy(m_buffer.data() + c.posicao, &d, sizeof d);
  }
  // `mantissa` with `casas` decimals, in the column's own scale.
  void numero(int k, int64_t mantissa, int casas)
  {
    const Campo &c = m_campos.at(size_t(k));
    int64_t v = mantissa;
    // Firebird scales are negative, -4 meaning four decimals. With casas = 2, a mantissa of 1234
    // (12.34) is multiplied by ten twice and stored as 123400. The loop only scales up, so casas
    // must not exceed the column's decimals.
    for (int i = casas; i < -c.escala; ++i)
      v *= 10;
    limpaNulo(c);
    if (c.tipo == SQL_INT64) {
      std::memcpy(m_buffer.data() + c.posicao, &v, sizeof v);
    } else if (c.tipo == SQL_LONG) {
      const int32_t v32 = static_cast<int32_t>(v);
      std::memcpy(m_buffer.data() + c.posicao, &v32, sizeof v32);
    } else {
      throw Falha(QStringLiteral("inserção independente: parâmetro %1 não é numérico").arg(k));
    }
  }
  void executa()
  {
    Firebird::ThrowStatusWrapper s(m_anexo.estado());
    try {
      m_comando->execute(&s, m_anexo.transacao(), m_entrada, m_buffer.data(), nullptr, nullptr);
    } catch (const Firebird::FbException &e) {
      falha(e);
    }
  }

private:
  struct Campo {
    // Type code without its nullable bit, length in bytes, then the offsets of the value and of
    // its null indicator in the buffer.
    unsigned tipo, comprimento, posicao, nulo;
    int escala;
  };
  void limpaNulo(const Campo &c)
  {
    const short zero = 0;
    std::memcpy(m_buffer.data() + c.nulo, &zero, sizeof zero);
  }
  // Checks the type before a caller writes raw bytes of that layout, and clears a null left by an
  // earlier execution. A position out of range throws from at().
  const Campo &campo(int k, unsigned tipo)
  {
    const Campo &c = m_campos.at(size_t(k));
    if (c.tipo != tipo)
      throw Falha(QStringLiteral("inserção independente: parâmetro %1 de tipo %2, esperado %3").arg(k).arg(c.tipo).arg(tipo));
    limpaNulo(c);
    return c;
  }

  Anexo &m_anexo;
  Firebird::IStatement *m_comando = nullptr;
  Firebird::IMessageMetadata *m_entrada = nullptr;
  std::vector<unsigned char> m_buffer;
  std::vector<Campo> m_campos;
};

// The insert of `linhas` quotes, as one execute block when more than one.
QByteArray sqlInsercao(int linhas)
{
  const QByteArray lista = QByteArrayList(std::begin(colunas), std::end(colunas)).join(", ");
  if (linhas == 1)
    return "insert into COTACAO (" + lista + ") values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
  QByteArrayList declaracoes, insercoes;
  for (int i = 0; i < linhas; ++i) {
    QByteArrayList valores;
    for (int k = 0; k < nColunas; ++k) {
      const QByteArray nome = "p" + QByteArray::number(i * nColunas + k);
      declaracoes << nome + " " + tipos[k] + " = ?";
      valores << ":" + nome;
    }
    insercoes << "  insert into COTACAO (" + lista + ") values (" + valores.join(", ") + ");";
  }
  return "execute block (" + declaracoes.join(", ") + ") as begin\n" + insercoes.join("\n") + "\nend";
}

// A record of the quote layout, cut by its columns (1-based, inclusive).
struct Registro {
  QByteArray codigo, nome, tipoAcao, mercado;  // UTF-8
  QDate dia;
  int64_t valores[7] = {};  // opening, high, low, close (2 decimals), trades, shares, volume (2 decimals)
};

QByteArray utf8(QByteArrayView latin1)
{
  // ASCII bytes are identical in both encodings and are copied as they are. Other text goes
  // through QString, where one Latin-1 byte such as 0xC7 becomes two.
  const bool ascii = std::all_of(latin1.begin(), latin1.end(), [](char ch) { return (ch & 0x80) == 0; });
  return ascii ? latin1.toByteArray() : QString::fromLatin1(latin1).toUtf8();
}

int64_t numero(QByteArrayView l, int inicio, int fim)
{
  return NumeroCampoBench(l.data(), inicio, fim, "inserção independente");
}

// The line must hold at least 188 bytes, which the caller checks, since the slices do not verify
// it in release builds.
Registro corta(QByteArrayView l)
{
  // Converts 1-based inclusive columns to an offset and a length: 13 to 24 becomes offset 12,
  // length 12. The direct sliced calls below use zero-based offsets instead.
  auto texto = [&](int inicio, int fim) { return l.sliced(inicio - 1, fim - inicio + 1).trimmed(); };
  Registro r;
  QByteArray codigo = texto(13, 24).toByteArray();
  // Columns 50 to 52. Unless blank or 000 they are appended to the code, so the same paper with
  // 030 there gets its own ACAO row and its own quotes.
  const QByteArrayView prazo = l.sliced(49, 3);
  if (prazo != "   " && prazo != "000")
    codigo += prazo;
  r.codigo = utf8(codigo);
  r.nome = utf8(texto(28, 39));
  r.tipoAcao = utf8(l.sliced(39, 3));
  r.mercado = utf8(l.sliced(24, 3));
  r.dia = QDate(int(numero(l, 3, 6)), int(numero(l, 7, 8)), int(numero(l, 9, 10)));
  if (!r.dia.isValid())
    throw Falha(QStringLiteral("inserção independente: data inválida"));
  // In the order of Registro::valores. Columns 96 to 108, between the low and the close, are not
  // read.
  const int colunasValores[7][2] = {{57, 69}, {70, 82}, {83, 95}, {109, 121}, {148, 152}, {153, 170}, {171, 188}};
  for (int k = 0; k < 7; ++k)
    r.valores[k] = numero(l, colunasValores[k][0], colunasValores[k][1]);
  return r;
}

// Fills nine consecutive positions from base, in the order of colunas. The last argument of numero
// gives the decimals in the file; prices arrive with two and are widened to the column's four.
void vincula(Comando &c, int base, const Registro &r)
{
  c.texto(base, r.codigo);
  c.data(base + 1, r.dia);
  for (int k = 0; k < 4; ++k)
    c.numero(base + 2 + k, r.valores[k], 2);
  c.numero(base + 6, r.valores[4], 0);
  c.numero(base + 7, r.valores[5], 0);
  c.numero(base + 8, r.valores[6], 2);
}

TMotorBench leMotor(Anexo &a)
{
  // The casts are required because inteiros rejects a column that is not bigint.
  const std::vector<int64_t> v = a.inteiros("select cast(MON$PAGE_SIZE as bigint), cast(MON$PAGE_BUFFERS as bigint),"
                                            " cast(MON$FORCED_WRITES as bigint) from MON$DATABASE");
  if (v.size() != 3)
    throw Falha(QStringLiteral("inserção independente: MON$DATABASE sem linha"));
  return {int(v[0]), int(v[1]), v[2] != 0};
}

}  // namespace

QString TMotorBench::Texto() const
{
  return QStringLiteral("page size %1, page cache %2 pages, forced writes %3")
      .arg(pagina)
      .arg(paginasCache)
      .arg(escritaForcada ? QStringLiteral("on") : QStringLiteral("off"));
}

QString TDiaBench::Texto() const
{
  return QStringLiteral("%1 quotes, closes %2, shares %3").arg(cotacoes).arg(somaFechamento).arg(somaTitulos);
}

void CampoNaoNumericoBench(const char *quem, int inicio, int fim)
{
  throw Falha(QString::fromUtf8(quem) + QStringLiteral(": campo não numérico nas colunas %1-%2").arg(inicio).arg(fim));
}

TInsercaoBench InsereTextoBench(const QString &arquivo, const QString &txt)
{
  TInsercaoBench resultado;
  // Attached before the clock starts, as the program is before the import.
  Anexo a(arquivo);
  resultado.motor = leMotor(a);
  // Attaching and reading the settings stay outside the measured time; preparing the statements,
  // reading the file and committing are inside it.
  QElapsedTimer relogio;
  relogio.start();
  QFile f(txt);
  if (!f.open(QIODevice::ReadOnly))
    throw Falha(txt + QStringLiteral(": não foi possível abrir"));

  // Codes already in ACAO, loaded once so that the loop needs no query per line. New codes are
  // added as they are inserted.
  QSet<QByteArray> acoes;
  {
    Firebird::ThrowStatusWrapper s(a.estado());
    try {
      Firebird::IStatement *lidas = a.anexo()->prepare(&s, a.transacao(), 0, "select COD_ACAO from ACAO",
                                                       SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
      Firebird::IMessageMetadata *saida = lidas->getOutputMetadata(&s);
      if ((saida->getType(&s, 0) & ~1u) != SQL_VARYING)
        throw Falha(QStringLiteral("inserção independente: COD_ACAO não é varchar"));
      const unsigned posicao = saida->getOffset(&s, 0);
      std::vector<unsigned char> linha(saida->getMessageLength(&s));
      Firebird::IResultSet *cursor = lidas->openCursor(&s, a.transacao(), nullptr, nullptr, saida, 0);
      while (cursor->fetchNext(&s, linha.data()) == Firebird::IStatus::RESULT_OK) {
        unsigned short n = 0;
        std::memcpy(&n, linha.data() + posicao, sizeof n);
        // Copies the bytes, because the next fetch overwrites the row buffer.
        acoes.insert(QByteArray(reinterpret_cast<const char *>(linha.data() + posicao + sizeof n), n));
      }
      cursor->close(&s);
      saida->release();
      lidas->free(&s);
    } catch (const Firebird::FbException &e) {
      falha(e);
    }
  }

  Comando acao(a, "insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                  " values (?, ?, ?, ?, ?)");
  // Both forms are prepared once: 70 quotes run as two blocks of 32 and six single inserts.
  Comando bloco(a, sqlInsercao(LinhasPorBloco));
  Comando uma(a, sqlInsercao(1));
  std::vector<Registro> fila;
  fila.reserve(LinhasPorBloco);
  char buffer[1100];
  qint64 tamanho = 0;
  // At most 1099 bytes are read per call, and a longer line arrives in pieces. An empty line still
  // returns its line break, so it does not end the loop.
  while ((tamanho = f.readLine(buffer, sizeof buffer)) > 0) {
    const QByteArrayView linha(buffer, tamanho);
    if (linha.size() < 188 || !linha.startsWith("01"))
      continue;
    Registro r = corta(linha);
    // The ACAO row is executed at once while the quote waits in fila, so the code exists in the
    // transaction before a quote that refers to it.
    if (!acoes.contains(r.codigo)) {
      acao.texto(0, r.codigo);
      acao.texto(1, r.nome);
      acao.texto(2, r.tipoAcao);
      acao.texto(3, r.mercado);
      acao.nulo(4);
      acao.executa();
      acoes.insert(r.codigo);
      ++resultado.acoes;
    }
    // The move empties r, so its fields must be used before this point.
    fila.push_back(std::move(r));
    ++resultado.cotacoes;
    if (int(fila.size()) == LinhasPorBloco) {
      for (int i = 0; i < LinhasPorBloco; ++i)
        vincula(bloco, i * nColunas, fila[size_t(i)]);
      bloco.executa();
      fila.clear();
    }
  }
  for (const Registro &r : fila) {
    vincula(uma, 0, r);
    uma.executa();
  }
  // The whole file is one transaction: an exception before this line leaves neither stocks nor
  // quotes behind.
  a.confirma();
  resultado.ms = double(relogio.nsecsElapsed()) / 1e6;
  return resultado;
}

// An invalid date drops the filter and totals the whole table. Closing prices are summed in
// ten-thousandths, so 12.34 counts as 123400. With no matching quotes the sums are null, which
// inteiros turns into 0.
TDiaBench LeDiaBench(const QString &arquivo, const QDate &dia)
{
  Anexo a(arquivo);
  QByteArray sql = "select count(*), cast(sum(VLR_FECHAMENTO) * 10000 as bigint), cast(sum(QTD_TITULOS) as bigint)"
                   " from COTACAO";
  if (dia.isValid())
    sql += " where DAT_ACAO = date '" + dia.toString(Qt::ISODate).toLatin1() + "'";
  const std::vector<int64_t> v = a.inteiros(sql.constData());
  if (v.size() != 3)
    throw Falha(QStringLiteral("inserção independente: contagem sem linha"));
  return {v[0], v[1], v[2]};
}
