#pragma once
// A data module on a fresh central database (one per suite) and a private
// HOME per test, with the settings file pointing at the test server. The
// dialogs are scripted and the program's end throws ProgramEnd::Encerrado.
// SetUp leaves the local database absent: a test restores it when it needs
// one (restauraBancoLocal) and connects the data module (conecta). SetUp and
// TearDown both put the program's globals back to their defaults.

#include "core/data/Tabelas.h"
#include "platform/ProgramEnd.h"
#include "tests/support/CentralDatabase.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

// Runs `rotina`: the code the program ended with inside it, or -1 when it
// went on.
inline int CodigoDoFim(const std::function<void()> &rotina)
{
  try {
    rotina();
  } catch (const ProgramEnd::Encerrado &e) {
    return e.codigo;
  }
  return -1;
}

// The text a test shows for a field of a row.
using TextoCampo = std::function<QString(const TCampo &campo, int coluna)>;
// Runs the statements on `q` one by one (a failing one is reported by its
// text) and commits `transacao`.
void ExecutaNaConsulta(TQuery &q, TTransacao &transacao, const QStringList &comandos);
// The rows `sql` selects on `q`, each its fields joined by `separador`: their
// plain text, or what `texto` writes for them.
QStringList LinhasDaConsulta(TQuery &q, const QString &sql, QChar separador = u'|', const TextoCampo &texto = {});

class DataModuleTest : public CentralDatabaseTest {
protected:
  // Ends with abreBancos() and then preparaTeste(), each only when all before
  // it went well: a suite lays out its own rows, globals and screens in
  // preparaTeste() and writes no SetUp of its own.
  void SetUp() override;
  void TearDown() override;
  // The databases the suite starts on: none here (see below).
  virtual void abreBancos() {}
  virtual void preparaTeste() {}

  // $HOME/Documents/Velbrook/
  QString pastaDados() const;
  // Restores the built backup as $HOME/Documents/Velbrook/ACOES.FDB.
  void restauraBancoLocal(int pageSize = 8192);
  // Points both connections at the test databases without the start-up's
  // checks (the local one only when the file exists).
  void conecta();
  // Writes one setting for the programs (the suite's settings file).
  void defineConfiguracao(const char *chave, const QString &valor);
  // Runs a statement on the suite's central database as its administrator.
  void executaCentral(const QString &sql);
  QString consultaCentral(const QString &sql);
  // Runs statements on the local database and commits.
  void executaLocal(const QStringList &comandos);
  // The rows of a local query: fields joined by "|", rows by ";".
  QString consultaLocal(const QString &sql);

  std::unique_ptr<TdtmTabelas> m_dtm;
  std::unique_ptr<ScriptedDialogs> m_dialogos;
  QTemporaryDir m_home;
  QString m_arquivoConfiguracao;

private:
  QByteArray m_homeAnterior;
  ProgramEnd::Handler m_fimAnterior;
};

// The same with the built local database restored and both connections made,
// as most suites of the data level start.
class LocalDataModuleTest : public DataModuleTest {
protected:
  void abreBancos() override
  {
    restauraBancoLocal();
    conecta();
  }
};

// Both connections made on no local database, for the suites that work on
// the central one alone.
class ConnectedDataModuleTest : public DataModuleTest {
protected:
  void abreBancos() override { conecta(); }
};
