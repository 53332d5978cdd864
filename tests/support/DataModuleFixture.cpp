/*
 * Gives each test its own home folder, settings file and data module on top of the suite's central
 * database. SetUp works from the outside in: environment, globals, settings, dialogs and end
 * handler, then the module, and last the two hooks a derived fixture overrides. TearDown closes
 * and destroys the module before putting the surroundings back. The helpers at the end run SQL on
 * a given query object and serve the local-database methods.
 */
#include "tests/support/DataModuleFixture.h"

#include "core/base/Global.h"
#include "platform/Settings.h"
#include "tests/support/LocalDatabase.h"

#include <QDir>

void DataModuleTest::SetUp()
{
  CentralDatabaseTest::SetUp();
  // A fatal failure in the base method returns from that method alone, so it has to be checked
  // here.
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(m_home.isValid());
  m_homeAnterior = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(m_home.path()));
  QDir().mkpath(m_home.filePath(QStringLiteral("Documents/Velbrook")));

  // The reset comes first so that it cannot undo the values set below.
  ReiniciaGlobal();
  g_dir_usuario = m_home.path();

  m_arquivoConfiguracao = m_home.filePath(QStringLiteral("velbrook.ini"));
  Settings::usePath(m_arquivoConfiguracao);
  Settings::setValue(Settings::ServidorEndereco, QStringLiteral("127.0.0.1"));
  Settings::setValue(Settings::ServidorPorta, qEnvironmentVariable("VELBROOK_TEST_MYSQL_PORT"));
  Settings::setValue(Settings::ServidorBanco, databaseName());
  Settings::setValue(Settings::ServidorContaProducao, qEnvironmentVariable("VELBROOK_TEST_MYSQL_APP_USER"));
  Settings::setValue(Settings::ServidorContaDesenvolvimento, QStringLiteral("conta_inexistente"));
  Settings::setValue(Settings::ServidorSenha, qEnvironmentVariable("VELBROOK_TEST_MYSQL_APP_PASSWORD"));
  Settings::setValue(Settings::GeralCpfAdministrador, cpfAdministrador());
  Settings::setValue(Settings::GeralSite, QStringLiteral("localhost"));
  CarregaConstantesConfiguradas();

  // Dialogs and end handler are in place before the data module is built, so its constructor
  // already runs under them. The exception unwinds to the test, where CodigoDoFim() can turn it
  // into the exit code.
  m_dialogos = std::make_unique<ScriptedDialogs>();
  m_fimAnterior = ProgramEnd::setHandler([](int code) { throw ProgramEnd::Encerrado(code); });

  m_dtm = std::make_unique<TdtmTabelas>();
  dtmTabelas = m_dtm.get();
  abreBancos();
  if (HasFatalFailure())
    return;
  preparaTeste();
}

void DataModuleTest::TearDown()
{
  // GoogleTest calls TearDown even after a fatal failure in SetUp, so the module may not exist.
  if (m_dtm)
    m_dtm->FechaConexoes();
  m_dtm.reset();
  dtmTabelas = nullptr;
  ProgramEnd::setHandler(m_fimAnterior);
  m_dialogos.reset();
  Settings::usePath(QString());
  qputenv("HOME", m_homeAnterior);
  // The next test, of this suite or another, starts from the program's
  // defaults whatever this one set.
  ReiniciaGlobal();
}

QString DataModuleTest::pastaDados() const
{
  return m_home.filePath(QStringLiteral("Documents/Velbrook")) + QLatin1Char('/');
}

void DataModuleTest::restauraBancoLocal(int pageSize)
{
  QString error;
  ASSERT_TRUE(LocalDatabaseTest::restoreBackup(pastaDados() + QStringLiteral("ACOES.FDB"), pageSize, &error))
      << error.toStdString();
}

void DataModuleTest::conecta()
{
  PreparaAmbienteFirebird();
  m_dtm->ibdtbAcoes().Parametros().DatabaseName = ObtemArquivoBancoLocal();
  m_dtm->ibdtbAcoes().Parametros().UserName = QStringLiteral("SYSDBA");
  m_dtm->ibdtbAcoes().Parametros().ConnectOptions = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
  g_des_servidor = QStringLiteral("127.0.0.1");
  g_ip_servidor = QStringLiteral("127.0.0.1");
  ConfiguraConexaoRemota(g_ip_servidor, qEnvironmentVariable("VELBROOK_TEST_MYSQL_PORT"));
}

void DataModuleTest::defineConfiguracao(const char *chave, const QString &valor)
{
  Settings::setValue(chave, valor);
}

void DataModuleTest::executaCentral(const QString &sql)
{
  QString error;
  ASSERT_TRUE(runAsAdmin(sql, nullptr, &error)) << error.toStdString();
}

QString DataModuleTest::consultaCentral(const QString &sql)
{
  QString out, error;
  // EXPECT, as ASSERT needs a void function; after a failure the caller still gets whatever output
  // came.
  EXPECT_TRUE(runAsAdmin(sql, &out, &error)) << error.toStdString();
  return out.trimmed();
}

void DataModuleTest::executaLocal(const QStringList &comandos)
{
  ExecutaNaConsulta(m_dtm->ibqeryAuxiliar2(), m_dtm->ibtransAcoes(), comandos);
}

QString DataModuleTest::consultaLocal(const QString &sql)
{
  // Rows (1, a) and (2, b) give 1|a;2|b, and no rows give an empty string. The query object is the
  // one executaLocal() uses, so its previous statement is replaced.
  return LinhasDaConsulta(m_dtm->ibqeryAuxiliar2(), sql).join(QLatin1Char(';'));
}

void ExecutaNaConsulta(TQuery &q, TTransacao &transacao, const QStringList &comandos)
{
  for (const QString &sql : comandos) {
    q.SqlClear();
    q.SqlAdd(sql);
    // ASSERT returns at the first failing statement, so the commit below is not reached for the
    // ones before it.
    ASSERT_NO_THROW(q.ExecSQL()) << sql.toStdString();
  }
  transacao.Commit();
}

QStringList LinhasDaConsulta(TQuery &q, const QString &sql, QChar separador, const TextoCampo &texto)
{
  q.SqlClear();
  q.SqlAdd(sql);
  q.Open();
  QStringList linhas;
  for (; !q.Eof(); q.Next()) {
    QStringList campos;
    for (int i = 0; i < q.FieldCount(); ++i)
      campos << (texto ? texto(q.Fields(i), i) : q.Fields(i).AsString());
    linhas << campos.join(separador);
  }
  q.Close();
  return linhas;
}
