#include "quotes/engine/Indicadores.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// One quote of a stock as the engine keeps it.
struct Cotacao {
  TDateTime dat_acao = 0;
  Currency vlr_fechamento;
  Currency vlr_maximo;
  Currency vlr_minimo;
};
// A stock's quotes, newest first.
using Serie = std::vector<Cotacao>;

t_leitura_indicadores g_leitura;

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

std::shared_ptr<const Series> janelasGuardadas(const QString &fragmento, TDateTime referencia, TDateTime de,
                                               TDateTime ate)
{
  if (TConexao::CotacoesPendentes())
    return nullptr;
  const quint64 geracao = TConexao::GeracaoCotacoes();
  for (size_t i = 0; i < g_janelas_lidas.size(); ++i) {
    const JanelasLidas &e = g_janelas_lidas[i];
    if (e.geracao != geracao || e.referencia != referencia || e.de > de || e.ate < ate || e.fragmento != fragmento)
      continue;
    std::shared_ptr<const Series> series = e.series;
    if (e.de != de || e.ate != ate) {
      auto recorte = std::make_shared<Series>();
      recorte->reserve(series->size());
      for (auto it = series->cbegin(); it != series->cend(); ++it) {
        Serie s;
        for (const Cotacao &c : it.value())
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

void guardaJanelas(const QString &fragmento, TDateTime referencia, TDateTime de, TDateTime ate,
                   std::shared_ptr<const Series> series)
{
  if (TConexao::CotacoesPendentes())
    return;
  g_janelas_lidas.insert(g_janelas_lidas.begin(),
                         JanelasLidas{fragmento, referencia, de, ate, TConexao::GeracaoCotacoes(), std::move(series)});
  if (g_janelas_lidas.size() > g_max_janelas_lidas)
    g_janelas_lidas.pop_back();
}

bool diaUtil(TDateTime d)
{
  const int dia = DayOfWeek(d);
  return dia != 1 && dia != 7 && !VerFeriado(d);
}

// The days on which ObtemVlrFechamento (one business day back from datFim,
// bounded by datIni) looks for the previous close, in the order it looks.
// They depend on the dates, the holidays and the quote-date bounds only, so
// a run works them out once for every stock.
std::vector<TDateTime> sondasFechamentoAnterior(TDateTime datIni, TDateTime datFim)
{
  std::vector<TDateTime> sondas;
  TDateTime sonda = datFim;
  if (sonda <= datIni)
    return sondas;
  if (g_dat_cot_maxima == 0 || g_dat_cot_minima == 0) {
    // The business-day step refuses unset bounds with its message.
    SomaDiasUteis(-1, QStringLiteral("N"), datFim, g_dat_cot_maxima, g_dat_cot_minima);
    return sondas;
  }
  TDateTime dia = datFim;
  for (;;) {
    do
      dia -= 1;
    while (!diaUtil(dia));
    // The step is clamped at the earliest quote date; once it stops moving
    // back there is nothing older.
    const TDateTime proxima = dia < g_dat_cot_minima ? g_dat_cot_minima : dia;
    if (!sondas.empty() && proxima >= sonda)
      break;
    sondas.push_back(proxima);
    sonda = proxima;
    if (sonda <= datIni)
      break;
  }
  return sondas;
}

void acrescentaCondicao(TQuery &q, const QString &fragmento)
{
  if (!fragmento.trimmed().isEmpty())
    q.SqlAdd(QStringLiteral("   and") + (fragmento.startsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" "))
             + fragmento);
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

Cotacao leCotacao(const TQuery &q, int primeiro)
{
  Cotacao c;
  c.dat_acao = static_cast<TDateTime>(q.Fields(primeiro).AsInteger());
  c.vlr_fechamento = Currency::fromRaw(q.Fields(primeiro + 1).AsInteger());
  c.vlr_maximo = Currency::fromRaw(q.Fields(primeiro + 2).AsInteger());
  c.vlr_minimo = Currency::fromRaw(q.Fields(primeiro + 3).AsInteger());
  return c;
}

void ordenaSerie(Serie &serie)
{
  std::sort(serie.begin(), serie.end(),
            [](const Cotacao &a, const Cotacao &b) { return a.dat_acao > b.dat_acao; });
}

// Keeps the paint going while a large window is read.
void contaLinha()
{
  if (++g_leitura.linhas % 8192 == 0)
    ProcessaPintura();
}

// One stock's quotes of [de, ate] under the market condition.
Serie leSerie(const QString &codigo, const QString &fragmento, TDateTime de, TDateTime ate)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliarC1;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select ") + g_colunas_cotacao);
  q.SqlAdd(QStringLiteral("  from COTACAO a, ACAO b"));
  q.SqlAdd(QStringLiteral(" where a.COD_ACAO = b.COD_ACAO"));
  q.SqlAdd(QStringLiteral("   and a.COD_ACAO = :CodAcao"));
  q.SqlAdd(QStringLiteral("   and a.DAT_ACAO between :DatAcaoIni and :DatAcaoFim"));
  acrescentaCondicao(q, fragmento);
  q.SqlAdd(QStringLiteral(" order by a.DAT_ACAO desc"));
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

// The close of the first probe day on which the stock has a quote; 0 when
// none has one. Both lists run from the newest day back.
Currency fechamentoAnterior(const Serie &serie, const std::vector<TDateTime> &sondas)
{
  size_t j = 0;
  for (TDateTime sonda : sondas) {
    while (j < serie.size() && serie[j].dat_acao > sonda)
      ++j;
    if (j == serie.size())
      break;
    if (serie[j].dat_acao == sonda)
      return serie[j].vlr_fechamento;
  }
  return {};
}

// (a / b - 1) x 100 in extended precision on the raw values, kept with four
// decimals; 0 unless both prices are above 0.
Currency variacaoPercentual(Currency a, Currency b)
{
  if (a.raw() <= 0 || b.raw() <= 0)
    return {};
  const Extended razao = static_cast<Extended>(a.raw()) / static_cast<Extended>(b.raw());
  return Currency::fromDouble((razao - 1) * 100);
}

// highest / lowest in extended precision; a zero divisor gives 0.
Extended razao(Currency maior, Currency menor)
{
  if (menor.raw() == 0)
    return 0;
  return static_cast<Extended>(maior.raw()) / static_cast<Extended>(menor.raw());
}

// v within the proximity band of the extreme e, and not e itself, compared
// on the raw integers.
bool proximo(Currency v, Currency e)
{
  if (v == e)
    return false;
  const Int128 faixa = g_vlr_faixa_lateralidade.raw();
  const Int128 valor = static_cast<Int128>(v.raw()) * Currency::Scale;
  return valor >= (Currency::Scale - faixa) * e.raw() && valor <= (Currency::Scale + faixa) * e.raw();
}

// The days whose rise ends on the quote date: the day before it, and the
// days further back when only a weekend or a holiday lies between.
struct Adjacencia {
  explicit Adjacencia(TDateTime q) : quota(DateOf(q))
  {
    dois = DayOfWeek(quota - 1) == 1 || VerFeriado(quota - 1);
    tres = DayOfWeek(quota - 2) == 7 || VerFeriado(quota - 2);
    quatro = VerFeriado(quota - 3);
  }
  bool adjacente(TDateTime d) const
  {
    const TDateTime k = quota - DateOf(d);
    return k == 1 || (k == 2 && dois) || (k == 3 && tres) || (k == 4 && quatro);
  }
  TDateTime quota;
  bool dois, tres, quatro;
};

// The indicators of g_cotaco over the window (newest first, at most n + 1
// quotes) with the stock's previous close.
void calculaIndicadores(const Cotacao *janela, size_t nroLinhas, Currency fechamentoAnt,
                        const QString &fragmento)
{
  g_cotaco.pv = {};
  g_cotaco.nn = 0;
  g_cotaco.np = 0;
  g_cotaco.sv = 0;
  g_cotaco.dfm = {};
  g_cotaco.ec = 0;
  g_cotaco.var_nro_dias = {};
  g_cotaco.variacao_ant = {};
  g_cotaco.cod_coluna.clear();

  Currency maiorFech, menorFech, maiorMax, menorMin;
  Currency fechRecente, minRecente, fechAntigo, fechPosterior;
  Currency variacaoUlt, variacaoAnt, somaFech, somaAltas, somaBaixas;
  int diasAlta = 0, diasBaixa = 0, sequencia = 0;
  bool baixaVista = false;
  std::optional<Adjacencia> adjacencia;

  for (size_t i = 0; i < nroLinhas; ++i) {
    const Cotacao &c = janela[i];
    const Currency fech = c.vlr_fechamento;
    g_acao.vlr_fechamento = fech;
    g_acao.vlr_maximo = c.vlr_maximo;
    g_acao.vlr_minimo = c.vlr_minimo;
    g_acao.dat_acao = c.dat_acao;
    if (i == 0) {
      fechRecente = fech;
      minRecente = c.vlr_minimo;
      variacaoUlt = variacaoPercentual(fechRecente, fechamentoAnt);
      // Running minima start from the first value, whatever the price level.
      menorFech = fech;
      menorMin = c.vlr_minimo;
    }
    fechAntigo = fech;
    const Currency d = variacaoPercentual(fechPosterior, fech);
    somaFech += fech;
    maiorFech = std::max(maiorFech, fech);
    menorFech = std::min(menorFech, fech);
    maiorMax = std::max(maiorMax, c.vlr_maximo);
    menorMin = std::min(menorMin, c.vlr_minimo);
    const Currency diferenca = fechPosterior > fech ? fechPosterior - fech : fech - fechPosterior;
    if (d.raw() > 0) {
      somaAltas += diferenca;
      if (!adjacencia)
        adjacencia.emplace(g_dat_cotacao);
      if (adjacencia->adjacente(c.dat_acao))
        sequencia = 1;
      else if (sequencia > 0)
        ++sequencia;
      if (!baixaVista)
        ++g_cotaco.np;
      ++diasAlta;
    } else if (d.raw() == 0) {
      if (sequencia > 0)
        ++sequencia;
    } else {
      somaBaixas += diferenca;
      if (sequencia == 1)
        ++g_cotaco.nn;
      ++diasBaixa;
      baixaVista = true;
    }
    if (i == 2)
      variacaoAnt = d;
    fechPosterior = fech;
  }
  g_cotaco.sv = static_cast<SmallInt>(diasAlta - diasBaixa);

  // Empty slots of the window hold 0, which is never near an extreme.
  int nMaxC = 0, nMinC = 0, nMaxH = 0, nMinL = 0;
  for (size_t j = 0; j < nroLinhas; ++j) {
    nMaxC += proximo(janela[j].vlr_fechamento, maiorFech);
    nMinC += proximo(janela[j].vlr_fechamento, menorFech);
    nMaxH += proximo(janela[j].vlr_maximo, maiorMax);
    nMinL += proximo(janela[j].vlr_minimo, menorMin);
  }
  const bool minRecenteProximo = nroLinhas > 0 && proximo(janela[0].vlr_minimo, menorMin);

  const Currency f = CalculaRazaoCotMax(QStringLiteral("F"), fragmento, fechRecente);
  const Currency m = CalculaRazaoCotMax(QStringLiteral("M"), fragmento, minRecente);
  g_cotaco.ind_lat =
      ArredondaCasas(2, (f.toLongDouble() * razao(maiorFech, menorFech) * (nMaxC + nMinC)
                         + m.toLongDouble() * razao(maiorMax, menorMin) * (nMaxH + nMinL))
                            / 2);
  if (minRecenteProximo)
    g_cotaco.ind_lat = g_cotaco.ind_lat * 1.5L;

  g_cotaco.ec = ObtemNroCotacoesAcao(g_cotaco.cod_acao);

  Currency forca;
  if (somaAltas.isZero() && somaBaixas.isZero())
    forca = Currency::fromInt(50);
  else if (somaBaixas.isZero())
    forca = Currency::fromInt(100);
  else
    forca = Currency::fromDouble(
        100 - 100 / (static_cast<Extended>(somaAltas.raw()) / static_cast<Extended>(somaBaixas.raw()) + 1));

  g_cotaco.variacao_ult = variacaoUlt.roundedTo2();
  g_vlr_soma_variacao += g_cotaco.variacao_ult;
  g_cotaco.ifr = forca.roundedTo2();
  // Close minus the mean of the window, rounded once from the exact value;
  // without quotes the mean counts as 0.
  if (nroLinhas > 0) {
    const Int128 linhas = static_cast<Int128>(nroLinhas);
    const Int128 numerador = static_cast<Int128>(g_cotaco.vlr_fechamento.raw()) * linhas - somaFech.raw();
    g_cotaco.dfm = Currency::fromRaw(DivideRoundHalfEven(numerador, linhas * 100) * 100);
  } else {
    g_cotaco.dfm = g_cotaco.vlr_fechamento.roundedTo2();
  }
  g_cotaco.pv = variacaoPercentual(maiorFech, fechRecente).roundedTo2();
  g_cotaco.var_nro_dias = variacaoPercentual(fechRecente, fechAntigo).roundedTo2();
  g_cotaco.variacao_ant = variacaoAnt.roundedTo2();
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

  // Only the stocks quoted on the window's last day are computed (every
  // caller selects them so); any other stock reads its own quotes. The rows
  // are read one way only: a large window is never kept twice.
  TQuery &q = dtmTabelas->ibqeryAuxiliarC1;
  q.SqlClear();
  q.SetUnidirecional(true);
  q.SqlAdd(QStringLiteral("select a.COD_ACAO, ") + g_colunas_cotacao);
  q.SqlAdd(QStringLiteral("  from COTACAO f, COTACAO a, ACAO b"));
  q.SqlAdd(QStringLiteral(" where f.DAT_ACAO = :DatAcaoRef"));
  q.SqlAdd(QStringLiteral("   and a.COD_ACAO = f.COD_ACAO"));
  q.SqlAdd(QStringLiteral("   and b.COD_ACAO = a.COD_ACAO"));
  q.SqlAdd(QStringLiteral("   and a.DAT_ACAO between :DatAcaoIni and :DatAcaoFim"));
  acrescentaCondicao(q, fragmento);
  q.ParamByName(QStringLiteral("DatAcaoRef")).AsDate(datFim);
  q.ParamByName(QStringLiteral("DatAcaoIni")).AsDate(de);
  q.ParamByName(QStringLiteral("DatAcaoFim")).AsDate(ate);
  auto series = std::make_shared<Series>();
  try {
    q.Open();
    ++g_leitura.comandos;
    QString codigoAnterior;
    Serie *serie = nullptr;
    for (; !q.Eof(); q.Next()) {
      const QVariant codigo = q.Fields(0).Value();
      // The rows come stock after stock: the code is compared before it is
      // made a key.
      if (!serie || codigo.toString() != codigoAnterior) {
        codigoAnterior = codigo.toString();
        serie = &(*series)[codigoAnterior.trimmed()];
      }
      serie->push_back(leCotacao(q, 1));
      contaLinha();
    }
  } catch (...) {
    q.Close();
    q.SetUnidirecional(false);
    throw;
  }
  q.Close();
  q.SetUnidirecional(false);
  for (Serie &s : *series)
    ordenaSerie(s);
  guardaJanelas(fragmento, datFim, de, ate, series);
  g_execucao.series = std::move(series);
  g_execucao.aberta = true;
}

void FechaJanelasIndicadores()
{
  g_execucao = Execucao();
}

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

  // The window: the newest n + 1 quotes of [datIni, datFim]. A quote on a
  // local holiday can make more; the older ones are left out.
  size_t primeiro = 0;
  while (primeiro < serie->size() && (*serie)[primeiro].dat_acao > datFim)
    ++primeiro;
  size_t ultimo = primeiro;
  const size_t limite = static_cast<size_t>(n) + 1;
  while (ultimo < serie->size() && ultimo - primeiro < limite && (*serie)[ultimo].dat_acao >= datIni)
    ++ultimo;

  const Currency anterior = ultimo > primeiro ? fechamentoAnterior(*serie, sondas) : Currency();
  calculaIndicadores(serie->data() + primeiro, ultimo - primeiro, anterior, fragmento);
}

t_leitura_indicadores ObtemLeituraIndicadores() { return g_leitura; }

void ZeraLeituraIndicadores() { g_leitura = {}; }

// ---------------------------------------------------- first-quote references

void CarregaCotMax()
{
  // Each stock's first quote found by walking its own entries of the
  // primary key (code, date) from the oldest: a few index pages per stock,
  // never the whole table ranked.
  TQuery &q = dtmTabelas->ibqeryAuxiliarC;
  q.SqlClear();
  q.SetUnidirecional(true);
  q.SqlAdd(QStringLiteral("select b.COD_ACAO, c.VLR_FECHAMENTO, c.VLR_MAXIMO"));
  q.SqlAdd(QStringLiteral("  from ACAO b, COTACAO c"));
  q.SqlAdd(QStringLiteral(" where c.COD_ACAO = b.COD_ACAO"));
  q.SqlAdd(QStringLiteral("   and c.DAT_ACAO = (select first 1 x.DAT_ACAO"));
  q.SqlAdd(QStringLiteral("                       from COTACAO x"));
  q.SqlAdd(QStringLiteral("                      where x.COD_ACAO = b.COD_ACAO"));
  q.SqlAdd(QStringLiteral("                      order by x.COD_ACAO, x.DAT_ACAO)"));
  acrescentaCondicao(q, ObtemSqlTipoMercado(g_parame.cod_mercado));
  q.SqlAdd(QStringLiteral(" order by b.COD_ACAO"));
  try {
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
  } catch (...) {
    q.Close();
    q.SetUnidirecional(false);
    throw;
  }
  q.Close();
  q.SetUnidirecional(false);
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
  Currency r;
  if (valor.raw() != 0)
    r = Currency::fromDouble(static_cast<Extended>(referencia.raw()) / static_cast<Extended>(valor.raw()));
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
