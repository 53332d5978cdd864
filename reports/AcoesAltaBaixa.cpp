/*
 * Turns a list of daily quotes into per-day and whole-period figures: the percentages of rising
 * and falling rows, and the average variation. Both calculations share one walk over the rows,
 * which must arrive grouped by day; row callbacks accumulate into local totals, and closing a day
 * stores its result and resets them. The caller's callbacks decide which rows count and supply the
 * previous close. The last day in the list is never closed, so it adds nothing to the daily or
 * accumulated results.
 */
#include "reports/AcoesAltaBaixa.h"

#include "core/base/GlobalRotinas.h"

#include <limits>

namespace {

constexpr Int128 g_max_raw = std::numeric_limits<int64_t>::max();
constexpr Int128 g_min_raw = std::numeric_limits<int64_t>::min();

// Where a row starts a new day, the day before it is closed by `fecha`; the
// caller's preparations for the new day run after that.
template <typename Fecha, typename Linha>
void PercorreDias(const QList<t_cotacao_periodo> &linhas, const t_fonte_dias &fonte, Fecha fecha, Linha linha)
{
  // A separate flag marks the first row, so date 0 needs no special meaning.
  bool temAnterior = false;
  TDateTime diaAnterior = 0;
  for (const t_cotacao_periodo &r : linhas) {
    if (!temAnterior || r.dat_acao != diaAnterior) {
      // Closing comes before novo_dia, so the old day's totals are stored before the caller
      // changes its state.
      if (temAnterior)
        fecha(diaAnterior);
      if (fonte.novo_dia)
        fonte.novo_dia(r.dat_acao, !temAnterior);
      diaAnterior = r.dat_acao;
      temAnterior = true;
    }
    linha(r);
    if (fonte.progresso)
      fonte.progresso();
  }
  // The oldest day only closes the one after it.
}

}  // namespace

Currency VariacaoFechamento(Currency fechamento, Currency anterior)
{
  if (fechamento.raw() <= 0 || anterior.raw() <= 0)
    return {};
  // (close / previous - 1) x 100 in ten-thousandths, exactly: a quotient
  // rounded first would move the halves of the second rounding.
  const Int128 diferenca = static_cast<Int128>(fechamento.raw()) - anterior.raw();
  // For 10.50 after 10.00 the raw values give 5000 * 1000000 / 100000 = 50000, which is 5.00%.
  return Currency::fromRaw(DivideRoundHalfEven(diferenca * 1000000, anterior.raw())).rounded(2);
}

bool ContaAcaoEstavel(const QString &idcAcaoEstavel, bool mercadoEstavel, int16_t nroJanela, int16_t nroCotacoes)
{
  const QString idc = idcAcaoEstavel.toUpper();
  if (idc == QLatin1String("N"))
    return true;
  // With "S" a stable market counts the row only when both numbers match; a value other than "N"
  // or "S", empty included, never counts.
  if (idc == QLatin1String("S"))
    return !mercadoEstavel || nroJanela == nroCotacoes;
  return false;
}

t_percentuais PercentuaisAltaBaixa(int64_t c, int64_t u, int64_t z)
{
  if (c <= 0)
    return {};
  t_percentuais p;
  p.alta = PercentualArredondado(u, c);
  // The fall is the remainder, so rises, falls and stable rows add up to exactly 100 despite
  // rounding.
  p.baixa = static_cast<SmallInt>(100 - p.alta - PercentualArredondado(z, c));
  return p;
}

t_resultado_alta_baixa ApuraAcoesAltaBaixa(const QList<t_cotacao_periodo> &linhas, const t_fonte_dias &fonte)
{
  t_resultado_alta_baixa res;
  int64_t c = 0, u = 0, z = 0;
  PercorreDias(
      linhas, fonte,
      [&](TDateTime dia) {
        res.dias.append({dia, PercentuaisAltaBaixa(c, u, z)});
        // Period totals grow only here, so the period percentage weighs each day by its counted
        // rows.
        res.contadas += c;
        res.altas += u;
        res.estaveis += z;
        c = u = z = 0;
      },
      [&](const t_cotacao_periodo &r) {
        if (fonte.conta && !fonte.conta(r))
          return;
        const Currency p = fonte.fechamento_anterior ? fonte.fechamento_anterior(r) : Currency();
        const Currency v = VariacaoFechamento(r.vlr_fechamento, p);
        ++c;
        // Falls need no counter. A variation that rounds to 0.00, or a missing previous close,
        // counts as stable.
        if (v > Currency())
          ++u;
        else if (v.isZero())
          ++z;
      });
  res.periodo = PercentuaisAltaBaixa(res.contadas, res.altas, res.estaveis);
  return res;
}

Currency MediaVariacaoDia(Currency soma, int64_t n)
{
  if (n <= 0)
    return {};
  return Currency::fromRaw(DivideRoundHalfEven(soma.raw(), n)).rounded(2);
}

bool CompoeFatorVariacao(Currency &fator, Currency media)
{
  const Currency multiplicador = Currency::fromInt(1) + media / 100;
  const Int128 produto = static_cast<Int128>(fator.raw()) * multiplicador.raw();
  const Int128 inteiro = produto / Currency::Scale;
  // The strict bounds leave room for the rounding below to move the truncated quotient by one.
  if (inteiro >= g_max_raw || inteiro <= g_min_raw)
    return false;
  fator = Currency::fromRaw(DivideRoundHalfEven(produto, Currency::Scale));
  return true;
}

Currency VariacaoPeriodoFator(Currency fator)
{
  // A factor of 1.0353 gives (10353 - 10000) * 100 = 35300, which is 3.53%.
  const Int128 v = (static_cast<Int128>(fator.raw()) - Currency::Scale) * 100;
  // The bound is the currency's whole range at two decimals.
  const Currency limite = Currency::fromRaw(922337203685477LL * Currency::Scale);
  if (v > g_max_raw)
    return limite;
  if (v < g_min_raw)
    return -limite;
  // F has four decimals, so the percentage has two: ArredondaCasas keeps it.
  return Currency::fromRaw(static_cast<int64_t>(v));
}

Currency VariacaoPeriodoAcao(Currency primeiro, Currency ultimo)
{
  if (primeiro.raw() <= 0 || ultimo.raw() <= 0)
    return {};
  const Extended x = (ultimo.toLongDouble() / primeiro.toLongDouble() - 1) * 100;
  return Currency::fromDouble(ArredondaCasas(2, x)).rounded(2);
}

t_resultado_variacao ApuraVariacaoMedia(const QList<t_cotacao_periodo> &linhas, const t_fonte_dias &fonte,
                                        bool uma_acao, TDateTime dat_primeiro, TDateTime dat_ultimo)
{
  t_resultado_variacao res;
  Currency soma;
  int64_t n = 0;
  PercorreDias(
      linhas, fonte,
      [&](TDateTime dia) {
        // A day with no counted rows averages zero, which leaves the factor unchanged.
        const Currency media = MediaVariacaoDia(soma, n);
        CompoeFatorVariacao(res.fator, media);  // out of range: that day's factor is skipped
        res.dias.append({dia, media});
        soma = Currency();
        n = 0;
      },
      [&](const t_cotacao_periodo &r) {
        // The end prices are taken before the filter, so they may come from a rejected row or from
        // the day that is never closed.
        if (uma_acao) {
          if (r.dat_acao == dat_primeiro)
            res.primeiro = r.vlr_fechamento;
          if (r.dat_acao == dat_ultimo)
            res.ultimo = r.vlr_fechamento;
        }
        if (fonte.conta && !fonte.conta(r))
          return;
        const Currency p = fonte.fechamento_anterior ? fonte.fechamento_anterior(r) : Currency();
        soma += VariacaoFechamento(r.vlr_fechamento, p);
        ++n;
      });
  res.periodo = uma_acao ? VariacaoPeriodoAcao(res.primeiro, res.ultimo) : VariacaoPeriodoFator(res.fator);
  return res;
}
