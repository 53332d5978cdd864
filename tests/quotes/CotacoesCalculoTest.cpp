#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/Indicadores.h"
#include "tests/quotes/MercadoCotacoes.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

// The small market both the stock computation and the highlight selection
// are tested on, March 2024 (Tuesday 12 a holiday; quotes from Monday 4 to
// Friday 15). With the date Wednesday 13 and N = 5 the window starts on
// Tuesday 05 (11, 08, 07, 06, 05 back) and the stability count runs from
// Wednesday 06: five business days.
//
//   AAAA3  ALFA ON     every day; maximum = close + 0,10, minimum = close - 0,10
//   BBBB4  BETA PN     no quote on 07/03 (a gap); flat bars (max = min = close)
//   CCCC3  GAMA ON     one quote only, on 13/03
//   DDDD11 DELTA UNT   every day, above R$ 1.000; flat bars
//   EEEE3  EPSILON ON  every day at 8,00; black-listed
//   FFFF3  OPCAO       the options market, 13/03
//   GGGG3  ZETA ON     every day up to 11/03, none on 13/03
//
// Own list of profile 1: AAAA3, EEEE3, GGGG3 (profile 2: BBBB4). Active
// portfolios 101 and 102 of March hold AAAA3 twice, DDDD11 and EEEE3 once;
// the inactive 103 holds BBBB4; CCCC3 is in a February portfolio. Sectors:
// BANCOS (AAAA3, BBBB4, EEEE3, GGGG3), ENERGIA (DDDD11).
namespace cotacoes_teste {

t_estado_cotacoes calculo;

TDateTime dia(int d) { return EncodeDate(2024, 3, d); }

void executa(const QStringList &comandos)
{
  ExecutaNaConsulta(dtmTabelas->ibqeryAuxiliar2(), dtmTabelas->ibtransAcoes(), comandos);
}

QString consulta(const QString &sql)
{
  return LinhasDaConsulta(dtmTabelas->ibqeryAuxiliar2(), sql, u'|', [](const TCampo &c, int) {
           return c.AsString().trimmed();
         }).join(QLatin1Char(';'));
}

void PreparaMercadoCotacoes()
{
  QStringList sql = {
      QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'BANCOS')"),
      QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (31, 'ENERGIA')"),
      QStringLiteral("insert into ACAO values ('AAAA3', 'ALFA', 'ON', '010', 30)"),
      QStringLiteral("insert into ACAO values ('BBBB4', 'BETA', 'PN', '010', 30)"),
      QStringLiteral("insert into ACAO values ('CCCC3', 'GAMA', 'ON', '010', null)"),
      QStringLiteral("insert into ACAO values ('DDDD11', 'DELTA', 'UNT', '010', 31)"),
      QStringLiteral("insert into ACAO values ('EEEE3', 'EPSILON', 'ON', '010', 30)"),
      QStringLiteral("insert into ACAO values ('FFFF3', 'OPCAO', 'OPC', '070', 30)"),
      QStringLiteral("insert into ACAO values ('GGGG3', 'ZETA', 'ON', '010', 30)"),
      QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                     " IDC_FILTRO_ACOES) values (1, 1, 0, 20, 'N')"),
      QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                     " IDC_FILTRO_ACOES) values (1, 2, 0, 20, 'N')"),
      QStringLiteral("insert into ACAO_LISTA_NEGRA values ('EEEE3', 1, '2024-03-01')"),
      QStringLiteral("insert into ACAO_USUARIO values ('AAAA3', 1, 1)"),
      QStringLiteral("insert into ACAO_USUARIO values ('EEEE3', 1, 1)"),
      QStringLiteral("insert into ACAO_USUARIO values ('GGGG3', 1, 1)"),
      QStringLiteral("insert into ACAO_USUARIO values ('BBBB4', 1, 2)"),
      QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM,"
                     " IDF_USUARIO, COD_MERCADO, IDC_ATIVA) values (101, 'CORRETORA A', 'MENSAL', 1, 0, 'S')"),
      QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM,"
                     " IDF_USUARIO, COD_MERCADO, IDC_ATIVA) values (102, 'CORRETORA B', 'MENSAL', 1, 0, 'S')"),
      QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM,"
                     " IDF_USUARIO, COD_MERCADO, IDC_ATIVA) values (103, 'CORRETORA C', 'MENSAL', 1, 0, 'N')"),
      QStringLiteral("insert into ACAO_CART_RECOM values (101, 1, 0, '2024-03-01', 'AAAA3', 50)"),
      QStringLiteral("insert into ACAO_CART_RECOM values (102, 1, 0, '2024-03-01', 'AAAA3', 20)"),
      QStringLiteral("insert into ACAO_CART_RECOM values (102, 1, 0, '2024-03-01', 'DDDD11', 30)"),
      QStringLiteral("insert into ACAO_CART_RECOM values (102, 1, 0, '2024-03-01', 'EEEE3', 50)"),
      QStringLiteral("insert into ACAO_CART_RECOM values (103, 1, 0, '2024-03-01', 'BBBB4', 100)"),
      QStringLiteral("insert into ACAO_CART_RECOM values (101, 1, 0, '2024-02-01', 'CCCC3', 50)"),
  };

  // Closes by day; the 13/03 rows carry their own open, shares and volume.
  struct Cotacao {
    const char *acao;
    int dia;
    const char *fechamento;
  };
  const Cotacao cotacoes[] = {
      {"AAAA3", 4, "9.80"},   {"AAAA3", 5, "10.35"},  {"AAAA3", 6, "10.30"},  {"AAAA3", 7, "10.40"},
      {"AAAA3", 8, "10.20"},  {"AAAA3", 11, "10.00"}, {"AAAA3", 14, "10.60"}, {"AAAA3", 15, "10.70"},
      {"BBBB4", 4, "20.00"},  {"BBBB4", 5, "20.00"},  {"BBBB4", 6, "20.40"},  {"BBBB4", 8, "20.20"},
      {"BBBB4", 11, "20.20"}, {"BBBB4", 14, "19.90"}, {"BBBB4", 15, "20.00"},
      {"DDDD11", 4, "2480"},  {"DDDD11", 5, "2490"},  {"DDDD11", 6, "2510"},  {"DDDD11", 7, "2505"},
      {"DDDD11", 8, "2470"},  {"DDDD11", 11, "2500"}, {"DDDD11", 14, "2495"}, {"DDDD11", 15, "2500"},
      {"GGGG3", 4, "3"},      {"GGGG3", 5, "3"},      {"GGGG3", 6, "3"},      {"GGGG3", 7, "3"},
      {"GGGG3", 8, "3"},      {"GGGG3", 11, "3"},
  };
  for (const Cotacao &c : cotacoes) {
    const bool alfa = QLatin1String(c.acao) == QLatin1String("AAAA3");
    const QString f = QLatin1String(c.fechamento);
    sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                          " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME)"
                          " values ('%1', '2024-03-%2', %3, %3 + %4, %3 - %4, %3, 100, %3 * 100)")
               .arg(QLatin1String(c.acao))
               .arg(c.dia, 2, 10, QLatin1Char('0'))
               .arg(f, alfa ? QStringLiteral("0.10") : QStringLiteral("0"));
  }
  for (int d : {4, 5, 6, 7, 8, 11, 13, 14, 15})
    sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                          " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('EEEE3', '2024-03-%1', 8, 8, 8, 8, 100, 800)")
               .arg(d, 2, 10, QLatin1Char('0'));
  // Open, maximum, minimum, close, shares, volume of 13/03.
  sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                        " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('AAAA3', '2024-03-13', 10.10, 10.60, 10.40, 10.50, 1000, 10500)")
      << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                        " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('BBBB4', '2024-03-13', 20.10, 19.80, 19.80, 19.80, 2000, 39600)")
      << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                        " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('CCCC3', '2024-03-13', 4.95, 5.10, 4.90, 5.00, 300, 1500)")
      << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                        " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('DDDD11', '2024-03-13', 2495, 2491, 2491, 2491, 50, 124550)")
      << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                        " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('FFFF3', '2024-03-13', 1, 1, 1, 1, 10, 10)");
  executa(sql);

  DefineUsuarioPerfil1("N");
  g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
  g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in   (select COD_ACAO      from ACAO_LISTA_NEGRA"
                                     "      where IDF_USUARIO = 1)");
  g_lis_feriados = {QStringLiteral("12/03/2024")};
  g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
  g_dat_cot_minima = ObtemDatCotMinima(g_sql_tipo_mercado);
  g_mes_ano_cart_recom = {3, 2024};
  g_idc_acoes_estaveis = false;
  CarregaCotMax();

  // The screen's state on 13/03 with N = 5, tab "Todas".
  calculo = t_estado_cotacoes();
  calculo.dat_acao = dia(13);
  g_dat_cotacao = dia(13);
  calculo.nro_cotacoes = 5;
  g_nro_cotacoes = 5;
  calculo.sql_mercado = ObtemSqlTipoMercado(0);
  g_forcri.clear();
  g_qtd_forcri = 0;
}

QStringList codigosListados()
{
  TTabelaMemoria &t = dtmTabelas->clidsCotacoes();
  QStringList codigos;
  for (t.First(); !t.Eof(); t.Next())
    codigos << t.FieldByName(QStringLiteral("COD_ACAO")).toString();
  return codigos;
}

void criterio(int indicador, const char *operador, const char *valor, int nroDias, int nroItens,
              const char *decrescente, const char *ativo)
{
  static int n = 0;
  const auto texto = [](const char *t) {
    return t ? QStringLiteral("'%1'").arg(QString::fromUtf8(t)) : QStringLiteral("null");
  };
  const auto inteiro = [](int v) { return v ? QString::number(v) : QStringLiteral("null"); };
  executa({QStringLiteral("insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO,"
                          " IDF_INDICADOR, IDT_TIPO, COD_OPERADOR, VLR_CRITERIO, NRO_DIAS_COTACOES, NRO_ITENS,"
                          " IDC_DECRESCENTE, IDC_ATIVO) values ('c%1', 1, 1, 0, %2, %3, %4, %5, %6, %7, %8, %9)")
               .arg(++n)
               .arg(indicador)
               .arg(operador ? QStringLiteral("'F'") : QStringLiteral("'C'"), texto(operador),
                    valor ? QString::fromLatin1(valor) : QStringLiteral("null"), inteiro(nroDias),
                    inteiro(nroItens), texto(decrescente), texto(ativo))});
}

}  // namespace cotacoes_teste

namespace {

using namespace cotacoes_teste;

// 2 decimals as the grid shows them; anything finer stays visible.
QString dec(const QVariant &v)
{
  QString s = v.value<Currency>().toPlainString(4);
  if (s.endsWith(QLatin1String("00")))
    s.chop(2);
  return s;
}

// One row of clidsCotacoes, every field, "|" between them.
QString linhaGrade(int r)
{
  TTabelaMemoria &t = dtmTabelas->clidsCotacoes();
  const auto v = [&](const char *campo) { return t.Valor(r, QLatin1String(campo)); };
  return QStringList{v("COD_ACAO").toString(), v("DES_ACAO").toString(), dec(v("VARIACAO")),
                     dec(v("VAR_NRO_DIAS")), dec(v("IND_LAT")), dec(v("IFR")), dec(v("PV")),
                     v("NN").toString(), v("NP").toString(), v("SV").toString(), dec(v("DFM")),
                     v("EC").toString(), dec(v("VLR_FECHAMENTO")), dec(v("VLR_ABERTURA")),
                     dec(v("VLR_MAXIMO")), dec(v("VLR_MINIMO")), v("QTD_TITULOS").toString(),
                     dec(v("VLR_VOLUME")), dec(v("VARIACAO_ANT")), v("COD_COLUNA").toString()}
      .join(QLatin1Char('|'));
}

class CotacoesCalculo : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    PreparaMercadoCotacoes();
  }
  void TearDown() override
  {
    FechaMensGauge();
    DataModuleTest::TearDown();
  }
  void ligaFiltro()
  {
    executa({QStringLiteral("update PARAMETRO_USUARIO set IDC_FILTRO_ACOES = 'S'")});
    calculo.filtro = GeraFiltroAcoes(0);
  }
};

// Fields: code | description | Var% | Var%(5) | IL | IFR | PV | NN | NP | SV |
// DFM | EC | close | open | max | min | shares | volume | Var% of the day
// before | column codes. Windows newest first, 13, 11, 08, 07, 06, 05; the
// previous close is the one of 11/03 (12/03 is a holiday); d = the change of
// a row against the newer one; F and M the reference factors (oldest close
// over the newest close, oldest maximum over the newest minimum, at least 1).
TEST_F(CotacoesCalculo, EveryFieldOfEveryLineOfTheFirstTabAndItsTotals)
{
  ObtemQtdAcoesCalculo(calculo, QStringLiteral("G"));
  EXPECT_EQ(g_qtd_itens, 4);
  AtualizaIndicadoresAcoes(calculo);

  const char *esperadas[] = {
      // AAAA3 closes 10,50 10,00 10,20 10,40 10,30 10,35; Var% 10,50/10,00 =
      // +5,00. d: +5,0000 (11/03 is adjacent: only the holiday lies between,
      // the streak starts), -1,9608 and -1,9231 (two falls right before the
      // rise: NN 2), +0,9709, -0,4831; NP 1, SV 2 - 3 = -1. Rises 0,50 + 0,10,
      // falls 0,20 + 0,20 + 0,05: IFR 100 - 100 / (0,60 / 0,45 + 1) =
      // 57,1429 -> 57,14. Var%(5) 10,50/10,35 - 1 = 1,4493 -> 1,45; PV 0;
      // DFM 10,50 - 61,75/6 = 0,2083 -> 0,21; the day before -1,96; EC
      // 06..13 = 5. IL: closes near 10,50 (10,395..10,605): 10,40 -> 1, none
      // near 10,00; maxima near 10,60: 10,50 -> 1, none near 9,90; F =
      // 9,80/10,50 < 1 -> 1, M = 9,90/10,40 < 1 -> 1; (1,05 x 1 + 10,60/9,90
      // x 1) / 2 = 1,0604 -> 1,06. Two March portfolios.
      "AAAA3|ALFA ON (2)|5.00|1.45|1.06|57.14|0.00|2|1|-1|0.21|5|10.50|10.10|10.60|10.40|1000|10500.00|-1.96|",
      // BBBB4 closes 19,80 20,20 20,20 20,40 20,00 (no 07/03); Var%
      // 19,80/20,20 - 1 = -1,9802 -> -1,98. d: -1,9802, 0, -0,9804, +2,0000:
      // NN 0 (no rise next to the date), NP 0 (a fall first), SV 1 - 2 = -1;
      // IFR 100 - 100 / (0,40 / 0,60 + 1) = 40,00; Var%(5) 19,80/20,00 - 1 =
      // -1,00; PV 20,40/19,80 - 1 = 3,0303 -> 3,03; DFM 19,80 - 100,60/5 =
      // -0,32; the day before 0; EC 4 (06, 08, 11, 13). IL: 20,20 twice near
      // 20,40 in closes and maxima, nothing near 19,80; F = M = 20,00/19,80 =
      // 1,0101; 1,0101 x 20,40/19,80 x 2 = 2,0814 -> 2,08. Its portfolio is
      // inactive.
      "BBBB4|BETA PN|-1.98|-1.00|2.08|40.00|3.03|0|0|-1|-0.32|4|19.80|20.10|19.80|19.80|2000|39600.00|0.00|",
      // CCCC3: one quote, no earlier close in the window: every change 0, IFR
      // 50, IL 0, DFM 5,00 - 5,00 = 0, EC 1. Its portfolio is February's.
      "CCCC3|GAMA ON|0.00|0.00|0.00|50.00|0.00|0|0|0|0.00|1|5.00|4.95|5.10|4.90|300|1500.00|0.00|",
      // DDDD11 closes 2491 2500 2470 2505 2510 2490; Var% 2491/2500 - 1 =
      // -0,36. d: -0,3600, +1,2146, -1,3972, -0,1992, +0,8032; NN 0, NP 0, SV
      // 2 - 3 = -1; rises 30 + 20, falls 9 + 35 + 5: IFR 100 - 100 / (50/49 +
      // 1) = 50,5051 -> 50,51; Var%(5) 2491/2490 - 1 = 0,0402 -> 0,04; PV
      // 2510/2491 - 1 = 0,7627 -> 0,76; DFM 2491 - 14966/6 = -3,3333 -> -3,33;
      // the day before +1,21; EC 5. IL: the lowest close starts from the
      // first value (2470, not 999,00): near 2510 (2484,90..2535,10) 2491,
      // 2500, 2505, 2490 -> 4; near 2470 (..2494,70) 2491, 2490 -> 2; the same
      // in maxima and minima; F = M = 1 (2480/2491); 6 x 2510/2470 = 6,0972 ->
      // 6,10 (the 0,499 rule); the newest minimum 2491 lies near 2470: x 1,5 =
      // 9,15.
      "DDDD11|DELTA UNT (1)|-0.36|0.04|9.15|50.51|0.76|0|0|-1|-3.33|5|2491.00|2495.00|2491.00|2491.00|50|124550.00|1.21|",
  };
  // EEEE3 is black-listed (flag "N" leaves it out); FFFF3 is of another
  // market; GGGG3 has no quote on the date.
  ASSERT_EQ(dtmTabelas->clidsCotacoes().RecordCount(), int(std::size(esperadas)));
  for (int r = 0; r < int(std::size(esperadas)); ++r)
    EXPECT_EQ(linhaGrade(r), QString::fromLatin1(esperadas[r]));

  // 5,00 - 1,98 + 0 - 0,36 = 2,66; 2,66 / 4 = 0,665 -> 0,67 by the 0,499
  // rule (half to even would give 0,66). Up 1/4 = 25%, stable 25%, down the
  // remaining 50%.
  EXPECT_EQ(calculo.qtd_acoes, 4);
  EXPECT_EQ(g_vlr_soma_variacao.toPlainString(2), QStringLiteral("2.66"));
  const t_totcot totais = ObtemTotaisCotacoes(calculo);
  EXPECT_EQ(totais.des_var_media, QStringLiteral("0,67%"));
  EXPECT_EQ(totais.cor_var_media, 0x008000u);
  EXPECT_EQ(totais.des_qtd_alta, QStringLiteral("1 (25%)"));
  EXPECT_EQ(totais.des_qtd_estavel, QStringLiteral("1 (25%)"));
  EXPECT_EQ(totais.des_qtd_baixa, QStringLiteral("2 (50%)"));
  EXPECT_EQ(g_nro_cotacoes, 5);
  EXPECT_EQ(calculo.dat_nro_cotacoes, dia(5));
}

// With the rule on, a stock listed needs five quotes from 06/03 to 13/03:
// BBBB4 (4) and CCCC3 (1) are neither counted nor listed, and their changes
// stay out of the average: (5,00 - 0,36) / 2 = 2,32.
TEST_F(CotacoesCalculo, TheStableStocksRuleListsOnlyFullWindowsAndAveragesThem)
{
  g_parame.idc_acao_estavel = QStringLiteral("s");
  g_idc_acoes_estaveis = true;
  ObtemQtdAcoesCalculo(calculo, QStringLiteral("G"));
  EXPECT_EQ(g_qtd_itens, 2);
  AtualizaIndicadoresAcoes(calculo);
  EXPECT_EQ(codigosListados(), (QStringList{QStringLiteral("AAAA3"), QStringLiteral("DDDD11")}));
  EXPECT_EQ(g_vlr_soma_variacao.toPlainString(2), QStringLiteral("4.64"));
  EXPECT_EQ(calculo.vlr_var_media.toPlainString(2), QStringLiteral("2.32"));
  const t_totcot totais = ObtemTotaisCotacoes(calculo);
  EXPECT_EQ(totais.des_qtd_alta, QStringLiteral("1 (50%)"));
  EXPECT_EQ(totais.des_qtd_estavel, QStringLiteral("0 (0%)"));
  EXPECT_EQ(totais.des_qtd_baixa, QStringLiteral("1 (50%)"));

  // Off for this market: every stock is listed again.
  g_idc_acoes_estaveis = false;
  ObtemQtdAcoesCalculo(calculo, QStringLiteral("G"));
  EXPECT_EQ(g_qtd_itens, 4);
  AtualizaIndicadoresAcoes(calculo);
  EXPECT_EQ(calculo.qtd_acoes, 4);
}

// The rule's count comes from the per-stock quote counts alone, whatever the
// engine computes; a flag that is neither "S" nor "N" lists nothing.
TEST_F(CotacoesCalculo, TheStableCountAndAnUnknownFlag)
{
  g_parame.idc_acao_estavel = QStringLiteral("S");
  g_idc_acoes_estaveis = true;
  ObtemQtdAcoesCalculo(calculo, QStringLiteral("N"));
  EXPECT_EQ(g_qtd_itens, 2);  // AAAA3 and DDDD11
  // The count range begins the business day after the window start.
  EXPECT_EQ(ObtemNroCotacoesAcao(QStringLiteral("BBBB4")), 4);
  EXPECT_EQ(ObtemNroCotacoesAcao(QStringLiteral("AAAA3")), 5);

  g_parame.idc_acao_estavel = QStringLiteral("X");
  ObtemQtdAcoesCalculo(calculo, QStringLiteral("G"));
  EXPECT_EQ(g_qtd_itens, 4);
  AtualizaIndicadoresAcoes(calculo);
  EXPECT_EQ(calculo.qtd_acoes, 0);
  EXPECT_EQ(dtmTabelas->clidsCotacoes().RecordCount(), 0);
  EXPECT_TRUE(g_vlr_soma_variacao.isZero());
  const t_totcot totais = ObtemTotaisCotacoes(calculo);
  EXPECT_EQ(totais.des_var_media, QStringLiteral("0,00%"));
  EXPECT_EQ(totais.des_qtd_alta, QStringLiteral("0 (0%)"));
  EXPECT_EQ(totais.des_qtd_baixa, QStringLiteral("0 (0%)"));
}

TEST_F(CotacoesCalculo, WhichStocksEachTabLists)
{
  const struct {
    int aba;
    const char *setor;
    bool filtro;           // VLR_FECHAMENTO > 10 on, through GeraFiltroAcoes
    const char *listaNegra;  // "N" leaves the black-listed stocks out
    int contagem;          // the progress maximum
    const char *listadas;
  } casos[] = {
      {AbaTodas, "", false, "N", 4, "AAAA3 BBBB4 CCCC3 DDDD11"},
      {AbaTodas, "", false, "S", 5, "AAAA3 BBBB4 CCCC3 DDDD11 EEEE3"},
      {AbaTodas, "", true, "n", 3, "AAAA3 BBBB4 DDDD11"},
      // Own list: no filter, no black list; GGGG3 has no quote on the date.
      {AbaMinhaCarteira, "", true, "N", 2, "AAAA3 EEEE3"},
      // Active March portfolios; the count knows neither the filter nor the
      // black list (EEEE3), so it counts more than the run lists.
      {AbaCarteiras, "", false, "N", 3, "AAAA3 DDDD11"},
      {AbaCarteiras, "", true, "S", 3, "AAAA3 DDDD11"},
      {AbaSetores, "BANCOS", false, "N", 2, "AAAA3 BBBB4"},
      {AbaSetores, "BANCOS", false, "S", 3, "AAAA3 BBBB4 EEEE3"},
      {AbaSetores, "ENERGIA", true, "N", 1, "DDDD11"},
      {AbaSetores, "SEM ACOES", false, "N", 0, ""},
  };
  criterio(11, ">", "10");  // FECHAMENTO: CCCC3 (5,00) and EEEE3 (8,00) fail
  for (const auto &c : casos) {
    SCOPED_TRACE(testing::Message() << "aba " << c.aba << " setor " << c.setor << " filtro " << c.filtro
                                    << " lista negra " << c.listaNegra);
    executa({QStringLiteral("update PARAMETRO_USUARIO set IDC_FILTRO_ACOES = '%1'")
                 .arg(c.filtro ? QLatin1Char('S') : QLatin1Char('N'))});
    calculo.filtro = GeraFiltroAcoes(0);
    g_parame.idc_acao_lista_negra = QLatin1String(c.listaNegra);
    calculo.nro_aba = c.aba;
    calculo.des_setor = QLatin1String(c.setor);
    ObtemQtdAcoesCalculo(calculo, QStringLiteral("N"));
    EXPECT_EQ(g_qtd_itens, c.contagem);
    CalculaIndicadoresAcoes(calculo);
    EXPECT_EQ(codigosListados().join(QLatin1Char(' ')), QLatin1String(c.listadas));
    EXPECT_EQ(calculo.qtd_acoes, codigosListados().size());
  }
}

// The portfolio count: March's active portfolios only.
TEST_F(CotacoesCalculo, TheDescriptionCarriesTheNumberOfPortfolios)
{
  g_parame.idc_acao_lista_negra = QStringLiteral("S");
  CalculaIndicadoresAcoes(calculo);
  TTabelaMemoria &t = dtmTabelas->clidsCotacoes();
  QStringList descricoes;
  for (t.First(); !t.Eof(); t.Next())
    descricoes << t.FieldByName(QStringLiteral("DES_ACAO")).toString();
  EXPECT_EQ(descricoes, (QStringList{QStringLiteral("ALFA ON (2)"), QStringLiteral("BETA PN"),
                                     QStringLiteral("GAMA ON"), QStringLiteral("DELTA UNT (1)"),
                                     QStringLiteral("EPSILON ON (1)")}));

  // In February only CCCC3's portfolio counts.
  g_mes_ano_cart_recom = {2, 2024};
  CalculaIndicadoresAcoes(calculo);
  EXPECT_EQ(t.Valor(2, QStringLiteral("DES_ACAO")).toString(), QStringLiteral("GAMA ON (1)"));
  EXPECT_EQ(t.Valor(0, QStringLiteral("DES_ACAO")).toString(), QStringLiteral("ALFA ON"));
}

TEST_F(CotacoesCalculo, OwnListStocksThatFailACriterion)
{
  criterio(11, ">", "9");      // FECHAMENTO: EEEE3 (8,00) fails, AAAA3 passes
  criterio(16, ">=", "1000");  // VOLUME($): EEEE3 (800) fails
  criterio(12, "<", "1", 0, 0, nullptr, "N");  // inactive
  // A column that is not the catalogue's and an operator that is not one of
  // the six never reach a statement: both criteria are left out.
  executa({QStringLiteral("insert into INDICADOR values (90, 'HOSTIL', 'VLR_VOLUME) or (1 = 1', 18)")});
  criterio(90, ">", "0");
  criterio(11, "--", "0");
  calculo.nro_aba = AbaMinhaCarteira;
  AtualizaIndicadoresAcoes(calculo);
  ASSERT_EQ(g_qtd_forcri, 2);
  ASSERT_EQ(g_forcri.size(), 2u);
  EXPECT_EQ(g_forcri[0].cod_acao, QStringLiteral("EEEE3"));
  EXPECT_EQ(g_forcri[0].nro_coluna, 13);
  EXPECT_EQ(g_forcri[1].cod_acao, QStringLiteral("EEEE3"));
  EXPECT_EQ(g_forcri[1].nro_coluna, 18);

  // Another tab keeps the list but counts none of it.
  calculo.nro_aba = AbaTodas;
  AtualizaIndicadoresAcoes(calculo);
  EXPECT_EQ(g_qtd_forcri, 0);
}

TEST_F(CotacoesCalculo, ColumnTitles)
{
  AtualizaIndicadoresAcoes(calculo);
  QStringList titulos;
  for (const QString &t : calculo.des_titulos_colunas)
    titulos << t.trimmed();
  EXPECT_EQ(titulos.join(QLatin1Char(' ')),
            QStringLiteral("Var%(5) IL(5) IFR%(5) PV%(5) NN(5) NP(5) SV(5) DFM(5) EC(5)"));
  // IL is centred in 12 + 55 pixels and then gets two more blanks.
  EXPECT_EQ(calculo.des_titulos_colunas[1], QStringLiteral("  ") + CentralizaTexto(QStringLiteral("IL(5)"), 67));

  // The highlights show each indicator's criterion window, the code itself
  // without one, and EC(N) always.
  criterio(4, nullptr, nullptr, 8, 5, "S");  // IFR%(N)
  criterio(4, nullptr, nullptr, 3, 5, "S");  // a later one of the same indicator
  criterio(2, nullptr, nullptr, 12, 2, "N");  // VAR%(N)
  criterio(9, ">", "0");                     // DFM(N): a filter, no window
  criterio(3, nullptr, nullptr, 20, 2, "N", "N");  // IL(N), inactive
  calculo.nro_aba = AbaDestaques;
  AtualizaIndicadoresAcoes(calculo);
  titulos.clear();
  for (const QString &t : calculo.des_titulos_colunas)
    titulos << t.trimmed();
  EXPECT_EQ(titulos.join(QLatin1Char(' ')),
            QStringLiteral("Var%(12) IL(N) IFR%(8) PV%(N) NN(N) NP(N) SV(N) DFM(N) EC(N)"));
  SmallInt janela = 0;
  EXPECT_TRUE(ObtemNroDiasCriterio(QStringLiteral("IFR%(N)"), janela));
  EXPECT_EQ(janela, 8);
  EXPECT_FALSE(ObtemNroDiasCriterio(QStringLiteral("DFM(N)"), janela));
  EXPECT_EQ(ObtemDicaDatNroCotacoes(calculo), QStringLiteral("Data correspondente a 5 cotações atrás"));
}

// The totals come from the counts and the sum alone: no database.
TEST(CotacoesCalculoTotais, TotalsAndPercentages)
{
  const struct {
    int alta, estavel, baixa;
    const char *soma;
    const char *media, *qtdAlta, *qtdEstavel, *qtdBaixa;
    TColor cor;
  } casos[] = {
      // (1,00 - 0,50) / 2 = 0,25.
      {1, 0, 1, "0.50", "0,25%", "1 (50%)", "0 (0%)", "1 (50%)", 0x008000},
      // Round(33,33) twice; down takes the remaining 34.
      {1, 1, 1, "0", "0,00%", "1 (33%)", "1 (33%)", "1 (34%)", 0x000000},
      // 1/8 = 12,5 -> 12 and 7/8 = 87,5 -> 88 (halves to even); 0,10 / 8 =
      // 0,0125 -> 0,01.
      {1, 7, 0, "0.10", "0,01%", "1 (12%)", "7 (88%)", "0 (0%)", 0x008000},
      // 2,66 / 4 = 0,665: the 0,499 rule goes up.
      {2, 0, 2, "2.66", "0,67%", "2 (50%)", "0 (0%)", "2 (50%)", 0x008000},
      // -3,01 / 2 = -1,505 -> -1,51 (away from zero).
      {0, 0, 2, "-3.01", "-1,51%", "0 (0%)", "0 (0%)", "2 (100%)", 0x0000FF},
      {1, 0, 0, "12345.67", "12.345,67%", "1 (100%)", "0 (0%)", "0 (0%)", 0x008000},
      // 59 of 200 is exactly 29,5 -> 30 (even); 141 of 200 is 70,5 -> 70. 4,99
      // over 200 is 0,02495: its 0,495 of a cent stays below 0,499.
      {59, 141, 0, "4.99", "0,02%", "59 (30%)", "141 (70%)", "0 (0%)", 0x008000},
      // 4,99 over 1.000 is 0,00499: exactly 0,499 of a cent goes up.
      {0, 1000, 0, "4.99", "0,01%", "0 (0%)", "1.000 (100%)", "0 (0%)", 0x008000},
      {0, 999, 1, "-4.99", "-0,01%", "0 (0%)", "999 (100%)", "1 (0%)", 0x0000FF},
      {1234, 0, 0, "0", "0,00%", "1.234 (100%)", "0 (0%)", "0 (0%)", 0x000000},
      {0, 0, 0, "0", "0,00%", "0 (0%)", "0 (0%)", "0 (0%)", 0x000000},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(testing::Message() << c.alta << "/" << c.estavel << "/" << c.baixa << " " << c.soma);
    calculo.qtd_alta = c.alta;
    calculo.qtd_estavel = c.estavel;
    calculo.qtd_baixa = c.baixa;
    calculo.qtd_acoes = c.alta + c.estavel + c.baixa;
    g_vlr_soma_variacao = *Currency::parse(QString::fromLatin1(c.soma));
    ApuraTotaisCotacoes(calculo);
    EXPECT_EQ(calculo.per_alta + calculo.per_estavel + calculo.per_baixa, calculo.qtd_acoes ? 100 : 0);
    const t_totcot t = ObtemTotaisCotacoes(calculo);
    EXPECT_EQ(t.des_var_media, QLatin1String(c.media));
    EXPECT_EQ(t.des_qtd_alta, QLatin1String(c.qtdAlta));
    EXPECT_EQ(t.des_qtd_estavel, QLatin1String(c.qtdEstavel));
    EXPECT_EQ(t.des_qtd_baixa, QLatin1String(c.qtdBaixa));
    EXPECT_EQ(t.cor_var_media, c.cor);
  }
  calculo.qtd_alta = calculo.qtd_estavel = calculo.qtd_baixa = calculo.qtd_acoes = 0;
  g_vlr_soma_variacao = Currency();
  ApuraTotaisCotacoes(calculo);
}

// A run behind its progress box: the window is stored as the user's, the
// screen fills itself while the box is up, and the box is gone after.
TEST_F(CotacoesCalculo, ARunStoresTheWindowAndShowsItsBoxWhileTheScreenFills)
{
  g_nro_cotacoes = 5;
  bool caixaAberta = false;
  int listadas = -1;
  DefinePartesLeituraAntecipada(1);  // the read whole, in one share
  ZeraLeituraIndicadores();
  ExecutaCalculoIndicadoresAcoes(calculo, [&] {
    caixaAberta = frmMensGauge != nullptr;
    listadas = dtmTabelas->clidsCotacoes().RecordCount();
  });
  EXPECT_TRUE(caixaAberta);
  EXPECT_EQ(listadas, 4);
  EXPECT_EQ(frmMensGauge, nullptr);
  EXPECT_EQ(consulta(QStringLiteral("select NRO_DIAS_INDICES from PARAMETRO_USUARIO order by IDF_PERFIL")),
            QStringLiteral("5;5"));
  // Every stock's window came from one statement of the engine.
  EXPECT_EQ(ObtemLeituraIndicadores().comandos, 1);
  DefinePartesLeituraAntecipada(0);
}

TEST_F(CotacoesCalculo, WorkTableAndCacheRows)
{
  g_cotaco = gt_cotaco();
  g_cotaco.cod_acao = QStringLiteral(" AAAA3 ");
  g_cotaco.des_acao = QStringLiteral("ALFA ");
  g_cotaco.cod_tipo_acao = QStringLiteral("ON ");
  g_cotaco.variacao_ult = *Currency::parse(u"1.25");
  g_cotaco.var_nro_dias = *Currency::parse(u"-2.5");
  g_cotaco.ind_lat = 1.23456L;
  g_cotaco.ifr = *Currency::parse(u"57.14");
  g_cotaco.pv = *Currency::parse(u"3.03");
  g_cotaco.nn = 2;
  g_cotaco.np = 1;
  g_cotaco.sv = -1;
  g_cotaco.dfm = *Currency::parse(u"-3.33");
  g_cotaco.ec = 5;
  g_cotaco.vlr_fechamento = *Currency::parse(u"2491");
  g_cotaco.vlr_abertura = *Currency::parse(u"2495");
  g_cotaco.vlr_maximo = *Currency::parse(u"2500");
  g_cotaco.vlr_minimo = *Currency::parse(u"2480");
  g_cotaco.qtd_titulos = 5000000000LL;
  g_cotaco.vlr_volume = *Currency::parse(u"124550.5");
  g_cotaco.variacao_ant = *Currency::parse(u"1.21");
  g_cotaco.qtd_carteiras = 2;
  calculo.lis_nros_dias = {3, 8};
  calculo.ind_nros_dias = 1;
  IncluiAcaoIndicador(calculo);
  IncluiAcaoIndicador(calculo);  // the prepared insert once more
  dtmTabelas->ibtransAcoes().Commit();
  // Numbers as the database holds them (cast to text, all their decimals).
  const QString linha = QStringLiteral(
      "AAAA3|ALFA|ON|1.2500|-2.5000|1.2346|57.1400|3.0300|2|1|-1|-3.3300|5|2491.0000|2495.0000|2500.0000|"
      "2480.0000|5000000000|124550.50|1.2100|2");
  // The work table keeps four decimals of the volume too (the sector averages are
  // taken there); the cache stores the quote's two.
  QString linhaTrabalho = linha;
  linhaTrabalho.replace(QStringLiteral("|124550.50|"), QStringLiteral("|124550.5000|"));
  QStringList campos;
  for (const char *c : {"COD_ACAO", "DES_ACAO", "COD_TIPO_ACAO", "#VARIACAO", "#VAR_NRO_DIAS", "#IND_LAT", "#IFR",
                        "#PV", "NN", "NP", "SV", "#DFM", "EC", "#VLR_FECHAMENTO", "#VLR_ABERTURA", "#VLR_MAXIMO",
                        "#VLR_MINIMO", "QTD_TITULOS", "#VLR_VOLUME", "#VARIACAO_ANT", "QTD_CARTEIRAS"})
    campos << (c[0] == '#' ? QStringLiteral("cast(%1 as varchar(30))").arg(QLatin1String(c + 1)) : QLatin1String(c));
  const QString colunas = campos.join(QStringLiteral(", "));
  EXPECT_EQ(consulta(QStringLiteral("select NRO_DIAS_INDICES, ") + colunas + QStringLiteral(" from T_ACAO_INDICADOR")),
            QStringLiteral("8|") + linhaTrabalho + QStringLiteral(";8|") + linhaTrabalho);
  LimpaTAcaoIndicador();
  EXPECT_EQ(consulta(QStringLiteral("select count(*) from T_ACAO_INDICADOR")), QStringLiteral("0"));

  // A highlight, then the same stock chosen by a second criterion.
  EXPECT_TRUE(VerContrAcaoDestaque(calculo.dat_acao));
  g_cotaco.cod_coluna = QStringLiteral("05");
  GravaAcaoDestaque(calculo.dat_acao);
  g_cotaco.cod_coluna = QStringLiteral("08");
  GravaAcaoDestaque(calculo.dat_acao);
  dtmTabelas->ibtransAcoes().Commit();
  EXPECT_EQ(ObtemQtdAcoesDestaque(calculo.dat_acao), 1);
  EXPECT_EQ(consulta(QStringLiteral("select COD_MERCADO, DAT_ACAO, IDF_USUARIO, IDF_PERFIL, ") + colunas
                     + QStringLiteral(", COD_COLUNA from ACAO_DESTAQUE")),
            QStringLiteral("0|13/03/2024|1|1|") + linha + QStringLiteral("|05-08"));
  IncluiContrAcaoDestaque(calculo.dat_acao);
  EXPECT_FALSE(VerContrAcaoDestaque(calculo.dat_acao));
  // Another date of the same user keeps its own key.
  calculo.dat_acao = dia(14);
  EXPECT_TRUE(VerContrAcaoDestaque(calculo.dat_acao));
  EXPECT_EQ(ObtemQtdAcoesDestaque(calculo.dat_acao), 0);
  calculo.dat_acao = dia(13);
  RemoveAcoesDestaqueData(calculo.dat_acao);
  EXPECT_EQ(ObtemQtdAcoesDestaque(calculo.dat_acao), 0);
  EXPECT_FALSE(VerContrAcaoDestaque(calculo.dat_acao));
}

}  // namespace
