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
  // g_idc_erro_banco and g_cod_erro_banco; leaves every connection closed.
  void DataModuleCreate();

  // Closes every connection (the local transaction is rolled back).
  void FechaConexoes();

  // The local database.
  TConexao ibdtbAcoes{QStringLiteral("ibdtbAcoes"), QStringLiteral("QIBASE")};
  TTransacao ibtransAcoes{ibdtbAcoes};
  TQuery ibqeryAuxiliar{ibdtbAcoes, QStringLiteral("ibqeryAuxiliar")};
  TQuery ibqeryAuxiliar1{ibdtbAcoes, QStringLiteral("ibqeryAuxiliar1")};
  TQuery ibqeryAuxiliar2{ibdtbAcoes, QStringLiteral("ibqeryAuxiliar2")};
  TQuery ibqeryAuxiliarC{ibdtbAcoes, QStringLiteral("ibqeryAuxiliarC")};
  TQuery ibqeryAuxiliarC1{ibdtbAcoes, QStringLiteral("ibqeryAuxiliarC1")};
  TQuery ibqeryAuxiliarC2{ibdtbAcoes, QStringLiteral("ibqeryAuxiliarC2")};
  TQuery ibqeryRelAuxiliar{ibdtbAcoes, QStringLiteral("ibqeryRelAuxiliar")};
  TQuery ibqeryCotacoes{ibdtbAcoes, QStringLiteral("ibqeryCotacoes")};

  // The central database.
  TConexao fdconRemoto{QStringLiteral("fdconRemoto"), s_driverRemoto};
  TTransacao fdtransRemoto{fdconRemoto};
  TQuery fdqeryAuxiliarR{fdconRemoto, QStringLiteral("fdqeryAuxiliarR")};
  TQuery fdqeryAuxiliarR1{fdconRemoto, QStringLiteral("fdqeryAuxiliarR1")};
  TQuery fdqeryAuxiliarRC{fdconRemoto, QStringLiteral("fdqeryAuxiliarRC")};
  TQuery fdqeryAuxiliarRC1{fdconRemoto, QStringLiteral("fdqeryAuxiliarRC1")};
  TQuery fdqeryAuxiliarRT{fdconRemoto, QStringLiteral("fdqeryAuxiliarRT")};
  TQuery fdqeryRelAuxiliarR{fdconRemoto, QStringLiteral("fdqeryRelAuxiliarR")};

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
  TTabelaMemoria clidsCotacoes{QStringLiteral("clidsCotacoes")};
  TTabelaMemoria clidsCotacoesSetores{QStringLiteral("clidsCotacoesSetores")};
  TTabelaMemoria clidsAcoesListaNegra{QStringLiteral("clidsAcoesListaNegra")};
  TTabelaMemoria clidsAcoesCarteira{QStringLiteral("clidsAcoesCarteira")};
  TTabelaMemoria clidsFeriados{QStringLiteral("clidsFeriados")};
  TTabelaMemoria clidsParLinksAcoes{QStringLiteral("clidsParLinksAcoes")};

  // The central driver's name: tests name a missing one.
  static QString s_driverRemoto;

private:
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

// A page size the tools accept ("4096", "8192", "16384"); anything else
// gives "4096".
QString NormalizaPageSize(const QString &pageSize);

void FinalizaTabelas();
