/*
 * Owns the start-up of both databases and the definition of the in-memory grid tables.
 * DataModuleCreate prepares the Firebird environment, tries the local file, sets up the central
 * connection, reads the page size and, when the local file could not be opened, rebuilds it from
 * the backup. Failures travel in g_idc_erro_banco and g_cod_erro_banco, not as exceptions. Several
 * free functions reach the connections through the global dtmTabelas, so it must point to the
 * module before DataModuleCreate runs. The environment must be set before the first attachment.
 */
#include "core/data/Tabelas.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Progresso.h"
#include "platform/Settings.h"
#include "platform/Tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <unistd.h>

using ComandosSql::escreve;

// ConfiguraConexaoRemota and LePageSize use this pointer without testing it, so they may be called
// only while a module exists.
TdtmTabelas *dtmTabelas = nullptr;
namespace {
// A static inside the function exists from its first use on, whatever the order in which globals
// are built. The reference lets DefineDriverRemoto replace the same string that DriverRemoto hands
// out.
QString &driverRemoto()
{
  static QString driver = QStringLiteral("QMYSQL");
  return driver;
}
}  // namespace

const QString &TdtmTabelas::DriverRemoto() { return driverRemoto(); }
void TdtmTabelas::DefineDriverRemoto(const QString &driver) { driverRemoto() = driver; }

namespace {

using Tipo = TTabelaMemoria::Tipo;

// Seconds of the central read and write time-outs without a setting: far
// above any answer of a server at work.
constexpr int tempoRespostaPadrao = 20;

// Text the engine gives when another process holds the database file
// (ISC 335545107).
bool arquivoEmUso(const QString &mensagem)
{
  // Either the wording or the number is enough. DataModuleCreate turns a match into error 3, the
  // code that keeps the file from being rebuilt.
  return mensagem.contains(QLatin1String("Database already opened with engine instance"))
         || mensagem.contains(QLatin1String("335545107"));
}

// Gives two indexes for each order received. "indRevisao" over REVISAO and COD_ACAO also yields
// "indRevisaoDesc" with both parts descending. Orders whose tie-break must keep its direction
// cannot come from here.
QList<TTabelaMemoria::Indice> paresIndices(
    const QList<std::pair<QString, QList<TTabelaMemoria::ParteIndice>>> &ascendentes)
{
  QList<TTabelaMemoria::Indice> out;
  for (const auto &[nome, partes] : ascendentes) {
    out.push_back({nome, partes});
    QList<TTabelaMemoria::ParteIndice> desc = partes;
    // The parts are flipped in a copy, so the ascending index already pushed is not touched.
    for (auto &p : desc)
      p.decrescente = !p.decrescente;
    out.push_back({nome + QStringLiteral("Desc"), desc});
  }
  return out;
}

// "ibqery" and "frmSetores" (or "TfrmSetores") give "ibqerySetores".
QString nomeConsulta(const char *prefixo, QString tela)
{
  // A name with neither prefix is kept whole, so "Setores" also ends as "ibqerySetores".
  if (tela.startsWith(QLatin1String("Tfrm")))
    tela.remove(0, 4);
  else if (tela.startsWith(QLatin1String("frm")))
    tela.remove(0, 3);
  return QLatin1String(prefixo) + tela;
}

}  // namespace

QString ObtemPastaDados()
{
  // The slash at the end is part of the result: the functions below append the file name directly.
  return QDir(g_dir_usuario).filePath(QStringLiteral("Documents/Velbrook")) + QLatin1Char('/');
}

QString ObtemArquivoBancoLocal() { return ObtemPastaDados() + QStringLiteral("ACOES.FDB"); }

QString ObtemArquivoBackupLocal() { return ObtemPastaDados() + QStringLiteral("ACOES.fbk"); }

namespace {

// The folder the lock folder was made in, as the user knows it (the
// temporary folder); empty when FIREBIRD_LOCK came from outside.
QString s_pastaBaseBloqueios;

// The engine's lock and monitoring tables take 1 MB each as it starts (its
// event table 64 KB more), and grow: twice that, for them and their growth.
constexpr qint64 espacoMinimoBloqueios = 4LL * 1024 * 1024;

}  // namespace

// Variables that already have a value are left alone. What is set here reaches the child processes
// too, which is how the Firebird tools get the same folder and user.
void PreparaAmbienteFirebird()
{
  if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
    // One lock folder per user, shared by the programs and the tools they
    // start, so that a second opener of the file is told it is in use.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
      base = QDir::tempPath();
    // The user's number keeps users apart when the base is the shared temporary folder: user 1000
    // gets "velbrook-firebird-1000".
    const QString lock = QDir(base).filePath(QStringLiteral("velbrook-firebird-%1").arg(::getuid()));
    QDir().mkpath(lock);
    QFile::setPermissions(lock, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    // Kept for PastaTemporariaSemEspaco. A second call finds FIREBIRD_LOCK set and skips this
    // block, so the base stays as it was.
    s_pastaBaseBloqueios = base;
  }
  if (qEnvironmentVariableIsEmpty("ISC_USER"))
    qputenv("ISC_USER", Settings::value(Settings::FirebirdUsuario, QStringLiteral("SYSDBA")).toUtf8());
}

// An empty answer means enough room or that none could be measured: no lock folder set, or a file
// system Qt cannot describe. Exactly 4,194,304 free bytes pass, one byte less gives the folder.
QString PastaTemporariaSemEspaco()
{
  const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
  if (lock.isEmpty())
    return {};
  const QStorageInfo disco(lock);
  if (!disco.isValid() || disco.bytesAvailable() >= espacoMinimoBloqueios)
    return {};
  return QDir::toNativeSeparators(s_pastaBaseBloqueios.isEmpty() ? lock : s_pastaBaseBloqueios);
}

QString NormalizaPageSize(const QString &pageSize)
{
  // " 8192 " gives "8192", while an empty text, "1024" or "8192 bytes" gives "4096".
  const QString t = pageSize.trimmed();
  if (t == QLatin1String("4096") || t == QLatin1String("8192") || t == QLatin1String("16384"))
    return t;
  return QStringLiteral("4096");
}

// Members are built in the order the header declares them, and each transaction and query is given
// its connection there. A connection must therefore stay declared before whatever uses it.
TdtmTabelas::TdtmTabelas()
{
  m_ibdtbAcoes.UsaTransacao(m_ibtransAcoes, true);
  m_fdconRemoto.UsaTransacao(m_fdtransRemoto);
  // A server that stops answering in the middle of the work is as gone as
  // one whose port is closed: the guard's ending, not one failure per row.
  m_fdconRemoto.AoPerderServidor([] { EncerraServidorForaDoAr(); });
  defineTabelasMemoria();
}

TdtmTabelas::~TdtmTabelas()
{
  // Done in the body because the queries and connections are still alive here; they are destroyed
  // only after it ends.
  FechaConexoes();
  if (dtmTabelas == this)
    dtmTabelas = nullptr;
}

// FechaConexoes closes the queries of this list, so a new shared query has to be added here as
// well as in the header.
QList<TQuery *> TdtmTabelas::Compartilhadas()
{
  return {&m_ibqeryAuxiliar,   &m_ibqeryAuxiliar1,   &m_ibqeryAuxiliar2,   &m_ibqeryAuxiliarC,
          &m_ibqeryAuxiliarC1, &m_ibqeryAuxiliarC2,  &m_ibqeryRelAuxiliar, &m_ibqeryCotacoes,
          &m_fdqeryAuxiliarR,  &m_fdqeryAuxiliarR1,  &m_fdqeryAuxiliarRC,  &m_fdqeryAuxiliarRC1,
          &m_fdqeryAuxiliarRT, &m_fdqeryRelAuxiliarR};
}

// The new query is not in Compartilhadas, so FechaConexoes closes its connection without closing
// the query first.
std::unique_ptr<TQuery> TdtmTabelas::CriaConsultaLocal(const QString &tela)
{
  return std::make_unique<TQuery>(m_ibdtbAcoes, nomeConsulta("ibqery", tela));
}

std::unique_ptr<TQuery> TdtmTabelas::CriaConsultaRemota(const QString &tela)
{
  return std::make_unique<TQuery>(m_fdconRemoto, nomeConsulta("fdqery", tela));
}

void TdtmTabelas::FechaConexoes()
{
  // The queries are closed before the connections they run on.
  for (TQuery *q : Compartilhadas())
    q->Close();
  // Each connection has its own try, so a failure on the local one still lets the central one
  // close, and the destructor is not left by that exception.
  try {
    m_ibdtbAcoes.Close();
  } catch (const Exception &) {
  }
  try {
    m_fdconRemoto.Close();
  } catch (const Exception &) {
  }
}

void TdtmTabelas::defineTabelasMemoria()
{
  // Each entry gives name, type, size and whether a value is required. The size matters for texts
  // only and is 0 for numbers.
  const QList<TTabelaMemoria::Campo> indicadores = {
      {QStringLiteral("COD_ACAO"), Tipo::Texto, 12, true},
      // Wide enough for a whole sector description (SETOR.DES_SETOR), which
      // the sector screen looks its sector up by.
      {QStringLiteral("DES_ACAO"), Tipo::Texto, 60, false},
      {QStringLiteral("VARIACAO"), Tipo::Decimal, 0, false},
      {QStringLiteral("VAR_NRO_DIAS"), Tipo::Decimal, 0, false},
      {QStringLiteral("IND_LAT"), Tipo::Decimal, 0, false},
      {QStringLiteral("IFR"), Tipo::Decimal, 0, false},
      {QStringLiteral("PV"), Tipo::Decimal, 0, false},
      {QStringLiteral("NN"), Tipo::Inteiro, 0, false},
      {QStringLiteral("NP"), Tipo::Inteiro, 0, false},
      {QStringLiteral("SV"), Tipo::Inteiro, 0, false},
      {QStringLiteral("DFM"), Tipo::Decimal, 0, false},
      {QStringLiteral("EC"), Tipo::Inteiro, 0, false},
      {QStringLiteral("VLR_FECHAMENTO"), Tipo::Decimal, 0, true},
      {QStringLiteral("VLR_ABERTURA"), Tipo::Decimal, 0, true},
      {QStringLiteral("VLR_MAXIMO"), Tipo::Decimal, 0, true},
      {QStringLiteral("VLR_MINIMO"), Tipo::Decimal, 0, true},
      {QStringLiteral("QTD_TITULOS"), Tipo::Int64, 0, true},
      {QStringLiteral("VLR_VOLUME"), Tipo::Decimal, 0, true},
      {QStringLiteral("VARIACAO_ANT"), Tipo::Decimal, 0, false},
      {QStringLiteral("COD_COLUNA"), Tipo::Texto, 26, false},
  };
  using P = TTabelaMemoria::ParteIndice;
  QList<std::pair<QString, QList<P>>> ordens = {
      {QStringLiteral("indCodAcao"), {{QStringLiteral("COD_ACAO")}}},
      {QStringLiteral("indDesAcao"), {{QStringLiteral("DES_ACAO")}}},
  };
  // These orders share one tie-break, so only the index name and its leading field are listed.
  const QList<std::pair<QString, QString>> porVolume = {
      {QStringLiteral("indVariacao"), QStringLiteral("VARIACAO")},
      {QStringLiteral("indVarNroDias"), QStringLiteral("VAR_NRO_DIAS")},
      {QStringLiteral("indIndLat"), QStringLiteral("IND_LAT")},
      {QStringLiteral("indIFR"), QStringLiteral("IFR")},
      {QStringLiteral("indPV"), QStringLiteral("PV")},
      {QStringLiteral("indNN"), QStringLiteral("NN")},
      {QStringLiteral("indNP"), QStringLiteral("NP")},
      {QStringLiteral("indSV"), QStringLiteral("SV")},
      {QStringLiteral("indDFM"), QStringLiteral("DFM")},
      {QStringLiteral("indEC"), QStringLiteral("EC")},
      {QStringLiteral("indVlrFechamento"), QStringLiteral("VLR_FECHAMENTO")},
      {QStringLiteral("indVlrAbertura"), QStringLiteral("VLR_ABERTURA")},
      {QStringLiteral("indVlrMaximo"), QStringLiteral("VLR_MAXIMO")},
      {QStringLiteral("indVlrMinimo"), QStringLiteral("VLR_MINIMO")},
      {QStringLiteral("indQtdTitulos"), QStringLiteral("QTD_TITULOS")},
  };
  // Ascending with ties by the volume descending; the "Desc" twin has both
  // descending.
  QList<TTabelaMemoria::Indice> indices = paresIndices(ordens);
  for (const auto &[nome, campo] : porVolume) {
    // Of two stocks with the same IFR, the one with the larger volume comes first in both
    // directions. paresIndices would turn the volume round in the "Desc" twin.
    indices.push_back({nome, {{campo, false}, {QStringLiteral("VLR_VOLUME"), true}}});
    indices.push_back({nome + QStringLiteral("Desc"), {{campo, true}, {QStringLiteral("VLR_VOLUME"), true}}});
  }
  // The volume cannot break its own ties, so the number of titles does, descending in both
  // directions.
  indices.push_back({QStringLiteral("indVlrVolume"),
                     {{QStringLiteral("VLR_VOLUME"), false}, {QStringLiteral("QTD_TITULOS"), true}}});
  indices.push_back({QStringLiteral("indVlrVolumeDesc"),
                     {{QStringLiteral("VLR_VOLUME"), true}, {QStringLiteral("QTD_TITULOS"), true}}});
  // Both tables get the same fields and index names, so an order's name is valid on either.
  for (TTabelaMemoria *t : {&m_clidsCotacoes, &m_clidsCotacoesSetores}) {
    t->DefineCampos(indicadores);
    t->DefineIndices(indices, QStringLiteral("indCodAcao"));
  }

  const auto texto = [](const char *nome, int tamanho, bool obrigatorio) {
    return TTabelaMemoria::Campo{QString::fromLatin1(nome), Tipo::Texto, tamanho, obrigatorio};
  };
  m_clidsAcoesListaNegra.DefineCampos(
      {texto("COD_ACAO", 12, true), texto("DES_ACAO", 15, true), texto("REVISAO", 7, true)});
  // Rows with the same revision are ordered by code; the "Desc" twin turns the code round too.
  m_clidsAcoesListaNegra.DefineIndices(
      paresIndices({{QStringLiteral("indCodAcao"), {{QStringLiteral("COD_ACAO")}}},
                    {QStringLiteral("indDesAcao"), {{QStringLiteral("DES_ACAO")}}},
                    {QStringLiteral("indRevisao"), {{QStringLiteral("REVISAO")}, {QStringLiteral("COD_ACAO")}}}}),
      QStringLiteral("indCodAcao"));

  // The label holds description, kind and the new-stock mark (up to 40).
  // The month's and the weight's descending orders keep the weight
  // descending and the code ascending, so they are written out.
  m_clidsAcoesCarteira.DefineCampos({texto("MES_ANO", 7, false), texto("COD_ACAO", 12, false),
                                   texto("DES_ACAO", 40, false), texto("PESO", 3, false)});
  {
    using Parte = TTabelaMemoria::ParteIndice;
    const Parte mes{QStringLiteral("MES_ANO")}, mesDesc{QStringLiteral("MES_ANO"), true};
    const Parte peso{QStringLiteral("PESO")}, pesoDesc{QStringLiteral("PESO"), true};
    const Parte codigo{QStringLiteral("COD_ACAO")};
    // paresIndices would make month descending, weight ascending, code descending out of the first
    // order; here only the month changes direction between the first two.
    QList<TTabelaMemoria::Indice> indicesCarteira{{QStringLiteral("indMesAno"), {mes, pesoDesc, codigo}},
                                          {QStringLiteral("indMesAnoDesc"), {mesDesc, pesoDesc, codigo}},
                                          {QStringLiteral("indPeso"), {peso, mes, codigo}},
                                          {QStringLiteral("indPesoDesc"), {pesoDesc, mes, codigo}}};
    indicesCarteira += paresIndices({{QStringLiteral("indCodAcao"), {codigo}},
                                     {QStringLiteral("indDesAcao"), {{QStringLiteral("DES_ACAO")}}}});
    m_clidsAcoesCarteira.DefineIndices(indicesCarteira, QStringLiteral("indMesAno"));
  }

  m_clidsFeriados.DefineCampos({texto("DAT_FERIADO", 10, false), texto("DES_FERIADO", 30, false),
                              texto("IDC_FIXO", 1, false), texto("IDC_ATIVO", 1, false)});
  // The one-character marks repeat in many rows, so the date follows them as the second part.
  m_clidsFeriados.DefineIndices(
      paresIndices({{QStringLiteral("indDatFeriado"), {{QStringLiteral("DAT_FERIADO")}}},
                    {QStringLiteral("indDesFeriado"), {{QStringLiteral("DES_FERIADO")}}},
                    {QStringLiteral("indIdcFixo"), {{QStringLiteral("IDC_FIXO")}, {QStringLiteral("DAT_FERIADO")}}},
                    {QStringLiteral("indIdcAtivo"), {{QStringLiteral("IDC_ATIVO")}, {QStringLiteral("DAT_FERIADO")}}}}),
      QStringLiteral("indDatFeriado"));

  m_clidsParLinksAcoes.DefineCampos(
      {texto("COD_ACAO", 12, false), texto("DES_ACAO", 40, false), texto("PARAM_ACAO", 60, false)});
  m_clidsParLinksAcoes.DefineIndices(
      paresIndices({{QStringLiteral("indCodAcao"), {{QStringLiteral("COD_ACAO")}}},
                    {QStringLiteral("indDesAcao"), {{QStringLiteral("DES_ACAO")}}},
                    {QStringLiteral("indParamAcao"), {{QStringLiteral("PARAM_ACAO")}, {QStringLiteral("COD_ACAO")}}}}),
      QStringLiteral("indCodAcao"));
}

void ConfiguraConexaoRemota(const QString &servidor, const QString &porta)
{
  // Closed before its parameters change, so the next opening uses the new ones.
  dtmTabelas->fdconRemoto().Close();
  TParametrosConexao &c = dtmTabelas->fdconRemoto().Parametros();
  // Without a configured development address the test fails at once; otherwise an empty `servidor`
  // would match an empty setting and pick the development account.
  const bool desenvolvimento =
      !g_ip_desenvolvimento.isEmpty() && servidor.trimmed() == g_ip_desenvolvimento.trimmed();
  c.DatabaseName = Settings::value(Settings::ServidorBanco, QStringLiteral("remoto"));
  c.UserName = Settings::value(desenvolvimento ? Settings::ServidorContaDesenvolvimento
                                               : Settings::ServidorContaProducao);
  c.Password = Settings::value(Settings::ServidorSenha);
  c.HostName = servidor;
  c.Port = porta.toInt();
  // No reconnect: the temporary table of a publication lives exactly as long
  // as its connection. Reads and writes are bounded, so that a server that
  // accepted the connection and then froze is noticed.
  const auto segundos = [](const char *chave) {
    // A missing, zero or negative setting gives 20 seconds.
    const int s = Settings::intValue(chave, tempoRespostaPadrao);
    return s > 0 ? s : tempoRespostaPadrao;
  };
  // arg() fills the lowest marker first, so the read time must come before the write time.
  c.ConnectOptions = QStringLiteral("MYSQL_OPT_RECONNECT=0;CLIENT_COMPRESS=1;MYSQL_OPT_CONNECT_TIMEOUT=10;"
                                    "MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%2")
                         .arg(segundos(Settings::ServidorTempoLeitura))
                         .arg(segundos(Settings::ServidorTempoEscrita));
}

void ConfiguraConexaoLocal(TConexao &conexao)
{
  TParametrosConexao &p = conexao.Parametros();
  p.DatabaseName = ObtemArquivoBancoLocal();
  // The same setting and default that PreparaAmbienteFirebird offers in ISC_USER.
  p.UserName = Settings::value(Settings::FirebirdUsuario, QStringLiteral("SYSDBA"));
  p.Password = Settings::value(Settings::FirebirdSenha);
  p.ConnectOptions = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
}

QString LePageSize()
{
  // An object of its own that merely bears the shared query's name; a selection open on the shared
  // one is not disturbed.
  TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  escreve(q, {"select vlr_page_size",
              "  from parametro_sistema"});
  return PrimeiroValor(q).AsString().trimmed();
}

QString ObtemPageSize() { return RotinaRemota("ObtemPageSize", QString(), LePageSize); }

int ContaRegistrosLocal(TQuery &query)
{
  // The position is noted before Close and restored after the query has run again. On row 5 of 12
  // this returns 12 and goes back to row 5; position 0 is not restored.
  const int pos = query.RecNo();
  query.Close();
  query.Open();
  const int total = query.RecordCount();
  if (pos > 0)
    query.MoveTo(pos);
  return total;
}

int ContaRegistrosRemoto(TQuery &query)
{
  // A 0 may mean no rows or a failure. As the failure can come after Close, the caller must not
  // count on the query still being open.
  try {
    return ContaRegistrosLocal(query);
  } catch (const Exception &) {
    return 0;
  }
}

void TdtmTabelas::DataModuleCreate()
{
  // Starting from closed connections lets the parameters set below take effect.
  FechaConexoes();
  PreparaAmbienteFirebird();
  // Nothing attaches while the engine's tables would not fit.
  if (!PastaTemporariaSemEspaco().isEmpty()) {
    g_idc_erro_banco = true;
    g_cod_erro_banco = 4;
    return;
  }

  ConfiguraConexaoLocal(m_ibdtbAcoes);

  // A missing file gets the same code 1 as a failed opening, without an attempt to attach.
  if (QFileInfo::exists(m_ibdtbAcoes.Parametros().DatabaseName)) {
    try {
      m_ibdtbAcoes.Open();
    } catch (const Exception &e) {
      g_idc_erro_banco = true;
      g_cod_erro_banco = arquivoEmUso(e.Message()) ? 3 : 1;
    }
  } else {
    g_idc_erro_banco = true;
    g_cod_erro_banco = 1;
  }

  // Keep this order: the address is stored before VerificaServidor runs, and g_ip_servidor is read
  // only after it.
  g_des_servidor = Settings::value(Settings::ServidorEndereco).trimmed();
  VerificaServidor();
  ConfiguraConexaoRemota(g_ip_servidor, ObtemPortaServidor());

  // Code 2 replaces a code left by the local attempt and ends the start-up before any rebuild.
  if (!m_fdconRemoto.DriverDisponivel()) {
    g_idc_erro_banco = true;
    g_cod_erro_banco = 2;
    FechaConexoes();
    return;
  }

  // Read before the rebuild, which needs it. An empty answer from the server becomes "4096".
  g_vlr_page_size = NormalizaPageSize(ObtemPageSize());

  // Code 3 is excluded because the file is then in use by another process, not lost.
  if (g_idc_erro_banco && g_cod_erro_banco != 3)
    reconstroiBancoLocal();
  FechaConexoes();
}

// Rebuilds the local database from its backup through the restore sequence
// of the compaction: the old file stays until every tool succeeded.
void TdtmTabelas::reconstroiBancoLocal()
{
  const QString backup = ObtemArquivoBackupLocal();
  // Without both tools and a backup nothing is touched and the error code stands.
  if (Tools::Caminho(Tools::Ferramenta::Gbak).isEmpty() || Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty()
      || !QFileInfo::exists(backup))
    return;
  // The module must not hold the file while the tools replace it.
  m_ibdtbAcoes.Close();
  if (!RestauraBancoLocal(m_ibdtbAcoes.Parametros().UserName, backup, AvisaReexibicao))
    return;
  // Only a successful opening of the restored file clears the error.
  try {
    m_ibdtbAcoes.Open();
    g_idc_erro_banco = false;
    g_cod_erro_banco = 0;
  } catch (const Exception &) {
    // The error stands; the start-up reports it.
  }
}

void FinalizaTabelas() {}
