/*
 * Finds the price levels that stocks touched repeatedly within a window of quotes and lists the
 * stocks whose close is nearest to such a level. The dialog's btnOKClick checks the fields, works
 * out the dates and calls CalculaPontoEntrada, which reads the quotes, finds up to two supports
 * per stock and writes them to T_REL_ENTRADA. SelecionaPontoEntrada then ranks that table, and its
 * rows feed the report, the export and the inclusion in the user's own list. The work table is
 * emptied before a calculation and again after the report. Market, user, limits of the quote dates
 * and the band's width come from globals, which must be set before the calculation.
 */
#include "reports/PontoEntrada.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "registers/common/MaiusculasDigitadas.h"
#include "reports/RelPontoEntrada.h"

#include <QCheckBox>
#include <QHash>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

using ComandosSql::acrescenta;

namespace {

// For this market the dialog gives the calculation a second progress phase and hides the wait box
// while it asks about removing stocks.
constexpr SmallInt MercadoOpcoes = 4;

// num / den, in units of 1/10,000, to cents by ArredondaCasas' rule: the
// cent away from zero when the rest is 0,499 of a cent or more. Exact,
// where the floating-point rule misses the edges.
Currency arredondaRazao(Int128 num, Int128 den)
{
  // A zero divisor gives zero instead of a division error.
  if (den == 0)
    return {};
  // The sign moves to the numerator, so that one test on num tells whether the result is negative.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const bool negativo = num < 0;
  // A cent is 100 raw units, so raw times 10 counts thousandths of a cent. Working on the
  // magnitude makes -12,345 round to -12,35, just as 12,345 rounds to 12,35.
  const Int128 milesimos = (negativo ? -num : num) * 10 / den;  // 1/1,000 of a cent
  Int128 centavos = milesimos / 1000;
  // For 12,3449 the thousandths are 1.234.490, the rest is 490 and the result stays 12,34. For
  // 123,4499 divided by 10 they are 1.234.499, the rest is 499 and the result is 12,35.
  if (milesimos % 1000 >= 499)
    ++centavos;
  const int64_t raw = static_cast<int64_t>(centavos * 100);
  return Currency::fromRaw(negativo ? -raw : raw);
}


// A stock whose rows the stable-stocks rule keeps.
bool mantemAcao(const QString &cod_acao)
{
  const QString regra = g_parame.idc_acao_estavel.toUpper();
  if (regra == QLatin1String("N"))
    return true;
  // A setting other than N and S, the empty one included, keeps no stock.
  if (regra != QLatin1String("S"))
    return false;
  // Under S the count matters only when g_idc_acoes_estaveis is on; the stock must then have
  // exactly g_nro_cotacoes quotes, neither fewer nor more.
  return !g_idc_acoes_estaveis || ObtemNroCotacoesAcao(cod_acao) == g_nro_cotacoes;
}

// A field's text as a whole number.
std::optional<int> inteiro(const QString &texto)
{
  // Blanks around the number are accepted, and so is a minus sign; an empty text, a decimal such
  // as 2,5 or a number too large for an int gives no value. Ranges are left to the callers.
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

// Dividing by 1 leaves the value as it is, so just the rounding to cents remains.
Currency ArredondaDuasCasas(Currency valor) { return arredondaRazao(valor.raw(), 1); }

// Gives the lower and upper edge of the band around a level, both rounded to cents. With a width
// of 0,30 a level of 10,00 gives 9,97 and 10,03.
std::pair<Currency, Currency> FaixaSuporte(Currency nivel)
{
  // level x (1 -/+ 0,30 %), the band's fraction kept exact: 10,000 x 100.
  const Int128 base = Int128(Currency::Scale) * 100;
  // The width is a percentage, so 0,30 has the raw value 3.000, and 3.000 out of 1.000.000 is the
  // 0,30 % wanted.
  const Int128 faixa = g_vlr_faixa_suporte.raw();
  return {arredondaRazao(Int128(nivel.raw()) * (base - faixa), base),
          arredondaRazao(Int128(nivel.raw()) * (base + faixa), base)};
}

// Percentage change between two closes, rounded to cents. From 10,00 to 10,50 the raw difference
// 5.000 x 100 x 10.000 / 100.000 gives 50.000, which is 5,00.
Currency VariacaoFechamentoD5(Currency fechamentoD, Currency fechamentoD5)
{
  // An earlier close of zero, which the search returns when it finds no quote, gives a variation
  // of zero rather than a division by it.
  if (fechamentoD5 <= Currency())
    return {};
  // (D / D5 - 1) x 100 in units of 1/10,000.
  return arredondaRazao(Int128(fechamentoD.raw() - fechamentoD5.raw()) * 100 * Currency::Scale, fechamentoD5.raw());
}

// Expects the series newest first. Takes the quotes as candidate levels from the newest back,
// counts the older quotes inside each level's band, and stops once two levels have been touched.
// The result carries supports, days, resistance, volume and distance; the caller adds code, sector
// and variation.
std::optional<t_ponent> CalculaSuportesAcao(const std::vector<t_cotacao_entrada> &serie, TDateTime datRelatorio)
{
  // A stock without a quote on the report's date is left out, since the distance is measured from
  // that day's close.
  if (serie.empty() || serie.front().dat_cotacao != datRelatorio)
    return std::nullopt;
  // The distance is taken from the close even when the levels come from the minimum prices.
  const Currency fechamento = serie.front().vlr_fechamento;
  // A stock that rose over the window has no support.
  if (serie.back().vlr_valor < serie.front().vlr_valor)
    return std::nullopt;

  std::optional<t_ponent> r;
  int registrados = 0;
  // The oldest quote is not a candidate, as it has no older one to touch it. With closes 10,00,
  // 9,50, 9,80, 9,80, 9,50, 10,10 from the newest back, 10,00 has no touch in its band of 9,97 to
  // 10,03, while 9,50 and then 9,80 have one.
  for (size_t a = 0; a + 1 < serie.size() && registrados < 2; ++a) {
    const Currency nivel = serie[a].vlr_valor;
    const auto [inferior, superior] = FaixaSuporte(nivel);
    int toques = 0;
    Currency somaMaximos = serie[a].vlr_maximo;
    // Both edges belong to the band. Quotes are not used up by a level: one that touched the first
    // may still be a candidate or a touch for the second.
    for (size_t t = a + 1; t < serie.size(); ++t)
      if (serie[t].vlr_valor >= inferior && serie[t].vlr_valor <= superior) {
        ++toques;
        somaMaximos += serie[t].vlr_maximo;
      }
    if (toques == 0)
      continue;
    // The level's own day counts too, so a registered support has at least 2 days. The dialog's
    // lower limit of 2 and the test for a second support rest on this.
    const int16_t dias = static_cast<int16_t>(toques + 1);
    // The resistance is the average of the maximum prices on the level's day and the touching
    // days: 10,40, 10,60 and 10,80 give 31,80 / 3 = 10,60.
    const Currency resistencia = arredondaRazao(somaMaximos.raw(), dias);
    const Currency distancia = ArredondaDuasCasas(fechamento >= nivel ? fechamento - nivel : nivel - fechamento);
    ++registrados;
    // Resistance, volume and distance belong to the first support. With a close of 10,00, the
    // level 9,50 enters first at a distance of 0,50; if 9,80 follows at 0,20, it takes the first
    // place with its own figures and 9,50 moves to the second.
    if (registrados == 1) {
      r.emplace();
      r->vlr_suporte_1 = nivel;
      r->nro_dias_1 = dias;
      r->vlr_maximo = resistencia;
      r->vlr_volume = serie[a].vlr_volume;
      r->vlr_dif_fecham = distancia;
    } else if (r->vlr_dif_fecham > distancia) {
      // The nearer level becomes the first support; on equal distances the
      // newer one stays first.
      r->vlr_suporte_2 = r->vlr_suporte_1;
      r->nro_dias_2 = r->nro_dias_1;
      r->vlr_suporte_1 = nivel;
      r->nro_dias_1 = dias;
      r->vlr_maximo = resistencia;
      r->vlr_volume = serie[a].vlr_volume;
      r->vlr_dif_fecham = distancia;
    } else {
      // A level as far away or farther fills the second place with its price and days; the figures
      // of the first support stay untouched.
      r->vlr_suporte_2 = nivel;
      r->nro_dias_2 = dias;
    }
  }
  // Still empty when no candidate was touched, which tells the caller to write no row.
  return r;
}

// Rows carry no mark of the run that wrote them, so leftovers would enter the next ranking if the
// table were not emptied.
void LimpaTRelEntrada() { EsvaziaTabelaTrabalho(QStringLiteral("T_REL_ENTRADA")); }

// ProcuraFechamentoAcao sets these two parameters by name and reads the close as field 0, so text
// and reader must change together.
QString TextoFechamentoAcao()
{
  return QStringLiteral("select ") + ColunaDecimalTexto(QString(), QStringLiteral("VLR_FECHAMENTO"))
         + QStringLiteral("\n  from COTACAO\n  where COD_ACAO = :CodAcao and DAT_ACAO = :DatAcao");
}

Currency ObtemFechamentoAcao(TQuery &q, const QString &cod_acao, TDateTime data)
{
  const QString texto = TextoFechamentoAcao();
  // The text is replaced only when it differs, so a query passed in again for the next stock keeps
  // its prepared statement.
  if (q.SqlText() != texto) {
    q.SqlClear();
    q.SqlAdd(texto);
  }
  return ProcuraFechamentoAcao(q, cod_acao, data);
}

// Looks for the close on the given day and, failing that, on earlier business days. The query must
// already hold the text of TextoFechamentoAcao; the caller keeps ownership of it and gets it back
// closed.
Currency ProcuraFechamentoAcao(TQuery &q, const QString &cod_acao, TDateTime data)
{
  for (;;) {
    q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao);
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(data);
    q.Open();
    if (!q.Eof()) {
      const Currency v = q.Fields(0).AsCurrency();
      q.Close();
      return v;
    }
    q.Close();
    data = SomaDiasUteis(-1, QStringLiteral("N"), data, g_dat_cot_maxima, g_dat_cot_minima);
    // The test follows the step back, so the starting day is queried at least once. It also ends
    // the loop for a stock without an earlier quote, with zero as the result.
    if (data <= g_dat_cot_minima)
      return {};
  }
}

// Adds the selection on dates, market type and filter to a query. The calculation and the dialog's
// check for quotes both use it, so they look at the same rows. AtribuiSelecaoEntrada has to
// follow, to set the parameters this text names.
void AcrescentaSelecaoEntrada(TQuery &q, const t_filaco &filtro)
{
  AcrescentaCotacoesAcoes(q, QStringList{QStringLiteral("a.DAT_ACAO between :DatAcaoIni and :DatAcaoFim")}
                                 + CondicoesEscopo(g_sql_tipo_mercado, filtro.texto));
}

// Needs the text of AcrescentaSelecaoEntrada in the query with the same filter. The window
// includes both its first and its last day.
void AtribuiSelecaoEntrada(TQuery &q, const t_calculo_entrada &c)
{
  q.ParamByName(QStringLiteral("DatAcaoIni")).AsDate(c.dat_ini);
  q.ParamByName(QStringLiteral("DatAcaoFim")).AsDate(c.dat_fim);
  AtribuiFiltroAcoes(q, c.filtro);
}

// Fills T_REL_ENTRADA and returns the number of rows written, not of stocks examined. The first
// callback gets the running count of quotes read; the second gets 0 at the start of the supports
// phase and then the quotes walked so far. Either may be left empty.
int CalculaPontoEntrada(const t_calculo_entrada &c, const std::function<void(int)> &progresso,
                        const std::function<void(int)> &processamento)
{
  LimpaTRelEntrada();

  // First the window's quotes, read once and gathered by stock; each
  // stock's series is then put newest first and the stocks in code order
  // here, where the database would sort every row of the window.
  struct t_serie {
    QString cod_acao;
    int32_t idf_setor = 0;
    std::vector<t_cotacao_entrada> cotacoes;
  };
  std::vector<t_serie> series;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  TLeituraUnidirecional umaVez(q);
  q.SqlClear();
  // A column name cannot be a query parameter, so one of two fixed names is put into the text. The
  // close is also selected as field 6, because distance and variation need it when the levels are
  // minimums.
  const QString valor = c.minimos ? QStringLiteral("VLR_MINIMO") : QStringLiteral("VLR_FECHAMENTO");
  // The prices as stored: the local reading gives their decimals exactly.
  q.SqlAdd(QStringLiteral("select a.DAT_ACAO, a.COD_ACAO, b.IDF_SETOR, a.") + valor
           + QStringLiteral(", a.VLR_MAXIMO, a.VLR_VOLUME, a.VLR_FECHAMENTO"));
  AcrescentaSelecaoEntrada(q, c.filtro);
  AtribuiSelecaoEntrada(q, c);
  q.Open();
  int lidas = 0;
  QHash<QString, int> indices;  // the stock's series; -1 for a stock left out
  QString codigo;
  int indice = -1;
  for (; !q.Eof(); q.Next()) {
    const QString cod = q.Fields(1).AsString().trimmed();
    // The lookup is skipped while consecutive rows belong to the same stock. The first row is
    // tested apart, because an empty code would equal the initial text of codigo.
    if (lidas == 0 || cod != codigo) {
      codigo = cod;
      const auto it = indices.constFind(cod);
      if (it != indices.cend()) {
        indice = *it;
      } else {
        // The stable-stocks rule, which may count quotes, runs once per stock. The size before the
        // push is the position the new series will get: with two series present, the third gets
        // index 2.
        indice = mantemAcao(cod) ? static_cast<int>(series.size()) : -1;
        // Left-out stocks are remembered as well, so their later rows are skipped without asking
        // again. Positions are kept instead of pointers because the vector moves its elements as
        // it grows.
        indices.insert(cod, indice);
        if (indice >= 0)
          series.push_back({cod, static_cast<int32_t>(q.Fields(2).AsInteger()), {}});
      }
    }
    if (indice >= 0) {
      series[static_cast<size_t>(indice)].cotacoes.push_back({q.Fields(0).AsDateTime(), q.Fields(3).AsCurrency(),
                                                              q.Fields(4).AsCurrency(), q.Fields(5).AsCurrency(),
                                                              q.Fields(6).AsCurrency()});
    }
    // Rows of left-out stocks count too, so the progress follows the rows read and not those kept.
    ++lidas;
    if (progresso)
      progresso(lidas);
  }
  q.Close();
  // From here on the positions in indices no longer match the series, so the lookup must not be
  // used after this sort.
  std::sort(series.begin(), series.end(), [](const t_serie &a, const t_serie &b) { return a.cod_acao < b.cod_acao; });
  // CalculaSuportesAcao takes the first quote as the report's day and the last as the start of the
  // window, and depends on this order.
  for (t_serie &serie : series)
    std::sort(serie.cotacoes.begin(), serie.cotacoes.end(),
              [](const t_cotacao_entrada &a, const t_cotacao_entrada &b) { return a.dat_cotacao > b.dat_cotacao; });

  // Then the supports, stock by stock; every series, the one that ends the
  // data included, is closed the same way.
  TQuery grava(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryGravaRelEntrada"));
  acrescenta(grava, {"insert into T_REL_ENTRADA (COD_ACAO, IDF_SETOR, DAT_COTACAO, VLR_SUPORTE_1, NRO_DIAS_1,",
                     "    VLR_SUPORTE_2, NRO_DIAS_2, VLR_MAXIMO, VLR_VOLUME, VLR_DIF_FECHAM, VLR_PER_VAR)",
                     "  values (:CodAcao, :IdfSetor, :DatCotacao, :VlrSuporte1, :NroDias1,",
                     "    :VlrSuporte2, :NroDias2, :VlrMaximo, :VlrVolume, :VlrDifFecham, :VlrPerVar)"});
  // The close of a stock whose series misses that day: one query for the
  // stocks, its statement prepared once.
  TQuery fechamento(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar"));
  // The zero announces the second phase before the first stock; the dialog's callback restarts its
  // bar on it.
  if (processamento)
    processamento(0);
  int gravadas = 0, percorridas = 0;
  for (const t_serie &s : series) {
    std::optional<t_ponent> p = CalculaSuportesAcao(s.cotacoes, c.dat_fim);
    if (p) {
      p->cod_acao = s.cod_acao;
      p->idf_setor = s.idf_setor;
      // The close 5 business days back from the series when it holds that
      // day, from COTACAO (stepping back) otherwise.
      Currency fechamentoD5;
      bool achou = false;
      for (const t_cotacao_entrada &e : s.cotacoes)
        if (e.dat_cotacao == c.dat_d5) {
          // The close is taken here, not the value used for the levels, so the variation compares
          // closes with closes in both modes.
          fechamentoD5 = e.vlr_fechamento;
          achou = true;
          break;
        }
      if (!achou)
        fechamentoD5 = ObtemFechamentoAcao(fechamento, s.cod_acao, c.dat_d5);
      // The front quote is the report day's, as CalculaSuportesAcao gave no result otherwise.
      p->vlr_per_var = VariacaoFechamentoD5(s.cotacoes.front().vlr_fechamento, fechamentoD5);
      const auto par = [&grava](const char *n) -> TParametro & { return grava.ParamByName(QString::fromLatin1(n)); };
      par("CodAcao").AsString(p->cod_acao);
      par("IdfSetor").AsInteger(p->idf_setor);
      // A zero date is stored in this column; SelecionaPontoEntrada neither reads it nor sorts by
      // it.
      par("DatCotacao").AsDateTime(0);
      par("VlrSuporte1").AsCurrency(p->vlr_suporte_1);
      par("NroDias1").AsInteger(p->nro_dias_1);
      // A found support has at least 2 days, so 0 means there is no second one. Its columns are
      // then set to null, which also wipes the values left from the previous stock and lets the
      // ranking put such rows last.
      if (p->nro_dias_2 > 0) {
        par("VlrSuporte2").AsCurrency(p->vlr_suporte_2);
        par("NroDias2").AsInteger(p->nro_dias_2);
      } else {
        par("VlrSuporte2").Clear();
        par("NroDias2").Clear();
      }
      par("VlrMaximo").AsCurrency(p->vlr_maximo);
      par("VlrVolume").AsCurrency(p->vlr_volume);
      par("VlrDifFecham").AsCurrency(p->vlr_dif_fecham);
      par("VlrPerVar").AsCurrency(p->vlr_per_var);
      grava.ExecSQL();
      ++gravadas;
    }
    // Stocks without a support count as well, so the last call reports the total of quotes kept.
    percorridas += static_cast<int>(s.cotacoes.size());
    if (processamento)
      processamento(percorridas);
  }
  // One commit closes the whole batch, after the last insert.
  dtmTabelas->ibtransAcoes().Commit();
  return gravadas;
}

// Reads the ranking from T_REL_ENTRADA, so CalculaPontoEntrada must have filled it first. The
// limit applies after the ordering and keeps the best nroAcoes rows.
QList<t_ponent> SelecionaPontoEntrada(int nroAcoes, int nroMinVezes)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryRelAuxiliar")};
  q.SqlAdd(QStringLiteral("select first (:NroAcoes) t.COD_ACAO, t.IDF_SETOR, ")
           + ColunaDecimalTexto(QStringLiteral("t."), QStringLiteral("VLR_DIF_FECHAM")) + QStringLiteral(", ")
           + ColunaDecimalTexto(QStringLiteral("t."), QStringLiteral("VLR_SUPORTE_1")) + QStringLiteral(", t.NRO_DIAS_1, ")
           + ColunaDecimalTexto(QStringLiteral("t."), QStringLiteral("VLR_SUPORTE_2")) + QStringLiteral(", t.NRO_DIAS_2, ")
           + ColunaDecimalTexto(QStringLiteral("t."), QStringLiteral("VLR_MAXIMO")) + QStringLiteral(", ")
           + ColunaDecimalTexto(QStringLiteral("t."), QStringLiteral("VLR_PER_VAR")) + QStringLiteral(", ")
           + ColunaDecimalTexto(QStringLiteral("t."), QStringLiteral("VLR_VOLUME")));
  // The minimum applies to the first support's days; a second support below it neither removes the
  // row nor is hidden.
  acrescenta(q, {"  from T_REL_ENTRADA t",
                 "  where t.NRO_DIAS_1 >= :NroMinVezes"});
  // The columns come as text under their own names; the table's alias keeps
  // the ordering on the numbers. A stock without a second support ranks
  // after one with it.
  q.SqlAdd(QStringLiteral("  order by t.VLR_DIF_FECHAM, t.NRO_DIAS_1 desc, t.NRO_DIAS_2 desc nulls last,"
                          " t.VLR_VOLUME desc, t.COD_ACAO"));
  // With equal distances, a support of 5 days comes before one of 3; then the second support's
  // days, the volume and finally the code decide, so the order is the same from run to run.
  q.ParamByName(QStringLiteral("NroAcoes")).AsInteger(nroAcoes);
  q.ParamByName(QStringLiteral("NroMinVezes")).AsInteger(nroMinVezes);
  q.Open();
  QList<t_ponent> linhas;
  for (; !q.Eof(); q.Next()) {
    t_ponent p;
    p.cod_acao = q.Fields(0).AsString().trimmed();
    p.idf_setor = static_cast<int32_t>(q.Fields(1).AsInteger());
    p.vlr_dif_fecham = q.Fields(2).AsCurrency();
    p.vlr_suporte_1 = q.Fields(3).AsCurrency();
    p.nro_dias_1 = static_cast<int16_t>(q.Fields(4).AsInteger());
    p.vlr_suporte_2 = q.Fields(5).AsCurrency();
    p.nro_dias_2 = static_cast<int16_t>(q.Fields(6).AsInteger());
    p.vlr_maximo = q.Fields(7).AsCurrency();
    p.vlr_per_var = q.Fields(8).AsCurrency();
    p.vlr_volume = q.Fields(9).AsCurrency();
    linhas << p;
  }
  q.Close();
  return linhas;
}

// Adds the listed stocks to the current user's profile and returns how many were new. Stocks
// already there are skipped and not counted.
int IncluiAcoesMinhaCarteira(const QList<t_ponent> &linhas)
{
  TQuery existe(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryExisteAcaoUsuario"));
  acrescenta(existe, {"select count(*) from ACAO_USUARIO",
                      "  where COD_ACAO = :CodAcao and IDF_USUARIO = :IdfUsuario and IDF_PERFIL = :IdfPerfil"});
  TQuery inclui(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryIncluiAcaoUsuario"));
  acrescenta(inclui, {"insert into ACAO_USUARIO (COD_ACAO, IDF_USUARIO, IDF_PERFIL)",
                      "  values (:CodAcao, :IdfUsuario, :IdfPerfil)"});
  int incluidas = 0;
  for (const t_ponent &p : linhas) {
    // Both statements name the same three parameters, so they are filled together before it is
    // known whether the insert will run.
    for (TQuery *q : {&existe, &inclui}) {
      q->ParamByName(QStringLiteral("CodAcao")).AsString(p.cod_acao);
      q->ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
      q->ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
    }
    if (Conta(existe) > 0)
      continue;
    inclui.ExecSQL();
    ++incluidas;
  }
  dtmTabelas->ibtransAcoes().Commit();
  // This date is reset even when no stock was new.
  g_dat_calc_acoes = 0;
  return incluidas;
}

QString MsgAcoesIncluidas(int quantidade)
{
  if (quantidade == 0)
    return QStringLiteral("Nenhuma ação incluída na aba Minha Carteira.");
  if (quantidade == 1)
    return QStringLiteral("1 ação incluída na aba Minha Carteira.");
  return QString::number(quantidade) + QStringLiteral(" ações incluídas na aba Minha Carteira.");
}

// ------------------------------------------------------------------ dialog

namespace {

// The labels share the left edge and the width; only their height on the form differs.
QLabel *rotulo(QWidget *pai, const QString &texto, const char *nome, int y)
{
  QLabel *l = TfrmParamRelatorio::Rotulo(pai, nome, texto);
  l->setGeometry(8, y, 92, 20);
  return l;
}

}  // namespace

// Creates the dialog's own fields and leaves them empty; MostraCampos fills in the starting
// values.
TfrmPontoEntrada::TfrmPontoEntrada() : TfrmParamRelatorio(MembroRelatorio::PontoEntrada)
{
  const QString cima = QStringLiteral("Aumenta o número de cotações");
  const QString baixo = QStringLiteral("Diminui o número de cotações");

  lblValores = rotulo(this, QStringLiteral("Valores"), "lblValores", 82);
  cboxValores = new QComboBox(this);
  cboxValores->setObjectName(QStringLiteral("cboxValores"));
  // The box accepts typing, but typed text neither joins the list nor is completed. The chosen
  // value is therefore found by comparing the text with the items, not by the current index.
  cboxValores->setEditable(true);
  cboxValores->setInsertPolicy(QComboBox::NoInsert);
  cboxValores->setCompleter(nullptr);
  cboxValores->addItems({QStringLiteral("FECHAMENTO"), QStringLiteral("MÍNIMOS")});
  // No item is selected at first, which is how MostraCampos recognises a box that has not been
  // filled yet.
  cboxValores->setCurrentIndex(-1);
  cboxValores->setGeometry(106, 80, 120, 24);
  MaiusculasAoDigitar(cboxValores->lineEdit());

  lblNroAcoes = rotulo(this, QStringLiteral("Nro. Ações"), "lblNroAcoes", 112);
  editNroAcoes = new QLineEdit(this);
  editNroAcoes->setObjectName(QStringLiteral("editNroAcoes"));
  // Three digits match the arrows' upper limit of 999, as two digits match 99 in the field below.
  editNroAcoes->setMaxLength(3);
  editNroAcoes->setGeometry(106, 110, 50, 24);
  btnNroAcoesCima = CriaBotaoSeta(this, "btnNroAcoesCima", Qt::UpArrow, cima);
  // Two arrows of 12 share the field's height of 24, the lower one starting at 110 + 12 = 122.
  btnNroAcoesCima->setGeometry(158, 110, 18, 12);
  btnNroAcoesBaixo = CriaBotaoSeta(this, "btnNroAcoesBaixo", Qt::DownArrow, baixo);
  btnNroAcoesBaixo->setGeometry(158, 122, 18, 12);

  lblNroMinVezes = rotulo(this, QStringLiteral("Nro. Min. Vezes"), "lblNroMinVezes", 142);
  editNroMinVezes = new QLineEdit(this);
  editNroMinVezes->setObjectName(QStringLiteral("editNroMinVezes"));
  editNroMinVezes->setMaxLength(2);
  editNroMinVezes->setGeometry(106, 140, 50, 24);
  btnNroVezesCima = CriaBotaoSeta(this, "btnNroVezesCima", Qt::UpArrow, cima);
  btnNroVezesCima->setGeometry(158, 140, 18, 12);
  btnNroVezesBaixo = CriaBotaoSeta(this, "btnNroVezesBaixo", Qt::DownArrow, baixo);
  btnNroVezesBaixo->setGeometry(158, 152, 18, 12);
  lblSuporte = new QLabel(QStringLiteral("(1° Suporte)"), this);
  lblSuporte->setObjectName(QStringLiteral("lblSuporte"));
  lblSuporte->setGeometry(182, 142, 90, 20);

  cboxAdicionar = new QCheckBox(QStringLiteral("Adicionar à aba Minha Carteira"), this);
  cboxAdicionar->setObjectName(QStringLiteral("cboxAdicionar"));
  cboxAdicionar->setGeometry(60, 172, 236, 22);  // its long label needs the room

  // The editable box and its inner line edit are separate objects and either may receive the key,
  // so both are watched.
  for (QObject *o : {static_cast<QObject *>(cboxValores), static_cast<QObject *>(cboxValores->lineEdit()),
                     static_cast<QObject *>(editNroAcoes), static_cast<QObject *>(editNroMinVezes),
                     static_cast<QObject *>(cboxAdicionar)})
    o->installEventFilter(this);
  connect(btnNroAcoesCima, &QToolButton::clicked, this, &TfrmPontoEntrada::btnNroAcoesCimaClick);
  connect(btnNroAcoesBaixo, &QToolButton::clicked, this, &TfrmPontoEntrada::btnNroAcoesBaixoClick);
  connect(btnNroVezesCima, &QToolButton::clicked, this, &TfrmPontoEntrada::btnNroVezesCimaClick);
  connect(btnNroVezesBaixo, &QToolButton::clicked, this, &TfrmPontoEntrada::btnNroVezesBaixoClick);
  FinalizaLayout(202);
}

namespace {

// A text that is not a whole number counts as the minimum before the step: an empty field with
// minimum 1 becomes 2 going up and 1 going down. At 999 a further step up stays at 999.
void passo(QLineEdit *campo, int delta, int minimo, int maximo)
{
  const int v = inteiro(campo->text()).value_or(minimo);
  campo->setText(QString::number(std::clamp(v + delta, minimo, maximo)));
}

}  // namespace

void TfrmPontoEntrada::btnNroAcoesCimaClick() { passo(editNroAcoes, 1, 1, 999); }
void TfrmPontoEntrada::btnNroAcoesBaixoClick() { passo(editNroAcoes, -1, 1, 999); }
// The lower limit is 2 because a support counts its own day and at least one touch.
void TfrmPontoEntrada::btnNroVezesCimaClick() { passo(editNroMinVezes, 1, 2, 99); }
void TfrmPontoEntrada::btnNroVezesBaixoClick() { passo(editNroMinVezes, -1, 2, 99); }

// Fills just the empty fields, so values already typed survive another call, while the check box
// is cleared on each one. Positions 1 and 2 of the stored values are the price kind and the
// minimum days, in the order ValoresParametros returns them.
void TfrmPontoEntrada::MostraCampos()
{
  if (cboxValores->currentIndex() < 0 && cboxValores->currentText().isEmpty())
    cboxValores->setCurrentIndex(m_param.armazenados[1] == 1 ? 1 : 0);
  // 999 also stands for an untouched field: btnOKClick refuses it when stocks are to be added.
  if (editNroAcoes->text().isEmpty())
    editNroAcoes->setText(QStringLiteral("999"));
  if (editNroMinVezes->text().isEmpty())
    editNroMinVezes->setText(m_param.armazenados[2] > 0 ? QString::number(m_param.armazenados[2]) : QStringLiteral("2"));
  cboxAdicionar->setChecked(false);
  // These texts are what a field returns to after an invalid entry.
  m_nro_acoes_valido = editNroAcoes->text();
  m_nro_min_vezes_valido = editNroMinVezes->text();
}

std::array<int, 3> TfrmPontoEntrada::ValoresParametros() const
{
  // A field that is not a whole number stores its last valid value.
  const int vezes = inteiro(editNroMinVezes->text())
                        .value_or(inteiro(m_nro_min_vezes_valido).value_or(2));
  // Text that matches no item gives -1 and is stored as 0, the closing prices.
  return {0, cboxValores->findText(cboxValores->currentText().trimmed()) == 1 ? 1 : 0, vezes};
}

// Returning true consumes the key. Enter toggles the check box or moves on from a field; other
// events go to the base class.
bool TfrmPontoEntrada::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (objeto == cboxAdicionar && enter) {
      cboxAdicionar->toggle();
      return true;
    }
    if ((objeto == cboxValores || objeto == cboxValores->lineEdit()) && enter) {
      focusNextChild();
      return true;
    }
    // Down moves on from the number fields but not from the price box, where that key is left to
    // change the item.
    if ((objeto == editNroAcoes || objeto == editNroMinVezes) && (enter || tecla == Qt::Key_Down)) {
      focusNextChild();
      return true;
    }
  } else if (evento->type() == QEvent::FocusIn && (objeto == editNroAcoes || objeto == editNroMinVezes)) {
    auto *campo = static_cast<QLineEdit *>(objeto);
    // The filter sees the event before the field does, so moving the cursor at once could be
    // undone by the field's own handling. The queued call runs afterwards, and is dropped if the
    // field is gone by then.
    QMetaObject::invokeMethod(campo, [campo] { campo->end(false); }, Qt::QueuedConnection);
  }
  return TfrmParamRelatorio::eventFilter(objeto, evento);
}

// Runs the report from validation to the final message. The order matters: fields are checked
// before stocks are removed, and the ranking is held in m_linhas before the work table is emptied.
void TfrmPontoEntrada::btnOKClick()
{
  // A run that stops early thus leaves no rows of the previous one.
  m_linhas.clear();
  if (!VerificaEntrada())
    return;
  TParamRelatorio &p = m_param;
  // Closes the wait box and frees the buttons before the message appears, then returns to the
  // field. A null valido leaves the typed text alone; otherwise the last valid text is put back.
  const auto falha = [this, &p](QLineEdit *campo, const QString &msg, const QString &valido) {
    p.FechaEspera();
    HabilitaBotoes(true);
    Dialogs::Erro(msg);
    if (!valido.isNull())
      campo->setText(valido);
    campo->setFocus();
  };
  const bool adicionar = cboxAdicionar->isChecked();
  if (adicionar && editNroAcoes->text() == QLatin1String("999")) {
    falha(editNroAcoes, QStringLiteral("Altere primeiro o campo \"Nro. Ações\"."), QString());
    return;
  }
  const std::optional<int> nroAcoes = inteiro(editNroAcoes->text());
  if (!nroAcoes) {
    falha(editNroAcoes, QStringLiteral("Campo \"Nro. Ações\" vazio ou inválido."), m_nro_acoes_valido);
    return;
  }
  if (*nroAcoes < 1) {
    falha(editNroAcoes, QStringLiteral("Campo \"Nro. Ações\" não pode ser zero ou negativo."), m_nro_acoes_valido);
    return;
  }
  const std::optional<int> nroMinVezes = inteiro(editNroMinVezes->text());
  if (!nroMinVezes) {
    falha(editNroMinVezes, QStringLiteral("Campo \"Nro. Min. Vezes\" vazio ou inválido."), m_nro_min_vezes_valido);
    return;
  }
  // With at least 2 days in every registered support, a smaller minimum would filter nothing.
  if (*nroMinVezes < 2) {
    falha(editNroMinVezes, QStringLiteral("Campo \"Nro. Min. Vezes\" não pode ser menor que 2."),
          m_nro_min_vezes_valido);
    return;
  }
  // Reached once both numbers have passed, so an invalid text never becomes the value to return
  // to.
  m_nro_acoes_valido = editNroAcoes->text();
  m_nro_min_vezes_valido = editNroMinVezes->text();

  // Answering no keeps the existing stocks and the run goes on; the new ones are then added to
  // them.
  if (adicionar && ContaAcoesUsuario() > 0) {
    const bool opcoes = g_parame.cod_mercado == MercadoOpcoes;
    if (opcoes)
      p.FechaEspera();
    if (Dialogs::Confirmacao(QStringLiteral("Deseja excluir TODAS as ações da aba Minha Carteira?")))
      RemoveAcoesUsuario();
    if (opcoes)
      p.MostraEspera();
  }

  t_calculo_entrada c;
  const int n = p.NroValido();
  c.dat_fim = p.DataRelatorio();
  // The comparison day for the variation lies g_nro_cotacoes_variacao business days before the
  // report's date, independent of the window's length.
  c.dat_d5 = SomaDiasUteis(-g_nro_cotacoes_variacao, QStringLiteral("N"), c.dat_fim, g_dat_cot_maxima, g_dat_cot_minima);
  c.dat_ini = SomaDiasUteis(-static_cast<SmallInt>(n), QStringLiteral("N"), c.dat_fim, g_dat_cot_maxima, g_dat_cot_minima);
  g_dat_ini_nro_cotacoes = SomaDiasUteis(-static_cast<SmallInt>(g_nro_cotacoes), QStringLiteral("N"), c.dat_fim,
                                         g_dat_cot_maxima, g_dat_cot_minima);
  g_percot.data_ini = DateToStr(c.dat_ini);
  g_percot.data_fim = p.data;
  p.FechaEspera();
  // The position in the list decides: item 1 is the minimums, and other text means closing prices.
  c.minimos = cboxValores->findText(cboxValores->currentText().trimmed()) == 1;
  c.filtro = p.filtro;

  // The check receives the same text and parameters as the calculation; without valid quotes the
  // run ends before the table is touched.
  if (!HaCotacoesValidas([&c](TQuery &q) { AcrescentaSelecaoEntrada(q, c.filtro); },
                         [&c](TQuery &q) { AtribuiSelecaoEntrada(q, c); }))
    return;

  HabilitaBotoes(false);
  {
    // The box lives until the end of this block, so it is gone before the error message or the
    // preview opens.
    TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, QStringLiteral("Aguarde. Selecionando as cotações..."));
    TProgresso &progresso = caixa.Progresso();
    progresso.inicia(g_qtd_itens);
    // The options market's windows are the largest: their walk over the
    // read quotes gets a text and a bar of its own.
    std::function<void(int)> processamento;
    // For other markets the function stays empty, and CalculaPontoEntrada tests for that before
    // calling it.
    if (g_parame.cod_mercado == MercadoOpcoes)
      processamento = [&progresso](int percorridas) {
        // Nothing is updated when the progress form is not there.
        if (!frmMensGauge)
          return;
        if (percorridas == 0) {
          progresso.inicia(qRound(0.99 * g_qtd_itens));
          AtualizaMensGauge(QStringLiteral("Aguarde. Processando as cotações..."));
        }
        progresso.avanca(percorridas);
      };
    CalculaPontoEntrada(c, [&progresso](int lidas) { progresso.avanca(lidas); }, processamento);
    progresso.conclui();
    // Read inside the block, so the box stays on screen during the ranking query too.
    m_linhas = SelecionaPontoEntrada(*nroAcoes, *nroMinVezes);
  }
  HabilitaBotoes(true);
  if (m_linhas.isEmpty()) {
    Dialogs::Erro(QStringLiteral("Nenhuma ação encontrada para os critérios informados."));
    medtData->setFocus();
    return;
  }

  // The report receives the parameters as the texts shown in the fields, together with the ranked
  // rows.
  t_rel_ponto_entrada r;
  r.des_nro = editDiasCotacoes->text().trimmed();
  r.des_valores = cboxValores->currentText().trimmed();
  r.des_nro_acoes = editNroAcoes->text().trimmed();
  r.des_nro_min_vezes = editNroMinVezes->text().trimmed();
  r.linhas = m_linhas;
  PrevisualizaRelPontoEntrada(r, this);
  // The export box may not exist in the dialog, so the pointer is tested before its state.
  if (cboxExportar && cboxExportar->isChecked())
    ExportaPontoEntrada(r);
  int incluidas = 0;
  if (adicionar)
    incluidas = IncluiAcoesMinhaCarteira(m_linhas);
  // The rows live on in m_linhas, so the work table is no longer needed once preview, export and
  // inclusion are done.
  LimpaTRelEntrada();
  btnOK->setFocus();
  if (adicionar)
    Dialogs::Informacao(MsgAcoesIncluidas(incluidas));
}
