#pragma once
// The data module: the one object that owns every database object of
// Velbrook — both connections and their transactions, the shared query
// components on which every routine writes its statements, and the in-memory
// grid tables of the analysis and register screens. It also makes the query
// of a screen that keeps a selection open across user events.

#include "core/base/TabelaMemoria.h"
#include "core/data/BancoDados.h"

#include <QList>
#include <QString>
#include <memory>

class TdtmTabelas {
public:
  TdtmTabelas();
  ~TdtmTabelas();
  TdtmTabelas(const TdtmTabelas &) = delete;
  TdtmTabelas &operator=(const TdtmTabelas &) = delete;

  // Prepares both databases and reports a start-up failure through
  // g_idc_erro_banco and g_cod_erro_banco (1 the local database, 2 the
  // central driver, 3 the local file in use, 4 no room in the temporary
  // folder for the engine's tables: nothing tried); leaves every connection
  // closed.
  void DataModuleCreate();

  // Closes every connection (the local transaction is rolled back).
  void FechaConexoes();

  // The local database.
  TConexao &ibdtbAcoes() { return m_ibdtbAcoes; }
  TTransacao &ibtransAcoes() { return m_ibtransAcoes; }
  TQuery &ibqeryAuxiliar() { return m_ibqeryAuxiliar; }
  TQuery &ibqeryAuxiliar1() { return m_ibqeryAuxiliar1; }
  TQuery &ibqeryAuxiliar2() { return m_ibqeryAuxiliar2; }
  TQuery &ibqeryAuxiliarC() { return m_ibqeryAuxiliarC; }
  TQuery &ibqeryAuxiliarC1() { return m_ibqeryAuxiliarC1; }
  TQuery &ibqeryAuxiliarC2() { return m_ibqeryAuxiliarC2; }
  TQuery &ibqeryRelAuxiliar() { return m_ibqeryRelAuxiliar; }
  TQuery &ibqeryCotacoes() { return m_ibqeryCotacoes; }

  // The central database.
  TConexao &fdconRemoto() { return m_fdconRemoto; }
  TTransacao &fdtransRemoto() { return m_fdtransRemoto; }
  TQuery &fdqeryAuxiliarR() { return m_fdqeryAuxiliarR; }
  TQuery &fdqeryAuxiliarR1() { return m_fdqeryAuxiliarR1; }
  TQuery &fdqeryAuxiliarRC() { return m_fdqeryAuxiliarRC; }
  TQuery &fdqeryAuxiliarRC1() { return m_fdqeryAuxiliarRC1; }
  TQuery &fdqeryAuxiliarRT() { return m_fdqeryAuxiliarRT; }
  TQuery &fdqeryRelAuxiliarR() { return m_fdqeryRelAuxiliarR; }

  // The shared queries above, local then central. They serve statements
  // opened, read and closed within one routine: a selection left open on one
  // would be lost to the next helper that reuses it.
  QList<TQuery *> Compartilhadas();

  // A query of the screen's own, for a selection it keeps open across user
  // events (a browse frame's records): on the local or the central
  // connection, named after the screen ("frmSetores" gives "ibqerySetores"
  // or "fdqerySetores"), owned by the screen.
  std::unique_ptr<TQuery> CriaConsultaLocal(const QString &tela);
  std::unique_ptr<TQuery> CriaConsultaRemota(const QString &tela);

  // In-memory grid tables.
  TTabelaMemoria &clidsCotacoes() { return m_clidsCotacoes; }
  TTabelaMemoria &clidsCotacoesSetores() { return m_clidsCotacoesSetores; }
  TTabelaMemoria &clidsAcoesListaNegra() { return m_clidsAcoesListaNegra; }
  TTabelaMemoria &clidsAcoesCarteira() { return m_clidsAcoesCarteira; }
  TTabelaMemoria &clidsFeriados() { return m_clidsFeriados; }
  TTabelaMemoria &clidsParLinksAcoes() { return m_clidsParLinksAcoes; }

  // The central driver's name (QMYSQL); tests name a missing one, before
  // the data module is made.
  static const QString &DriverRemoto();
  static void DefineDriverRemoto(const QString &driver);

private:
  TConexao m_ibdtbAcoes{QStringLiteral("ibdtbAcoes"), QStringLiteral("QIBASE")};
  TTransacao m_ibtransAcoes{m_ibdtbAcoes};
  TQuery m_ibqeryAuxiliar{m_ibdtbAcoes, QStringLiteral("ibqeryAuxiliar")};
  TQuery m_ibqeryAuxiliar1{m_ibdtbAcoes, QStringLiteral("ibqeryAuxiliar1")};
  TQuery m_ibqeryAuxiliar2{m_ibdtbAcoes, QStringLiteral("ibqeryAuxiliar2")};
  TQuery m_ibqeryAuxiliarC{m_ibdtbAcoes, QStringLiteral("ibqeryAuxiliarC")};
  TQuery m_ibqeryAuxiliarC1{m_ibdtbAcoes, QStringLiteral("ibqeryAuxiliarC1")};
  TQuery m_ibqeryAuxiliarC2{m_ibdtbAcoes, QStringLiteral("ibqeryAuxiliarC2")};
  TQuery m_ibqeryRelAuxiliar{m_ibdtbAcoes, QStringLiteral("ibqeryRelAuxiliar")};
  TQuery m_ibqeryCotacoes{m_ibdtbAcoes, QStringLiteral("ibqeryCotacoes")};
  TConexao m_fdconRemoto{QStringLiteral("fdconRemoto"), DriverRemoto()};
  TTransacao m_fdtransRemoto{m_fdconRemoto};
  TQuery m_fdqeryAuxiliarR{m_fdconRemoto, QStringLiteral("fdqeryAuxiliarR")};
  TQuery m_fdqeryAuxiliarR1{m_fdconRemoto, QStringLiteral("fdqeryAuxiliarR1")};
  TQuery m_fdqeryAuxiliarRC{m_fdconRemoto, QStringLiteral("fdqeryAuxiliarRC")};
  TQuery m_fdqeryAuxiliarRC1{m_fdconRemoto, QStringLiteral("fdqeryAuxiliarRC1")};
  TQuery m_fdqeryAuxiliarRT{m_fdconRemoto, QStringLiteral("fdqeryAuxiliarRT")};
  TQuery m_fdqeryRelAuxiliarR{m_fdconRemoto, QStringLiteral("fdqeryRelAuxiliarR")};
  TTabelaMemoria m_clidsCotacoes{QStringLiteral("clidsCotacoes")};
  TTabelaMemoria m_clidsCotacoesSetores{QStringLiteral("clidsCotacoesSetores")};
  TTabelaMemoria m_clidsAcoesListaNegra{QStringLiteral("clidsAcoesListaNegra")};
  TTabelaMemoria m_clidsAcoesCarteira{QStringLiteral("clidsAcoesCarteira")};
  TTabelaMemoria m_clidsFeriados{QStringLiteral("clidsFeriados")};
  TTabelaMemoria m_clidsParLinksAcoes{QStringLiteral("clidsParLinksAcoes")};

  void defineTabelasMemoria();
  void reconstroiBancoLocal();
};

// The data module, created by the start-up; null before.
extern TdtmTabelas *dtmTabelas;

// Sets the central connection's parameters: the development account when
// `servidor` is the configured development address, else the production one.
void ConfiguraConexaoRemota(const QString &servidor, const QString &porta);

// Sets the local connection's parameters: the installation's database file
// (ObtemArquivoBancoLocal), the configured engine user and password, UTF-8.
void ConfiguraConexaoLocal(TConexao &conexao);

// Page size of the local rebuild, from the server's parameters (the first
// row's vlr_page_size, trimmed); empty without a row. LePageSize lets a
// failure raise; ObtemPageSize logs it and gives empty.
QString LePageSize();
QString ObtemPageSize();

// Rows of an open query (its position kept).
int ContaRegistrosLocal(TQuery &query);
int ContaRegistrosRemoto(TQuery &query);

// The data folder ($HOME/Documents/Velbrook/) and the local database file.
QString ObtemPastaDados();
QString ObtemArquivoBancoLocal();
// The local database's backup (ACOES.fbk) in the data folder.
QString ObtemArquivoBackupLocal();

// The local connection's engine settings (lock folder, user) for this
// process and the tools it starts; set before the first attachment.
void PreparaAmbienteFirebird();
// The engine keeps its lock and monitoring tables in files of its lock
// folder and maps them: a page of them that the file system has no room
// for ends the process at once (SIGBUS), before any message. With too
// little room there (4 MB), the folder to free space in, as the user knows
// it (the temporary folder the lock folder was made in); empty otherwise.
QString PastaTemporariaSemEspaco();

// A page size the tools accept ("4096", "8192", "16384"); anything else
// gives "4096".
QString NormalizaPageSize(const QString &pageSize);

void FinalizaTabelas();
