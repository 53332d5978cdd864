// Timing program of the quote import, on generated quote files in a private
// folder: a daily file into a local database that already holds a year, a
// yearly file into an empty one, and a year made of the exchange's real
// records. For each it times the cached insertion the import uses (through
// the client library), the same through the Qt driver, a plain loader that
// shares nothing with the import but the client library (its own reading of
// the file, execute blocks of 32 rows, one transaction: every figure's ratio
// to it is printed), one prepared insert through the Qt driver and the
// record-by-record statements, checks that the ways leave the same tables,
// and prints a table with the ratios. On the real year the import and the
// loader take turns, run by run (--repeticoes-ano).
// Nothing here reaches the central database: its driver is replaced by a
// missing one, so any attempt would fail the run.
//
//   bench_importacao [--acoes N] [--dias N] [--fatia N] [--repeticoes N]
//                    [--repeticoes-literal N] [--repeticoes-ano N] [--buffers N] [--escrita-assincrona]
//                    [--sem-cache-carga]
//                    [--blocos N,N,...] [--so-dia] [--so-reais] [--sem-qt-ano] [--ordena] [--reais DIR] [--pasta DIR]
//   bench_importacao --ano-completo [--dias N] [--repeticoes N] [--so-dia] [--reais DIR] [--pasta DIR]
//
// --blocos adds runs of (a) with those numbers of quotes per insert
// statement, on the daily file and on the real year; --so-dia builds the
// year database once and times the daily file only; --so-reais times the
// real year only; --ordena also times the yearly file sorted by code and date.
//
// --ano-completo times instead what the user waits for, from the file
// chosen in the open dialog to the import's final message, the whole import
// as the menu runs it (the central archive, the pulls and the care on a
// central database of its own, as bench_inicializacao needs one): the real
// day as the next daily file into the full year of every record
// (EsperaBench.h) on an ordinary day (import_day) and on a restore day
// (import_day_restore), and the year of real records into an empty database
// (import_real_year), and the full year as one yearly file into an empty
// database (import_year_file); each printed as "wait <case> total_ms=<n>
// tool_ms=<n>" (tool_ms: the time inside gbak and gfix), each checked
// afterwards: its quotes, the care dates, a backup that restores to them.
// Against each run of import_day, an independent insertion of the same
// rows through the client library's own interfaces into a copy of the same
// year database (its page size, cache and forced writes), taking turns with
// it: "ratio import_day_to_insertion=<x>", the median of the runs' ratios;
// after each run of import_year_file, the same insertion of its rows into
// a copy of the empty database on a page cache sized to the load (the
// pages of the file the import left): "ratio import_year_to_sized_load=<x>".
// Each case runs once unless --repeticoes says otherwise, and the daily
// file three times, its insertion taking turns with it: the disk moves one
// run of it by 10-20 %. --so-dia: import_day and its insertion only.
// The import marks the compaction due: after the final message the bench
// ends as the program ends (connections closed, the compaction started
// in a program of its own, this one again with --cuidado-bench), times
// that end ("wait end_with_care" on the restore day), waits for the
// compaction and checks only then.
//
// Run by hand (it takes minutes and gigabytes); never by CI.

#include "bench/AmbienteBench.h"
#include "bench/EsperaBench.h"
#include "bench/InsercaoBench.h"
#include "core/app/Inicializacao.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/CacheCarga.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/ManutencaoBanco.h"
#include "platform/Clock.h"
#include "platform/Memoria.h"
#include "platform/ShellOpen.h"
#include "core/base/Global.h"
#include "core/data/ClienteFirebird.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Tools.h"
#include "quotes/import/Importacao.h"
#include "quotes/import/InclusaoCotacoes.h"
#include "tests/support/cotahist/GeradorCotahist.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

#include <unistd.h>

using ComandosSql::escreve;

namespace {

// Wall time and the process's CPU time (the embedded engine runs inside the
// process, so wall minus CPU is mostly waiting for the disk).
struct Tempo {
  double parede = 0;
  double cpu = 0;
};

class Cronometro {
public:
  Cronometro() : m_cpu(CpuProcessoBench()) { m_relogio.start(); }
  Tempo tempo() const { return {static_cast<double>(m_relogio.nsecsElapsed()) / 1e9, CpuProcessoBench() - m_cpu}; }

private:
  QElapsedTimer m_relogio;
  double m_cpu;
};

// The runs of one variant; their median stands for it (the machine may be
// shared, and the engine waits for the disk: single runs scatter).
struct Medida {
  explicit Medida(const QString &n) : nome(n) {}
  QString nome;
  qint64 registros = 0;
  std::vector<Tempo> tempos;

  std::vector<Tempo> ordenados() const
  {
    std::vector<Tempo> t = tempos;
    std::sort(t.begin(), t.end(), [](const Tempo &a, const Tempo &b) { return a.parede < b.parede; });
    return t;
  }
  Tempo mediana() const
  {
    if (tempos.empty())
      return {};
    const std::vector<Tempo> t = ordenados();
    const size_t m = t.size() / 2;
    if (t.size() % 2 == 1)
      return t[m];
    return {(t[m - 1].parede + t[m].parede) / 2, (t[m - 1].cpu + t[m].cpu) / 2};
  }
  double taxa() const
  {
    const double s = mediana().parede;
    return s > 0 ? static_cast<double>(registros) / s : 0;
  }
};

QString megabytes(const QString &arquivo)
{
  return QString::number(static_cast<double>(QFileInfo(arquivo).size()) / (1024.0 * 1024.0), 'f', 0) +
         QStringLiteral(" MB");
}

// ------------------------------------------------------------------ files

// The import's own line reader, failing loudly.
class Leitor {
public:
  explicit Leitor(const QString &caminho) : m_leitor(caminho)
  {
    if (!m_leitor.Abre())
      throw Falha(caminho + QStringLiteral(": não foi possível abrir"));
  }
  bool proxima(QByteArray &linha) { return m_leitor.Proxima(linha); }

private:
  LeitorLinhas m_leitor;
};

// The import's check before reading a file for its quotes. Returns the lines.
qint64 verificaIntegridade(const QString &caminho)
{
  int32_t linhas = 0;
  if (VerificaIntegridadeCotahist(caminho, linhas) != Integridade::Completo)
    throw Falha(caminho + QStringLiteral(": arquivo de cotações incompleto ou corrompido"));
  return linhas;
}

// One more line read; with the wait box, every 256 lines its gauge moves and
// the Cancel button is looked at, as in the import.
inline void linhaLida(bool caixa)
{
  ++g_qtd_linhas_lidas;
  if (caixa && g_qtd_linhas_lidas % 256 == 0) {
    ProgressoMensCancela().avanca(g_qtd_linhas_lidas);
    if (ConfirmaCancelaImportacao())
      throw Falha(QStringLiteral("importação cancelada"));
  }
}

// Reads the file as the import does (every line through LeLinhaCotahist) and
// calls `inclui` for each quote record, the first `limite` of them (0: all),
// the wait box as linhaLida moves it. Returns the quote records.
template <typename F>
qint64 percorre(const QString &caminho, qint64 limite, bool caixa, F &&inclui)
{
  Leitor leitor(caminho);
  QByteArray linha;
  qint64 registros = 0;
  g_qtd_linhas_lidas = 0;
  while ((limite == 0 || registros < limite) && leitor.proxima(linha)) {
    if (!LeLinhaCotahist(linha))
      throw Falha(caminho + QStringLiteral(": cabeçalho inválido"));
    if (!g_cothis.cod_acao.isEmpty()) {
      inclui();
      ++registros;
    }
    linhaLida(caixa);
  }
  return registros;
}

// Reads the file as the import does (the lines as views, each through
// LeRegistroCotahist into one reused record) and calls `inclui` with each
// quote record, the first `limite` of them (0: all); the wait box as in
// percorre. Returns the quote records.
template <typename F>
qint64 percorreRegistros(const QString &caminho, qint64 limite, bool caixa, F &&inclui)
{
  LeitorLinhas leitor(caminho);
  if (!leitor.Abre())
    throw Falha(caminho + QStringLiteral(": não foi possível abrir"));
  QByteArrayView linha;
  TRegistroCotacao registro;
  TCotacoesArquivo lidas;
  qint64 registros = 0;
  g_qtd_linhas_lidas = 0;
  while ((limite == 0 || registros < limite) && leitor.Proxima(linha)) {
    const LeituraCotahist leitura = LeRegistroCotahist(linha, registro);
    if (leitura == LeituraCotahist::CabecalhoInvalido || leitura == LeituraCotahist::Danificada ||
        (leitura == LeituraCotahist::Cotacao && !lidas.Registra(registro)))
      throw Falha(caminho + QStringLiteral(": arquivo de cotações corrompido"));
    if (leitura == LeituraCotahist::Cotacao) {
      inclui(registro);
      ++registros;
    }
    linhaLida(caixa);
  }
  return registros;
}

// A year of the exchange's real records: the sessions of its yearly 2016
// file taken in turn, one a business day from 04/01/2016 on, each record's
// date rewritten to its day, with the file's header and a trailer that counts
// the lines. Returns the text file.
QString anoDeRegistrosReais(const QString &pastaReais, const QDir &dir, int dias)
{
  const QString zip = QDir(pastaReais).filePath(QStringLiteral("COTAHIST_A2016.ZIP"));
  QDir().mkpath(dir.filePath(QStringLiteral("reais")));
  const QString original = ExtraiArquivoZip(zip, dir.filePath(QStringLiteral("reais")), QStringLiteral("COTAHIST_A2016.TXT"));
  QByteArray cabecalho;
  QList<QByteArray> datas;
  QHash<QByteArray, QList<QByteArray>> sessoes;
  {
    Leitor leitor(original);
    QByteArray linha;
    while (leitor.proxima(linha)) {
      if (linha.startsWith("00"))
        cabecalho = linha;
      else if (linha.startsWith("01")) {
        const QByteArray data = linha.mid(2, 8);
        if (!sessoes.contains(data))
          datas << data;
        sessoes[data] << linha;
      }
    }
  }
  if (datas.isEmpty() || cabecalho.isEmpty())
    throw Falha(zip + QStringLiteral(": sem registros"));
  const QString destino = dir.filePath(QStringLiteral("COTAHIST_A2016_ANO.TXT"));
  QFile saida(destino);
  if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Falha(destino + QStringLiteral(": não foi possível gravar"));
  const std::vector<QDate> dias2016 = DiasUteisBench(QDate(2016, 1, 4), dias, FeriadosFixosBench(2016, 2017));
  // The header and the trailer are made on the last day, as the exchange's.
  cabecalho.replace(23, 8, dias2016.back().toString(QStringLiteral("yyyyMMdd")).toLatin1());
  saida.write(cabecalho + "\r\n");
  qint64 linhas = 1;
  for (size_t k = 0; k < dias2016.size(); ++k) {
    const QByteArray data = dias2016[k].toString(QStringLiteral("yyyyMMdd")).toLatin1();
    for (QByteArray registro : sessoes.value(datas[static_cast<qsizetype>(k % static_cast<size_t>(datas.size()))])) {
      registro.replace(2, 8, data);
      saida.write(registro + "\r\n");
      ++linhas;
    }
  }
  ++linhas;
  QByteArray trailer = cabecalho.left(31).replace(0, 2, "99");
  trailer.append(QByteArray::number(linhas).rightJustified(11, '0'));
  saida.write(trailer.leftJustified(245, ' ') + "\r\n");
  return destino;
}

// The records of `origem` sorted by code (term included) and date, stable,
// between its header and trailer, written to `destino`.
QString ordenaPorCodigoEData(const QString &origem, const QString &destino)
{
  QFile entrada(origem);
  if (!entrada.open(QIODevice::ReadOnly))
    throw Falha(origem + QStringLiteral(": não foi possível abrir"));
  const QByteArray texto = entrada.readAll();
  std::vector<std::pair<qsizetype, qsizetype>> registros;  // start, length (CR LF included)
  QByteArray cabecalho, trailer;
  for (qsizetype i = 0; i < texto.size();) {
    qsizetype fim = texto.indexOf('\n', i);
    fim = fim < 0 ? texto.size() : fim + 1;
    const QByteArrayView linha(texto.constData() + i, fim - i);
    if (linha.startsWith("01"))
      registros.emplace_back(i, fim - i);
    else if (linha.startsWith("00"))
      cabecalho = linha.toByteArray();
    else if (linha.startsWith("99"))
      trailer = linha.toByteArray();
    i = fim;
  }
  auto chave = [&](qsizetype inicio) {
    QByteArray prazo(texto.constData() + inicio + 49, 3);
    if (prazo == "   ")
      prazo = "000";
    return QByteArray(texto.constData() + inicio + 12, 12) + prazo + QByteArray(texto.constData() + inicio + 2, 8);
  };
  std::vector<QByteArray> chaves(registros.size());
  std::vector<size_t> ordem(registros.size());
  for (size_t k = 0; k < registros.size(); ++k) {
    chaves[k] = chave(registros[k].first);
    ordem[k] = k;
  }
  std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return chaves[a] < chaves[b]; });
  QFile saida(destino);
  if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Falha(destino + QStringLiteral(": não foi possível gravar"));
  saida.write(cabecalho);
  for (size_t k : ordem)
    saida.write(texto.constData() + registros[k].first, registros[k].second);
  saida.write(trailer);
  return destino;
}

// ------------------------------------------------------------- databases

// The work file, the models it is copied from, and the data module's local
// connection to it. Files are copied only while disconnected.
class Banco {
public:
  Banco(TdtmTabelas &dtm, const QString &pasta) : m_dtm(dtm), m_pasta(pasta) {}

  QString arquivo(const QString &nome) const { return QDir(m_pasta).filePath(nome); }
  QString trabalho() const { return arquivo(QStringLiteral("ACOES.FDB")); }

  // The backup the build made, restored as the program restores it.
  void restaura(const QString &backup, const QString &destino)
  {
    QFile::remove(destino);
    const Tools::Resultado r = Tools::Executa(
        Tools::Ferramenta::Gbak, {QStringLiteral("-c"), QStringLiteral("-p"), QStringLiteral("8192"), backup, destino});
    if (!r.ok())
      throw Falha(QStringLiteral("gbak -c falhou (%1): %2").arg(r.codigoSaida).arg(r.saida.trimmed()));
  }

  // Engine settings stored in the file: its page cache, and forced writes.
  void ajusta(const QString &destino, int buffers, bool assincrona)
  {
    QList<QStringList> comandos;
    if (buffers > 0)
      comandos << QStringList{QStringLiteral("-buffers"), QString::number(buffers), destino};
    if (assincrona)
      comandos << QStringList{QStringLiteral("-write"), QStringLiteral("async"), destino};
    for (const QStringList &argumentos : comandos) {
      const Tools::Resultado r = Tools::Executa(Tools::Ferramenta::Gfix, argumentos);
      if (!r.ok())
        throw Falha(QStringLiteral("gfix %1 falhou (%2): %3").arg(argumentos.join(u' ')).arg(r.codigoSaida).arg(r.saida.trimmed()));
    }
  }

  // A fresh copy of `modelo` as the work file, connected.
  void comeca(const QString &modelo)
  {
    desconecta();
    copia(modelo, trabalho());
    m_dtm.ibdtbAcoes().Parametros().DatabaseName = trabalho();
    m_dtm.ibdtbAcoes().Parametros().UserName = QStringLiteral("SYSDBA");
    m_dtm.ibdtbAcoes().Parametros().ConnectOptions = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
    m_dtm.ibdtbAcoes().Open();
  }

  // Keeps the work file as the model `destino`.
  void guarda(const QString &destino)
  {
    desconecta();
    copia(trabalho(), destino);
  }

  void desconecta() { m_dtm.FechaConexoes(); }

private:
  // The copy reaches the disk before anything is timed: the engine syncs the
  // file it writes, which would otherwise wait for the copy's pages too.
  static void copia(const QString &origem, const QString &destino)
  {
    QFile::remove(destino);
    QFile saida(destino);
    if (!QFile::copy(origem, destino) || !saida.open(QIODevice::ReadWrite) || ::fsync(saida.handle()) != 0)
      throw Falha(QStringLiteral("não foi possível copiar %1 para %2").arg(origem, destino));
  }

  TdtmTabelas &m_dtm;
  QString m_pasta;
};

// Row counts and two order-free sums of row hashes (each row's columns as
// text), computed by the engine.
struct Conteudo {
  qint64 acoes = 0, somaAcoes1 = 0, somaAcoes2 = 0;
  qint64 cotacoes = 0, somaCotacoes1 = 0, somaCotacoes2 = 0;

  bool operator==(const Conteudo &o) const
  {
    return acoes == o.acoes && somaAcoes1 == o.somaAcoes1 && somaAcoes2 == o.somaAcoes2 &&
           cotacoes == o.cotacoes && somaCotacoes1 == o.somaCotacoes1 && somaCotacoes2 == o.somaCotacoes2;
  }
  bool mesmasCotacoes(const Conteudo &o) const
  {
    return cotacoes == o.cotacoes && somaCotacoes1 == o.somaCotacoes1 && somaCotacoes2 == o.somaCotacoes2;
  }
  QString acao() const
  {
    return QStringLiteral("ACAO %1 rows, sum %2/%3").arg(InteiroBench(acoes)).arg(somaAcoes1).arg(somaAcoes2);
  }
  QString cotacao() const
  {
    return QStringLiteral("COTACAO %1 rows, sum %2/%3").arg(InteiroBench(cotacoes)).arg(somaCotacoes1).arg(somaCotacoes2);
  }
};

void somaLinhas(const QString &tabela, const QString &linha, qint64 &quantidade, qint64 &soma1, qint64 &soma2)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"select count(*) as QTD,"});
  q.SqlAdd(QStringLiteral("       sum(mod(hash(%1), 1000000007)) as S1,").arg(linha));
  q.SqlAdd(QStringLiteral("       sum(mod(hash('#' || %1), 998244353)) as S2").arg(linha));
  q.SqlAdd(QStringLiteral("  from %1").arg(tabela));
  q.Open();
  quantidade = q.FieldByName(QStringLiteral("QTD")).AsInteger();
  soma1 = q.FieldByName(QStringLiteral("S1")).AsInteger();
  soma2 = q.FieldByName(QStringLiteral("S2")).AsInteger();
  q.Close();
}

Conteudo conteudo()
{
  auto texto = [](const QString &coluna, int largura) {
    return QStringLiteral("coalesce(cast(%1 as varchar(%2)), '~')").arg(coluna).arg(largura);
  };
  const QString acao = QStringList{QStringLiteral("COD_ACAO"), texto(QStringLiteral("DES_ACAO"), 12),
                                   texto(QStringLiteral("COD_TIPO_ACAO"), 3),
                                   texto(QStringLiteral("COD_TIPO_MERCADO"), 3),
                                   texto(QStringLiteral("IDF_SETOR"), 11)}
                           .join(QStringLiteral(" || '|' || "));
  QStringList colunas{QStringLiteral("COD_ACAO"), texto(QStringLiteral("DAT_ACAO"), 10)};
  for (const char *c : {"VLR_ABERTURA", "VLR_MAXIMO", "VLR_MINIMO", "VLR_FECHAMENTO", "QTD_NEGOCIOS",
                        "QTD_TITULOS", "VLR_VOLUME"})
    colunas << texto(QString::fromLatin1(c), 24);
  Conteudo c;
  somaLinhas(QStringLiteral("ACAO"), acao, c.acoes, c.somaAcoes1, c.somaAcoes2);
  somaLinhas(QStringLiteral("COTACAO"), colunas.join(QStringLiteral(" || '|' || ")), c.cotacoes, c.somaCotacoes1,
             c.somaCotacoes2);
  dtmTabelas->ibtransAcoes().Commit();
  return c;
}

// What the engine runs the local database with.
QString descreveMotor()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"select MON$PAGE_SIZE as PAGINA, MON$PAGE_BUFFERS as BUFFERS, MON$FORCED_WRITES as FORCADA,",
              "       rdb$get_context('SYSTEM', 'ENGINE_VERSION') as VERSAO",
              "  from MON$DATABASE"});
  q.Open();
  const QString texto = QStringLiteral("Firebird %1 embedded, page size %2, page cache %3 pages, forced writes %4")
                            .arg(q.FieldByName(QStringLiteral("VERSAO")).AsString())
                            .arg(q.FieldByName(QStringLiteral("PAGINA")).AsInteger())
                            .arg(q.FieldByName(QStringLiteral("BUFFERS")).AsInteger())
                            .arg(q.FieldByName(QStringLiteral("FORCADA")).AsInteger() ? QStringLiteral("on")
                                                                                      : QStringLiteral("off"));
  q.Close();
  dtmTabelas->ibtransAcoes().Commit();
  return texto;
}

// ------------------------------------------------------------- variants

// --sem-cache-carga: (a) without the import's page cache for a large load.
bool s_semCacheCarga = false;

// (a) The import's way: the stocks read once, the import's reading, the
// cached insertion record by record, the wait box with its gauge and cancel
// check, one commit.
Tempo importaCache(const QString &txt, qint64 limite, qint64 &registros, int32_t &incluidas,
                  int porBloco = CotacoesPorBloco, TInclusaoCotacoes::Via via = TInclusaoCotacoes::Via::Cliente)
{
  Cronometro c;
  MostraMensCancela(QStringLiteral("Aguarde. Efetuando a importação das cotações..."));
  ProgressoMensCancela().inicia(limite > 0 ? static_cast<int>(limite) + 1 : g_qtd_itens);
  // The import's page cache for a large load, its switches timed with it
  // (--sem-cache-carga: the engine's default cache throughout, as before).
  const TCacheCarga cache(s_semCacheCarga ? 0 : limite > 0 ? limite : g_qtd_itens);
  TInclusaoCotacoes inclusao(porBloco, via);
  inclusao.Inicia();
  if (inclusao.ViaUsada() != via)
    throw Falha(QStringLiteral("a inclusão não usou o caminho pedido"));
  registros = percorreRegistros(txt, limite, true, [&](const TRegistroCotacao &registro) {
    if (!inclusao.Inclui(registro))
      throw Falha(QStringLiteral("Erro ao incluir ação \"%1\".").arg(inclusao.CodigoComErro()));
  });
  if (!inclusao.Conclui())
    throw Falha(QStringLiteral("Erro ao incluir ação \"%1\".").arg(inclusao.CodigoComErro()));
  inclusao.Confirma();
  dtmTabelas->ibtransAcoes().Commit();
  FechaMensCancela();
  incluidas = inclusao.QuantidadeIncluida();
  return c.tempo();
}

// (b) What the engine takes at most: the same reading, then every record
// through one prepared insert, no stock, no check.
Tempo insereDireto(const QString &txt, qint64 limite, qint64 &registros)
{
  Cronometro c;
  TQuery &q = dtmTabelas->ibqeryCotacoes();
  PreparaInsercaoCotacao(q);
  registros = percorre(txt, limite, false, [&] {
    TDateTime data = 0;
    TryStrToDate(g_cothis.dat_acao, data);
    VinculaCotacao(q, g_cothis, data);
    q.ExecSQL();
  });
  dtmTabelas->ibtransAcoes().Commit();
  return c.tempo();
}

// (d) A plain loader of its own, sharing nothing with the import but the
// client library: the text read line by line into one buffer, the
// fixed-width fields cut and converted by hand, each stock the database
// lacks inserted with the sector the import gives it, every quote into an
// execute block of `porBloco` rows (the rest one by one), one transaction.
// It expects the file's days to be absent from the database, as they are
// in every scenario here. Its tables are compared with the import's.
constexpr int CotacoesPorBlocoCarga = 32;

Tempo carregaSimples(const QString &txt, qint64 &registros, int porBloco = CotacoesPorBlocoCarga)
{
  Cronometro c;
  const std::vector<std::pair<QString, QString>> colunas{
      {QStringLiteral("COD_ACAO"), QStringLiteral("varchar(12) character set UTF8")},
      {QStringLiteral("DAT_ACAO"), QStringLiteral("date")},
      {QStringLiteral("VLR_ABERTURA"), QStringLiteral("numeric(18,4)")},
      {QStringLiteral("VLR_MAXIMO"), QStringLiteral("numeric(18,4)")},
      {QStringLiteral("VLR_MINIMO"), QStringLiteral("numeric(18,4)")},
      {QStringLiteral("VLR_FECHAMENTO"), QStringLiteral("numeric(18,4)")},
      {QStringLiteral("QTD_NEGOCIOS"), QStringLiteral("integer")},
      {QStringLiteral("QTD_TITULOS"), QStringLiteral("bigint")},
      {QStringLiteral("VLR_VOLUME"), QStringLiteral("numeric(18,2)")}};
  const int n = static_cast<int>(colunas.size());
  struct Linha {
    QByteArray codigo;  // UTF-8
    TDateTime data = 0;
    int64_t valores[7] = {};
  };
  // 1-based inclusive columns of the layout.
  auto numero = [](const char *l, int inicio, int fim) { return NumeroCampoBench(l, inicio, fim, "carga"); };
  auto texto = [](const char *l, int inicio, int fim) {
    return QByteArrayView(l + inicio - 1, fim - inicio + 1).trimmed().toByteArray();
  };
  {
    TAnexoFb anexo(dtmTabelas->ibdtbAcoes());
    TTransacaoFb transacao(anexo);
    // The stocks present (Latin-1 codes, as the file has them) with their
    // sectors, and the smallest sector by the codes' first four characters,
    // which a new stock of the same four takes.
    QHash<QByteArray, int64_t> acoes;
    QHash<QByteArray, int64_t> menorSetor;
    auto registra = [&](const QByteArray &codigo, int64_t setor) {
      acoes.insert(codigo, setor);
      if (setor != 0 && codigo.size() >= 4) {
        auto it = menorSetor.find(codigo.left(4));
        if (it == menorSetor.end())
          menorSetor.insert(codigo.left(4), setor);
        else if (setor < *it)
          *it = setor;
      }
    };
    {
      TComandoFb lidas(transacao, QStringLiteral("select COD_ACAO, IDF_SETOR from ACAO"));
      lidas.Abre();
      while (lidas.Proxima())
        registra(lidas.CampoTexto(0).toLatin1(), lidas.CampoNulo(1) ? 0 : lidas.CampoInteiro(1));
    }
    TComandoFb acao(transacao, QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO,"
                                              " IDF_SETOR) values (?, ?, ?, ?, ?)"));
    TComandoFb bloco(transacao, SqlBlocoInsercao(QStringLiteral("COTACAO"), colunas, porBloco));
    TComandoFb uma(transacao, SqlBlocoInsercao(QStringLiteral("COTACAO"), colunas, 1));
    auto vincula = [](TComandoFb &f, int base, const Linha &r) {
      f.Texto(base, r.codigo);
      f.Data(base + 1, r.data);
      for (int k = 0; k < 4; ++k)
        f.Escalado(base + 2 + k, r.valores[k], 2);
      f.Inteiro(base + 6, r.valores[4]);
      f.Inteiro(base + 7, r.valores[5]);
      f.Escalado(base + 8, r.valores[6], 2);
    };
    auto utf8 = [](const QByteArray &latin1) {
      const bool ascii = std::all_of(latin1.cbegin(), latin1.cend(), [](char ch) { return (ch & 0x80) == 0; });
      return ascii ? latin1 : QString::fromLatin1(latin1).toUtf8();
    };
    std::vector<Linha> bloqueadas(static_cast<size_t>(porBloco));
    int naFila = 0;
    registros = 0;
    QFile arquivo(txt);
    if (!arquivo.open(QIODevice::ReadOnly))
      throw Falha(txt + QStringLiteral(": não foi possível abrir"));
    char l[1100];
    qint64 tamanho = 0;
    while ((tamanho = arquivo.readLine(l, sizeof l)) > 0) {
      if (tamanho < 188 || l[0] != '0' || l[1] != '1')
        continue;
      Linha &r = bloqueadas[static_cast<size_t>(naFila)];
      QByteArray codigo = texto(l, 13, 24);
      const QByteArrayView prazo(l + 49, 3);
      if (prazo != "   " && prazo != "000")
        codigo += prazo;
      if (!acoes.contains(codigo)) {
        const QByteArray nome = texto(l, 28, 39);
        int64_t setor = 0;
        if (codigo.size() >= 4)
          setor = menorSetor.value(codigo.left(4), 0);
        else
          for (auto it = acoes.cbegin(); it != acoes.cend(); ++it)
            if (it.value() != 0 && it.key().startsWith(codigo) && (setor == 0 || it.value() < setor))
              setor = it.value();
        if (setor == 0 && (nome.startsWith("FII ") || nome.startsWith("FIP ") || nome.contains("BOVA") ||
                           nome.contains("SMAL")))
          setor = IdfSetorFundos;
        acao.Texto(0, utf8(codigo));
        acao.Texto(1, utf8(nome));
        acao.Texto(2, utf8(QByteArray(l + 39, 3)));
        acao.Texto(3, utf8(QByteArray(l + 24, 3)));
        if (setor != 0)
          acao.Inteiro(4, setor);
        else
          acao.Nulo(4);
        acao.Executa();
        registra(codigo, setor);
      }
      r.codigo = utf8(codigo);
      const QDate dia(static_cast<int>(numero(l, 3, 6)), static_cast<int>(numero(l, 7, 8)),
                      static_cast<int>(numero(l, 9, 10)));
      if (!dia.isValid())
        throw Falha(QStringLiteral("carga: data inválida"));
      r.data = FromQDate(dia);
      r.valores[0] = numero(l, 57, 69);
      r.valores[1] = numero(l, 70, 82);
      r.valores[2] = numero(l, 83, 95);
      r.valores[3] = numero(l, 109, 121);
      r.valores[4] = numero(l, 148, 152);
      r.valores[5] = numero(l, 153, 170);
      r.valores[6] = numero(l, 171, 188);
      ++registros;
      if (++naFila == porBloco) {
        for (int i = 0; i < porBloco; ++i)
          vincula(bloco, i * n, bloqueadas[static_cast<size_t>(i)]);
        bloco.Executa();
        naFila = 0;
      }
    }
    for (int i = 0; i < naFila; ++i) {
      vincula(uma, 0, bloqueadas[static_cast<size_t>(i)]);
      uma.Executa();
    }
    transacao.Confirma();
  }
  dtmTabelas->ibtransAcoes().Commit();
  return c.tempo();
}

// (c) The record-by-record statements (count the stock, insert it, count the
// quote, insert it), with the same wait box.
Tempo importaLiteral(const QString &txt, qint64 limite, qint64 &registros, int32_t &incluidas)
{
  Cronometro c;
  MostraMensCancela(QStringLiteral("Aguarde. Efetuando a importação das cotações..."));
  ProgressoMensCancela().inicia(limite > 0 ? static_cast<int>(limite) + 1 : g_qtd_itens);
  g_qtd_cotacoes_importadas = 0;
  // Its statements made once for the loop, as a loop of records makes them.
  TConsultasIncluiAcao consultas;
  registros = percorre(txt, limite, true, [&] {
    if (!IncluiAcao(consultas))
      throw Falha(QStringLiteral("Erro ao incluir ação \"%1\".").arg(g_cothis.cod_acao));
  });
  dtmTabelas->ibtransAcoes().Commit();
  FechaMensCancela();
  incluidas = g_qtd_cotacoes_importadas;
  return c.tempo();
}

// The reading alone, as the import reads: lines and LeRegistroCotahist.
Tempo soLeitura(const QString &txt, qint64 &registros)
{
  Cronometro c;
  registros = percorreRegistros(txt, 0, false, [](const TRegistroCotacao &) {});
  return c.tempo();
}

// The import's steps before its reading: the member unpacked into a private
// folder, then the whole text read for the integrity check.
Tempo extraiEVerifica(const QString &zip, const QString &pasta, qint64 &linhas)
{
  QTemporaryDir temporaria(QDir(pasta).filePath(QStringLiteral("extracao-XXXXXX")));
  if (!temporaria.isValid())
    throw Falha(QStringLiteral("pasta temporária: ") + temporaria.errorString());
  Cronometro c;
  const QString txt = ExtraiArquivoZip(zip, temporaria.path(), GeradorCotahist::nomeMembro(zip));
  linhas = verificaIntegridade(txt);
  return c.tempo();
}

// ---------------------------------------------------------------- output

// `limite`: the variant every figure is compared with (its time per record
// over the limit's).
void linhaTabela(const Medida &m, const Medida *limite, const QString &nota = QString())
{
  const Tempo t = m.mediana();
  const std::vector<Tempo> o = m.ordenados();
  const QString faixa = o.size() > 1 ? QStringLiteral("%1-%2").arg(o.front().parede, 0, 'f', 3).arg(o.back().parede, 0, 'f', 3)
                                     : QString();
  const QString vezes = limite && limite->taxa() > 0 && m.taxa() > 0
                            ? QStringLiteral("%1x").arg(limite->taxa() / m.taxa(), 0, 'f', 2)
                            : QString();
  std::printf("  %-44s %11s %4zu %10.3f %17s %9.3f %11s %7s  %s\n", qPrintable(m.nome), qPrintable(InteiroBench(m.registros)),
              m.tempos.size(), t.parede, qPrintable(faixa), t.cpu,
              qPrintable(InteiroBench(static_cast<qint64>(m.taxa() + 0.5))), qPrintable(vezes), qPrintable(nota));
}

// A table's last rows: the reading alone and the unzipping, in which no
// database takes part.
void linhasSemBanco(const Medida &leitura, const Medida &zip)
{
  linhaTabela(leitura, nullptr, QStringLiteral("(no database; part of (a))"));
  linhaTabela(zip, nullptr, QStringLiteral("(before the reading; rate in lines/s)"));
  std::printf("\n");
}

void cabecalhoTabela()
{
  std::printf("  %-44s %11s %4s %10s %17s %9s %11s %7s\n", "variant", "records", "runs", "wall s", "wall min-max", "cpu s",
              "records/s", "vs (d)");
  std::printf("  %s\n", QByteArray(120, '-').constData());
}

// Time ratio of two variants over the same records (rates, when their
// record counts differ).
double razao(const Medida &lenta, const Medida &rapida) { return rapida.taxa() / lenta.taxa(); }

// The same by CPU time, which a busy machine disturbs less than wall time.
double razaoCpu(const Medida &lenta, const Medida &rapida)
{
  const double porRegistroLenta = lenta.mediana().cpu / static_cast<double>(lenta.registros);
  const double porRegistroRapida = rapida.mediana().cpu / static_cast<double>(rapida.registros);
  return porRegistroLenta / porRegistroRapida;
}

void linhaRazao(const QString &texto, double razao, bool cumpre, const QString &meta)
{
  std::printf("  %-58s %7.2fx   goal %s: %s\n", qPrintable(texto), razao, qPrintable(meta),
              cumpre ? "met" : "NOT met");
}

struct Opcoes {
  int acoes = 12000;
  int dias = 250;
  qint64 fatia = 100000;
  int repeticoes = 5;
  // --ano-completo: the daily file against its insertion; one run of it
  // moves with the disk by 10-20 %, so its ratio is a median of three.
  int repeticoesDia = 5;
  int repeticoesLiteral = 3;
  int repeticoesAno = 2;
  int buffers = 0;
  bool assincrona = false;
  std::vector<int> blocos;
  bool soDia = false;
  bool semQtAno = false;
  bool semBAno = false;
  bool ordena = false;
  bool soReais = false;
  bool anoCompleto = false;
  QString reais;
  QString pasta;
};

Opcoes leOpcoes(const QCoreApplication &app)
{
  QCommandLineParser p;
  DescreveOpcoesBench(p, QStringLiteral("Benchmark of the quote import (run by hand, never in CI)."));
  const QCommandLineOption acoes(QStringLiteral("acoes"), QStringLiteral("Stocks per day (12000)."), QStringLiteral("N"));
  const QCommandLineOption dias(QStringLiteral("dias"), QStringLiteral("Business days of the year (250)."), QStringLiteral("N"));
  const QCommandLineOption fatia(QStringLiteral("fatia"),
                                 QStringLiteral("Leading records of the yearly file for the record-by-record way (100000)."),
                                 QStringLiteral("N"));
  const QCommandLineOption repeticoes(QStringLiteral("repeticoes"), QStringLiteral("Runs of each daily variant (5)."),
                                      QStringLiteral("N"));
  const QCommandLineOption repeticoesLiteral(QStringLiteral("repeticoes-literal"),
                                             QStringLiteral("Runs of the daily record-by-record way (3)."),
                                             QStringLiteral("N"));
  const QCommandLineOption pasta = OpcaoPastaBench();
  const QCommandLineOption repeticoesAno(QStringLiteral("repeticoes-ano"),
                                         QStringLiteral("Runs of each whole-year variant, (b) and (a) in turn (2)."),
                                         QStringLiteral("N"));
  const QCommandLineOption buffers(QStringLiteral("buffers"),
                                   QStringLiteral("Page cache stored in the restored database (gfix -buffers); "
                                                  "default: none stored, the engine's default applies."),
                                   QStringLiteral("N"));
  const QCommandLineOption semCacheCarga(
      QStringLiteral("sem-cache-carga"),
      QStringLiteral("The import's way without the page cache of its own for a large load (the engine's default)."));
  const QCommandLineOption assincrona(QStringLiteral("escrita-assincrona"),
                                      QStringLiteral("Forced writes off in the restored database (gfix -write async)."));
  const QCommandLineOption blocos(
      QStringLiteral("blocos"),
      QStringLiteral("Extra daily runs of (a) with these quotes per insert statement (1 to %1), comma-separated.")
          .arg(MaximoCotacoesPorBloco),
      QStringLiteral("N,N,..."));
  const QCommandLineOption soDia(QStringLiteral("so-dia"),
                                 QStringLiteral("Build the year database once and time the daily file only."));
  const QCommandLineOption semQtAno(QStringLiteral("sem-qt-ano"),
                                    QStringLiteral("Leave the Qt driver's way (a') out of the yearly file."));
  const QCommandLineOption semBAno(QStringLiteral("sem-b-ano"),
                                   QStringLiteral("Leave the Qt driver's one prepared insert (b) out of the yearly file."));
  const QCommandLineOption soReais(QStringLiteral("so-reais"),
                                   QStringLiteral("Time the year of real records only (no generated files)."));
  const QCommandLineOption ordena(QStringLiteral("ordena"),
                                  QStringLiteral("Also time the yearly file sorted by code and date."));
  const QCommandLineOption reais(QStringLiteral("reais"),
                                 QStringLiteral("Folder of the exchange's real files, whose yearly 2016 file makes a year "
                                                "(default: ../shared/data/cotahist beside the checkout when present; \"\" for none)."),
                                 QStringLiteral("DIR"));
  const QCommandLineOption anoCompleto(
      QStringLiteral("ano-completo"),
      QStringLiteral("Time the user's whole wait, file chosen to final message, on the full year of every record "
                     "(the real day 08/11/2024 on every business day): daily file, on a restore day, real year."));
  p.addOptions({acoes, dias, fatia, repeticoes, repeticoesLiteral, repeticoesAno, buffers, semCacheCarga, assincrona,
                blocos, soDia, semQtAno, semBAno, ordena, soReais, anoCompleto, reais, pasta});
  p.process(app);
  Opcoes o;
  auto numero = [&](const QCommandLineOption &opcao, qint64 atual, qint64 minimo) {
    return NumeroOpcaoBench(p, opcao, atual, minimo);
  };
  o.acoes = static_cast<int>(numero(acoes, o.acoes, 1));
  o.dias = static_cast<int>(numero(dias, o.dias, 1));
  o.fatia = numero(fatia, o.fatia, 1);
  o.repeticoes = static_cast<int>(numero(repeticoes, o.repeticoes, 1));
  o.repeticoesLiteral = static_cast<int>(numero(repeticoesLiteral, o.repeticoesLiteral, 1));
  o.repeticoesAno = static_cast<int>(numero(repeticoesAno, o.repeticoesAno, 1));
  o.buffers = static_cast<int>(numero(buffers, o.buffers, 0));
  o.assincrona = p.isSet(assincrona);
  s_semCacheCarga = p.isSet(semCacheCarga);
  if (p.isSet(blocos)) {
    for (const QString &texto : p.value(blocos).split(u',')) {
      bool ok = false;
      const int n = texto.trimmed().toInt(&ok);
      if (!ok || n < 1 || n > MaximoCotacoesPorBloco)
        throw Falha(QStringLiteral("--blocos precisa de números de 1 a %1.").arg(MaximoCotacoesPorBloco));
      o.blocos.push_back(n);
    }
  }
  o.soDia = p.isSet(soDia);
  o.semQtAno = p.isSet(semQtAno);
  o.semBAno = p.isSet(semBAno);
  o.ordena = p.isSet(ordena);
  o.soReais = p.isSet(soReais);
  o.anoCompleto = p.isSet(anoCompleto);
  o.repeticoesDia = o.repeticoes;
  if (o.anoCompleto && !p.isSet(repeticoes)) {
    o.repeticoes = 1;
    o.repeticoesDia = 3;
  }
  const QString reaisPadrao = PastaReaisPadraoBench();
  o.reais = p.isSet(reais) ? p.value(reais) : (QDir(reaisPadrao).exists() ? reaisPadrao : QString());
  o.pasta = p.value(pasta);
  if (o.anoCompleto && o.reais.isEmpty())
    throw Falha(QStringLiteral("--ano-completo precisa da pasta dos arquivos reais (--reais)."));
  if (o.soReais && (o.soDia || o.reais.isEmpty()))
    throw Falha(QStringLiteral("--so-reais precisa da pasta dos arquivos reais e não combina com --so-dia."));
  return o;
}

int executa(const Opcoes &o)
{
  const TAmbienteBench ambiente(o.pasta, QStringLiteral("bench_importacao"));
  const QString pasta = ambiente.Pasta();
  const QDir dir(pasta);

  TdtmTabelas dtm;
  dtmTabelas = &dtm;
  Banco banco(dtm, pasta);
  auto semCentral = [&] {
    if (QSqlDatabase::contains(dtm.fdconRemoto().Nome()))
      throw Falha(QStringLiteral("algo tentou usar o banco central"));
  };

  // --- files
  ProgressoBench(QStringLiteral("generating the files"));
  Cronometro cronoArquivos;
  ParametrosCotahist pAno;
  pAno.primeiraData = QDate(2024, 1, 2);
  pAno.diasUteis = o.dias;
  pAno.acoes = o.acoes;
  pAno.pctFatorMil = 2;
  const QString txtAno = dir.filePath(QStringLiteral("COTAHIST_A2024.TXT"));
  const QString zipAno = dir.filePath(GeradorCotahist::nomeAnual(2024));
  QDate primeiroDia, ultimoDia;
  QDate dia;
  QString txtDia, zipDia;
  if (!o.soReais) {
    const GeradorCotahist g(pAno);
    primeiroDia = g.datas().first();
    ultimoDia = g.datas().last();
    QString erro;
    if (!g.gravaTxt(txtAno, &erro) || !g.gravaZip(zipAno, FalhaZip::Nenhuma, &erro))
      throw Falha(erro);
  }
  // The same stocks (same seed, same month for the options' series) on the
  // next business day.
  if (!o.soReais) {
    ParametrosCotahist pDia = pAno;
    pDia.primeiraData = ultimoDia.addDays(1);
    pDia.diasUteis = 1;
    const GeradorCotahist g(pDia);
    dia = g.datas().first();
    zipDia = dir.filePath(GeradorCotahist::nomeDiario(dia));
    txtDia = dir.filePath(GeradorCotahist::nomeMembro(zipDia));
    QString erro;
    if (!g.gravaTxt(txtDia, &erro) || !g.gravaZip(zipDia, FalhaZip::Nenhuma, &erro))
      throw Falha(erro);
  }
  const Tempo tempoArquivos = cronoArquivos.tempo();
  // Nothing of the files may still be on its way to the disk while the
  // engine's synchronous writes are timed.
  QFile raiz(pasta);
  if (raiz.open(QIODevice::ReadOnly))
    ::syncfs(raiz.handle());

  // --- the empty database, restored from the build's backup
  ProgressoBench(QStringLiteral("restoring the empty database"));
  const QString vazio = banco.arquivo(QStringLiteral("vazio.fdb"));
  const QString ano = banco.arquivo(QStringLiteral("ano.fdb"));
  Cronometro cronoRestore;
  banco.restaura(QStringLiteral(VELBROOK_BACKUP_LOCAL), vazio);
  banco.ajusta(vazio, o.buffers, o.assincrona);
  const Tempo tempoRestore = cronoRestore.tempo();
  banco.comeca(vazio);
  const QString motor = descreveMotor();
  banco.desconecta();

  // ------------------------------------------------ yearly file, empty database
  // (a) on the whole year also builds the year database of the daily scenario.
  Medida anoCache(QStringLiteral("(a) cached insertion (the import)"));
  Medida anoQt(QStringLiteral("(a') the same through the Qt driver"));
  Medida anoDireto(QStringLiteral("(b) one prepared insert, Qt driver"));
  Medida anoCliente(QStringLiteral("(d) plain loader, client library, %1/stmt").arg(CotacoesPorBlocoCarga));
  Medida anoLeitura(QStringLiteral("    the import's reading only"));
  Medida anoCacheFatia(QStringLiteral("(a) cached insertion, leading slice"));
  Medida anoLiteralFatia(QStringLiteral("(c) IncluiAcao per record, leading slice"));
  Medida anoZip(QStringLiteral("    unzip + integrity check (lines)"));
  int32_t incluidas = 0;

  // (b) and (a) take turns, so neither is always the one that runs on a
  // fresher machine.
  if (!o.soReais)
    g_qtd_itens = static_cast<int32_t>(verificaIntegridade(txtAno));
  Conteudo conteudoAnoCache, conteudoAnoDireto, conteudoAnoQt, conteudoAnoCliente;
  int32_t incluidasAnoQt = 0;
  int32_t incluidasAno = 0;
  Tempo tempoGuarda;
  const int repeticoesAno = o.soReais ? 0 : o.soDia ? 1 : o.repeticoesAno;
  for (int i = 0; i < repeticoesAno; ++i) {
    if (!o.soDia) {
      ProgressoBench(QStringLiteral("year, run %1 of %2: (d) the plain loader into the empty database").arg(i + 1).arg(o.repeticoesAno));
      banco.comeca(vazio);
      anoCliente.tempos.push_back(carregaSimples(txtAno, anoCliente.registros));
      if (i == 0)
        conteudoAnoCliente = conteudo();
      if (!o.semBAno) {
        ProgressoBench(QStringLiteral("year, run %1 of %2: (b) one prepared insert into the empty database").arg(i + 1).arg(o.repeticoesAno));
        banco.comeca(vazio);
        anoDireto.tempos.push_back(insereDireto(txtAno, 0, anoDireto.registros));
        if (i == 0)
          conteudoAnoDireto = conteudo();
      }
      if (i == 0 && !o.semQtAno) {
        ProgressoBench(QStringLiteral("year: (a') the Qt driver's way into the empty database"));
        banco.comeca(vazio);
        anoQt.tempos.push_back(importaCache(txtAno, 0, anoQt.registros, incluidasAnoQt, CotacoesPorBloco,
                                            TInclusaoCotacoes::Via::Qt));
        conteudoAnoQt = conteudo();
      }
    }
    ProgressoBench(QStringLiteral("year, run %1 of %2: (a) cached insertion into the empty database").arg(i + 1).arg(repeticoesAno));
    banco.comeca(vazio);
    anoCache.tempos.push_back(importaCache(txtAno, 0, anoCache.registros, incluidas));
    if (i == 0) {
      incluidasAno = incluidas;
      conteudoAnoCache = conteudo();
      Cronometro cronoGuarda;
      banco.guarda(ano);
      tempoGuarda = cronoGuarda.tempo();
    }
  }
  banco.desconecta();
  semCentral();

  int32_t incluidasFatiaCache = 0, incluidasFatiaLiteral = 0;
  Conteudo conteudoFatiaCache, conteudoFatiaLiteral;
  if (!o.soDia && !o.soReais) {
    ProgressoBench(QStringLiteral("year: reading only, and the unpacking with the integrity check"));
    anoLeitura.tempos.push_back(soLeitura(txtAno, anoLeitura.registros));
    anoZip.tempos.push_back(extraiEVerifica(zipAno, pasta, anoZip.registros));

    ProgressoBench(QStringLiteral("year: (a) and (c) on the leading %1 records").arg(o.fatia));
    g_qtd_itens = static_cast<int32_t>(o.fatia + 1);
    banco.comeca(vazio);
    anoCacheFatia.tempos.push_back(importaCache(txtAno, o.fatia, anoCacheFatia.registros, incluidasFatiaCache));
    conteudoFatiaCache = conteudo();
    banco.comeca(vazio);
    anoLiteralFatia.tempos.push_back(importaLiteral(txtAno, o.fatia, anoLiteralFatia.registros, incluidasFatiaLiteral));
    conteudoFatiaLiteral = conteudo();
    banco.desconecta();
    semCentral();
  }

  // ------------------------------------- a year of the exchange's real records
  Medida realCache(QStringLiteral("(a) cached insertion (the import, %1/stmt)").arg(CotacoesPorBloco));
  Medida realQt(QStringLiteral("(a') the same through the Qt driver"));
  Medida realCliente(QStringLiteral("(d) plain loader, client library, %1/stmt").arg(CotacoesPorBlocoCarga));
  std::vector<Medida> realBlocos;
  std::vector<int32_t> incluidasRealBlocos(o.blocos.size(), 0);
  std::vector<bool> realBlocosIguais(o.blocos.size(), true);
  for (int n : o.blocos)
    realBlocos.emplace_back(QStringLiteral("(a) with %1 quote(s) per statement").arg(n));
  Conteudo conteudoRealCache, conteudoRealQt, conteudoRealCliente;
  int32_t incluidasReal = 0, incluidasRealQt = 0;
  const QString txtReal = o.soDia || o.reais.isEmpty() ? QString() : anoDeRegistrosReais(o.reais, dir, o.dias);
  if (!txtReal.isEmpty()) {
    g_qtd_itens = static_cast<int32_t>(verificaIntegridade(txtReal));
    // The import and the loader take turns (import, loader, import, ...),
    // so that neither always runs on a machine the other just warmed or
    // left busy; the other statement sizes follow each pair, the Qt
    // driver's way runs once at the end.
    for (int i = 0; i < o.repeticoesAno; ++i) {
      ProgressoBench(QStringLiteral("real year, run %1 of %2: (a), then (d)").arg(i + 1).arg(o.repeticoesAno));
      banco.comeca(vazio);
      realCache.tempos.push_back(importaCache(txtReal, 0, realCache.registros, incluidasReal));
      if (i == 0)
        conteudoRealCache = conteudo();
      banco.comeca(vazio);
      realCliente.tempos.push_back(carregaSimples(txtReal, realCliente.registros));
      if (i == 0)
        conteudoRealCliente = conteudo();
      for (size_t b = 0; b < o.blocos.size(); ++b) {
        banco.comeca(vazio);
        realBlocos[b].tempos.push_back(
            importaCache(txtReal, 0, realBlocos[b].registros, incluidasRealBlocos[b], o.blocos[b]));
        if (i == 0)
          realBlocosIguais[b] = conteudo() == conteudoRealCache && incluidasRealBlocos[b] == incluidasReal;
      }
    }
    if (!o.semQtAno) {
      ProgressoBench(QStringLiteral("real year: (a') the Qt driver's way"));
      banco.comeca(vazio);
      realQt.tempos.push_back(importaCache(txtReal, 0, realQt.registros, incluidasRealQt, CotacoesPorBloco,
                                           TInclusaoCotacoes::Via::Qt));
      conteudoRealQt = conteudo();
    }
    banco.desconecta();
  }

  // ------------------------------- the yearly file sorted by code and date
  Medida ordenadoCache(QStringLiteral("(a) cached insertion, file sorted"));
  Medida ordenadoCliente(QStringLiteral("(d) plain loader, file sorted"));
  Conteudo conteudoOrdenadoCache, conteudoOrdenadoCliente;
  int32_t incluidasOrdenado = 0;
  if (o.ordena && !o.soDia && !o.soReais) {
    ProgressoBench(QStringLiteral("year sorted by code and date: (d) and (a)"));
    const QString txtOrdenado = ordenaPorCodigoEData(txtAno, dir.filePath(QStringLiteral("COTAHIST_A2024_ORDENADO.TXT")));
    g_qtd_itens = static_cast<int32_t>(verificaIntegridade(txtOrdenado));
    banco.comeca(vazio);
    ordenadoCliente.tempos.push_back(carregaSimples(txtOrdenado, ordenadoCliente.registros));
    conteudoOrdenadoCliente = conteudo();
    banco.comeca(vazio);
    ordenadoCache.tempos.push_back(importaCache(txtOrdenado, 0, ordenadoCache.registros, incluidasOrdenado));
    conteudoOrdenadoCache = conteudo();
    banco.desconecta();
  }

  // -------------------------------------------- daily file, year database
  Medida diaCache(QStringLiteral("(a) cached insertion (the import, %1/stmt)").arg(CotacoesPorBloco));
  Medida diaQt(QStringLiteral("(a') the same through the Qt driver"));
  Medida diaDireto(QStringLiteral("(b) one prepared insert, Qt driver"));
  Medida diaCliente(QStringLiteral("(d) plain loader, client library, %1/stmt").arg(CotacoesPorBlocoCarga));
  Medida diaLiteral(QStringLiteral("(c) IncluiAcao per record"));
  Medida diaLeitura(QStringLiteral("    the import's reading only"));
  Medida diaZip(QStringLiteral("    unzip + integrity check (lines)"));
  Conteudo conteudoDiaCache, conteudoDiaLiteral, conteudoDiaDireto, conteudoDiaQt, conteudoDiaCliente;
  int32_t incluidasDiaQt = 0;
  qint64 acoesNovasDia = 0;
  int32_t incluidasDiaCache = 0, incluidasDiaLiteral = 0;

  // The other sizes of the insert statements, taking turns run by run.
  std::vector<Medida> diaBlocos;
  std::vector<int32_t> incluidasBlocos(o.blocos.size(), 0);
  std::vector<bool> blocosIguais(o.blocos.size(), true);
  for (int n : o.blocos)
    diaBlocos.emplace_back(QStringLiteral("(a) with %1 quote(s) per statement").arg(n));
  if (!o.soReais) {
    ProgressoBench(QStringLiteral("day: (d), (a) and (a') in turn, %1 runs").arg(o.repeticoes));
    g_qtd_itens = static_cast<int32_t>(verificaIntegridade(txtDia));
    for (int i = 0; i < o.repeticoes; ++i) {
      banco.comeca(ano);
      diaCliente.tempos.push_back(carregaSimples(txtDia, diaCliente.registros));
      if (i == 0)
        conteudoDiaCliente = conteudo();
      banco.comeca(ano);
      diaCache.tempos.push_back(importaCache(txtDia, 0, diaCache.registros, incluidasDiaCache));
      if (i == 0) {
        conteudoDiaCache = conteudo();
        acoesNovasDia = conteudoDiaCache.acoes - conteudoAnoCache.acoes;
      }
      banco.comeca(ano);
      diaQt.tempos.push_back(importaCache(txtDia, 0, diaQt.registros, incluidasDiaQt, CotacoesPorBloco,
                                          TInclusaoCotacoes::Via::Qt));
      if (i == 0)
        conteudoDiaQt = conteudo();
    }
    if (!o.blocos.empty())
      ProgressoBench(QStringLiteral("day: (a) with other statement sizes, %1 runs each").arg(o.repeticoes));
    for (int i = 0; i < o.repeticoes; ++i) {
      for (size_t b = 0; b < o.blocos.size(); ++b) {
        banco.comeca(ano);
        diaBlocos[b].tempos.push_back(importaCache(txtDia, 0, diaBlocos[b].registros, incluidasBlocos[b], o.blocos[b]));
        if (i == 0)
          blocosIguais[b] = conteudo() == conteudoDiaCache && incluidasBlocos[b] == incluidasDiaCache;
      }
    }
    ProgressoBench(QStringLiteral("day: (b) one prepared insert, %1 runs").arg(o.repeticoes));
    for (int i = 0; i < o.repeticoes; ++i) {
      banco.comeca(ano);
      diaDireto.tempos.push_back(insereDireto(txtDia, 0, diaDireto.registros));
      if (i == 0)
        conteudoDiaDireto = conteudo();
    }
    ProgressoBench(QStringLiteral("day: (c) IncluiAcao per record, %1 runs").arg(o.repeticoesLiteral));
    for (int i = 0; i < o.repeticoesLiteral; ++i) {
      banco.comeca(ano);
      diaLiteral.tempos.push_back(importaLiteral(txtDia, 0, diaLiteral.registros, incluidasDiaLiteral));
      if (i == 0)
        conteudoDiaLiteral = conteudo();
    }
    banco.desconecta();
    semCentral();
    for (int i = 0; i < o.repeticoes; ++i) {
      diaLeitura.tempos.push_back(soLeitura(txtDia, diaLeitura.registros));
      diaZip.tempos.push_back(extraiEVerifica(zipDia, pasta, diaZip.registros));
    }
  }

  // ----------------------------------------------------------------- report
  const QString fmt = QStringLiteral("dd/MM/yyyy");
  std::printf("\nQuote import benchmark\n");
  std::printf("  machine: %s, %d threads\n", qPrintable(QSysInfo::prettyProductName()), QThread::idealThreadCount());
  std::printf("  local database: restored from the build's backup with gbak; %s\n", qPrintable(motor));
  std::printf("  work folder: %s%s\n", qPrintable(pasta), o.pasta.isEmpty() ? " (removed at the end)" : "");
  if (!o.soReais) {
    std::printf("  %d stocks a day (mix: %d%% fractional, %d%% options, %d%% forwards, %d%% funds, rest cash market)\n",
                o.acoes, pAno.pctFracionario, pAno.pctOpcoes, pAno.pctTermo, pAno.pctFundos);
    std::printf("  year %s..%s (%d business days), daily file %s\n", qPrintable(primeiroDia.toString(fmt)),
                qPrintable(ultimoDia.toString(fmt)), o.dias, qPrintable(dia.toString(fmt)));
    std::printf("\nPreparation\n");
    std::printf("  %-60s %9.1f s\n", "generating the yearly and daily files (TXT + ZIP)", tempoArquivos.parede);
    std::printf("  %-60s %9.1f s\n", "restoring the empty database (gbak -c, gfix)", tempoRestore.parede);
    std::printf("  %-60s %9.1f s\n",
                qPrintable(QStringLiteral("building the year database (%1 quotes, by (a) below)").arg(InteiroBench(anoCache.registros))),
                anoCache.tempos.front().parede);
    std::printf("  %-60s %9.1f s\n", qPrintable(QStringLiteral("keeping a copy of it (%1)").arg(megabytes(ano))),
                tempoGuarda.parede);
    std::printf("  files: yearly %s (ZIP %s), daily %s (ZIP %s)\n", qPrintable(megabytes(txtAno)),
                qPrintable(megabytes(zipAno)), qPrintable(megabytes(txtDia)), qPrintable(megabytes(zipDia)));

    std::printf("\nScenario 1: daily file (%s records) into a database holding %d days x %d stocks\n",
                qPrintable(InteiroBench(diaCache.registros)), o.dias, o.acoes);
    std::printf("  each run starts from a copy of the year database; the median run is shown\n\n");
    cabecalhoTabela();
    linhaTabela(diaCache, &diaCliente);
    for (size_t b = 0; b < diaBlocos.size(); ++b)
      linhaTabela(diaBlocos[b], &diaCliente, blocosIguais[b] ? QStringLiteral("(same tables as (a))") : QStringLiteral("(tables DIFFER from (a))"));
    linhaTabela(diaQt, &diaCliente);
    linhaTabela(diaDireto, &diaCliente);
    linhaTabela(diaCliente, &diaCliente);
    linhaTabela(diaLiteral, &diaCliente);
    linhasSemBanco(diaLeitura, diaZip);
    linhaRazao(QStringLiteral("(a)/(d) time"), razao(diaCache, diaCliente), razao(diaCache, diaCliente) <= 1.2,
               QStringLiteral("<= 1.2x"));
    std::printf("  %-58s %7.3f s  goal < 1 s: %s\n", "(a) wall time", diaCache.mediana().parede,
                diaCache.mediana().parede < 1 ? "met" : "NOT met");
    std::printf("  %-58s %7.2fx\n", "(a')/(a) time: the Qt driver's way over the import's", razao(diaQt, diaCache));
    std::printf("  (a) and (a') give identical tables: %s\n",
                conteudoDiaCache == conteudoDiaQt && incluidasDiaCache == incluidasDiaQt ? "yes" : "NO");
    std::printf("  (a) and (d) give identical tables: %s\n", conteudoDiaCache == conteudoDiaCliente ? "yes" : "NO");
    linhaRazao(QStringLiteral("(a)/(b) time"), razao(diaCache, diaDireto), razao(diaCache, diaDireto) <= 1.5,
               QStringLiteral("<= 1.5x"));
    std::printf("  %-58s %7.2fx\n", "(a)/(b) cpu time", razaoCpu(diaCache, diaDireto));
    linhaRazao(QStringLiteral("(c)/(a) time"), razao(diaLiteral, diaCache), razao(diaLiteral, diaCache) >= 5,
               QStringLiteral(">= 5x"));
    std::printf("  %-58s %7.2fx\n", "(c)/(b) time: the bound of (c)/(a), one insert per quote", razao(diaLiteral, diaDireto));
    std::printf("  driver without its dialogs and closing steps (unzip + check + (a)): %.3f s\n",
                diaZip.mediana().parede + diaCache.mediana().parede);
    std::printf("  new stocks in the daily file: %s; quotes inserted: (a) %d, (c) %d\n", qPrintable(InteiroBench(acoesNovasDia)),
                incluidasDiaCache, incluidasDiaLiteral);
    std::printf("  tables after (a): %s; %s\n", qPrintable(conteudoDiaCache.acao()), qPrintable(conteudoDiaCache.cotacao()));
    std::printf("  tables after (c): %s; %s\n", qPrintable(conteudoDiaLiteral.acao()), qPrintable(conteudoDiaLiteral.cotacao()));
    std::printf("  (a) and (c) give identical tables: %s\n",
                conteudoDiaCache == conteudoDiaLiteral && incluidasDiaCache == incluidasDiaLiteral ? "yes" : "NO");
    std::printf("  (a) and (b) give identical COTACAO: %s\n", conteudoDiaCache.mesmasCotacoes(conteudoDiaDireto) ? "yes" : "NO");
  }

  if (!o.soDia && !o.soReais) {
    std::printf("\nScenario 2: yearly file (%s records) into an empty database\n", qPrintable(InteiroBench(anoCache.registros)));
    std::printf("  (b) and (a) %d run(s) each, in turn; the others one run; (c) only on the leading %s records\n"
                "  (the whole year would take too long),",
                o.repeticoesAno, qPrintable(InteiroBench(anoLiteralFatia.registros)));
    std::printf(" compared with (a) on the same slice from the same empty database\n\n");
    cabecalhoTabela();
    linhaTabela(anoCache, &anoCliente);
    if (!anoQt.tempos.empty())
      linhaTabela(anoQt, &anoCliente);
    if (!anoDireto.tempos.empty())
      linhaTabela(anoDireto, &anoCliente);
    linhaTabela(anoCliente, &anoCliente);
    linhaTabela(anoCacheFatia, &anoCliente);
    linhaTabela(anoLiteralFatia, &anoCliente);
    linhasSemBanco(anoLeitura, anoZip);
    linhaRazao(QStringLiteral("(a)/(d) time, whole year"), razao(anoCache, anoCliente), razao(anoCache, anoCliente) <= 1.2,
               QStringLiteral("<= 1.2x"));
    if (!anoQt.tempos.empty()) {
      std::printf("  %-58s %7.2fx\n", "(a')/(a) time: the Qt driver's way over the import's", razao(anoQt, anoCache));
      std::printf("  (a) and (a') give identical tables on the year: %s\n",
                  conteudoAnoCache == conteudoAnoQt && incluidasAno == incluidasAnoQt ? "yes" : "NO");
    }
    std::printf("  (a) and (d) give identical tables on the year: %s\n",
                conteudoAnoCache == conteudoAnoCliente ? "yes" : "NO");
    if (!anoDireto.tempos.empty()) {
      linhaRazao(QStringLiteral("(a)/(b) time, whole year"), razao(anoCache, anoDireto), razao(anoCache, anoDireto) <= 1.5,
                 QStringLiteral("<= 1.5x"));
      std::printf("  %-58s %7.2fx\n", "(a)/(b) cpu time, whole year", razaoCpu(anoCache, anoDireto));
    }
    linhaRazao(QStringLiteral("(c)/(a) time, leading slice"), razao(anoLiteralFatia, anoCacheFatia),
               razao(anoLiteralFatia, anoCacheFatia) >= 5, QStringLiteral(">= 5x"));
    linhaRazao(QStringLiteral("(c) on the slice against (a) on the whole year, by rate"), razao(anoLiteralFatia, anoCache),
               razao(anoLiteralFatia, anoCache) >= 5, QStringLiteral(">= 5x"));
    std::printf("  quotes inserted: (a) whole year %d; slice (a) %d, (c) %d\n", incluidasAno, incluidasFatiaCache,
                incluidasFatiaLiteral);
    std::printf("  tables after (a) on the year: %s; %s\n", qPrintable(conteudoAnoCache.acao()),
                qPrintable(conteudoAnoCache.cotacao()));
    std::printf("  slice, after (a): %s; %s\n", qPrintable(conteudoFatiaCache.acao()), qPrintable(conteudoFatiaCache.cotacao()));
    std::printf("  slice, after (c): %s; %s\n", qPrintable(conteudoFatiaLiteral.acao()),
                qPrintable(conteudoFatiaLiteral.cotacao()));
    std::printf("  (a) and (c) give identical tables on the slice: %s\n",
                conteudoFatiaCache == conteudoFatiaLiteral && incluidasFatiaCache == incluidasFatiaLiteral ? "yes" : "NO");
    if (!anoDireto.tempos.empty())
      std::printf("  (a) and (b) give identical COTACAO on the year: %s\n",
                  conteudoAnoCache.mesmasCotacoes(conteudoAnoDireto) ? "yes" : "NO");
  }

  if (!txtReal.isEmpty()) {
    std::printf("\nScenario 3: a year of the exchange's real records (%s records) into an empty database\n",
                qPrintable(InteiroBench(realCache.registros)));
    std::printf("  the sessions of %s repeated over %d business days, their dates rewritten\n\n", qPrintable(o.reais), o.dias);
    cabecalhoTabela();
    linhaTabela(realCache, &realCliente);
    for (size_t b = 0; b < realBlocos.size(); ++b)
      linhaTabela(realBlocos[b], &realCliente,
                  realBlocosIguais[b] ? QStringLiteral("(same tables as (a))") : QStringLiteral("(tables DIFFER from (a))"));
    if (!realQt.tempos.empty())
      linhaTabela(realQt, &realCliente);
    linhaTabela(realCliente, &realCliente);
    std::printf("\n  wall s run by run, in the order they ran:\n");
    for (size_t i = 0; i < realCache.tempos.size(); ++i)
      std::printf("    %zu: (a) %7.3f   (d) %7.3f\n", i + 1, realCache.tempos[i].parede, realCliente.tempos[i].parede);
    std::printf("\n");
    linhaRazao(QStringLiteral("(a)/(d) time, real year (medians)"), razao(realCache, realCliente),
               razao(realCache, realCliente) <= 1.2, QStringLiteral("<= 1.2x"));
    std::printf("  %-58s %7.2fx\n", "(a)/(d) cpu time, real year", razaoCpu(realCache, realCliente));
    if (!realQt.tempos.empty()) {
      std::printf("  %-58s %7.2fx\n", "(a')/(a) time: the Qt driver's way over the import's", razao(realQt, realCache));
      std::printf("  (a) and (a') give identical tables: %s\n",
                  conteudoRealCache == conteudoRealQt && incluidasReal == incluidasRealQt ? "yes" : "NO");
    }
    std::printf("  tables after (a): %s; %s\n", qPrintable(conteudoRealCache.acao()), qPrintable(conteudoRealCache.cotacao()));
    std::printf("  (a) and (d) give identical tables: %s\n", conteudoRealCache == conteudoRealCliente ? "yes" : "NO");
  }
  if (!ordenadoCache.tempos.empty()) {
    std::printf("\nScenario 4: the yearly file sorted by code and date, into an empty database\n\n");
    cabecalhoTabela();
    linhaTabela(ordenadoCache, &anoCliente);
    linhaTabela(ordenadoCliente, &anoCliente);
    std::printf("\n");
    std::printf("  %-58s %7.2fx\n", "(a) in file order over (a) sorted", razao(anoCache, ordenadoCache));
    std::printf("  %-58s %7.2fx\n", "(d) in file order over (d) sorted", razao(anoCliente, ordenadoCliente));
    std::printf("  sorted (a) gives the tables of (a) in file order: %s\n",
                conteudoOrdenadoCache == conteudoAnoCache && incluidasOrdenado == incluidasAno ? "yes" : "NO");
    std::printf("  sorted (a) gives the COTACAO of (a) in file order: %s\n",
                conteudoOrdenadoCache.mesmasCotacoes(conteudoAnoCache) ? "yes" : "NO");
  }

  semCentral();
  std::printf("\nCentral database: never reached (its connection was never even set up).\n");
  std::printf("Not measured: the file dialog, the sequence checks and the closing steps of the import\n"
              "(central corrections, compaction with gbak), which need a user or the central database.\n");
  std::fflush(stdout);

  dtm.FechaConexoes();
  dtmTabelas = nullptr;
  const bool iguais = conteudoDiaCache == conteudoDiaLiteral && conteudoFatiaCache == conteudoFatiaLiteral &&
                      conteudoDiaCache == conteudoDiaQt && conteudoDiaCache == conteudoDiaCliente &&
                      (anoQt.tempos.empty() || conteudoAnoCache == conteudoAnoQt) &&
                      (anoCliente.tempos.empty() || conteudoAnoCache == conteudoAnoCliente) &&
                      (realQt.tempos.empty() || conteudoRealCache == conteudoRealQt) &&
                      (txtReal.isEmpty() || conteudoRealCache == conteudoRealCliente) &&
                      std::all_of(realBlocosIguais.begin(), realBlocosIguais.end(), [](bool b) { return b; }) &&
                      incluidasDiaCache == incluidasDiaLiteral && incluidasFatiaCache == incluidasFatiaLiteral &&
                      std::all_of(blocosIguais.begin(), blocosIguais.end(), [](bool b) { return b; });
  return iguais ? 0 : 2;
}


// ------------------------------------------------------------ the waits

// The user of the waits: picks the file in the open dialog, and the moments
// of that choice and of the final message are taken, with the tools' time.
// Any other message before the final one is counted as a failure; a question
// after it (the split detection) is answered No.
class TUsuarioEspera : public Dialogs::Responder {
public:
  QString arquivo;
  qint64 escolhido = 0, final = 0;
  qint64 ferramentasEscolha = 0, ferramentasFinal = 0;
  QString mensagem;
  int outras = 0;

  void Recomeca(const QString &caminho)
  {
    arquivo = caminho;
    escolhido = final = ferramentasEscolha = ferramentasFinal = 0;
    mensagem.clear();
    outras = 0;
  }
  bool respond(Dialogs::Kind tipo, const QString &texto) override
  {
    if (escolhido && !final && tipo == Dialogs::Kind::Information) {
      final = AgoraNsBench();
      ferramentasFinal = Tools::TempoEmFerramentasMs();
      mensagem = texto;
      return true;
    }
    if (final)
      return false;
    std::fprintf(stderr, "bench_importacao: dialog: %s\n", qPrintable(texto));
    ++outras;
    return false;
  }
  int runModal(QDialog &d) override
  {
    auto *dialogo = qobject_cast<QFileDialog *>(&d);
    if (!dialogo || final)
      return QDialog::Rejected;
    dialogo->setDirectory(QFileInfo(arquivo).absolutePath());
    dialogo->selectFile(QLatin1Char('"') + QFileInfo(arquivo).fileName() + QLatin1Char('"'));
    escolhido = AgoraNsBench();
    ferramentasEscolha = Tools::TempoEmFerramentasMs();
    return QDialog::Accepted;
  }
};

int executaEspera(const Opcoes &o)
{
  const TAmbienteBench ambiente(o.pasta, QStringLiteral("bench_importacao"));
  const QDir dir(ambiente.Pasta());
  TdtmTabelas::DefineDriverRemoto(QStringLiteral("QMYSQL"));
  TdtmTabelas dtm;
  dtmTabelas = &dtm;
  TUsuarioEspera usuario;
  Dialogs::setResponder(&usuario);
  ShellOpen::setOpener([](const QString &) { return true; });
  // The wait boxes of the pulls painted as the program paints them.
  InstalaAvisosSincronizacao();
  g_vlr_page_size = QStringLiteral("8192");

  const QString arquivo = ObtemArquivoBancoLocal();
  const QString backup = ObtemArquivoBackupLocal();
  const QString modelo = dir.filePath(QStringLiteral("ano.fdb"));
  const QString vazio = dir.filePath(QStringLiteral("vazio.fdb"));
  const QString downloads = dir.filePath(QStringLiteral("arquivos"));
  QDir().mkpath(downloads);

  ProgressoBench(QStringLiteral("the full year of every record over %1 days").arg(o.dias));
  const std::vector<QDate> datas = DiasAnoCompletoBench(o.dias);
  const QStringList feriados = g_lis_feriados;
  const qint64 cotacoesAno = CarregaAnoCompletoBench(dtm, arquivo, o.reais, dir, datas);
  ConectaBancoBench(dtm, arquivo);
  ExecutaComandosBench({
      QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '%1')").arg(TCentralBench::CpfAdministrador),
      QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
      QStringLiteral("insert into PARAMETRO_SISTEMA (IDF_ULT_USUARIO, IDF_ULT_PERFIL) values (1, 1)"),
  });
  dtm.FechaConexoes();
  CopiaBench(arquivo, modelo);
  RestauraBancoVazioBench(vazio);
  ConectaBancoBench(dtm, vazio);
  ExecutaComandosBench({
      QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '%1')").arg(TCentralBench::CpfAdministrador),
      QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
      QStringLiteral("insert into PARAMETRO_SISTEMA (IDF_ULT_USUARIO, IDF_ULT_PERFIL) values (1, 1)"),
  });
  dtm.FechaConexoes();

  // The next business day's file: the real day's records under its date.
  QDate dia = datas.back().addDays(1);
  while (dia.dayOfWeek() > 5 || feriados.contains(dia.toString(QStringLiteral("dd/MM/yyyy"))))
    dia = dia.addDays(1);
  const TDiaRealBench real = LeDiaRealBench(o.reais, dir);
  const QString textoDia = dir.filePath(QStringLiteral("COTAHIST_D%1.TXT").arg(dia.toString(QStringLiteral("ddMMyyyy"))));
  GravaTextoDiasBench(real, {dia}, textoDia);
  const QString zipDia = dir.filePath(QStringLiteral("COTAHIST_D%1.ZIP").arg(dia.toString(QStringLiteral("ddMMyyyy"))));
  if (!MontaArquivoCentral(textoDia, zipDia))
    throw Falha(zipDia + QStringLiteral(": não foi possível gravar"));
  // The year of real records (anoDeRegistrosReais), zipped as a yearly file.
  const QString textoReal = anoDeRegistrosReais(o.reais, dir, o.dias);
  const QString zipReal = dir.filePath(QStringLiteral("COTAHIST_A2016.ZIP"));
  if (!MontaArquivoCentral(textoReal, zipReal))
    throw Falha(zipReal + QStringLiteral(": não foi possível gravar"));
  // The full year's records as a yearly file, into the empty database.
  QString textoAno, zipAno;
  if (!o.soDia) {
    textoAno = dir.filePath(QStringLiteral("COTAHIST_A%1.TXT").arg(datas.back().year()));
    GravaTextoDiasBench(real, datas, textoAno);
    zipAno = dir.filePath(QStringLiteral("COTAHIST_A%1.ZIP").arg(datas.back().year()));
    if (!MontaArquivoCentral(textoAno, zipAno))
      throw Falha(zipAno + QStringLiteral(": não foi possível gravar"));
  }
  qint64 registrosReais = 0;
  {
    Leitor leitor(textoReal);
    QByteArray linha;
    while (leitor.proxima(linha))
      registrosReais += linha.startsWith("01");
  }

  ProgressoBench(QStringLiteral("loading the central database"));
  const TCentralBench central(QStringLiteral("velbrook_bench_importacao"), feriados);
  central.Configura();
  g_des_servidor = QStringLiteral("127.0.0.1");
  g_ip_servidor = QStringLiteral("127.0.0.1");

  struct Caso {
    const char *nome;
    QString zip;
    QString base;
    QDate hoje;
    bool restauraHoje;
    qint64 cotacoes;  // after the import
  };
  std::vector<Caso> casos = {
      {"import_day", zipDia, modelo, dia, false, cotacoesAno + real.registros.size()},
      {"import_day_restore", zipDia, modelo, dia, true, cotacoesAno + real.registros.size()},
      {"import_real_year", zipReal, vazio, QDate(2017, 1, 16), false, registrosReais},
      {"import_year_file", zipAno, vazio, QDate(datas.back().year() + 1, 1, 15), false, cotacoesAno},
  };
  if (o.soDia)
    casos.resize(1);
  std::vector<std::vector<double>> totais(casos.size()), ferramentas(casos.size());
  // Where the wait splits: the commit of the quotes (the import's hook just
  // after it), the tools' time up to there.
  std::vector<std::vector<double>> insercoes(casos.size()), ferramentasInsercao(casos.size());
  qint64 fimInsercao = 0, ferramentasFimInsercao = 0;
  usaAntesDoEnvioCentral([&] {
    fimInsercao = AgoraNsBench();
    ferramentasFimInsercao = Tools::TempoEmFerramentasMs();
  });
  // The program's end after the import (the compaction started), and that
  // compaction's own time and tools' time, after the end.
  std::vector<std::vector<double>> fins(casos.size()), compactacoes(casos.size()),
      ferramentasCompactacao(casos.size());
  const QString resultadoCuidado = dir.filePath(QStringLiteral("cuidado.txt"));
  // The independent insertion of the daily file's rows into a copy of the
  // same year database, taking turns with the daily import (before it on
  // even runs, after it on odd ones); the day's rows each leaves.
  const QString copiaInsercao = dir.filePath(QStringLiteral("insercao.fdb"));
  std::vector<double> insercoesIndependentes;
  TInsercaoBench ultimaInsercao;
  TDiaBench diaInsercao, diaImportacao;
  QString motorImportacao;
  auto insereIndependente = [&](int r) {
    ProgressoBench(QStringLiteral("run %1 of %2: the independent insertion of the day").arg(r + 1).arg(o.repeticoesDia));
    dtm.FechaConexoes();
    CopiaBench(modelo, copiaInsercao);
    ultimaInsercao = InsereTextoBench(copiaInsercao, textoDia);
    insercoesIndependentes.push_back(ultimaInsercao.ms);
    const TDiaBench linhas = LeDiaBench(copiaInsercao, dia);
    if (ultimaInsercao.cotacoes != real.registros.size() || linhas.cotacoes != real.registros.size())
      throw Falha(QStringLiteral("a inserção independente deixou %1").arg(linhas.Texto()));
    diaInsercao = linhas;
    QFile::remove(copiaInsercao);
  };
  // The yearly file's load against the same rows inserted independently
  // into a copy of the empty database with a page cache sized to the load:
  // the pages of the file the import left (measured after its first run),
  // the independent insertion right after each import.
  std::vector<double> cargasAno;
  int paginasAno = 0;
  qint64 bytesAno = 0;
  TInsercaoBench insercaoAno;
  TDiaBench cotacoesImportadasAno, cotacoesInseridasAno;
  auto corridas = [&](size_t caso) { return caso == 0 ? o.repeticoesDia : o.repeticoes; };
  for (int r = 0; r < std::max(o.repeticoes, o.repeticoesDia); ++r) {
    for (size_t i = 0; i < casos.size(); ++i) {
      const Caso &c = casos[i];
      if (r >= corridas(i))
        continue;
      if (i == 0 && r % 2 == 0)
        insereIndependente(r);
      ProgressoBench(QStringLiteral("run %1 of %2: %3").arg(r + 1).arg(corridas(i)).arg(QLatin1String(c.nome)));
      dtm.FechaConexoes();
      CopiaBench(c.base, arquivo);
      QFile::remove(backup);
      const QString escolhido = QDir(downloads).filePath(QFileInfo(c.zip).fileName());
      CopiaBench(c.zip, escolhido);
      Clock::fixa(QDateTime(c.hoje, QTime(19, 0)));
      const QDate ultRestore = c.restauraHoje ? c.hoje.addDays(-g_nro_dias_restore) : c.hoje.addDays(-1);
      ConectaBancoBench(dtm, arquivo);
      ConfiguraConexaoRemota(g_ip_servidor, qEnvironmentVariable("VELBROOK_TEST_MYSQL_PORT"));
      ExecutaComandosBench({QStringLiteral("update PARAMETRO_SISTEMA set DAT_ULT_RESTORE = '%1'")
                                .arg(ultRestore.toString(Qt::ISODate))});
      g_cpf_administrador = TCentralBench::CpfAdministrador;
      g_cpf_usuario = TCentralBench::CpfAdministrador;
      g_idf_usuario = 1;
      g_idf_perfil = 1;
      g_idc_atraso_atualizacao = false;
      g_lis_feriados = feriados;
      const QString mercado0 = ObtemSqlTipoMercado(0);
      g_dat_cot_maxima = ObtemDatCotMaxima(mercado0);
      g_dat_cot_minima = ObtemDatCotMinima(mercado0);
      dtmTabelas->ibtransAcoes().Commit();
      if (i == 0 && motorImportacao.isEmpty())
        motorImportacao = descreveMotor();

      usuario.Recomeca(escolhido);
      if (!ExecutaAbrirImporta(QStringLiteral("N")) || !usuario.final || usuario.outras > 0)
        throw Falha(QStringLiteral("%1: a importação não chegou à mensagem final").arg(QLatin1String(c.nome)));
      totais[i].push_back(double(usuario.final - usuario.escolhido) / 1e6);
      ferramentas[i].push_back(double(usuario.ferramentasFinal - usuario.ferramentasEscolha));
      insercoes[i].push_back(double(fimInsercao - usuario.escolhido) / 1e6);
      ferramentasInsercao[i].push_back(double(ferramentasFimInsercao - usuario.ferramentasEscolha));
      std::fprintf(stderr, "... %s: \"%s\"\n", c.nome, qPrintable(usuario.mensagem));
      if (c.zip == zipAno && paginasAno == 0) {
        bytesAno = QFileInfo(arquivo).size();
        paginasAno = int((bytesAno + 8191) / 8192);
      }

      // The program's end: the connections closed, the compaction the
      // import marked due started; it runs after the exit.
      if (!VerCompactacaoPendente())
        throw Falha(QStringLiteral("%1: a compactação não ficou pendente").arg(QLatin1String(c.nome)));
      DefineCuidadoBench(resultadoCuidado);
      const qint64 fim0 = AgoraNsBench();
      ConcluiEncerramento();
      fins[i].push_back(double(AgoraNsBench() - fim0) / 1e6);
      // Just started: its process cannot have ended already.
      if (!VerCompactacaoEmAndamento())
        throw Falha(QStringLiteral("%1: a compactação não foi iniciada").arg(QLatin1String(c.nome)));
      const TCuidadoBench feito = AguardaCuidadoBench(resultadoCuidado);
      compactacoes[i].push_back(feito.totalMs);
      ferramentasCompactacao[i].push_back(feito.ferramentasMs);
      if (VerCompactacaoPendente())
        throw Falha(QStringLiteral("%1: a compactação ficou pendente").arg(QLatin1String(c.nome)));
      ConectaBancoBench(dtm, arquivo);

      // What it left: its quotes, the care dates, a backup of them.
      const QString linha = ConsultaLocalBench(QStringLiteral("select (select count(*) from COTACAO), DAT_ULT_RESTORE from "
                                                       "PARAMETRO_SISTEMA"));
      const QDate restoreEsperado = c.restauraHoje ? c.hoje : ultRestore;
      const QString esperada = QStringLiteral("%1 %2").arg(c.cotacoes).arg(restoreEsperado.toString(QStringLiteral("dd/MM/yyyy")));
      if (linha != esperada)
        throw Falha(QStringLiteral("%1: o banco ficou \"%2\", devia ficar \"%3\"").arg(QLatin1String(c.nome), linha, esperada));
      dtm.FechaConexoes();
      if (c.zip == zipDia)
        diaImportacao = LeDiaBench(arquivo, dia);
      if (c.zip == zipAno)
        cotacoesImportadasAno = LeDiaBench(arquivo, QDate());
      ConfereBackupBench(dtm, backup, dir, c.cotacoes);
      Clock::libera();
      if (c.zip == zipAno) {
        ProgressoBench(QStringLiteral("run %1 of %2: the independent load of the yearly file, %3 pages of cache")
                           .arg(r + 1)
                           .arg(o.repeticoes)
                           .arg(paginasAno));
        CopiaBench(vazio, copiaInsercao);
        // Stored in the header, as the import stores its own: the engine
        // takes no cache asked for by an attachment.
        const Tools::Resultado gfix = Tools::Executa(
            Tools::Ferramenta::Gfix, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-buffers"),
                                      QString::number(paginasAno), copiaInsercao});
        if (!gfix.ok())
          throw Falha(QStringLiteral("gfix -buffers %1: %2").arg(paginasAno).arg(gfix.saida.trimmed()));
        insercaoAno = InsereTextoBench(copiaInsercao, textoAno);
        if (insercaoAno.motor.paginasCache != paginasAno)
          throw Falha(QStringLiteral("a carga independente rodou com %1 páginas de cache, não %2")
                          .arg(insercaoAno.motor.paginasCache)
                          .arg(paginasAno));
        cargasAno.push_back(insercaoAno.ms);
        cotacoesInseridasAno = LeDiaBench(copiaInsercao, QDate());
        QFile::remove(copiaInsercao);
        if (cotacoesInseridasAno != cotacoesImportadasAno)
          throw Falha(QStringLiteral("o ano importado (%1) difere do inserido à parte (%2)")
                          .arg(cotacoesImportadasAno.Texto(), cotacoesInseridasAno.Texto()));
      }
      if (i == 0 && r % 2 == 1)
        insereIndependente(r);
    }
  }
  if (diaImportacao != diaInsercao)
    throw Falha(QStringLiteral("o dia importado (%1) difere do inserido à parte (%2)")
                    .arg(diaImportacao.Texto(), diaInsercao.Texto()));
  std::printf("\nImport as the user waits for it: from the file chosen to the final message\n");
  std::printf("  the full year: %s quotes (the real day's %s records on %d business days, %s to %s);\n"
              "  the daily file of %s; the real year: %s records; median of %d run(s) of the daily file, %d of the others\n\n",
              qPrintable(InteiroBench(cotacoesAno)), qPrintable(InteiroBench(real.registros.size())), o.dias,
              qPrintable(datas.front().toString(Qt::ISODate)), qPrintable(datas.back().toString(Qt::ISODate)),
              qPrintable(dia.toString(Qt::ISODate)), qPrintable(InteiroBench(registrosReais)), o.repeticoesDia,
              o.repeticoes);
  for (size_t i = 0; i < casos.size(); ++i)
    ImprimeEsperaBench(casos[i].nome, MedianaBench(totais[i]), MedianaBench(ferramentas[i]));
  std::printf("\n");
  for (size_t i = 0; i < casos.size(); ++i)
    std::printf("  %-20s up to the commit (unpacking, checks, insertion) %7.0f ms, tools %5.0f ms;"
                " after it (upload, pulls, bounds, care) %7.0f ms, tools %5.0f ms\n",
                casos[i].nome, MedianaBench(insercoes[i]), MedianaBench(ferramentasInsercao[i]),
                MedianaBench(totais[i]) - MedianaBench(insercoes[i]),
                MedianaBench(ferramentas[i]) - MedianaBench(ferramentasInsercao[i]));
  // The end after the restore day's import starts the whole compaction; its
  // tools run after the exit, none in the wait.
  if (casos.size() > 1)
    ImprimeEsperaBench("end_with_care", MedianaBench(fins[1]), 0);
  for (size_t i = 0; i < casos.size(); ++i)
    std::printf("  %s: the program's end %.0f ms; the compaction after it total_ms=%.0f tool_ms=%.0f\n",
                casos[i].nome, MedianaBench(fins[i]), MedianaBench(compactacoes[i]), MedianaBench(ferramentasCompactacao[i]));

  // The daily wait against the independent insertion of its rows, run by
  // run in the order they ran.
  std::printf("\nThe daily file's whole wait against an independent insertion of its %s rows into a copy of the\n"
              "same year database (the client library's own interfaces, one transaction, %d-row execute blocks)\n",
              qPrintable(InteiroBench(real.registros.size())), 32);
  std::printf("  the import ran on:    %s\n", qPrintable(motorImportacao));
  std::printf("  the insertion ran on: %s\n", qPrintable(ultimaInsercao.motor.Texto()));
  std::vector<double> razoes;
  for (size_t r = 0; r < insercoesIndependentes.size(); ++r) {
    razoes.push_back(totais[0][r] / insercoesIndependentes[r]);
    std::printf("    run %zu: import_day %7.0f ms, insertion %7.0f ms, %.2fx\n", r + 1, totais[0][r],
                insercoesIndependentes[r], razoes.back());
  }
  std::printf("  the day's rows, the same after both: %s\n", qPrintable(diaImportacao.Texto()));
  std::printf("wait insertion_day total_ms=%.0f tool_ms=0\n", MedianaBench(insercoesIndependentes));
  const double razaoDia = MedianaBench(razoes);
  std::printf("ratio import_day_to_insertion=%.2f (median of the runs' ratios; goal <= 1.15: %s)\n", razaoDia,
              razaoDia <= 1.15 ? "met" : "NOT met");
  if (!cargasAno.empty()) {
    const size_t k = casos.size() - 1;
    std::printf("\nThe yearly file of %s quotes into the empty database against an independent load of its rows\n"
                "(the same insertion) on a page cache sized to the load: the pages of the file the import left,\n"
                "%s bytes, %.0f a quote\n",
                qPrintable(InteiroBench(cotacoesAno)), qPrintable(InteiroBench(bytesAno)),
                double(bytesAno) / double(cotacoesAno));
    std::printf("  the import's own cache for it: %d pages (the memory available now); the load ran on: %s\n",
                PaginasCacheDimensionada(cotacoesAno, 8192, Memoria::BytesDisponiveis()),
                qPrintable(insercaoAno.motor.Texto()));
    std::vector<double> razoesAno;
    for (size_t r = 0; r < cargasAno.size(); ++r) {
      razoesAno.push_back(totais[k][r] / cargasAno[r]);
      std::printf("    run %zu: import_year_file %7.0f ms, load %7.0f ms, %.2fx\n", r + 1, totais[k][r], cargasAno[r],
                  razoesAno.back());
    }
    std::printf("wait load_year_sized_cache total_ms=%.0f tool_ms=0\n", MedianaBench(cargasAno));
    const double razaoAno = MedianaBench(razoesAno);
    std::printf("ratio import_year_to_sized_load=%.2f (median of the runs' ratios; goal <= 1.15: %s)\n", razaoAno,
                razaoAno <= 1.15 ? "met" : "NOT met");
  }
  std::printf("Results: every import left its quotes, its care dates and a backup that restores to them.\n");
  std::fflush(stdout);
  usaAntesDoEnvioCentral({});
  dtmTabelas = nullptr;
  ShellOpen::setOpener({});
  Dialogs::setResponder(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char **argv)
{
  const int cuidado = ExecutaCuidadoBench(argc, argv);
  if (cuidado >= 0)
    return cuidado;
  return ExecutaProgramaBench(argc, argv, "bench_importacao", [](const QCoreApplication &app) {
    const Opcoes o = leOpcoes(app);
    return o.anoCompleto ? executaEspera(o) : executa(o);
  });
}
