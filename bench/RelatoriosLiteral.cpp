/*
 * Recomputes several stock reports by plain database round trips: daily rise and fall percentages,
 * support levels near the current price, a ranking rescaled from each indicator's extremes, sector
 * averages and the most recommended stocks. Most routines read quotes, work them out row by row
 * and leave the result in a work table or a returned list. They share the queries and transaction
 * of dtmTabelas, so a result is copied to memory or closed before its query is used again.
 * Settings and the current record travel through globals such as g_parame, g_nro_cotacoes and
 * g_cotaco, which must be set before the calls that read them.
 */
#include "bench/RelatoriosLiteral.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Tabelas.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/CotacoesSetoresCalculo.h"
#include "quotes/engine/Indicadores.h"
#include "quotes/engine/IndicadoresJanela.h"
#include "tests/quotes/IndicadoresLiteral.h"

#include <algorithm>
#include <vector>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// A negative count walks back, so -1 gives the business day before. The count is narrowed to
// SmallInt, and the global quote date limits go along as bounds.
TDateTime somaDias(int dias, TDateTime data)
{
  return SomaDiasUteis(static_cast<SmallInt>(dias), QStringLiteral("N"), data, g_dat_cot_maxima, g_dat_cot_minima);
}

// The statement of `q` written once and prepared when not prepared: each
// stock or row after the first only binds its values.
void preparaTexto(TQuery &q, const QString &texto)
{
  // Comparing the text first lets a shared query that last ran another statement be rewritten,
  // while a repeated call leaves text and preparation alone.
  if (q.SqlText() != texto) {
    q.SqlClear();
    q.SqlAdd(texto);
  }
  if (!q.Prepared())
    q.Prepare();
}

// "N" keeps the stock whatever its history. "S" keeps it when g_idc_acoes_estaveis is off, or else
// only when its quote count equals g_nro_cotacoes exactly. With any other setting the stock is
// dropped.
bool mantemAcao(const QString &cod_acao)
{
  const QString regra = g_parame.idc_acao_estavel.toUpper();
  if (regra == QLatin1String("N"))
    return true;
  return regra == QLatin1String("S") && (!g_idc_acoes_estaveis || ObtemNroCotacoesAcao(cod_acao) == g_nro_cotacoes);
}

// One quote of one stock. vlr_valor is the value tested for support, the day's low or close
// according to c.minimos, while vlr_fechamento is the close in both cases.
struct t_linha {
  QString cod_acao;
  int32_t idf_setor = 0;
  TDateTime dat_cotacao = 0;
  // Rows are built by position in LiteralPontoEntrada, so the order of these members must follow
  // the order of that initialiser; four of them share a type and a swap would still compile.
  Currency vlr_valor, vlr_maximo, vlr_volume, vlr_fechamento;
};

// The statements of the walk, each prepared once for the run: the level-1
// insert, the close probe for its change, the level-2 read and its updates.
struct t_escrita_entrada {
  TQuery insere{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryInsereNivel1Literal")};
  // The close probe needs its own query: it runs while the insert already has most of its
  // parameters bound, and sharing one would replace the insert's text.
  TQuery fechamento{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryFechamentoLiteral")};
  TQuery le{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryLeNivel1Literal")};
  TQuery troca{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryTrocaNivelLiteral")};
  TQuery segundo{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqerySegundoNivelLiteral")};
};

// ObtemFechamentoAcao on a statement prepared once: the report's own probe
// and walk back.
Currency fechamentoAcao(TQuery &q, const QString &cod_acao, TDateTime data)
{
  // ProcuraFechamentoAcao receives just the query, the code and the date, so the statement has to
  // be in place before the call.
  preparaTexto(q, TextoFechamentoAcao());
  return ProcuraFechamentoAcao(q, cod_acao, data);
}

// The stock's result row: level 1 inserts it, level 2 reads it back and
// either takes the first place (when strictly nearer) or the second. These
// row-by-row statements are the baseline's own: the report writes each
// stock's finished row once, with other columns.
void gravaRelEntrada(int nivel, const t_ponent &p, const t_calculo_entrada &c, t_escrita_entrada &e)
{
  if (nivel == 1) {
    TQuery &q = e.insere;
    preparaTexto(q, QStringLiteral("insert into T_REL_ENTRADA (COD_ACAO, IDF_SETOR, DAT_COTACAO, VLR_SUPORTE_1,"
                                   " NRO_DIAS_1, VLR_MAXIMO, VLR_VOLUME, VLR_DIF_FECHAM, VLR_PER_VAR)"
                                   " values (:CodAcao, :IdfSetor, :DatCotacao, :VlrSuporte1, :NroDias1, :VlrMaximo,"
                                   " :VlrVolume, :VlrDifFecham, :VlrPerVar)"));
    q.ParamByName(QStringLiteral("CodAcao")).AsString(p.cod_acao);
    q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(p.idf_setor);
    // The result row stands for the stock and not for one of its days, so the date is bound to
    // zero.
    q.ParamByName(QStringLiteral("DatCotacao")).AsDateTime(0);
    q.ParamByName(QStringLiteral("VlrSuporte1")).AsCurrency(p.vlr_suporte_1);
    q.ParamByName(QStringLiteral("NroDias1")).AsInteger(p.nro_dias_1);
    q.ParamByName(QStringLiteral("VlrMaximo")).AsCurrency(p.vlr_maximo);
    q.ParamByName(QStringLiteral("VlrVolume")).AsCurrency(p.vlr_volume);
    q.ParamByName(QStringLiteral("VlrDifFecham")).AsCurrency(p.vlr_dif_fecham);
    // The change runs from the close at dat_d5 to the close at dat_fim. Both probes use
    // e.fechamento, which works in either order because each call has returned its value before
    // the other begins.
    q.ParamByName(QStringLiteral("VlrPerVar"))
        .AsCurrency(VariacaoFechamentoD5(fechamentoAcao(e.fechamento, p.cod_acao, c.dat_fim),
                                       fechamentoAcao(e.fechamento, p.cod_acao, c.dat_d5)));
    q.ExecSQL();
    // Level 1 returns without a commit; its row is committed by a later CommitRetaining or by the
    // Commit that ends LiteralPontoEntrada.
    return;
  }
  TQuery &l = e.le;
  preparaTexto(l, QStringLiteral("select ") + ColunaDecimalTexto(QString(), QStringLiteral("VLR_SUPORTE_1"))
                      + QStringLiteral(", NRO_DIAS_1, ") + ColunaDecimalTexto(QString(), QStringLiteral("VLR_DIF_FECHAM"))
                      + QStringLiteral(" from T_REL_ENTRADA where COD_ACAO = :CodAcao"));
  l.ParamByName(QStringLiteral("CodAcao")).AsString(p.cod_acao);
  l.Open();
  // The first level is copied out before the cursor closes, because a swap writes it back as the
  // second one.
  const Currency suporte1 = l.Fields(0).AsCurrency();
  const int nroDias1 = l.Fields(1).AsInteger();
  const Currency distancia = l.Fields(2).AsCurrency();
  l.Close();
  TQuery *q = nullptr;
  // With level 1 at a distance of 0.50, a new level at 0.30 takes first place and the old one
  // moves to VLR_SUPORTE_2 and NRO_DIAS_2. At 0.50 or more the new level goes second. VLR_PER_VAR
  // is left alone in both cases, since it depends on the stock and not on the level.
  if (distancia > p.vlr_dif_fecham) {
    q = &e.troca;
    preparaTexto(*q, QStringLiteral("update T_REL_ENTRADA set VLR_SUPORTE_1 = :VlrSuporte1, NRO_DIAS_1 = :NroDias1,"
                                    " VLR_MAXIMO = :VlrMaximo, VLR_VOLUME = :VlrVolume, VLR_DIF_FECHAM = :VlrDifFecham,"
                                    " VLR_SUPORTE_2 = :VlrSuporte2, NRO_DIAS_2 = :NroDias2 where COD_ACAO = :CodAcao"));
    q->ParamByName(QStringLiteral("VlrSuporte1")).AsCurrency(p.vlr_suporte_1);
    q->ParamByName(QStringLiteral("NroDias1")).AsInteger(p.nro_dias_1);
    q->ParamByName(QStringLiteral("VlrMaximo")).AsCurrency(p.vlr_maximo);
    q->ParamByName(QStringLiteral("VlrVolume")).AsCurrency(p.vlr_volume);
    q->ParamByName(QStringLiteral("VlrDifFecham")).AsCurrency(p.vlr_dif_fecham);
    q->ParamByName(QStringLiteral("VlrSuporte2")).AsCurrency(suporte1);
    q->ParamByName(QStringLiteral("NroDias2")).AsInteger(nroDias1);
  } else {
    q = &e.segundo;
    preparaTexto(*q, QStringLiteral("update T_REL_ENTRADA set VLR_SUPORTE_2 = :VlrSuporte2, NRO_DIAS_2 = :NroDias2"
                                    " where COD_ACAO = :CodAcao"));
    q->ParamByName(QStringLiteral("VlrSuporte2")).AsCurrency(p.vlr_suporte_1);
    q->ParamByName(QStringLiteral("NroDias2")).AsInteger(p.nro_dias_1);
  }
  q->ParamByName(QStringLiteral("CodAcao")).AsString(p.cod_acao);
  q->ExecSQL();
  // Retaining commits this stock's row yet keeps the transaction context open for the stocks that
  // follow.
  dtmTabelas->ibtransAcoes().CommitRetaining();
}

// One stock's rows, newest first: the anchors from the newest to the
// second-oldest, each against the older rows, until two levels registered.
void percorreSerie(const std::vector<t_linha> &s, const t_calculo_entrada &c, t_escrita_entrada &e)
{
  // The series must hold at least one row, which the caller ensures by adding before it calls. A
  // stock whose newest quote is not on dat_fim has no current price to measure from and gets no
  // result.
  if (s.front().dat_cotacao != c.dat_fim)
    return;
  const Currency fechamento = s.front().vlr_fechamento;
  // Two figures of the newest row are kept: the close measures the distance to a level, and the
  // tested value is compared with the oldest row. They differ when lows are being examined.
  const Currency referencia = s.front().vlr_valor;
  int registrados = 0;
  // Writing the bound as a + 1 avoids subtracting from an unsigned size, and a series of one row
  // never enters the loop.
  for (size_t a = 0; a + 1 < s.size() && registrados < 2; ++a) {
    const Currency nivel = s[a].vlr_valor;
    const auto [inferior, superior] = FaixaSuporte(nivel);
    int toques = 0;
    // The sum starts with the anchor's own maximum, so its divisor is toques + 1. Two touches with
    // maxima 10.30 and 10.60 on an anchor of 10.00 give 30.90 over 3 days, an average of 10.30.
    Currency somaMaximos = s[a].vlr_maximo;
    for (size_t t = a + 1; t < s.size(); ++t)
      if (s[t].vlr_valor >= inferior && s[t].vlr_valor <= superior) {
        ++toques;
        somaMaximos += s[t].vlr_maximo;
      }
    // An anchor needs at least one older value inside its band, limits included. The second test
    // does not depend on the anchor: with a newest value of 10.00 and an oldest of 9.50 the stock
    // registers nothing, while an oldest of 10.00 or more passes.
    if (toques == 0 || s.back().vlr_valor < referencia)
      continue;
    t_ponent p;
    p.cod_acao = s[a].cod_acao;
    p.idf_setor = s[a].idf_setor;
    p.vlr_suporte_1 = nivel;
    p.nro_dias_1 = static_cast<int16_t>(toques + 1);
    p.vlr_maximo = MediaDuasCasas(somaMaximos, toques + 1);
    p.vlr_volume = s[a].vlr_volume;
    // The distance is kept without a sign, so a level above the close competes on equal terms with
    // one below it.
    p.vlr_dif_fecham = ArredondaDuasCasas(fechamento >= nivel ? fechamento - nivel : nivel - fechamento);
    // The increment comes first, so the first level found goes in as 1 and the next as 2, and the
    // loop's bound stops there.
    gravaRelEntrada(++registrados, p, c, e);
  }
}

}  // namespace

// The day loop as written: every row's previous close from the database,
// every closed day inserted and committed retaining before the next.
t_resultado_alta_baixa LiteralAcoesAltaBaixa(const t_periodo_cotacoes &p)
{
  LimpaTRelCotacao();
  // Reading starts one business day before the period. The rows must come grouped by date, because
  // a change of dat_acao is what closes a day and restarts the counts.
  const QList<t_cotacao_periodo> linhas = LeCotacoesPeriodo(p, somaDias(-1, p.dat_ini));
  // The day's row goes in by the report's own statement; the closes are
  // the baseline's own probes.
  TQuery insere(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryInsereLiteral"));
  insere.SqlAdd(TextoGravaDiaAltaBaixa());
  const bool estavel = g_parame.idc_acao_estavel.toUpper() == QLatin1String("S") && g_idc_acoes_estaveis;
  t_resultado_alta_baixa res;
  int64_t c = 0, u = 0, z = 0;
  bool temDia = false;
  TDateTime dia = 0, limite = p.dat_ini;
  for (const t_cotacao_periodo &r : linhas) {
    if (!temDia || r.dat_acao != dia) {
      if (temDia) {
        const t_percentuais per = PercentuaisAltaBaixa(c, u, z);
        insere.ParamByName(QStringLiteral("DatAcao")).AsDate(dia);
        insere.ParamByName(QStringLiteral("PerAcaoAlta")).AsInteger(per.alta);
        insere.ParamByName(QStringLiteral("PerAcaoBaixa")).AsInteger(per.baixa);
        insere.ExecSQL();
        dtmTabelas->ibtransAcoes().CommitRetaining();
        res.dias.append({dia, per});
        // The period's totals add up the raw counts and not the daily percentages, so a day with
        // more stocks weighs more.
        res.contadas += c;
        res.altas += u;
        res.estaveis += z;
      }
      // This is the date limit for the search of a previous close: n business days before the
      // current day, except for the first day read, which takes the start of the period.
      limite = temDia ? somaDias(-p.n, r.dat_acao) : p.dat_ini;
      // The quote counts are reloaded for each day and must be ready before its rows are tested.
      // Going back g_nro_cotacoes days and forward one makes the window include the day itself:
      // with 5, it spans five business days ending today.
      if (estavel)
        CarregaNroCotacoesAcoes(somaDias(1, somaDias(-g_nro_cotacoes, r.dat_acao)), r.dat_acao);
      c = u = z = 0;
      dia = r.dat_acao;
      temDia = true;
    }
    const Currency anterior = FechamentoAnteriorLiteral(r.cod_acao, g_sql_tipo_mercado, limite, r.dat_acao);
    const Currency v = VariacaoFechamento(r.vlr_fechamento, anterior);
    // When the stability check is off the required count stands in for the stock's own, so no
    // count that was not loaded is consulted.
    const int16_t janela = estavel ? ObtemNroCotacoesAcao(r.cod_acao) : static_cast<int16_t>(g_nro_cotacoes);
    if (!ContaAcaoEstavel(g_parame.idc_acao_estavel, g_idc_acoes_estaveis, janela,
                          static_cast<int16_t>(g_nro_cotacoes)))
      continue;
    // Only stocks that pass the check are counted. Falls have no counter of their own: they are
    // what remains of c after the rises u and the unchanged z.
    ++c;
    if (v > Currency())
      ++u;
    else if (v.isZero())
      ++z;
  }
  dtmTabelas->ibtransAcoes().Commit();
  // Days with 8 rises in 10 stocks and 10 in 30 enter here as 18 in 40, not as the mean of two
  // percentages.
  res.periodo = PercentuaisAltaBaixa(res.contadas, res.altas, res.estaveis);
  return res;
}

// T_REL_ENTRADA plays two parts in turn: first it holds the window's quotes as a sorting area,
// then the support levels found. That is why it is emptied at the start and again between the
// stages.
void LiteralPontoEntrada(const t_calculo_entrada &c)
{
  LimpaTRelEntrada();
  // The baseline's own statements: the report reads the window once, in no
  // order, and keeps the series in memory where these go through the table.
  // Stage 1: the window's quotes by date, each kept one a row of the table.
  TQuery insere(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryInsereEntradaLiteral"));
  // The quotes borrow the result's columns: VLR_SUPORTE_1 carries the tested value and
  // VLR_DIF_FECHAM the close. The select of the second stage reads them back with those same
  // meanings.
  insere.SqlAdd(QStringLiteral("insert into T_REL_ENTRADA (COD_ACAO, IDF_SETOR, DAT_COTACAO, VLR_SUPORTE_1, NRO_DIAS_1,"
                               " VLR_MAXIMO, VLR_VOLUME, VLR_DIF_FECHAM)"
                               " values (:CodAcao, :IdfSetor, :DatCotacao, :VlrSuporte1, 0, :VlrMaximo, :VlrVolume,"
                               " :VlrDifFecham)"));
  TQuery &q = dtmTabelas->ibqeryAuxiliarC();
  q.SqlClear();
  const QString valor = c.minimos ? QStringLiteral("VLR_MINIMO") : QStringLiteral("VLR_FECHAMENTO");
  q.SqlAdd(QStringLiteral("select a.DAT_ACAO, a.COD_ACAO, b.IDF_SETOR, ")
           + ColunaDecimalTexto(QStringLiteral("a."), valor) + QStringLiteral(", ")
           + ColunaDecimalTexto(QStringLiteral("a."), QStringLiteral("VLR_MAXIMO")) + QStringLiteral(", ")
           + ColunaDecimalTexto(QStringLiteral("a."), QStringLiteral("VLR_VOLUME")) + QStringLiteral(", ")
           + ColunaDecimalTexto(QStringLiteral("a."), QStringLiteral("VLR_FECHAMENTO")));
  // The text so far is only a select list using the aliases a and b, so this call has to add the
  // tables and conditions before the order by. Parameters are bound once the text is complete.
  AcrescentaSelecaoEntrada(q, c.filtro);
  acrescenta(q, {"  order by a.DAT_ACAO desc, a.COD_ACAO"});
  AtribuiSelecaoEntrada(q, c);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const QString cod = q.Fields(1).AsString().trimmed();
    if (!mantemAcao(cod))
      continue;
    insere.ParamByName(QStringLiteral("CodAcao")).AsString(cod);
    insere.ParamByName(QStringLiteral("IdfSetor")).AsInteger(q.Fields(2).AsInteger());
    insere.ParamByName(QStringLiteral("DatCotacao")).AsDateTime(q.Fields(0).AsDateTime());
    insere.ParamByName(QStringLiteral("VlrSuporte1")).AsCurrency(q.Fields(3).AsCurrency());
    insere.ParamByName(QStringLiteral("VlrMaximo")).AsCurrency(q.Fields(4).AsCurrency());
    insere.ParamByName(QStringLiteral("VlrVolume")).AsCurrency(q.Fields(5).AsCurrency());
    insere.ParamByName(QStringLiteral("VlrDifFecham")).AsCurrency(q.Fields(6).AsCurrency());
    insere.ExecSQL();
  }
  q.Close();
  dtmTabelas->ibtransAcoes().Commit();

  // Stage 2: read back by stock, newest first, the table emptied, the walk.
  std::vector<t_linha> linhas;
  q.SqlClear();
  // percorreSerie depends on this order: equal codes must be adjacent for the series to be cut,
  // and the newest date must come first.
  q.SqlAdd(QStringLiteral("select COD_ACAO, IDF_SETOR, DAT_COTACAO, ")
           + ColunaDecimalTexto(QString(), QStringLiteral("VLR_SUPORTE_1")) + QStringLiteral(", ")
           + ColunaDecimalTexto(QString(), QStringLiteral("VLR_MAXIMO")) + QStringLiteral(", ")
           + ColunaDecimalTexto(QString(), QStringLiteral("VLR_VOLUME")) + QStringLiteral(", ")
           + ColunaDecimalTexto(QString(), QStringLiteral("VLR_DIF_FECHAM"))
           + QStringLiteral(" from T_REL_ENTRADA order by COD_ACAO, DAT_COTACAO desc"));
  q.Open();
  for (; !q.Eof(); q.Next())
    linhas.push_back({q.Fields(0).AsString().trimmed(), static_cast<int32_t>(q.Fields(1).AsInteger()),
                      q.Fields(2).AsDateTime(), q.Fields(3).AsCurrency(), q.Fields(4).AsCurrency(),
                      q.Fields(5).AsCurrency(), q.Fields(6).AsCurrency()});
  q.Close();
  // The quotes are now in memory. Emptying the table before the first gravaRelEntrada matters
  // because its level-2 statements find a row by COD_ACAO alone and would also touch leftover
  // quotes.
  LimpaTRelEntrada();
  std::vector<t_linha> serie;
  // One set of statements serves the whole run, so they stay prepared from one stock to the next.
  t_escrita_entrada escrita;
  for (size_t i = 0; i < linhas.size(); ++i) {
    serie.push_back(linhas[i]);
    // A series ends at the last row or where the next code differs. The end test comes first,
    // which keeps linhas[i + 1] within bounds.
    if (i + 1 == linhas.size() || linhas[i + 1].cod_acao != linhas[i].cod_acao) {
      percorreSerie(serie, c, escrita);
      serie.clear();
    }
  }
  dtmTabelas->ibtransAcoes().Commit();
}

// The baseline's own statements throughout: the report reads its stocks'
// values back and writes T_REL_INDICADOR in batches, already rescaled.
void LiteralRankingAcoes(const t_calculo_ranking &c)
{
  LimpaTAcaoIndicador();
  struct t_acao {
    QString cod_acao, des_acao;
    Currency vlr_fechamento, vlr_volume;
    int32_t idf_setor = 0;
  };
  // The stocks are copied out and the cursor closed before the calculation, which leaves
  // ibqeryAuxiliarC free while each stock is worked out.
  std::vector<t_acao> acoes;
  {
    TQuery &q = dtmTabelas->ibqeryAuxiliarC();
    escreve(q, {"select a.COD_ACAO, b.DES_ACAO, a.VLR_FECHAMENTO, b.IDF_SETOR, a.VLR_VOLUME"});
    AcrescentaSelecaoRanking(q, c.filtro);
    acrescenta(q, {"  order by a.COD_ACAO"});
    AtribuiSelecaoRanking(q, c.dat_fim, c.filtro);
    q.Open();
    // The statement yields the sector at position 3 and the volume at 4, while t_acao declares the
    // volume first, hence the crossed positions in the initialiser.
    for (; !q.Eof(); q.Next())
      acoes.push_back({q.Fields(0).AsString().trimmed(), q.Fields(1).AsString(), q.Fields(2).AsCurrency(),
                       q.Fields(4).AsCurrency(), static_cast<int32_t>(q.Fields(3).AsInteger())});
    q.Close();
  }
  g_dat_cotacao = c.dat_fim;
  TQuery insere(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryInsereLiteral"));
  for (const t_acao &a : acoes) {
    // The calculation works through this shared record. It starts blank for each stock so that no
    // figure of the previous one remains, and it must be filled before ApuraIndicadoresAcao; the
    // stability test then reads ec from it.
    g_cotaco = gt_cotaco();
    g_cotaco.cod_acao = a.cod_acao;
    g_cotaco.des_acao = a.des_acao;
    g_cotaco.vlr_fechamento = a.vlr_fechamento;
    g_cotaco.idf_setor = a.idf_setor;
    g_cotaco.vlr_volume = a.vlr_volume;
    ApuraIndicadoresAcao(g_sql_tipo_mercado, c.n, c.dat_ini, c.dat_fim);
    if (VerAcaoEstavel(g_cotaco.ec, g_nro_cotacoes))
      IncluiAcaoIndicadorSetor(insere, c.n);
  }
  dtmTabelas->ibtransAcoes().Commit();

  LimpaTRelIndicador();
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  // Each pass copies every row of T_ACAO_INDICADOR under another indicator code, so 100 stocks
  // become 400 rows.
  for (int i = 1; i <= 4; ++i) {
    const t_indicador_ranking &ind = ObtemIndicadorRanking(i);
    escreve(q, {"insert into T_REL_INDICADOR (COD_INDICADOR, COD_ACAO, IDF_SETOR, VLR_VOLUME, VLR_ACAO)"});
    // A column name cannot be a bound parameter, so ind.coluna is joined into the text. The cast
    // gives the code parameter a type, which it would otherwise lack in a select list.
    q.SqlAdd(QStringLiteral("  select cast(:CodIndicador as varchar(20)), COD_ACAO, IDF_SETOR, VLR_VOLUME, ")
             + QLatin1String(ind.coluna));
    acrescenta(q, {"    from T_ACAO_INDICADOR"});
    q.ParamByName(QStringLiteral("CodIndicador")).AsString(QLatin1String(ind.cod_indicador));
    q.ExecSQL();
  }
  dtmTabelas->ibtransAcoes().Commit();
  // The extremes, the rows and the update of each indicator: the same three
  // statements for the four, each prepared once.
  TQuery extremos(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryExtremosLiteral"));
  TQuery &l = dtmTabelas->ibqeryAuxiliarC();
  TQuery atualiza(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAtualizaLiteral"));
  for (int i = 1; i <= 4; ++i) {
    const QString cod = QLatin1String(ObtemIndicadorRanking(i).cod_indicador);
    preparaTexto(extremos, QStringLiteral("select cast(max(VLR_ACAO) as varchar(24)), cast(min(VLR_ACAO) as varchar(24))"
                                          " from T_REL_INDICADOR where COD_INDICADOR = :CodIndicador"));
    extremos.ParamByName(QStringLiteral("CodIndicador")).AsString(cod);
    extremos.Open();
    // An aggregate without grouping returns one row even from an empty set, so no end test
    // precedes this read. The coefficients are worked out once per indicator and serve all its
    // rows.
    const t_varset v = CalculaCoeficientes100(extremos.Fields(0).AsCurrency(), extremos.Fields(1).AsCurrency());
    extremos.Close();
    // The values are buffered so that the cursor is closed before the updates touch the same
    // table. The updates write VLR_100 and leave VLR_ACAO, the source of the extremes, as it was.
    std::vector<std::pair<QString, Currency>> linhas;
    preparaTexto(l, QStringLiteral("select COD_ACAO, cast(VLR_ACAO as varchar(24)) from T_REL_INDICADOR"
                                   " where COD_INDICADOR = :CodIndicador"));
    l.ParamByName(QStringLiteral("CodIndicador")).AsString(cod);
    l.Open();
    for (; !l.Eof(); l.Next())
      linhas.emplace_back(l.Fields(0).AsString().trimmed(), l.Fields(1).AsCurrency());
    l.Close();
    preparaTexto(atualiza, QStringLiteral("update T_REL_INDICADOR set VLR_100 = :Vlr100"
                                          " where COD_INDICADOR = :CodIndicador and COD_ACAO = :CodAcao"));
    for (const auto &[codigo, valor] : linhas) {
      atualiza.ParamByName(QStringLiteral("Vlr100")).AsCurrency(CalculaValor100(v, valor));
      atualiza.ParamByName(QStringLiteral("CodIndicador")).AsString(cod);
      atualiza.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      atualiza.ExecSQL();
    }
    dtmTabelas->ibtransAcoes().Commit();
  }
}

// The baseline's own statement: the screen averages its sectors' lines
// itself, without a grouping in the database.
void SelecaoSetoresLiteral(TQuery &q, const t_estado_setores &e)
{
  // The query must already hold its select list. DatAcao is left for the caller to bind.
  acrescenta(q, {"  from COTACAO a, ACAO b",
                 "  where a.COD_ACAO = b.COD_ACAO and",
                 "        a.DAT_ACAO = :DatAcao and "});
  q.SqlAdd(e.sql_mercado + QStringLiteral(" and "));
  // The preceding text ends in "and", so the filter must bring a condition of its own. The
  // blacklist condition joins it only when the setting is "N".
  q.SqlAdd(e.filtro.texto);
  if (g_parame.idc_acao_lista_negra.toUpper() == QLatin1String("N"))
    q.SqlAdd(QStringLiteral(" and ") + g_sql_lista_negra);
}

// T_ACAO_INDICADOR must already hold the stocks' indicators. Each sector becomes one line, passed
// on through g_cotaco as if it were a stock.
void LeMediasSetoresLiteral(t_estado_setores &e)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliarC();
  q.SqlClear();
  QString colunas = QStringLiteral("select a.IDF_SETOR, b.DES_SETOR");
  // The order of these names fixes the field numbers read below: after the two sector columns
  // VARIACAO is field 2 and VARIACAO_ANT field 18. Dividing by count(*) includes rows with a null,
  // so 6 and null average 3, where avg would give 6.
  for (const char *c : {"VARIACAO", "VAR_NRO_DIAS", "IND_LAT", "IFR", "PV", "NN", "NP", "SV", "DFM", "EC",
                        "VLR_FECHAMENTO", "VLR_ABERTURA", "VLR_MAXIMO", "VLR_MINIMO", "QTD_TITULOS", "VLR_VOLUME",
                        "VARIACAO_ANT"})
    colunas += QStringLiteral(", sum (a.%1) / count(*)").arg(QLatin1String(c));
  q.SqlAdd(colunas);
  q.SqlAdd(QStringLiteral("  from T_ACAO_INDICADOR a, SETOR b where a.IDF_SETOR = b.IDF_SETOR"
                          " group by 1, 2 order by DES_SETOR"));
  q.Open();
  g_vlr_soma_variacao = Currency();
  e.qtd_alta = e.qtd_estavel = e.qtd_baixa = e.qtd_setores = 0;
  for (; !q.Eof(); q.Next()) {
    const QString des = q.Fields(1).AsString();
    // The sector's shortened description takes the place of the stock code in the record.
    g_cotaco.cod_acao = AbreviaDescricao(des.trimmed());
    g_cotaco.des_acao = des;
    g_cotaco.variacao_ult = q.Fields(2).AsCurrency();
    g_cotaco.var_nro_dias = q.Fields(3).AsCurrency();
    g_cotaco.ind_lat = q.Fields(4).AsCurrency().toLongDouble();
    g_cotaco.ifr = q.Fields(5).AsCurrency();
    g_cotaco.pv = q.Fields(6).AsCurrency();
    g_cotaco.nn = SmallInt(q.Fields(7).AsInteger());
    g_cotaco.np = SmallInt(q.Fields(8).AsInteger());
    g_cotaco.sv = SmallInt(q.Fields(9).AsInteger());
    g_cotaco.dfm = q.Fields(10).AsCurrency();
    g_cotaco.ec = SmallInt(q.Fields(11).AsInteger());
    g_cotaco.vlr_fechamento = q.Fields(12).AsCurrency();
    g_cotaco.vlr_abertura = q.Fields(13).AsCurrency();
    g_cotaco.vlr_maximo = q.Fields(14).AsCurrency();
    g_cotaco.vlr_minimo = q.Fields(15).AsCurrency();
    g_cotaco.qtd_titulos = q.Fields(16).AsInt64();
    g_cotaco.vlr_volume = q.Fields(17).AsCurrency();
    g_cotaco.variacao_ant = q.Fields(18).AsCurrency();
    // This adds the sectors' averages without dividing them. The sign of the same average decides
    // which counter the sector raises.
    g_vlr_soma_variacao += g_cotaco.variacao_ult;
    if (g_cotaco.variacao_ult > Currency())
      ++e.qtd_alta;
    else if (g_cotaco.variacao_ult == Currency())
      ++e.qtd_estavel;
    else
      ++e.qtd_baixa;
    ++e.qtd_setores;
    // The call takes no argument, so the record has to be complete by this point.
    IncluiClidsCotacoesSetores();
  }
  q.Close();
}

// Returns in de and ate the dates a single read must span to cover the period and the probes for
// previous closes.
void IntervaloLeituraJanelas(TDateTime datIni, TDateTime datFim, TDateTime &de, TDateTime &ate)
{
  std::vector<TDateTime> feriados;
  for (const QString &texto : std::as_const(g_lis_feriados)) {
    TDateTime d = 0;
    // A holiday counts only if its date formats back to the very same text, so an entry written
    // without a leading zero that DateToStr adds is left out.
    if (TryStrToDate(texto, d) && DateToStr(d) == texto)
      feriados.push_back(d);
  }
  std::sort(feriados.begin(), feriados.end());
  // Starting from the period's own ends means the range can only widen, and stays as given when
  // there are no probes.
  de = datIni;
  ate = datFim;
  for (TDateTime s : SondasFechamentoAnterior(datIni, datFim, feriados, g_dat_cot_minima)) {
    de = std::min(de, s);
    ate = std::max(ate, s);
  }
}

// The baseline's own statement: the ranking without the label's columns,
// which the report reads in the same statement.
QList<t_linha_recomendada> LiteralAcoesMaisRecomendadas(const t_param_recomendadas &p)
{
  TQuery &q = dtmTabelas->ibqeryRelAuxiliar();
  // The query is shared, so a result still open from an earlier use is closed before the text
  // changes.
  q.Close();
  escreve(q, {"select c.COD_ACAO, b.IDF_SETOR, a.VLR_VOLUME, count(*)",
              "  from COTACAO a, ACAO b, ACAO_CART_RECOM c, CARTEIRA_RECOMENDADA d",
              "  where c.IDF_CART_RECOM = d.IDF_CART_RECOM and",
              "        c.IDF_USUARIO = d.IDF_USUARIO and",
              "        c.COD_MERCADO = d.COD_MERCADO and",
              "        c.COD_ACAO = a.COD_ACAO and",
              "        c.COD_ACAO = b.COD_ACAO and",
              "        d.IDC_ATIVA = 'S' and",
              "        d.IDF_USUARIO = :IdfUsuario and",
              "        d.COD_MERCADO = :CodMercado and",
              "        c.DAT_CART_RECOM = :DatCartRecom and",
              "        a.DAT_ACAO = :DatAcao"});
  // The filter has to go in here, while the where clause is still the end of the text. The
  // ordering added next is by position: 5 recommendations come before 3, and equal counts are
  // settled by the larger volume.
  AcrescentaCondicao(q, p.filtro.texto);
  acrescenta(q, {"  group by c.COD_ACAO, b.IDF_SETOR, a.VLR_VOLUME",
                 "  order by 4 desc, 3 desc"});
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(p.idf_usuario);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(p.cod_mercado);
  q.ParamByName(QStringLiteral("DatCartRecom")).AsDate(p.dat_cart_recom);
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(p.dat_acao);
  AtribuiFiltroAcoes(q, p.filtro);
  q.Open();
  QList<t_linha_recomendada> linhas;
  for (; !q.Eof(); q.Next()) {
    t_linha_recomendada l;
    l.cod_acao = q.Fields(0).AsString().trimmed();
    // A stock without a sector gets 0, and that value is what ObtemDesSetor receives later.
    l.idf_setor = q.Fields(1).IsNull() ? 0 : static_cast<int>(q.Fields(1).AsInteger());
    l.vlr_volume = q.Fields(2).AsCurrency();
    l.recomendacoes = static_cast<int>(q.Fields(3).AsInteger());
    linhas << l;
  }
  q.Close();
  const QString condicao = ObtemSqlTipoMercado(0);
  // Names are looked up in a second pass, after the cursor is closed. The market condition is the
  // same for all lines and is obtained once.
  for (t_linha_recomendada &l : linhas) {
    l.nom_acao = ObtemNomeAcao(l.cod_acao, condicao);
    l.des_setor = ObtemDesSetor(l.idf_setor);
  }
  return linhas;
}
