/*
 * Computes one stock's indicators from its quotes, read newest first; the code and the day's close
 * come from g_cotaco and the results go back there. One pass over the rows builds sums, extremes
 * and counters, a second counts the stored prices near those extremes, and the last steps combine
 * both. The results also depend on g_dat_cotacao, the quote date limits, g_cotmax and
 * g_lis_nro_cotacoes, which the caller loads first. g_vlr_soma_variacao grows from stock to stock,
 * so a run has to start it at zero.
 */
#include "tests/quotes/IndicadoresLiteral.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"

#include <vector>

namespace {

// Percentage change from b to a: 10.50 over 10.00 gives 5. A zero or negative price on either side
// gives 0, so a missing price counts as neither a rise nor a fall.
Currency percentual(Currency a, Currency b)
{
  if (a.raw() > 0 && b.raw() > 0)
    return Currency::fromDouble((static_cast<Extended>(a.raw()) / static_cast<Extended>(b.raw()) - 1) * 100);
  return {};
}

// Near when (1 - b) x E <= v <= (1 + b) x E on the raw integers, v not E.
bool proximo(Currency v, Currency e)
{
  // The band's raw value has four decimals, so 10000 stands for 1, and Int128 holds the scaled
  // products. A band of 0.01 around 10.00 accepts 9.90 to 10.10, ends included.
  const Int128 v4 = static_cast<Int128>(v.raw()) * 10000;
  const Int128 b = g_vlr_faixa_lateralidade.raw();
  return v4 >= (10000 - b) * e.raw() && v4 <= (10000 + b) * e.raw() && v != e;
}

// Tells whether d counts as the session just before the quote date, testing a single day of the
// gap. From Monday 11 back to Friday 8 the gap is 3 and Saturday 9 satisfies it; from a Monday
// back to Thursday it is 4, and Friday must be a holiday.
bool adjacente(TDateTime d)
{
  const TDateTime q = DateOf(g_dat_cotacao);
  const TDateTime k = q - DateOf(d);
  if (k == 1)
    return true;
  if (k == 2)
    return DayOfWeek(q - 1) == 1 || VerFeriado(q - 1);
  if (k == 3)
    return DayOfWeek(q - 2) == 7 || VerFeriado(q - 2);
  if (k == 4)
    return VerFeriado(q - 3);
  return false;
}

// Factor of the stock's reference price over valor, never below 1: 1500 over 1200 gives 1.25,
// 10.30 over 10.50 gives 1. A stock found in g_cotmax also moves g_ind_cotmax, and type F sets its
// trend mark, -1 in the first case and 1 in the second. For a stock not found the reference stays
// 0, the factor is 1 and neither global changes.
Currency razaoCotMax(const QString &tipo, Currency valor)
{
  int achado = -1;
  for (size_t i = 0; i < g_cotmax.size(); ++i)
    if (g_cotmax[i].cod_acao == g_cotaco.cod_acao) {
      achado = static_cast<int>(i);
      break;
    }
  Currency referencia;
  if (achado >= 0) {
    g_ind_cotmax = achado;
    referencia = tipo == QLatin1String("F") ? g_cotmax[static_cast<size_t>(achado)].vlr_fechamento
                                            : g_cotmax[static_cast<size_t>(achado)].vlr_maximo;
  }
  const Currency razao = valor.isZero() ? Currency()
                                        : Currency::fromDouble(static_cast<Extended>(referencia.raw())
                                                               / static_cast<Extended>(valor.raw()));
  if (tipo == QLatin1String("F") && achado >= 0)
    g_cotmax[static_cast<size_t>(achado)].vlr_inclinacao = razao < Currency::fromInt(1) ? 1 : -1;
  return razao > Currency::fromInt(1) ? razao : Currency::fromInt(1);
}

int16_t nroCotacoes(const QString &codigo)
{
  const QString procurado = codigo.trimmed();
  for (const QString &linha : std::as_const(g_lis_nro_cotacoes)) {
    const qsizetype branco = linha.indexOf(QLatin1Char(' '));
    if (branco >= 0 && QStringView(linha).left(branco) == procurado)
      return static_cast<int16_t>(QStringView(linha).mid(branco + 1).toInt());
  }
  return 0;
}

// The statement of `q` written once and prepared when not prepared: a
// stock after the first only binds its values. Another routine that wrote
// its own text on the same query makes it written again.
void preparaTexto(TQuery &q, const QStringList &linhas)
{
  if (q.SqlText() != linhas.join(QLatin1Char('\n'))) {
    q.SqlClear();
    for (const QString &l : linhas)
      q.SqlAdd(l);
  }
  if (!q.Prepared())
    q.Prepare();
}

// Prices as their raw fixed-point integers: for a decimal column the driver
// reads the column's description from the catalogue at every open.
Currency moedaBruta(const TQuery &q, int i) { return Currency::fromRaw(q.Fields(i).AsInteger()); }

}  // namespace

Currency FechamentoAnteriorLiteral(const QString &codigo, const QString &fragmento, TDateTime limite, TDateTime data)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  QStringList linhas{QStringLiteral("select cast(a.VLR_FECHAMENTO * 10000 as bigint)"),
                     QStringLiteral("  from COTACAO a, ACAO b"), QStringLiteral(" where a.COD_ACAO = b.COD_ACAO"),
                     QStringLiteral("   and a.COD_ACAO = :CodAcao"), QStringLiteral("   and a.DAT_ACAO = :DatAcao")};
  if (!fragmento.trimmed().isEmpty())
    linhas << QStringLiteral("   and ") + fragmento.trimmed();
  TDateTime sonda = data;
  bool sondou = false;
  for (int passo = -1;; --passo) {
    // This tests the probe already made, so the next one may still land before limite and be read:
    // with limite on Sunday 10, an empty Monday 11 is followed by a probe of Friday 8.
    if (sonda <= limite)
      return {};
    const TDateTime proxima =
        SomaDiasUteis(static_cast<SmallInt>(passo), QStringLiteral("N"), data, g_dat_cot_maxima, g_dat_cot_minima);
    // Steps are counted from data, so a date that no longer moves back means the earliest quote
    // date was reached; without this test the loop would not end.
    if (proxima == 0 || (sondou && proxima >= sonda))
      return {};
    sonda = proxima;
    preparaTexto(q, linhas);
    q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(sonda);
    q.Open();
    if (!q.Eof()) {
      const Currency v = moedaBruta(q, 0);
      q.Close();
      return v;
    }
    q.Close();
    sondou = true;
  }
}

namespace {

Extended razao(Currency a, Currency b)
{
  return b.isZero() ? 0 : static_cast<Extended>(a.raw()) / static_cast<Extended>(b.raw());
}

}  // namespace

void ApuraIndicadoresAcaoLiteral(const QString &fragmento, Word n, TDateTime datIni, TDateTime datFim)
{
  // 1.
  g_cotaco.pv = {};
  // The loop increments nn and np and sets variacao_ant only on a third row, so values left by the
  // previous stock would show through.
  g_cotaco.nn = 0;
  g_cotaco.np = 0;
  g_cotaco.sv = 0;
  g_cotaco.dfm = {};
  g_cotaco.ec = 0;
  g_cotaco.var_nro_dias = {};
  g_cotaco.variacao_ant = {};
  g_cotaco.cod_coluna = QString();

  // 2.
  TQuery &q = dtmTabelas->ibqeryAuxiliarC1();
  // fragmento follows a bare "and" here, so it must not be empty. The window has its own query
  // because the earlier close is looked up on ibqeryAuxiliar while this one is still open.
  preparaTexto(q, {QStringLiteral("select cast(a.VLR_FECHAMENTO * 10000 as bigint), cast(a.VLR_MAXIMO * 10000 as bigint),"
                                  " cast(a.VLR_MINIMO * 10000 as bigint), a.DAT_ACAO"),
                   QStringLiteral("  from COTACAO a, ACAO b"), QStringLiteral(" where a.COD_ACAO = b.COD_ACAO"),
                   QStringLiteral("   and a.COD_ACAO = :CodAcao"),
                   QStringLiteral("   and a.DAT_ACAO between :DatAcaoIni and :DatAcaoFim and ") + fragmento,
                   QStringLiteral(" order by a.DAT_ACAO desc")});
  q.ParamByName(QStringLiteral("CodAcao")).AsString(g_cotaco.cod_acao);
  q.ParamByName(QStringLiteral("DatAcaoIni")).AsDate(datIni);
  q.ParamByName(QStringLiteral("DatAcaoFim")).AsDate(datFim);
  q.Open();

  // 3.
  std::vector<Currency> fechamentos(static_cast<size_t>(n) + 1), maximos(static_cast<size_t>(n) + 1),
      minimos(static_cast<size_t>(n) + 1);
  Currency maiorFech, menorFech, maiorMax, menorMin;
  Currency fechRecente, minRecente, fechAntigo, fechPosterior, ultVariacao, somaFech, somaAltas, somaBaixas;
  int altas = 0, baixas = 0, sequencia = 0, linhas = 0;
  bool viuBaixa = false;

  // 4.
  for (int i = 1; !q.Eof() && i <= n + 1; ++i, q.Next()) {
    const Currency c = moedaBruta(q, 0);
    const Currency h = moedaBruta(q, 1);
    const Currency l = moedaBruta(q, 2);
    const TDateTime d = q.Fields(3).AsDateTime();
    ++linhas;
    g_acao.vlr_fechamento = c;
    g_acao.vlr_maximo = h;
    g_acao.vlr_minimo = l;
    g_acao.dat_acao = d;
    if (i == 1) {
      fechRecente = c;
      minRecente = l;
      // The earlier close is sought back from datFim, not from the date of the newest row read.
      const Currency anterior = FechamentoAnteriorLiteral(g_cotaco.cod_acao, fragmento, datIni, datFim);
      ultVariacao = percentual(fechRecente, anterior);
      menorFech = c;
      menorMin = l;
    }
    fechAntigo = c;
    // Change from this row to the next newer one, so n + 1 rows give n changes; the first row has
    // no newer close and gives 0.
    const Currency var = percentual(fechPosterior, c);
    somaFech += c;
    fechamentos[static_cast<size_t>(i - 1)] = c;
    maximos[static_cast<size_t>(i - 1)] = h;
    minimos[static_cast<size_t>(i - 1)] = l;
    if (c > maiorFech)
      maiorFech = c;
    if (c < menorFech)
      menorFech = c;
    if (h > maiorMax)
      maiorMax = h;
    if (l < menorMin)
      menorMin = l;
    const Currency diferenca = fechPosterior - c;
    if (var > Currency()) {
      somaAltas += diferenca.raw() < 0 ? -diferenca : diferenca;
      // A rise from the session before the quote date starts the sequence at 1; older rises and
      // unchanged closes lengthen it. Falls add to nn only while it is exactly 1. Closes of 10.50,
      // 10.00, 10.20, 10.40 and 10.30, newest first, give nn 2 and np 1.
      if (adjacente(d))
        sequencia = 1;
      else if (sequencia > 0)
        sequencia += 1;
      if (!viuBaixa)
        g_cotaco.np += 1;
      ++altas;
    }
    if (var == Currency() && sequencia > 0)
      sequencia += 1;
    if (var < Currency()) {
      somaBaixas += diferenca.raw() < 0 ? -diferenca : diferenca;
      if (sequencia == 1)
        g_cotaco.nn += 1;
      ++baixas;
      viuBaixa = true;
    }
    // The third row holds the change of the session before the newest; with fewer rows it stays 0.
    if (i == 3)
      g_cotaco.variacao_ant = var;
    fechPosterior = c;
  }
  q.Close();

  // 5.
  g_cotaco.sv = static_cast<SmallInt>(altas - baixas);

  // 7.
  int nMaxC = 0, nMinC = 0, nMaxH = 0, nMinL = 0;
  // Slots past the last row read hold 0, which is not near a positive extreme while the band is
  // below 1, and equals a zero one.
  for (size_t j = 0; j <= n; ++j) {
    if (proximo(fechamentos[j], maiorFech))
      ++nMaxC;
    if (proximo(fechamentos[j], menorFech))
      ++nMinC;
    if (proximo(maximos[j], maiorMax))
      ++nMaxH;
    if (proximo(minimos[j], menorMin))
      ++nMinL;
  }
  // A newest low that is itself the lowest does not qualify, because proximo excludes equality.
  const bool minRecenteProximo = linhas > 0 && proximo(minimos[0], menorMin);

  // 8., 9.
  const Currency f = razaoCotMax(QStringLiteral("F"), fechRecente);
  const Currency m = razaoCotMax(QStringLiteral("M"), minRecente);
  // Averages a term from the closes and one from the highs and lows. An empty window gives 0,
  // since razao returns 0 for a zero divisor. The 1.5 is applied after the rounding, so 2.57
  // becomes 3.855.
  g_cotaco.ind_lat = ArredondaCasas(2, (f.toLongDouble() * razao(maiorFech, menorFech) * (nMaxC + nMinC)
                                        + m.toLongDouble() * razao(maiorMax, menorMin) * (nMaxH + nMinL))
                                           / 2);
  if (minRecenteProximo)
    g_cotaco.ind_lat *= 1.5L;

  // 10.
  g_cotaco.ec = nroCotacoes(g_cotaco.cod_acao);

  // 11.
  Currency forca = Currency::fromInt(50);
  // Without rises or falls the value stays 50, and with rises alone it is 100. Rises of 0.60
  // against falls of 0.40 give 100 - 100 / 2.5 = 60.
  if (!somaBaixas.isZero())
    forca = Currency::fromDouble(100 - 100 / (static_cast<Extended>(somaAltas.raw())
                                                  / static_cast<Extended>(somaBaixas.raw())
                                              + 1));
  else if (!somaAltas.isZero())
    forca = Currency::fromInt(100);

  // 12.
  g_cotaco.variacao_ult = ultVariacao.rounded(2);
  // The sum takes the change already rounded to two decimals.
  g_vlr_soma_variacao = g_vlr_soma_variacao + g_cotaco.variacao_ult;
  g_cotaco.ifr = forca.rounded(2);
  if (linhas == 0) {
    g_cotaco.dfm = g_cotaco.vlr_fechamento.rounded(2);
  } else {
    // Round(100 x (close - sum / rows)) / 100 from the exact fraction, in
    // cents: (close x rows - sum) / (rows x 100) on the raw values.
    const Int128 centavos = DivideRoundHalfEven(
        static_cast<Int128>(g_cotaco.vlr_fechamento.raw()) * linhas - somaFech.raw(),
        static_cast<Int128>(linhas) * 100);
    // Cents times 100 give the raw value: a close of 10.50 over five rows adding up to 51.40 makes
    // 11000 / 500 = 22 cents, raw 2200, or 0.22.
    g_cotaco.dfm = Currency::fromRaw(static_cast<int64_t>(centavos) * 100);
  }
  g_cotaco.pv = percentual(maiorFech, fechRecente).rounded(2);
  g_cotaco.var_nro_dias = percentual(fechRecente, fechAntigo).rounded(2);
  g_cotaco.variacao_ant = g_cotaco.variacao_ant.rounded(2);
}

gt_cotaco LinhaAcaoLiteral(const TQuery &q)
{
  gt_cotaco c;
  // Trimmed because razaoCotMax compares the code exactly as it stands.
  c.cod_acao = q.Fields(0).AsString().trimmed();
  c.des_acao = q.Fields(1).AsString();
  c.cod_tipo_acao = q.Fields(2).AsString();
  c.vlr_fechamento = q.Fields(3).AsCurrency();
  c.vlr_abertura = q.Fields(4).AsCurrency();
  c.vlr_maximo = q.Fields(5).AsCurrency();
  c.vlr_minimo = q.Fields(6).AsCurrency();
  c.qtd_titulos = q.Fields(7).AsInt64();
  c.vlr_volume = q.Fields(8).AsCurrency();
  c.idf_setor = static_cast<int32_t>(q.Fields(9).AsInteger());
  return c;
}
