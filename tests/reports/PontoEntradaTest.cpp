#include "reports/PontoEntrada.h"

#include "core/base/DiasUteis.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "tests/reports/MercadoRanking.h"
#include "tests/support/Imagens.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

Currency moeda(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// One stock's series in the computation's order, newest first, its days
// counted back from `fim`: "valor/maximo" or "valor/maximo/fechamento";
// the close is the value unless given, the volume 1.000 x (position + 1).
std::vector<t_cotacao_entrada> serie(std::initializer_list<const char *> linhas, TDateTime fim)
{
  std::vector<t_cotacao_entrada> s;
  TDateTime d = fim;
  for (const char *l : linhas) {
    const QStringList p = QString::fromLatin1(l).split(u'/');
    t_cotacao_entrada c;
    c.dat_cotacao = d;
    c.vlr_valor = *Currency::parse(p[0]);
    c.vlr_maximo = *Currency::parse(p.value(1, p[0]));
    c.vlr_fechamento = *Currency::parse(p.value(2, p[0]));
    c.vlr_volume = Currency::fromInt(1000 * static_cast<int64_t>(s.size() + 1));
    s.push_back(c);
    d -= 1;
  }
  return s;
}

// "level(days) level(days) resistance distance volume", "-" for no second
// support, "nada" for no result.
QString resumo(const std::optional<t_ponent> &p)
{
  if (!p)
    return QStringLiteral("nada");
  const QString segundo = p->nro_dias_2 > 0
                              ? QStringLiteral("%1(%2)").arg(p->vlr_suporte_2.toPlainString(2)).arg(p->nro_dias_2)
                              : QStringLiteral("-");
  return QStringLiteral("%1(%2) %3 R%4 D%5 V%6")
      .arg(p->vlr_suporte_1.toPlainString(2))
      .arg(p->nro_dias_1)
      .arg(segundo, p->vlr_maximo.toPlainString(2), p->vlr_dif_fecham.toPlainString(2),
           QString::number(p->vlr_volume.trunc()));
}

TEST(SuportesAcao, OneSeriesGivesItsLevelsCountsResistanceAndDistance)
{
  const TDateTime d = EncodeDate(2024, 12, 16);
  const struct {
    const char *caso;
    std::vector<t_cotacao_entrada> serie;
    TDateTime data;
    const char *esperado;
  } casos[] = {
      // The anchor's day counts; the resistance is the touching days' mean
      // maximum: 30,35 / 3 = 10,1167.
      {"three closes in one band", serie({"10.00/10.10", "9.98/10.05", "10.03/10.20"}, d), d,
       "10.00(3) - R10.12 D0.00 V1000"},
      // Its oldest value is below its newest: no support, though 10,00
      // repeats.
      {"a stock that rose", serie({"10.50", "10.00", "10.00", "10.40"}, d), d, "nada"},
      {"newest quote not on the report date", serie({"10.00", "10.00"}, d - 1), d, "nada"},
      {"a single quote", serie({"10.00"}, d), d, "nada"},
      // 0,997 and 1,003 both round to 1,00: 1,01 and 0,99 lie outside.
      {"a level of 1,00 accepts only 1,00", serie({"1.00", "1.01", "0.99", "1.00"}, d), d,
       "1.00(2) - R1.00 D0.00 V1000"},
      // 10,00 takes 9,97 .. 10,03 but not 9,96 or 10,04; 9,96 takes 9,97
      // (9,93 .. 9,99) as the second level.
      {"band bounds included and rounded to cents", serie({"10.00", "9.96", "10.04", "9.97", "10.03"}, d), d,
       "10.00(3) 9.96(2) R10.00 D0.00 V1000"},
      // With minimum prices the distance runs from the close: 9,80 and
      // 10,20 both lie 0,20 from 10,00, so the newer stays first.
      {"equal distances keep the newer level first",
       serie({"9.80/10.30/10.00", "10.20/10.40", "9.80/10.10", "10.20/10.60"}, d), d,
       "9.80(2) 10.20(2) R10.20 D0.20 V1000"},
      // The older level is nearer: it becomes the first support with its own
      // resistance and volume.
      {"a nearer second level swaps in",
       serie({"9.50/10.30/10.00", "10.10/10.40", "9.50/10.10", "10.10/10.60"}, d), d,
       "10.10(2) 9.50(2) R10.50 D0.10 V2000"},
      // Two levels end the stock: 12,00 is never examined.
      {"no third level", serie({"10.00", "11.00", "12.00", "10.00", "11.00", "12.00"}, d), d,
       "10.00(2) 11.00(2) R10.00 D0.00 V1000"},
      {"no touch at all", serie({"10.00", "11.00", "12.00"}, d), d, "nada"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(resumo(CalculaSuportesAcao(c.serie, c.data)), QString::fromLatin1(c.esperado));
  }
}

TEST(SuportesAcao, RoundingToCentsFollowsTheHalfCentRuleExactly)
{
  const struct {
    const char *valor, *esperado;
  } arredonda[] = {
      {"9.9700", "9.97"}, {"9.9450", "9.95"}, {"9.9449", "9.94"}, {"-0.0049", "0.00"}, {"-0.0050", "-0.01"},
      {"0.9970", "1.00"},
  };
  for (const auto &c : arredonda) {
    SCOPED_TRACE(c.valor);
    EXPECT_EQ(ArredondaDuasCasas(moeda(c.valor)).toPlainString(2), QString::fromLatin1(c.esperado));
  }
  const struct {
    const char *nivel, *inferior, *superior;
  } faixas[] = {{"10.00", "9.97", "10.03"}, {"1.00", "1.00", "1.00"}, {"9.96", "9.93", "9.99"}, {"0.50", "0.50", "0.50"},
                {"100.00", "99.70", "100.30"}, {"2.5050", "2.50", "2.51"},
                // 1,0649954: from 0,499 of a cent the cent goes up.
                {"1.0682", "1.07", "1.07"}};
  for (const auto &f : faixas) {
    SCOPED_TRACE(f.nivel);
    const auto [inferior, superior] = FaixaSuporte(moeda(f.nivel));
    EXPECT_EQ(inferior.toPlainString(2), QString::fromLatin1(f.inferior));
    EXPECT_EQ(superior.toPlainString(2), QString::fromLatin1(f.superior));
  }
  const struct {
    const char *d, *d5, *esperado;
  } variacoes[] = {{"9.90", "10.00", "-1.00"}, {"10.00", "3.00", "233.33"}, {"10.00", "0", "0.00"},
                   {"1.00499", "1.00", "0.50"}, {"10.10", "10.00", "1.00"}};
  for (const auto &v : variacoes) {
    SCOPED_TRACE(v.d);
    EXPECT_EQ(VariacaoFechamentoD5(moeda(v.d), moeda(v.d5)).toPlainString(2), QString::fromLatin1(v.esperado));
  }
}

class PontoEntrada : public MercadoRankingTeste {
protected:
  void TearDown() override
  {
    m_tela.reset();
    MercadoRankingTeste::TearDown();
  }

  t_calculo_entrada calculo(bool minimos = false)
  {
    t_calculo_entrada c;
    c.dat_fim = dia(16);
    c.dat_ini = SomaDiasUteis(-5, QStringLiteral("N"), c.dat_fim, g_dat_cot_maxima, g_dat_cot_minima);
    c.dat_d5 = c.dat_ini;
    c.minimos = minimos;
    g_dat_ini_nro_cotacoes = c.dat_ini;
    g_dat_acao_ini = SomaDiasUteis(1, QStringLiteral("N"), c.dat_ini, g_dat_cot_maxima, g_dat_cot_minima);
    CarregaNroCotacoesAcoes(g_dat_acao_ini, c.dat_fim);
    return c;
  }

  QString resultado()
  {
    return tabela(QStringLiteral(
        "select COD_ACAO, cast(VLR_SUPORTE_1 as varchar(24)), NRO_DIAS_1, coalesce(cast(VLR_SUPORTE_2 as varchar(24)), '-'),"
        " coalesce(NRO_DIAS_2, 0), cast(VLR_MAXIMO as varchar(24)), cast(VLR_DIF_FECHAM as varchar(24)),"
        " cast(VLR_PER_VAR as varchar(24)) from T_REL_ENTRADA order by COD_ACAO"));
  }

  static QStringList codigos(const QList<t_ponent> &l)
  {
    QStringList out;
    for (const t_ponent &p : l)
      out << p.cod_acao;
    return out;
  }

  TfrmPontoEntrada &abre()
  {
    abreTela(m_tela);
    m_tela->editDiasCotacoes->setText(QStringLiteral("5"));
    m_tela->editDiasCotacoesExit();
    return *m_tela;
  }

  std::unique_ptr<TfrmPontoEntrada> m_tela;
};

TEST_F(PontoEntrada, ResultRowsOfTheMarketAndTheLastStockOfTheData)
{
  // ZZZZ3 ends the data: flat at 9,00 with a close of 8,90 on D, its
  // volume breaking the distance tie with FFFF3.
  QStringList sql = {QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                                    " values ('ZZZZ3', 'EMPRESA Z', 'ON', '010', 105)")};
  for (TDateTime d = dia(9); d <= dia(16); d += 1)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7)
      sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                            " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('ZZZZ3', '%1', 9, 9.20, 8.90, %2, 10, 50000)")
                 .arg(ToQDate(d).toString(Qt::ISODate), d == dia(16) ? QStringLiteral("8.90") : QStringLiteral("9.00"));
  executaLocal(sql);

  EXPECT_EQ(CalculaPontoEntrada(calculo()), 6);
  // The rising stocks are absent; EEEE3 touched 10,00 every day (D's
  // maximum 12,00 lifts its resistance); the falling ones meet 10,00 from
  // the day before D, and the same level again one day older.
  EXPECT_EQ(resultado(), QStringLiteral("EEEE3|10.0000|6|10.0000|5|10.3300|0.0000|0.0000;"
                                        "FFFF3|10.0000|5|10.0000|4|10.0000|0.1000|-1.0000;"
                                        "GGGG3|10.0000|5|10.0000|4|10.0000|0.3000|-3.0000;"
                                        "HHHH3|10.0000|5|10.0000|4|10.0000|0.6000|-6.0000;"
                                        "IIII3|10.0000|5|10.0000|4|10.0000|1.2000|-12.0000;"
                                        "ZZZZ3|9.0000|5|9.0000|4|9.2000|0.1000|-1.1100"));

  const QList<t_ponent> todos = SelecionaPontoEntrada(999, 2);
  EXPECT_EQ(codigos(todos), (QStringList{"EEEE3", "ZZZZ3", "FFFF3", "GGGG3", "HHHH3", "IIII3"}));
  EXPECT_EQ(codigos(SelecionaPontoEntrada(3, 2)), (QStringList{"EEEE3", "ZZZZ3", "FFFF3"}));
  EXPECT_EQ(codigos(SelecionaPontoEntrada(999, 6)), QStringList{"EEEE3"});
}

// The close probe the benchmarks' baseline prepares once is the report's
// own: the report runs exactly the text it gives, here and on the days it
// steps back over.
TEST_F(PontoEntrada, CloseProbeRunsTheStatementTextItGives)
{
  const struct {
    TDateTime data;
    const char *fechamento;
  } casos[] = {
      {dia(16), "11.00"},  // AAAA3's rise on D
      {dia(15), "10.00"},  // Sunday: the Friday's close
  };
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.fechamento);
    EXPECT_EQ(ObtemFechamentoAcao(q, QStringLiteral("AAAA3"), c.data), moeda(c.fechamento));
    EXPECT_EQ(q.SqlText(), TextoFechamentoAcao());
  }
}

// The progress: every quote of the window read, then the walk over the kept
// ones from 0 (the stable-stocks rule drops LLLL3's five quotes: read, not
// walked), once per stock.
TEST_F(PontoEntrada, ProgressCountsTheQuotesReadThenTheQuotesWalked)
{
  std::vector<int> lidas, percorridas;
  std::string ordem;
  CalculaPontoEntrada(
      calculo(),
      [&](int n) {
        lidas.push_back(n);
        ordem += 'l';
      },
      [&](int n) {
        percorridas.push_back(n);
        ordem += 'p';
      });
  ASSERT_EQ(lidas.size(), 71u);
  for (size_t i = 0; i < lidas.size(); ++i)
    EXPECT_EQ(lidas[i], int(i) + 1);
  EXPECT_EQ(ordem, std::string(71, 'l') + std::string(12, 'p'));
  ASSERT_EQ(percorridas.size(), 12u);
  EXPECT_EQ(percorridas.front(), 0);
  for (size_t i = 1; i < percorridas.size(); ++i)
    EXPECT_EQ(percorridas[i] - percorridas[i - 1], 6) << i;
  EXPECT_EQ(percorridas.back(), 66);
}

TEST_F(PontoEntrada, MinimumPricesMeasureTheDistanceFromTheClose)
{
  // D's minimum is 8,00: no older day near it, so 10,00 from the day
  // before is the level, at the close's distance.
  CalculaPontoEntrada(calculo(true));
  EXPECT_EQ(tabela(QStringLiteral("select COD_ACAO, NRO_DIAS_1, cast(VLR_DIF_FECHAM as varchar(24)) from T_REL_ENTRADA"
                                  " where COD_ACAO in ('AAAA3', 'EEEE3', 'IIII3') order by COD_ACAO")),
            QStringLiteral("AAAA3|5|1.0000;EEEE3|5|0.0000;IIII3|5|1.2000"));
}

TEST_F(PontoEntrada, TiesOnDistanceRankAStockWithASecondSupportFirst)
{
  executaLocal({
      "delete from T_REL_ENTRADA",
      "insert into T_REL_ENTRADA (COD_ACAO, VLR_SUPORTE_1, NRO_DIAS_1, VLR_SUPORTE_2, NRO_DIAS_2, VLR_MAXIMO, VLR_VOLUME,"
      " VLR_DIF_FECHAM, VLR_PER_VAR) values ('AAAA3', 10, 3, null, null, 11, 900, 0.5, 0)",
      "insert into T_REL_ENTRADA (COD_ACAO, VLR_SUPORTE_1, NRO_DIAS_1, VLR_SUPORTE_2, NRO_DIAS_2, VLR_MAXIMO, VLR_VOLUME,"
      " VLR_DIF_FECHAM, VLR_PER_VAR) values ('BBBB3', 10, 3, 9, 2, 11, 100, 0.5, 0)",
      "insert into T_REL_ENTRADA (COD_ACAO, VLR_SUPORTE_1, NRO_DIAS_1, VLR_SUPORTE_2, NRO_DIAS_2, VLR_MAXIMO, VLR_VOLUME,"
      " VLR_DIF_FECHAM, VLR_PER_VAR) values ('CCCC3', 10, 4, null, null, 11, 100, 0.5, 0)",
      "insert into T_REL_ENTRADA (COD_ACAO, VLR_SUPORTE_1, NRO_DIAS_1, VLR_SUPORTE_2, NRO_DIAS_2, VLR_MAXIMO, VLR_VOLUME,"
      " VLR_DIF_FECHAM, VLR_PER_VAR) values ('DDDD3', 10, 3, 9, 2, 11, 500, 0.5, 0)",
  });
  EXPECT_EQ(codigos(SelecionaPontoEntrada(999, 2)), (QStringList{"CCCC3", "DDDD3", "BBBB3", "AAAA3"}));
}

// Distances and volumes are numbers: 2,01 is nearer than 10,42 and a volume
// of 100 larger than one of 20, so the cut of "Nro. Ações" and the stocks
// added to the own list are the nearest ones.
TEST_F(PontoEntrada, EntryPointsAreOrderedByNumberNotText)
{
  const struct {
    const char *cod, *distancia, *volume;
  } linhas[] = {{"AAAA3", "10.42", "1"}, {"BBBB3", "2.01", "1"}, {"CCCC3", "0.5", "20"}, {"DDDD3", "0.5", "100"}};
  QStringList sql{QStringLiteral("delete from T_REL_ENTRADA")};
  for (const auto &l : linhas)
    sql << QStringLiteral("insert into T_REL_ENTRADA (COD_ACAO, VLR_SUPORTE_1, NRO_DIAS_1, VLR_MAXIMO, VLR_VOLUME,"
                          " VLR_DIF_FECHAM, VLR_PER_VAR) values ('%1', 10, 3, 11, %2, %3, 0)")
               .arg(QLatin1String(l.cod), QLatin1String(l.volume), QLatin1String(l.distancia));
  executaLocal(sql);
  EXPECT_EQ(codigos(SelecionaPontoEntrada(999, 2)), (QStringList{"DDDD3", "CCCC3", "BBBB3", "AAAA3"}));
  const QList<t_ponent> tres = SelecionaPontoEntrada(3, 2);
  EXPECT_EQ(codigos(tres), (QStringList{"DDDD3", "CCCC3", "BBBB3"}));
  EXPECT_EQ(IncluiAcoesMinhaCarteira(tres), 3);
  EXPECT_EQ(tabela(QStringLiteral("select COD_ACAO from ACAO_USUARIO order by COD_ACAO")),
            QStringLiteral("BBBB3;CCCC3;DDDD3"));
}

TEST_F(PontoEntrada, OwnListAdditionAsksForANumberAndAddsOnlyNewStocks)
{
  defineRegraEstavel(QStringLiteral("N"));
  TfrmPontoEntrada &t = abre();
  EXPECT_EQ(t.editNroAcoes->text(), QStringLiteral("999"));
  EXPECT_EQ(t.editNroMinVezes->text(), QStringLiteral("2"));
  EXPECT_EQ(t.cboxValores->currentText(), QStringLiteral("FECHAMENTO"));
  SalvaImagemTela(&t, QStringLiteral("ponto_entrada"));

  t.cboxAdicionar->setChecked(true);
  t.btnOKClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Altere primeiro o campo \"Nro. Ações\".")});
  EXPECT_EQ(m_dialogos->modalsRun(), 0);

  g_dat_calc_acoes = dia(16);
  t.editNroAcoes->setText(QStringLiteral("5"));
  m_dialogos->clear();
  t.btnOKClick();
  EXPECT_EQ(m_dialogos->modalsRun(), 1);  // the preview
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("5 ações incluídas na aba Minha Carteira.")});
  EXPECT_EQ(tabela(QStringLiteral("select COD_ACAO, IDF_USUARIO, IDF_PERFIL from ACAO_USUARIO order by COD_ACAO")),
            QStringLiteral("EEEE3|1|1;FFFF3|1|1;GGGG3|1|1;HHHH3|1|1;IIII3|1|1"));
  EXPECT_EQ(g_dat_calc_acoes, 0.0);
  EXPECT_EQ(linhas("T_REL_ENTRADA"), 0);

  // No: the list is kept and nothing is new.
  m_dialogos->clear();
  m_dialogos->answer(false);
  t.btnOKClick();
  EXPECT_EQ(m_dialogos->texts(), (QStringList{QStringLiteral("Deseja excluir TODAS as ações da aba Minha Carteira?"),
                                              QStringLiteral("Nenhuma ação incluída na aba Minha Carteira.")}));
  EXPECT_EQ(linhas("ACAO_USUARIO"), 5);

  // Yes: emptied first, then the five again.
  m_dialogos->clear();
  m_dialogos->answer(true);
  t.editNroAcoes->setText(QStringLiteral("1"));
  t.btnOKClick();
  EXPECT_EQ(m_dialogos->texts().value(1), QStringLiteral("1 ação incluída na aba Minha Carteira."));
  EXPECT_EQ(tabela(QStringLiteral("select COD_ACAO from ACAO_USUARIO")), QStringLiteral("EEEE3"));
}

// What the progress box showed while painted: its text and its bar's maximum.
class CaixaProgresso : public QObject {
public:
  CaixaProgresso() { qApp->installEventFilter(this); }
  ~CaixaProgresso() override { qApp->removeEventFilter(this); }
  std::set<std::pair<QString, int>> vistas;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override
  {
    if (evento->type() == QEvent::Paint && frmMensGauge && objeto == frmMensGauge->ggeMensGauge)
      vistas.insert({frmMensGauge->lblMensGauge->text(), frmMensGauge->ggeMensGauge->maximum()});
    return false;
  }
};

// The options market's walk over the read quotes has its own text and a
// bar of 99 % of the window's quotes; the other markets keep the first box.
TEST_F(PontoEntrada, OptionsMarketWalksUnderItsOwnWaitText)
{
  defineRegraEstavel(QStringLiteral("N"));
  const QString selecionando = QStringLiteral("Aguarde. Selecionando as cotações...");
  const QString processando = QStringLiteral("Aguarde. Processando as cotações...");
  // The window 09/12 .. 16/12 holds 71 quotes (LLLL3 lacks one); 70 is
  // round(0,99 x 71).
  const struct {
    SmallInt mercado;
    const char *tipo;
    std::set<std::pair<QString, int>> walk;  // what the box showed besides the first text
  } casos[] = {
      {0, "010", {}},
      {4, "070", {{processando, 70}}},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.mercado);
    executaLocal({QStringLiteral("update ACAO set COD_TIPO_MERCADO = '%1'").arg(QLatin1String(c.tipo))});
    g_parame.cod_mercado = c.mercado;
    g_sql_tipo_mercado = ObtemSqlTipoMercado(c.mercado);
    m_tela.reset();
    TfrmPontoEntrada &t = abre();
    t.editNroAcoes->setText(QStringLiteral("3"));
    m_dialogos->clear();
    const int antes = m_dialogos->modalsRun();
    CaixaProgresso caixa;
    t.btnOKClick();
    EXPECT_EQ(m_dialogos->modalsRun(), antes + 1);  // the preview
    EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
    EXPECT_TRUE(caixa.vistas.count({selecionando, 71}));
    std::set<std::pair<QString, int>> walk;
    for (const auto &v : caixa.vistas)
      if (v.first != selecionando)
        walk.insert(v);
    EXPECT_EQ(walk, c.walk);
    EXPECT_EQ(codigos(t.UltimasLinhas()), (QStringList{"EEEE3", "FFFF3", "GGGG3"}));
  }
}

TEST_F(PontoEntrada, FieldChecksPutTheLastValidValueBack)
{
  TfrmPontoEntrada &t = abre();
  const struct {
    const char *nro_acoes, *nro_min_vezes, *mensagem;
    QLineEdit *TfrmPontoEntrada::*campo;
    const char *volta;
  } casos[] = {
      {"", "2", "Campo \"Nro. Ações\" vazio ou inválido.", &TfrmPontoEntrada::editNroAcoes, "999"},
      {"0", "2", "Campo \"Nro. Ações\" não pode ser zero ou negativo.", &TfrmPontoEntrada::editNroAcoes, "999"},
      {"10", "x", "Campo \"Nro. Min. Vezes\" vazio ou inválido.", &TfrmPontoEntrada::editNroMinVezes, "2"},
      {"10", "1", "Campo \"Nro. Min. Vezes\" não pode ser menor que 2.", &TfrmPontoEntrada::editNroMinVezes, "2"},
      {"10", "7", "Nenhuma ação encontrada para os critérios informados.", nullptr, nullptr},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.mensagem);
    m_dialogos->clear();
    t.editNroAcoes->setText(QString::fromUtf8(c.nro_acoes));
    t.editNroMinVezes->setText(QString::fromUtf8(c.nro_min_vezes));
    t.btnOKClick();
    EXPECT_EQ(m_dialogos->texts(), QStringList{QString::fromUtf8(c.mensagem)});
    if (c.campo) {
      EXPECT_EQ((t.*c.campo)->text(), QString::fromLatin1(c.volta));
    }
  }
  EXPECT_EQ(m_dialogos->modalsRun(), 0);

  // "Fechar" stores N, the index of "Valores" and the last valid minimum.
  t.cboxValores->setCurrentIndex(1);
  t.editNroMinVezes->setText(QStringLiteral("z"));
  t.btnFecharClick();
  EXPECT_EQ(consultaLocal(QStringLiteral("select R05_NRO_COTACOES, R05_VALORES, R05_NRO_MIN_VEZES from PARAM_RELATORIO")),
            QStringLiteral("5|1|7"));
}

}  // namespace
