// Timing program of the start-up as the user waits for it: from the program's
// start to the main window painted (offscreen), on a local database with a
// year of generated quotes, for the first start of an ordinary weekday (the
// purge), of a Tuesday (the purge), of a Monday (the compaction's backup;
// once more with its restore due), of the day after a holiday (the
// compaction), and for a later start of the same day (no care), the baseline
// of every ratio. Each start is a program of its own (offscreen, on a
// 1920 x 1080 screen unless QT_QPA_PLATFORM chooses another): this one
// started again with --filho, "today" fixed through the clock, the whole
// start-up as the program runs it, timed until the main window paints and
// then until the sign-in dialog paints (the same paint hook). The later
// start signs in on the remembered password and, a moment after, the user
// chooses "Sair": its handler ends the process, timed to the exit with
// nothing due; every other start cancels the sign-in. Every start begins on
// a fresh copy of the same database, and after it the bench checks what the daily care left against what it must
// leave, worked out by plain statements on the copy: the quotes, stocks,
// lists and holidays of the purge, the care dates, the backup. It then times
// the daily care alone (and the purge's cut-off date alone) in this process,
// on another fresh copy, to show where the time goes.
//
// The start-up talks to the central database: like bench_lista_negra it needs
// the test server that scripts/test starts, through the environment it
// exports (VELBROOK_TEST_MYSQL_PORT, VELBROOK_TEST_MYSQL_ADMIN_CNF,
// VELBROOK_TEST_MYSQL_APP_USER, VELBROOK_TEST_MYSQL_APP_PASSWORD); it loads a
// central database of its own and drops it at the end.
//
// --ano-completo puts the full year of every record (EsperaBench.h) in place
// of the generated one and times the four waits, later start, purge day,
// compaction day and restore day, each printed as
// "wait <case> total_ms=<n> tool_ms=<n>" (tool_ms: the time inside gbak and
// gfix), checking each time that the backup left restores. Every run also
// prints "wait sign_in_after_main_window" (the later start's main window
// painted to its sign-in dialog painted) and "wait quit_nothing_due" (its
// "Sair" to the process's end).
//
// The compaction day only marks the compaction due; each program then ends
// as the program ends, which starts the compaction in a program of its own
// (this one again, --cuidado-bench). The bench times that end to the exit
// (end_ms; on the restore day the line "wait end_with_care"), waits for the
// compaction (its time and its tools' time are printed), and only then
// checks the database; on the restore day it also times a start of the same
// day right after that end, which waits for the compaction
// ("wait start_during_care"). On a database as large as the full year's,
// that start puts the compaction's restore off and waits for its backup
// alone; the start's own end then runs the compaction again, backup and
// restore, and that second one is the compaction the bench waits for,
// times and checks.
//
//   bench_inicializacao [--acoes N] [--dias N] [--repeticoes N] [--ano-completo [--so-carga-morta]] [--pasta DIR]
//
// With --ano-completo it also times a start after a yearly import killed
// during its load ("wait start_after_killed_load"): a program of its own
// (this one, --carga-morta) loads the real day's records on the business
// days after the year into the year's database, on the import's own page
// cache and insertion, and is killed once it has sent 1,500,000 quotes; the
// later start of the day then finds the file beside the database and
// rebuilds it. The bench checks the rebuilt database (every quote of the
// year, gfix -v -n silent, the file gone) and, on another killed copy,
// times the other way, a sweep (gfix -sweep), and counts what gfix -v -n
// reports before and after it.
//
// Run by hand; never by CI.

#include "bench/AmbienteBench.h"
#include "bench/EsperaBench.h"
#include "core/app/Inicializacao.h"
#include "core/app/MenuPrincipal.h"
#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/data/CacheCarga.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "core/session/SenhaUsuario.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Processes.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Tools.h"
#include "quotes/import/ArquivoCotahist.h"
#include "quotes/import/InclusaoCotacoes.h"
#include "quotes/screens/Registro.h"
#include "registers/Registro.h"
#include "reports/Registro.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include <unistd.h>

using ComandosSql::escreve;

namespace {

const char *const kNome = "bench_inicializacao";

// The offscreen platform's own screen is 800 x 600; the program's main
// window fills a desktop's, and its first paints cost with its size. Left
// as it is when the platform is chosen by hand (QT_QPA_PLATFORM).
bool g_telaDesktop = false;
const char *const kTelaDesktop =
    R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})";

QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

// ------------------------------------------------------------ the child

// The first paint of the main window and of the sign-in dialog, each with
// the time spent in the tools until then. Once the dialog has painted, the
// user answers it: OK on the remembered password, or Cancel.
class TMarcaJanela : public QObject {
public:
  explicit TMarcaJanela(bool entra) : m_entra(entra) {}
  qint64 pintada = 0, ferramentasMs = 0;
  qint64 senhaPintada = 0, ferramentasSenhaMs = 0;

protected:
  bool eventFilter(QObject *objeto, QEvent *e) override
  {
    if (e->type() != QEvent::Paint)
      return false;
    if (!pintada && frmMenuPrincipal && objeto == frmMenuPrincipal) {
      pintada = AgoraNsBench();
      ferramentasMs = Tools::TempoEmFerramentasMs();
    } else if (!senhaPintada && frmSenhaUsuario && objeto == frmSenhaUsuario) {
      senhaPintada = AgoraNsBench();
      ferramentasSenhaMs = Tools::TempoEmFerramentasMs();
      const bool entra = m_entra;
      QTimer::singleShot(0, frmSenhaUsuario, [entra] {
        if (entra)
          frmSenhaUsuario->btnOK->click();
        else
          frmSenhaUsuario->btnCancelar->click();
      });
    }
    return false;
  }

private:
  bool m_entra;
};

// The sign-in dialog runs as the program runs it, so that it paints; every
// other modal form is cancelled.
class TRespostaFilho : public TRespostaBench {
public:
  using TRespostaBench::TRespostaBench;
  int runModal(QDialog &dialogo) override
  {
    return &dialogo == frmSenhaUsuario ? dialogo.exec() : int(QDialog::Rejected);
  }
};

// How long the signed-in user looks at the main window before "Sair".
constexpr int kAntesDeSairMs = 1000;

// The program's start-up with "today" fixed. It prints "JANELA <ns> <ms>"
// for the main window's first paint and the time spent in the tools until
// then, "SENHA <ns> <ms>" for the sign-in dialog's, and "FIM <ns>" for the
// moment its end began. With `sai` the user signs in (the remembered
// password) and, a moment later, chooses "Sair": its handler ends the
// process as the program's own end does. Otherwise the sign-in is cancelled
// and the program ends as it ends then (starting the compaction when it is
// due).
int executaFilho(const QString &pasta, const QDate &dia, bool sai)
{
  DefineCuidadoBench(QDir(pasta).filePath(QStringLiteral("cuidado.txt")));
  QApplication &app = *qApp;
  Desktop::Prepara(app);
  RegistraAcoesMenuPrincipal();
  RegistraTelasCadastros();
  RegistraCotacoes();
  RegistraRelatorios();
  Clock::fixa(QDateTime(dia, QTime(8, 30)));
  // It sees no launcher running, so it ends nobody's process.
  QDir().mkpath(QDir(pasta).filePath(QStringLiteral("proc")));
  Processes::usaRaizProc(QDir(pasta).filePath(QStringLiteral("proc")));
  ProgramEnd::setHandler([](int codigo) { throw ProgramEnd::Encerrado(codigo); });
  TRespostaFilho resposta(kNome);
  Dialogs::setResponder(&resposta);
  TMarcaJanela marca(sai);
  app.installEventFilter(&marca);
  bool encerrado = false;
  try {
    ExecutaInicializacao();
  } catch (const ProgramEnd::Encerrado &) {
    encerrado = true;
  }
  app.removeEventFilter(&marca);
  if (!marca.pintada || !marca.senhaPintada || encerrado == sai || resposta.mensagens > 0)
    return 1;
  std::printf("JANELA %lld %lld\nSENHA %lld %lld\n", static_cast<long long>(marca.pintada),
              static_cast<long long>(marca.ferramentasMs), static_cast<long long>(marca.senhaPintada),
              static_cast<long long>(marca.ferramentasSenhaMs));
  if (!sai) {
    Dialogs::setResponder(nullptr);
    const qint64 fim = AgoraNsBench();
    ConcluiEncerramento();
    std::printf("FIM %lld\n", static_cast<long long>(fim));
    std::fflush(stdout);
    return 0;
  }
  std::fflush(stdout);
  // The real end from here on: "Sair" ends the process itself.
  QTimer::singleShot(kAntesDeSairMs, frmMenuPrincipal, [] {
    ProgramEnd::setHandler({});
    std::printf("FIM %lld\n", static_cast<long long>(AgoraNsBench()));
    std::fflush(stdout);
    frmMenuPrincipal->miteSair->trigger();
  });
  app.exec();
  // "Sair" never comes back.
  return 1;
}

// ------------------------------------------------------ the local database

void executaLocal(const QString &sql)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar2();
  q.SqlClear();
  q.SqlAdd(sql);
  q.ExecSQL();
}

// The copy reaches the disk before anything is timed.
void copia(const QString &origem, const QString &destino)
{
  QFile::remove(destino);
  QFile saida(destino);
  if (!QFile::copy(origem, destino) || !saida.open(QIODevice::ReadWrite) || ::fsync(saida.handle()) != 0)
    throw Falha(QStringLiteral("não foi possível copiar %1 para %2").arg(origem, destino));
}

// What the daily care may change, in one line: the quotes (count, first
// date), the stocks, the lists that hang on them, sectors, holidays.
const char *const kResumo =
    "select (select count(*) from COTACAO), (select min(DAT_ACAO) from COTACAO), (select count(*) from ACAO),"
    " (select count(*) from ACAO_DESTAQUE), (select count(*) from ACAO_NEGRITO),"
    " (select count(*) from ACAO_LISTA_NEGRA), (select count(*) from ACAO_USUARIO), (select count(*) from SETOR),"
    " (select count(*) from FERIADO) from RDB$DATABASE";

// The same line as the purge with cut-off `corte` must leave it, worked out
// on the database before the purge: the quotes from the cut-off on, the
// stocks and list rows of stocks still quoted then, the highlights of those
// stocks from the cut-off on, every sector (some stock has none), the
// holidays from the first kept year on.
QString resumoAposExpurgo(const QDate &corte)
{
  const QString c = QStringLiteral("'%1'").arg(iso(corte));
  const QString cotada = QStringLiteral("exists (select 1 from COTACAO c where c.COD_ACAO = x.COD_ACAO and "
                                        "c.DAT_ACAO >= %1)")
                             .arg(c);
  return ConsultaLocalBench(
      QStringLiteral("select (select count(*) from COTACAO where DAT_ACAO >= %1), (select min(DAT_ACAO) from "
                     "COTACAO where DAT_ACAO >= %1), (select count(*) from ACAO x where %2), (select count(*) from "
                     "ACAO_DESTAQUE x where x.DAT_ACAO >= %1 and %2), (select count(*) from ACAO_NEGRITO x where %2), "
                     "(select count(*) from ACAO_LISTA_NEGRA x where %2), (select count(*) from ACAO_USUARIO x where "
                     "%2), (select count(*) from SETOR), (select count(*) from FERIADO where extract(year from "
                     "DAT_FERIADO) >= %3) from RDB$DATABASE")
          .arg(c, cotada)
          .arg(corte.year()));
}

// On the year of quotes over `datas`: one profile keeping all but the oldest
// date and remembering its password, every fiftieth stock delisted after
// the first date, bold marks, black-list and portfolio rows on every tenth
// stock, twenty highlights a day, the fixed holidays.
void completaAno(const TOpcoesCargaBench &o, const std::vector<QDate> &datas)
{
  executaLocal(QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, "
                              "NRO_DIAS_INDICES, NRO_DIAS_COTACOES, IDC_LEMBRAR_SENHA) values (1, 1, 0, 20, %1, 'S')")
                   .arg(o.dias - 2));
  executaLocal(QStringLiteral("insert into PARAMETRO_SISTEMA (IDF_ULT_USUARIO, IDF_ULT_PERFIL) values (1, 1)"));
  for (const QString &f : g_lis_feriados)
    executaLocal(QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO) "
                                "values ('%1', 'Feriado', 'S', 'S')")
                     .arg(iso(QDate::fromString(f, QStringLiteral("dd/MM/yyyy")))));
  QStringList codigos;
  TQuery &a = dtmTabelas->ibqeryAuxiliar2();
  escreve(a, {"select COD_ACAO from ACAO order by COD_ACAO"});
  for (a.Open(); !a.Eof(); a.Next())
    codigos << a.Fields(0).AsString();
  a.Close();
  for (int i = 0; i < codigos.size(); ++i) {
    const QString &codigo = codigos[i];
    if (i % 50 == 25)
      executaLocal(QStringLiteral("delete from COTACAO where COD_ACAO = '%1' and DAT_ACAO > '%2'")
                       .arg(codigo, iso(datas.front())));
    if (i % 10 == 5) {
      executaLocal(QStringLiteral("insert into ACAO_NEGRITO (IDF_USUARIO, COD_ACAO) values (1, '%1')").arg(codigo));
      executaLocal(QStringLiteral("insert into ACAO_LISTA_NEGRA (IDF_USUARIO, COD_ACAO) values (1, '%1')").arg(codigo));
      executaLocal(QStringLiteral("insert into ACAO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_ACAO) values (1, 1, '%1')")
                       .arg(codigo));
    }
  }
  TQuery &d = dtmTabelas->ibqeryAuxiliar1();
  d.SqlClear();
  d.SqlAdd(QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, IDF_USUARIO, IDF_PERFIL, COD_ACAO)"
                          " select 0, :DatAcao, 1, 1, COD_ACAO from ACAO"
                          "  where mod(ascii_val(substring(COD_ACAO from 2 for 1)) * 26 +"
                          "            ascii_val(substring(COD_ACAO from 3 for 1)) + :Dia, 67) = 0"));
  for (size_t i = 0; i < datas.size(); ++i) {
    d.ParamByName(QStringLiteral("DatAcao")).AsDate(FromQDate(datas[i]));
    d.ParamByName(QStringLiteral("Dia")).AsInteger(static_cast<int>(i));
    d.ExecSQL();
  }
  dtmTabelas->ibtransAcoes().Commit();
}

// The generated year of quotes (GeraPasseioBench) with completaAno. Its dates.
std::vector<QDate> geraAno(const TOpcoesCargaBench &o)
{
  const QDate ultimo = GeraPasseioBench(o.acoes, o.dias, 5);
  const std::vector<QDate> datas = DiasUteisBench(QDate(2023, 1, 2), o.dias, g_lis_feriados);
  if (datas.back() != ultimo)
    throw Falha(QStringLiteral("as datas geradas não conferem"));
  completaAno(o, datas);
  return datas;
}

// ------------------------------------------------------ the killed load

// The quotes the killed load sends before it is killed: over a million, as
// a yearly file.
constexpr qint64 kCotacoesCargaMorta = 1500000;

// The child: the real day's records on `dias` business days from `inicio`,
// into the local database of the bench folder `pasta`, on the page cache
// the import takes for them and in its insertion, never committed. It
// prints "ENVIADAS <n>" after each day and then waits to be killed.
int executaCargaMorta(const QString &pasta, const QDate &inicio, int dias)
{
  const TAmbienteBench ambiente(pasta, QString::fromLatin1(kNome));
  DiasAnoCompletoBench(1);  // the holidays the business days skip
  const std::vector<QDate> carga = DiasUteisBench(inicio, dias, g_lis_feriados);
  const TDiaRealBench real = LeDiaRealBench(PastaReaisPadraoBench(), QDir(pasta));
  TdtmTabelas dtm;
  dtmTabelas = &dtm;
  ConectaBancoBench(dtm, ObtemArquivoBancoLocal());
  const TCacheCarga cache(static_cast<int64_t>(real.registros.size()) * dias, TCacheCarga::Tamanho::DaCarga);
  if (!cache.Ativo())
    throw Falha(QStringLiteral("a carga não ficou com o cache próprio"));
  TInclusaoCotacoes inclusao(CotacoesPorBloco, TInclusaoCotacoes::Via::Cliente);
  inclusao.Inicia();
  qint64 enviadas = 0;
  TRegistroCotacao registro;
  for (const QDate &dia : carga) {
    const QByteArray data = dia.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    for (QByteArray linha : real.registros) {
      linha.replace(2, 8, data);
      if (LeRegistroCotahist(linha, registro) == LeituraCotahist::Cotacao && !inclusao.Inclui(registro))
        throw Falha(QStringLiteral("Erro ao incluir ação \"%1\".").arg(inclusao.CodigoComErro()));
      ++enviadas;
    }
    std::printf("ENVIADAS %lld\n", static_cast<long long>(enviadas));
    std::fflush(stdout);
  }
  for (;;)
    QThread::sleep(60);
}

// The bench folder's database, as a yearly import killed during its load
// leaves it (the file beside it included); the database must be closed.
void mataCarga(const QDir &dir, const QDate &ultimo)
{
  QProcess p;
  p.setProgram(QCoreApplication::applicationFilePath());
  p.setArguments({QStringLiteral("--carga-morta"), dir.path(), iso(ultimo.addDays(1)), QStringLiteral("250")});
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start();
  if (!p.waitForStarted())
    throw Falha(QStringLiteral("a carga não começou"));
  QByteArray saida;
  qint64 enviadas = 0;
  while (enviadas < kCotacoesCargaMorta) {
    if (!p.waitForReadyRead(10 * 60 * 1000))
      throw Falha(QStringLiteral("a carga parou antes de %1 cotações").arg(kCotacoesCargaMorta));
    saida += p.readAllStandardOutput();
    const qsizetype fim = saida.lastIndexOf('\n');
    if (fim < 0)
      continue;
    const QByteArray linha = saida.left(fim).split('\n').last().trimmed();
    if (linha.startsWith("ENVIADAS "))
      enviadas = linha.mid(9).toLongLong();
  }
  ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
  p.waitForFinished();
  if (!QFileInfo::exists(ObtemArquivoBancoLocal() + QStringLiteral(".cache-carga")))
    throw Falha(QStringLiteral("a carga morta não deixou o arquivo do cache"));
}

// What gfix -v -n reports of the bench folder's database (closed): its
// lines of warnings and errors, counted by kind.
struct Validacao {
  int linhas = 0;
  QString resumo;
};
Validacao valida()
{
  const Tools::Resultado r = Tools::Executa(
      Tools::Ferramenta::Gfix,
      {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-v"), QStringLiteral("-n"), ObtemArquivoBancoLocal()},
      30 * 60 * 1000);
  if (!r.iniciou || r.esgotouTempo)
    throw Falha(QStringLiteral("gfix -v não terminou"));
  Validacao v;
  const QStringList linhas = r.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  v.linhas = static_cast<int>(linhas.size());
  v.resumo = LimpaSaidaFerramenta(r.saida).left(400);
  return v;
}

// ----------------------------------------------------------------- cases

struct Caso {
  const char *nome;
  const char *espera;  // the case's name on its wait line; none for the two extra days
  QDate dia;
  bool cuidadaHoje;  // a later start: the care ran today already
  int diasRestore;   // the last restore, days before today
  t_manutencao esperada;
};

// The first day after `depois` that `aceita`.
template <typename F>
QDate primeiroDia(const QDate &depois, F &&aceita)
{
  for (QDate d = depois.addDays(1);; d = d.addDays(1))
    if (aceita(d))
      return d;
}

std::vector<Caso> casos(const QDate &ultimo, const QStringList &feriados)
{
  const auto feriado = [&](const QDate &d) { return feriados.contains(d.toString(QStringLiteral("dd/MM/yyyy"))); };
  const auto util = [&](const QDate &d) { return d.dayOfWeek() <= 5 && !feriado(d); };
  const QDate quarta = primeiroDia(ultimo, [&](const QDate &d) {
    return d.dayOfWeek() >= 3 && d.dayOfWeek() <= 5 && util(d) && util(d.addDays(-1));
  });
  const QDate terca = primeiroDia(ultimo, [&](const QDate &d) { return d.dayOfWeek() == 2 && util(d) && util(d.addDays(-1)); });
  const QDate segunda = primeiroDia(ultimo, [&](const QDate &d) { return d.dayOfWeek() == 1 && util(d); });
  const QDate posFeriado = primeiroDia(ultimo, [&](const QDate &d) {
    return d.dayOfWeek() >= 2 && d.dayOfWeek() <= 5 && util(d) && feriado(d.addDays(-1)) && d.addDays(-1).dayOfWeek() <= 5;
  });
  return {
      {"later start of the same day (baseline)", "start_later", quarta, true, 1, t_manutencao::Nenhuma},
      {"first start of an ordinary weekday (purge)", "start_purge", quarta, false, 1, t_manutencao::Expurgo},
      {"first start of a Tuesday (purge)", nullptr, terca, false, 1, t_manutencao::Expurgo},
      {"first start of a Monday (compaction: backup)", "start_compaction", segunda, false, 1,
       t_manutencao::Compactacao},
      {"first start of a Monday, restore due (compaction: backup and restore)", "start_restore", segunda, false,
       g_nro_dias_restore, t_manutencao::Compactacao},
      {"first start after a holiday (compaction: backup)", nullptr, posFeriado, false, 1, t_manutencao::Compactacao},
  };
}

QString nomeCuidado(t_manutencao m)
{
  return m == t_manutencao::Expurgo ? QStringLiteral("purge")
         : m == t_manutencao::Compactacao ? QStringLiteral("compaction")
                                          : QStringLiteral("none");
}

struct Figuras {
  std::vector<double> janela, ferramentas, cuidado, corte;
  // The main window's first paint to the sign-in dialog's, and the tools'
  // time between them.
  std::vector<double> senha, ferramentasSenha;
  // The program's end to its exit; the compaction it started, its tools.
  std::vector<double> fim, compactacao, ferramentasCompactacao;
  // A start of the same day right after that end, while the compaction runs;
  // the compaction whose restore it put off.
  std::vector<double> durante, adiada;
};

int executa(const TOpcoesCargaBench &o)
{
  if (o.dias < 3)
    throw Falha(QStringLiteral("--dias: pelo menos 3 (a data de corte é a penúltima mais antiga)"));
  const TAmbienteBench ambiente(o.pasta, QString::fromLatin1(kNome));
  const QDir dir(ambiente.Pasta());
  TRespostaBench resposta(kNome);
  Dialogs::setResponder(&resposta);
  TdtmTabelas dtm;
  dtmTabelas = &dtm;
  g_vlr_page_size = QStringLiteral("8192");

  const QString arquivo = ObtemArquivoBancoLocal();
  const QString backup = ObtemArquivoBackupLocal();
  const QString modelo = dir.filePath(QStringLiteral("ano.fdb"));
  const bool anoCompleto = o.ligados.contains(QStringLiteral("ano-completo"));
  std::vector<QDate> datas;
  if (anoCompleto) {
    ProgressoBench(QStringLiteral("the full year of every record over %1 days").arg(o.dias));
    datas = DiasAnoCompletoBench(o.dias);
    CarregaAnoCompletoBench(dtm, arquivo, PastaReaisPadraoBench(), dir, datas);
    ConectaBancoBench(dtm, arquivo);
    ExecutaComandosBench({
        QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '%1')").arg(TCentralBench::CpfUsuario),
        QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
    });
    completaAno(o, datas);
  } else {
    ProgressoBench(QStringLiteral("generating a year of %1 stocks over %2 days").arg(o.acoes).arg(o.dias));
    RestauraBancoVazioBench(arquivo);
    ConectaBancoBench(dtm, arquivo);
    datas = geraAno(o);
  }
  const QStringList feriados = g_lis_feriados;
  const qint64 cotacoes = ConsultaLocalBench(QStringLiteral("select count(*) from COTACAO")).toLongLong();
  dtm.FechaConexoes();
  ProgressoBench(QStringLiteral("backing it up and restoring it, as a compaction leaves it"));
  QString erro;
  if (!CopiaBancoLocal(QStringLiteral("SYSDBA"), nullptr, &erro) ||
      !RestauraBancoLocal(QStringLiteral("SYSDBA"), backup, nullptr, &erro))
    throw Falha(erro);
  copia(arquivo, modelo);

  // The profile keeps N = dias - 2 quotes: the N + 1 latest dates stay.
  const QDate corte = datas[1];
  ConectaBancoBench(dtm, arquivo);
  const QString antes = ConsultaLocalBench(QString::fromLatin1(kResumo));
  const QString depoisExpurgo = resumoAposExpurgo(corte);
  dtm.FechaConexoes();

  ProgressoBench(QStringLiteral("loading the central database"));
  const TCentralBench central(QStringLiteral("velbrook_bench_inicio"), feriados);
  central.Configura();
  qputenv("VELBROOK_SETTINGS", QFile::encodeName(dir.filePath(QStringLiteral("velbrook.ini"))));

  std::vector<Caso> lista = casos(datas.back(), feriados);
  // The full year times the four named waits only.
  if (anoCompleto)
    lista.erase(std::remove_if(lista.begin(), lista.end(), [](const Caso &c) { return !c.espera; }), lista.end());
  // The killed load's start against the restore day only (the baseline
  // stays first).
  if (anoCompleto && o.ligados.contains(QStringLiteral("so-carga-morta")))
    lista.erase(std::remove_if(lista.begin() + 1, lista.end(),
                               [](const Caso &c) { return qstrcmp(c.espera, "start_restore") != 0; }),
                lista.end());
  // A fresh copy with the case's care dates.
  const auto prepara = [&](const Caso &c) {
    copia(modelo, arquivo);
    ConectaBancoBench(dtm, arquivo);
    executaLocal(QStringLiteral("update PARAMETRO_SISTEMA set DAT_ULT_DELECAO = '%1', DAT_ULT_RESTORE = '%2'")
                     .arg(iso(c.cuidadaHoje ? c.dia : c.dia.addDays(-1)), iso(c.dia.addDays(-c.diasRestore))));
    dtmTabelas->ibtransAcoes().Commit();
    dtm.FechaConexoes();
  };
  // What the care left, against what it must leave.
  const auto confere = [&](const Caso &c, const QDateTime &copiaAnterior) {
    ConectaBancoBench(dtm, arquivo);
    const QString resumo = ConsultaLocalBench(QString::fromLatin1(kResumo));
    const QString datasCuidado = ConsultaLocalBench(QStringLiteral("select DAT_ULT_DELECAO, DAT_ULT_RESTORE from PARAMETRO_SISTEMA"));
    dtm.FechaConexoes();
    const QString esperado = c.esperada == t_manutencao::Expurgo ? depoisExpurgo : antes;
    if (resumo != esperado)
      throw Falha(QStringLiteral("%1: o banco ficou \"%2\", devia ficar \"%3\"").arg(QLatin1String(c.nome), resumo, esperado));
    const bool restaurou = c.esperada == t_manutencao::Compactacao && c.diasRestore >= g_nro_dias_restore;
    const QString datasEsperadas =
        c.dia.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
        + (restaurou ? c.dia : c.dia.addDays(-c.diasRestore)).toString(QStringLiteral("dd/MM/yyyy"));
    if (datasCuidado != datasEsperadas)
      throw Falha(QStringLiteral("%1: datas de manutenção \"%2\", deviam ser \"%3\"")
                      .arg(QLatin1String(c.nome), datasCuidado, datasEsperadas));
    const bool copiou = QFileInfo(backup).lastModified() != copiaAnterior;
    if (copiou != (c.esperada == t_manutencao::Compactacao))
      throw Falha(QStringLiteral("%1: a cópia ACOES.fbk %2foi feita").arg(QLatin1String(c.nome),
                                                                          copiou ? QString() : QStringLiteral("não ")));
  };

  const QString resultadoCuidado = dir.filePath(QStringLiteral("cuidado.txt"));
  const QString tela = dir.filePath(QStringLiteral("tela.json"));
  if (g_telaDesktop) {
    QFile f(tela);
    if (!f.open(QIODevice::WriteOnly) || f.write(kTelaDesktop) < 0)
      throw Falha(tela + QStringLiteral(": não foi possível gravar"));
  }
  // The program's start-up and end, in a process of its own: the window's
  // wait, the sign-in's after it and the end's, in ms, and the tools' time
  // until the window and between the window and the sign-in. The baseline
  // signs in and ends through "Sair"; the others cancel the sign-in.
  struct Execucao {
    double janela, ferramentas, senha, ferramentasSenha, fim;
  };
  const auto executaPrograma = [&](const Caso &c, bool sai) {
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({sai ? QStringLiteral("--filho-sai") : QStringLiteral("--filho"), dir.path(), iso(c.dia)});
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (g_telaDesktop) {
      QProcessEnvironment variaveis = QProcessEnvironment::systemEnvironment();
      variaveis.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + tela);
      p.setProcessEnvironment(variaveis);
    }
    const qint64 t0 = AgoraNsBench();
    p.start();
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      throw Falha(QStringLiteral("%1: o programa não chegou ao fim esperado").arg(QLatin1String(c.nome)));
    const qint64 saida = AgoraNsBench();
    const QList<QByteArray> linhas = p.readAllStandardOutput().trimmed().split('\n');
    QList<QByteArray> janela, senha, fim;
    for (const QByteArray &l : linhas) {
      const QList<QByteArray> campos = l.trimmed().split(' ');
      if (campos[0] == "JANELA" && campos.size() == 3)
        janela = campos;
      else if (campos[0] == "SENHA" && campos.size() == 3)
        senha = campos;
      else if (campos[0] == "FIM" && campos.size() == 2)
        fim = campos;
    }
    if (janela.isEmpty() || senha.isEmpty() || fim.isEmpty())
      throw Falha(QStringLiteral("%1: saída inesperada do programa").arg(QLatin1String(c.nome)));
    const qint64 pintada = janela[1].toLongLong();
    return Execucao{double(pintada - t0) / 1e6, janela[2].toDouble(), double(senha[1].toLongLong() - pintada) / 1e6,
                    senha[2].toDouble() - janela[2].toDouble(), double(saida - fim[1].toLongLong()) / 1e6};
  };

  std::vector<Figuras> figuras(lista.size());
  for (int r = 0; r < o.repeticoes; ++r) {
    for (size_t i = 0; i < lista.size(); ++i) {
      const Caso &c = lista[i];
      ProgressoBench(QStringLiteral("run %1 of %2: %3, %4").arg(r + 1).arg(o.repeticoes).arg(QLatin1String(c.nome),
                                                                                      iso(c.dia)));
      prepara(c);
      QDateTime copiaAnterior = QFileInfo(backup).lastModified();
      const Execucao e = executaPrograma(c, c.esperada == t_manutencao::Nenhuma);
      figuras[i].janela.push_back(e.janela);
      figuras[i].ferramentas.push_back(e.ferramentas);
      figuras[i].senha.push_back(e.senha);
      figuras[i].ferramentasSenha.push_back(e.ferramentasSenha);
      figuras[i].fim.push_back(e.fim);
      if (c.esperada == t_manutencao::Compactacao) {
        bool duranteCuidado = false;
        // The restore day: the same day's next start, right after the end,
        // waits for the compaction that end started.
        if (c.diasRestore >= g_nro_dias_restore) {
          const QStringList emAndamento =
              QDir(ObtemPastaDados()).entryList({QStringLiteral("ACOES.FDB.compactando.*")}, QDir::Files);
          if (emAndamento.size() == 1) {
            const QString pid = emAndamento.first().section(QLatin1Char('.'), -1);
            // The child's process list (a folder of its own) sees it.
            const QString entrada = dir.filePath(QStringLiteral("proc/") + pid);
            QFile::remove(entrada);
            QFile::link(QStringLiteral("/proc/") + pid, entrada);
            Caso seguinte = c;
            seguinte.nome = "later start of the same day, the compaction of the last end running";
            figuras[i].durante.push_back(executaPrograma(seguinte, false).janela);
            QFile::remove(entrada);
            duranteCuidado = true;
          }
        }
        TCuidadoBench cuidado = AguardaCuidadoBench(resultadoCuidado, duranteCuidado);
        if (cuidado.codigo == 3) {
          // That start put the restore off; its own end ran the compaction
          // again, which restores.
          figuras[i].adiada.push_back(cuidado.totalMs);
          cuidado = AguardaCuidadoBench(resultadoCuidado);
        }
        figuras[i].compactacao.push_back(cuidado.totalMs);
        figuras[i].ferramentasCompactacao.push_back(cuidado.ferramentasMs);
      }
      confere(c, copiaAnterior);
      if (anoCompleto && c.esperada == t_manutencao::Compactacao)
        ConfereBackupBench(dtm, backup, dir, cotacoes);

      // The care alone, here, on another fresh copy (the full year times
      // the waits only).
      if (c.esperada == t_manutencao::Nenhuma || anoCompleto)
        continue;
      // Marked due by the care alone; the program's end would run it.
      prepara(c);
      copiaAnterior = QFileInfo(backup).lastModified();
      Clock::fixa(QDateTime(c.dia, QTime(8, 30)));
      ConectaBancoBench(dtm, arquivo);
      CarregaFeriados();
      figuras[i].corte.push_back(SegundosBench([&] {
        if (ObtemDatInicioCotacoes(ObtemMaxNroDiasCotacoes(), FromQDate(c.dia)) != FromQDate(corte))
          throw Falha(QStringLiteral("%1: data de corte errada").arg(QLatin1String(c.nome)));
      }) * 1000);
      dtmTabelas->ibtransAcoes().Commit();
      t_manutencao feita = t_manutencao::Nenhuma;
      figuras[i].cuidado.push_back(SegundosBench([&] { feita = ExecutaManutencaoDiaria(); }) * 1000);
      dtm.FechaConexoes();
      Clock::libera();
      if (feita != c.esperada)
        throw Falha(QStringLiteral("%1: a manutenção foi %2").arg(QLatin1String(c.nome), nomeCuidado(feita)));
      if (feita == t_manutencao::Compactacao) {
        if (!VerCompactacaoPendente())
          throw Falha(QStringLiteral("%1: a compactação não ficou pendente").arg(QLatin1String(c.nome)));
        DefineCuidadoBench(resultadoCuidado);
        Clock::fixa(QDateTime(c.dia, QTime(8, 30)));
        const qint64 iniciada = IniciaCompactacaoPendente();
        Clock::libera();
        if (iniciada <= 0)
          throw Falha(QStringLiteral("%1: a compactação não foi iniciada").arg(QLatin1String(c.nome)));
        AguardaCuidadoBench(resultadoCuidado);
      }
      confere(c, copiaAnterior);
    }
  }
  // The full year: the later start of the day after a yearly import killed
  // during its load; then the other way, a sweep, on another killed copy.
  struct {
    double janela = 0, ferramentas = 0, varreduraMs = 0;
    Validacao antes, aposVarredura, aposInicio;
  } morta;
  if (anoCompleto) {
    const Caso &base = lista[0];
    const QString lado = arquivo + QStringLiteral(".cache-carga");
    ProgressoBench(QStringLiteral("a yearly import killed during its load, then the later start of the day"));
    prepara(base);
    mataCarga(dir, datas.back());
    const Execucao e = executaPrograma(base, false);
    morta.janela = e.janela;
    morta.ferramentas = e.ferramentas;
    if (QFileInfo::exists(lado))
      throw Falha(QStringLiteral("o arquivo %1 ficou após o início").arg(lado));
    ConectaBancoBench(dtm, arquivo);
    const qint64 depois = ConsultaLocalBench(QStringLiteral("select count(*) from COTACAO")).toLongLong();
    dtm.FechaConexoes();
    if (depois != cotacoes)
      throw Falha(QStringLiteral("após o início: %1 cotações, deviam ser %2").arg(depois).arg(cotacoes));
    ProgressoBench(QStringLiteral("validating the rebuilt database (gfix -v -n)"));
    morta.aposInicio = valida();
    if (morta.aposInicio.linhas > 0)
      throw Falha(QStringLiteral("gfix -v -n após o início: %1").arg(morta.aposInicio.resumo));

    ProgressoBench(QStringLiteral("the other way: another killed copy, validated, swept and validated again"));
    prepara(base);
    mataCarga(dir, datas.back());
    morta.antes = valida();
    const qint64 t0 = AgoraNsBench();
    const Tools::Resultado varredura = Tools::Executa(
        Tools::Ferramenta::Gfix, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-sweep"), arquivo},
        30 * 60 * 1000);
    morta.varreduraMs = double(AgoraNsBench() - t0) / 1e6;
    if (!varredura.ok())
      throw Falha(QStringLiteral("gfix -sweep: %1").arg(LimpaSaidaFerramenta(varredura.saida)));
    morta.aposVarredura = valida();
    QFile::remove(lado);
  }
  if (resposta.mensagens > 0)
    throw Falha(QStringLiteral("%1 mensagem(ns) durante a medição").arg(resposta.mensagens));

  std::printf("\nStart-up benchmark: from the program's start to the main window painted (offscreen)\n");
  std::printf("  a year of %s quotes (%s x %d days, %s to %s), the profile keeping %d quotes\n"
              "  (the purge's cut-off %s); median of %d runs, each a program of its own on a fresh copy\n\n",
              qPrintable(QLocale(QLocale::English).toString(cotacoes)),
              anoCompleto ? "the real day's records" : qPrintable(QStringLiteral("%1 stocks").arg(o.acoes)), o.dias,
              qPrintable(iso(datas.front())), qPrintable(iso(datas.back())), o.dias - 2, qPrintable(iso(corte)),
              o.repeticoes);
  const double base = MedianaBench(figuras[0].janela);
  for (size_t i = 0; i < lista.size(); ++i) {
    const Caso &c = lista[i];
    std::printf("  %-72s %s care=%-10s total_ms=%7.0f ratio_to_later_start=%6.2fx", c.nome, qPrintable(iso(c.dia)),
                qPrintable(nomeCuidado(c.esperada)), MedianaBench(figuras[i].janela), MedianaBench(figuras[i].janela) / base);
    if (!figuras[i].cuidado.empty())
      std::printf(" care_alone_ms=%7.0f cut_off_alone_ms=%6.0f", MedianaBench(figuras[i].cuidado),
                  MedianaBench(figuras[i].corte));
    std::printf(" sign_in_ms=%5.0f end_ms=%5.0f", MedianaBench(figuras[i].senha), MedianaBench(figuras[i].fim));
    if (!figuras[i].compactacao.empty())
      std::printf(" compaction_after_end_ms=%7.0f (tools %7.0f)", MedianaBench(figuras[i].compactacao),
                  MedianaBench(figuras[i].ferramentasCompactacao));
    std::printf("\n");
  }
  std::printf("\n");
  for (size_t i = 0; i < lista.size(); ++i)
    if (lista[i].espera)
      ImprimeEsperaBench(lista[i].espera, MedianaBench(figuras[i].janela), MedianaBench(figuras[i].ferramentas));
  // After the baseline's main window: its sign-in dialog, and its "Sair"
  // with nothing due.
  ImprimeEsperaBench("sign_in_after_main_window", MedianaBench(figuras[0].senha),
                     MedianaBench(figuras[0].ferramentasSenha));
  ImprimeEsperaBench("quit_nothing_due", MedianaBench(figuras[0].fim), 0);
  // The end of the restore day's run, which starts the whole compaction
  // (its tools run after the exit: none in the wait), and the next start
  // that waits for it.
  for (size_t i = 0; i < lista.size(); ++i) {
    if (lista[i].esperada != t_manutencao::Compactacao || lista[i].diasRestore < g_nro_dias_restore)
      continue;
    ImprimeEsperaBench("end_with_care", MedianaBench(figuras[i].fim), 0);
    if (!figuras[i].durante.empty())
      ImprimeEsperaBench("start_during_care", MedianaBench(figuras[i].durante), 0);
    if (!figuras[i].adiada.empty())
      std::printf("  that start put the compaction's restore off in %zu of %zu runs (that compaction: total_ms=%.0f);"
                  " its own end's compaction restored:\n",
                  figuras[i].adiada.size(), figuras[i].durante.size(), MedianaBench(figuras[i].adiada));
    std::printf("  the compaction after that end: total_ms=%.0f tool_ms=%.0f\n", MedianaBench(figuras[i].compactacao),
                MedianaBench(figuras[i].ferramentasCompactacao));
  }
  if (anoCompleto) {
    ImprimeEsperaBench("start_after_killed_load", morta.janela, morta.ferramentas);
    std::printf("  the killed load sent %lld quotes; gfix -v -n on the killed database: %d lines (%s)\n"
                "  the start rebuilt it (backup without garbage collection, restore): gfix -v -n after it: %d lines,"
                " every quote of the year kept\n"
                "  the other way on another killed copy: sweep_ms=%.0f, gfix -v -n after the sweep: %d lines (%s)\n",
                static_cast<long long>(kCotacoesCargaMorta), morta.antes.linhas, qPrintable(morta.antes.resumo.left(160)),
                morta.aposInicio.linhas, morta.varreduraMs, morta.aposVarredura.linhas,
                qPrintable(morta.aposVarredura.resumo.left(160)));
  }
  std::printf("\n  care_alone: the daily care called in the bench's own process on another fresh copy;\n"
              "  cut_off_alone: the purge's cut-off date alone, on that copy before the care\n");
  std::printf("Results: every run left the database as the care must leave it.\n");
  std::fflush(stdout);

  dtmTabelas = nullptr;
  Dialogs::setResponder(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char **argv)
{
  g_telaDesktop = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  const int cuidado = ExecutaCuidadoBench(argc, argv);
  if (cuidado >= 0)
    return cuidado;
  if (argc == 5 && qstrcmp(argv[1], "--carga-morta") == 0) {
    const QString pasta = QString::fromLocal8Bit(argv[2]);
    const QDate inicio = QDate::fromString(QString::fromLatin1(argv[3]), Qt::ISODate);
    const int dias = QString::fromLatin1(argv[4]).toInt();
    return ExecutaProgramaBench(argc, argv, kNome,
                                [&](const QCoreApplication &) { return executaCargaMorta(pasta, inicio, dias); });
  }
  if (argc == 4 && (qstrcmp(argv[1], "--filho") == 0 || qstrcmp(argv[1], "--filho-sai") == 0)) {
    const QString pasta = QString::fromLocal8Bit(argv[2]);
    const QDate dia = QDate::fromString(QString::fromLatin1(argv[3]), Qt::ISODate);
    const bool sai = qstrcmp(argv[1], "--filho-sai") == 0;
    return ExecutaProgramaBench(argc, argv, kNome,
                                [&](const QCoreApplication &) { return executaFilho(pasta, dia, sai); });
  }
  return ExecutaProgramaBench(argc, argv, kNome, [](const QCoreApplication &app) {
    return executa(LeOpcoesCargaBench(app, QStringLiteral("stocks"), 1350, 250,
                                      {{QStringLiteral("ano-completo"),
                                        QStringLiteral("the full year of every record (the real day 08/11/2024 on "
                                                       "every business day) in place of the generated one")},
                                       {QStringLiteral("so-carga-morta"),
                                        QStringLiteral("with --ano-completo: the start after a killed load (and its "
                                                       "sweep) and the restore day alone")}}));
  });
}
