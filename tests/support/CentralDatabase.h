#pragma once
// A fresh central database for each test suite, on the private server that
// scripts/test starts. Derive a fixture from CentralDatabaseTest: the suite
// gets its own database (schema, seed under the test administrator CPF, this
// year's and next year's holidays, the application account's grants), dropped
// when the suite ends. Connections are opened as the application account over
// TCP, as the programs connect, with auto-reconnect off so that temporary
// tables live exactly as long as the connection.
//
// Without the server's settings in the environment (ctest run on its own)
// every test of the suite fails, saying to run scripts/test.
//
// A fixture that overrides SetUp() calls CentralDatabaseTest::SetUp() first
// and returns when it failed (HasFatalFailure()).

#include <QSqlDatabase>
#include <QString>
#include <gtest/gtest.h>

class CentralDatabaseTest : public ::testing::Test {
public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

protected:
  void SetUp() override;

  // "remoto_t_<suite>_<pid>".
  static QString databaseName();
  // The administrator CPF the seed rows carry.
  static QString cpfAdministrador();

  // The suite's connection as the application account, opened on first use.
  static QSqlDatabase connection();
  // Another connection as the application account, independent of the first
  // (its own session and temporary tables); `name` tells several apart.
  static QSqlDatabase openConnection(const QString &name);
  static void closeConnection(const QString &name);

  // Runs statements as the test administrator on the suite's database, for
  // rows that no program writes. `output` receives the tab-separated result.
  static bool runAsAdmin(const QString &sql, QString *output = nullptr, QString *error = nullptr);
};
