// Timing program of the indicator computations, on a local database it
// generates: the stock computation of the "Todas" tab, the sector
// computation and the highlights, each cold, computed again on a warm
// attachment and warm (a kept result), against the same loops calling the
// literal engine stock by stock (its statements prepared once) and against
// one plain select of the quote rows the run's windows hold. Besides the time it
// counts what each run asks of the database: the engine's own counters,
// every statement and row that crosses the client library (the functions
// of libfbclient that the Qt driver calls are wrapped here, so the driver's
// catalogue look-ups count too) and the records the engine visited
// (MON$RECORD_STATS of the database). It checks that the fast and the
// literal ways give the same lines and prints a table with the ratios.
// Nothing here reaches the central database: its driver is replaced by a
// missing one, so any attempt would fail the run.
//
//   bench_indicadores [--acoes N] [--setores N] [--opcoes N] [--dias N]
//                     [--repeticoes N] [--repeticoes-literal N] [--repeticoes-frio N] [--partes]
//                     [--partes-leitura N] [--recalculo N] [--pasta DIR]
//
// --recalculo N times only the computation of the stock screen's recompute
// (tab 0 at N = 20 and 250, the caches cleared on the same attachment; the
// grid's refill and the whole wait are bench_telas_indicadores's) against
// its independent baseline, the honest per-stock loop through the client
// library (statements prepared once, one thread; see LacoHonesto), N runs
// each taking turns:
//
//   recompute change=<date|N> N=<n> engine_ms=<median> honest_ms=<median> ratio=<x> (goal <= 1.2: ...)
//
// and the date change's run against the lean loop (LacoEnxuto: one
// attachment, one read-only transaction and its two statements kept across
// the runs), then the stock screen's N typed 20 -> 250 + Enter to the
// repainted grid on cold pages against the lean loop's cold run:
//
//   ratio recompute_n20=<x>
//   ratio recompute_n250=<x>
//   ratio n_change_screen_cold=<x>
//
// Run by hand (it takes a few minutes); never by CI.

#include "bench/AmbienteBench.h"
#include "bench/RelatoriosLiteral.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ClienteFirebird.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Tools.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/CotacoesSetoresCalculo.h"
#include "quotes/engine/Indicadores.h"
#include "quotes/engine/IndicadoresJanela.h"
#include "quotes/engine/SelecaoDestaques.h"
#include "quotes/screens/Cotacoes.h"
#include "quotes/screens/GradeCotacoes.h"
#include "quotes/screens/TelaIndicadores.h"
#include "tests/quotes/IndicadoresLiteral.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

using ComandosSql::acrescenta;

// ------------------------------------------------- client library counters

// Every statement the Qt driver runs goes through these functions of the
// client library; the executable exports its own versions (ENABLE_EXPORTS),
// which count and then call the library's. The library may call its own
// entry points (execute through execute2): only the outermost call counts.
namespace contagem {

struct Contadores {
  int64_t leituras = 0;     // select / with
  int64_t escritas = 0;     // insert / update / delete
  int64_t catalogo = 0;     // the driver's own look-ups (RDB$...)
  int64_t outros = 0;       // commit retain as SQL, set statistics, ...
  int64_t preparacoes = 0;  // isc_dsql_prepare
  int64_t linhas = 0;       // rows fetched
  int64_t commits = 0;      // isc_commit_transaction / isc_commit_retaining
  int64_t comandos() const { return leituras + escritas + catalogo + outros; }
};

Contadores g_contadores;
bool g_ativo = false;
QHash<quint32, QString> g_textos;     // statement handle -> its text
QHash<QString, int64_t> g_por_texto;  // the run's statements by text
thread_local int g_profundidade = 0;

void *real(const char *nome)
{
  static void *biblioteca = nullptr;
  if (!biblioteca)
    biblioteca = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (!biblioteca)
    biblioteca = dlopen("libfbclient.so.2", RTLD_NOW);
  void *f = biblioteca ? dlsym(biblioteca, nome) : nullptr;
  if (!f) {
    std::fprintf(stderr, "bench_indicadores: %s not found in the client library\n", nome);
    std::abort();
  }
  return f;
}

struct Nivel {
  Nivel() { ++g_profundidade; }
  ~Nivel() { --g_profundidade; }
  bool externo() const { return g_profundidade == 1; }
};

QString resumo(const QString &texto)
{
  QString s = texto.simplified();
  return s.size() > 90 ? s.left(90) + QStringLiteral("...") : s;
}

// One statement of the run, by its text.
void contaTexto(const QString &texto)
{
  const QString inicio = texto.trimmed().left(12).toUpper();
  // A write first: a batch insert selects its rows from RDB$DATABASE.
  if (inicio.startsWith(QLatin1String("INSERT")) || inicio.startsWith(QLatin1String("UPDATE"))
      || inicio.startsWith(QLatin1String("DELETE")))
    ++g_contadores.escritas;
  else if (texto.contains(QLatin1String("RDB$"), Qt::CaseInsensitive))
    ++g_contadores.catalogo;
  else if (inicio.startsWith(QLatin1String("SELECT")) || inicio.startsWith(QLatin1String("WITH")))
    ++g_contadores.leituras;
  else
    ++g_contadores.outros;
  ++g_por_texto[resumo(texto)];
}

void contaExecucao(isc_stmt_handle *h)
{
  if (!g_ativo || !h)
    return;
  contaTexto(g_textos.value(*h));
}

// A statement run without a handle of its own (execute immediate).
void contaImediato(const ISC_SCHAR *sql, unsigned short n)
{
  if (!g_ativo || !sql)
    return;
  contaTexto(QString::fromUtf8(sql, n ? qsizetype(n) : qsizetype(std::strlen(sql))));
}

void zera()
{
  g_contadores = {};
  g_por_texto.clear();
}

using FuncaoCommit = ISC_STATUS (*)(ISC_STATUS *, isc_tr_handle *);

// A commit of either kind through the library's `f`, counted at the
// outermost call.
ISC_STATUS commit(FuncaoCommit f, ISC_STATUS *s, isc_tr_handle *t)
{
  Nivel nivel;
  if (nivel.externo() && g_ativo)
    ++g_contadores.commits;
  return f(s, t);
}

}  // namespace contagem

extern "C" {

ISC_STATUS ISC_EXPORT isc_dsql_prepare(ISC_STATUS *s, isc_tr_handle *t, isc_stmt_handle *h, unsigned short n,
                                       const ISC_SCHAR *sql, unsigned short dialeto, XSQLDA *da)
{
  using F = ISC_STATUS (*)(ISC_STATUS *, isc_tr_handle *, isc_stmt_handle *, unsigned short, const ISC_SCHAR *,
                           unsigned short, XSQLDA *);
  static F f = reinterpret_cast<F>(contagem::real("isc_dsql_prepare"));
  contagem::Nivel nivel;
  const ISC_STATUS r = f(s, t, h, n, sql, dialeto, da);
  if (nivel.externo() && h) {
    contagem::g_textos[*h] = QString::fromUtf8(sql, n ? qsizetype(n) : qsizetype(std::strlen(sql)));
    if (contagem::g_ativo)
      ++contagem::g_contadores.preparacoes;
  }
  return r;
}

ISC_STATUS ISC_EXPORT isc_dsql_execute2(ISC_STATUS *s, isc_tr_handle *t, isc_stmt_handle *h, unsigned short d,
                                        const XSQLDA *entrada, const XSQLDA *saida)
{
  using F = ISC_STATUS (*)(ISC_STATUS *, isc_tr_handle *, isc_stmt_handle *, unsigned short, const XSQLDA *,
                           const XSQLDA *);
  static F f = reinterpret_cast<F>(contagem::real("isc_dsql_execute2"));
  contagem::Nivel nivel;
  if (nivel.externo())
    contagem::contaExecucao(h);
  return f(s, t, h, d, entrada, saida);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute(ISC_STATUS *s, isc_tr_handle *t, isc_stmt_handle *h, unsigned short d,
                                       const XSQLDA *entrada)
{
  using F = ISC_STATUS (*)(ISC_STATUS *, isc_tr_handle *, isc_stmt_handle *, unsigned short, const XSQLDA *);
  static F f = reinterpret_cast<F>(contagem::real("isc_dsql_execute"));
  contagem::Nivel nivel;
  if (nivel.externo())
    contagem::contaExecucao(h);
  return f(s, t, h, d, entrada);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute_immediate(ISC_STATUS *s, isc_db_handle *b, isc_tr_handle *t, unsigned short n,
                                                 const ISC_SCHAR *sql, unsigned short dialeto, const XSQLDA *da)
{
  using F = ISC_STATUS (*)(ISC_STATUS *, isc_db_handle *, isc_tr_handle *, unsigned short, const ISC_SCHAR *,
                           unsigned short, const XSQLDA *);
  static F f = reinterpret_cast<F>(contagem::real("isc_dsql_execute_immediate"));
  contagem::Nivel nivel;
  if (nivel.externo())
    contagem::contaImediato(sql, n);
  return f(s, b, t, n, sql, dialeto, da);
}

ISC_STATUS ISC_EXPORT isc_dsql_exec_immed2(ISC_STATUS *s, isc_db_handle *b, isc_tr_handle *t, unsigned short n,
                                           const ISC_SCHAR *sql, unsigned short dialeto, const XSQLDA *entrada,
                                           const XSQLDA *saida)
{
  using F = ISC_STATUS (*)(ISC_STATUS *, isc_db_handle *, isc_tr_handle *, unsigned short, const ISC_SCHAR *,
                           unsigned short, const XSQLDA *, const XSQLDA *);
  static F f = reinterpret_cast<F>(contagem::real("isc_dsql_exec_immed2"));
  contagem::Nivel nivel;
  if (nivel.externo())
    contagem::contaImediato(sql, n);
  return f(s, b, t, n, sql, dialeto, entrada, saida);
}

ISC_STATUS ISC_EXPORT isc_dsql_fetch(ISC_STATUS *s, isc_stmt_handle *h, unsigned short d, const XSQLDA *saida)
{
  using F = ISC_STATUS (*)(ISC_STATUS *, isc_stmt_handle *, unsigned short, const XSQLDA *);
  static F f = reinterpret_cast<F>(contagem::real("isc_dsql_fetch"));
  contagem::Nivel nivel;
  const ISC_STATUS r = f(s, h, d, saida);
  if (nivel.externo() && r == 0 && contagem::g_ativo)
    ++contagem::g_contadores.linhas;
  return r;
}

ISC_STATUS ISC_EXPORT isc_dsql_free_statement(ISC_STATUS *s, isc_stmt_handle *h, unsigned short opcao)
{
  using F = ISC_STATUS (*)(ISC_STATUS *, isc_stmt_handle *, unsigned short);
  static F f = reinterpret_cast<F>(contagem::real("isc_dsql_free_statement"));
  contagem::Nivel nivel;
  if (nivel.externo() && h && opcao == DSQL_drop)
    contagem::g_textos.remove(*h);
  return f(s, h, opcao);
}

ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS *s, isc_tr_handle *t)
{
  static const auto f = reinterpret_cast<contagem::FuncaoCommit>(contagem::real("isc_commit_transaction"));
  return contagem::commit(f, s, t);
}

ISC_STATUS ISC_EXPORT isc_commit_retaining(ISC_STATUS *s, isc_tr_handle *t)
{
  static const auto f = reinterpret_cast<contagem::FuncaoCommit>(contagem::real("isc_commit_retaining"));
  return contagem::commit(f, s, t);
}

}  // extern "C"

namespace {

// The stock screen's state every run here computes with.
t_estado_cotacoes calculo;

// No dialog may wait for a user: every message is printed and answered.
// ------------------------------------------------------------ the database

struct Opcoes {
  int acoes = 1000;
  int setores = 50;
  int opcoes = 3000;
  int dias = 500;
  int vidaOpcao = 125;  // business days an option series is quoted
  int repeticoes = 5;
  int repeticoesLiteral = 3;
  int repeticoesFrio = 3;  // cold runs of each way, taking turns
  int partesLeitura = 0;   // shares of the read ahead (0: the program's choice)
  bool partes = false;  // only the parts of a warm and a cold fast run of tab 0
  int perfil = 0;  // only the warm fast run of tab 0 at N = 250, this many times (for a profiler)
  int recalculo = 0;  // only the stock screen's recompute against the honest loop, this many runs each
  QString pasta;
};

// The market: business days (weekends and the holidays left out), the cash
// market stocks and the option series with their codes.
struct Mercado {
  std::vector<QDate> dias;
  QStringList feriados;  // "dd/MM/yyyy"
  QStringList acoes;
  QStringList opcoes;
  int quotes = 0;
};

QString codigoLetras(int i)
{
  return QString(QChar(u'A' + (i / 676) % 26)) + QChar(u'A' + (i / 26) % 26) + QChar(u'A' + i % 26) + QChar(u'X');
}

// Generates the market into the connected (empty) database: one prepared
// insert per table, the quotes day by day as the import writes them, one
// transaction. The index statistics are then recomputed, as the program's
// compaction (a backup and restore) leaves them after an import.
Mercado geraMercado(const Opcoes &o)
{
  Mercado m;
  m.feriados = FeriadosFixosBench(2022, 2025);
  m.dias = DiasUteisBench(QDate(2022, 1, 3), o.dias, m.feriados);

  QStringList sql;
  for (int s = 0; s < o.setores; ++s)
    sql << QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (%1, 'Setor %2 Exemplo')")
               .arg(101 + s)
               .arg(s + 1, 2, 10, QLatin1Char('0'));
  ExecutaComandosBench(sql);

  TQuery &acao = PreparaInsercaoAcaoBench(
      QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                     " values (:CodAcao, :DesAcao, :CodTipoAcao, :CodTipoMercado, :IdfSetor)"));
  for (int i = 0; i < o.acoes; ++i) {
    const QString codigo = codigoLetras(i) + (i % 2 ? QStringLiteral("4") : QStringLiteral("3"));
    m.acoes << codigo;
    acao.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
    acao.ParamByName(QStringLiteral("DesAcao")).AsString(QStringLiteral("EMPRESA%1").arg(i, 4, 10, QLatin1Char('0')));
    acao.ParamByName(QStringLiteral("CodTipoAcao")).AsString(i % 2 ? QStringLiteral("PN") : QStringLiteral("ON"));
    acao.ParamByName(QStringLiteral("CodTipoMercado")).AsString(QStringLiteral("010"));
    acao.ParamByName(QStringLiteral("IdfSetor")).AsInteger(101 + i % o.setores);
    acao.ExecSQL();
  }
  for (int k = 0; k < o.opcoes; ++k) {
    const int base = (k / 10) % std::max(o.acoes, 1);
    const bool compra = k % 2 == 0;
    const QString codigo = codigoLetras(base) + QChar(u'A' + (k % 12) + (compra ? 0 : 12))
                           + QString::number(100 + (k / 10 / std::max(o.acoes, 1)) * 10 + k % 10);
    m.opcoes << codigo;
    acao.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
    acao.ParamByName(QStringLiteral("DesAcao")).AsString(QStringLiteral("OPCAO%1").arg(k));
    acao.ParamByName(QStringLiteral("CodTipoAcao")).AsString(QStringLiteral("ON"));
    acao.ParamByName(QStringLiteral("CodTipoMercado")).AsString(compra ? QStringLiteral("070") : QStringLiteral("080"));
    acao.ParamByName(QStringLiteral("IdfSetor")).Clear();
    acao.ExecSQL();
  }

  // Prices in cents. Most stocks are quoted every day; some are listed
  // later, some miss days, a few stop before the last day.
  std::mt19937_64 aleatorio(20240613);
  std::normal_distribution<double> passo(0.0, 0.018);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const int nd = int(m.dias.size());
  struct Serie {
    int64_t fechamento = 0;
    int inicio = 0, fim = 0;
    double falhas = 0;
  };
  std::vector<Serie> series(size_t(o.acoes + o.opcoes));
  for (int i = 0; i < o.acoes; ++i) {
    Serie &s = series[size_t(i)];
    s.fechamento = 500 + int64_t(u(aleatorio) * 9500);
    s.inicio = i % 33 == 5 ? 100 + (i * 7) % 300 : 0;
    s.fim = i % 97 == 11 ? nd - 20 : nd;
    s.falhas = i % 50 == 7 ? 0.1 : 0.0;
  }
  const int janelaOpcoes = std::max(1, nd - o.vidaOpcao + 1);
  for (int k = 0; k < o.opcoes; ++k) {
    Serie &s = series[size_t(o.acoes + k)];
    s.fechamento = 5 + int64_t(u(aleatorio) * 495);
    s.inicio = int((int64_t(k) * 7919) % janelaOpcoes);
    s.fim = std::min(nd, s.inicio + o.vidaOpcao);
    // The series of the last months reach the last day.
    if (k % 4 == 0)
      s.fim = nd, s.inicio = std::max(0, nd - o.vidaOpcao);
  }

  TQuery &q = dtmTabelas->ibqeryCotacoes();
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                          " VLR_FECHAMENTO, QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME)"
                          " values (:CodAcao, :DatAcao, :VlrAbertura, :VlrMaximo, :VlrMinimo,"
                          " :VlrFechamento, :QtdNegocios, :QtdTitulos, :VlrVolume)"));
  const auto centavos = [](int64_t c) { return Currency::fromRaw(c * 100); };
  for (int d = 0; d < nd; ++d) {
    const TDateTime data = FromQDate(m.dias[size_t(d)]);
    for (size_t i = 0; i < series.size(); ++i) {
      Serie &s = series[i];
      if (d < s.inicio || d >= s.fim || (s.falhas > 0 && d != nd - 1 && u(aleatorio) < s.falhas))
        continue;
      const int64_t abertura = s.fechamento;
      int64_t fechamento = abertura;
      if (u(aleatorio) > 0.06)
        fechamento = std::max<int64_t>(1, std::llround(double(abertura) * (1.0 + passo(aleatorio))));
      const int64_t maximo = std::llround(double(std::max(abertura, fechamento)) * (1.0 + 0.01 * u(aleatorio)));
      const int64_t minimo =
          std::max<int64_t>(1, std::llround(double(std::min(abertura, fechamento)) * (1.0 - 0.01 * u(aleatorio))));
      s.fechamento = fechamento;
      const int64_t titulos = 100 * (1 + int64_t(u(aleatorio) * 5000));
      q.ParamByName(QStringLiteral("CodAcao")).AsString(i < size_t(o.acoes) ? m.acoes[qsizetype(i)]
                                                                           : m.opcoes[qsizetype(i) - o.acoes]);
      q.ParamByName(QStringLiteral("DatAcao")).AsDate(data);
      q.ParamByName(QStringLiteral("VlrAbertura")).AsCurrency(centavos(abertura));
      q.ParamByName(QStringLiteral("VlrMaximo")).AsCurrency(centavos(maximo));
      q.ParamByName(QStringLiteral("VlrMinimo")).AsCurrency(centavos(minimo));
      q.ParamByName(QStringLiteral("VlrFechamento")).AsCurrency(centavos(fechamento));
      q.ParamByName(QStringLiteral("QtdNegocios")).AsInteger(1 + titulos / 1000);
      q.ParamByName(QStringLiteral("QtdTitulos")).AsInt64(titulos);
      q.ParamByName(QStringLiteral("VlrVolume")).AsCurrency(centavos(fechamento * titulos));
      q.ExecSQL();
      ++m.quotes;
    }
  }
  dtmTabelas->ibtransAcoes().Commit();

  // The user, the profile and its parameters; a few black-listed stocks;
  // the highlight criteria: four orderings over three distinct windows and
  // one filter.
  sql = {
      QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '12345678909')"),
      QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
      QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                     " NRO_DIAS_COTACOES, IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL, IDC_FILTRO_ACOES)"
                     " values (1, 1, 0, 20, %1, 'N', 'N', 'N')")
          .arg(o.dias),
  };
  for (int i = 3; i < o.acoes; i += 100)
    sql << QStringLiteral("insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO, DAT_REVISAO) values ('%1', 1, '%2')")
               .arg(m.acoes[i], m.dias.back().toString(Qt::ISODate));
  const struct {
    int indicador;
    const char *tipo, *operador, *valor;
    int dias, itens;
    const char *decrescente;
  } criterios[] = {
      {4, "C", nullptr, nullptr, 5, 10, "S"},     // IFR%(N), 5
      {2, "C", nullptr, nullptr, 20, 10, "S"},    // VAR%(N), 20
      {5, "C", nullptr, nullptr, 20, 10, "N"},    // PV%(N), 20 (shares the window)
      {3, "C", nullptr, nullptr, 60, 10, "S"},    // IL(N), 60
      {16, "F", ">", "10000", 0, 0, nullptr},     // VOLUME($) > 10.000
  };
  int n = 0;
  for (const auto &c : criterios) {
    const auto texto = [](const char *t) {
      return t ? QStringLiteral("'%1'").arg(QLatin1String(t)) : QStringLiteral("null");
    };
    const auto numero = [](int v) { return v ? QString::number(v) : QStringLiteral("null"); };
    sql << QStringLiteral("insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO,"
                          " IDF_INDICADOR, IDT_TIPO, COD_OPERADOR, VLR_CRITERIO, NRO_DIAS_COTACOES, NRO_ITENS,"
                          " IDC_DECRESCENTE, IDC_ATIVO) values ('c%1', 1, 1, 0, %2, '%3', %4, %5, %6, %7, %8, 'S')")
               .arg(++n)
               .arg(c.indicador)
               .arg(QLatin1String(c.tipo), texto(c.operador),
                    c.valor ? QLatin1String(c.valor) : QLatin1String("null"), numero(c.dias), numero(c.itens),
                    texto(c.decrescente));
  }
  for (const char *indice : {"PK_COTACAO", "IX_COTACAO_DAT_ACAO", "IX_COTACAO_DAT_ACAO_DESC", "PK_ACAO",
                             "IX_ACAO_COD_TIPO_MERCADO", "IX_ACAO_IDF_SETOR"})
    sql << QStringLiteral("set statistics index %1").arg(QLatin1String(indice));
  ExecutaComandosBench(sql);
  return m;
}

// The screen's state as the program has it once the user is signed in and
// the stock screen is shown on the last quote date.
void preparaGlobais(const Mercado &m)
{
  g_idf_usuario = 1;
  g_idf_perfil = 1;
  g_parame = gt_parame();
  g_parame.cod_mercado = 0;
  g_parame.nro_dias_cotacoes = SmallInt(m.dias.size());
  g_parame.idc_acao_lista_negra = QStringLiteral("N");
  g_parame.idc_acao_estavel = QStringLiteral("N");
  g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
  g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in   (select COD_ACAO      from ACAO_LISTA_NEGRA"
                                     "      where IDF_USUARIO = 1)");
  g_lis_feriados = m.feriados;
  g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
  g_dat_cot_minima = ObtemDatCotMinima(g_sql_tipo_mercado);
  g_mes_ano_cart_recom = {SmallInt(m.dias.back().month()), SmallInt(m.dias.back().year())};
  g_idc_acoes_estaveis = false;
  calculo.dat_acao = g_dat_cot_maxima;
  g_dat_cotacao = g_dat_cot_maxima;
  calculo.sql_mercado = ObtemSqlTipoMercado(0);
  calculo.filtro = t_filaco();
  calculo.des_setor.clear();
  g_forcri.clear();
  g_qtd_forcri = 0;
  dtmTabelas->ibtransAcoes().Commit();
}

// The connection, dropped and made again for a cold run. With `disco` the
// file's pages are also evicted from the operating system's cache (only
// this file's; nothing else on the machine is touched).
class Banco {
public:
  Banco(TdtmTabelas &dtm, const QString &arquivo) : m_dtm(dtm), m_arquivo(arquivo) {}

  void conecta()
  {
    ConectaBancoBench(m_dtm, m_arquivo);
  }
  // Every attachment of the connection ended (nothing else attached: the
  // engine shuts the database).
  void fecha() { m_dtm.FechaConexoes(); }
  void reconecta(bool disco)
  {
    m_dtm.FechaConexoes();
    if (disco) {
      const int fd = ::open(QFile::encodeName(m_arquivo).constData(), O_RDONLY);
      if (fd >= 0) {
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
      }
    }
    conecta();
  }
  QString arquivo() const { return m_arquivo; }

private:
  TdtmTabelas &m_dtm;
  QString m_arquivo;
};

// Records the engine visited for this attachment so far (sequential and
// indexed reads). Ends the current transaction: called between runs only.
int64_t registrosVisitados()
{
  const bool ativo = contagem::g_ativo;
  contagem::g_ativo = false;
  TQuery &q = dtmTabelas->ibqeryRelAuxiliar();
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
  q.SqlClear();
  // The database's own counters: the window reads run on attachments of
  // their own, gone by the time this is asked.
  acrescenta(q, {"select r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS",
                 "  from MON$DATABASE b, MON$RECORD_STATS r",
                 " where r.MON$STAT_ID = b.MON$STAT_ID"});
  q.Open();
  const int64_t n = q.Eof() ? 0 : q.Fields(0).AsInteger();
  q.Close();
  dtmTabelas->ibtransAcoes().Commit();
  contagem::g_ativo = ativo;
  return n;
}

// ------------------------------------------------------------ measurements

struct Execucao {
  double parede = 0, cpu = 0;
  t_leitura_indicadores motor;
  contagem::Contadores cliente;
  int64_t registro = 0;  // statements of the record layer (ContagemComandos::Executados)
  int64_t visitados = 0;
  QHash<QString, int64_t> porTexto;
};

// One run of `corpo`, with every counter reset before and read after.
Execucao mede(const std::function<void()> &corpo)
{
  Execucao e;
  const int64_t visitadosAntes = registrosVisitados();
  ZeraLeituraIndicadores();
  contagem::zera();
  contagem::g_ativo = true;
  const quint64 registroAntes = ContagemComandos::Executados();
  const double cpu = CpuProcessoBench();
  QElapsedTimer relogio;
  relogio.start();
  corpo();
  e.parede = double(relogio.nsecsElapsed()) / 1e6;
  e.cpu = (CpuProcessoBench() - cpu) * 1000.0;
  e.registro = int64_t(ContagemComandos::Executados() - registroAntes);
  contagem::g_ativo = false;
  e.motor = ObtemLeituraIndicadores();
  e.cliente = contagem::g_contadores;
  // The engine's window reads go through the object interface, whose calls
  // pass none of the functions wrapped here: the engine counts them.
  e.cliente.leituras += e.motor.comandosCliente;
  e.cliente.linhas += e.motor.linhasCliente;
  e.porTexto = contagem::g_por_texto;
  e.visitados = registrosVisitados() - visitadosAntes;
  return e;
}

struct Linha {
  QString cenario, variante, estado;
  std::vector<Execucao> execucoes;
  const Execucao &mediana() const
  {
    std::vector<size_t> ordem(execucoes.size());
    for (size_t i = 0; i < ordem.size(); ++i)
      ordem[i] = i;
    std::sort(ordem.begin(), ordem.end(),
              [&](size_t a, size_t b) { return execucoes[a].parede < execucoes[b].parede; });
    return execucoes[ordem[ordem.size() / 2]];
  }
};

// ------------------------------------------------------- checksums of lines

QString moeda(Currency c) { return c.toPlainString(4); }

QString texto(const QVariant &v)
{
  if (v.metaType() == QMetaType::fromType<Currency>())
    return v.value<Currency>().toPlainString(4);
  return v.toString();
}

// The grid table, every row and field, as text.
QByteArray somaTabela(TTabelaMemoria &t, int *linhas = nullptr)
{
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (int r = 0; r < t.RecordCount(); ++r) {
    QStringList campos;
    for (const TTabelaMemoria::Campo &c : t.Campos())
      campos << texto(t.Valor(r, c.nome));
    h.addData(campos.join(QLatin1Char('|')).toUtf8() + '\n');
  }
  if (linhas)
    *linhas = t.RecordCount();
  return h.result().toHex().left(16);
}

// Every field of g_cotaco the engine fills, the sideways index with all the
// digits of its extended value.
QString linhaCotaco(const gt_cotaco &c)
{
  char il[64];
  std::snprintf(il, sizeof il, "%.21Lg", c.ind_lat);
  return QStringList{c.cod_acao,        moeda(c.variacao_ult), moeda(c.var_nro_dias), QLatin1String(il),
                     moeda(c.ifr),      moeda(c.pv),           QString::number(c.nn), QString::number(c.np),
                     QString::number(c.sv), moeda(c.dfm),      QString::number(c.ec), moeda(c.variacao_ant),
                     c.cod_coluna}
      .join(QLatin1Char('|'));
}

QString totaisCotacoes()
{
  return QStringLiteral("listed %1, up %2, stable %3, down %4, sum of changes %5")
      .arg(calculo.qtd_acoes)
      .arg(calculo.qtd_alta)
      .arg(calculo.qtd_estavel)
      .arg(calculo.qtd_baixa)
      .arg(g_vlr_soma_variacao.toPlainString(2));
}

// ------------------------------------------------- the literal computations

void contaVariacaoLiteral(Currency variacao)
{
  if (variacao.raw() > 0)
    ++calculo.qtd_alta;
  else if (variacao.raw() == 0)
    ++calculo.qtd_estavel;
  else
    ++calculo.qtd_baixa;
}

void zeraTotais()
{
  g_vlr_soma_variacao = {};
  calculo.qtd_alta = calculo.qtd_estavel = calculo.qtd_baixa = 0;
}

// The literal runs' start, as ExecutaCalculoIndicadoresAcoes starts: the
// progress box, N stored as the user's and the tab's count.
void iniciaLiteral()
{
  MostraMensGauge(QStringLiteral("Aguarde. Calculando os indicadores..."));
  AtualizaNroDiasIndices(g_nro_cotacoes);
  ObtemQtdAcoesCalculo(calculo, QStringLiteral("G"));
  DefineMaximoProgresso(g_qtd_itens);
  g_qtd_forcri = 0;
}

// The grid and the work table emptied, then the tab's stock list.
std::vector<t_acacal> esvaziaListaAcoes()
{
  dtmTabelas->clidsCotacoes().EmptyDataSet();
  calculo.qtd_acoes = 0;
  LimpaTAcaoIndicador();
  return ObtemAcoesCalculo(calculo);
}

// A run's end: the totals, N kept when a stock was listed, the box closed.
void concluiCalculo()
{
  ApuraTotaisCotacoes(calculo);
  if (calculo.qtd_acoes > 0)
    g_nro_cotacoes = calculo.nro_cotacoes;
  FechaMensGauge();
}

// The run of ExecutaCalculoIndicadoresAcoes on the "Todas" tab, with the
// literal engine for each stock of the same list.
void literalTodas()
{
  iniciaLiteral();
  const std::vector<t_acacal> acoes = esvaziaListaAcoes();
  zeraTotais();
  const Word n = calculo.nro_cotacoes;
  calculo.dat_nro_cotacoes = SomaDiasUteis(SmallInt(-int(n)), QStringLiteral("N"), calculo.dat_acao, g_dat_cot_maxima,
                                     g_dat_cot_minima);
  for (const t_acacal &acao : acoes) {
    PreencheCotacoAcao(acao);
    const Currency somaAnterior = g_vlr_soma_variacao;
    ApuraIndicadoresAcaoLiteral(calculo.sql_mercado, n, calculo.dat_nro_cotacoes, calculo.dat_acao);
    if (VerAcaoEstavel(g_cotaco.ec, n)) {
      contaVariacaoLiteral(g_cotaco.variacao_ult);
      ++calculo.qtd_acoes;
      IncluiClidsCotacoes();
    } else {
      g_vlr_soma_variacao = somaAnterior;
    }
    MostraProgressoCalculo(calculo.qtd_acoes);
  }
  dtmTabelas->ibtransAcoes().CommitRetaining();
  concluiCalculo();
}

// ------------------------------------------- the recompute's baseline

// What both per-stock loops below read with: an attachment of their own and
// one read-only snapshot transaction, through the client library's object
// interface, written here without the engine's reading code. A failure of
// the library is raised as Falha under the loop's `nome`.
class AnexoLeituraFb {
protected:
  AnexoLeituraFb(const TConexao &conexao, const QString &nome) : m_nome(nome)
  {
    m_estado = Firebird::fb_get_master_interface()->getStatus();
    const TParametrosConexao &p = conexao.Parametros();
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    try {
      AnexaFbBench(m_estado,
                   (p.HostName.isEmpty() ? p.DatabaseName : p.HostName + QLatin1Char(':') + p.DatabaseName).toUtf8(),
                   p.UserName.toUtf8(), p.Password.toUtf8(), tpb, sizeof tpb, m_anexo, m_transacao);
    } catch (const Firebird::FbException &e) {
      falha(e);
    }
  }
  ~AnexoLeituraFb()
  {
    Firebird::CheckStatusWrapper s(m_estado);
    if (m_transacao)
      m_transacao->commit(&s);
    if (m_anexo)
      m_anexo->detach(&s);
    m_estado->dispose();
  }
  AnexoLeituraFb(const AnexoLeituraFb &) = delete;
  AnexoLeituraFb &operator=(const AnexoLeituraFb &) = delete;

  // `sql` prepared on the transaction, with its parameters' and its row's
  // metadata.
  void prepara(Firebird::ThrowStatusWrapper &s, const QString &sql, Firebird::IStatement *&comando,
               Firebird::IMessageMetadata *&metaEntrada, Firebird::IMessageMetadata *&metaSaida)
  {
    const QByteArray texto = sql.toUtf8();
    comando = m_anexo->prepare(&s, m_transacao, 0, texto.constData(), SQL_DIALECT_V6,
                               Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    metaEntrada = comando->getInputMetadata(&s);
    metaSaida = comando->getOutputMetadata(&s);
  }

  // One stock's window statement, its parameters bound in `entrada`, opened
  // and its rows appended to `serie` as they come (newest first): the date at
  // `posData` of the row buffer `linha`, then close, maximum and minimum at
  // `posPreco` (a null price 0).
  void leJanela(Firebird::IStatement *comando, Firebird::IMessageMetadata *metaEntrada, unsigned char *entrada,
                Firebird::IMessageMetadata *metaSaida, unsigned char *linha, unsigned posData,
                const unsigned posPreco[3], const unsigned nuloPreco[3], std::vector<t_cotacao_janela> &serie)
  {
    Firebird::ThrowStatusWrapper s(m_estado);
    try {
      Firebird::IResultSet *cursor = comando->openCursor(&s, m_transacao, metaEntrada, entrada, metaSaida, 0);
      while (cursor->fetchNext(&s, linha) == Firebird::IStatus::RESULT_OK) {
        t_cotacao_janela q;
        ISC_DATE d;
        std::memcpy(&d, linha + posData, sizeof d);
        q.dat_acao = TDateTime(int64_t(d) - 15018);
        Currency *precos[3] = {&q.vlr_fechamento, &q.vlr_maximo, &q.vlr_minimo};
        for (unsigned k = 0; k < 3; ++k) {
          short nulo;
          std::memcpy(&nulo, linha + nuloPreco[k], sizeof nulo);
          int64_t v = 0;
          if (!nulo)
            std::memcpy(&v, linha + posPreco[k], sizeof v);
          *precos[k] = Currency::fromRaw(v);
        }
        serie.push_back(q);
      }
      cursor->close(&s);
    } catch (const Firebird::FbException &e) {
      falha(e);
    }
  }

  [[noreturn]] void falha(const Firebird::FbException &e) const
  {
    char texto[1024];
    Firebird::fb_get_master_interface()->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
    throw Falha(m_nome + QStringLiteral(": ") + QString::fromUtf8(texto));
  }

  Firebird::IStatus *m_estado = nullptr;
  Firebird::IAttachment *m_anexo = nullptr;
  Firebird::ITransaction *m_transacao = nullptr;

private:
  QString m_nome;
};

// What a run of tab 0 at N = `n` on `datAcao` reads and computes its windows
// with, as the engine's rules set them: the window's first day, the first
// day its quote count starts on, the holidays as dates, the previous close's
// probes, the first day read, and each stock's place among the first-quote
// references (the hash sized ahead when `reserva`).
struct JanelasTodas {
  TDateTime datIni = 0, inicioContagem = 0, de = 0;
  std::vector<TDateTime> feriados, sondas;
  QHash<QString, int> referencias;
};

JanelasTodas janelasTodas(Word n, TDateTime datAcao, bool reserva)
{
  JanelasTodas w;
  w.datIni = SomaDiasUteis(SmallInt(-int(n)), QStringLiteral("N"), datAcao, g_dat_cot_maxima, g_dat_cot_minima);
  w.inicioContagem = SomaDiasUteis(1, QStringLiteral("N"), w.datIni, g_dat_cot_maxima, g_dat_cot_minima);
  for (const QString &f : std::as_const(g_lis_feriados)) {
    TDateTime d = 0;
    if (TryStrToDate(f, d) && DateToStr(d) == f)
      w.feriados.push_back(d);
  }
  std::sort(w.feriados.begin(), w.feriados.end());
  w.sondas = SondasFechamentoAnterior(w.datIni, datAcao, w.feriados, g_dat_cot_minima);
  w.de = w.datIni;
  for (TDateTime s : w.sondas)
    w.de = std::min(w.de, s);
  if (reserva)
    w.referencias.reserve(qsizetype(g_cotmax.size()));
  for (size_t i = 0; i < g_cotmax.size(); ++i)
    w.referencias.insert(g_cotmax[i].cod_acao, int(i));
  return w;
}

// Stock `codigo`'s line from its window `serie` by the engine's arithmetic
// (CalculaIndicadoresJanela), its stability count from the same rows,
// written into `c`, whose close it reads; its first-quote reference takes
// the slope.
t_linha_indicadores linhaJanela(const JanelasTodas &w, Word n, TDateTime datAcao, const QString &codigo,
                                const std::vector<t_cotacao_janela> &serie, gt_cotaco &c)
{
  t_janela_indicadores j;
  j.cotacoes = serie;
  j.n = n;
  j.dat_ini = w.datIni;
  j.dat_fim = datAcao;
  j.sondas = w.sondas;
  j.dat_cotacao = g_dat_cotacao;
  j.feriados = w.feriados;
  j.faixa_lateralidade = g_vlr_faixa_lateralidade;
  j.vlr_fechamento = c.vlr_fechamento;
  const auto ref = w.referencias.constFind(codigo);
  if (ref != w.referencias.cend()) {
    j.vlr_fechamento_ref = g_cotmax[size_t(*ref)].vlr_fechamento;
    j.vlr_maximo_ref = g_cotmax[size_t(*ref)].vlr_maximo;
  }
  j.nro_cotacoes = SmallInt(std::count_if(serie.cbegin(), serie.cend(), [&](const t_cotacao_janela &q) {
    return q.dat_acao >= w.inicioContagem && q.dat_acao <= datAcao;
  }));
  t_linha_indicadores l = CalculaIndicadoresJanela(j);
  GravaLinhaIndicadores(l, c);
  if (ref != w.referencias.cend())
    g_cotmax[size_t(*ref)].vlr_inclinacao = l.inclinacao;
  return l;
}

// The independent baseline of the stock screen's recompute (a date or N
// change on tab 0): an honest per-stock loop through the client library, one
// thread, written here without the engine's reading code. One attachment and
// one read-only transaction a run; the window statement (the engine's
// statement as its rules write it: one stock's quotes of the window and of
// the previous close's probes, newest first) prepared once and opened for
// every stock of the run's list with the stock's code bound; the rows taken
// from the message buffer as the engine stores them. Each line is computed by
// the engine's arithmetic (CalculaIndicadoresJanela), its stability count
// from the same rows; the stock list is the program's statement and the grid
// rows the program's. Nothing is kept between runs.
class LacoHonesto : private AnexoLeituraFb {
public:
  LacoHonesto(const TConexao &conexao, const QString &sql) : AnexoLeituraFb(conexao, QStringLiteral("laço honesto"))
  {
    Firebird::ThrowStatusWrapper s(m_estado);
    try {
      prepara(s, sql, m_comando, m_entrada, m_saida);
      m_bufEntrada.assign(m_entrada->getMessageLength(&s), 0);
      m_bufSaida.assign(m_saida->getMessageLength(&s), 0);
      for (unsigned k = 0; k < 3; ++k) {
        m_tipoEntrada[k] = m_entrada->getType(&s, k) & ~1u;
        m_compEntrada[k] = m_entrada->getLength(&s, k);
        m_posEntrada[k] = m_entrada->getOffset(&s, k);
        std::memset(m_bufEntrada.data() + m_entrada->getNullOffset(&s, k), 0, sizeof(short));
      }
      for (unsigned k = 0; k < 4; ++k) {
        const unsigned tipo = m_saida->getType(&s, k) & ~1u;
        if (tipo != (k == 0 ? unsigned(SQL_TYPE_DATE) : unsigned(SQL_INT64)) || (k > 0 && m_saida->getScale(&s, k) != -4))
          throw Falha(QStringLiteral("laço honesto: coluna %1 de tipo inesperado").arg(k));
        m_posSaida[k] = m_saida->getOffset(&s, k);
        m_nuloSaida[k] = m_saida->getNullOffset(&s, k);
      }
      if (m_tipoEntrada[0] != SQL_VARYING && m_tipoEntrada[0] != SQL_TEXT)
        throw Falha(QStringLiteral("laço honesto: parâmetro do código de tipo inesperado"));
    } catch (const Firebird::FbException &e) {
      falha(e);
    }
  }
  ~LacoHonesto()
  {
    Firebird::CheckStatusWrapper s(m_estado);
    if (m_saida)
      m_saida->release();
    if (m_entrada)
      m_entrada->release();
    if (m_comando)
      m_comando->free(&s);
  }

  // The stock's quotes of [de, ate], newest first.
  void le(const QString &codigo, TDateTime de, TDateTime ate, std::vector<t_cotacao_janela> &serie)
  {
    serie.clear();
    const QByteArray c = codigo.toUtf8();
    unsigned char *p = m_bufEntrada.data() + m_posEntrada[0];
    const size_t n = std::min<size_t>(size_t(c.size()), m_compEntrada[0]);
    if (m_tipoEntrada[0] == SQL_VARYING) {
      const unsigned short comprimento = static_cast<unsigned short>(n);
      std::memcpy(p, &comprimento, sizeof comprimento);
      std::memcpy(p + sizeof comprimento, c.constData(), n);
    } else {
      std::memset(p, ' ', m_compEntrada[0]);
      std::memcpy(p, c.constData(), n);
    }
    const ISC_DATE dias[2] = {ISC_DATE(int64_t(de) + 15018), ISC_DATE(int64_t(ate) + 15018)};
    std::memcpy(m_bufEntrada.data() + m_posEntrada[1], &dias[0], sizeof(ISC_DATE));
    std::memcpy(m_bufEntrada.data() + m_posEntrada[2], &dias[1], sizeof(ISC_DATE));
    leJanela(m_comando, m_entrada, m_bufEntrada.data(), m_saida, m_bufSaida.data(), m_posSaida[0], m_posSaida + 1,
             m_nuloSaida + 1, serie);
  }

private:
  Firebird::IStatement *m_comando = nullptr;
  Firebird::IMessageMetadata *m_entrada = nullptr;
  Firebird::IMessageMetadata *m_saida = nullptr;
  std::vector<unsigned char> m_bufEntrada, m_bufSaida;
  unsigned m_tipoEntrada[3] = {}, m_compEntrada[3] = {}, m_posEntrada[3] = {};
  unsigned m_posSaida[4] = {}, m_nuloSaida[4] = {};
};

// The run of ExecutaCalculoIndicadoresAcoes on the "Todas" tab, each stock
// through the honest loop above.
void honestoTodas()
{
  MostraMensGauge(QStringLiteral("Aguarde. Calculando os indicadores..."));
  const Word n = calculo.nro_cotacoes;
  const JanelasTodas w = janelasTodas(n, calculo.dat_acao, false);

  g_qtd_forcri = 0;
  const std::vector<t_acacal> acoes = esvaziaListaAcoes();
  g_qtd_itens = int32_t(acoes.size());
  DefineMaximoProgresso(g_qtd_itens);
  zeraTotais();
  calculo.dat_nro_cotacoes = w.datIni;
  {
    LacoHonesto laco(dtmTabelas->ibdtbAcoes(),
                     QStringLiteral("select a.DAT_ACAO, a.VLR_FECHAMENTO, a.VLR_MAXIMO, a.VLR_MINIMO"
                                    "  from COTACAO a, ACAO b"
                                    " where a.COD_ACAO = b.COD_ACAO and a.COD_ACAO = ?"
                                    "   and a.DAT_ACAO between ? and ? and ")
                         + calculo.sql_mercado + QStringLiteral(" order by a.DAT_ACAO desc"));
    std::vector<t_cotacao_janela> serie;
    for (const t_acacal &acao : acoes) {
      PreencheCotacoAcao(acao);
      laco.le(acao.cod_acao, w.de, calculo.dat_acao, serie);
      const t_linha_indicadores l = linhaJanela(w, n, calculo.dat_acao, acao.cod_acao, serie, g_cotaco);
      if (VerAcaoEstavel(g_cotaco.ec, n)) {
        g_vlr_soma_variacao += l.variacao_ult;
        contaVariacaoLiteral(g_cotaco.variacao_ult);
        ++calculo.qtd_acoes;
        IncluiClidsCotacoes();
      }
      MostraProgressoCalculo(calculo.qtd_acoes);
    }
  }
  dtmTabelas->ibtransAcoes().CommitRetaining();
  concluiCalculo();
}

// ------------------------------------------- the recompute's lean loop

// The message buffer of a prepared statement's parameters or row: each
// field's type, scale, length and place, read once at the preparation.
class MensagemFb {
public:
  void define(Firebird::ThrowStatusWrapper &s, Firebird::IMessageMetadata *m)
  {
    const unsigned n = m->getCount(&s);
    m_campos.resize(n);
    for (unsigned k = 0; k < n; ++k) {
      Campo &c = m_campos[k];
      c.tipo = m->getType(&s, k) & ~1u;
      c.escala = m->getScale(&s, k);
      c.comprimento = m->getLength(&s, k);
      c.posicao = m->getOffset(&s, k);
      c.nulo = m->getNullOffset(&s, k);
    }
    m_buffer.assign(m->getMessageLength(&s), 0);
  }
  unsigned char *dados() { return m_buffer.data(); }
  unsigned tipo(unsigned k) const { return m_campos[k].tipo; }
  int escala(unsigned k) const { return m_campos[k].escala; }
  unsigned posicao(unsigned k) const { return m_campos[k].posicao; }
  unsigned posicaoNulo(unsigned k) const { return m_campos[k].nulo; }

  bool nulo(unsigned k) const
  {
    short n;
    std::memcpy(&n, m_buffer.data() + m_campos[k].nulo, sizeof n);
    return n != 0;
  }
  // A whole number of any integer or scaled field, with `casas` decimals;
  // a null is 0.
  int64_t escalado(unsigned k, int casas) const
  {
    if (nulo(k))
      return 0;
    const Campo &c = m_campos[k];
    const unsigned char *p = m_buffer.data() + c.posicao;
    int64_t v = 0;
    if (c.tipo == SQL_SHORT) {
      int16_t x;
      std::memcpy(&x, p, sizeof x);
      v = x;
    } else if (c.tipo == SQL_LONG) {
      int32_t x;
      std::memcpy(&x, p, sizeof x);
      v = x;
    } else if (c.tipo == SQL_INT64) {
      std::memcpy(&v, p, sizeof v);
    } else {
      throw Falha(QStringLiteral("laço enxuto: campo %1 não é numérico").arg(k));
    }
    for (int e = c.escala; e < -casas; ++e) {
      if (v % 10 != 0)
        throw Falha(QStringLiteral("laço enxuto: campo %1 perderia casas decimais").arg(k));
      v /= 10;
    }
    for (int e = -casas; e < c.escala; ++e)
      v *= 10;
    return v;
  }
  // A text field without its trailing blanks; a null is empty.
  QString texto(unsigned k) const
  {
    if (nulo(k))
      return QString();
    const Campo &c = m_campos[k];
    const unsigned char *p = m_buffer.data() + c.posicao;
    if (c.tipo == SQL_VARYING) {
      unsigned short n;
      std::memcpy(&n, p, sizeof n);
      return QString::fromUtf8(reinterpret_cast<const char *>(p + sizeof n), n).trimmed();
    }
    if (c.tipo == SQL_TEXT)
      return QString::fromUtf8(reinterpret_cast<const char *>(p), c.comprimento).trimmed();
    throw Falha(QStringLiteral("laço enxuto: campo %1 não é texto").arg(k));
  }

  void defineInteiro(unsigned k, int64_t v)
  {
    const Campo &c = m_campos[k];
    unsigned char *p = m_buffer.data() + c.posicao;
    if (c.escala != 0)
      throw Falha(QStringLiteral("laço enxuto: parâmetro %1 não é inteiro").arg(k));
    if (c.tipo == SQL_SHORT) {
      const int16_t x = int16_t(v);
      std::memcpy(p, &x, sizeof x);
    } else if (c.tipo == SQL_LONG) {
      const int32_t x = int32_t(v);
      std::memcpy(p, &x, sizeof x);
    } else if (c.tipo == SQL_INT64) {
      std::memcpy(p, &v, sizeof v);
    } else {
      throw Falha(QStringLiteral("laço enxuto: parâmetro %1 não é inteiro").arg(k));
    }
    zeraNulo(k);
  }
  void defineData(unsigned k, TDateTime dia)
  {
    if (m_campos[k].tipo != SQL_TYPE_DATE)
      throw Falha(QStringLiteral("laço enxuto: parâmetro %1 não é data").arg(k));
    // Day 0 is 17/11/1858 for the engine, 30/12/1899 here.
    const ISC_DATE d = ISC_DATE(int64_t(dia) + 15018);
    std::memcpy(m_buffer.data() + m_campos[k].posicao, &d, sizeof d);
    zeraNulo(k);
  }
  void defineTexto(unsigned k, const QByteArray &utf8)
  {
    const Campo &c = m_campos[k];
    unsigned char *p = m_buffer.data() + c.posicao;
    const size_t n = std::min<size_t>(size_t(utf8.size()), c.comprimento);
    if (c.tipo == SQL_VARYING) {
      const unsigned short comprimento = static_cast<unsigned short>(n);
      std::memcpy(p, &comprimento, sizeof comprimento);
      std::memcpy(p + sizeof comprimento, utf8.constData(), n);
    } else if (c.tipo == SQL_TEXT) {
      std::memset(p, ' ', c.comprimento);
      std::memcpy(p, utf8.constData(), n);
    } else {
      throw Falha(QStringLiteral("laço enxuto: parâmetro %1 não é texto").arg(k));
    }
    zeraNulo(k);
  }

private:
  void zeraNulo(unsigned k) { std::memset(m_buffer.data() + m_campos[k].nulo, 0, sizeof(short)); }

  struct Campo {
    unsigned tipo = 0, comprimento = 0, posicao = 0, nulo = 0;
    int escala = 0;
  };
  std::vector<Campo> m_campos;
  std::vector<unsigned char> m_buffer;
};

// The lines of a lean run and the totals the screen shows of them.
struct ResultadoEnxuto {
  std::vector<gt_cotaco> linhas;
  int32_t alta = 0, estavel = 0, baixa = 0;
  Currency soma;
};

// The baseline the stock screen's recompute is held against: the least an
// honest per-stock loop can ask of the engine for the same lines. One
// attachment of its own and one read-only snapshot transaction, made once
// with both statements prepared (the tab's stock list and one stock's
// window), all kept from run to run; the stock list and every window read
// through the client library's object interface, the values taken from the
// message buffers as the engine stores them. Each line is the engine's
// arithmetic (CalculaIndicadoresJanela) over the stock's window, its
// stability count from the same rows; no progress box, no grid: the lines
// go to a vector (Publica puts them in the grid table afterwards, untimed,
// for the comparison). Written here without the engine's reading code; the
// stock list is tab 0's without a filter, which is what this bench sets.
class LacoEnxuto : private AnexoLeituraFb {
public:
  LacoEnxuto(const TConexao &conexao, const QString &mercado, const QString &listaNegra)
      : AnexoLeituraFb(conexao, QStringLiteral("laço enxuto"))
  {
    Firebird::ThrowStatusWrapper s(m_estado);
    try {
      QString lista = QStringLiteral(
          "select a.COD_ACAO, b.DES_ACAO, b.COD_TIPO_ACAO, a.VLR_FECHAMENTO, a.VLR_ABERTURA, a.VLR_MAXIMO,"
          "       a.VLR_MINIMO, a.QTD_TITULOS, a.VLR_VOLUME,"
          "       (select count(*) from ACAO_CART_RECOM e, CARTEIRA_RECOMENDADA f"
          "         where e.IDF_CART_RECOM = f.IDF_CART_RECOM and e.IDF_USUARIO = f.IDF_USUARIO"
          "           and e.COD_MERCADO = f.COD_MERCADO and b.COD_ACAO = e.COD_ACAO and f.IDC_ATIVA = 'S'"
          "           and extract (year from e.DAT_CART_RECOM) = ? and extract (month from e.DAT_CART_RECOM) = ?"
          "           and e.IDF_USUARIO = ? and e.COD_MERCADO = ?)"
          "  from COTACAO a, ACAO b"
          " where a.COD_ACAO = b.COD_ACAO and a.DAT_ACAO = ? and ")
          + mercado;
      if (!listaNegra.trimmed().isEmpty())
        lista += QStringLiteral(" and ") + listaNegra;
      lista += QStringLiteral(" order by a.COD_ACAO");
      preparaMensagens(s, lista, m_lista, m_metaEntradaLista, m_metaSaidaLista, m_entradaLista, m_saidaLista);
      preparaMensagens(s,
              QStringLiteral("select a.DAT_ACAO, a.VLR_FECHAMENTO, a.VLR_MAXIMO, a.VLR_MINIMO"
                             "  from COTACAO a, ACAO b"
                             " where a.COD_ACAO = b.COD_ACAO and a.COD_ACAO = ?"
                             "   and a.DAT_ACAO between ? and ? and ")
                  + mercado + QStringLiteral(" order by a.DAT_ACAO desc"),
              m_janela, m_metaEntradaJanela, m_metaSaidaJanela, m_entradaJanela, m_saidaJanela);
      if (m_saidaJanela.tipo(0) != SQL_TYPE_DATE)
        throw Falha(QStringLiteral("laço enxuto: a data da janela não é DATE"));
      for (unsigned k = 1; k < 4; ++k)
        if (m_saidaJanela.tipo(k) != SQL_INT64 || m_saidaJanela.escala(k) != -4)
          throw Falha(QStringLiteral("laço enxuto: o preço %1 da janela não é NUMERIC(18,4)").arg(k));
    } catch (const Firebird::FbException &e) {
      falha(e);
    }
  }
  ~LacoEnxuto()
  {
    Firebird::CheckStatusWrapper s(m_estado);
    for (Firebird::IMessageMetadata *m : {m_metaEntradaLista, m_metaSaidaLista, m_metaEntradaJanela, m_metaSaidaJanela})
      if (m)
        m->release();
    for (Firebird::IStatement *c : {m_lista, m_janela})
      if (c)
        c->free(&s);
  }

  // Tab 0's lines at N = `n` on `datAcao`, as the program's recompute
  // computes them.
  void Calcula(Word n, TDateTime datAcao, ResultadoEnxuto &r)
  {
    r = ResultadoEnxuto();
    const JanelasTodas w = janelasTodas(n, datAcao, true);

    Firebird::ThrowStatusWrapper s(m_estado);
    std::vector<gt_cotaco> acoes;
    try {
      m_entradaLista.defineInteiro(0, g_mes_ano_cart_recom[1]);
      m_entradaLista.defineInteiro(1, g_mes_ano_cart_recom[0]);
      m_entradaLista.defineInteiro(2, g_idf_usuario);
      m_entradaLista.defineInteiro(3, g_parame.cod_mercado);
      m_entradaLista.defineData(4, datAcao);
      Firebird::IResultSet *cursor =
          m_lista->openCursor(&s, m_transacao, m_metaEntradaLista, m_entradaLista.dados(), m_metaSaidaLista, 0);
      while (cursor->fetchNext(&s, m_saidaLista.dados()) == Firebird::IStatus::RESULT_OK) {
        gt_cotaco c;
        c.cod_acao = m_saidaLista.texto(0);
        c.des_acao = m_saidaLista.texto(1);
        c.cod_tipo_acao = m_saidaLista.texto(2);
        c.vlr_fechamento = Currency::fromRaw(m_saidaLista.escalado(3, 4));
        c.vlr_abertura = Currency::fromRaw(m_saidaLista.escalado(4, 4));
        c.vlr_maximo = Currency::fromRaw(m_saidaLista.escalado(5, 4));
        c.vlr_minimo = Currency::fromRaw(m_saidaLista.escalado(6, 4));
        c.qtd_titulos = m_saidaLista.escalado(7, 0);
        c.vlr_volume = Currency::fromRaw(m_saidaLista.escalado(8, 4));
        c.qtd_carteiras = SmallInt(m_saidaLista.escalado(9, 0));
        acoes.push_back(std::move(c));
      }
      cursor->close(&s);
    } catch (const Firebird::FbException &e) {
      falha(e);
    }

    m_entradaJanela.defineData(1, w.de);
    m_entradaJanela.defineData(2, datAcao);
    const unsigned posData = m_saidaJanela.posicao(0);
    unsigned posPreco[3], nuloPreco[3];
    for (unsigned k = 0; k < 3; ++k) {
      posPreco[k] = m_saidaJanela.posicao(k + 1);
      nuloPreco[k] = m_saidaJanela.posicaoNulo(k + 1);
    }
    std::vector<t_cotacao_janela> serie;
    r.linhas.reserve(acoes.size());
    for (gt_cotaco &c : acoes) {
      serie.clear();
      m_entradaJanela.defineTexto(0, c.cod_acao.toUtf8());
      leJanela(m_janela, m_metaEntradaJanela, m_entradaJanela.dados(), m_metaSaidaJanela, m_saidaJanela.dados(),
               posData, posPreco, nuloPreco, serie);
      const t_linha_indicadores l = linhaJanela(w, n, datAcao, c.cod_acao, serie, c);
      if (!VerAcaoEstavel(c.ec, n))
        continue;
      r.soma += l.variacao_ult;
      if (c.variacao_ult.raw() > 0)
        ++r.alta;
      else if (c.variacao_ult.raw() == 0)
        ++r.estavel;
      else
        ++r.baixa;
      r.linhas.push_back(std::move(c));
    }
  }

  // A run's lines into the grid table and its totals into the screen's
  // state, as the program's run leaves them: what the comparison reads.
  static void Publica(const ResultadoEnxuto &r)
  {
    dtmTabelas->clidsCotacoes().EmptyDataSet();
    for (const gt_cotaco &l : r.linhas) {
      g_cotaco = l;
      IncluiClidsCotacoes();
    }
    calculo.qtd_acoes = int32_t(r.linhas.size());
    calculo.qtd_alta = r.alta;
    calculo.qtd_estavel = r.estavel;
    calculo.qtd_baixa = r.baixa;
    g_vlr_soma_variacao = r.soma;
  }

private:
  void preparaMensagens(Firebird::ThrowStatusWrapper &s, const QString &sql, Firebird::IStatement *&comando,
                        Firebird::IMessageMetadata *&metaEntrada, Firebird::IMessageMetadata *&metaSaida,
                        MensagemFb &entrada, MensagemFb &saida)
  {
    prepara(s, sql, comando, metaEntrada, metaSaida);
    entrada.define(s, metaEntrada);
    saida.define(s, metaSaida);
  }

  Firebird::IStatement *m_lista = nullptr, *m_janela = nullptr;
  Firebird::IMessageMetadata *m_metaEntradaLista = nullptr, *m_metaSaidaLista = nullptr;
  Firebird::IMessageMetadata *m_metaEntradaJanela = nullptr, *m_metaSaidaJanela = nullptr;
  MensagemFb m_entradaLista, m_saidaLista, m_entradaJanela, m_saidaJanela;
};

// The highlight cache of the key into the grid table, as the first visit
// of the tab reads it.
void leCacheDestaquesLiteral()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliarC();
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select ") + ColunasLinhaIndicadores(QString()) + QStringLiteral(", COD_COLUNA"));
  acrescenta(q, {"  from ACAO_DESTAQUE"});
  q.SqlAdd(QStringLiteral(" where COD_MERCADO = :CodMercado and DAT_ACAO = :DatAcao"
                          " and IDF_USUARIO = :IdfUsuario and IDF_PERFIL = :IdfPerfil"));
  acrescenta(q, {" order by COD_ACAO"});
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(calculo.dat_acao);
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
  q.Open();
  std::vector<gt_cotaco> linhas;
  for (; !q.Eof(); q.Next()) {
    PreencheCotacoLinha(q);
    g_cotaco.cod_coluna = q.FieldByName(QStringLiteral("COD_COLUNA")).AsString().trimmed();
    linhas.push_back(g_cotaco);
  }
  q.Close();
  zeraTotais();
  calculo.qtd_acoes = 0;
  for (const gt_cotaco &l : linhas) {
    g_cotaco = l;
    g_vlr_soma_variacao += g_cotaco.variacao_ult;
    contaVariacaoLiteral(g_cotaco.variacao_ult);
    ++calculo.qtd_acoes;
    IncluiClidsCotacoes();
    ProcessaPintura();
  }
}

// The run of ExecutaCalculoIndicadoresAcoes on the highlights tab with an
// empty cache, the literal engine for each stock and window. The part after
// the windows (orderings into the cache, marker) is the program's own: it
// runs CalculaDestaques with no window left to compute.
void literalDestaques()
{
  iniciaLiteral();
  SmallInt janelaTitulo = 0;
  ObtemNroDiasCriterio(QStringLiteral("VAR%(N)"), janelaTitulo);  // the titles' statement
  calculo.idc_calcula_destaques = VerContrAcaoDestaque(calculo.dat_acao);
  calculo.ind_nros_dias = -1;
  const std::vector<t_acacal> acoes = esvaziaListaAcoes();
  zeraTotais();

  ObtemNrosDiasCriterios(calculo);
  g_qtd_itens = static_cast<int32_t>(std::nearbyint(static_cast<Extended>(g_qtd_itens) * calculo.lis_nros_dias.size() * 0.95L));
  DefineMaximoProgresso(g_qtd_itens);
  const int qtdCriterios = ContaFiltrosAtivos();
  for (size_t k = 0; k < calculo.lis_nros_dias.size(); ++k) {
    calculo.ind_nros_dias = SmallInt(k);
    const SmallInt janela = calculo.lis_nros_dias[k];
    calculo.dat_nro_cotacoes = SomaDiasUteis(SmallInt(-janela), QStringLiteral("N"), calculo.dat_acao, g_dat_cot_maxima,
                                       g_dat_cot_minima);
    CarregaNroCotacoesAcoes(SomaDiasUteis(1, QStringLiteral("N"), calculo.dat_nro_cotacoes, g_dat_cot_maxima,
                                          g_dat_cot_minima),
                            calculo.dat_acao);
    const int efetiva = ObtemNroDiasCotacao(calculo.sql_mercado, calculo.dat_nro_cotacoes, calculo.dat_acao) - 1;
    calculo.lis_nros_dias_efetivos[k] = SmallInt(efetiva);
    zeraTotais();
    const Word n = Word(std::max(efetiva, 0));
    for (const t_acacal &acao : acoes) {
      PreencheCotacoAcao(acao);
      ApuraIndicadoresAcaoLiteral(calculo.sql_mercado, n, calculo.dat_nro_cotacoes, calculo.dat_acao);
      if (VerAcaoEstavel(g_cotaco.ec, efetiva)) {
        IncluiAcaoIndicador(calculo);
        ++calculo.qtd_acoes;
      }
      MostraProgressoCalculo(calculo.qtd_acoes);
    }
    dtmTabelas->ibtransAcoes().CommitRetaining();
  }
  if (qtdCriterios > 0)
    AplicaCriteriosDestaque();
  const std::vector<SmallInt> janelas = calculo.lis_nros_dias, efetivas = calculo.lis_nros_dias_efetivos;
  const SmallInt indice = calculo.ind_nros_dias;
  calculo.lis_nros_dias.clear();
  calculo.lis_nros_dias_efetivos.clear();
  CalculaDestaques(calculo, {});
  calculo.lis_nros_dias = janelas;
  calculo.lis_nros_dias_efetivos = efetivas;
  calculo.ind_nros_dias = indice;
  leCacheDestaquesLiteral();
  concluiCalculo();
}

// CalculaIndicadoresSetores with the literal engine for each stock.
void literalSetores(t_estado_setores &e)
{
  const Word n = e.nro_cotacoes;
  dtmTabelas->clidsCotacoesSetores().EmptyDataSet();
  LimpaTAcaoIndicador();
  e.filtro = GeraFiltroAcoes(g_parame.cod_mercado);
  std::vector<gt_cotaco> acoes;
  {
    TQuery &q = dtmTabelas->ibqeryAuxiliarC();
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select a.COD_ACAO, b.DES_ACAO, b.COD_TIPO_ACAO, a.VLR_FECHAMENTO, a.VLR_ABERTURA,"
                            " a.VLR_MAXIMO, a.VLR_MINIMO, a.QTD_TITULOS, a.VLR_VOLUME, b.IDF_SETOR"));
    SelecaoSetoresLiteral(q, e);
    acrescenta(q, {"  order by a.COD_ACAO"});
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(e.dat_acao);
    AtribuiFiltroAcoes(q, e.filtro);
    q.Open();
    for (; !q.Eof(); q.Next())
      acoes.push_back(LinhaAcaoLiteral(q));
    q.Close();
  }
  e.dat_nro_cotacoes = SomaDiasUteis(-SmallInt(n), QStringLiteral("N"), e.dat_acao, g_dat_cot_maxima, g_dat_cot_minima);
  e.qtd_setores = 0;
  {
    TQuery insercao(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryIncluiAcaoIndicadorSetorLiteral"));
    for (const gt_cotaco &a : acoes) {
      g_cotaco.cod_acao = a.cod_acao;
      g_cotaco.des_acao = a.des_acao;
      g_cotaco.cod_tipo_acao = a.cod_tipo_acao;
      g_cotaco.vlr_fechamento = a.vlr_fechamento;
      g_cotaco.vlr_abertura = a.vlr_abertura;
      g_cotaco.vlr_maximo = a.vlr_maximo;
      g_cotaco.vlr_minimo = a.vlr_minimo;
      g_cotaco.vlr_volume = a.vlr_volume;
      g_cotaco.qtd_titulos = a.qtd_titulos;
      g_cotaco.idf_setor = a.idf_setor;
      ApuraIndicadoresAcaoLiteral(e.sql_mercado, n, e.dat_nro_cotacoes, e.dat_acao);
      if (VerAcaoEstavel(g_cotaco.ec, n)) {
        IncluiAcaoIndicadorSetor(insercao, n);
        ++e.qtd_setores;
      }
      ProcessaPintura();
    }
  }
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().CommitRetaining();

  LeMediasSetoresLiteral(e);
}

// ---------------------------------------------------------------- the runs

t_estado_setores estadoSetores(Word n)
{
  t_estado_setores e;
  e.dat_acao = calculo.dat_acao;
  e.nro_cotacoes = n;
  e.sql_mercado = ObtemSqlTipoMercado(0);
  return e;
}

// A whole run of the sector tab around its computation `calcula`.
void setoresCompleto(t_estado_setores &e, void (*calcula)(t_estado_setores &))
{
  MostraMensGauge(QStringLiteral("Aguarde. Calculando os indicadores..."));
  e.filtro = GeraFiltroAcoes(g_parame.cod_mercado);
  ObtemQtdAcoesCalculoSetores(e, QStringLiteral("G"));
  calcula(e);
  CalculaTotaisSetores(e);
  FechaMensGauge();
}

void rapidoSetores(t_estado_setores &e) { setoresCompleto(e, CalculaIndicadoresSetores); }

void literalSetoresCompleto(t_estado_setores &e) { setoresCompleto(e, literalSetores); }

// The highlight cache of the key emptied, so that the tab computes again.
void esvaziaCacheDestaques()
{
  RemoveAcoesDestaqueData(calculo.dat_acao);
  ExecutaComandosBench({QStringLiteral("delete from CONTR_ACAO_DESTAQUE")});
}

// One scenario: what the screen sets, the fast and the literal run, and
// what the run leaves to compare.
struct Cenario {
  QString nome;
  std::function<void()> prepara;  // untimed, before every run
  std::function<void()> rapido;
  std::function<void()> literal;
  std::function<QString()> resultado;  // checksum and totals after a run
  Word janelaMaior = 0;  // the widest window the run reads
};

// The ways and the states of the table, in its order.
enum Variante { Rapido, RapidoQt, Literal, Leitura, QtdVariantes };
enum Estado { FrioDisco, Frio, Recalculo, Quente, QtdEstados };
const char *const g_nomes_variantes[QtdVariantes] = {"fast", "fast, Qt", "literal", "plain read"};
const char *const g_nomes_estados[QtdEstados] = {"cold, disk", "cold", "recompute", "warm (kept result)"};

// A scenario's runs: each way in each state, and the range of the quote
// rows its windows hold, which the plain read selects.
struct Tabela {
  QString cenario;
  Linha l[QtdVariantes][QtdEstados];
  TDateTime leituraDe = 0, leituraAte = 0;
  int64_t linhasLeitura = 0;
  double ms(int v, int e) const { return l[v][e].mediana().parede; }
  double razao(int v, int w, int e) const { return ms(v, e) / ms(w, e); }
};

// Where the time of a warm fast run of tab 0 goes: its parts timed one by
// one, and the engine's window statement against the bare driver (forward
// only and scrollable, as TQuery opens it) and against the engine alone
// (the same join counted, nothing fetched).
struct Parte {
  QString nome;
  double ms = 0;
  int64_t linhas = 0;
};

double cronometra(const std::function<void()> &f)
{
  QElapsedTimer t;
  t.start();
  f();
  return double(t.nsecsElapsed()) / 1e6;
}

// One part done stock by stock, each after its working record is filled.
Parte porAcao(const QString &nome, const std::vector<t_acacal> &acoes, const std::function<void()> &f)
{
  return {nome, cronometra([&] {
            for (const t_acacal &a : acoes) {
              PreencheCotacoAcao(a);
              f();
            }
          }),
          int64_t(acoes.size())};
}

// The parts of a run after its windows are read: every stock's line from
// memory, then the grid's rows.
void partesDaMemoria(std::vector<Parte> &partes, const std::vector<t_acacal> &acoes, Word n, TDateTime inicio)
{
  partes.push_back(porAcao(QStringLiteral("  engine per stock from memory (ApuraIndicadoresAcao)"), acoes,
                           [&] { ApuraIndicadoresAcao(calculo.sql_mercado, n, inicio, calculo.dat_acao); }));
  dtmTabelas->clidsCotacoes().EmptyDataSet();
  partes.push_back(porAcao(QStringLiteral("  grid rows (IncluiClidsCotacoes)"), acoes, [] { IncluiClidsCotacoes(); }));
}

void imprimeListaPartes(const char *titulo, Word n, const std::vector<Parte> &partes)
{
  std::printf("\n  Parts of a %s fast run of tab 0 at N = %d (one timing each):\n", titulo, n);
  for (const Parte &p : partes)
    std::printf("      %-62s %9.1f ms %10s rows%s\n", qPrintable(p.nome), p.ms, qPrintable(InteiroBench(p.linhas)),
                p.linhas > 1000 ? qPrintable(QStringLiteral("  (%1 us/row)").arg(p.ms * 1000.0 / double(p.linhas), 0, 'f', 2))
                                : "");
}

// Tab 0 at N = `n`, as the screen sets it before a run.
void abaTodas(Word n)
{
  calculo.nro_aba = AbaTodas;
  calculo.nro_cotacoes = n;
  g_nro_cotacoes = n;
}

// A whole fast run of tab 0, timed, with the rows the engine read.
Parte corridaInteira()
{
  ZeraLeituraIndicadores();
  return {QStringLiteral("whole run (ExecutaCalculoIndicadoresAcoes)"),
          cronometra([] { ExecutaCalculoIndicadoresAcoes(calculo); }), ObtemLeituraIndicadores().linhas};
}

// A fast run's first parts, each timed: the count (named `contagem`), then
// the stock list into `acoes`. The first day of the window at N = `n`.
TDateTime contagemELista(std::vector<Parte> &partes, const QString &contagem, Word n, std::vector<t_acacal> &acoes)
{
  partes.push_back({contagem, cronometra([] { ObtemQtdAcoesCalculo(calculo, QStringLiteral("N")); }), g_qtd_itens});
  partes.push_back({QStringLiteral("  stock list (ObtemAcoesCalculo)"), cronometra([&] { acoes = ObtemAcoesCalculo(calculo); }),
                    int64_t(acoes.size())});
  return SomaDiasUteis(SmallInt(-int(n)), QStringLiteral("N"), calculo.dat_acao, g_dat_cot_maxima, g_dat_cot_minima);
}

// The same parts of a cold fast run: the attachment made again and the
// program's caches cleared before the run, the parts then timed in the
// run's order, so that each pays what it pays in a cold run.
std::vector<Parte> decompoeFrio(Word n, const std::function<void()> &esfria)
{
  std::vector<Parte> partes;
  abaTodas(n);
  esfria();
  partes.push_back(corridaInteira());
  esfria();
  std::vector<t_acacal> acoes;
  const TDateTime inicio = contagemELista(
      partes, QStringLiteral("  quote counts + stock count, windows read ahead (ObtemQtdAcoesCalculo)"), n, acoes);
  ZeraLeituraIndicadores();
  partes.push_back({QStringLiteral("  window statement (AbreJanelasIndicadores)"),
                    cronometra([&] { AbreJanelasIndicadores(calculo.sql_mercado, n, inicio, calculo.dat_acao); }),
                    ObtemLeituraIndicadores().linhas});
  partesDaMemoria(partes, acoes, n, inicio);
  FechaJanelasIndicadores();
  dtmTabelas->ibtransAcoes().Commit();
  return partes;
}

std::vector<Parte> decompoe(Word n)
{
  std::vector<Parte> partes;
  abaTodas(n);
  ExecutaCalculoIndicadoresAcoes(calculo);  // warms every statement
  partes.push_back(corridaInteira());
  std::vector<t_acacal> acoes;
  const TDateTime inicio =
      contagemELista(partes, QStringLiteral("  quote counts + stock count (ObtemQtdAcoesCalculo)"), n, acoes);
  ZeraLeituraIndicadores();
  TAlteracoesCotacoes::NovaGeracaoCotacoes();  // the statement itself, not the run's cached windows
  partes.push_back({QStringLiteral("  window statement (AbreJanelasIndicadores)"),
                    cronometra([&] { AbreJanelasIndicadores(calculo.sql_mercado, n, inicio, calculo.dat_acao); }),
                    ObtemLeituraIndicadores().linhas});
  ZeraLeituraIndicadores();
  TAlteracoesCotacoes::NovaGeracaoCotacoes();
  DefineViaJanelas(t_via_janelas::Qt);
  partes.push_back({QStringLiteral("  the same through the Qt driver"),
                    cronometra([&] { AbreJanelasIndicadores(calculo.sql_mercado, n, inicio, calculo.dat_acao); }),
                    ObtemLeituraIndicadores().linhas});
  DefineViaJanelas(t_via_janelas::Cliente);
  partesDaMemoria(partes, acoes, n, inicio);
  FechaJanelasIndicadores();

  // The window statement's text as the engine writes it (the previous
  // close's probes lie inside the window here).
  const QString juncao = QStringLiteral(
      "  from COTACAO f, COTACAO a, ACAO b"
      " where f.DAT_ACAO = ? and a.COD_ACAO = f.COD_ACAO and b.COD_ACAO = a.COD_ACAO"
      "   and a.DAT_ACAO between ? and ? and") + calculo.sql_mercado;
  const QString colunas = QStringLiteral(
      "select a.COD_ACAO, cast(a.DAT_ACAO - date '1899-12-30' as integer),"
      " cast(a.VLR_FECHAMENTO * 10000 as bigint), cast(a.VLR_MAXIMO * 10000 as bigint),"
      " cast(a.VLR_MINIMO * 10000 as bigint)");
  const QDate fim = ToQDate(calculo.dat_acao), ini = ToQDate(inicio);
  for (int rolavel = 0; rolavel < 2; ++rolavel) {
    int64_t linhas = 0;
    const double ms = cronometra([&] {
      QSqlQuery q(dtmTabelas->ibdtbAcoes().Banco());
      q.setForwardOnly(rolavel == 0);
      q.setNumericalPrecisionPolicy(QSql::HighPrecision);
      q.prepare(colunas + juncao);
      q.addBindValue(fim);
      q.addBindValue(ini);
      q.addBindValue(fim);
      if (!q.exec())
        throw Falha(QStringLiteral("consulta direta: ") + q.lastError().text());
      int64_t soma = 0;
      while (q.next()) {
        soma += q.value(1).toLongLong() + q.value(2).toLongLong() + q.value(3).toLongLong() + q.value(4).toLongLong();
        ++linhas;
      }
      (void)soma;
    });
    partes.push_back({rolavel ? QStringLiteral("  same statement, bare QSqlQuery, scrollable (as TQuery)")
                              : QStringLiteral("  same statement, bare QSqlQuery, forward only"),
                      ms, linhas});
  }
  {
    int64_t linhas = 0;
    const double ms = cronometra([&] {
      QSqlQuery q(dtmTabelas->ibdtbAcoes().Banco());
      q.setForwardOnly(true);
      q.prepare(QStringLiteral("select count(*)") + juncao);
      q.addBindValue(fim);
      q.addBindValue(ini);
      q.addBindValue(fim);
      if (!q.exec() || !q.next())
        throw Falha(QStringLiteral("contagem direta: ") + q.lastError().text());
      linhas = q.value(0).toLongLong();
    });
    partes.push_back({QStringLiteral("  same join counted by the engine (nothing fetched)"), ms, linhas});
  }
  partes.push_back(porAcao(QStringLiteral("literal engine per stock (ApuraIndicadoresAcaoLiteral)"), acoes,
                           [&] { ApuraIndicadoresAcaoLiteral(calculo.sql_mercado, n, inicio, calculo.dat_acao); }));
  dtmTabelas->ibtransAcoes().Commit();
  return partes;
}

// The black-list condition of tab 0's stock list as the program adds it
// (CondicoesFiltro); the lean loop's list has no filter, so none may be set.
QString listaNegraEnxuta()
{
  const QString filtro = calculo.filtro.texto.simplified();
  if (!calculo.filtro.valores.isEmpty() || (!filtro.isEmpty() && filtro != QLatin1String("1 = 1")))
    throw Falha(QStringLiteral("laço enxuto: a lista das ações não leva filtro; este bench não define um"));
  return g_parame.idc_acao_lista_negra.toUpper() == QLatin1String("N") ? g_sql_lista_negra : QString();
}

// The database's pages out of the operating system's cache before a cold
// run: the whole page cache dropped when this process may (as root), else
// only this file's pages evicted. The engine's own cache is gone already:
// every attachment was ended before. Says which it was.
QString esvaziaPaginas(const QString &arquivo)
{
  ::sync();
  const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY);
  if (fd >= 0) {
    const bool escreveu = ::write(fd, "3\n", 2) == 2;
    ::close(fd);
    if (escreveu)
      return QStringLiteral("the OS page cache dropped (drop_caches) and a fresh attachment");
  }
  const int banco = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY);
  if (banco >= 0) {
    ::fdatasync(banco);
    ::posix_fadvise(banco, 0, 0, POSIX_FADV_DONTNEED);
    ::close(banco);
  }
  return QStringLiteral("no right to drop the OS page cache: only this file's pages evicted (posix_fadvise)"
                        " and a fresh attachment");
}

// What the program kept of the quotes it read (windows, counts), so that a
// run reads them again; the first-quote references stay, as a session has
// them.
void esqueceLeituras()
{
  FechaJanelasIndicadores();
  TAlteracoesCotacoes::NovaGeracaoCotacoes();
  g_lis_nro_cotacoes.clear();
}

// A key pressed and released on `w`, as the window system delivers it.
void tecla(QWidget *w, int codigo, const QString &texto = QString())
{
  QKeyEvent aperta(QEvent::KeyPress, codigo, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &aperta);
  QKeyEvent solta(QEvent::KeyRelease, codigo, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &solta);
}

// N typed into the screen's field as a user types it: the field focused
// (its entry selects the text), then each digit. Enter is the caller's.
void digitaN(TfrmCotacoes &tela, const QString &texto)
{
  QLineEdit *campo = tela.medtNroCotacoes;
  // The progress box came and went: the screen is the active window again,
  // as the window system leaves it.
  if (!tela.isActiveWindow()) {
    tela.activateWindow();
    QCoreApplication::processEvents();
  }
  campo->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();  // the field's entry runs after its focus event
  if (QApplication::focusWidget() != campo)
    throw Falha(QStringLiteral("o campo de N não recebeu o foco"));
  for (QChar c : texto)
    tecla(campo, Qt::Key_0 + c.digitValue(), QString(c));
  if (campo->text().trimmed() != texto)
    throw Falha(QStringLiteral("o campo de N mostra \"%1\" depois de digitado %2").arg(campo->text(), texto));
}

// The screen's N field left with Enter and the screen repainted: ms.
double enterN(TfrmCotacoes &tela)
{
  QElapsedTimer t;
  t.start();
  QKeyEvent aperta(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(tela.medtNroCotacoes, &aperta);
  tela.repaint();
  const double ms = double(t.nsecsElapsed()) / 1e6;
  QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &tela, &solta);
  return ms;
}

QString gradeCotacoes()
{
  int linhas = 0;
  const QByteArray soma = somaTabela(dtmTabelas->clidsCotacoes(), &linhas);
  return QStringLiteral("%1 lines, checksum %2").arg(linhas).arg(QString::fromLatin1(soma));
}

// The stock screen's N change typed 20 -> 250 + Enter, from the key to the
// repainted grid, on cold pages, against the lean loop's cold run of the
// same change. A cold run of either side starts on the database opened anew
// (every attachment ended, so the embedded engine's page cache is gone) with
// the program's kept reads forgotten; it computes N = 20 there (the screen:
// typed, Enter), then the OS page cache is dropped and N = 250 is timed. The
// sides take turns, the first alternating. Both must show `esperada` (the
// warm runs' grid at N = 250).
bool medeMudancaNFria(int repeticoes, Banco &banco, const QString &listaNegra, const QString &esperada)
{
  g_dat_ult_importacao = DateToStr(g_dat_cot_maxima);
  g_dat_cotacao = calculo.dat_acao;
  g_nro_cotacoes = 20;
  g_dat_calc_acoes = 0;
  AtualizaNroDiasIndices(20);
  DefineLarguraTelaCotacoes(1366);
  TfrmCotacoes tela;
  tela.show();  // the opening computes at N = 20
  tela.activateWindow();
  ProcessaPintura();
  if (tela.medtNroCotacoes->text().trimmed() != QLatin1String("20"))
    throw Falha(QStringLiteral("a tela das ações abriu com N = %1").arg(tela.medtNroCotacoes->text()));

  std::vector<double> tempos[2];
  QString grades[2], esvaziamento;
  const auto confere = [&](int lado, const QString &g) {
    if (grades[lado].isEmpty())
      grades[lado] = g;
    else if (g != grades[lado])
      grades[lado] = QStringLiteral("CHANGED between runs");
  };
  const auto programa = [&] {
    banco.reconecta(false);
    esqueceLeituras();
    digitaN(tela, QStringLiteral("20"));
    enterN(tela);
    if (tela.medtNroCotacoes->text().trimmed() != QLatin1String("20"))
      throw Falha(QStringLiteral("a tela não voltou a N = 20"));
    digitaN(tela, QStringLiteral("250"));
    esvaziamento = esvaziaPaginas(banco.arquivo());
    tempos[0].push_back(enterN(tela));
    if (tela.medtNroCotacoes->text().trimmed() != QLatin1String("250")
        || !tela.grade->headerData(4, Qt::Horizontal).toString().contains(QLatin1String("(250)")))
      throw Falha(QStringLiteral("a tela não mostra N = 250 depois do Enter"));
    confere(0, gradeCotacoes());
  };
  const auto enxuto = [&] {
    esqueceLeituras();
    banco.fecha();
    ResultadoEnxuto r;
    {
      LacoEnxuto laco(dtmTabelas->ibdtbAcoes(), calculo.sql_mercado, listaNegra);
      laco.Calcula(20, calculo.dat_acao, r);
      esvaziamento = esvaziaPaginas(banco.arquivo());
      QElapsedTimer t;
      t.start();
      laco.Calcula(250, calculo.dat_acao, r);
      tempos[1].push_back(double(t.nsecsElapsed()) / 1e6);
    }
    banco.conecta();
    LacoEnxuto::Publica(r);
    confere(1, gradeCotacoes());
  };
  for (int r = 0; r < repeticoes; ++r) {
    ProgressoBench(QStringLiteral("cold N change %1 of %2").arg(r + 1).arg(repeticoes));
    if (r % 2 == 0) {
      programa();
      enxuto();
    } else {
      enxuto();
      programa();
    }
  }
  tela.hide();

  double medianas[2], minimos[2], maximos[2];
  for (int c = 0; c < 2; ++c) {
    medianas[c] = MedianaBench(tempos[c]);
    minimos[c] = *std::min_element(tempos[c].begin(), tempos[c].end());
    maximos[c] = *std::max_element(tempos[c].begin(), tempos[c].end());
  }
  const bool iguais = grades[0] == esperada && grades[1] == esperada;
  const double razao = medianas[0] / medianas[1];
  std::printf("\nStock screen, N typed 20 -> 250 + Enter to the repainted grid, cold pages (%s), platform %s,"
              " against the lean loop's cold run of the same change\n"
              "n_change cold screen_ms=%.1f lean_ms=%.1f (goal <= 1.5: %s; medians of %d taking turns,"
              " min %.1f / %.1f, max %.1f / %.1f)\n  screen: %s\n  lean:   %s\n  %s\n"
              "ratio n_change_screen_cold=%.2f\n",
              qPrintable(esvaziamento), qPrintable(QGuiApplication::platformName()), medianas[0], medianas[1],
              razao <= 1.5 ? "met" : "NOT met", repeticoes, minimos[0], minimos[1], maximos[0], maximos[1],
              qPrintable(grades[0]), qPrintable(grades[1]),
              iguais ? "same grid as the warm runs" : "DIFFERENT grids", razao);
  std::fflush(stdout);
  return iguais;
}

// The computation of the stock screen's recompute (the grid's refill left to
// bench_telas_indicadores) against its independent baseline: tab 0 at
// N = 20 and 250, after a date change (the screen's refresh: the count, the
// run) and after an N change (ExecutaCalculoIndicadoresAcoes, which first
// stores N as the user's: the baseline stores it too, with the same
// statement, as any run after an N change must), the program's run and the
// honest loop taking turns, each after the program's caches are cleared on
// the same attachment (a recompute reads and computes everything again);
// medians, the ratio and its goal, and whether both filled the same grid.
// The date change's run also takes turns with the lean loop (LacoEnxuto,
// kept from run to run): "ratio recompute_n<N>" is the program's median over
// the lean loop's. Then the screen's N change on cold pages
// (medeMudancaNFria).
bool medeRecalculo(int repeticoes, const std::function<void()> &limpaCaches, Banco &banco)
{
  bool iguais = true;
  std::printf("\nStock screen recompute, its computation only (tab 0, %d stocks listed; the grid's refill and the"
              " whole wait: bench_telas_indicadores) against the honest per-stock loop\n",
              int(ObtemAcoesCalculo(calculo).size()));
  dtmTabelas->ibtransAcoes().Commit();
  const QString listaNegra = listaNegraEnxuta();
  // Opened and prepared once, before any run: what every lean run reuses.
  std::optional<LacoEnxuto> enxuto;
  enxuto.emplace(dtmTabelas->ibdtbAcoes(), calculo.sql_mercado, listaNegra);
  ResultadoEnxuto linhasEnxutas;
  QString grade250;
  for (Word n : {Word(20), Word(250)}) {
    const auto prepara = [n] {
      calculo.nro_aba = AbaTodas;
      calculo.nro_cotacoes = n;
      g_nro_cotacoes = n;
    };
    const auto resultado = [] {
      int linhas = 0;
      const QByteArray soma = somaTabela(dtmTabelas->clidsCotacoes(), &linhas);
      return QStringLiteral("%1 lines, checksum %2; %3").arg(linhas).arg(QString::fromLatin1(soma), totaisCotacoes());
    };
    const struct {
      const char *mudanca;
      std::vector<std::function<void()>> caminhos;  // the program's, the honest loop's[, the lean loop's]
    } casos[] = {
        {"date",
         {[] {
            MostraMensGauge(QStringLiteral("Aguarde. Calculando os indicadores..."));
            ObtemQtdAcoesCalculo(calculo, QStringLiteral("G"));
            DefineMaximoProgresso(g_qtd_itens);
            AtualizaIndicadoresAcoes(calculo);
            FechaMensGauge();
          },
          [] { honestoTodas(); },
          [&] { enxuto->Calcula(n, calculo.dat_acao, linhasEnxutas); }}},
        {"N",
         {[] { ExecutaCalculoIndicadoresAcoes(calculo); },
          [] {
            AtualizaNroDiasIndices(g_nro_cotacoes);
            honestoTodas();
          }}},
    };
    for (const auto &caso : casos) {
      const int vias = int(caso.caminhos.size());
      std::vector<double> tempos[3];
      QString resultados[3];
      for (int c = 0; c < vias; ++c) {  // warms each way's statements
        prepara();
        caso.caminhos[size_t(c)]();
      }
      for (int r = 0; r < repeticoes; ++r)
        for (int c = 0; c < vias; ++c) {
          limpaCaches();
          prepara();
          tempos[c].push_back(mede(caso.caminhos[size_t(c)]).parede);
          if (c == 2)
            LacoEnxuto::Publica(linhasEnxutas);
          const QString t = resultado();
          if (r == 0)
            resultados[c] = t;
          else if (t != resultados[c])
            resultados[c] = QStringLiteral("CHANGED between runs");
        }
      double medianas[3] = {}, minimos[3] = {};
      for (int c = 0; c < vias; ++c) {
        medianas[c] = MedianaBench(tempos[c]);
        minimos[c] = *std::min_element(tempos[c].begin(), tempos[c].end());
      }
      const double razao = medianas[0] / medianas[1];
      const bool igual = resultados[0] == resultados[1];
      iguais = iguais && igual;
      std::printf("recompute change=%s N=%d engine_ms=%.1f honest_ms=%.1f ratio=%.2f (goal <= 1.2: %s; medians of %d,"
                  " min %.1f / %.1f)\n  engine: %s\n  honest: %s\n  %s\n",
                  caso.mudanca, n, medianas[0], medianas[1], razao, razao <= 1.2 ? "met" : "NOT met", repeticoes,
                  minimos[0], minimos[1], qPrintable(resultados[0]), qPrintable(resultados[1]),
                  igual ? "same grid" : "DIFFERENT grids");
      if (vias == 3) {
        const bool igualEnxuto = resultados[2] == resultados[0];
        iguais = iguais && igualEnxuto;
        std::printf("lean change=%s N=%d engine_ms=%.1f lean_ms=%.1f (medians of %d, min %.1f / %.1f; one attachment"
                    " and one read-only transaction kept, both statements prepared once)\n  lean: %s\n  %s\n"
                    "ratio recompute_n%d=%.2f\n",
                    caso.mudanca, n, medianas[0], medianas[2], repeticoes, minimos[0], minimos[2],
                    qPrintable(resultados[2]), igualEnxuto ? "same grid" : "DIFFERENT grids", n,
                    medianas[0] / medianas[2]);
        if (n == 250)
          grade250 = resultados[0].section(QLatin1Char(';'), 0, 0);
      }
      std::fflush(stdout);
    }

    // Where one recompute of each way goes: its steps timed one by one, in
    // the run's order, after the caches are cleared.
    limpaCaches();
    prepara();
    std::vector<Parte> partes;
    partes.push_back({QStringLiteral("engine: N stored as the user's (AtualizaNroDiasIndices)"),
                      cronometra([] { AtualizaNroDiasIndices(g_nro_cotacoes); }), 0});
    {
      const TDateTime datIni = SomaDiasUteis(SmallInt(-int(n)), QStringLiteral("N"), calculo.dat_acao, g_dat_cot_maxima,
                                             g_dat_cot_minima);
      const TDateTime contagem = SomaDiasUteis(1, QStringLiteral("N"), datIni, g_dat_cot_maxima, g_dat_cot_minima);
      ZeraLeituraIndicadores();
      partes.push_back({QStringLiteral("engine: windows and counts read ahead (AntecipaJanelasIndicadores)"),
                        cronometra([&] { AntecipaJanelasIndicadores(calculo.sql_mercado, datIni, calculo.dat_acao, contagem); }),
                        ObtemLeituraIndicadores().linhas});
    }
    partes.push_back({QStringLiteral("  of which an attachment and a statement of its own, no row"), cronometra([] {
                        TLeituraFb c(dtmTabelas->ibdtbAcoes(),
                                     QStringLiteral("select a.COD_ACAO, a.DAT_ACAO, a.VLR_FECHAMENTO from COTACAO a,"
                                                    " ACAO b where b.COD_ACAO = a.COD_ACAO and a.DAT_ACAO < ?"));
                        c.Data(0, 1);
                        c.Abre();
                        while (c.Proxima())
                          ;
                      }),
                      0});
    partes.push_back({QStringLiteral("engine: the rest of the count (ObtemQtdAcoesCalculo, the above kept)"),
                      cronometra([] { ObtemQtdAcoesCalculo(calculo, QStringLiteral("G")); }), g_qtd_itens});
    partes.push_back({QStringLiteral("engine: work table emptied (LimpaTAcaoIndicador)"),
                      cronometra([] { LimpaTAcaoIndicador(); }), 0});
    std::vector<t_acacal> acoes;
    partes.push_back({QStringLiteral("engine: stock list (ObtemAcoesCalculo)"),
                      cronometra([&] { acoes = ObtemAcoesCalculo(calculo); }), int64_t(acoes.size())});
    const TDateTime inicio = SomaDiasUteis(SmallInt(-int(n)), QStringLiteral("N"), calculo.dat_acao, g_dat_cot_maxima,
                                           g_dat_cot_minima);
    partes.push_back({QStringLiteral("engine: windows opened (AbreJanelasIndicadores)"),
                      cronometra([&] { AbreJanelasIndicadores(calculo.sql_mercado, n, inicio, calculo.dat_acao); }), 0});
    partesDaMemoria(partes, acoes, n, inicio);
    FechaJanelasIndicadores();
    partes.push_back({QStringLiteral("engine: commit retaining"),
                      cronometra([] { dtmTabelas->ibtransAcoes().CommitRetaining(); }), 0});
    imprimeListaPartes("recompute", n, partes);
  }
  enxuto.reset();  // each cold run attaches anew
  return medeMudancaNFria(repeticoes, banco, listaNegra, grade250) && iguais;
}

int executaBench(const Opcoes &o)
{
  const TAmbienteBench ambiente(o.pasta, QStringLiteral("bench_indicadores"));
  const QString pasta = ambiente.Pasta();
  const QDir dir(pasta);
  TRespostaBench resposta("bench_indicadores");
  Dialogs::setResponder(&resposta);
  DefinePartesLeituraAntecipada(o.partesLeitura);

  TdtmTabelas dtm;
  dtmTabelas = &dtm;
  auto semCentral = [&] {
    if (QSqlDatabase::contains(dtm.fdconRemoto().Nome()))
      throw Falha(QStringLiteral("algo tentou usar o banco central"));
  };

  const QString arquivo = dir.filePath(QStringLiteral("ACOES.FDB"));
  ProgressoBench(QStringLiteral("restoring the empty database"));
  RestauraBancoVazioBench(arquivo);
  Banco banco(dtm, arquivo);
  banco.conecta();

  ProgressoBench(QStringLiteral("generating the market (%1 days, %2 stocks, %3 option series)")
                .arg(o.dias)
                .arg(o.acoes)
                .arg(o.opcoes));
  QElapsedTimer relogioGeracao;
  relogioGeracao.start();
  const Mercado mercado = geraMercado(o);
  const double segundosGeracao = double(relogioGeracao.elapsed()) / 1000.0;
  preparaGlobais(mercado);
  const QDate ultimoDia = mercado.dias.back();

  // The program's caches: the first-quote references (loaded at start-up),
  // the quote counts, the window day counts and the engine's windows.
  std::vector<Execucao> cargasCotMax;
  auto limpaCaches = [&] {
    FechaJanelasIndicadores();
    // Every cache of what was read from the quotes (windows, counts, day
    // counts) is keyed by this generation: a new one empties them all.
    TAlteracoesCotacoes::NovaGeracaoCotacoes();
    g_lis_nro_cotacoes.clear();
    g_cotmax.clear();
    cargasCotMax.push_back(mede([] { CarregaCotMax(); }));
  };
  limpaCaches();

  if (o.perfil > 0) {
    calculo.nro_aba = AbaTodas;
    calculo.nro_cotacoes = g_nro_cotacoes = 250;
    ProgressoBench(QStringLiteral("profile: %1 warm fast runs of tab 0 at N = 250").arg(o.perfil));
    for (int i = 0; i < o.perfil; ++i)
      ExecutaCalculoIndicadoresAcoes(calculo);
    ProgressoBench(QStringLiteral("profile: done"));
    dtm.FechaConexoes();
    dtmTabelas = nullptr;
    Dialogs::setResponder(nullptr);
    return 0;
  }

  if (o.recalculo > 0) {
    const bool iguais = medeRecalculo(o.recalculo, limpaCaches, banco);
    dtm.FechaConexoes();
    dtmTabelas = nullptr;
    Dialogs::setResponder(nullptr);
    return iguais ? 0 : 2;
  }

  if (o.partes) {
    for (Word n : {Word(20), Word(250)}) {
      imprimeListaPartes("warm", n, decompoe(n));
      imprimeListaPartes("cold", n, decompoeFrio(n, [&] {
                           banco.reconecta(false);
                           limpaCaches();
                         }));
    }
    dtm.FechaConexoes();
    dtmTabelas = nullptr;
    Dialogs::setResponder(nullptr);
    return 0;
  }

  // --- scenarios
  std::vector<Cenario> cenarios;
  for (Word n : {Word(20), Word(250)}) {
    Cenario c;
    c.nome = QStringLiteral("stocks, tab 0, N = %1").arg(n);
    c.janelaMaior = n;
    c.prepara = [n] {
      calculo.nro_aba = AbaTodas;
      calculo.nro_cotacoes = n;
      g_nro_cotacoes = n;
    };
    c.rapido = [] { ExecutaCalculoIndicadoresAcoes(calculo); };
    c.literal = [] { literalTodas(); };
    c.resultado = [] {
      int linhas = 0;
      const QByteArray soma = somaTabela(dtmTabelas->clidsCotacoes(), &linhas);
      return QStringLiteral("%1 lines, checksum %2; %3").arg(linhas).arg(QString::fromLatin1(soma), totaisCotacoes());
    };
    cenarios.push_back(c);
  }
  {
    auto estado = std::make_shared<t_estado_setores>();
    Cenario c;
    c.nome = QStringLiteral("sectors, N = 250");
    c.janelaMaior = 250;
    c.prepara = [estado] { *estado = estadoSetores(250); };
    c.rapido = [estado] { rapidoSetores(*estado); };
    c.literal = [estado] { literalSetoresCompleto(*estado); };
    c.resultado = [estado] {
      int linhas = 0;
      const QByteArray soma = somaTabela(dtmTabelas->clidsCotacoesSetores(), &linhas);
      return QStringLiteral("%1 sectors, checksum %2; up %3, stable %4, down %5, average %6")
          .arg(linhas)
          .arg(QString::fromLatin1(soma))
          .arg(estado->qtd_alta)
          .arg(estado->qtd_estavel)
          .arg(estado->qtd_baixa)
          .arg(estado->vlr_var_media.toPlainString(2));
    };
    cenarios.push_back(c);
  }
  {
    Cenario c;
    c.nome = QStringLiteral("highlights, windows 5/20/60");
    c.janelaMaior = 60;  // the criteria's widest window
    c.prepara = [] {
      calculo.nro_aba = AbaDestaques;
      calculo.nro_cotacoes = 20;
      g_nro_cotacoes = 20;
      calculo.ind_nros_dias = -1;
      esvaziaCacheDestaques();
    };
    c.rapido = [] { ExecutaCalculoIndicadoresAcoes(calculo); };
    c.literal = [] { literalDestaques(); };
    c.resultado = [] {
      int linhas = 0;
      const QByteArray soma = somaTabela(dtmTabelas->clidsCotacoes(), &linhas);
      return QStringLiteral("%1 highlights, checksum %2; %3, cache rows %4")
          .arg(linhas)
          .arg(QString::fromLatin1(soma), totaisCotacoes())
          .arg(ObtemQtdAcoesDestaque(calculo.dat_acao));
    };
    cenarios.push_back(c);
  }

  // Cold: the connection made again (the embedded engine shuts the database
  // when its last attachment goes, so its page cache and compiled statements
  // go with it) and the program's caches cleared; "cold, disk" also evicts
  // the file from the operating system's cache. Recompute: the same
  // attachment, the program's caches cleared, so that the run reads and
  // computes everything again from a warm page cache. Warm (kept result): the
  // same run again, served by what the last run kept (the windows read, the
  // counts), so it reads no window. The plain read is the select of every
  // quote row the run's windows hold, in each state.
  std::vector<Tabela> tabelas;
  std::vector<QString> resultados;
  for (const Cenario &c : cenarios) {
    Tabela t;
    t.cenario = c.nome;
    IntervaloLeituraJanelas(SomaDiasUteis(SmallInt(-int(c.janelaMaior)), QStringLiteral("N"), calculo.dat_acao,
                                          g_dat_cot_maxima, g_dat_cot_minima),
                            calculo.dat_acao, t.leituraDe, t.leituraAte);
    // The literal way counts through the count statement, as it always
    // did: the windows read ahead are the fast way's.
    const auto corpo = [&c, &t](int variante) {
      return [&c, &t, variante] {
        if (variante == Leitura) {
          LeituraSimplesBench(t.leituraDe, t.leituraAte, calculo.sql_mercado,
                              {QStringLiteral("VLR_FECHAMENTO"), QStringLiteral("VLR_MAXIMO"), QStringLiteral("VLR_MINIMO")},
                              t.linhasLeitura);
          return;
        }
        DefineViaJanelas(variante == Rapido ? t_via_janelas::Cliente : t_via_janelas::Qt);
        if (variante == Literal)
          c.literal();
        else
          c.rapido();
        DefineViaJanelas(t_via_janelas::Cliente);
      };
    };
    for (int v = 0; v < QtdVariantes; ++v)
      for (int e = 0; e < QtdEstados; ++e)
        t.l[v][e] = {c.nome, QLatin1String(g_nomes_variantes[v]), QLatin1String(g_nomes_estados[e]), {}};
    // The cold runs of the ways take turns, so that a drift of the machine's
    // speed weighs on all of them alike.
    for (int r = 0; r < o.repeticoesFrio; ++r)
      for (int v = 0; v < QtdVariantes; ++v) {
        ProgressoBench(QStringLiteral("%1: %2, cold %3").arg(c.nome, QLatin1String(g_nomes_variantes[v])).arg(r + 1));
        for (int disco = 1; disco >= 0; --disco) {
          banco.reconecta(disco == 1);
          limpaCaches();
          c.prepara();
          t.l[v][disco ? FrioDisco : Frio].execucoes.push_back(mede(corpo(v)));
        }
        if (r == 0 && v != Leitura)
          resultados.push_back(
              QStringLiteral("%1, %2: %3").arg(c.nome, QLatin1String(g_nomes_variantes[v]), c.resultado()));
      }
    for (int v = 0; v < QtdVariantes; ++v) {
      ProgressoBench(QStringLiteral("%1: %2, recompute and warm").arg(c.nome, QLatin1String(g_nomes_variantes[v])));
      c.prepara();
      corpo(v)();  // warms this way's statements and caches
      const int repeticoes = v == Literal ? o.repeticoesLiteral : o.repeticoes;
      for (int i = 0; i < repeticoes; ++i) {
        limpaCaches();
        c.prepara();
        t.l[v][Recalculo].execucoes.push_back(mede(corpo(v)));
      }
      c.prepara();
      corpo(v)();  // what the warm runs find kept
      for (int i = 0; i < repeticoes; ++i) {
        c.prepara();
        t.l[v][Quente].execucoes.push_back(mede(corpo(v)));
      }
    }
    tabelas.push_back(std::move(t));
  }
  semCentral();

  // --- line by line: every stock's g_cotaco from both engines, same
  // arguments, over the tab-0 stock list.
  struct Comparacao {
    Word n = 0;
    int acoes = 0, diferentes = 0;
    QByteArray somaRapido, somaLiteral;
    QString primeira;
  };
  std::vector<Comparacao> comparacoes;
  for (Word n : {Word(20), Word(250)}) {
    ProgressoBench(QStringLiteral("comparing the engines line by line, N = %1").arg(n));
    calculo.nro_aba = AbaTodas;
    calculo.nro_cotacoes = n;
    ObtemQtdAcoesCalculo(calculo, QStringLiteral("N"));
    const std::vector<t_acacal> acoes = ObtemAcoesCalculo(calculo);
    const TDateTime inicio = SomaDiasUteis(SmallInt(-int(n)), QStringLiteral("N"), calculo.dat_acao, g_dat_cot_maxima,
                                           g_dat_cot_minima);
    Comparacao cmp;
    cmp.n = n;
    QCryptographicHash hr(QCryptographicHash::Sha1), hl(QCryptographicHash::Sha1);
    AbreJanelasIndicadores(calculo.sql_mercado, n, inicio, calculo.dat_acao);
    for (const t_acacal &a : acoes) {
      PreencheCotacoAcao(a);
      ApuraIndicadoresAcao(calculo.sql_mercado, n, inicio, calculo.dat_acao);
      const QString rapida = linhaCotaco(g_cotaco);
      PreencheCotacoAcao(a);
      ApuraIndicadoresAcaoLiteral(calculo.sql_mercado, n, inicio, calculo.dat_acao);
      const QString literal = linhaCotaco(g_cotaco);
      hr.addData(rapida.toUtf8() + '\n');
      hl.addData(literal.toUtf8() + '\n');
      ++cmp.acoes;
      if (rapida != literal && ++cmp.diferentes == 1)
        cmp.primeira = QStringLiteral("fast    %1\n      literal %2").arg(rapida, literal);
    }
    FechaJanelasIndicadores();
    dtmTabelas->ibtransAcoes().Commit();
    cmp.somaRapido = hr.result().toHex().left(16);
    cmp.somaLiteral = hl.result().toHex().left(16);
    comparacoes.push_back(cmp);
  }
  ProgressoBench(QStringLiteral("timing the parts of a warm fast run"));
  std::vector<std::pair<Word, std::vector<Parte>>> decomposicoes;
  for (Word n : {Word(20), Word(250)})
    decomposicoes.emplace_back(n, decompoe(n));
  ProgressoBench(QStringLiteral("timing the parts of a cold fast run"));
  std::vector<std::pair<Word, std::vector<Parte>>> decomposicoesFrias;
  for (Word n : {Word(20), Word(250)})
    decomposicoesFrias.emplace_back(n, decompoeFrio(n, [&] {
                                      banco.reconecta(false);
                                      limpaCaches();
                                    }));
  semCentral();

  // ------------------------------------------------------------------ report
  auto conta = [&](const QString &sql) {
    TQuery &q = dtm.ibqeryAuxiliar2();
    q.SqlClear();
    q.SqlAdd(sql);
    q.Open();
    const qint64 v = q.Fields(0).AsInteger();
    q.Close();
    return v;
  };
  const qint64 cotacoesAcoes = conta(QStringLiteral(
      "select count(*) from COTACAO a, ACAO b where a.COD_ACAO = b.COD_ACAO and b.COD_TIPO_MERCADO = '010'"));
  const qint64 cotacoesTotal = conta(QStringLiteral("select count(*) from COTACAO"));
  dtm.ibtransAcoes().Commit();

  std::printf("\nIndicator computations benchmark\n");
  std::printf("  local database: %d business days %s..%s, %d cash-market stocks in %d sectors, %d option series\n",
              o.dias, qPrintable(mercado.dias.front().toString(QStringLiteral("dd/MM/yyyy"))),
              qPrintable(ultimoDia.toString(QStringLiteral("dd/MM/yyyy"))), o.acoes, o.setores, o.opcoes);
  std::printf("  quotes: %s (%s of the cash market); file %s MB; generated in %.1f s (one prepared insert, one "
              "transaction)\n",
              qPrintable(InteiroBench(cotacoesTotal)), qPrintable(InteiroBench(cotacoesAcoes)),
              qPrintable(QString::number(double(QFileInfo(arquivo).size()) / 1048576.0, 'f', 0)), segundosGeracao);
  std::printf("  screen date %s, user 1 / profile 1, cash market, black list left out (%d stocks), stable rule off,\n"
              "  stock filter off; highlight criteria: IFR%%(5), VAR%%(20), PV%%(20), IL(60), 10 items each, and the\n"
              "  filter VOLUME($) > 10.000\n",
              qPrintable(ultimoDia.toString(QStringLiteral("dd/MM/yyyy"))), (o.acoes - 3 + 99) / 100);
  std::printf("  machine: %s, %d threads; Firebird embedded, page size 8192; the fast way reads its windows\n"
              "  ahead in %d shares, a thread and an attachment each, on a fresh attachment, in one afterwards\n",
              qPrintable(QSysInfo::prettyProductName()), QThread::idealThreadCount(), ObtemPartesLeituraAntecipada());
  std::printf("  cold, disk: new attachment + program caches cleared + the file evicted from the OS cache\n"
              "  cold:       new attachment + program caches cleared (the engine's page cache and statement cache\n"
              "              are gone: the database is shut when its last attachment detaches); OS cache warm\n"
              "  recompute:  the same attachment, program caches cleared: everything read and computed again\n"
              "  warm (kept result): the same run again on the same attachment, served by what the run before kept\n"
              "              (its windows and counts): no window is read (medians of %d fast / %d literal runs)\n"
              "  literal:    the engine as its statements are written, stock by stock: the window statement and the\n"
              "              previous close's probe each prepared once, every stock's values bound as parameters,\n"
              "              no catalogue look-up per stock\n"
              "  plain read: one select of every quote row the run's windows hold (the cash market's rows of the\n"
              "              widest window and its previous-close days: code, date, close, maximum, minimum), through\n"
              "              the client library, one attachment, one thread\n",
              o.repeticoes, o.repeticoesLiteral);
  std::printf("  program caches: the first-quote references g_cotmax (CarregaCotMax, at start-up; not in the runs:\n"
              "  median %.1f ms, %lld statement, %s rows), the quote counts g_lis_nro_cotacoes and the window day counts\n"
              "  (the last few ranges each), the engine's windows (the last few runs),\n"
              "  and for the highlights the cache ACAO_DESTAQUE / CONTR_ACAO_DESTAQUE (emptied before every run)\n",
              [&] {
                std::vector<double> t;
                for (const Execucao &e : cargasCotMax)
                  t.push_back(e.parede);
                std::sort(t.begin(), t.end());
                return t[t.size() / 2];
              }(),
              static_cast<long long>(cargasCotMax.back().cliente.leituras),
              qPrintable(InteiroBench(cargasCotMax.back().cliente.linhas)));
  std::printf("\n  Columns: engine = ObtemLeituraIndicadores (statements / rows); client = every statement through\n"
              "  the client library: reads / writes / driver catalogue look-ups / other (commit retain), rows fetched;\n"
              "  visited = records the engine read (MON$RECORD_STATS, sequential + indexed)\n\n");
  std::printf("  %-28s %-10s %-18s %4s %10s %9s  %6s %9s  %6s %6s %5s %5s %9s %11s\n", "scenario", "variant",
              "state", "runs", "wall ms", "cpu ms", "eng st", "eng rows", "reads", "writes", "cat", "other", "rows",
              "visited");
  std::printf("  %s\n", QByteArray(158, '-').constData());
  for (const Tabela &t : tabelas)
    for (int v = 0; v < QtdVariantes; ++v)
      for (int e = 0; e < QtdEstados; ++e) {
        const Linha &l = t.l[v][e];
        const Execucao &x = l.mediana();
        const bool leitura = v == Leitura;
        std::printf("  %-28s %-10s %-18s %4zu %10.1f %9.1f  %6lld %9s  %6lld %6lld %5lld %5lld %9s %11s\n",
                    qPrintable(l.cenario), qPrintable(l.variante), qPrintable(l.estado), l.execucoes.size(), x.parede,
                    x.cpu, static_cast<long long>(leitura ? 1 : x.motor.comandos),
                    qPrintable(InteiroBench(leitura ? t.linhasLeitura : x.motor.linhas)),
                    static_cast<long long>(x.cliente.leituras + (leitura ? 1 : 0)),
                    static_cast<long long>(x.cliente.escritas), static_cast<long long>(x.cliente.catalogo),
                    static_cast<long long>(x.cliente.outros),
                    qPrintable(InteiroBench(x.cliente.linhas + (leitura ? t.linhasLeitura : 0))),
                    qPrintable(InteiroBench(x.visitados)));
      }

  // Every statement of a run counts: the reads, the work table's and the
  // highlight cache's writes, the driver's catalogue look-ups and the
  // commits retaining as SQL, as the client library saw them.
  const auto sim = [](bool v) { return v ? "met" : "NOT met"; };
  std::printf("\n  Ratios literal / fast (medians) and goals: >= 10x warm, >= 2x cold, and for the stocks at N = 250\n"
              "  >= 4x in both cold states; at most 10 statements per fast run (the engine's own, and every\n"
              "  statement the run sends: reads, writes, catalogue look-ups, other). The warm column holds a full\n"
              "  literal computation against the fast way's kept result; recompute holds both computing again\n\n");
  std::printf("  %-28s %11s %11s %11s %11s   %-10s %-10s %-10s %-12s %-14s\n", "scenario", "cold, disk", "cold",
              "recompute", "warm", "warm>=10x", "cold>=2x", "cold>=4x", "engine<=10", "statements<=10");
  std::printf("  %s\n", QByteArray(140, '-').constData());
  bool metas = true;
  for (const Tabela &t : tabelas) {
    const bool n250 = t.cenario.startsWith(QLatin1String("stocks")) && t.cenario.endsWith(QLatin1String("250"));
    const double r0 = t.razao(Literal, Rapido, FrioDisco), r1 = t.razao(Literal, Rapido, Frio),
                 r2 = t.razao(Literal, Rapido, Recalculo), r3 = t.razao(Literal, Rapido, Quente);
    int64_t motor = 0, todos = 0, leituras = 0, escritas = 0, outros = 0, registro = 0;
    for (int e = 0; e < QtdEstados; ++e)
      for (const Execucao &x : t.l[Rapido][e].execucoes) {
        motor = std::max(motor, x.motor.comandos);
        todos = std::max(todos, x.cliente.comandos());
        leituras = std::max(leituras, x.cliente.leituras + x.cliente.catalogo);
        escritas = std::max(escritas, x.cliente.escritas);
        outros = std::max(outros, x.cliente.outros);
        registro = std::max(registro, x.registro);
      }
    std::printf("  %-28s %10.1fx %10.1fx %10.1fx %10.1fx   %-10s %-10s %-10s %-12s %-14s (max: engine %lld, all %lld"
                " = reads %lld + writes %lld + other %lld; record layer %lld)\n",
                qPrintable(t.cenario), r0, r1, r2, r3, sim(r3 >= 10), sim(std::min(r0, r1) >= 2),
                n250 ? sim(std::min(r0, r1) >= 4) : "", sim(motor <= 10), sim(todos <= 10),
                static_cast<long long>(motor), static_cast<long long>(todos), static_cast<long long>(leituras),
                static_cast<long long>(escritas), static_cast<long long>(outros), static_cast<long long>(registro));
    metas = metas && r3 >= 10 && std::min(r0, r1) >= 2;
  }

  // Each way against the plain read of the rows its run needs, in the same
  // state; the goal of the stock computation's cold run.
  std::printf("\n  Ratios to the plain read of the run's quote rows (way / plain read, medians, the same state);\n"
              "  goal: the fast cold stock run at N = 250 within 1.5x the plain read (both cold states)\n\n");
  std::printf("  %-28s %-10s %11s %11s %11s %11s   %s\n", "scenario", "way", "cold, disk", "cold", "recompute",
              "warm", "goal");
  std::printf("  %s\n", QByteArray(120, '-').constData());
  for (const Tabela &t : tabelas) {
    const bool n250 = t.cenario.startsWith(QLatin1String("stocks")) && t.cenario.endsWith(QLatin1String("250"));
    std::printf("  %-28s %-10s %9.1fms %9.1fms %9.1fms %9.1fms   %s rows, %s..%s\n", qPrintable(t.cenario),
                "plain read", t.ms(Leitura, FrioDisco), t.ms(Leitura, Frio), t.ms(Leitura, Recalculo),
                t.ms(Leitura, Quente), qPrintable(InteiroBench(t.linhasLeitura)), qPrintable(DateToStr(t.leituraDe)),
                qPrintable(DateToStr(t.leituraAte)));
    for (int v : {Rapido, RapidoQt, Literal}) {
      const double frio = std::max(t.razao(v, Leitura, FrioDisco), t.razao(v, Leitura, Frio));
      std::printf("  %-28s %-10s %10.2fx %10.2fx %10.2fx %10.2fx   %s\n", "", g_nomes_variantes[v],
                  t.razao(v, Leitura, FrioDisco), t.razao(v, Leitura, Frio), t.razao(v, Leitura, Recalculo),
                  t.razao(v, Leitura, Quente),
                  n250 && v == Rapido ? qPrintable(QStringLiteral("cold <= 1.5x: %1").arg(QLatin1String(sim(frio <= 1.5))))
                                      : "");
    }
  }

  // The warm run is a kept result: beside it, the same run computing
  // everything again on the warm attachment.
  std::printf("\n  Warm (kept result) beside a full recompute on the same attachment (medians, ms)\n\n");
  std::printf("  %-28s %-10s %12s %12s %12s\n", "scenario", "way", "recompute", "warm (kept)", "plain read");
  std::printf("  %s\n", QByteArray(84, '-').constData());
  for (const Tabela &t : tabelas)
    for (int v : {Rapido, RapidoQt, Literal})
      std::printf("  %-28s %-10s %12.1f %12.1f %12.1f\n", v == Rapido ? qPrintable(t.cenario) : "",
                  g_nomes_variantes[v], t.ms(v, Recalculo), t.ms(v, Quente), t.ms(Leitura, Recalculo));

  // The windows through the client library against the Qt driver.
  std::printf("\n  The windows through the client library against the Qt driver: fast, Qt / fast (medians); goal for\n"
              "  the stocks at N = 250: warm at least as fast as through the Qt driver (within 5 %%: a warm run\n"
              "  finds its windows kept and reads none either way)\n\n");
  std::printf("  %-28s %11s %11s %11s %11s   %s\n", "scenario", "cold, disk", "cold", "recompute", "warm", "goal");
  std::printf("  %s\n", QByteArray(120, '-').constData());
  for (const Tabela &t : tabelas) {
    const bool n250 = t.cenario.startsWith(QLatin1String("stocks")) && t.cenario.endsWith(QLatin1String("250"));
    const double quente = t.razao(RapidoQt, Rapido, Quente);
    std::printf("  %-28s %10.2fx %10.2fx %10.2fx %10.2fx   %s\n", qPrintable(t.cenario),
                t.razao(RapidoQt, Rapido, FrioDisco), t.razao(RapidoQt, Rapido, Frio),
                t.razao(RapidoQt, Rapido, Recalculo), quente,
                n250 ? qPrintable(QStringLiteral("warm %1 ms vs %2 ms through Qt: %3")
                                      .arg(t.ms(Rapido, Quente), 0, 'f', 1)
                                      .arg(t.ms(RapidoQt, Quente), 0, 'f', 1)
                                      .arg(QLatin1String(sim(quente >= 0.95))))
                     : "");
  }

  std::printf("\n  Results after the cold runs (the fast ways and the literal way must agree):\n");
  bool iguais = true;
  for (size_t i = 0; i + 2 < resultados.size(); i += 3) {
    const QString a = resultados[i].section(QStringLiteral(": "), 1);
    const QString b = resultados[i + 1].section(QStringLiteral(": "), 1);
    const QString l = resultados[i + 2].section(QStringLiteral(": "), 1);
    std::printf("    %s\n    %s\n    %s\n      %s\n", qPrintable(resultados[i]), qPrintable(resultados[i + 1]),
                qPrintable(resultados[i + 2]), a == l && b == l ? "identical" : "DIFFERENT");
    iguais = iguais && a == l && b == l;
  }
  std::printf("\n  g_cotaco line by line over the tab-0 stock list (both engines, same arguments):\n");
  for (const Comparacao &c : comparacoes) {
    std::printf("    N = %3d: %d stocks, checksum fast %s, literal %s: %s\n", c.n, c.acoes, c.somaRapido.constData(),
                c.somaLiteral.constData(), c.diferentes == 0 ? "identical" : "DIFFERENT");
    if (c.diferentes) {
      std::printf("      %d lines differ; first:\n      %s\n", c.diferentes, qPrintable(c.primeira));
      iguais = false;
    }
  }

  for (const auto &[n, partes] : decomposicoes)
    imprimeListaPartes("warm", n, partes);
  for (const auto &[n, partes] : decomposicoesFrias)
    imprimeListaPartes("cold", n, partes);

  // Where the statements of a warm fast run go, for the scenarios above ten.
  std::printf("\n  Statements of one warm fast run, by text (scenarios with more than 10):\n");
  for (const Tabela &t : tabelas) {
    const Execucao &e = t.l[Rapido][Quente].mediana();
    if (e.cliente.comandos() <= 10)
      continue;
    std::printf("    %s (%lld statements, %lld prepared, %lld commits):\n", qPrintable(t.cenario),
                static_cast<long long>(e.cliente.comandos()), static_cast<long long>(e.cliente.preparacoes),
                static_cast<long long>(e.cliente.commits));
    QList<QPair<int64_t, QString>> lista;
    for (auto it = e.porTexto.cbegin(); it != e.porTexto.cend(); ++it)
      lista.append({it.value(), it.key()});
    std::sort(lista.begin(), lista.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &p : lista)
      std::printf("      %6lld  %s\n", static_cast<long long>(p.first), qPrintable(p.second));
  }

  semCentral();
  std::printf("\nCentral database: never reached (its connection was never even set up).\n");
  if (resposta.mensagens)
    std::printf("Dialogs shown during the runs: %d (see the standard error).\n", resposta.mensagens);
  std::fflush(stdout);

  dtm.FechaConexoes();
  dtmTabelas = nullptr;
  Dialogs::setResponder(nullptr);
  (void)metas;
  return iguais ? 0 : 2;
}

Opcoes leOpcoes(const QCoreApplication &app)
{
  QCommandLineParser p;
  DescreveOpcoesBench(p, QStringLiteral("Benchmark of the indicator computations (run by hand, never in CI)."));
  const QCommandLineOption acoes(QStringLiteral("acoes"), QStringLiteral("Cash-market stocks (1000)."), QStringLiteral("N"));
  const QCommandLineOption setores(QStringLiteral("setores"), QStringLiteral("Sectors (50)."), QStringLiteral("N"));
  const QCommandLineOption opcoes(QStringLiteral("opcoes"), QStringLiteral("Option series (3000)."), QStringLiteral("N"));
  const QCommandLineOption dias(QStringLiteral("dias"), QStringLiteral("Business days (500)."), QStringLiteral("N"));
  const QCommandLineOption repeticoes(QStringLiteral("repeticoes"), QStringLiteral("Warm runs of the fast way (5)."),
                                      QStringLiteral("N"));
  const QCommandLineOption repeticoesLiteral(QStringLiteral("repeticoes-literal"),
                                             QStringLiteral("Warm runs of the literal way (3)."), QStringLiteral("N"));
  const QCommandLineOption repeticoesFrio(QStringLiteral("repeticoes-frio"),
                                         QStringLiteral("Cold runs of each way, taking turns (3)."), QStringLiteral("N"));
  const QCommandLineOption pasta = OpcaoPastaBench();
  const QCommandLineOption perfil(QStringLiteral("perfil"),
                                  QStringLiteral("Only the warm fast run of tab 0 at N = 250, N times, for a profiler."),
                                  QStringLiteral("N"));
  const QCommandLineOption partes(QStringLiteral("partes"),
                                  QStringLiteral("Only the parts of a warm and a cold fast run of tab 0."));
  const QCommandLineOption partesLeitura(QStringLiteral("partes-leitura"),
                                         QStringLiteral("Shares of the fast way's read ahead (default: the program's)."),
                                         QStringLiteral("N"));
  const QCommandLineOption recalculo(
      QStringLiteral("recalculo"),
      QStringLiteral("Only the stock screen's recompute at N = 20 and 250 against the honest and the lean per-stock loops,"
                     " and its N change 20 -> 250 on cold pages against the lean loop's; N runs each."),
      QStringLiteral("N"));
  p.addOptions({acoes, setores, opcoes, dias, repeticoes, repeticoesLiteral, repeticoesFrio, perfil, partes, partesLeitura,
                recalculo, pasta});
  p.process(app);
  Opcoes o;
  auto numero = [&](const QCommandLineOption &opcao, int atual, int minimo) {
    return NumeroOpcaoBench(p, opcao, atual, minimo);
  };
  o.acoes = numero(acoes, o.acoes, 1);
  o.setores = numero(setores, o.setores, 1);
  o.opcoes = numero(opcoes, o.opcoes, 0);
  o.dias = numero(dias, o.dias, 30);
  o.repeticoes = numero(repeticoes, o.repeticoes, 1);
  o.repeticoesLiteral = numero(repeticoesLiteral, o.repeticoesLiteral, 1);
  o.repeticoesFrio = numero(repeticoesFrio, o.repeticoesFrio, 1);
  o.perfil = numero(perfil, o.perfil, 0);
  o.recalculo = numero(recalculo, o.recalculo, 0);
  o.partes = p.isSet(partes);
  o.partesLeitura = numero(partesLeitura, o.partesLeitura, 1);
  o.vidaOpcao = std::min(o.vidaOpcao, o.dias);
  o.pasta = p.value(pasta);
  return o;
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, "bench_indicadores", leOpcoes, executaBench);
}
