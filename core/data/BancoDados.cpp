#include "core/data/BancoDados.h"

#include "core/data/ClienteFirebird.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstring>

// ------------------------------------------------------------------ TConexao

namespace {

quint64 g_geracao_cotacoes = 0;
int g_conexoes_pendentes = 0;  // connections whose transaction holds such writes
// Statements run by the queries (TQuery::QtdComandos); the shares of a
// large read count theirs from threads of their own.
std::atomic<quint64> g_qtd_comandos{0};
std::atomic<quint64> g_qtd_preparacoes{0};

bool caractereDeNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

bool contemPalavra(const QString &texto, QLatin1String palavra)
{
  for (qsizetype i = texto.indexOf(palavra, 0, Qt::CaseInsensitive); i >= 0;
       i = texto.indexOf(palavra, i + 1, Qt::CaseInsensitive)) {
    const qsizetype fim = i + palavra.size();
    if ((i == 0 || !caractereDeNome(texto[i - 1])) && (fim >= texto.size() || !caractereDeNome(texto[fim])))
      return true;
  }
  return false;
}

// The statement's first word (its kind).
QStringView primeiraPalavra(const QString &sql)
{
  qsizetype i = 0;
  while (i < sql.size() && !sql[i].isLetter())
    ++i;
  qsizetype fim = i;
  while (fim < sql.size() && caractereDeNome(sql[fim]))
    ++fim;
  return QStringView(sql).mid(i, fim - i);
}

// Where the statement itself begins: after blanks and comments (a change
// script's statement may open with a note).
qsizetype inicioComando(const QString &sql)
{
  qsizetype i = 0;
  for (;;) {
    while (i < sql.size() && sql[i].isSpace())
      ++i;
    if (sql.mid(i, 2) == QLatin1String("--")) {
      const qsizetype fim = sql.indexOf(u'\n', i);
      i = fim < 0 ? sql.size() : fim + 1;
    } else if (sql.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
      i = fim < 0 ? sql.size() : fim + 2;
    } else {
      return i;
    }
  }
}

}  // namespace

quint64 TConexao::GeracaoCotacoes() { return g_geracao_cotacoes; }

void TConexao::NovaGeracaoCotacoes() { ++g_geracao_cotacoes; }

bool TConexao::CotacoesPendentes() { return g_conexoes_pendentes > 0; }

bool TConexao::AlteraCotacoes(const QString &sql)
{
  const QStringView primeira = primeiraPalavra(sql);
  if (primeira.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0
      || primeira.compare(QLatin1String("with"), Qt::CaseInsensitive) == 0)
    return false;
  return contemPalavra(sql, QLatin1String("COTACAO")) || contemPalavra(sql, QLatin1String("ACAO"));
}

bool TConexao::ContaLinhasAfetadas(const QString &sql)
{
  const QStringView primeira = primeiraPalavra(sql);
  for (const char *tipo : {"insert", "update", "delete", "merge"})
    if (primeira.compare(QLatin1String(tipo), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool TConexao::AlteraEsquema(const QString &sql)
{
  const qsizetype inicio = inicioComando(sql);
  qsizetype fim = inicio;
  while (fim < sql.size() && caractereDeNome(sql[fim]))
    ++fim;
  const QStringView primeira = QStringView(sql).mid(inicio, fim - inicio);
  for (const char *tipo : {"create", "alter", "drop", "recreate", "comment", "declare", "grant", "revoke"})
    if (primeira.compare(QLatin1String(tipo), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

void TConexao::NovaGeracao()
{
  ++m_geracao;
  LiberaPreparacoes();
}

void TConexao::LiberaPreparacoes()
{
  for (TQuery *q : m_queries)
    q->liberaPreparacoes();
}

void TConexao::MarcaCotacoesAlteradas()
{
  NovaGeracaoCotacoes();
  if (!m_cotacoesPendentes) {
    m_cotacoesPendentes = true;
    ++g_conexoes_pendentes;
  }
}

void TConexao::ConcluiAlteracoesCotacoes(bool desfaz)
{
  if (!desfaz && !m_cotacoesPendentes)
    return;
  NovaGeracaoCotacoes();
  if (m_cotacoesPendentes) {
    m_cotacoesPendentes = false;
    --g_conexoes_pendentes;
  }
}

TConexao::TConexao(const QString &componente, const QString &driver)
    : m_nome(componente + QStringLiteral("#%1").arg(reinterpret_cast<quintptr>(this), 0, 16)),
      m_driver(driver)
{
}

TConexao::~TConexao()
{
  Close();
  for (TQuery *q : m_queries)
    q->m_naConexao = false;
  ConcluiAlteracoesCotacoes(true);
  m_db = QSqlDatabase();
  if (QSqlDatabase::contains(m_nome))
    QSqlDatabase::removeDatabase(m_nome);
}

bool TConexao::DriverDisponivel() const
{
  if (!QSqlDatabase::isDriverAvailable(m_driver))
    return false;
  // A driver whose client library cannot be loaded reports itself invalid.
  QSqlDatabase probe = QSqlDatabase::contains(m_nome) ? QSqlDatabase::database(m_nome, false)
                                                      : QSqlDatabase::addDatabase(m_driver, m_nome);
  return probe.isValid() && probe.driver() && probe.driver()->lastError().type() == QSqlError::NoError;
}

QSqlDatabase &TConexao::Banco()
{
  if (!m_db.isValid())
    m_db = QSqlDatabase::contains(m_nome) ? QSqlDatabase::database(m_nome, false)
                                          : QSqlDatabase::addDatabase(m_driver, m_nome);
  return m_db;
}

bool TConexao::Connected() const { return m_db.isValid() && m_db.isOpen(); }

bool TConexao::ServidorPerdido(const QSqlError &erro) const
{
  if (m_driver != QLatin1String("QMYSQL"))
    return false;
  // CR_SERVER_GONE_ERROR and CR_SERVER_LOST (a read or write time-out too).
  const QString codigo = erro.nativeErrorCode();
  return codigo == QLatin1String("2006") || codigo == QLatin1String("2013");
}

void TConexao::Open()
{
  if (Connected())
    return;
  QSqlDatabase &db = Banco();
  if (!db.isValid())
    throw EDatabaseError(QStringLiteral("Driver de banco de dados não disponível: %1").arg(m_driver));
  db.setDatabaseName(DatabaseName);
  db.setHostName(HostName);
  if (Port > 0)
    db.setPort(Port);
  db.setUserName(UserName);
  db.setPassword(Password);
  db.setConnectOptions(ConnectOptions);
  // Another database file, or the same one restored, may sit behind it.
  NovaGeracaoCotacoes();
  if (!db.open()) {
    if (AoPerderServidor && ServidorPerdido(db.lastError()))
      AoPerderServidor();
    const QString error = db.lastError().text();
    throw EDatabaseError(error.isEmpty() ? QStringLiteral("Falha ao abrir o banco de dados.") : error);
  }
}

void TConexao::Close()
{
  if (!m_db.isValid())
    return;
  NovaGeracao();
  if (DefaultTransaction && DefaultTransaction->InTransaction())
    DefaultTransaction->Rollback();
  m_db.close();
  ConcluiAlteracoesCotacoes(true);
}

// ---------------------------------------------------------------- TTransacao

void TTransacao::StartTransaction()
{
  if (m_ativa)
    throw EDatabaseError(QStringLiteral("Transação já iniciada."));
  m_conexao.Open();
  if (!m_conexao.Banco().transaction())
    throw EDatabaseError(m_conexao.Banco().lastError().text());
  m_ativa = true;
}

// The local engine commits and keeps the transaction (and its cursors)
// open; a failure leaves the transaction as it was, still in the driver's
// hands.
bool TTransacao::commitRetendo(QString &erro)
{
  QSqlQuery q(m_conexao.Banco());
  if (q.exec(QStringLiteral("COMMIT RETAIN")))
    return true;
  erro = q.lastError().text();
  return false;
}

// A commit that fails takes the whole transaction back: the local driver
// forgets its transaction when the engine refuses the commit (a change of
// the metadata that cannot be stored, say), and the engine then keeps it
// open, with its locks and its pending work, until the connection closes.
void TTransacao::desfazAposFalha(const QString &erro)
{
  m_ativa = false;
  m_conexao.Banco().rollback();
  m_conexao.ConcluiAlteracoesCotacoes(true);
  throw EDatabaseError(erro);
}

void TTransacao::Commit()
{
  if (!m_ativa)
    return;
  m_conexao.NovaGeracao();
  QString erro;
  // Locally the commit's work is done by a COMMIT RETAIN first, whose
  // failure can still be rolled back; what is left for the driver's own
  // commit is only to end the transaction.
  if (m_conexao.Driver() == QLatin1String("QIBASE") && !commitRetendo(erro))
    desfazAposFalha(erro);
  if (!m_conexao.Banco().commit())
    desfazAposFalha(m_conexao.Banco().lastError().text());
  m_ativa = false;
  m_conexao.ConcluiAlteracoesCotacoes(false);
}

void TTransacao::CommitRetaining()
{
  if (!m_ativa)
    return;
  if (m_conexao.Driver() == QLatin1String("QIBASE")) {
    // The transaction ends here for the engine: what was prepared in it
    // goes, also so that a change of the schema it stores is seen.
    m_conexao.LiberaPreparacoes();
    QString erro;
    if (!commitRetendo(erro)) {
      m_conexao.NovaGeracao();
      desfazAposFalha(erro);
    }
    m_conexao.ConcluiAlteracoesCotacoes(false);
    return;
  }
  Commit();
  StartTransaction();
}

void TTransacao::Rollback()
{
  if (!m_ativa)
    return;
  m_conexao.NovaGeracao();
  m_ativa = false;
  const bool ok = m_conexao.Banco().rollback();
  m_conexao.ConcluiAlteracoesCotacoes(true);
  if (!ok)
    throw EDatabaseError(m_conexao.Banco().lastError().text());
}

// ---------------------------------------------------------------- TParametro

void TParametro::AsCurrency(Currency v)
{
  // Exact decimal text: both engines convert it to their numeric type
  // without passing through binary floating point.
  Valor = v.toPlainString(4);
}

void TParametro::AsDate(TDateTime v) { Valor = ToQDate(v); }

void TParametro::AsDateTime(TDateTime v) { Valor = ToQDateTime(v); }

// -------------------------------------------------------------------- TCampo

QString TCampo::AsString() const
{
  if (IsNull())
    return QString();
  if (m_v.typeId() == QMetaType::QDate)
    return DateToStr(FromQDate(m_v.toDate()));
  if (m_v.typeId() == QMetaType::QDateTime)
    return DateTimeToStr(FromQDateTime(m_v.toDateTime()));
  return m_v.toString();
}

qint64 TCampo::AsInteger() const
{
  if (IsNull())
    return 0;
  bool ok = false;
  qint64 v = m_v.toLongLong(&ok);
  if (ok)
    return v;
  return AsCurrency().trunc();
}

double TCampo::AsFloat() const { return IsNull() ? 0.0 : m_v.toDouble(); }

Currency TCampo::AsCurrency() const
{
  if (IsNull())
    return {};
  switch (m_v.typeId()) {
  case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
  case QMetaType::Short: case QMetaType::UShort:
    return Currency::fromInt(m_v.toLongLong());
  case QMetaType::Double: case QMetaType::Float:
    return Currency::fromDouble(m_v.toDouble());
  default:
    break;
  }
  if (auto c = Currency::parse(m_v.toString()))
    return *c;
  // The local driver hands numerics over as binary floating point (texts
  // such as "1e-04"); four decimals survive the round trip to the nearest.
  bool ok = false;
  const double d = m_v.toDouble(&ok);
  return ok ? Currency::fromDouble(d) : Currency();
}

TDateTime TCampo::AsDateTime() const
{
  if (IsNull())
    return 0;
  if (m_v.typeId() == QMetaType::QDate)
    return FromQDate(m_v.toDate());
  if (m_v.typeId() == QMetaType::QDateTime)
    return FromQDateTime(m_v.toDateTime());
  const QDateTime dt = m_v.toDateTime();
  if (dt.isValid())
    return FromQDateTime(dt);
  return FromQDate(m_v.toDate());
}

// -------------------------------------------------------------------- TQuery

TQuery::TQuery(TConexao &conexao, const QString &componente)
    : m_conexao(conexao), m_nome(componente)
{
  m_conexao.m_queries.push_back(this);
}

TQuery::~TQuery()
{
  if (m_naConexao)
    std::erase(m_conexao.m_queries, this);
}

void TQuery::liberaPreparacoes()
{
  m_guardadas.clear();
  m_preparado = false;
  if (Active()) {
    m_p.texto.clear();  // read on, never run again
    return;
  }
  Close();
  m_p = Preparacao();
}

void TQuery::SqlClear()
{
  Close();
  m_linhas.clear();
  m_preparado = false;
  m_params.clear();
  m_porOrdem.clear();
  m_porOcorrencia.clear();
  m_ordem.clear();
  m_ocorrencias.clear();
  m_sqlPosicional.clear();
  m_alteraEsquema = false;
  m_analisada = true;
}

void TQuery::SqlAdd(const QString &linha)
{
  Close();
  m_linhas << linha;
  m_preparado = false;
  m_analisada = false;
}

void TQuery::analisa()
{
  if (!m_analisada)
    parseSql();
}

// Turns ":Name" into "?" outside quotes and comments, remembering the order.
void TQuery::parseSql()
{
  const QString text = SqlText();
  QString out;
  out.reserve(text.size());
  QStringList occurrences, order;
  QSet<QString> known;
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    if (c == u'\'' || c == u'"' || c == u'`') {
      qsizetype j = i + 1;
      while (j < text.size()) {
        if (text[j] == c) {
          if (j + 1 < text.size() && text[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      out += text.mid(i, j - i + 1);
      i = j + 1;
      continue;
    }
    if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
      qsizetype j = text.indexOf(u'\n', i);
      if (j < 0) j = text.size();
      out += text.mid(i, j - i);
      i = j;
      continue;
    }
    if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
      qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
      j = j < 0 ? text.size() : j + 2;
      out += text.mid(i, j - i);
      i = j;
      continue;
    }
    if (c == u':' && i + 1 < text.size() && (text[i + 1].isLetter() || text[i + 1] == u'_')) {
      qsizetype j = i + 1;
      while (j < text.size() && (text[j].isLetterOrNumber() || text[j] == u'_'))
        ++j;
      const QString name = text.mid(i + 1, j - i - 1);
      const QString key = name.toUpper();
      occurrences << key;
      // A batch statement names a thousand parameters: looked up, not scanned.
      if (!known.contains(key)) {
        known.insert(key);
        order << name;
      }
      out += u'?';
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  m_sqlPosicional = out;
  m_alteraEsquema = TConexao::AlteraEsquema(out);
  m_ocorrencias = occurrences;
  m_ordem = order;
  // The map's elements stay where they are: each parameter is reached by
  // its position as well as by its name.
  m_porOrdem.clear();
  for (const QString &n : order)
    m_porOrdem.push_back(&m_params.try_emplace(n.toUpper()).first->second);
  m_porOcorrencia.clear();
  for (const QString &k : occurrences)
    m_porOcorrencia.push_back(&m_params.find(k)->second);
  m_analisada = true;
}

TParametro &TQuery::Params(int indice)
{
  analisa();
  if (indice < 0 || static_cast<size_t>(indice) >= m_porOrdem.size())
    throw EDatabaseError(QStringLiteral("Parâmetro %1 não encontrado.").arg(indice));
  return *m_porOrdem[static_cast<size_t>(indice)];
}

TParametro &TQuery::ParamByName(const QString &nome)
{
  analisa();
  auto it = m_params.find(nome.toUpper());
  if (it == m_params.end())
    throw EDatabaseError(QStringLiteral("Parâmetro '%1' não encontrado.").arg(nome));
  return it->second;
}

void TQuery::fail(const QString &what, const QSqlError &erro) const
{
  if (m_conexao.AoPerderServidor && m_conexao.ServidorPerdido(erro))
    m_conexao.AoPerderServidor();
  QString msg = erro.text().trimmed();
  if (msg.isEmpty())
    msg = what;
  throw EDatabaseError(msg);
}

void TQuery::SetUnidirecional(bool v)
{
  if (v == m_unidirecional)
    return;
  Close();
  m_unidirecional = v;
  m_preparado = false;
}

void TQuery::exigeRolavel(const char *operacao) const
{
  if (m_unidirecional)
    throw EDatabaseError(QStringLiteral("%1 não disponível numa consulta unidirecional (%2).")
                             .arg(QLatin1String(operacao), m_nome));
}

void TQuery::ensureTransaction()
{
  m_conexao.Open();
  if (m_conexao.TransacaoImplicita && m_conexao.DefaultTransaction
      && !m_conexao.DefaultTransaction->InTransaction())
    m_conexao.DefaultTransaction->StartTransaction();
}

void TQuery::Prepare()
{
  ensureTransaction();
  analisa();
  guardaPreparacao();
  ++g_qtd_preparacoes;
  m_p.q = std::make_unique<QSqlQuery>(m_conexao.Banco());
  m_p.q->setForwardOnly(m_unidirecional);
  m_p.q->setNumericalPrecisionPolicy(QSql::HighPrecision);
  // A failed prepare must stop here: the driver would otherwise paste the
  // values into the statement text.
  if (!m_p.q->prepare(m_sqlPosicional))
    fail(QStringLiteral("Falha ao preparar o comando."), m_p.q->lastError());
  m_p.texto = m_sqlPosicional;
  m_p.unidirecional = m_unidirecional;
  m_p.geracao = m_conexao.Geracao();
  m_p.alteraCotacoes = TConexao::AlteraCotacoes(m_sqlPosicional);
  m_p.contaAfetadas = TConexao::ContaLinhasAfetadas(m_sqlPosicional);
  m_preparado = true;
}

namespace {

constexpr size_t MaxPreparacoesGuardadas = 4;

}  // namespace

bool TQuery::serve(const Preparacao &p) const
{
  return p.q && !p.texto.isEmpty() && p.texto == m_sqlPosicional && p.unidirecional == m_unidirecional
         && p.geracao == m_conexao.Geracao();
}

// The current preparation, while it can serve this transaction again, goes
// to the front of the kept ones.
void TQuery::guardaPreparacao()
{
  const quint64 geracao = m_conexao.Geracao();
  std::erase_if(m_guardadas, [geracao](const Preparacao &p) { return p.geracao != geracao; });
  if (m_p.q && !m_p.texto.isEmpty() && m_p.geracao == geracao) {
    m_guardadas.insert(m_guardadas.begin(), std::move(m_p));
    if (m_guardadas.size() > MaxPreparacoesGuardadas)
      m_guardadas.pop_back();
  }
  m_p = Preparacao();
}

bool TQuery::preparacaoServe()
{
  analisa();
  if (!m_conexao.Connected())
    return false;
  if (!serve(m_p)) {
    const auto g = std::find_if(m_guardadas.begin(), m_guardadas.end(), [this](const Preparacao &p) { return serve(p); });
    if (g == m_guardadas.end())
      return false;
    Preparacao escolhida = std::move(*g);
    m_guardadas.erase(g);
    guardaPreparacao();
    m_p = std::move(escolhida);
  }
  m_preparado = true;
  return true;
}

void TQuery::bindAll()
{
  for (size_t i = 0; i < m_porOcorrencia.size(); ++i)
    m_p.q->bindValue(static_cast<int>(i), m_porOcorrencia[i]->Valor);
}

// A write to the quotes or stocks inside a transaction stays pending until
// the transaction ends; one outside any is already committed when it returns.
quint64 TQuery::QtdComandos() { return g_qtd_comandos; }

quint64 TQuery::QtdPreparacoes() { return g_qtd_preparacoes; }

void TQuery::ContaComando() { ++g_qtd_comandos; }

bool TQuery::executa(const QString *texto)
{
  ++g_qtd_comandos;
  auto exec = [&] { return texto ? m_p.q->exec(*texto) : m_p.q->exec(); };
  if (!m_p.alteraCotacoes)
    return exec();
  const bool emTransacao = m_conexao.DefaultTransaction && m_conexao.DefaultTransaction->InTransaction();
  if (emTransacao)
    m_conexao.MarcaCotacoesAlteradas();
  const bool ok = exec();
  TConexao::NovaGeracaoCotacoes();
  return ok;
}

void TQuery::Open()
{
  Close();
  if (!preparacaoServe())
    Prepare();
  else
    ensureTransaction();
  bindAll();
  if (!executa())
    fail(QStringLiteral("Falha ao executar a consulta."), m_p.q->lastError());
  m_geracao = m_conexao.Geracao();
  // The local driver reads the field descriptions from the catalogue on every
  // record() call: read them once per preparation.
  const bool local = m_conexao.Driver() == QLatin1String("QIBASE");
  if (!m_p.registroLido) {
    m_p.registro = m_p.q->record();
    m_p.textoFixo.assign(static_cast<size_t>(m_p.registro.count()), false);
    if (local)
      for (int i = 0; i < m_p.registro.count(); ++i)
        m_p.textoFixo[static_cast<size_t>(i)] = (m_p.registro.field(i).typeID() & ~1) == 452 /* SQL_TEXT */;
    m_p.registroLido = true;
  }
  // The local driver reads decimals through binary floating point: the
  // rows of a select are fetched by its statement handle instead.
  m_usaCursor = false;
  if (local) {
    const QVariant comando = m_p.q->result() ? m_p.q->result()->handle() : QVariant();
    unsigned int stmt = 0;
    if (comando.isValid() && comando.metaType().sizeOf() == sizeof stmt)
      std::memcpy(&stmt, comando.constData(), sizeof stmt);
    if (!m_p.cursor || m_p.cursor->Handle() != stmt)
      m_p.cursor = TCursorFb::Para(comando);
    m_usaCursor = m_p.cursor != nullptr;
  }
  m_aberta = true;
  m_total = -1;
  m_linha = -1;
  if (m_usaCursor) {
    m_lidas.clear();
    m_lidasFim = false;
    m_eof = !leProxima();
    m_linha = m_eof ? -1 : 0;
    return;
  }
  m_eof = !m_p.q->next();
  m_linha = m_eof ? -1 : 0;
  verificaLeitura();
}

// One more row from the cursor: appended, or in place of the current one
// on a one-way reading. A failed fetch closes the query and raises, as a
// failed execution does.
bool TQuery::leProxima()
{
  if (m_lidasFim)
    return false;
  QVariantList linha;
  bool ha = false;
  try {
    ha = m_p.cursor->Proxima(linha);
  } catch (const EDatabaseError &) {
    Close();
    throw;
  }
  if (!ha) {
    m_lidasFim = true;
    return false;
  }
  if (m_unidirecional)
    m_lidas.assign(1, std::move(linha));
  else
    m_lidas.push_back(std::move(linha));
  return true;
}

void TQuery::leTodas()
{
  while (leProxima()) {
  }
}

void TQuery::ExecSQL()
{
  Close();
  analisa();
  if (m_alteraEsquema)
    m_conexao.LiberaPreparacoes();
  if (!preparacaoServe())
    Prepare();
  else
    ensureTransaction();
  bindAll();
  if (!executa())
    fail(QStringLiteral("Falha ao executar o comando."), m_p.q->lastError());
  m_geracao = m_conexao.Geracao();
  m_afetadas = m_p.contaAfetadas ? m_p.q->numRowsAffected() : -1;
  m_p.q->finish();
}

void TQuery::ExecSQLLiteral()
{
  Close();
  ensureTransaction();
  const QString texto = SqlText();
  if (TConexao::AlteraEsquema(texto))
    m_conexao.LiberaPreparacoes();
  m_preparado = false;
  guardaPreparacao();
  m_p.q = std::make_unique<QSqlQuery>(m_conexao.Banco());
  m_p.q->setNumericalPrecisionPolicy(QSql::HighPrecision);
  m_p.alteraCotacoes = TConexao::AlteraCotacoes(texto);
  if (!executa(&texto))
    fail(QStringLiteral("Falha ao executar o comando."), m_p.q->lastError());
  m_geracao = m_conexao.Geracao();
  m_afetadas = m_p.q->numRowsAffected();
  m_p.q->finish();
}

void TQuery::Close()
{
  if (m_aberta && m_p.q)
    m_p.q->finish();
  m_lidas.clear();
  m_lidasFim = false;
  m_aberta = false;
  m_eof = true;
  m_linha = -1;
  m_total = -1;
}

bool TQuery::Active() const { return m_aberta && m_conexao.Geracao() == m_geracao; }

// The engine computes a row when it is fetched: a division by zero or a
// failed cast on some row fails that fetch, and the driver then reads as if
// the rows had ended. Such a result is a failed query, never a shorter one:
// it raises as a failed execution does, and the query is closed so that the
// rows before cannot be taken for the whole result.
void TQuery::verificaLeitura()
{
  if (!m_p.q || !m_p.q->lastError().isValid())
    return;
  const QString detalhe = m_p.q->lastError().text();
  Close();
  fail(QStringLiteral("Falha ao ler a consulta."), detalhe);
}

bool TQuery::Eof() const { return !Active() || m_eof; }

void TQuery::First()
{
  if (!Active())
    return;
  if (m_unidirecional) {
    // Only where it already stands: on the first row or on an empty result.
    if (m_linha > 0 || (m_eof && m_linha == 0))
      exigeRolavel("First");
    return;
  }
  if (m_usaCursor) {
    m_eof = m_lidas.empty();
    m_linha = m_eof ? -1 : 0;
    return;
  }
  m_eof = !m_p.q->first();
  m_linha = m_eof ? -1 : 0;
  verificaLeitura();
}

void TQuery::Next()
{
  if (!Active() || m_eof)
    return;
  if (m_usaCursor) {
    const bool guardada = !m_unidirecional && static_cast<size_t>(m_linha + 1) < m_lidas.size();
    m_eof = !(guardada || leProxima());
    if (!m_eof)
      ++m_linha;
    return;
  }
  m_eof = !m_p.q->next();
  if (!m_eof)
    ++m_linha;
  verificaLeitura();
}

void TQuery::Last()
{
  exigeRolavel("Last");
  if (!Active())
    return;
  if (m_usaCursor) {
    leTodas();
    if (!m_lidas.empty()) {
      m_linha = static_cast<int>(m_lidas.size()) - 1;
      m_eof = false;
    }
    return;
  }
  if (m_p.q->last()) {
    m_linha = m_p.q->at();
    m_eof = false;
  }
  verificaLeitura();
}

void TQuery::MoveTo(int recNo)
{
  exigeRolavel("MoveTo");
  if (!Active())
    return;
  if (m_usaCursor) {
    while (recNo >= 1 && m_lidas.size() < static_cast<size_t>(recNo) && leProxima()) {
    }
    m_eof = recNo < 1 || static_cast<size_t>(recNo) > m_lidas.size();
    m_linha = m_eof ? -1 : recNo - 1;
    return;
  }
  m_eof = !m_p.q->seek(recNo - 1);
  m_linha = m_eof ? -1 : recNo - 1;
  verificaLeitura();
}

int TQuery::RecordCount() const
{
  exigeRolavel("RecordCount");
  if (!Active())
    return 0;
  if (m_total < 0 && m_usaCursor) {
    const_cast<TQuery *>(this)->leTodas();
    m_total = static_cast<int>(m_lidas.size());
  }
  if (m_total < 0) {
    const int at = m_p.q->at();
    m_total = m_p.q->last() ? m_p.q->at() + 1 : 0;
    if (at >= 0)
      m_p.q->seek(at);
    else
      m_p.q->first();
    // The error stays on the result, so the next move raises and closes.
    if (m_p.q->lastError().isValid()) {
      m_total = -1;
      fail(QStringLiteral("Falha ao ler a consulta."), m_p.q->lastError().text());
    }
  }
  return m_total;
}

int TQuery::FieldCount() const { return m_aberta ? m_p.registro.count() : (m_p.q ? m_p.q->record().count() : 0); }

TCampo TQuery::FieldByName(const QString &nome) const
{
  if (!Active())
    return TCampo();
  const QSqlRecord &r = m_p.registro;
  int i = r.indexOf(nome);
  if (i < 0) {
    for (int k = 0; k < r.count(); ++k)
      if (r.fieldName(k).compare(nome, Qt::CaseInsensitive) == 0)
        i = k;
  }
  if (i < 0)
    throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(nome));
  return m_eof ? TCampo() : valor(i);
}

// Fixed-length texts of the local engine come padded to their byte length
// (four bytes a character in UTF8): the padding is no part of the value.
TCampo TQuery::valor(int indice) const
{
  QVariant v;
  if (m_usaCursor) {
    const size_t linha = m_unidirecional ? 0 : static_cast<size_t>(m_linha);
    if (linha < m_lidas.size() && indice >= 0 && indice < m_lidas[linha].size())
      v = m_lidas[linha][indice];
  } else {
    v = m_p.q->value(indice);
  }
  if (v.typeId() == QMetaType::QString && indice >= 0 && static_cast<size_t>(indice) < m_p.textoFixo.size()
      && m_p.textoFixo[static_cast<size_t>(indice)]) {
    QString text = v.toString();
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
      --end;
    text.truncate(end);
    v = text;
  }
  return TCampo(std::move(v));
}

TCampo TQuery::Fields(int indice) const
{
  if (!Active() || m_eof)
    return TCampo();
  return valor(indice);
}

// ------------------------------------------------------------- count probes

qint64 Conta(TQuery &query)
{
  query.Open();
  const qint64 n = query.Fields(0).AsInteger();
  query.Close();
  return n;
}

bool Existe(TQuery &query) { return Conta(query) > 0; }
