/*
 * Decides the colour and bold type of the cells in a row of quotes. A row comes in either as raw
 * variants or as displayed texts, and both readers fill the same ValoresLinhaCotacoes, so the
 * rules don't depend on the source. Grid, export and sectors share one colour switch, while bold
 * type has its own switch and limits. The routines keep no state between calls: thresholds come
 * from the gt_parame passed in.
 */
#include "quotes/screens/RegrasGrade.h"

#include "core/base/GlobalRotinas.h"

namespace {

// Drops every dot as a thousands separator, so "1.234" becomes "1234". A dot used as a decimal
// mark would be lost too.
QString semMilhar(const QString &texto)
{
  QString s = texto.trimmed();
  s.remove(u'.');
  return s;
}

// Returns a reference, so the fallback for a row too short for the column is a static empty string
// that outlives the call. Otherwise the reference is valid only as long as the list.
const QString &textoColuna(const QStringList &textos, ColunaCotacoes coluna)
{
  static const QString vazio;
  const int i = IndiceColuna(coluna);
  return i < textos.size() ? textos.at(i) : vazio;
}

// Only the IndLat column is coloured differently by these rules.
enum class Regra { Grade, Exportacao, Setores };

CorCotacoes corCelula(Regra regra, ColunaCotacoes coluna, const ValoresLinhaCotacoes &v,
                      SmallInt inclinacao, const gt_parame &parame)
{
  const Currency zero;
  const Currency vermelhoIfr = Currency::fromInt(parame.per_vermelho_ifr);
  const Currency verdeIfr = Currency::fromInt(parame.per_verde_ifr);
  bool vermelha = false, verde = false;
  // Red below zero, green above it.
  auto peloSinal = [&](const auto &valor, const auto &nulo) {
    // A value equal to zero sets neither flag, and the cell keeps the default colour.
    vermelha = valor < nulo;
    verde = valor > nulo;
  };
  switch (coluna) {
  case ColunaCotacoes::Acao:
  case ColunaCotacoes::Variacao:
    peloSinal(v.variacao, zero);
    break;
  case ColunaCotacoes::VarNroDias:
    peloSinal(v.var_nro_dias, zero);
    break;
  case ColunaCotacoes::IndLat:
    // Sectors leave this column uncoloured, so the slope is never read for them.
    if (regra == Regra::Setores)
      break;
    vermelha = v.ind_lat > zero && inclinacao == -1;
    // The grid wants a rising trend; the export colours any other positive IL.
    verde = v.ind_lat > zero && (regra == Regra::Exportacao || inclinacao == 1);
    break;
  case ColunaCotacoes::Ifr:
    // Both limits are inclusive: with 30 and 70, an IFR of 30 is red and one of 70 is green.
    vermelha = v.ifr <= vermelhoIfr;
    verde = v.ifr >= verdeIfr;
    break;
  case ColunaCotacoes::Pv:
    verde = v.pv > zero;
    break;
  case ColunaCotacoes::Nn:
    verde = v.nn > 0;
    break;
  case ColunaCotacoes::Np:
    verde = v.np > 0;
    break;
  case ColunaCotacoes::Sv:
    peloSinal(v.sv, 0);
    break;
  case ColunaCotacoes::Dfm:
    peloSinal(v.dfm, zero);
    break;
  case ColunaCotacoes::Ec:
    vermelha = v.ec == 0;
    verde = v.ec > 0;
    break;
  default:
    break;
  }
  // Red is tested first because both flags can be set: in the export, a positive IL with slope -1
  // is also marked green, yet must come out red.
  if (vermelha)
    return CorCotacoes::Vermelha;
  return verde ? CorCotacoes::Verde : CorCotacoes::Padrao;
}

// |valor| reaches the limit: valor >= limite or valor <= -limite.
bool alcanca(Currency valor, Currency limite) { return valor >= limite || valor <= -limite; }

}  // namespace

Currency ArredondaIndLat(Currency ind_lat) { return ArredondaCasasMoeda(2, ind_lat); }

// Text that can't be parsed counts as zero.
Currency LeValorCelulaCotacoes(const QString &texto)
{
  return Currency::parse(semMilhar(texto)).value_or(Currency());
}

// Empty text, decimals and numbers too large for 64 bits give 0.
int64_t LeInteiroCelulaCotacoes(const QString &texto)
{
  bool ok = false;
  const qlonglong valor = semMilhar(texto).toLongLong(&ok);
  return ok ? valor : 0;
}

namespace {

// The row's values that the colour rules read, each column through `valor`
// (a price) or `inteiro` (a count), whatever holds the row.
template <class Valor, class Inteiro>
ValoresLinhaCotacoes valoresLinha(Valor valor, Inteiro inteiro)
{
  ValoresLinhaCotacoes v;
  v.variacao = valor(ColunaCotacoes::Variacao);
  v.var_nro_dias = valor(ColunaCotacoes::VarNroDias);
  v.ind_lat = valor(ColunaCotacoes::IndLat);
  v.ifr = valor(ColunaCotacoes::Ifr);
  v.pv = valor(ColunaCotacoes::Pv);
  v.nn = inteiro(ColunaCotacoes::Nn);
  v.np = inteiro(ColunaCotacoes::Np);
  v.sv = inteiro(ColunaCotacoes::Sv);
  v.dfm = valor(ColunaCotacoes::Dfm);
  v.ec = inteiro(ColunaCotacoes::Ec);
  v.variacao_ant = valor(ColunaCotacoes::VariacaoAnt);
  return v;
}

}  // namespace

// Rounds prices to two decimals before the rules see them, so the colour agrees with a two-decimal
// figure: 0,004 becomes 0,00 and gets no sign colour. Missing columns count as zero.
ValoresLinhaCotacoes ValoresMostradosCotacoes(const QVariantList &valores)
{
  auto campo = [&](ColunaCotacoes c) {
    const int i = IndiceColuna(c);
    return i < valores.size() ? valores.at(i) : QVariant();
  };
  auto valor = [&](ColunaCotacoes c) {
    const Currency v = campo(c).value<Currency>();
    return c == ColunaCotacoes::IndLat ? ArredondaIndLat(v) : v.rounded(2);
  };
  auto inteiro = [&](ColunaCotacoes c) { return static_cast<int64_t>(campo(c).toLongLong()); };
  return valoresLinha(valor, inteiro);
}

// Reads the cells as text and does no rounding of its own, so the rules work on the digits given.
ValoresLinhaCotacoes LeValoresLinhaCotacoes(const QStringList &textos)
{
  auto valor = [&](ColunaCotacoes c) { return LeValorCelulaCotacoes(textoColuna(textos, c)); };
  auto inteiro = [&](ColunaCotacoes c) { return LeInteiroCelulaCotacoes(textoColuna(textos, c)); };
  return valoresLinha(valor, inteiro);
}

CorCotacoes CorCelulaCotacoes(ColunaCotacoes coluna, const ValoresLinhaCotacoes &valores,
                              SmallInt inclinacao, const gt_parame &parame)
{
  return corCelula(Regra::Grade, coluna, valores, inclinacao, parame);
}

CorCotacoes CorCelulaExportacao(ColunaCotacoes coluna, const ValoresLinhaCotacoes &valores,
                                SmallInt inclinacao, const gt_parame &parame)
{
  return corCelula(Regra::Exportacao, coluna, valores, inclinacao, parame);
}

CorCotacoes CorCelulaSetores(ColunaCotacoes coluna, const ValoresLinhaCotacoes &valores, const gt_parame &parame)
{
  // The slope of 0 is a filler, since the sectors rule leaves IndLat before using it.
  return corCelula(Regra::Setores, coluna, valores, 0, parame);
}

LimitesNegrito CalculaLimitesNegrito(const gt_parame &parame, int n)
{
  // Integer division truncates towards zero, as Trunc does.
  LimitesNegrito l;
  // Widening n to 64 bits first keeps the product from overflowing an int. With n = 30 and 75
  // percent, 2250 / 100 gives 22.
  l.g_lim_negrito_nn_np = int64_t(n) * parame.per_negrito_nn_np / 100;
  l.g_lim_negrito_sv = int64_t(n) * parame.per_negrito_sv / 100;
  return l;
}

bool NegritoCelulaCotacoes(ColunaCotacoes coluna, const ValoresLinhaCotacoes &v,
                           const gt_parame &parame, int n)
{
  const Currency zero;
  const LimitesNegrito lim = CalculaLimitesNegrito(parame, n);
  switch (coluna) {
  // The limit counts on both sides: with 3,00, both 3,00 and -3,00 are bold. A limit of zero makes
  // every value bold.
  case ColunaCotacoes::Variacao: return alcanca(v.variacao, parame.vlr_negrito_var);
  case ColunaCotacoes::VarNroDias: return alcanca(v.var_nro_dias, parame.vlr_negrito_var_n);
  case ColunaCotacoes::IndLat: return alcanca(v.ind_lat, parame.vlr_negrito_il);
  // The signs are strict, so a zero variation on either day prevents bold type.
  case ColunaCotacoes::Ifr:
    // A high IFR on a day that turned down, a low one on a day that turned up.
    return (v.ifr >= Currency::fromInt(parame.per_verde_ifr) && v.variacao < zero
            && v.variacao_ant > zero)
           || (v.ifr <= Currency::fromInt(parame.per_vermelho_ifr) && v.variacao > zero
               && v.variacao_ant < zero);
  case ColunaCotacoes::Pv: return v.pv >= parame.vlr_negrito_pv;
  // Unlike the price limits, count limits must be exceeded: with a limit of 22, bold type starts
  // at 23.
  case ColunaCotacoes::Nn: return v.nn > lim.g_lim_negrito_nn_np;
  case ColunaCotacoes::Np: return v.np > lim.g_lim_negrito_nn_np;
  case ColunaCotacoes::Sv: return v.sv > lim.g_lim_negrito_sv || v.sv < -lim.g_lim_negrito_sv;
  case ColunaCotacoes::Dfm: return alcanca(v.dfm, parame.vlr_negrito_dfm);
  // Bold marks the two extremes, the full count n and zero.
  case ColunaCotacoes::Ec: return v.ec == n || v.ec == 0;
  default: return false;
  }
}

// Only the code is trimmed, so the list entries must carry no surrounding spaces. The match is on
// the whole code and case-sensitive, and an empty code is never bold.
bool NegritoCodigoCotacoes(const QString &cod_acao, const QStringList &lis_negrito)
{
  const QString codigo = cod_acao.trimmed();
  return !codigo.isEmpty() && lis_negrito.contains(codigo);
}

bool DestaqueColunaCotacoes(const QString &cod_coluna, ColunaCotacoes coluna)
{
  // The index is padded to two digits, so column 3 is looked up as "03"; a bare "3" would also be
  // found inside "13".
  return cod_coluna.contains(QStringLiteral("%1").arg(IndiceColuna(coluna), 2, 10, QChar(u'0')));
}
