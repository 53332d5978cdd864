/*
 * Gives the waiting-time benchmarks a throwaway central database, a year of quotes built from one
 * real day, and a way to time the compaction that a second process runs after the program ends.
 * The real day's records are rewritten for each date, imported once and kept as a gbak backup,
 * from which each later load restores its database. For the compaction, the program is registered
 * to start itself again with a switch; that process leaves its code and times in a result file,
 * which the first one polls for. Failures are thrown as Falha, and queries go through the global
 * dtmTabelas, which must therefore be set first.
 */
#include "bench/EsperaBench.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "platform/Settings.h"
#include "platform/Tools.h"
#include "quotes/import/Importacao.h"
#include "quotes/import/InclusaoCotacoes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <chrono>
#include <cstdio>

#include <unistd.h>

using ComandosSql::escreve;

// The same constant goes into the seed and into the settings written by Configura, so the two
// sides agree on who the administrator is.
const QString TCentralBench::CpfAdministrador = QStringLiteral("41809327504");
const QString TCentralBench::CpfUsuario = QStringLiteral("12345678909");

namespace {

QString le(const QString &caminho)
{
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    throw Falha(caminho + QStringLiteral(": ") + f.errorString());
  return QString::fromUtf8(f.readAll());
}

// Runs a Firebird tool as SYSDBA and turns a failed result into Falha, quoting the given arguments
// and the tool's own output.
void ferramenta(Tools::Ferramenta f, const QStringList &argumentos)
{
  const Tools::Resultado r = Tools::Executa(f, QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} + argumentos);
  if (!r.ok())
    throw Falha(QStringLiteral("%1: %2").arg(argumentos.join(QLatin1Char(' ')), r.saida.trimmed()));
}

// Counts through dtmTabelas, not through a module passed in, so callers that connect a `dtm` of
// their own need it to be that same object. The commit ends the transaction the select ran in
// before the caller closes the connection.
qint64 contaCotacoes()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar2();
  escreve(q, {"select count(*) from COTACAO"});
  q.Open();
  const qint64 n = q.Fields(0).AsInteger();
  q.Close();
  dtmTabelas->ibtransAcoes().Commit();
  return n;
}

}  // namespace

// ---------------------------------------------------------------- central

TCentralBench::TCentralBench(const QString &prefixo, const QStringList &feriados)
{
  // An empty variable counts as missing, and all four are checked before anything is created on
  // the server.
  for (const char *nome : {"VELBROOK_TEST_MYSQL_PORT", "VELBROOK_TEST_MYSQL_ADMIN_CNF", "VELBROOK_TEST_MYSQL_APP_USER",
                           "VELBROOK_TEST_MYSQL_APP_PASSWORD"})
    if (qEnvironmentVariableIsEmpty(nome))
      throw Falha(QStringLiteral("sem servidor central: defina VELBROOK_TEST_MYSQL_PORT, "
                                 "VELBROOK_TEST_MYSQL_ADMIN_CNF, VELBROOK_TEST_MYSQL_APP_USER e "
                                 "VELBROOK_TEST_MYSQL_APP_PASSWORD (como scripts/test)"));
  m_cnf = qEnvironmentVariable("VELBROOK_TEST_MYSQL_ADMIN_CNF");
  m_conta = qEnvironmentVariable("VELBROOK_TEST_MYSQL_APP_USER");
  m_banco = QStringLiteral("%1_%2").arg(prefixo).arg(QCoreApplication::applicationPid());
  // The removal runs first because process ids are reused and an earlier run may have left a
  // database of this name. No database is selected, as this one does not exist yet.
  mysql(QString(),
        remocao() + QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;").arg(m_banco));
  m_criado = true;
  const QString central = QStringLiteral(VELBROOK_CENTRAL_DIR) + QLatin1Char('/');
  // Schema, seed, holidays, user and grants are joined into one script and sent in one client run;
  // the tables must come before the rows. Each replace and arg works on its own piece before it is
  // appended, so a percent sign in the schema is never taken for a placeholder.
  QString sql = le(central + QStringLiteral("schema.sql"));
  sql += le(central + QStringLiteral("seed.sql")).replace(QStringLiteral("@CPF_ADMINISTRADOR@"), CpfAdministrador);
  QStringList linhas;
  // A holiday "25/12/2023" becomes the row ('2023-12-25', 'Feriado', 'S', 'S').
  for (const QString &f : feriados)
    linhas << QStringLiteral("('%1', 'Feriado', 'S', 'S')")
                  .arg(QDate::fromString(f, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate));
  // With no holidays the statement is left out, since VALUES with no row is a syntax error.
  if (!linhas.isEmpty())
    sql += QStringLiteral("\nINSERT INTO feriado VALUES %1;\n").arg(linhas.join(QStringLiteral(", ")));
  sql += QStringLiteral("INSERT INTO usuario (cpf_usuario, nom_usuario, cod_senha, idt_status) "
                        "VALUES ('%1', 'Usuario Bench', 4321, 'A');\n")
             .arg(CpfUsuario);
  sql += le(central + QStringLiteral("grants.sql"))
             .replace(QStringLiteral("@BANCO@"), m_banco)
             .replace(QStringLiteral("@CONTA@"), m_conta);
  mysql(m_banco, sql);
}

TCentralBench::~TCentralBench()
{
  if (!m_criado)
    return;
  // An exception leaving a destructor would end the process, so a failed removal is only printed.
  try {
    mysql(QString(), remocao());
  } catch (const Falha &e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
}

void TCentralBench::Configura() const
{
  Settings::setValue(Settings::ServidorEndereco, QStringLiteral("127.0.0.1"));
  Settings::setValue(Settings::ServidorPorta, qEnvironmentVariable("VELBROOK_TEST_MYSQL_PORT"));
  Settings::setValue(Settings::ServidorBanco, m_banco);
  // The production account is the one the constructor granted rights to; the development account
  // gets a name that is given none here.
  Settings::setValue(Settings::ServidorContaProducao, m_conta);
  Settings::setValue(Settings::ServidorContaDesenvolvimento, QStringLiteral("conta_inexistente"));
  Settings::setValue(Settings::ServidorSenha, qEnvironmentVariable("VELBROOK_TEST_MYSQL_APP_PASSWORD"));
  Settings::setValue(Settings::GeralCpfAdministrador, CpfAdministrador);
  Settings::setValue(Settings::GeralSite, QStringLiteral("localhost"));
}

// Dropping a database keeps its table grants; they go with it here.
QString TCentralBench::remocao() const
{
  // IF EXISTS lets the same text serve before the first creation and at the end. The grant tables
  // are edited directly, so the server goes on using its copy in memory until FLUSH PRIVILEGES.
  return QStringLiteral("DROP DATABASE IF EXISTS `%1`;\n"
                        "DELETE FROM mysql.tables_priv WHERE Db = '%1';\n"
                        "DELETE FROM mysql.db WHERE Db = '%1';\n"
                        "FLUSH PRIVILEGES;\n")
      .arg(m_banco);
}

// The account's secret stays in its option file, never on a command line.
void TCentralBench::mysql(const QString &banco, const QString &sql) const
{
  // The mysql client accepts --defaults-extra-file only as its first option, so it must stay at
  // the head of the list.
  QStringList argumentos{QStringLiteral("--defaults-extra-file=") + m_cnf,
                         QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--batch")};
  if (!banco.isEmpty())
    argumentos << banco;
  QProcess p;
  p.start(QStringLiteral("mysql"), argumentos);
  if (!p.waitForStarted(10000))
    throw Falha(QStringLiteral("mysql: ") + p.errorString());
  p.write(sql.toUtf8());
  // The client reads statements until its input ends; without this close it would wait for more
  // and the run would last until the five-minute limit below.
  p.closeWriteChannel();
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw Falha(QStringLiteral("mysql: ") + QString::fromUtf8(p.readAllStandardError()).trimmed());
}

// ------------------------------------------------------------ the full year

std::vector<QDate> DiasAnoCompletoBench(int dias)
{
  // Also sets the program-wide holiday list, so code reading it later sees the calendar these days
  // were chosen by. The days start in 2023 and must end by 2026, the last year whose holidays are
  // listed.
  g_lis_feriados = FeriadosFixosBench(2022, 2026);
  return DiasUteisBench(QDate(2023, 1, 2), dias, g_lis_feriados);
}

TDiaRealBench LeDiaRealBench(const QString &pastaReais, const QDir &dir)
{
  const QString zip = QDir(pastaReais).filePath(QStringLiteral("COTAHIST_D08112024.ZIP"));
  QDir().mkpath(dir.filePath(QStringLiteral("dia-real")));
  const QString texto =
      ExtraiArquivoZip(zip, dir.filePath(QStringLiteral("dia-real")), QStringLiteral("COTAHIST_D08112024.TXT"));
  TDiaRealBench real;
  LeitorLinhas leitor(texto);
  if (!leitor.Abre())
    throw Falha(texto + QStringLiteral(": não foi possível ler"));
  QByteArray linha;
  // Only the header (00) and the quote records (01) are kept; the trailer is dropped because
  // GravaTextoDiasBench writes one with its own count.
  while (leitor.Proxima(linha)) {
    if (linha.startsWith("00"))
      real.cabecalho = linha;
    else if (linha.startsWith("01"))
      real.registros << linha;
  }
  if (real.cabecalho.isEmpty() || real.registros.isEmpty())
    throw Falha(zip + QStringLiteral(": sem registros"));
  return real;
}

void GravaTextoDiasBench(const TDiaRealBench &real, const std::vector<QDate> &dias, const QString &destino)
{
  QFile saida(destino);
  if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Falha(destino + QStringLiteral(": não foi possível gravar"));
  // The header of a file made on its last day: its year and that day, as
  // the import wants them (columns 12-15 and 24-31).
  QByteArray cabecalho = real.cabecalho;
  // Offsets count from 0, so 11 is column 12 and 23 is column 24; the last byte touched is the
  // 31st, hence the size test. For a last day of 29/12/2023, "2023" and "20231229" are written
  // over the old text and the length stays the same.
  if (!dias.empty() && cabecalho.size() >= 31) {
    cabecalho.replace(11, 4, QByteArray::number(dias.back().year()));
    cabecalho.replace(23, 8, dias.back().toString(QStringLiteral("yyyyMMdd")).toLatin1());
  }
  saida.write(cabecalho + "\r\n");
  qint64 linhas = 1;
  for (const QDate &dia : dias) {
    const QByteArray data = dia.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    QByteArray bloco;
    // A record has 245 columns and the line end adds 2, so 247 bytes each hold the whole day
    // without regrowing the block.
    bloco.reserve(real.registros.size() * 247);
    // Taken by value: the date in columns 3 to 10 is replaced in a copy, and `real` stays as read
    // for the next day. All other columns repeat, so every day has the same codes and prices.
    for (QByteArray registro : real.registros) {
      registro.replace(2, 8, data);
      bloco += registro;
      bloco += "\r\n";
    }
    saida.write(bloco);
    linhas += real.registros.size();
  }
  // The total includes header and trailer: 2 days of 3 records give 1 + 6 + 1 = 8, written as
  // "00000000008" in columns 32 to 42.
  ++linhas;
  QByteArray trailer = cabecalho.left(31).replace(0, 2, "99");
  trailer.append(QByteArray::number(linhas).rightJustified(11, '0'));
  saida.write(trailer.leftJustified(245, ' ') + "\r\n");
  if (!saida.flush())
    throw Falha(destino + QStringLiteral(": não foi possível gravar"));
}

qint64 CarregaAnoCompletoBench(TdtmTabelas &dtm, const QString &arquivo, const QString &pastaReais, const QDir &dir,
                               const std::vector<QDate> &dias)
{
  // The backup lives beside the program's folder, outside the work folder, so it outlasts the run.
  // Its name holds just the first day and the number of days, as in ANO_20230102_250.fbk; to
  // rebuild it from other real records, delete it. `dias` must not be empty.
  const QString pastaCache = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../ano-completo"));
  QDir().mkpath(pastaCache);
  const QString cache = QDir(pastaCache).filePath(
      QStringLiteral("ANO_%1_%2.fbk").arg(dias.front().toString(QStringLiteral("yyyyMMdd"))).arg(dias.size()));
  if (!QFileInfo::exists(cache)) {
    std::fprintf(stderr, "... making the full year once (%zu days of the real day's records) into %s\n", dias.size(),
                 qPrintable(cache));
    const QString texto = dir.filePath(QStringLiteral("ANO_COMPLETO.TXT"));
    GravaTextoDiasBench(LeDiaRealBench(pastaReais, dir), dias, texto);
    RestauraBancoVazioBench(arquivo);
    ConectaBancoBench(dtm, arquivo);
    {
      TInclusaoCotacoes inclusao(CotacoesPorBloco, TInclusaoCotacoes::Via::Cliente);
      inclusao.Inicia();
      LeitorLinhas leitor(texto);
      if (!leitor.Abre())
        throw Falha(texto + QStringLiteral(": não foi possível ler"));
      TRegistroCotacao registro;
      QByteArrayView linha;
      while (leitor.Proxima(linha))
        if (LeRegistroCotahist(linha, registro) == LeituraCotahist::Cotacao && !inclusao.Inclui(registro))
          throw Falha(QStringLiteral("Erro ao incluir ação \"%1\".").arg(inclusao.CodigoComErro()));
      if (!inclusao.Conclui())
        throw Falha(QStringLiteral("Erro ao incluir ação \"%1\".").arg(inclusao.CodigoComErro()));
      inclusao.Confirma();
    }
    dtm.ibtransAcoes().Commit();
    dtm.FechaConexoes();
    QFile::remove(texto);
    // The backup is made under another name and renamed when complete, so an interrupted gbak
    // never leaves a partial file that the existence test would accept.
    const QString parcial = cache + QStringLiteral(".parcial");
    QFile::remove(parcial);
    ferramenta(Tools::Ferramenta::Gbak, {QStringLiteral("-b"), arquivo, parcial});
    if (!QFile::rename(parcial, cache))
      throw Falha(cache + QStringLiteral(": não foi possível gravar"));
  }
  // Done even when the backup was just made, so first and later runs start from an equally
  // restored file with 8192-byte pages. gbak -c refuses to overwrite, hence the removal.
  QFile::remove(arquivo);
  ferramenta(Tools::Ferramenta::Gbak, {QStringLiteral("-c"), QStringLiteral("-page"), QStringLiteral("8192"), cache, arquivo});
  ConectaBancoBench(dtm, arquivo);
  const qint64 cotacoes = contaCotacoes();
  dtm.FechaConexoes();
  return cotacoes;
}

// Proves a backup by restoring it to a file of its own and counting the quotes there. The file is
// removed before the comparison, so a mismatch leaves nothing behind, and `dtm` ends disconnected.
void ConfereBackupBench(TdtmTabelas &dtm, const QString &backup, const QDir &dir, qint64 cotacoes)
{
  const QString restaurado = dir.filePath(QStringLiteral("confere_backup.fdb"));
  QFile::remove(restaurado);
  ferramenta(Tools::Ferramenta::Gbak, {QStringLiteral("-c"), backup, restaurado});
  ConectaBancoBench(dtm, restaurado);
  const qint64 n = contaCotacoes();
  dtm.FechaConexoes();
  QFile::remove(restaurado);
  if (n != cotacoes)
    throw Falha(QStringLiteral("o backup %1 restaura %2 cotações, deviam ser %3").arg(backup).arg(n).arg(cotacoes));
}

void ImprimeEsperaBench(const char *caso, double totalMs, double ferramentasMs)
{
  std::printf("wait %s total_ms=%.0f tool_ms=%.0f\n", caso, totalMs, ferramentasMs);
  // Flushed so the line appears at once even when the output goes to a pipe or file.
  std::fflush(stdout);
}

void CopiaBench(const QString &origem, const QString &destino)
{
  // QFile::copy does not overwrite, so the old file goes first. The copy is then opened without
  // truncation just to fsync it, which keeps its pending disk writes out of whatever is timed
  // next.
  QFile::remove(destino);
  QFile saida(destino);
  if (!QFile::copy(origem, destino) || !saida.open(QIODevice::ReadWrite) || ::fsync(saida.handle()) != 0)
    throw Falha(QStringLiteral("não foi possível copiar %1 para %2").arg(origem, destino));
}

// A steady clock is unaffected by changes of the system time, but its origin is arbitrary: only
// differences between two readings mean anything.
qint64 AgoraNsBench()
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Answers the first row alone, its fields joined by spaces, or an empty string when there is no
// row.
QString ConsultaLocalBench(const QString &sql)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar2();
  q.SqlClear();
  q.SqlAdd(sql);
  q.Open();
  QStringList campos;
  if (!q.Eof())
    for (int i = 0; i < q.FieldCount(); ++i)
      campos << q.Fields(i).AsString();
  q.Close();
  dtmTabelas->ibtransAcoes().Commit();
  return campos.join(QLatin1Char(' '));
}

// ------------------------------------------------- the care after the end

void DefineCuidadoBench(const QString &arquivo)
{
  // A result left by an earlier run would end the wait in AguardaCuidadoBench at once.
  QFile::remove(arquivo);
  DefineProgramaCompactacao(QCoreApplication::applicationFilePath(), {QStringLiteral("--cuidado-bench"), arquivo});
}

int ExecutaCuidadoBench(int argc, char **argv)
{
  // Answers -1 for an ordinary start, so the caller can go on with its own main. Otherwise
  // argument 2 is the result file and those from 3 on are handed to the compaction.
  if (argc < 3 || qstrcmp(argv[1], "--cuidado-bench") != 0)
    return -1;
  QCoreApplication app(argc, argv);
  const QStringList argumentos = app.arguments();
  const qint64 t0 = AgoraNsBench();
  const int codigo = ExecutaCompactacaoPendente(argumentos.mid(3));
  const double ms = double(AgoraNsBench() - t0) / 1e6;
  // QSaveFile puts the file in place only at commit, so the polling process never reads half a
  // result. The text is code, total and tool milliseconds, such as "0 5200 4900".
  QSaveFile f(argumentos[2]);
  if (f.open(QIODevice::WriteOnly)) {
    f.write(QStringLiteral("%1 %2 %3").arg(codigo).arg(ms, 0, 'f', 0).arg(Tools::TempoEmFerramentasMs()).toUtf8());
    f.commit();
  }
  return codigo;
}

TCuidadoBench AguardaCuidadoBench(const QString &arquivo, bool aceitaAdiada)
{
  // 30 * 60 * 20 waits of 50 ms make about 30 minutes; after that the read below raises Falha
  // because the file is still missing.
  for (int i = 0; i < 30 * 60 * 20 && !QFileInfo::exists(arquivo); ++i)
    QThread::msleep(50);
  const QStringList partes = le(arquivo).split(QLatin1Char(' '));
  QFile::remove(arquivo);
  if (partes.size() != 3)
    throw Falha(arquivo + QStringLiteral(": resultado da compactação ilegível"));
  TCuidadoBench c;
  c.codigo = partes[0].toInt();
  c.totalMs = partes[1].toDouble();
  c.ferramentasMs = partes[2].toDouble();
  // Code 3 passes only when the caller accepts it through `aceitaAdiada`; any other nonzero code
  // is a failure.
  if (c.codigo != 0 && !(aceitaAdiada && c.codigo == 3))
    throw Falha(QStringLiteral("a compactação após o encerramento terminou com o código %1").arg(c.codigo));
  return c;
}

QString PastaReaisPadraoBench()
{
  const QString fonte = qEnvironmentVariable("VELBROOK_SOURCE_DIR");
  // The folder beside the source tree is used only if it exists; otherwise the fixed path is
  // returned unchecked, and a missing file shows when it is read.
  if (!fonte.isEmpty()) {
    const QString aoLado = QDir(fonte).absoluteFilePath(QStringLiteral("../shared/data/cotahist"));
    if (QDir(aoLado).exists())
      return QDir::cleanPath(aoLado);
  }
  return QStringLiteral("/work/shared/data/cotahist");
}
