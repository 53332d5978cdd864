#include "quotes/engine/Indicadores.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ClienteFirebird.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Exception.h"
#include "quotes/engine/IndicadoresJanela.h"

#include <QHash>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using ComandosSql::acrescenta;

namespace {

// A stock's quotes, newest first.
using Serie = std::vector<t_cotacao_janela>;

t_leitura_indicadores g_leitura;
t_via_janelas g_via_janelas = t_via_janelas::Cliente;
int g_partes_leitura = 0;

using Series = QHash<QString, Serie>;

// The quotes of one run, read once for every stock of the window.
struct Execucao {
  bool aberta = false;
  QString fragmento;
  Word n = 0;
  TDateTime datIni = 0;
  TDateTime datFim = 0;
  std::vector<TDateTime> sondas;
  std::shared_ptr<const Series> series;
};
Execucao g_execucao;

// The windows of the last runs: the screens run the same windows again (a
// tab revisited, the highlights' windows, the sectors after tab 0). An
// entry serves while no quote or stock changed since it was read; a range
// inside a wider one of the same reference day is cut out of it.
struct JanelasLidas {
  QString fragmento;
  TDateTime referencia = 0;
  TDateTime de = 0;
  TDateTime ate = 0;
  quint64 geracao = 0;
  std::shared_ptr<const Series> series;
};
constexpr size_t g_max_janelas_lidas = 4;
std::vector<JanelasLidas> g_janelas_lidas;  // most recent first

// An entry serves a run of the same condition and reference day whose range
// it holds, read since the last change to the quotes.
bool serve(const JanelasLidas &e, const QString &fragmento, TDateTime referencia, TDateTime de, TDateTime ate)
{
  return e.geracao == TAlteracoesCotacoes::GeracaoCotacoes() && e.referencia == referencia && e.de <= de && e.ate >= ate
         && e.fragmento == fragmento;
}

std::shared_ptr<const Series> janelasGuardadas(const QString &fragmento, TDateTime referencia, TDateTime de,
                                               TDateTime ate)
{
  if (TAlteracoesCotacoes::CotacoesPendentes())
    return nullptr;
  for (size_t i = 0; i < g_janelas_lidas.size(); ++i) {
    const JanelasLidas &e = g_janelas_lidas[i];
    if (!serve(e, fragmento, referencia, de, ate))
      continue;
    std::shared_ptr<const Series> series = e.series;
    if (e.de != de || e.ate != ate) {
      auto recorte = std::make_shared<Series>();
      recorte->reserve(series->size());
      for (auto it = series->cbegin(); it != series->cend(); ++it) {
        Serie s;
        for (const t_cotacao_janela &c : it.value())
          if (c.dat_acao >= de && c.dat_acao <= ate)
            s.push_back(c);
        if (!s.empty())
          recorte->insert(it.key(), std::move(s));
      }
      series = std::move(recorte);
    }
    std::rotate(g_janelas_lidas.begin(), g_janelas_lidas.begin() + static_cast<std::ptrdiff_t>(i),
                g_janelas_lidas.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return series;
  }
  return nullptr;
}

bool janelasJaGuardadas(const QString &fragmento, TDateTime referencia, TDateTime de, TDateTime ate)
{
  return !TAlteracoesCotacoes::CotacoesPendentes()
         && std::any_of(g_janelas_lidas.cbegin(), g_janelas_lidas.cend(),
                        [&](const JanelasLidas &e) { return serve(e, fragmento, referencia, de, ate); });
}

void guardaJanelas(const QString &fragmento, TDateTime referencia, TDateTime de, TDateTime ate,
                   std::shared_ptr<const Series> series)
{
  if (TAlteracoesCotacoes::CotacoesPendentes())
    return;
  g_janelas_lidas.insert(g_janelas_lidas.begin(),
                         JanelasLidas{fragmento, referencia, de, ate, TAlteracoesCotacoes::GeracaoCotacoes(),
                                      std::move(series)});
  if (g_janelas_lidas.size() > g_max_janelas_lidas)
    g_janelas_lidas.pop_back();
}

// g_lis_feriados as the day numbers the computation looks up, ascending.
// VerFeriado compares the text, so only an entry in its exact form names a
// day. A copy of the list is kept: any change to the list parts it from the
// copy, and the days are worked out again.
QStringList g_feriados_lidos;
std::vector<TDateTime> g_dias_feriados;
bool g_feriados_prontos = false;

const std::vector<TDateTime> &diasFeriados()
{
  if (g_feriados_prontos && g_lis_feriados.isSharedWith(g_feriados_lidos))
    return g_dias_feriados;
  g_feriados_lidos = g_lis_feriados;
  g_dias_feriados.clear();
  // Read through a const view: a detaching walk would part the copy at once.
  for (const QString &texto : std::as_const(g_feriados_lidos)) {
    TDateTime d = 0;
    if (TryStrToDate(texto, d) && DateToStr(d) == texto)
      g_dias_feriados.push_back(d);
  }
  std::sort(g_dias_feriados.begin(), g_dias_feriados.end());
  g_dias_feriados.erase(std::unique(g_dias_feriados.begin(), g_dias_feriados.end()), g_dias_feriados.end());
  g_feriados_prontos = true;
  return g_dias_feriados;
}

// The days on which ObtemVlrFechamento (one business day back from datFim,
// bounded by datIni) looks for the previous close, in the order it looks.
// They depend on the dates, the holidays and the quote-date bounds only, so
// a run works them out once for every stock.
std::vector<TDateTime> sondasFechamentoAnterior(TDateTime datIni, TDateTime datFim)
{
  if (datFim <= datIni)
    return {};
  if (g_dat_cot_maxima == 0 || g_dat_cot_minima == 0) {
    // The business-day step refuses unset bounds with its message.
    SomaDiasUteis(-1, QStringLiteral("N"), datFim, g_dat_cot_maxima, g_dat_cot_minima);
    return {};
  }
  return SondasFechamentoAnterior(datIni, datFim, diasFeriados(), g_dat_cot_minima);
}

// The range a stock's quotes are read over: the window and every probe of
// the previous close.
void intervaloLeitura(TDateTime datIni, TDateTime datFim, const std::vector<TDateTime> &sondas,
                      TDateTime &de, TDateTime &ate)
{
  de = datIni;
  ate = datFim;
  for (TDateTime s : sondas) {
    de = std::min(de, s);
    ate = std::max(ate, s);
  }
}

// The date as a day number and the prices as their raw fixed-point values:
// integers cross the driver faster than dates and decimals, and exactly.
const QLatin1String g_colunas_cotacao(
    "cast(a.DAT_ACAO - date '1899-12-30' as integer),"
    " cast(a.VLR_FECHAMENTO * 10000 as bigint),"
    " cast(a.VLR_MAXIMO * 10000 as bigint),"
    " cast(a.VLR_MINIMO * 10000 as bigint)");

t_cotacao_janela leCotacao(const TQuery &q, int primeiro)
{
  t_cotacao_janela c;
  c.dat_acao = static_cast<TDateTime>(q.Fields(primeiro).AsInteger());
  c.vlr_fechamento = Currency::fromRaw(q.Fields(primeiro + 1).AsInteger());
  c.vlr_maximo = Currency::fromRaw(q.Fields(primeiro + 2).AsInteger());
  c.vlr_minimo = Currency::fromRaw(q.Fields(primeiro + 3).AsInteger());
  return c;
}

void ordenaSerie(Serie &serie)
{
  std::sort(serie.begin(), serie.end(),
            [](const t_cotacao_janela &a, const t_cotacao_janela &b) { return a.dat_acao > b.dat_acao; });
}

// Keeps the paint going while a large window is read.
void contaLinha()
{
  if (++g_leitura.linhas % 8192 == 0)
    ProcessaPintura();
}

// One stock's quotes of [de, ate] under the market condition: only for a
// stock its run does not hold, or outside a run. The connection keeps the
// statement's preparation, so a loop of stocks prepares it once.
Serie leSerie(const QString &codigo, const QString &fragmento, TDateTime de, TDateTime ate)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  q.SqlAdd(QStringLiteral("select ") + g_colunas_cotacao);
  AcrescentaCotacoesAcoes(q, {QStringLiteral("a.COD_ACAO = :CodAcao"),
                              QStringLiteral("a.DAT_ACAO between :DatAcaoIni and :DatAcaoFim"), fragmento});
  acrescenta(q, {" order by a.DAT_ACAO desc"});
  q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
  q.ParamByName(QStringLiteral("DatAcaoIni")).AsDate(de);
  q.ParamByName(QStringLiteral("DatAcaoFim")).AsDate(ate);
  q.Open();
  ++g_leitura.comandos;
  Serie serie;
  for (; !q.Eof(); q.Next()) {
    serie.push_back(leCotacao(q, 0));
    contaLinha();
  }
  q.Close();
  ordenaSerie(serie);
  return serie;
}

// The run's windows: only the stocks quoted on the window's last day are
// computed (every caller selects them so); any other stock reads its own
// quotes. The rows come stock after stock, each stock's in no order.
const QLatin1String g_juncao_janelas(
    "  from COTACAO f, COTACAO a, ACAO b"
    " where f.DAT_ACAO = :DatAcaoRef"
    "   and a.COD_ACAO = f.COD_ACAO"
    "   and b.COD_ACAO = a.COD_ACAO"
    "   and a.DAT_ACAO between :DatAcaoIni and :DatAcaoFim");

// The same rows for every stock of the condition, whether quoted on the
// reference day or not: what a run's counts read too.
const QLatin1String g_juncao_todas(
    "  from COTACAO a, ACAO b"
    " where b.COD_ACAO = a.COD_ACAO"
    "   and a.DAT_ACAO between :DatAcaoIni and :DatAcaoFim");

// Through the Qt driver: the rows are read one way only, so that a large
// window is never kept twice.
void leJanelasQt(const QString &fragmento, TDateTime datFim, TDateTime de, TDateTime ate, Series &series)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  const TLeituraUnidirecional umaVia(q);
  q.SqlAdd(QStringLiteral("select a.COD_ACAO, ") + g_colunas_cotacao);
  q.SqlAdd(g_juncao_janelas);
  AcrescentaCondicao(q, fragmento);
  q.ParamByName(QStringLiteral("DatAcaoRef")).AsDate(datFim);
  q.ParamByName(QStringLiteral("DatAcaoIni")).AsDate(de);
  q.ParamByName(QStringLiteral("DatAcaoFim")).AsDate(ate);
  q.Open();
  ++g_leitura.comandos;
  QString codigoAnterior;
  Serie *serie = nullptr;
  for (; !q.Eof(); q.Next()) {
    const QVariant codigo = q.Fields(0).Value();
    // The code is compared before it is made a key.
    if (!serie || codigo.toString() != codigoAnterior) {
      codigoAnterior = codigo.toString();
      serie = &series[codigoAnterior.trimmed()];
    }
    serie->push_back(leCotacao(q, 1));
    contaLinha();
  }
}

// A share of the stock codes: [inicio, fim), either end open when empty.
struct FaixaCodigos {
  QString inicio, fim;
};

// Through the client library's object interface, on an attachment and in a
// transaction of its own (no uncommitted quote write exists when this runs,
// so it sees what the connection sees): the code's bytes are compared in the
// row's buffer before they are made a key, the date and the prices come from
// the record as they are stored (a null price is 0, as the Qt way reads it).
// `todas`: every stock of the condition, not only those quoted on datFim.
// `principal`: the main thread's read, which counts its statement and rows
// as it goes and lets the screen paint; a share's thread touches no global
// and leaves the counting to its caller. Returns the rows read.
int64_t leJanelasCliente(const QString &fragmento, TDateTime datFim, TDateTime de, TDateTime ate, Series &series,
                         bool todas = false, const FaixaCodigos &faixa = {}, bool principal = true)
{
  QString sql = QStringLiteral("select a.COD_ACAO, a.DAT_ACAO, a.VLR_FECHAMENTO, a.VLR_MAXIMO, a.VLR_MINIMO")
                + (todas ? g_juncao_todas : g_juncao_janelas);
  sql.replace(QLatin1String(":DatAcaoRef"), QLatin1String("?"))
      .replace(QLatin1String(":DatAcaoIni"), QLatin1String("?"))
      .replace(QLatin1String(":DatAcaoFim"), QLatin1String("?"));
  for (const QString &linha : LinhasCondicao(fragmento))
    sql += linha;
  if (!faixa.inicio.isEmpty())
    sql += QStringLiteral("   and b.COD_ACAO >= ?");
  if (!faixa.fim.isEmpty())
    sql += QStringLiteral("   and b.COD_ACAO < ?");
  TLeituraFb c(dtmTabelas->ibdtbAcoes(), sql);
  int parametro = 0;
  if (!todas)
    c.Data(parametro++, datFim);
  c.Data(parametro++, de);
  c.Data(parametro++, ate);
  if (!faixa.inicio.isEmpty())
    c.Texto(parametro++, faixa.inicio.toUtf8());
  if (!faixa.fim.isEmpty())
    c.Texto(parametro, faixa.fim.toUtf8());
  c.Abre();
  if (principal) {
    ++g_leitura.comandos;
    ++g_leitura.comandosCliente;
  }
  int64_t linhas = 0;
  QByteArray codigoAnterior;
  Serie *serie = nullptr;
  while (c.Proxima()) {
    const QByteArrayView codigo = c.CampoVista(0);
    if (!serie || codigo != codigoAnterior) {
      codigoAnterior = codigo.toByteArray();
      serie = &series[QString::fromUtf8(codigo).trimmed()];
    }
    t_cotacao_janela q;
    q.dat_acao = c.CampoData(1);
    q.vlr_fechamento = c.CampoMoeda(2);
    q.vlr_maximo = c.CampoMoeda(3);
    q.vlr_minimo = c.CampoMoeda(4);
    serie->push_back(q);
    ++linhas;
    if (principal) {
      contaLinha();
      ++g_leitura.linhasCliente;
    }
  }
  return linhas;
}

int partesLeitura()
{
  if (g_partes_leitura > 0)
    return g_partes_leitura;
  return std::clamp(QThread::idealThreadCount(), 1, 4);
}

// The local connection's attachment the last read ahead ran on (the client
// library's handle, new at every connection; 0 when none can be told).
unsigned int g_anexo_lido = 0;

// The shares of the read about to run. They pay only while the engine's page
// cache is cold: the first read ahead on an attachment of the local
// connection (at the start, after a reconnection: the database opened anew)
// overlaps its page reads in threads. Once that attachment has read the
// quotes, one read in this thread is faster than threads and attachments of
// their own (a date or N change recomputes from pages at hand). A share
// count set for the program holds always.
int partesDestaLeitura()
{
  if (g_partes_leitura > 0)
    return g_partes_leitura;
  unsigned int anexo = 0;
  try {
    TAnexoFb a(dtmTabelas->ibdtbAcoes());
    anexo = *a.Handle();
  } catch (const EDatabaseError &) {
    anexo = 0;
  }
  const bool fria = anexo == 0 || anexo != g_anexo_lido;
  g_anexo_lido = anexo;
  return fria ? partesLeitura() : 1;
}

// Where each share after the first begins: codes of the condition's stocks
// (g_cotmax, loaded at the start) taken at even steps, so that the shares
// hold about as many stocks each. Any codes would do for the result: the
// shares [.., c1), [c1, c2), .., [ck, ..) cover every code once.
std::vector<QString> iniciosPartes(int partes)
{
  std::vector<QString> codigos;
  codigos.reserve(g_cotmax.size());
  for (const gt_cotmax &e : g_cotmax)
    if (!e.cod_acao.isEmpty())
      codigos.push_back(e.cod_acao);
  std::sort(codigos.begin(), codigos.end());
  codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
  const size_t k = std::min(static_cast<size_t>(std::max(partes, 1)), codigos.size());
  std::vector<QString> inicios;
  for (size_t i = 1; i < k; ++i)
    inicios.push_back(codigos[i * codigos.size() / k]);
  return inicios;
}

// Every stock's window of the condition, read in shares at once: the first
// in this thread, the others each in a thread of its own; the first failure
// is raised once every share has ended. One share is the whole read.
void leJanelasEmPartes(const QString &fragmento, TDateTime de, TDateTime ate, Series &series)
{
  const std::vector<QString> inicios = iniciosPartes(partesDestaLeitura());
  const size_t k = inicios.size() + 1;
  std::vector<FaixaCodigos> faixas(k);
  for (size_t i = 0; i < inicios.size(); ++i) {
    faixas[i].fim = inicios[i];
    faixas[i + 1].inicio = inicios[i];
  }
  std::vector<Series> parciais(k);
  std::vector<int64_t> linhas(k, 0);
  std::vector<std::exception_ptr> falhas(k);
  {
    std::vector<std::jthread> threads;
    for (size_t i = 1; i < k; ++i)
      threads.emplace_back([&, i] {
        try {
          linhas[i] = leJanelasCliente(fragmento, 0, de, ate, parciais[i], true, faixas[i], false);
        } catch (...) {
          falhas[i] = std::current_exception();
        }
      });
    try {
      leJanelasCliente(fragmento, 0, de, ate, parciais[0], true, faixas[0]);
    } catch (...) {
      falhas[0] = std::current_exception();
    }
  }
  for (const std::exception_ptr &f : falhas)
    if (f)
      std::rethrow_exception(f);
  for (size_t i = 1; i < k; ++i) {
    g_leitura.comandos += 1;
    g_leitura.comandosCliente += 1;
    g_leitura.linhas += linhas[i];
    g_leitura.linhasCliente += linhas[i];
  }
  if (k == 1) {
    series = std::move(parciais[0]);
    return;
  }
  for (Series &parcial : parciais)
    for (auto it = parcial.begin(); it != parcial.end(); ++it)
      series.insert(it.key(), std::move(it.value()));
}

// ---------------------------------------------------- first-quote references

// Index of g_cotmax by code. The vector is a plain global that tests and
// screens may refill, so the index is rebuilt whenever the vector moved or
// changed size, every hit is checked against the element, and a miss is
// confirmed by a scan (misses are the few stocks listed after the load).
QHash<QString, int> g_indice_cotmax;
const gt_cotmax *g_dados_indice = nullptr;
size_t g_tamanho_indice = 0;

void reconstroiIndiceCotMax()
{
  g_indice_cotmax.clear();
  g_indice_cotmax.reserve(static_cast<qsizetype>(g_cotmax.size()));
  for (size_t i = 0; i < g_cotmax.size(); ++i)
    if (!g_indice_cotmax.contains(g_cotmax[i].cod_acao))
      g_indice_cotmax.insert(g_cotmax[i].cod_acao, static_cast<int>(i));
  g_dados_indice = g_cotmax.data();
  g_tamanho_indice = g_cotmax.size();
}

int localizaCotMax(const QString &codigo)
{
  if (g_cotmax.data() != g_dados_indice || g_cotmax.size() != g_tamanho_indice)
    reconstroiIndiceCotMax();
  const auto it = g_indice_cotmax.constFind(codigo);
  if (it != g_indice_cotmax.cend() && static_cast<size_t>(*it) < g_cotmax.size()
      && g_cotmax[static_cast<size_t>(*it)].cod_acao == codigo)
    return *it;
  for (size_t i = 0; i < g_cotmax.size(); ++i)
    if (g_cotmax[i].cod_acao == codigo) {
      reconstroiIndiceCotMax();
      return static_cast<int>(i);
    }
  return -1;
}

Currency valorCotMax(int indice, const QString &tipo)
{
  const gt_cotmax &e = g_cotmax[static_cast<size_t>(indice)];
  return tipo == QLatin1String("F") ? e.vlr_fechamento : e.vlr_maximo;
}

}  // namespace

// ------------------------------------------------------------------- engine

void AbreJanelasIndicadores(const QString &fragmento, Word n, TDateTime datIni, TDateTime datFim)
{
  FechaJanelasIndicadores();
  g_execucao.fragmento = fragmento;
  g_execucao.n = n;
  g_execucao.datIni = datIni;
  g_execucao.datFim = datFim;
  g_execucao.sondas = sondasFechamentoAnterior(datIni, datFim);
  TDateTime de, ate;
  intervaloLeitura(datIni, datFim, g_execucao.sondas, de, ate);

  if (auto guardadas = janelasGuardadas(fragmento, datFim, de, ate)) {
    g_execucao.series = std::move(guardadas);
    g_execucao.aberta = true;
    return;
  }

  auto series = std::make_shared<Series>();
  if (g_via_janelas == t_via_janelas::Cliente && dtmTabelas->ibdtbAcoes().PodeLerPeloCliente())
    leJanelasCliente(fragmento, datFim, de, ate, *series);
  else
    leJanelasQt(fragmento, datFim, de, ate, *series);
  for (Serie &s : *series)
    ordenaSerie(s);
  guardaJanelas(fragmento, datFim, de, ate, series);
  g_execucao.series = std::move(series);
  g_execucao.aberta = true;
}

void AntecipaJanelasIndicadores(const QString &fragmento, TDateTime datIni, TDateTime datFim,
                                TDateTime datContagem)
{
  if (g_via_janelas != t_via_janelas::Cliente || !dtmTabelas->ibdtbAcoes().PodeLerPeloCliente())
    return;
  // The counts are those of the current market's condition, read with it.
  const QString condicao = ObtemSqlTipoMercado(g_parame.cod_mercado);
  if (fragmento != condicao || NroCotacoesGuardadas(datContagem, datFim, condicao))
    return;
  const std::vector<TDateTime> sondas = sondasFechamentoAnterior(datIni, datFim);
  TDateTime de, ate;
  intervaloLeitura(datIni, datFim, sondas, de, ate);
  // Days as the statements bind them.
  const double diaContagem = std::floor(datContagem), diaFim = std::floor(datFim);
  if (diaContagem < std::floor(de) || diaFim > std::floor(ate) || janelasJaGuardadas(fragmento, datFim, de, ate))
    return;

  auto series = std::make_shared<Series>();
  leJanelasEmPartes(fragmento, de, ate, *series);
  QStringList codigos;
  codigos.reserve(series->size());
  for (auto it = series->begin(); it != series->end(); ++it) {
    ordenaSerie(it.value());
    codigos << it.key();
  }
  // "CODE count" by ascending code, as the count statement lists them; a
  // stock without a quote in the range has no line.
  std::sort(codigos.begin(), codigos.end());
  QStringList lista;
  lista.reserve(codigos.size());
  for (const QString &codigo : std::as_const(codigos)) {
    const Serie &serie = *series->constFind(codigo);
    const auto quantidade = std::count_if(serie.cbegin(), serie.cend(), [&](const t_cotacao_janela &c) {
      return c.dat_acao >= diaContagem && c.dat_acao <= diaFim;
    });
    if (quantidade > 0)
      lista << codigo + QLatin1Char(' ') + QString::number(quantidade);
  }
  GuardaNroCotacoesAcoes(datContagem, datFim, condicao, lista);
  guardaJanelas(fragmento, datFim, de, ate, std::move(series));
}

void FechaJanelasIndicadores()
{
  g_execucao = Execucao();
}

void DefineViaJanelas(t_via_janelas via) { g_via_janelas = via; }

void DefinePartesLeituraAntecipada(int partes) { g_partes_leitura = std::max(partes, 0); }

int ObtemPartesLeituraAntecipada() { return partesLeitura(); }

t_via_janelas ObtemViaJanelas() { return g_via_janelas; }

void ApuraIndicadoresAcao(const QString &fragmento, Word n, TDateTime datIni, TDateTime datFim)
{
  const bool daExecucao = g_execucao.aberta && g_execucao.fragmento == fragmento && g_execucao.n == n
                          && g_execucao.datIni == datIni && g_execucao.datFim == datFim;
  const QString &codigo = g_cotaco.cod_acao;

  std::vector<TDateTime> sondasProprias;
  const std::vector<TDateTime> &sondas =
      daExecucao ? g_execucao.sondas : (sondasProprias = sondasFechamentoAnterior(datIni, datFim));

  Serie propria;
  const Serie *serie = nullptr;
  if (daExecucao && g_execucao.series) {
    const auto it = g_execucao.series->constFind(codigo);
    if (it != g_execucao.series->cend())
      serie = &*it;
  }
  if (!serie) {
    TDateTime de, ate;
    intervaloLeitura(datIni, datFim, sondas, de, ate);
    propria = leSerie(codigo, fragmento, de, ate);
    serie = &propria;
  }

  t_janela_indicadores janela;
  janela.cotacoes = *serie;
  janela.n = n;
  janela.dat_ini = datIni;
  janela.dat_fim = datFim;
  janela.sondas = sondas;
  janela.dat_cotacao = g_dat_cotacao;
  janela.feriados = diasFeriados();
  janela.faixa_lateralidade = g_vlr_faixa_lateralidade;
  janela.vlr_fechamento = g_cotaco.vlr_fechamento;
  const int referencia = localizaCotMax(codigo);
  if (referencia >= 0) {
    const gt_cotmax &e = g_cotmax[static_cast<size_t>(referencia)];
    janela.vlr_fechamento_ref = e.vlr_fechamento;
    janela.vlr_maximo_ref = e.vlr_maximo;
  }
  janela.nro_cotacoes = ObtemNroCotacoesAcao(codigo);
  const t_linha_indicadores l = CalculaIndicadoresJanela(janela);

  GravaLinhaIndicadores(l, g_cotaco);
  g_vlr_soma_variacao += l.variacao_ult;
  // What the plain way leaves behind: the last quote it read and the
  // reference it looked up, with the stock's trend mark.
  if (l.tem_cotacao) {
    g_acao.dat_acao = l.ultima.dat_acao;
    g_acao.vlr_fechamento = l.ultima.vlr_fechamento;
    g_acao.vlr_maximo = l.ultima.vlr_maximo;
    g_acao.vlr_minimo = l.ultima.vlr_minimo;
  }
  if (referencia >= 0) {
    g_ind_cotmax = referencia;
    g_cotmax[static_cast<size_t>(referencia)].vlr_inclinacao = l.inclinacao;
  }
}

t_leitura_indicadores ObtemLeituraIndicadores() { return g_leitura; }

void ZeraLeituraIndicadores() { g_leitura = {}; }

// ---------------------------------------------------- first-quote references

void CarregaCotMax()
{
  // Each stock's first quote found by walking its own entries of the
  // primary key (code, date) from the oldest: a few index pages per stock,
  // never the whole table ranked.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  {
    const TLeituraUnidirecional umaVia(q);
    acrescenta(q, {"select b.COD_ACAO, c.VLR_FECHAMENTO, c.VLR_MAXIMO",
                   "  from ACAO b, COTACAO c",
                   " where c.COD_ACAO = b.COD_ACAO",
                   "   and c.DAT_ACAO = (select first 1 x.DAT_ACAO",
                   "                       from COTACAO x",
                   "                      where x.COD_ACAO = b.COD_ACAO",
                   "                      order by x.COD_ACAO, x.DAT_ACAO)"});
    AcrescentaCondicao(q, ObtemSqlTipoMercado(g_parame.cod_mercado));
    acrescenta(q, {" order by b.COD_ACAO"});
    q.Open();
    ++g_leitura.comandos;
    g_cotmax.clear();
    for (; !q.Eof(); q.Next()) {
      gt_cotmax e;
      e.cod_acao = q.Fields(0).AsString().trimmed();
      e.vlr_fechamento = q.Fields(1).AsCurrency();
      e.vlr_maximo = q.Fields(2).AsCurrency();
      g_cotmax.push_back(std::move(e));
      ++g_leitura.linhas;
    }
  }
  reconstroiIndiceCotMax();
}

Currency ObtemValorCotMax(const QString &codigo, const QString &tipo)
{
  const int i = localizaCotMax(codigo);
  if (i < 0)
    return {};
  g_ind_cotmax = i;
  return valorCotMax(i, tipo);
}

Currency CalculaRazaoCotMax(const QString &tipo, const QString &, Currency valor)
{
  const int i = localizaCotMax(g_cotaco.cod_acao);
  Currency referencia;
  if (i >= 0) {
    g_ind_cotmax = i;
    referencia = valorCotMax(i, tipo);
  }
  const Currency r = RazaoCotMax(referencia, valor);
  const Currency um = Currency::fromInt(1);
  if (tipo == QLatin1String("F") && i >= 0)
    g_cotmax[static_cast<size_t>(i)].vlr_inclinacao = r < um ? 1 : -1;
  return r > um ? r : um;
}

SmallInt ObtemInclinacaoCotMax(const QString &codigo)
{
  const int i = localizaCotMax(codigo);
  return i < 0 ? 0 : g_cotmax[static_cast<size_t>(i)].vlr_inclinacao;
}
