#pragma once
// A fresh local database for each test: a private HOME whose
// Documents/Velbrook/ACOES.FDB is restored from the ACOES.fbk the build makes,
// and an open QIBASE connection to it. Suites that work on the local database
// derive from LocalDatabaseTest; a derived SetUp calls this one first and
// returns when it failed (HasFatalFailure()).
//
// The embedded engine reads FIREBIRD_LOCK once per process, at the first
// attachment, and keeps using that folder afterwards (it even recreates it
// when removed). Two processes that open one database file must share it. So
// the lock folder belongs to the test process, not to a test: unless the
// process already has one, a temporary folder is set before the first
// connection and lives until the process ends; every tool the tests start
// (gbak) inherits it. HOME is per test.

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class LocalDatabaseTest : public ::testing::Test {
public:
  static constexpr int DefaultPageSize = 8192;

  // $VELBROOK_BUILD_DIR/db/local/ACOES.fbk, the backup the build made.
  static QString backupPath();
  // Restores that backup into `target`, which must not exist yet, with
  // "gbak -c -p <pageSize>"; false with the reason in `error` on failure.
  static bool restoreBackup(const QString &target, int pageSize, QString *error);
  // A QIBASE connection to `file` under a connection name of its own; an
  // invalid or closed database with the reason in `error` on failure.
  static QSqlDatabase openConnection(const QString &file, QString *error);
  // Closes the connection and removes its name.
  static void closeConnection(QSqlDatabase &db);

protected:
  void SetUp() override;
  void TearDown() override;

  QString homePath() const { return m_home.path(); }
  // $HOME/Documents/Velbrook/ACOES.FDB
  QString databasePath() const;

  // Runs `sql` on the test's connection; a failure is reported with the
  // statement and the engine's text.
  QSqlQuery exec(const QString &sql);

  QSqlDatabase m_db;

private:
  QTemporaryDir m_home;
  QByteArray m_savedHome;
  bool m_hadHome = false;
};
