/*
 * Gives each test its own database by restoring the build's backup with gbak under a temporary
 * HOME and opening a Qt SQL connection to the result. The engine's environment is prepared once
 * per process, ahead of both the restore and the connection, because either may be the first to
 * need it. Helpers report failure through a return value and an error text; the fixture turns
 * those into fatal failures. Teardown closes the connection first, then puts HOME back.
 */
#include "tests/support/LocalDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QStandardPaths>

namespace {

// Runs before the process's first attachment (see the header). A lock folder
// already set is kept: the engine may be using it.
void PrepareEngineEnvironment()
{
  static bool done = false;
  if (done)
    return;
  done = true;
  if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
    static QTemporaryDir lockDir(QDir::tempPath() + QStringLiteral("/velbrook-firebird-lock-XXXXXX"));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir.path()));
  }
  // gbak is started without a user argument and inherits the name from here; openConnection sets
  // the same one itself.
  qputenv("ISC_USER", "SYSDBA");
}

}  // namespace

QString LocalDatabaseTest::backupPath()
{
  const QString buildDir = qEnvironmentVariable("VELBROOK_BUILD_DIR");
  if (buildDir.isEmpty())
    return QString();
  return buildDir + QStringLiteral("/db/local/ACOES.fbk");
}

bool LocalDatabaseTest::restoreBackup(const QString &target, int pageSize, QString *error)
{
  PrepareEngineEnvironment();
  const QString backup = backupPath();
  if (backup.isEmpty()) {
    *error = QStringLiteral("VELBROOK_BUILD_DIR is not set");
    return false;
  }
  if (!QFile::exists(backup)) {
    *error = QStringLiteral("no backup at %1 (build the velbrook_local_database target)").arg(backup);
    return false;
  }
  const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
  if (gbak.isEmpty()) {
    *error = QStringLiteral("gbak not found");
    return false;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(gbak, {QStringLiteral("-c"), QStringLiteral("-p"), QString::number(pageSize), backup, target});
  // False on a timeout and also when gbak never started, so both end in this branch.
  if (!process.waitForFinished(120000)) {
    *error = QStringLiteral("gbak did not finish: %1").arg(process.errorString());
    process.kill();
    // Waits for the killed process to be reaped, so the QProcess is not destroyed while it still
    // runs.
    process.waitForFinished();
    return false;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    *error = QStringLiteral("gbak exited with %1: %2")
                 .arg(process.exitCode())
                 .arg(QString::fromLocal8Bit(process.readAll()).trimmed());
    return false;
  }
  return true;
}

QSqlDatabase LocalDatabaseTest::openConnection(const QString &file, QString *error)
{
  PrepareEngineEnvironment();
  static int counter = 0;
  // Qt replaces a connection added under a name already in use; the counter gives
  // LocalDatabaseTest-1, LocalDatabaseTest-2 and so on, so several can be open together.
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"),
                                              QStringLiteral("LocalDatabaseTest-%1").arg(++counter));
  db.setDatabaseName(file);
  db.setUserName(QStringLiteral("SYSDBA"));
  db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
  if (!db.open())
    *error = db.lastError().text();
  return db;
}

void LocalDatabaseTest::closeConnection(QSqlDatabase &db)
{
  const QString name = db.connectionName();
  db.close();
  // The handle is let go before the name is removed, as Qt warns of a connection still in use
  // otherwise; queries on it must be gone too. The name was read earlier because an empty handle
  // has none.
  db = QSqlDatabase();
  if (!name.isEmpty())
    QSqlDatabase::removeDatabase(name);
}

QString LocalDatabaseTest::databasePath() const
{
  return m_home.filePath(QStringLiteral("Documents/Velbrook/ACOES.FDB"));
}

void LocalDatabaseTest::SetUp()
{
  ASSERT_TRUE(m_home.isValid()) << qPrintable(m_home.errorString());
  // qgetenv gives an empty array for both an unset and an empty HOME, so TearDown needs this flag
  // to tell them apart.
  m_hadHome = qEnvironmentVariableIsSet("HOME");
  m_savedHome = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(m_home.path()));
  ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("Documents/Velbrook"))));

  QString error;
  ASSERT_TRUE(restoreBackup(databasePath(), DefaultPageSize, &error)) << qPrintable(error);
  m_db = openConnection(databasePath(), &error);
  ASSERT_TRUE(m_db.isOpen()) << qPrintable(error);
}

void LocalDatabaseTest::TearDown()
{
  closeConnection(m_db);
  if (m_hadHome)
    qputenv("HOME", m_savedHome);
  else
    qunsetenv("HOME");
}

QSqlQuery LocalDatabaseTest::exec(const QString &sql)
{
  QSqlQuery query(m_db);
  if (!query.exec(sql))
    ADD_FAILURE() << qPrintable(sql) << "\n" << qPrintable(query.lastError().text());
  return query;
}
