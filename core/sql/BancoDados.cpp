#include "core/sql/BancoDados.h"

#include "core/sql/ClienteFirebird.h"
#include "core/sql/ErrosBanco.h"

#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>
#include <atomic>

// ------------------------------------------------------------------ TConexao

namespace {

// Statements run by the queries (ContagemComandos); the shares of a
// large read count theirs from threads of their own.
std::atomic<quint64> g_qtd_comandos{0};
std::atomic<quint64> g_qtd_preparacoes{0};

}  // namespace

void TConexao::NovaGeracao()
{
  ++m_geracao;
  LiberaPreparacoes();
}

void TConexao::LiberaPreparacoes()
{
  for (TQuery *q : m_queries)
    q->liberaPreparacoes();
  m_preparacoes.Limpa();
}

TConexao::TConexao(const QString &componente, const QString &driver)
    : m_nome(componente + QStringLiteral("#%1").arg(reinterpret_cast<quintptr>(this), 0, 16)),
      m_driver(driver),
      m_firebird(driver == QLatin1String("QIBASE"))
{
}

bool TConexao::PodeLerPeloCliente() const { return m_firebird && !TAlteracoesVigiadas::Pendentes(); }

void TConexao::UsaTransacao(TTransacao &transacao, bool implicita)
{
  m_transacao = &transacao;
  m_transacaoImplicita = implicita;
}

void TConexao::VerificaServidor(const QSqlError &erro) const
{
  if (m_aoPerderServidor && ServidorPerdido(m_driver, erro))
    m_aoPerderServidor();
}

TConexao::~TConexao()
{
  Close();
  for (TQuery *q : m_queries)
    q->esqueceConexao();
  m_preparacoes.Limpa();
  m_alteracoes.Conclui(true);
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

void TConexao::Open()
{
  if (Connected())
    return;
  QSqlDatabase &db = Banco();
  if (!db.isValid())
    throw EDatabaseError(QStringLiteral("Driver de banco de dados não disponível: %1").arg(m_driver));
  db.setDatabaseName(m_parametros.DatabaseName);
  db.setHostName(m_parametros.HostName);
  if (m_parametros.Port > 0)
    db.setPort(m_parametros.Port);
  db.setUserName(m_parametros.UserName);
  db.setPassword(m_parametros.Password);
  db.setConnectOptions(m_parametros.ConnectOptions);
  // Another database file, or the same one restored, may sit behind it.
  TAlteracoesVigiadas::NovaGeracao();
  if (!db.open()) {
    VerificaServidor(db.lastError());
    const QString error = db.lastError().text();
    throw EDatabaseError(error.isEmpty() ? QStringLiteral("Falha ao abrir o banco de dados.") : error);
  }
}

void TConexao::Close()
{
  if (!m_db.isValid())
    return;
  NovaGeracao();
  if (m_transacao && m_transacao->InTransaction())
    m_transacao->Rollback();
  m_db.close();
  m_alteracoes.Conclui(true);
  if (m_firebird)
    LiberaAnexosLeitura();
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
  m_conexao.Alteracoes().Conclui(true);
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
  if (m_conexao.EhFirebird() && !commitRetendo(erro))
    desfazAposFalha(erro);
  if (!m_conexao.Banco().commit())
    desfazAposFalha(m_conexao.Banco().lastError().text());
  m_ativa = false;
  m_conexao.Alteracoes().Conclui(false);
}

void TTransacao::CommitRetaining()
{
  if (!m_ativa)
    return;
  if (m_conexao.EhFirebird()) {
    // The transaction ends here for the engine: what was prepared in it
    // goes, also so that a change of the schema it stores is seen.
    m_conexao.LiberaPreparacoes();
    QString erro;
    if (!commitRetendo(erro)) {
      m_conexao.NovaGeracao();
      desfazAposFalha(erro);
    }
    m_conexao.Alteracoes().Conclui(false);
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
  m_conexao.Alteracoes().Conclui(true);
  if (!ok)
    throw EDatabaseError(m_conexao.Banco().lastError().text());
}

void TTransacao::RollbackRetaining()
{
  if (!m_ativa)
    return;
  if (!m_conexao.EhFirebird()) {
    Rollback();
    StartTransaction();
    return;
  }
  // As CommitRetaining: the open result sets read on, nothing prepared in
  // the transaction serves again.
  m_conexao.LiberaPreparacoes();
  QSqlQuery q(m_conexao.Banco());
  const bool ok = q.exec(QStringLiteral("ROLLBACK RETAIN"));
  m_conexao.Alteracoes().Conclui(true);
  if (!ok)
    throw EDatabaseError(q.lastError().text());
}

// -------------------------------------------------------------------- TQuery

TQuery::TQuery(TConexao &conexao, const QString &componente) : TLeitor(conexao, componente)
{
  m_conexao.m_queries.push_back(this);
}

TQuery::~TQuery()
{
  if (!m_naConexao)
    return;
  std::erase(m_conexao.m_queries, this);
  devolvePreparacao();
}

void TQuery::devolvePreparacao()
{
  fecha();
  if (m_p)
    m_conexao.m_preparacoes.Devolve(m_p);
  m_p = nullptr;
  m_preparado = false;
}

void TQuery::liberaPreparacoes()
{
  m_preparado = false;
  if (Active())
    return;
  Close();
  m_p = nullptr;
}

void TQuery::esqueceConexao()
{
  Close();
  m_p = nullptr;
  m_naConexao = false;
}

void TQuery::SqlClear()
{
  Close();
  m_comando.Limpa();
  m_preparado = false;
}

void TQuery::SqlAdd(const QString &linha)
{
  Close();
  m_comando.Acrescenta(linha);
  m_preparado = false;
}

void TQuery::fail(const QString &what, const QSqlError &erro) const { FalhaBanco(m_conexao, what, erro); }

void TQuery::SetUnidirecional(bool v)
{
  if (v == m_unidirecional)
    return;
  Close();
  m_unidirecional = v;
  m_preparado = false;
}

void TQuery::ensureTransaction()
{
  m_conexao.Open();
  TTransacao *t = m_conexao.DefaultTransaction();
  if (m_conexao.TransacaoImplicita() && t && !t->InTransaction())
    t->StartTransaction();
}

void TQuery::Prepare()
{
  ensureTransaction();
  const QString &texto = m_comando.Posicional();
  devolvePreparacao();
  m_p = &m_conexao.m_preparacoes.Nova();
  ++g_qtd_preparacoes;
  m_p->q = std::make_unique<QSqlQuery>(m_conexao.Banco());
  m_p->q->setForwardOnly(m_unidirecional);
  m_p->q->setNumericalPrecisionPolicy(QSql::HighPrecision);
  // A failed prepare must stop here: the driver would otherwise paste the
  // values into the statement text.
  if (!m_p->q->prepare(texto))
    fail(QStringLiteral("Falha ao preparar o comando."), m_p->q->lastError());
  m_p->texto = texto;
  m_p->unidirecional = m_unidirecional;
  m_p->alteraVigiadas = TAlteracoesVigiadas::Altera(texto);
  m_p->contaAfetadas = TComando::ContaLinhasAfetadas(texto);
  m_preparado = true;
}

bool TQuery::preparacaoServe()
{
  const QString &texto = m_comando.Posicional();
  if (!m_conexao.Connected())
    return false;
  if (m_p && m_p->Serve(texto, m_unidirecional)) {
    m_preparado = true;
    return true;
  }
  devolvePreparacao();
  m_p = m_conexao.m_preparacoes.Toma(texto, m_unidirecional);
  m_preparado = m_p != nullptr;
  return m_preparado;
}

quint64 ContagemComandos::Executados() { return g_qtd_comandos; }

quint64 ContagemComandos::Preparados() { return g_qtd_preparacoes; }

void ContagemComandos::Conta() { ++g_qtd_comandos; }

bool TQuery::executa(const QString *texto)
{
  ++g_qtd_comandos;
  auto exec = [&] { return texto ? m_p->q->exec(*texto) : m_p->q->exec(); };
  if (!m_p->alteraVigiadas)
    return exec();
  const bool emTransacao = m_conexao.DefaultTransaction() && m_conexao.DefaultTransaction()->InTransaction();
  return m_conexao.Alteracoes().ExecutaAlteracao(emTransacao, exec);
}

void TQuery::executaPreparada(const QString &falha)
{
  if (!preparacaoServe())
    Prepare();
  else
    ensureTransaction();
  m_comando.Vincula(*m_p->q);
  if (!executa())
    fail(falha, m_p->q->lastError());
}

void TQuery::Open()
{
  Close();
  executaPreparada(QStringLiteral("Falha ao executar a consulta."));
  abre(*m_p);
}

int TQuery::ExecSQL(TExecucao modo)
{
  if (modo == TExecucao::Literal)
    return executaLiteral();
  Close();
  if (m_comando.MudaEsquema())
    m_conexao.LiberaPreparacoes();
  executaPreparada(QStringLiteral("Falha ao executar o comando."));
  const int afetadas = m_p->contaAfetadas ? m_p->q->numRowsAffected() : -1;
  m_p->q->finish();
  return afetadas;
}

int TQuery::executaLiteral()
{
  Close();
  ensureTransaction();
  const QString texto = SqlText();
  if (TComando::AlteraEsquema(texto))
    m_conexao.LiberaPreparacoes();
  devolvePreparacao();
  m_p = &m_conexao.m_preparacoes.Nova();
  m_p->q = std::make_unique<QSqlQuery>(m_conexao.Banco());
  m_p->q->setNumericalPrecisionPolicy(QSql::HighPrecision);
  m_p->alteraVigiadas = TAlteracoesVigiadas::Altera(texto);
  if (!executa(&texto))
    fail(QStringLiteral("Falha ao executar o comando."), m_p->q->lastError());
  const int afetadas = m_p->q->numRowsAffected();
  m_p->q->finish();
  return afetadas;
}

std::unique_ptr<TLeituraFb> TQuery::LeituraCliente()
{
  if (!m_conexao.PodeLerPeloCliente())
    return nullptr;
  const QVariantList valores = m_comando.Valores();
  for (const QVariant &v : valores)
    if (v.typeId() != QMetaType::QDate && v.typeId() != QMetaType::QString)
      return nullptr;
  auto leitura = std::make_unique<TLeituraFb>(m_conexao, m_comando.Posicional());
  // A marker the text writes itself ("?") has no value here.
  if (leitura->QtdParametros() != valores.size())
    return nullptr;
  for (int i = 0; i < valores.size(); ++i) {
    const QVariant &v = valores[i];
    if (v.typeId() == QMetaType::QDate)
      leitura->Data(i, FromQDate(v.toDate()));
    else
      leitura->Texto(i, v.toString().toUtf8());
  }
  return leitura;
}

// ------------------------------------------------------------- count probes

qint64 Conta(TQuery &query) { return PrimeiroValor(query).AsInteger(); }

bool Existe(TQuery &query) { return Conta(query) > 0; }

TCampo PrimeiroValor(TQuery &query)
{
  const TFechaAoSair fecha(query);
  query.Open();
  return query.Eof() ? TCampo() : query.Fields(0);
}

bool TemLinha(TQuery &query)
{
  const TFechaAoSair fecha(query);
  query.Open();
  return !query.Eof();
}

QStringList PrimeiraColuna(TQuery &query)
{
  const TFechaAoSair fecha(query);
  QStringList valores;
  for (query.Open(); !query.Eof(); query.Next())
    valores << query.Fields(0).AsString().trimmed();
  return valores;
}
