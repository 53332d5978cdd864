#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "quotes/engine/Indicadores.h"
#include "tests/quotes/IndicadoresLiteral.h"
#include "tests/support/DataModuleFixture.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// March 2024: Friday 1, Monday 4 ... Wednesday 13.
TDateTime dia(int d, int m = 3, int a = 2024) { return EncodeDate(a, m, d); }

Currency valor(const char *texto) { return Currency::parse(QString::fromLatin1(texto)).value_or(Currency()); }

QString c4(Currency c) { return c.toPlainString(4); }
// The sideways index is an extended value; four decimals show it.
QString il(Extended v) { return Currency::fromDouble(v).toPlainString(4); }

// Monday to Friday from `de` to `ate`, but the holidays given.
QList<QDate> diasUteis(QDate de, QDate ate, const QList<QDate> &feriados = {})
{
  QList<QDate> uteis;
  for (QDate d = de; d <= ate; d = d.addDays(1))
    if (d.dayOfWeek() <= 5 && !feriados.contains(d))
      uteis << d;
  return uteis;
}

struct Linha {
  TDateTime data;
  Currency fechamento, maximo, minimo;
};

// Every indicator field and the working quote record, for comparing two
// computations of the same stock.
QString descreve(const gt_cotaco &c, const gt_acao &a, int32_t indice)
{
  return QStringLiteral("var=%1 varN=%2 il=%3 ifr=%4 pv=%5 nn=%6 np=%7 sv=%8 dfm=%9 ec=%10 ant=%11 col='%12'"
                        " | acao %13 %14 %15 %16 | ind=%17")
      .arg(c4(c.variacao_ult), c4(c.var_nro_dias), QString::asprintf("%.21Lg", c.ind_lat), c4(c.ifr),
           c4(c.pv))
      .arg(c.nn)
      .arg(c.np)
      .arg(c.sv)
      .arg(c4(c.dfm))
      .arg(c.ec)
      .arg(c4(c.variacao_ant), c.cod_coluna, DateToStr(a.dat_acao), c4(a.vlr_fechamento), c4(a.vlr_maximo),
           c4(a.vlr_minimo))
      .arg(indice);
}

class Indicadores : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    g_parame = gt_parame();
    g_parame.cod_mercado = 0;
    m_mercado = ObtemSqlTipoMercado(0);
    g_lis_feriados.clear();
    g_lis_nro_cotacoes.clear();
    g_cotmax.clear();
    g_ind_cotmax = 0;
    g_vlr_soma_variacao = {};
    g_cotaco = gt_cotaco();
    g_acao = gt_acao();
  }
  void TearDown() override
  {
    FechaJanelasIndicadores();
    DataModuleTest::TearDown();
  }

  void acao(const QString &codigo, const char *mercado = "010")
  {
    executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('%1', '%1', '%2')")
                 .arg(codigo, QLatin1String(mercado))});
  }
  void cotacoes(const QString &codigo, const std::vector<Linha> &linhas)
  {
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    escreve(q, {"insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO, VLR_MAXIMO, VLR_MINIMO)",
                " values (:CodAcao, :DatAcao, :VlrFechamento, :VlrMaximo, :VlrMinimo)"});
    for (const Linha &l : linhas) {
      q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      q.ParamByName(QStringLiteral("DatAcao")).AsDate(l.data);
      q.ParamByName(QStringLiteral("VlrFechamento")).AsCurrency(l.fechamento);
      q.ParamByName(QStringLiteral("VlrMaximo")).AsCurrency(l.maximo);
      q.ParamByName(QStringLiteral("VlrMinimo")).AsCurrency(l.minimo);
      q.ExecSQL();
    }
    m_dtm->ibtransAcoes().Commit();
  }
  // Quotes whose maximum and minimum equal the close.
  void fechamentos(const QString &codigo, std::initializer_list<std::pair<TDateTime, const char *>> linhas)
  {
    std::vector<Linha> l;
    for (const auto &[data, fech] : linhas)
      l.push_back({data, valor(fech), valor(fech), valor(fech)});
    cotacoes(codigo, l);
  }
  // A run over `codigos` (each with a close of 12.34): every stock's line and
  // the running sum of the changes.
  QStringList linhasDaExecucao(const QStringList &codigos, Word n, TDateTime datIni, TDateTime datFim)
  {
    g_vlr_soma_variacao = {};
    AbreJanelasIndicadores(m_mercado, n, datIni, datFim);
    QStringList linhas;
    for (const QString &codigo : codigos) {
      g_cotaco = gt_cotaco();
      g_cotaco.cod_acao = codigo;
      g_cotaco.vlr_fechamento = Currency::fromRaw(123400);
      g_acao = gt_acao();
      ApuraIndicadoresAcao(m_mercado, n, datIni, datFim);
      linhas << codigo + QStringLiteral(": ") + descreve(g_cotaco, g_acao, g_ind_cotmax);
    }
    FechaJanelasIndicadores();
    linhas << QStringLiteral("soma=") + c4(g_vlr_soma_variacao);
    return linhas;
  }
  // OP01, of another market, quoted at 1 on every one of `dias`.
  void opcaoDiaria(const QList<QDate> &dias)
  {
    acao(QStringLiteral("OP01"), "070");
    std::vector<Linha> l;
    for (const QDate &d : dias)
      l.push_back({FromQDate(d), valor("1"), valor("1"), valor("1")});
    cotacoes(QStringLiteral("OP01"), l);
  }
  void carregaLimites()
  {
    g_dat_cot_maxima = ObtemDatCotMaxima(m_mercado);
    g_dat_cot_minima = ObtemDatCotMinima(m_mercado);
  }
  // What a caller does before a run: the window's first day, the counts from
  // the business day after it, the quote date and the running sum.
  TDateTime preparaJanela(Word n, TDateTime datFim)
  {
    const TDateTime datIni = SomaDiasUteis(static_cast<SmallInt>(-n), QStringLiteral("N"), datFim,
                                           g_dat_cot_maxima, g_dat_cot_minima);
    CarregaNroCotacoesAcoes(SomaDiasUteis(1, QStringLiteral("N"), datIni, g_dat_cot_maxima, g_dat_cot_minima),
                            datFim);
    g_dat_cotacao = datFim;
    g_vlr_soma_variacao = {};
    return datIni;
  }
  // One stock's computation as a caller does it, inside a run or alone.
  void apura(const QString &codigo, Currency fechamento, Word n, TDateTime datIni, TDateTime datFim,
             bool emExecucao)
  {
    g_cotaco = gt_cotaco();
    g_cotaco.cod_acao = codigo;
    g_cotaco.vlr_fechamento = fechamento;
    // Left over from the stock before: the engine must reset them.
    g_cotaco.pv = g_cotaco.dfm = g_cotaco.variacao_ant = g_cotaco.var_nro_dias = Currency::fromInt(77);
    g_cotaco.nn = g_cotaco.np = g_cotaco.sv = g_cotaco.ec = 77;
    g_cotaco.cod_coluna = QStringLiteral("05-08");
    if (emExecucao)
      AbreJanelasIndicadores(m_mercado, n, datIni, datFim);
    ApuraIndicadoresAcao(m_mercado, n, datIni, datFim);
    if (emExecucao)
      FechaJanelasIndicadores();
  }

  QString m_mercado;
};

// ------------------------------------------------- what the engine adds

// The fixture's stocks. The arithmetic of their windows is
// CalculaIndicadoresJanela's, whose tests hold the worked values.
class IndicadoresCasos : public Indicadores {
protected:
  void preparaTeste() override
  {
    Indicadores::preparaTeste();
    if (HasFatalFailure())
      return;
    for (const char *c : {"EXEM3", "UNIC3", "DUAS3", "PLAN3", "ARRE3", "ARRF3", "ARRG3", "LATE3", "MINA3",
                          "MINB3", "CARO3", "ZERA3", "ZERB3", "SEMC3"})
      acao(QString::fromLatin1(c));
    acao(QStringLiteral("OPCA70"), "070");
    // Wednesday 10.50, Tuesday 10.00, Monday 10.20, Friday 10.40, Thursday 10.30.
    fechamentos(QStringLiteral("EXEM3"),
                {{dia(7), "10.30"}, {dia(8), "10.40"}, {dia(11), "10.20"}, {dia(12), "10.00"}, {dia(13), "10.50"}});
    cotacoes(QStringLiteral("UNIC3"), {{dia(13), valor("8"), valor("8.10"), valor("7.90")}});
    fechamentos(QStringLiteral("DUAS3"), {{dia(12), "20.00"}, {dia(13), "20.50"}});
    fechamentos(QStringLiteral("PLAN3"), {{dia(8), "5"}, {dia(11), "5"}, {dia(12), "5"}, {dia(13), "5"}});
    fechamentos(QStringLiteral("ARRE3"), {{dia(12), "10"}, {dia(13), "10.0125"}});
    fechamentos(QStringLiteral("ARRF3"), {{dia(12), "10"}, {dia(13), "10.0135"}});
    fechamentos(QStringLiteral("ARRG3"), {{dia(12), "10"}, {dia(13), "9.9875"}});
    fechamentos(QStringLiteral("LATE3"), {{dia(11), "10.00"}, {dia(12), "11.25"}, {dia(13), "11.20"}});
    // An old quote far below keeps both factors at 1.
    cotacoes(QStringLiteral("MINA3"), {{dia(8), valor("5"), valor("5"), valor("5")},
                                       {dia(11), valor("11.00"), valor("11.20"), valor("10.90")},
                                       {dia(12), valor("10.80"), valor("11.15"), valor("10.60")},
                                       {dia(13), valor("10.50"), valor("10.70"), valor("10.00")}});
    cotacoes(QStringLiteral("MINB3"), {{dia(8), valor("5"), valor("5"), valor("5")},
                                       {dia(11), valor("11.00"), valor("11.20"), valor("10.00")},
                                       {dia(12), valor("10.80"), valor("11.15"), valor("10.60")},
                                       {dia(13), valor("10.50"), valor("10.70"), valor("10.05")}});
    // Its oldest local quote (Friday 1) stands above the window.
    cotacoes(QStringLiteral("CARO3"), {{dia(1), valor("1500"), valor("1520"), valor("1490")},
                                       {dia(4), valor("1180"), valor("1190"), valor("1170")},
                                       {dia(5), valor("1210"), valor("1215"), valor("1180")},
                                       {dia(6), valor("1190"), valor("1205"), valor("1188")},
                                       {dia(7), valor("1200"), valor("1210"), valor("1195")}});
    cotacoes(QStringLiteral("ZERA3"), {{dia(11), valor("2.02"), valor("2.05"), valor("1.98")},
                                       {dia(12), valor("2.00"), valor("2.10"), valor("1.90")},
                                       {dia(13), valor("0"), valor("0"), valor("0")}});
    cotacoes(QStringLiteral("ZERB3"), {{dia(12), valor("0"), valor("0"), valor("0")},
                                       {dia(13), valor("3.00"), valor("3.10"), valor("2.90")}});
    fechamentos(QStringLiteral("SEMC3"), {{dia(1), "4"}});
    fechamentos(QStringLiteral("OPCA70"), {{dia(12), "1"}, {dia(13), "1.5"}});
    carregaLimites();
    CarregaCotMax();
  }
};

// Around the window's arithmetic the engine gives each stock its quote count
// (from the counts of the business day after the window's first day to its
// last), adds its change to the running sum and clears what the stock before
// left in the line; a stock read with nothing in the window, or of another
// market, gets the empty window's line.
TEST_F(IndicadoresCasos, EachStockGetsItsCountAndAddsItsChangeInARunAndAlone)
{
  const struct {
    const char *acao;
    Word n;
    TDateTime datFim;
    const char *fechamento;  // the caller's close of the last day
    int ec;
    const char *variacao;
    const char *dfmSemCotacao;  // the empty window's DFM, when nothing is read
  } casos[] = {
      {"EXEM3", 4, dia(13), "10.50", 4, "5.0000", nullptr},
      {"UNIC3", 4, dia(13), "8", 1, "0.0000", nullptr},
      {"DUAS3", 4, dia(13), "20.50", 2, "2.5000", nullptr},
      {"PLAN3", 3, dia(13), "5", 3, "0.0000", nullptr},
      {"ARRE3", 1, dia(13), "10.0125", 1, "0.1200", nullptr},
      {"ARRF3", 1, dia(13), "10.0135", 1, "0.1400", nullptr},
      {"ARRG3", 1, dia(13), "9.9875", 1, "-0.1200", nullptr},
      {"LATE3", 2, dia(13), "11.20", 2, "-0.4400", nullptr},
      {"MINA3", 2, dia(13), "10.50", 2, "-2.7800", nullptr},
      {"MINB3", 2, dia(13), "10.50", 2, "-2.7800", nullptr},
      {"CARO3", 3, dia(7), "1200", 3, "0.8400", nullptr},
      {"ZERA3", 2, dia(13), "0", 2, "0.0000", nullptr},
      {"ZERB3", 1, dia(13), "3", 1, "0.0000", nullptr},
      // Its only quote lies before the window.
      {"SEMC3", 2, dia(13), "12.3456", 0, "0.0000", "12.3500"},
      // Not read under this market's condition.
      {"OPCA70", 1, dia(13), "1.5", 0, "0.0000", "1.5000"},
  };
  for (bool emExecucao : {false, true}) {
    for (const auto &c : casos) {
      SCOPED_TRACE(std::string(c.acao) + (emExecucao ? " (run)" : " (alone)"));
      const TDateTime datIni = preparaJanela(c.n, c.datFim);
      apura(QString::fromLatin1(c.acao), valor(c.fechamento), c.n, datIni, c.datFim, emExecucao);
      EXPECT_EQ(g_cotaco.ec, c.ec);
      EXPECT_EQ(c4(g_cotaco.variacao_ult), QLatin1String(c.variacao));
      EXPECT_EQ(c4(g_vlr_soma_variacao), QLatin1String(c.variacao));
      EXPECT_EQ(g_cotaco.cod_coluna, QString());
      if (c.dfmSemCotacao) {
        EXPECT_EQ(c4(g_cotaco.var_nro_dias), QStringLiteral("0.0000"));
        EXPECT_EQ(il(g_cotaco.ind_lat), QStringLiteral("0.0000"));
        EXPECT_EQ(c4(g_cotaco.ifr), QStringLiteral("50.0000"));
        EXPECT_EQ(c4(g_cotaco.pv), QStringLiteral("0.0000"));
        EXPECT_EQ(g_cotaco.nn, 0);
        EXPECT_EQ(g_cotaco.np, 0);
        EXPECT_EQ(g_cotaco.sv, 0);
        EXPECT_EQ(c4(g_cotaco.dfm), QLatin1String(c.dfmSemCotacao));
        EXPECT_EQ(c4(g_cotaco.variacao_ant), QStringLiteral("0.0000"));
      }
    }
  }
}

TEST_F(IndicadoresCasos, TheOldestQuoteReadAndTheTrendMarksAreLeftForTheCaller)
{
  auto indice = [](const char *codigo) {
    for (size_t i = 0; i < g_cotmax.size(); ++i)
      if (g_cotmax[i].cod_acao == QLatin1String(codigo))
        return static_cast<int32_t>(i);
    return -1;
  };
  // One element per stock of the market, from its oldest quote.
  EXPECT_EQ(g_cotmax.size(), 14u);  // SEMC3's only quote counts; the option does not
  EXPECT_EQ(indice("OPCA70"), -1);
  EXPECT_EQ(c4(ObtemValorCotMax(QStringLiteral("CARO3"), QStringLiteral("F"))), QStringLiteral("1500.0000"));
  EXPECT_EQ(g_ind_cotmax, indice("CARO3"));
  EXPECT_EQ(c4(ObtemValorCotMax(QStringLiteral("CARO3"), QStringLiteral("M"))), QStringLiteral("1520.0000"));
  g_ind_cotmax = 5;
  EXPECT_EQ(c4(ObtemValorCotMax(QStringLiteral("caro3"), QStringLiteral("F"))), QStringLiteral("0.0000"));
  EXPECT_EQ(g_ind_cotmax, 5);

  g_acao.cod_acao = QStringLiteral("outro");
  const TDateTime datIni = preparaJanela(3, dia(7));
  apura(QStringLiteral("CARO3"), valor("1200"), 3, datIni, dia(7), true);
  EXPECT_EQ(DateToStr(g_acao.dat_acao), QStringLiteral("04/03/2024"));
  EXPECT_EQ(c4(g_acao.vlr_fechamento), QStringLiteral("1180.0000"));
  EXPECT_EQ(c4(g_acao.vlr_maximo), QStringLiteral("1190.0000"));
  EXPECT_EQ(c4(g_acao.vlr_minimo), QStringLiteral("1170.0000"));
  EXPECT_EQ(g_acao.cod_acao, QStringLiteral("outro"));
  // 1500 / 1200 >= 1: the stock stands below its oldest close.
  EXPECT_EQ(ObtemInclinacaoCotMax(QStringLiteral("CARO3")), -1);
  EXPECT_EQ(g_ind_cotmax, indice("CARO3"));

  const TDateTime datIniExemplo = preparaJanela(4, dia(13));
  apura(QStringLiteral("EXEM3"), valor("10.50"), 4, datIniExemplo, dia(13), false);
  EXPECT_EQ(ObtemInclinacaoCotMax(QStringLiteral("EXEM3")), 1);  // 10.30 / 10.50 < 1
  EXPECT_EQ(ObtemInclinacaoCotMax(QStringLiteral("PLAN3")), 0);  // not computed since the load
  EXPECT_EQ(ObtemInclinacaoCotMax(QStringLiteral("OPCA70")), 0);
  CarregaCotMax();
  EXPECT_EQ(ObtemInclinacaoCotMax(QStringLiteral("EXEM3")), 0);
}

TEST_F(IndicadoresCasos, AStockMissingFromTheReferencesAndTheCountsGetsFactorsOneAndNoCount)
{
  g_cotmax.erase(std::remove_if(g_cotmax.begin(), g_cotmax.end(),
                                [](const gt_cotmax &e) { return e.cod_acao == QLatin1String("CARO3"); }),
                 g_cotmax.end());
  const TDateTime datIni = preparaJanela(3, dia(7));
  g_lis_nro_cotacoes.removeIf([](const QString &l) { return l.startsWith(QLatin1String("CARO3 ")); });
  std::vector<SmallInt> marcas;
  for (gt_cotmax &e : g_cotmax)
    marcas.push_back(e.vlr_inclinacao = 1);
  g_ind_cotmax = 3;
  for (bool emExecucao : {false, true}) {
    apura(QStringLiteral("CARO3"), valor("1200"), 3, datIni, dia(7), emExecucao);
    // (1 x 1210/1180 x 2 + 1 x 1215/1170 x 3) / 2 = 2.5831
    EXPECT_EQ(il(g_cotaco.ind_lat), QStringLiteral("2.5800"));
    EXPECT_EQ(g_cotaco.ec, 0);
    EXPECT_EQ(c4(g_cotaco.variacao_ult), QStringLiteral("0.8400"));
    EXPECT_EQ(g_ind_cotmax, 3);
    EXPECT_EQ(ObtemInclinacaoCotMax(QStringLiteral("CARO3")), 0);
    std::vector<SmallInt> depois;
    for (const gt_cotmax &e : g_cotmax)
      depois.push_back(e.vlr_inclinacao);
    EXPECT_EQ(depois, marcas);
  }
}

// ------------------------------------------------------------- holidays

// The holidays come from the table: the window's first day and the earlier
// close step over them, and a quote the exchange made on one counts among
// the stock's quotes (CalculaIndicadoresJanela's tests hold the rest of this
// window's line).
TEST_F(Indicadores, TheTablesHolidaysReachTheWindowAndTheHolidaysQuoteIsCounted)
{
  // Tuesday 12 is a local holiday on which the exchange traded.
  executaLocal({QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                          " values ('2024-03-12', 'MUNICIPAL', 'S', 'S')")});
  CarregaFeriados();
  acao(QStringLiteral("FERI3"));
  fechamentos(QStringLiteral("FERI3"),
              {{dia(7), "9"}, {dia(8), "10"}, {dia(11), "11"}, {dia(12), "12"}, {dia(13), "12.10"}});
  carregaLimites();
  CarregaCotMax();
  // Two business days back from Wednesday: Monday, Friday.
  const TDateTime datIni = preparaJanela(2, dia(13));
  EXPECT_EQ(DateToStr(datIni), QStringLiteral("08/03/2024"));
  for (bool emExecucao : {false, true}) {
    apura(QStringLiteral("FERI3"), valor("12.10"), 2, datIni, dia(13), emExecucao);
    // 12.10 / 11 (Monday, not the holiday): +10 %.
    EXPECT_EQ(c4(g_cotaco.variacao_ult), QStringLiteral("10.0000"));
    // Monday to Wednesday, the holiday's quote included.
    EXPECT_EQ(g_cotaco.ec, 3);
  }
}

// ------------------------------------------ in-memory runs against the plain way

// A small deterministic generator, so every run draws the same data.
class Sorteio {
public:
  explicit Sorteio(quint64 semente) : m_estado(semente) {}
  quint64 proximo()
  {
    m_estado += 0x9E3779B97F4A7C15ull;
    quint64 z = m_estado;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1
  int ate(int n) { return static_cast<int>(proximo() % static_cast<quint64>(n)); }
  bool chance(int porcento) { return ate(100) < porcento; }

private:
  quint64 m_estado;
};

struct Resultado {
  QString codigo;
  QString descricao;
};

TEST_F(Indicadores, RunsInMemoryGiveWhatTheStatementsStockByStockGive)
{
  Sorteio s(20240313);
  // Fourteen months of business days with the year's holidays; the market
  // traded on two of them and on one Saturday.
  const QList<QDate> feriados = {QDate(2023, 2, 20), QDate(2023, 2, 21), QDate(2023, 4, 7),  QDate(2023, 4, 21),
                                 QDate(2023, 5, 1),  QDate(2023, 6, 8),  QDate(2023, 9, 7),  QDate(2023, 10, 12),
                                 QDate(2023, 11, 2), QDate(2023, 11, 15), QDate(2023, 12, 25), QDate(2024, 1, 1),
                                 QDate(2024, 2, 12), QDate(2024, 2, 13)};
  QStringList insercoes;
  for (const QDate &f : feriados)
    insercoes << QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                                " values ('%1', 'F', 'S', 'S')")
                     .arg(f.toString(Qt::ISODate));
  executaLocal(insercoes);
  CarregaFeriados();
  const QSet<QDate> pregoesEspeciais = {QDate(2023, 6, 8), QDate(2024, 2, 13), QDate(2023, 9, 9)};

  const QList<QDate> uteis = diasUteis(QDate(2023, 1, 2), QDate(2024, 2, 29), feriados);

  // Stock profiles: coarse and fine prices, gaps, new stocks, flat and zero
  // prices, prices above R$ 1.000, a stock quoted on the special days.
  const int nroAcoes = 32;
  QStringList codigos;
  for (int a = 0; a < nroAcoes; ++a) {
    const QString codigo = QStringLiteral("AL%1").arg(a, 2, 10, QLatin1Char('0'));
    codigos << codigo;
    acao(codigo);
    const int perfil = a % 8;
    int64_t preco = perfil == 6 ? 15000000 + s.ate(20000000) : perfil == 1 ? 300000 + s.ate(100000) : 100000;
    std::vector<Linha> linhas;
    QList<QDate> dias = uteis;
    if (perfil == 7)
      for (const QDate &d : pregoesEspeciais)
        dias << d;
    std::sort(dias.begin(), dias.end());
    const int inicio = perfil == 3 ? static_cast<int>(dias.size()) - 1 - s.ate(20) : 0;
    for (int i = std::max(inicio, 0); i < dias.size(); ++i) {
      if (perfil == 2 ? s.chance(45) : s.chance(5))
        continue;
      if (perfil == 0)
        preco = std::max<int64_t>(500, preco + 500 * (s.ate(5) - 2));  // steps of 0.05: ties and neighbours
      else if (perfil == 4)
        preco = s.chance(10) ? preco + 100 : preco;  // mostly unchanged
      else
        preco = std::max<int64_t>(1, preco + (s.ate(2001) - 1000) * (preco / 100000 + 1));
      int64_t fech = preco, max = preco + s.ate(3) * (preco / 100), min = std::max<int64_t>(0, preco - s.ate(3) * (preco / 100));
      if (perfil == 5 && s.chance(12))
        (s.chance(50) ? fech : min) = 0;
      linhas.push_back({FromQDate(dias[i]), Currency::fromRaw(fech), Currency::fromRaw(max), Currency::fromRaw(min)});
    }
    cotacoes(codigo, linhas);
  }
  // Another market, traded every day: never read under this market's condition.
  opcaoDiaria(uteis);
  carregaLimites();
  CarregaCotMax();
  // Two stocks listed after the load.
  g_cotmax.erase(g_cotmax.begin() + 4);
  g_cotmax.erase(g_cotmax.begin() + 10);

  QList<QDate> datasFim = uteis;
  for (const QDate &d : pregoesEspeciais)
    datasFim << d;
  // The business days right after a holiday or a special session, where the
  // earlier close has to step over them.
  QList<QDate> depoisDeFeriado;
  for (const QDate &d : uteis)
    if (feriados.contains(d.addDays(-1)) || pregoesEspeciais.contains(d.addDays(-1))
        || (d.dayOfWeek() == 1 && pregoesEspeciais.contains(d.addDays(-2))))
      depoisDeFeriado << d;
  const Word tamanhos[] = {1, 2, 3, 5, 8, 13, 20, 21, 34, 40, 55, 60, 250};

  auto marcas = [] {
    QList<SmallInt> m;
    for (const gt_cotmax &e : g_cotmax)
      m << e.vlr_inclinacao;
    return m;
  };

  int janelas = 0, chamadas = 0;
  for (int w = 0; w < 48; ++w) {
    // Every fourth window ends in the first weeks, where the earliest quote
    // date bounds the window and the earlier-close probes; every fourth just
    // after a holiday.
    const QDate fim = w % 4 == 0   ? uteis[s.ate(12)]
                      : w % 4 == 1 ? depoisDeFeriado[s.ate(static_cast<int>(depoisDeFeriado.size()))]
                                   : datasFim[s.ate(static_cast<int>(datasFim.size()))];
    const TDateTime datFim = FromQDate(fim);
    // Every fourth window is short and its first day often a weekend or a
    // holiday, so that the last probe of the earlier close lies before it.
    const bool curta = w % 4 == 2;
    const Word n = curta         ? static_cast<Word>(1 + s.ate(3))
                   : w % 12 == 3 ? Word(250)
                   : s.chance(20) ? tamanhos[s.ate(13)]
                                  : static_cast<Word>(1 + s.ate(60));
    TDateTime datIni = preparaJanela(n, datFim);
    if (curta || s.chance(10))
      datIni -= 1 + s.ate(3);
    if (s.chance(10))
      g_dat_cotacao = 0;
    else if (s.chance(10))
      g_dat_cotacao = datFim - 1 - s.ate(5);
    if (s.chance(20) && !g_lis_nro_cotacoes.isEmpty())
      g_lis_nro_cotacoes.removeAt(s.ate(static_cast<int>(g_lis_nro_cotacoes.size())));

    // The stocks a caller computes: those quoted on the last day; and some
    // that are not (unquoted that day, another market, unknown).
    QStringList doDia;
    {
      TQuery &q = m_dtm->ibqeryAuxiliar2();
      q.SqlClear();
      q.SqlAdd(QStringLiteral("select a.COD_ACAO from COTACAO a, ACAO b where a.COD_ACAO = b.COD_ACAO"
                              " and a.DAT_ACAO = :DatAcao and") + m_mercado);
      acrescenta(q, {" order by 1"});
      q.ParamByName(QStringLiteral("DatAcao")).AsDate(datFim);
      q.Open();
      for (; !q.Eof(); q.Next())
        doDia << q.Fields(0).AsString().trimmed();
      q.Close();
    }
    QStringList acoes = doDia;
    acoes << QStringLiteral("OP01") << QStringLiteral("NADA3") << codigos[s.ate(nroAcoes)];
    int foraDaExecucao = 0;
    for (const QString &c : acoes)
      foraDaExecucao += !doDia.contains(c);

    const QList<SmallInt> marcasAntes = marcas();
    const int32_t indiceAntes = g_ind_cotmax;
    auto calcula = [&](auto &&motor) {
      for (size_t i = 0; i < g_cotmax.size(); ++i)
        g_cotmax[i].vlr_inclinacao = marcasAntes[static_cast<qsizetype>(i)];
      g_ind_cotmax = indiceAntes;
      g_vlr_soma_variacao = {};
      g_acao = gt_acao();
      QList<Resultado> r;
      for (const QString &codigo : acoes) {
        g_cotaco = gt_cotaco();
        g_cotaco.cod_acao = codigo;
        g_cotaco.vlr_fechamento = Currency::fromRaw(s.ate(1000000));
        g_cotaco.nn = g_cotaco.np = 9;
        g_cotaco.cod_coluna = QStringLiteral("01");
        motor();
        r << Resultado{codigo, descreve(g_cotaco, g_acao, g_ind_cotmax)};
      }
      QStringList m;
      for (SmallInt v : marcas())
        m << QString::number(v);
      r << Resultado{QStringLiteral("(trend marks and sum)"),
                     m.join(QLatin1Char(',')) + QStringLiteral(" soma=") + c4(g_vlr_soma_variacao)};
      return r;
    };
    // The same closes for every computation of the window.
    const quint64 semente = s.proximo();

    s = Sorteio(semente);
    ZeraLeituraIndicadores();
    // The windows of an earlier run are forgotten: this one reads its own.
    TAlteracoesCotacoes::NovaGeracaoCotacoes();
    AbreJanelasIndicadores(m_mercado, n, datIni, datFim);
    const QList<Resultado> rapido = calcula([&] { ApuraIndicadoresAcao(m_mercado, n, datIni, datFim); });
    FechaJanelasIndicadores();
    // One statement for the run, one for each stock outside it.
    EXPECT_EQ(ObtemLeituraIndicadores().comandos, 1 + foraDaExecucao);

    s = Sorteio(semente);
    const QList<Resultado> sozinho = calcula([&] { ApuraIndicadoresAcao(m_mercado, n, datIni, datFim); });

    s = Sorteio(semente);
    const QList<Resultado> literal = calcula([&] { ApuraIndicadoresAcaoLiteral(m_mercado, n, datIni, datFim); });

    ASSERT_EQ(rapido.size(), literal.size());
    int falhas = 0;
    for (int i = 0; i < literal.size() && falhas < 5; ++i) {
      const std::string contexto = QStringLiteral("%1 N=%2 %3..%4 Q=%5")
                                       .arg(literal[i].codigo)
                                       .arg(n)
                                       .arg(DateToStr(datIni), DateToStr(datFim), DateToStr(g_dat_cotacao))
                                       .toStdString();
      EXPECT_EQ(rapido[i].descricao, literal[i].descricao) << contexto;
      EXPECT_EQ(sozinho[i].descricao, literal[i].descricao) << contexto;
      falhas += rapido[i].descricao != literal[i].descricao || sozinho[i].descricao != literal[i].descricao;
    }
    ++janelas;
    chamadas += static_cast<int>(acoes.size());
    s = Sorteio(semente + 1);
  }
  EXPECT_EQ(janelas, 48);
  EXPECT_GT(chamadas, 48 * 20);
}

}  // namespace

// ------------------------------------------------ what was read, and kept

// The second of two runs over the same window after a change to the quotes
// or the stocks gives what the statements stock by stock give, never what
// the first run read.
TEST_F(IndicadoresCasos, ARunAfterAChangeToTheQuotesSeesTheChange)
{
  struct Mudanca {
    const char *nome;
    QStringList comandos;
    bool confirma;  // false: rolled back before the second run
  };
  const QString exem = QStringLiteral("COD_ACAO = 'EXEM3'");
  const Mudanca mudancas[] = {
      {"price correction",
       {QStringLiteral("update COTACAO set VLR_FECHAMENTO = 9.10 where %1 and DAT_ACAO = '2024-03-12'").arg(exem)},
       true},
      {"split",
       {QStringLiteral("update COTACAO set VLR_FECHAMENTO = VLR_FECHAMENTO / 2, VLR_MAXIMO = VLR_MAXIMO / 2,"
                       " VLR_MINIMO = VLR_MINIMO / 2 where %1 and DAT_ACAO < '2024-03-13'")
            .arg(exem)},
       true},
      {"import of a missing day",
       {QStringLiteral("delete from COTACAO where %1 and DAT_ACAO = '2024-03-11'").arg(exem),
        QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO, VLR_MAXIMO, VLR_MINIMO)"
                       " values ('EXEM3', '2024-03-11', 12, 12.5, 11)")},
       true},
      {"rolled back correction",
       {QStringLiteral("update COTACAO set VLR_FECHAMENTO = 1 where %1").arg(exem)}, false},
      {"code change",
       {QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('EXEN3', 'EXEN3', '010')"),
        QStringLiteral("update COTACAO set COD_ACAO = 'EXEN3' where %1 and DAT_ACAO < '2024-03-13'").arg(exem)},
       true},
      {"stock moved to another market",
       {QStringLiteral("update ACAO set COD_TIPO_MERCADO = '070' where %1").arg(exem)}, true},
  };
  auto calcula = [&](bool literal) {
    const TDateTime datIni = preparaJanela(4, dia(13));
    g_cotaco = gt_cotaco();
    g_cotaco.cod_acao = QStringLiteral("EXEM3");
    g_cotaco.vlr_fechamento = valor("10.50");
    if (literal) {
      ApuraIndicadoresAcaoLiteral(m_mercado, 4, datIni, dia(13));
    } else {
      AbreJanelasIndicadores(m_mercado, 4, datIni, dia(13));
      ApuraIndicadoresAcao(m_mercado, 4, datIni, dia(13));
      FechaJanelasIndicadores();
    }
    return descreve(g_cotaco, g_acao, g_ind_cotmax) + QStringLiteral(" counts=")
           + g_lis_nro_cotacoes.join(QLatin1Char(','));
  };
  for (const Mudanca &m : mudancas) {
    SCOPED_TRACE(m.nome);
    const QString antes = calcula(false);
    ZeraLeituraIndicadores();
    EXPECT_EQ(calcula(false), antes);
    EXPECT_EQ(ObtemLeituraIndicadores().comandos, 0) << "the same run again is served from memory";

    TQuery &q = m_dtm->ibqeryAuxiliar2();
    for (const QString &sql : m.comandos) {
      q.SqlClear();
      q.SqlAdd(sql);
      q.ExecSQL();
    }
    // Inside the writing transaction the run sees the change too.
    const QString pendente = calcula(false);
    EXPECT_EQ(pendente, calcula(true));
    EXPECT_NE(pendente, antes);
    if (m.confirma)
      m_dtm->ibtransAcoes().Commit();
    else
      m_dtm->ibtransAcoes().Rollback();
    const QString depois = calcula(false);
    EXPECT_EQ(depois, calcula(true));
    EXPECT_EQ(depois == antes, !m.confirma);
  }
}

// ------------------------------------------- the two ways of reading a run

// A run's windows read through the client library give, stock by stock and
// field by field, what the Qt driver's reading gives: codes of every length,
// null, zero and large prices, windows of one quote to a whole year.
TEST_F(Indicadores, TheClientLibraryReadingGivesTheQtDriversLinesFieldByField)
{
  Sorteio s(2028);
  const QList<QDate> uteis = diasUteis(QDate(2023, 1, 2), QDate(2024, 1, 31));
  const QStringList codigos = {QStringLiteral("A3"),         QStringLiteral("BBAS3"),  QStringLiteral("PETR4"),
                               QStringLiteral("TAEE11"),     QStringLiteral("VALE3F"), QStringLiteral("ABCDEFGHIJ12"),
                               QStringLiteral("CARO3"),      QStringLiteral("NULO3"),  QStringLiteral("ZERO3"),
                               QStringLiteral("NOVA3")};
  QStringList nulos;
  for (int a = 0; a < codigos.size(); ++a) {
    const QString &codigo = codigos[a];
    acao(codigo);
    int64_t preco = codigo == QLatin1String("CARO3") ? 25000000 : 100000 + 1000 * a;
    std::vector<Linha> linhas;
    const int inicio = codigo == QLatin1String("NOVA3") ? static_cast<int>(uteis.size()) - 7 : 0;
    for (int i = inicio; i < uteis.size(); ++i) {
      if (s.chance(5))
        continue;
      preco = std::max<int64_t>(1, preco + (s.ate(2001) - 1000) * (preco / 100000 + 1));
      Linha l{FromQDate(uteis[i]), Currency::fromRaw(preco), Currency::fromRaw(preco + s.ate(5000)),
              Currency::fromRaw(std::max<int64_t>(0, preco - s.ate(5000)))};
      if (codigo == QLatin1String("ZERO3") && s.chance(15))
        l.fechamento = l.minimo = Currency();
      if (codigo == QLatin1String("NULO3") && s.chance(20))
        nulos << QStringLiteral("update COTACAO set VLR_%1 = null where COD_ACAO = 'NULO3' and DAT_ACAO = '%2'")
                     .arg(QLatin1String(s.chance(50) ? "MAXIMO" : "MINIMO"), uteis[i].toString(Qt::ISODate));
      linhas.push_back(l);
    }
    cotacoes(codigo, linhas);
  }
  executaLocal(nulos);
  ASSERT_FALSE(nulos.isEmpty());
  carregaLimites();
  CarregaCotMax();

  const Word tamanhos[] = {1, 2, 4, 20, 60, 250};
  int comparadas = 0;
  for (int w = 0; w < 12; ++w) {
    const Word n = tamanhos[w % 6];
    const TDateTime datFim = FromQDate(uteis[static_cast<int>(uteis.size()) - 1 - s.ate(30)]);
    const TDateTime datIni = preparaJanela(n, datFim);
    const auto calcula = [&](t_via_janelas via) {
      DefineViaJanelas(via);
      TAlteracoesCotacoes::NovaGeracaoCotacoes();  // each way reads the run itself
      ZeraLeituraIndicadores();
      const QStringList linhas = linhasDaExecucao(codigos, n, datIni, datFim);
      DefineViaJanelas(t_via_janelas::Cliente);
      return std::make_pair(linhas, ObtemLeituraIndicadores());
    };
    const auto [cliente, leituraCliente] = calcula(t_via_janelas::Cliente);
    const auto [qt, leituraQt] = calcula(t_via_janelas::Qt);
    SCOPED_TRACE(QStringLiteral("N=%1 %2..%3").arg(n).arg(DateToStr(datIni), DateToStr(datFim)).toStdString());
    ASSERT_EQ(cliente.size(), qt.size());
    for (int i = 0; i < qt.size(); ++i)
      EXPECT_EQ(cliente[i], qt[i]);
    // The same rows, in one statement each, for the stocks quoted that day.
    EXPECT_EQ(leituraCliente.linhas, leituraQt.linhas);
    EXPECT_EQ(leituraCliente.comandos, leituraQt.comandos);
    EXPECT_EQ(leituraCliente.comandosCliente, 1);
    EXPECT_EQ(leituraQt.comandosCliente, 0);
    EXPECT_GT(leituraQt.linhas, 0);
    comparadas += static_cast<int>(qt.size());
  }
  EXPECT_EQ(comparadas, 12 * 11);

  // A quote not yet committed: the client library's transaction would not
  // see it, so the run is read through the Qt driver, inside the writing one.
  const TDateTime amanha = FromQDate(uteis.last().addDays(1));
  TQuery &q = m_dtm->ibqeryAuxiliar2();
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO, VLR_MAXIMO, VLR_MINIMO)"
                          " values ('A3', :DatAcao, 1, 1, 1)"));
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(amanha);
  q.ExecSQL();
  const auto linha = [&](bool literal) {
    g_cotaco = gt_cotaco();
    g_cotaco.cod_acao = QStringLiteral("A3");
    g_cotaco.vlr_fechamento = Currency::fromInt(1);
    g_acao = gt_acao();
    if (literal)
      ApuraIndicadoresAcaoLiteral(m_mercado, 2, amanha - 3, amanha);
    else
      ApuraIndicadoresAcao(m_mercado, 2, amanha - 3, amanha);
    return descreve(g_cotaco, g_acao, g_ind_cotmax);
  };
  ZeraLeituraIndicadores();
  AbreJanelasIndicadores(m_mercado, 2, amanha - 3, amanha);
  const QString pendente = linha(false);
  FechaJanelasIndicadores();
  EXPECT_EQ(ObtemLeituraIndicadores().comandos, 1);
  EXPECT_EQ(ObtemLeituraIndicadores().comandosCliente, 0);
  EXPECT_EQ(pendente, linha(true));
  m_dtm->ibtransAcoes().Rollback();
}

// Read ahead, the run's windows give the counts the count statement gives
// (the same list, line for line) and the same lines, read whole or in
// shares of the codes (one share starting at a stock's own code, another
// holding the 12-character one); they are read only where they can serve.
TEST_F(Indicadores, TheWindowsReadAheadGiveTheCountStatementsListAndTheSameLines)
{
  Sorteio s(2029);
  const QList<QDate> uteis = diasUteis(QDate(2023, 6, 1), QDate(2024, 1, 31));
  const int ultimo = static_cast<int>(uteis.size()) - 1;
  // Some stocks stop trading before the window's last day, one only in the
  // days before the counts' range, one much earlier; another market's
  // stock trades every day.
  struct Perfil {
    QString codigo;
    int de, ate;
  };
  const std::vector<Perfil> perfis = {{QStringLiteral("A3"), 0, ultimo},
                                      {QStringLiteral("PARA3"), 0, ultimo - 3},
                                      {QStringLiteral("ANTES3"), ultimo - 80, ultimo - 60},
                                      {QStringLiteral("VELHA3"), 0, 20},
                                      {QStringLiteral("ABCDEFGHIJ12"), 0, ultimo},
                                      {QStringLiteral("NOVA3"), ultimo - 5, ultimo},
                                      {QStringLiteral("RARA3"), 0, ultimo}};
  for (const Perfil &p : perfis) {
    acao(p.codigo);
    std::vector<Linha> linhas;
    int64_t preco = 100000;
    for (int i = p.de; i <= p.ate; ++i) {
      if (s.chance(p.codigo == QLatin1String("RARA3") ? 70 : 5))
        continue;
      preco = std::max<int64_t>(1, preco + (s.ate(2001) - 1000));
      linhas.push_back({FromQDate(uteis[i]), Currency::fromRaw(preco), Currency::fromRaw(preco + s.ate(900)),
                        Currency::fromRaw(std::max<int64_t>(0, preco - s.ate(900)))});
    }
    cotacoes(p.codigo, linhas);
  }
  opcaoDiaria(uteis);
  carregaLimites();
  CarregaCotMax();

  QStringList codigos;
  for (const Perfil &p : perfis)
    codigos << p.codigo;
  codigos << QStringLiteral("OP01");
  // A run as the callers do it: the counts, then the windows and each stock.
  const auto executa = [&](Word n, TDateTime datIni, TDateTime datFim, TDateTime inicioContagem, bool adiante) {
    TAlteracoesCotacoes::NovaGeracaoCotacoes();
    ZeraLeituraIndicadores();
    if (adiante)
      AntecipaJanelasIndicadores(m_mercado, datIni, datFim, inicioContagem);
    const t_leitura_indicadores adiantada = ObtemLeituraIndicadores();
    CarregaNroCotacoesAcoes(inicioContagem, datFim);
    QStringList resultado = g_lis_nro_cotacoes;
    ZeraLeituraIndicadores();
    resultado << linhasDaExecucao(codigos, n, datIni, datFim);
    return std::make_pair(resultado, adiantada);
  };

  const Word tamanhos[] = {1, 2, 20, 60, 250};
  for (int partes : {1, 3}) {
    DefinePartesLeituraAntecipada(partes);
    for (Word n : tamanhos)
      for (int recuo : {0, 2, 40}) {
        const TDateTime datFim = FromQDate(uteis[ultimo - recuo]);
        const TDateTime datIni = SomaDiasUteis(static_cast<SmallInt>(-n), QStringLiteral("N"), datFim,
                                               g_dat_cot_maxima, g_dat_cot_minima);
        const TDateTime inicioContagem =
            SomaDiasUteis(1, QStringLiteral("N"), datIni, g_dat_cot_maxima, g_dat_cot_minima);
        g_dat_cotacao = datFim;
        SCOPED_TRACE(QStringLiteral("%1 share(s), N=%2 %3..%4")
                         .arg(partes)
                         .arg(n)
                         .arg(DateToStr(datIni), DateToStr(datFim))
                         .toStdString());
        const auto [porComando, semLeitura] = executa(n, datIni, datFim, inicioContagem, false);
        const auto [adiantado, leitura] = executa(n, datIni, datFim, inicioContagem, true);
        EXPECT_EQ(semLeitura.comandos, 0);
        EXPECT_EQ(leitura.comandos, partes);
        EXPECT_EQ(leitura.comandosCliente, partes);
        ASSERT_EQ(adiantado.size(), porComando.size());
        for (int i = 0; i < porComando.size(); ++i)
          EXPECT_EQ(adiantado[i], porComando[i]);
      }
  }

  // Where the read ahead cannot serve, nothing is read: another condition
  // than the market's, counts already kept, a range the windows do not hold,
  // and an uncommitted quote (the client library would not see it).
  const TDateTime datFim = FromQDate(uteis[ultimo]);
  const TDateTime datIni = FromQDate(uteis[ultimo - 20]);
  const TDateTime inicioContagem = FromQDate(uteis[ultimo - 19]);
  DefinePartesLeituraAntecipada(1);
  const auto leAdiante = [&](const QString &fragmento, TDateTime contagem) {
    ZeraLeituraIndicadores();
    AntecipaJanelasIndicadores(fragmento, datIni, datFim, contagem);
    return ObtemLeituraIndicadores().comandos;
  };
  TAlteracoesCotacoes::NovaGeracaoCotacoes();
  EXPECT_EQ(leAdiante(m_mercado + QStringLiteral(" and b.IDF_SETOR is null"), inicioContagem), 0);
  EXPECT_EQ(leAdiante(m_mercado, datIni - 30), 0);
  CarregaNroCotacoesAcoes(inicioContagem, datFim);
  EXPECT_EQ(leAdiante(m_mercado, inicioContagem), 0);
  TAlteracoesCotacoes::NovaGeracaoCotacoes();
  TQuery &q = m_dtm->ibqeryAuxiliar2();
  escreve(q, {"update COTACAO set VLR_FECHAMENTO = 2 where COD_ACAO = 'A3' and DAT_ACAO = :DatAcao"});
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(datFim);
  q.ExecSQL();
  EXPECT_EQ(leAdiante(m_mercado, inicioContagem), 0);
  m_dtm->ibtransAcoes().Rollback();
  TAlteracoesCotacoes::NovaGeracaoCotacoes();
  EXPECT_EQ(leAdiante(m_mercado, inicioContagem), 1);
  DefinePartesLeituraAntecipada(0);
}

// The read ahead is split in shares only while the engine's pages are cold:
// on the first read of an attachment of the local connection. Later reads on
// it (a date or N change) are one statement in this thread, and a new
// attachment is split again; a share count set for the program holds always.
TEST_F(Indicadores, OnlyTheFirstReadAheadOnAnAttachmentIsSplitInShares)
{
  const QList<QDate> uteis = diasUteis(QDate(2024, 1, 2), QDate(2024, 2, 29));
  const int ultimo = static_cast<int>(uteis.size()) - 1;
  const QStringList codigos = {QStringLiteral("A3"), QStringLiteral("B3"), QStringLiteral("C4"), QStringLiteral("D3"),
                               QStringLiteral("E11")};
  for (const QString &codigo : codigos) {
    acao(codigo);
    std::vector<Linha> linhas;
    for (int i = 0; i <= ultimo; ++i)
      linhas.push_back({FromQDate(uteis[i]), Currency::fromInt(10 + i % 3), Currency::fromInt(13), Currency::fromInt(9)});
    cotacoes(codigo, linhas);
  }
  carregaLimites();
  CarregaCotMax();
  const TDateTime datFim = FromQDate(uteis[ultimo]);
  const TDateTime datIni = FromQDate(uteis[ultimo - 20]);
  const TDateTime inicioContagem = FromQDate(uteis[ultimo - 19]);
  // The statements of one read ahead, each share's one.
  const auto leAdiante = [&] {
    TAlteracoesCotacoes::NovaGeracaoCotacoes();
    ZeraLeituraIndicadores();
    AntecipaJanelasIndicadores(m_mercado, datIni, datFim, inicioContagem);
    return ObtemLeituraIndicadores().comandos;
  };
  const auto reconecta = [&] {
    m_dtm->ibdtbAcoes().Close();
    m_dtm->ibdtbAcoes().Open();
    CarregaCotMax();
  };
  DefinePartesLeituraAntecipada(0);
  const int64_t fria = std::min<int64_t>(ObtemPartesLeituraAntecipada(), codigos.size());
  reconecta();
  EXPECT_EQ(leAdiante(), fria);
  EXPECT_EQ(leAdiante(), 1);
  EXPECT_EQ(leAdiante(), 1);
  reconecta();
  EXPECT_EQ(leAdiante(), fria);
  EXPECT_EQ(leAdiante(), 1);
  DefinePartesLeituraAntecipada(3);
  EXPECT_EQ(leAdiante(), 3);
  DefinePartesLeituraAntecipada(0);
}
