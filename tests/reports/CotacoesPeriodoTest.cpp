#include "core/data/ComandosSql.h"
#include "reports/CotacoesPeriodo.h"

#include "core/base/DiasUteis.h"
#include "core/data/BancoDados.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "tests/reports/MercadoRanking.h"

#include <QMap>
#include <gtest/gtest.h>

using ComandosSql::escreve;

namespace {

// The ranking market: every close 10,00 up to 16/12, where seven stocks
// rise, EEEE3 stays and four fall; LLLL3 has no quote on 11/12.
class CotacoesPeriodo : public MercadoRankingTeste {
protected:
  // The reported days of T_REL_COTACAO as "day|up|down".
  QString diasAltaBaixa()
  {
    return tabela(QStringLiteral("select extract(day from DAT_ACAO), PER_ACAO_ALTA, PER_ACAO_BAIXA"
                                 " from T_REL_COTACAO order by DAT_ACAO"));
  }
  QString diasVariacao()
  {
    return tabela(QStringLiteral("select extract(day from DAT_ACAO) from T_REL_COTACAO order by DAT_ACAO"));
  }
  void carregaJanelaD()
  {
    g_dat_ini_nro_cotacoes = SomaDiasUteis(-g_nro_cotacoes, QStringLiteral("N"), dia(16), g_dat_cot_maxima,
                                           g_dat_cot_minima);
  }
};

TEST_F(CotacoesPeriodo, UpAndDownWritesEachDayFromSToDWithTheStableRulePerDay)
{
  const struct {
    const char *regra;
    const char *dias;
    int64_t contadas;
  } casos[] = {
      // Every stock: 7 up, 1 unchanged, 4 down of 12 on 16/12.
      {"N", "9|0|0;10|0|0;11|0|0;12|0|0;13|0|0;16|58|34", 71},
      // LLLL3 misses 11/12 inside the windows ending on 12, 13 and 16/12
      // only: 6 up, 1 unchanged, 4 down of 11 on 16/12.
      {"S", "9|0|0;10|0|0;11|0|0;12|0|0;13|0|0;16|55|36", 68},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.regra);
    defineRegraEstavel(QString::fromLatin1(c.regra));
    carregaJanelaD();
    int lidas = 0;
    const t_periodo_cotacoes p = MontaPeriodoCotacoes(dia(16), 5, QString(), t_filaco());
    EXPECT_EQ(p.dat_ini, dia(9));
    const t_resultado_alta_baixa r = CalculaAcoesAltaBaixa(p, [&lidas] { ++lidas; });
    EXPECT_EQ(diasAltaBaixa(), QString::fromLatin1(c.dias));  // 06/12 only closes 09/12
    EXPECT_EQ(r.contadas, c.contadas);
    EXPECT_EQ(lidas, 12 * 7 - 1);  // 06/12 to 16/12, LLLL3's gap
  }
  // The day's row is written by the text the benchmarks' baseline reads.
  {
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
    GravaDiasAltaBaixa(q, {});
    EXPECT_EQ(q.SqlText(), TextoGravaDiaAltaBaixa());
  }
  LimpaTRelCotacao();
  EXPECT_EQ(linhas("T_REL_COTACAO"), 0);
}

TEST_F(CotacoesPeriodo, AverageVariationOfAllStocksAndOfOne)
{
  defineRegraEstavel(QStringLiteral("N"));
  carregaJanelaD();
  const struct {
    const char *acao;
    const char *periodo;
  } casos[] = {
      {"", "2.17"},        // 26,00 over 12 on 16/12, the other days 0
      {"AAAA3", "10.00"},  // 10,00 on 09/12, 11,00 on 16/12
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.acao);
    const t_resultado_variacao r =
        CalculaVariacaoMedia(MontaPeriodoCotacoes(dia(16), 5, QString::fromLatin1(c.acao), t_filaco()));
    EXPECT_EQ(diasVariacao(), QStringLiteral("10;11;12;13;16"));  // N days after S
    EXPECT_EQ(r.periodo.toPlainString(2), QString::fromLatin1(c.periodo));
  }
}

TEST_F(CotacoesPeriodo, PeriodReachingTheEarliestQuoteShortensN)
{
  // 04/11 is the earliest quote: 40 business days back clamp there, and N
  // becomes the 29 business days from 04/11 to 13/12 (15/11 a holiday).
  const t_periodo_cotacoes p = MontaPeriodoCotacoes(dia(16), 40, QString(), t_filaco());
  EXPECT_EQ(p.dat_ini, dia(4, 11));
  EXPECT_EQ(p.n, 29);
  EXPECT_EQ(MontaPeriodoCotacoes(dia(16), 0, QString(), t_filaco()).dat_ini, dia(16));
}

// The period's rows through the client library are the driver's, row for
// row, for every stock and for one; while a quote change is uncommitted
// they come through the driver, which sees it.
TEST_F(CotacoesPeriodo, PeriodRowsThroughTheClientLibraryAreTheDriversAndSeeNoPendingChange)
{
  defineRegraEstavel(QStringLiteral("N"));
  const auto texto = [](const QList<t_cotacao_periodo> &linhas) {
    QStringList t;
    for (const t_cotacao_periodo &l : linhas)
      t << DateToStr(l.dat_acao) + QLatin1Char(' ') + l.cod_acao + QLatin1Char(' ') + l.vlr_fechamento.toPlainString(4);
    return t;
  };
  for (const char *codigo : {"", "LLLL3"}) {
    SCOPED_TRACE(codigo);
    const t_periodo_cotacoes p = MontaPeriodoCotacoes(dia(16), 5, QLatin1String(codigo), t_filaco());
    const QStringList cliente = texto(LeCotacoesPeriodo(p, dia(6)));
    {
      // The client library's way, not the driver's.
      TLeituraPeriodo leitura;
      ASSERT_TRUE(leitura.Abre(p, dia(6)));
      EXPECT_FALSE(leitura.PeloDriver());
      EXPECT_EQ(texto(leitura.Le()), cliente);
    }
    // An uncommitted write to the quotes: the read goes through the driver.
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    escreve(q, {"update COTACAO set VLR_FECHAMENTO = 12.5 where COD_ACAO = 'LLLL3' and DAT_ACAO = :DatAcao"});
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(dia(16));
    q.ExecSQL();
    ASSERT_TRUE(TAlteracoesCotacoes::CotacoesPendentes());
    const QStringList driver = texto(LeCotacoesPeriodo(p, dia(6)));
    m_dtm->ibtransAcoes().Rollback();
    ASSERT_FALSE(cliente.isEmpty());
    ASSERT_EQ(driver.size(), cliente.size());
    for (qsizetype i = 0; i < cliente.size(); ++i) {
      if (cliente[i].startsWith(QStringLiteral("16/12/2024 LLLL3 ")))
        EXPECT_EQ(driver[i], QStringLiteral("16/12/2024 LLLL3 12.5000"));
      else
        EXPECT_EQ(driver[i], cliente[i]);
    }
    EXPECT_EQ(texto(LeCotacoesPeriodo(p, dia(6))), cliente);
  }
}

TEST_F(CotacoesPeriodo, PreviousCloseFromTheRowsMatchesTheProbe)
{
  // MMMM3: 06/12 and 16/12 only, so on 16/12 nothing lies in 09/12..13/12;
  // NNNN3: 05/12 and 10/12, its earlier close outside the selection.
  QStringList sql;
  for (const char *codigo : {"MMMM3", "NNNN3"})
    sql << QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)"
                          " values ('%1', 'EMPRESA M', 'ON', '010')").arg(QLatin1String(codigo));
  const char *cotacoes[][3] = {{"MMMM3", "2024-12-06", "10"}, {"MMMM3", "2024-12-16", "11"},
                               {"NNNN3", "2024-12-05", "9"},  {"NNNN3", "2024-12-10", "10"}};
  for (const auto &c : cotacoes)
    sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                          " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('%1', '%2', %3, %3, %3, %3, 1000, 5000)")
               .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2]));
  executaLocal(sql);
  defineRegraEstavel(QStringLiteral("N"));

  const t_periodo_cotacoes p = MontaPeriodoCotacoes(dia(16), 5, QString(), t_filaco());
  const QList<t_cotacao_periodo> linhas = LeCotacoesPeriodo(p, dia(6));
  t_fonte_dias f = FonteCotacoesPeriodo(p, linhas);
  bool temDia = false;
  TDateTime diaAtual = 0, limite = 0;
  QMap<QString, Currency> vistos;
  for (const t_cotacao_periodo &r : linhas) {
    if (!temDia || r.dat_acao != diaAtual) {
      f.novo_dia(r.dat_acao, !temDia);
      limite = temDia ? SomaDiasUteis(-5, QStringLiteral("N"), r.dat_acao, g_dat_cot_maxima, g_dat_cot_minima) : p.dat_ini;
      diaAtual = r.dat_acao;
      temDia = true;
    }
    const Currency anterior = f.fechamento_anterior(r);
    SCOPED_TRACE((r.cod_acao + QLatin1Char(' ') + DateToStr(r.dat_acao)).toStdString());
    EXPECT_EQ(anterior, ObtemVlrFechamento(r.cod_acao, -1, g_sql_tipo_mercado, limite, r.dat_acao));
    vistos.insert(r.cod_acao + DateToStr(r.dat_acao), anterior);
  }
  EXPECT_EQ(vistos.value(QStringLiteral("MMMM316/12/2024"), Currency::fromInt(-1)), Currency());
  EXPECT_EQ(vistos.value(QStringLiteral("NNNN310/12/2024")), Currency::fromInt(9));
  EXPECT_EQ(vistos.value(QStringLiteral("LLLL312/12/2024")), Currency::fromInt(10));
}

TEST_F(CotacoesPeriodo, StockFieldTakesTodasOrAQuotedCodeOutsideTheBlackList)
{
  executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO) values ('BBBB3', 1)")});
  g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in (select COD_ACAO from ACAO_LISTA_NEGRA where IDF_USUARIO = 1)");
  const struct {
    const char *idc_lista_negra, *texto;
    bool valido;
  } casos[] = {
      {"N", "TODAS", true},
      {"N", "AAAA3", true},
      {"N", "BBBB3", false},  // black-listed and left out
      {"S", "BBBB3", true},   // black-listed stocks shown
      {"S", "ZZZZ3", false},  // never quoted
      {"S", "", false},
      {"S", "todas", false},  // the combo upper-cases what is typed
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(std::string(c.idc_lista_negra) + " " + c.texto);
    g_parame.idc_acao_lista_negra = QString::fromLatin1(c.idc_lista_negra);
    EXPECT_EQ(ValidaAcaoVariacao(QString::fromLatin1(c.texto)), c.valido);
  }
  g_sql_lista_negra.clear();
}

}  // namespace
