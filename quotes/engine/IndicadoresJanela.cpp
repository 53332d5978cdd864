#include "quotes/engine/IndicadoresJanela.h"

#include "core/base/GlobalRotinas.h"

#include <algorithm>
#include <optional>

namespace {

bool feriado(std::span<const TDateTime> feriados, TDateTime d)
{
  return std::binary_search(feriados.begin(), feriados.end(), DateOf(d));
}

bool diaUtil(std::span<const TDateTime> feriados, TDateTime d)
{
  const int dia = DayOfWeek(d);
  return dia != 1 && dia != 7 && !feriado(feriados, d);
}

// The close of the first probe day on which the stock has a quote; 0 when
// none has one. Both lists run from the newest day back.
Currency fechamentoAnterior(std::span<const t_cotacao_janela> serie, std::span<const TDateTime> sondas)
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

// highest / lowest in extended precision; a zero divisor gives 0.
Extended razao(Currency maior, Currency menor)
{
  if (menor.raw() == 0)
    return 0;
  return static_cast<Extended>(maior.raw()) / static_cast<Extended>(menor.raw());
}

// The proximity band of an extreme e: v lies in it when (1 - band) x e <=
// v <= (1 + band) x e, compared on the raw integers, and v is not e itself.
// The bounds are worked out once for every quote of the window.
struct Faixa {
  Faixa(Currency e, Currency faixa)
      : extremo(e),
        inferior(static_cast<Int128>(Currency::Scale - faixa.raw()) * e.raw()),
        superior(static_cast<Int128>(Currency::Scale + faixa.raw()) * e.raw())
  {
  }
  bool proximo(Currency v) const
  {
    const Int128 valor = static_cast<Int128>(v.raw()) * Currency::Scale;
    return v != extremo && valor >= inferior && valor <= superior;
  }
  Currency extremo;
  Int128 inferior, superior;
};

// The days whose rise ends on the quote date: the day before it, and the
// days further back when only a weekend or a holiday lies between.
struct Adjacencia {
  Adjacencia(TDateTime q, std::span<const TDateTime> feriados) : quota(DateOf(q))
  {
    dois = DayOfWeek(quota - 1) == 1 || feriado(feriados, quota - 1);
    tres = DayOfWeek(quota - 2) == 7 || feriado(feriados, quota - 2);
    quatro = feriado(feriados, quota - 3);
  }
  bool adjacente(TDateTime d) const
  {
    const TDateTime k = quota - DateOf(d);
    return k == 1 || (k == 2 && dois) || (k == 3 && tres) || (k == 4 && quatro);
  }
  TDateTime quota;
  bool dois, tres, quatro;
};

}  // namespace

Currency VariacaoPercentual(Currency a, Currency b)
{
  if (a.raw() <= 0 || b.raw() <= 0)
    return {};
  const Extended razao = static_cast<Extended>(a.raw()) / static_cast<Extended>(b.raw());
  return Currency::fromDouble((razao - 1) * 100);
}

int SinalVariacaoPercentual(Currency a, Currency b)
{
  const int64_t x = a.raw(), y = b.raw();
  if (x <= 0 || y <= 0)
    return 0;
  const auto forma = [&] {
    const Currency v = VariacaoPercentual(a, b);
    return v.raw() > 0 ? 1 : v.raw() < 0 ? -1 : 0;
  };
  // A ratio whose percentage no Currency holds: the extended form raises
  // its range error, as it always did.
  if ((static_cast<Int128>(y) << 43) <= x)
    return forma();
  // Kept with four decimals the change is (x / y - 1) x 10^6 ten-thousandths,
  // rounded half to even: it is not 0 once 2 x 10^6 x |x - y| passes y. The
  // extended form misses that boundary by far less than y / 2^30; that close
  // to it (in practice at a tie only) the extended form decides, so the sign
  // is always that of the value the engine would have kept.
  const Int128 diferenca = static_cast<Int128>(x) - y;
  const Int128 dobro = (diferenca < 0 ? -diferenca : diferenca) * 2000000;
  const Int128 margem = (y >> 30) + 1;
  if (dobro - y > margem)
    return diferenca > 0 ? 1 : -1;
  if (y - dobro > margem)
    return 0;
  return forma();
}

Currency RazaoCotMax(Currency referencia, Currency valor)
{
  if (valor.raw() == 0)
    return {};
  return Currency::fromDouble(static_cast<Extended>(referencia.raw()) / static_cast<Extended>(valor.raw()));
}

std::vector<TDateTime> SondasFechamentoAnterior(TDateTime datIni, TDateTime datFim,
                                                std::span<const TDateTime> feriados, TDateTime datCotMinima)
{
  std::vector<TDateTime> sondas;
  TDateTime sonda = datFim;
  if (sonda <= datIni)
    return sondas;
  TDateTime dia = datFim;
  for (;;) {
    do
      dia -= 1;
    while (!diaUtil(feriados, dia));
    // The step is clamped at the earliest quote date; once it stops moving
    // back there is nothing older.
    const TDateTime proxima = dia < datCotMinima ? datCotMinima : dia;
    if (!sondas.empty() && proxima >= sonda)
      break;
    sondas.push_back(proxima);
    sonda = proxima;
    if (sonda <= datIni)
      break;
  }
  return sondas;
}

t_linha_indicadores CalculaIndicadoresJanela(const t_janela_indicadores &e)
{
  // The window: the newest n + 1 quotes of [dat_ini, dat_fim]. A quote on a
  // local holiday can make more; the older ones are left out.
  const std::span<const t_cotacao_janela> serie = e.cotacoes;
  size_t primeiro = 0;
  while (primeiro < serie.size() && serie[primeiro].dat_acao > e.dat_fim)
    ++primeiro;
  size_t ultimo = primeiro;
  const size_t limite = static_cast<size_t>(e.n) + 1;
  while (ultimo < serie.size() && ultimo - primeiro < limite && serie[ultimo].dat_acao >= e.dat_ini)
    ++ultimo;
  const std::span<const t_cotacao_janela> janela = serie.subspan(primeiro, ultimo - primeiro);
  const size_t nroLinhas = janela.size();
  const Currency fechamentoAnt = nroLinhas > 0 ? fechamentoAnterior(serie, e.sondas) : Currency();

  t_linha_indicadores l;
  Currency maiorFech, menorFech, maiorMax, menorMin;
  Currency fechRecente, minRecente, fechAntigo, fechPosterior;
  Currency variacaoUlt, variacaoAnt, somaFech, somaAltas, somaBaixas;
  int diasAlta = 0, diasBaixa = 0, sequencia = 0;
  bool baixaVista = false;
  std::optional<Adjacencia> adjacencia;

  for (size_t i = 0; i < nroLinhas; ++i) {
    const t_cotacao_janela &c = janela[i];
    const Currency fech = c.vlr_fechamento;
    if (i == 0) {
      fechRecente = fech;
      minRecente = c.vlr_minimo;
      variacaoUlt = VariacaoPercentual(fechRecente, fechamentoAnt);
      // Running minima start from the first value, whatever the price level.
      menorFech = fech;
      menorMin = c.vlr_minimo;
    }
    fechAntigo = fech;
    // Only the change of the day before the last is kept; of the others
    // the sign tells a rise, a fall or an unchanged day.
    const int d = SinalVariacaoPercentual(fechPosterior, fech);
    if (i == 2)
      variacaoAnt = VariacaoPercentual(fechPosterior, fech);
    somaFech += fech;
    maiorFech = std::max(maiorFech, fech);
    menorFech = std::min(menorFech, fech);
    maiorMax = std::max(maiorMax, c.vlr_maximo);
    menorMin = std::min(menorMin, c.vlr_minimo);
    const Currency diferenca = fechPosterior > fech ? fechPosterior - fech : fech - fechPosterior;
    if (d > 0) {
      somaAltas += diferenca;
      if (!adjacencia)
        adjacencia.emplace(e.dat_cotacao, e.feriados);
      if (adjacencia->adjacente(c.dat_acao))
        sequencia = 1;
      else if (sequencia > 0)
        ++sequencia;
      if (!baixaVista)
        ++l.np;
      ++diasAlta;
    } else if (d == 0) {
      if (sequencia > 0)
        ++sequencia;
    } else {
      somaBaixas += diferenca;
      if (sequencia == 1)
        ++l.nn;
      ++diasBaixa;
      baixaVista = true;
    }
    fechPosterior = fech;
  }
  l.sv = static_cast<SmallInt>(diasAlta - diasBaixa);
  if (nroLinhas > 0) {
    l.tem_cotacao = true;
    l.ultima = janela[nroLinhas - 1];
  }

  // Empty slots of the window hold 0, which is never near an extreme.
  const Faixa maxC(maiorFech, e.faixa_lateralidade), minC(menorFech, e.faixa_lateralidade),
      maxH(maiorMax, e.faixa_lateralidade), minL(menorMin, e.faixa_lateralidade);
  int nMaxC = 0, nMinC = 0, nMaxH = 0, nMinL = 0;
  for (const t_cotacao_janela &c : janela) {
    nMaxC += maxC.proximo(c.vlr_fechamento);
    nMinC += minC.proximo(c.vlr_fechamento);
    nMaxH += maxH.proximo(c.vlr_maximo);
    nMinL += minL.proximo(c.vlr_minimo);
  }
  const bool minRecenteProximo = nroLinhas > 0 && minL.proximo(janela[0].vlr_minimo);

  // The first-quote factors: the reference over the newest value, at least 1.
  const Currency um = Currency::fromInt(1);
  const Currency razaoF = RazaoCotMax(e.vlr_fechamento_ref, fechRecente);
  const Currency f = std::max(razaoF, um);
  const Currency m = std::max(RazaoCotMax(e.vlr_maximo_ref, minRecente), um);
  l.inclinacao = razaoF < um ? 1 : -1;
  l.ind_lat = ArredondaCasas(2, (f.toLongDouble() * razao(maiorFech, menorFech) * (nMaxC + nMinC)
                                 + m.toLongDouble() * razao(maiorMax, menorMin) * (nMaxH + nMinL))
                                    / 2);
  if (minRecenteProximo)
    l.ind_lat = l.ind_lat * 1.5L;

  l.ec = e.nro_cotacoes;

  Currency forca;
  if (somaAltas.isZero() && somaBaixas.isZero())
    forca = Currency::fromInt(50);
  else if (somaBaixas.isZero())
    forca = Currency::fromInt(100);
  else
    forca = Currency::fromDouble(
        100 - 100 / (static_cast<Extended>(somaAltas.raw()) / static_cast<Extended>(somaBaixas.raw()) + 1));

  l.variacao_ult = variacaoUlt.roundedTo2();
  l.ifr = forca.roundedTo2();
  // Close minus the mean of the window, rounded once from the exact value;
  // without quotes the mean counts as 0.
  if (nroLinhas > 0) {
    const Int128 linhas = static_cast<Int128>(nroLinhas);
    const Int128 numerador = static_cast<Int128>(e.vlr_fechamento.raw()) * linhas - somaFech.raw();
    l.dfm = Currency::fromRaw(DivideRoundHalfEven(numerador, linhas * 100) * 100);
  } else {
    l.dfm = e.vlr_fechamento.roundedTo2();
  }
  l.pv = VariacaoPercentual(maiorFech, fechRecente).roundedTo2();
  l.var_nro_dias = VariacaoPercentual(fechRecente, fechAntigo).roundedTo2();
  l.variacao_ant = variacaoAnt.roundedTo2();
  return l;
}

void GravaLinhaIndicadores(const t_linha_indicadores &l, gt_cotaco &c)
{
  static_cast<gt_indicadores &>(c) = l;
  c.cod_coluna.clear();
}
