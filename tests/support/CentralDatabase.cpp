/*
 * Builds a throwaway MySQL database for the running test suite and removes it afterwards.
 * SetUpTestSuite reads the settings, clears leftovers of dead processes, then creates and fills
 * the database; what goes wrong is kept as text in one process-wide record, and SetUp turns that
 * text into a failure of the test about to run. Administrator work goes through the mysql
 * command-line client, while tests connect through Qt's QMYSQL driver under names noted in the
 * same record. TearDownTestSuite closes those connections before dropping the database, and ends
 * by resetting the record for the next suite.
 */
#include "tests/support/CentralDatabase.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const char *const kPrefix = "remoto_t_";

struct Server {
  QString error;  // why the suite cannot run; empty when it can
  QString database;
  QString adminCnf;
  QString appUser;
  QString appPassword;
  QString cpf;
  QString sourceDir;
  QString buildDir;
  int port = 0;
  QStringList connections;
};

// One record per process, made on first use. The static fixture methods share it, so it describes
// a single suite at a time.
Server &server()
{
  static Server s;
  return s;
}

QString env(const char *name) { return qEnvironmentVariable(name); }

// Reads the private server's settings; names what is missing.
QString readEnvironment(Server &s)
{
  // A variable set to an empty value counts as absent, and the record is filled just when none is
  // absent.
  const char *const required[] = {
      "VELBROOK_TEST_MYSQL_PORT",     "VELBROOK_TEST_MYSQL_ADMIN_CNF",
      "VELBROOK_TEST_MYSQL_APP_USER", "VELBROOK_TEST_MYSQL_APP_PASSWORD",
      "VELBROOK_TEST_CPF_ADMINISTRADOR", "VELBROOK_SOURCE_DIR",
      "VELBROOK_BUILD_DIR"};
  QStringList missing;
  for (const char *name : required)
    if (qEnvironmentVariableIsEmpty(name))
      missing << QString::fromLatin1(name);
  if (!missing.isEmpty())
    return QStringLiteral("o servidor central de testes não está configurado (faltam %1): "
                          "rode os testes com scripts/test")
        .arg(missing.join(QStringLiteral(", ")));
  s.port = env("VELBROOK_TEST_MYSQL_PORT").toInt();
  s.adminCnf = env("VELBROOK_TEST_MYSQL_ADMIN_CNF");
  s.appUser = env("VELBROOK_TEST_MYSQL_APP_USER");
  s.appPassword = env("VELBROOK_TEST_MYSQL_APP_PASSWORD");
  s.cpf = env("VELBROOK_TEST_CPF_ADMINISTRADOR");
  s.sourceDir = env("VELBROOK_SOURCE_DIR");
  s.buildDir = env("VELBROOK_BUILD_DIR");
  return QString();
}

// Runs one program with `input` on standard input; the account's secret stays
// in the option file, never on the command line.
bool run(const QString &program, const QStringList &args, const QByteArray &input,
         QString *output, QString *error)
{
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000)) {
    if (error)
      *error = program + QStringLiteral(": ") + p.errorString();
    return false;
  }
  p.write(input);
  // End of input is what makes a client reading statements from standard input finish; without it
  // the wait below would last its full five minutes.
  p.closeWriteChannel();
  const bool finished = p.waitForFinished(300000);
  if (output)
    *output = QString::fromUtf8(p.readAllStandardOutput());
  const bool ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!ok && error)
    *error = program + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError()).trimmed();
  return ok;
}

bool mysqlAdmin(const QString &database, const QString &sql, QString *output, QString *error)
{
  // The mysql client accepts --defaults-extra-file only as its first option. With column names off
  // the output holds just rows, which dropAbandoned() relies on when it splits it by line.
  QStringList args{QStringLiteral("--defaults-extra-file=") + server().adminCnf,
                   QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--batch"),
                   QStringLiteral("--skip-column-names")};
  if (!database.isEmpty())
    args << database;
  return run(QStringLiteral("mysql"), args, sql.toUtf8(), output, error);
}

// Leaves `error` untouched on success, so several reads can share one variable and be checked
// once.
QString readFile(const QString &path, QString *error)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = path + QStringLiteral(": ") + f.errorString();
    return QString();
  }
  return QString::fromUtf8(f.readAll());
}

// Dropping a database keeps its table grants; they go with it here.
QString dropSql(const QString &database)
{
  // The single arg() fills every %1. The grant tables are edited directly, which the server does
  // not notice until FLUSH PRIVILEGES.
  return QStringLiteral("DROP DATABASE IF EXISTS `%1`;\n"
                        "DELETE FROM mysql.tables_priv WHERE Db = '%1';\n"
                        "DELETE FROM mysql.db WHERE Db = '%1';\n"
                        "FLUSH PRIVILEGES;\n")
      .arg(database);
}

// Databases left by test processes that died before their suite ended.
void dropAbandoned()
{
  QString names;
  if (!mysqlAdmin(QString(),
                  QStringLiteral("SELECT schema_name FROM information_schema.schemata "
                                 "WHERE schema_name LIKE 'remoto\\_t\\_%';"),
                  &names, nullptr))
    return;
  static const QRegularExpression pidSuffix(QStringLiteral("_(\\d+)$"));
  QString sql;
  for (const QString &name : names.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch m = pidSuffix.match(name);
    if (!m.hasMatch())
      continue;
    const pid_t pid = static_cast<pid_t>(m.captured(1).toLong());
    // Signal 0 sends nothing and just tests whether the process exists: remoto_t_tabelas_4321 is
    // dropped when process 4321 is gone (ESRCH). Another error, such as EPERM, means the process
    // is there, so its database stays.
    if (::kill(pid, 0) != 0 && errno == ESRCH)
      sql += dropSql(name);
  }
  if (!sql.isEmpty())
    mysqlAdmin(QString(), sql, nullptr, nullptr);
}

QString suiteDatabaseName()
{
  const ::testing::TestSuite *suite = ::testing::UnitTest::GetInstance()->current_test_suite();
  QString name = QString::fromUtf8(suite ? suite->name() : "suite").toLower();
  name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
  // With the 9-character prefix, one underscore and a pid such as 12345, the suite name keeps 64 -
  // 9 - 1 - 5 = 49 characters. Cutting the name and not the whole result preserves the pid, which
  // dropAbandoned() reads back.
  const QString pid = QString::number(::getpid());
  // A database name has at most 64 characters.
  name.truncate(64 - int(qstrlen(kPrefix)) - 1 - pid.size());
  return QString::fromLatin1(kPrefix) + name + QLatin1Char('_') + pid;
}

// Qt's connection registry is process-wide, so the database name is included to keep suites apart.
// An empty `name` gives the suite's main connection.
QString connectionName(const QString &name)
{
  return QStringLiteral("central_") + server().database +
         (name.isEmpty() ? QString() : QLatin1Char('_') + name);
}

QString createDatabase(Server &s)
{
  QString error;
  if (!mysqlAdmin(QString(),
                  QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;")
                      .arg(s.database),
                  nullptr, &error))
    return error;

  const QString central = s.sourceDir + QStringLiteral("/db/central/");
  const QString schema = readFile(central + QStringLiteral("schema.sql"), &error);
  QString seed = readFile(central + QStringLiteral("seed.sql"), &error);
  QString grants = readFile(central + QStringLiteral("grants.sql"), &error);
  if (!error.isEmpty())
    return error;
  seed.replace(QStringLiteral("@CPF_ADMINISTRADOR@"), s.cpf);
  grants.replace(QStringLiteral("@BANCO@"), s.database).replace(QStringLiteral("@CONTA@"), s.appUser);

  const int year = QDate::currentDate().year();
  QString holidays;
  if (!run(s.buildDir + QStringLiteral("/db/central/gera_feriados_sql"),
           {QStringLiteral("--ate"), QString::number(year + 1)}, QByteArray(), &holidays, &error))
    return error;

  // One client session runs the four texts in this order, as the seed rows need their tables
  // first. Without --force the client stops at the first error, whose message comes back in
  // `error`.
  if (!mysqlAdmin(s.database, schema + seed + holidays + grants, nullptr, &error))
    return error;
  return QString();
}

}  // namespace

void CentralDatabaseTest::SetUpTestSuite()
{
  Server &s = server();
  s = Server();
  s.error = readEnvironment(s);
  if (!s.error.isEmpty())
    return;
  dropAbandoned();
  s.database = suiteDatabaseName();
  s.error = createDatabase(s);
  if (!s.error.isEmpty()) {
    // A failure halfway may leave a partly filled database, so it is removed at once. s.database
    // keeps its name, and IF EXISTS lets the drop at teardown pass when nothing is left.
    mysqlAdmin(QString(), dropSql(s.database), nullptr, nullptr);
    s.error = QStringLiteral("não foi possível criar o banco central de testes %1: %2")
                  .arg(s.database, s.error);
  }
}

void CentralDatabaseTest::TearDownTestSuite()
{
  Server &s = server();
  // The handle is a temporary that dies with its statement, because removeDatabase() expects no
  // copy of the connection to be still in use.
  for (const QString &name : std::as_const(s.connections)) {
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
  }
  s.connections.clear();
  if (!s.database.isEmpty())
    mysqlAdmin(QString(), dropSql(s.database), nullptr, nullptr);
  s = Server();
}

void CentralDatabaseTest::SetUp()
{
  // SetUpTestSuite records its error without raising a failure, so this check is what keeps the
  // test bodies from running on a database that was not made.
  if (!server().error.isEmpty())
    FAIL() << server().error.toStdString();
  if (server().database.isEmpty())
    FAIL() << "CentralDatabaseTest::SetUpTestSuite não rodou para esta suíte";
}

QString CentralDatabaseTest::databaseName() { return server().database; }

QString CentralDatabaseTest::cpfAdministrador() { return server().cpf; }

QSqlDatabase CentralDatabaseTest::connection() { return openConnection(QString()); }

QSqlDatabase CentralDatabaseTest::openConnection(const QString &name)
{
  Server &s = server();
  const QString connection = connectionName(name);
  if (QSqlDatabase::contains(connection)) {
    // The false keeps Qt from opening the connection by itself, so that a failed reopening is
    // reported here.
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (db.isOpen() || db.open())
      return db;
    ADD_FAILURE() << "conexão central " << connection.toStdString() << ": "
                  << db.lastError().text().toStdString();
    return db;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connection);
  // Noted before opening, so that teardown also removes a connection that failed to open.
  s.connections << connection;
  // The MySQL client takes `localhost` as the Unix socket and would ignore the port; the numeric
  // address forces TCP.
  db.setHostName(QStringLiteral("127.0.0.1"));
  db.setPort(s.port);
  db.setDatabaseName(s.database);
  db.setUserName(s.appUser);
  db.setPassword(s.appPassword);
  db.setConnectOptions(QStringLiteral("MYSQL_OPT_RECONNECT=0"));
  if (!db.open())
    ADD_FAILURE() << "conexão central " << connection.toStdString() << ": "
                  << db.lastError().text().toStdString();
  return db;
}

void CentralDatabaseTest::closeConnection(const QString &name)
{
  const QString connection = connectionName(name);
  if (!QSqlDatabase::contains(connection))
    return;
  QSqlDatabase::database(connection, false).close();
  QSqlDatabase::removeDatabase(connection);
  server().connections.removeAll(connection);
}

bool CentralDatabaseTest::runAsAdmin(const QString &sql, QString *output, QString *error)
{
  // mysqlAdmin() writes a message just on failure, so a caller's `error` ends up empty on success.
  QString message;
  const bool ok = mysqlAdmin(server().database, sql, output, &message);
  if (error)
    *error = message;
  return ok;
}
