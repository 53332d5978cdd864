#include "quotes/engine/CotacoesSetoresCalculo.h"

#include "core/base/Global.h"
#include "core/data/BancoDados.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "quotes/screens/GradeCotacoes.h"
#include "tests/quotes/MercadoCotacoes.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TDateTime dia(int d) { return EncodeDate(2024, 11, d); }

// Two weeks of November 2024 with the holiday on Friday 15/11. Screen date
// Friday 22/11 and N = 5: the window starts 5 business days back, on 14/11
// (21, 20, 19, 18, then 14 over the holiday), so it holds 14, 18, 19, 20, 21
// and 22/11; the stability range is 18/11 (the business day after) to 22/11,
// 5 business days. Every close before 22/11 is also that day's open, maximum
// and minimum; 11/11 (the earliest quote) is below every stock's newest
// minimum, so the first-quote factors of the sideways index stay 1.
const int dias[] = {11, 12, 13, 14, 18, 19, 20, 21, 22};

struct t_acao_teste {
  const char *codigo, *descricao, *tipo, *mercado, *setor;
  const char *fechamentos[9];  // by dias[]; null: no quote that day
  // 22/11: open, maximum, minimum, shares, volume
  const char *abertura, *maximo, *minimo, *titulos, *volume;
};

// Sectors: 101 "Bancos" (abbreviation "Bancos"), 102 "Energia Elétrica"
// ("EneEle"), 103 "Mineração e Siderurgia" ("MinSid"), 104 "Saúde" (no stock
// quoted on 22/11). CSNA3 is black-listed, SEMS3 has no sector, BBAS3F is of
// another market, TAEE11 has no quote on 20/11, NOVA3 only the one of 22/11.
const t_acao_teste acoes[] = {
    {"BBAS3", "BRASIL", "ON", "010", "101",
     {"19.00", "19.10", "19.20", "19.50", "19.80", "19.40", "20.10", "20.00", "20.20"},
     "20.00", "20.30", "19.90", "1000000", "1000000.00"},
    {"ITUB4", "ITAUUNIBANCO", "PN", "010", "101",
     {"29.00", "29.20", "29.50", "30.60", "29.80", "30.90", "30.50", "30.00", "30.30"},
     "30.00", "30.50", "30.00", "2000000", "2000000.00"},
    {"BPAC11", "BTGP BANCO", "UNT", "010", "101",
     {"1150.00", "1155.00", "1160.00", "1180.00", "1170.00", "1215.00", "1210.00", "1200.00", "1236.00"},
     "1200.03", "1240.00", "1199.00", "3000000001", "3000000.02"},
    {"ENGI11", "ENERGISA", "UNT", "010", "102",
     {"45.00", "45.50", "46.00", "48.00", "47.00", "49.00", "51.00", "50.00", "49.50"},
     "50.00", "50.20", "49.40", "500000", "750000.00"},
    {"TAEE11", "TAESA", "UNT", "010", "102",
     {"33.00", "33.20", "33.50", "36.20", "35.50", "34.50", nullptr, "35.00", "34.65"},
     "35.00", "35.10", "34.60", "400000", "250000.00"},
    {"CMIG4", "CEMIG", "PN", "010", "102",
     {"11.00", "11.20", "11.50", "12.80", "12.40", "12.60", "12.30", "12.50", "12.25"},
     "12.50", "12.60", "12.20", "900000", "300000.00"},
    {"VALE3", "VALE", "ON", "010", "103",
     {"55.00", "55.50", "56.00", "58.00", "59.00", "57.00", "61.00", "60.00", "60.00"},
     "60.10", "60.50", "59.50", "1500000", "900000.00"},
    {"NOVA3", "NOVA", "ON", "010", "103",
     {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "8.00"},
     "7.90", "8.10", "7.80", "10000", "80000.00"},
    {"CSNA3", "SID NACIONAL", "ON", "010", "103",
     {"14.00", "14.10", "14.20", "14.50", "14.80", "14.60", "14.90", "15.00", "15.45"},
     "15.00", "15.50", "15.00", "700000", "100000.00"},
    {"SEMS3", "SEMSETOR", "ON", "010", nullptr,
     {"9.00", "9.10", "9.20", "9.50", "9.80", "9.60", "9.90", "10.00", "10.40"},
     "10.00", "10.50", "10.00", "300000", "30000.00"},
    {"RADL3", "RAIADROGASIL", "ON", "010", "104",
     {nullptr, nullptr, nullptr, nullptr, "25.00", nullptr, nullptr, "25.50", nullptr},
     nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BBAS3F", "BRASIL", "ON", "020", "101",
     {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "20.20"},
     "20.00", "20.30", "19.90", "100", "2020.00"},
};

// The engine's lines of the stocks of 22/11 over N = 5, from the engine's
// rules (changes newest first; "near" is within 1 % of an extreme without
// being equal to it; the lowest close and minimum start from the first
// value):
//
// BBAS3  closes 19.50 19.80 19.40 20.10 20.00 20.20 (14/11 .. 22/11), previous 20.00
//   Var% 20.20/20.00 = 1.00; Var%(5) 20.20/19.50 = 3.5897 -> 3.59; rises .30+.70+.20 = 1.20,
//   falls .40+.10 = .50: IFR 100 - 100/(1.20/.50 + 1) = 70.59; the rise of 22/11 after the
//   fall 20->21: NN 1, NP 1; SV 3-2 = 1; PV 0 (newest is highest); DFM 20.20 - 119.00/6 =
//   0.3667 -> 0.37; the day before: 20.00/20.10 = -0.50. IL: closes 20.10 and 20.00 near
//   20.20, 19.50 near 19.40, maximum 20.10 near 20.30, minimum 19.50 near 19.40:
//   (20.20/19.40 x 3 + 20.30/19.40 x 2) / 2 = 2.6082 -> 2.61.
// ITUB4  30.60 29.80 30.90 30.50 30.00 30.30, previous 30.00
//   Var% 1.00; Var%(5) 30.30/30.60 = -0.98; rises 1.10+.30 = 1.40, falls .80+.40+.50 = 1.70:
//   IFR 100 - 100/(1.40/1.70 + 1) = 45.16; NN 2 (two falls before the rise), NP 1,
//   SV 2-3 = -1; PV 30.90/30.30 = 1.98; DFM 30.30 - 182.10/6 = -0.05; day before
//   30.00/30.50 = -1.64. IL: 30.60 near 30.90 (close and maximum), 30.00 near 29.80 (close;
//   the minima 30.00 of 21 and 22/11): (30.90/29.80 x 2 + 30.90/29.80 x 3) / 2 = 2.5923 ->
//   2.59, and the newest minimum 30.00 lies near the lowest: x 1.5 = 3.885.
// BPAC11 1180 1170 1215 1210 1200 1236, previous 1200 (above R$ 1.000: the lowest close
//   is the real 1170)
//   Var% 1236/1200 = 3.00; Var%(5) 1236/1180 = 4.75; rises 45+36 = 81, falls 10+5+10 = 25:
//   IFR 100 - 100/(81/25 + 1) = 76.42; NN 2, NP 1, SV -1; PV 0; DFM 1236 - 7211/6 = 34.17;
//   day before 1200/1210 = -0.83. IL: 1180 near 1170 (close and minimum):
//   (1236/1170 + 1240/1170) / 2 = 1.0581 -> 1.06.
// ENGI11 48 47 49 51 50 49.50, previous 50
//   Var% -1.00; Var%(5) 49.50/48 = 3.1250 -> 3.12 (half to even); rises 2+2 = 4, falls
//   1+1+.50 = 2.50: IFR 100 - 100/2.6 = 61.54; NN 0, NP 0 (newest change a fall); SV -1;
//   PV 51/49.50 = 3.03; DFM 49.50 - 294.50/6 = 0.42; day before 50/51 = -1.96; IL 0.
// TAEE11 36.20 35.50 34.50 (no 20/11) 35.00 34.65, previous 35.00
//   Var% -1.00; Var%(5) 34.65/36.20 = -4.28; rise .50, falls .70+1.00+.35 = 2.05:
//   IFR 100 - 100/(.50/2.05 + 1) = 19.61; NN 0, NP 0, SV 1-3 = -2; PV 36.20/34.65 = 4.47;
//   DFM 34.65 - 175.85/5 = -0.52; day before 35.00/34.50 = 1.45; EC 4 (18, 19, 21, 22).
//   IL: 34.65 near 34.50, minimum 34.60 near 34.50: (36.20/34.50 x 2) / 2 = 1.0493 -> 1.05,
//   newest minimum near the lowest: x 1.5 = 1.575.
// CMIG4  12.80 12.40 12.60 12.30 12.50 12.25, previous 12.50
//   Var% -2.00; Var%(5) 12.25/12.80 = -4.30; rises .20+.20 = .40, falls .40+.30+.25 = .95:
//   IFR 29.63; NN 0, NP 0, SV -1; PV 12.80/12.25 = 4.49; DFM 12.25 - 74.85/6 = -0.225 ->
//   -0.22 (half to even); day before 12.50/12.30 = 1.63. IL: 12.30 near 12.25 and near the
//   lowest minimum 12.20: (12.80/12.25 + 12.80/12.20) / 2 = 1.0470 -> 1.05.
// VALE3  58 59 57 61 60 60, previous 60
//   Var% 0.00; Var%(5) 60/58 = 3.45; rises 1+4 = 5, falls 2+1 = 3: IFR 62.50; NN 0; NP 0
//   (the unchanged day neither counts nor stops; then a fall); SV 0; PV 61/60 = 1.67;
//   DFM 60 - 355/6 = 0.83; day before 60/61 = -1.64. IL: maximum 60.50 near 61:
//   (61/57 x 1) / 2 = 0.5351 -> 0.54 (0.51 of a cent rounds up).
// NOVA3  a single quote: every change 0, IFR 50, DFM 0, IL 0, EC 1.
// CSNA3  14.50 14.80 14.60 14.90 15.00 15.45, previous 15: Var% 3.00; Var%(5) 6.55; IFR
//   100 - 100/(1.15/.20 + 1) = 85.19; NN 0, NP 3, SV 3; PV 0; DFM 15.45 - 14.875 = 0.58;
//   day before 0.67; IL (15.45/14.50 + 15.50/14.50) / 2 = 1.0672 -> 1.07.
// SEMS3  9.50 9.80 9.60 9.90 10.00 10.40, previous 10: Var% 4.00; Var%(5) 9.47; IFR
//   100 - 100/6.5 = 84.62; NN 0, NP 3, SV 3; PV 0; DFM 10.40 - 9.8667 = 0.53; day before
//   1.01; IL 0.
//
// Columns: COD_ACAO, NRO_DIAS_INDICES, DES_ACAO, COD_TIPO_ACAO, VARIACAO, VAR_NRO_DIAS,
// IND_LAT, IFR, PV, NN, NP, SV, DFM, EC, VLR_FECHAMENTO, VLR_ABERTURA, VLR_MAXIMO,
// VLR_MINIMO, QTD_TITULOS, VLR_VOLUME, VARIACAO_ANT, QTD_CARTEIRAS, IDF_SETOR.
const QStringList linhasAcoes = {
    "BBAS3|5|BRASIL|ON|1.0000|3.5900|2.6100|70.5900|0.0000|1|1|1|0.3700|5|20.2000|20.0000|20.3000|19.9000|1000000|1000000.0000|-0.5000|0|101",
    "BPAC11|5|BTGP BANCO|UNT|3.0000|4.7500|1.0600|76.4200|0.0000|2|1|-1|34.1700|5|1236.0000|1200.0300|1240.0000|1199.0000|3000000001|3000000.0200|-0.8300|0|101",
    "CMIG4|5|CEMIG|PN|-2.0000|-4.3000|1.0500|29.6300|4.4900|0|0|-1|-0.2200|5|12.2500|12.5000|12.6000|12.2000|900000|300000.0000|1.6300|0|102",
    "ENGI11|5|ENERGISA|UNT|-1.0000|3.1200|0.0000|61.5400|3.0300|0|0|-1|0.4200|5|49.5000|50.0000|50.2000|49.4000|500000|750000.0000|-1.9600|0|102",
    "ITUB4|5|ITAUUNIBANCO|PN|1.0000|-0.9800|3.8850|45.1600|1.9800|2|1|-1|-0.0500|5|30.3000|30.0000|30.5000|30.0000|2000000|2000000.0000|-1.6400|0|101",
    "NOVA3|5|NOVA|ON|0.0000|0.0000|0.0000|50.0000|0.0000|0|0|0|0.0000|1|8.0000|7.9000|8.1000|7.8000|10000|80000.0000|0.0000|0|103",
    "SEMS3|5|SEMSETOR|ON|4.0000|9.4700|0.0000|84.6200|0.0000|0|3|3|0.5300|5|10.4000|10.0000|10.5000|10.0000|300000|30000.0000|1.0100|0|0",
    "TAEE11|5|TAESA|UNT|-1.0000|-4.2800|1.5750|19.6100|4.4700|0|0|-2|-0.5200|4|34.6500|35.0000|35.1000|34.6000|400000|250000.0000|1.4500|0|102",
    "VALE3|5|VALE|ON|0.0000|3.4500|0.5400|62.5000|1.6700|0|0|0|0.8300|5|60.0000|60.1000|60.5000|59.5000|1500000|900000.0000|-1.6400|0|103",
};

class CotacoesSetoresCalculoTeste : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {

    QStringList sql = {
        QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '12345678909')"),
        QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
        QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                       " NRO_DIAS_COTACOES, IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL, IDC_FILTRO_ACOES)"
                       " values (1, 1, 0, 5, 250, 'N', 'N', 'N')"),
        QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (101, 'Bancos')"),
        QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (102, 'Energia Elétrica')"),
        QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (103, 'Mineração e Siderurgia')"),
        QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (104, 'Saúde')"),
        QStringLiteral("insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO, DAT_REVISAO) values ('CSNA3', 1, '2024-11-01')"),
    };
    for (const t_acao_teste &a : acoes) {
      sql << QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                            " values ('%1', '%2', '%3', '%4', %5)")
                 .arg(QLatin1String(a.codigo), QLatin1String(a.descricao), QLatin1String(a.tipo),
                      QLatin1String(a.mercado), a.setor ? QLatin1String(a.setor) : QLatin1String("null"));
      for (int i = 0; i < 9; ++i) {
        const char *f = a.fechamentos[i];
        if (!f)
          continue;
        const bool ultimo = dias[i] == 22;
        sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                              " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('%1', '2024-11-%2', %3, %4, %5,"
                              " %6, %7, %8)")
                   .arg(QLatin1String(a.codigo))
                   .arg(dias[i])
                   .arg(QLatin1String(ultimo ? a.abertura : f), QLatin1String(ultimo ? a.maximo : f),
                        QLatin1String(ultimo ? a.minimo : f), QLatin1String(f),
                        QLatin1String(ultimo ? a.titulos : "1000"), QLatin1String(ultimo ? a.volume : "10000.00"));
      }
    }
    executaLocal(sql);

    cotacoes_teste::DefineUsuarioPerfil1("N");
    g_idc_acoes_estaveis = false;
    g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in   (select COD_ACAO      from ACAO_LISTA_NEGRA"
                                       "      where IDF_USUARIO = 1)");
    g_lis_feriados = {QStringLiteral("15/11/2024")};
    g_cotaco = gt_cotaco();
    g_cotmax.clear();
    g_dat_cot_maxima = ObtemDatCotMaxima(ObtemSqlTipoMercado(0));
    g_dat_cot_minima = ObtemDatCotMinima(ObtemSqlTipoMercado(0));

    // What the sector screen sets before a refresh.
    m_estado.dat_acao = dia(22);
    m_estado.nro_cotacoes = 5;
    m_estado.sql_mercado = ObtemSqlTipoMercado(0);
    g_dat_cotacao = m_estado.dat_acao;
  }

  // The rows of `sql`, fields joined by "|"; the columns in `decimais` are
  // shown with four decimals (the local driver hands numerics over as
  // floating point).
  QStringList consultaLocal(const QString &sql, const QList<int> &decimais = {})
  {
    return LinhasDaConsulta(m_dtm->ibqeryAuxiliar2(), sql, u'|', [&decimais](const TCampo &c, int i) {
      return decimais.contains(i) ? c.AsCurrency().toPlainString(4) : c.AsString();
    });
  }

  // A refresh of the sector screen: the count, the computation and the totals.
  void calcula()
  {
    m_estado.filtro = GeraFiltroAcoes(g_parame.cod_mercado);
    ObtemQtdAcoesCalculoSetores(m_estado, QStringLiteral("N"));
    CalculaIndicadoresSetores(m_estado);
    CalculaTotaisSetores(m_estado);
  }

  // The grid table's rows in its current order, every column.
  static QStringList linhasGrade()
  {
    TTabelaMemoria &t = dtmTabelas->clidsCotacoesSetores();
    QStringList linhas;
    for (t.First(); !t.Eof(); t.Next()) {
      QStringList campos;
      for (const TTabelaMemoria::Campo &c : t.Campos()) {
        const QVariant v = t.FieldByName(c.nome);
        campos << (c.tipo == TTabelaMemoria::Tipo::Decimal && !v.isNull() ? v.value<Currency>().toPlainString(4)
                                                                           : v.toString());
      }
      linhas << campos.join(QLatin1Char('|'));
    }
    return linhas;
  }

  // The stock lines the run kept, fields joined by "|" in the work table's
  // column order, the decimals with four places.
  QStringList linhasGuardadas() const
  {
    QStringList linhas;
    for (const gt_cotaco &c : m_estado.linhas_acoes) {
      const auto d = [](Currency v) { return v.toPlainString(4); };
      linhas << QStringList{c.cod_acao, QString::number(m_estado.nro_cotacoes), c.des_acao.trimmed(),
                            c.cod_tipo_acao.trimmed(), d(c.variacao_ult), d(c.var_nro_dias),
                            d(Currency::fromDouble(c.ind_lat)), d(c.ifr), d(c.pv), QString::number(c.nn),
                            QString::number(c.np), QString::number(c.sv), d(c.dfm), QString::number(c.ec),
                            d(c.vlr_fechamento), d(c.vlr_abertura), d(c.vlr_maximo), d(c.vlr_minimo),
                            QString::number(c.qtd_titulos), d(c.vlr_volume), d(c.variacao_ant),
                            QString::number(c.qtd_carteiras), QString::number(c.idf_setor)}
                    .join(QLatin1Char('|'));
    }
    return linhas;
  }
  QStringList acoesGravadas() const
  {
    QStringList codigos;
    for (const gt_cotaco &c : m_estado.linhas_acoes)
      codigos << c.cod_acao;
    return codigos;
  }

  t_estado_setores m_estado;
};

// ------------------------------------------------------ count and window

TEST_F(CotacoesSetoresCalculoTeste, CountsTheStocksTheRunWillStore)
{
  // Stocks of 22/11 in the spot market: BBAS3 BPAC11 CMIG4 ENGI11 ITUB4 NOVA3 SEMS3 TAEE11
  // VALE3, and CSNA3 when the black list is shown. Stable range 18..22/11: TAEE11 has 4
  // quotes, NOVA3 1, the others 5.
  struct Caso {
    const char *quando;
    const char *listaNegra, *estavel;
    bool mercadoEstavel;
    int esperado;
  };
  const Caso casos[] = {
      {"black-listed left out", "N", "N", false, 9},
      {"black-listed kept (any other value)", "S", "N", false, 10},
      {"stable rule on, market flagged", "N", "S", true, 7},
      {"stable rule on, market not flagged", "N", "s", false, 9},
      {"lower-case switch", "n", "s", true, 7},
      {"stable switch neither S nor N: every stock counted", "N", "X", true, 9},
  };
  for (const Caso &c : casos) {
    g_parame.idc_acao_lista_negra = QString::fromLatin1(c.listaNegra);
    g_parame.idc_acao_estavel = QString::fromLatin1(c.estavel);
    g_idc_acoes_estaveis = c.mercadoEstavel;
    g_qtd_itens = -1;
    EXPECT_EQ(ObtemQtdAcoesCalculoSetores(m_estado, QStringLiteral("N")), c.esperado > 0) << c.quando;
    EXPECT_EQ(g_qtd_itens, c.esperado) << c.quando;
    EXPECT_EQ(m_estado.dat_nro_cotacoes, dia(14)) << c.quando;  // over the holiday of 15/11
    EXPECT_EQ(g_dat_acao_ini, dia(18)) << c.quando;
  }
  EXPECT_EQ(g_lis_nro_cotacoes.filter(QStringLiteral("TAEE11 ")), QStringList{QStringLiteral("TAEE11 4")});
}

TEST_F(CotacoesSetoresCalculoTeste, WindowStopsAtTheEarliestQuote)
{
  // Eight business days back from 22/11 is 11/11, the earliest quote; twenty would be
  // 24/10, so that window starts on 11/11 too. Both count from 12/11, which leaves 8
  // business days: with the stable rule 7 stocks have 8 quotes (TAEE11 7, NOVA3 1) and
  // none has 20.
  g_parame.idc_acao_estavel = QStringLiteral("S");
  g_idc_acoes_estaveis = true;
  const struct {
    Word n;
    int qtd;
  } casos[] = {{8, 7}, {20, 0}};
  for (const auto &c : casos) {
    m_estado.nro_cotacoes = c.n;
    EXPECT_EQ(ObtemQtdAcoesCalculoSetores(m_estado, QStringLiteral("G")), c.qtd > 0) << c.n;
    EXPECT_EQ(m_estado.dat_nro_cotacoes, dia(11)) << c.n;
    EXPECT_EQ(g_dat_acao_ini, dia(12)) << c.n;
    EXPECT_EQ(g_qtd_itens, c.qtd) << c.n;
  }
}

// ------------------------------------------------------------ the run

TEST_F(CotacoesSetoresCalculoTeste, RunKeepsEveryStockOfTheDateWithItsSector)
{
  executaLocal({QStringLiteral("insert into T_ACAO_INDICADOR (COD_ACAO) values ('ANTIGA')")});
  calcula();
  // CSNA3 (black-listed), RADL3 (no quote on 22/11) and BBAS3F (other market) are absent;
  // SEMS3 is kept with sector 0; the share count above 2^31 of BPAC11 is kept whole.
  EXPECT_EQ(linhasGuardadas(), linhasAcoes);
  // The work table is left empty, as the stock run leaves it.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from T_ACAO_INDICADOR")), QStringList{"0"});
}

TEST_F(CotacoesSetoresCalculoTeste, SectorLinesAreTheTruncatedAveragesOfTheirStocks)
{
  calcula();
  // Each column is the sum of the sector's lines over their number, cut (toward zero)
  // to four decimals, the volume too, the integer columns to whole numbers:
  //
  // Bancos = BBAS3, ITUB4, BPAC11 (/ 3)
  //   Var%     1.00 + 1.00 + 3.00 = 5.00 -> 1.6666 (not 1.6667)
  //   Var%(5)  3.59 - 0.98 + 4.75 = 7.36 -> 2.4533
  //   IL       2.61 + 3.885 + 1.06 = 7.555 -> 2.5183
  //   IFR      70.59 + 45.16 + 76.42 = 192.17 -> 64.0566
  //   PV       0 + 1.98 + 0 -> 0.66
  //   NN       1 + 2 + 2 = 5 -> 1 (not 2);  NP 1 + 1 + 1 -> 1;  SV 1 - 1 - 1 = -1 -> 0
  //   DFM      0.37 - 0.05 + 34.17 = 34.49 -> 11.4966;  EC 15 -> 5
  //   prices   20.20 + 30.30 + 1236.00 = 1286.50 -> 428.8333
  //            20.00 + 30.00 + 1200.03 = 1250.03 -> 416.6766
  //            20.30 + 30.50 + 1240.00 = 1290.80 -> 430.2666
  //            19.90 + 30.00 + 1199.00 = 1248.90 -> 416.3000
  //   shares   1000000 + 2000000 + 3000000001 = 3003000001 -> 1001000000
  //   volume   1000000.00 + 2000000.00 + 3000000.02 = 6000000.02 -> 2000000.0066 (cut,
  //            not rounded to .0067)
  //   day before  -0.50 - 1.64 - 0.83 = -2.97 -> -0.99
  // Energia Elétrica = ENGI11, TAEE11, CMIG4 (/ 3)
  //   Var% -1 - 1 - 2 = -4 -> -1.3333 (not -1.3334);  Var%(5) 3.12 - 4.28 - 4.30 = -5.46 -> -1.82
  //   IL 0 + 1.575 + 1.05 = 2.625 -> 0.875;  IFR 61.54 + 19.61 + 29.63 = 110.78 -> 36.9266
  //   PV 3.03 + 4.47 + 4.49 = 11.99 -> 3.9966;  NN 0, NP 0;  SV -1 - 2 - 1 = -4 -> -1 (not -2)
  //   DFM 0.42 - 0.52 - 0.22 = -0.32 -> -0.1066;  EC 5 + 4 + 5 = 14 -> 4
  //   prices 96.40 -> 32.1333, 97.50 -> 32.5000, 97.90 -> 32.6333, 96.20 -> 32.0666
  //   shares 1800000 -> 600000;  volume 1300000.00 -> 433333.3333;  day before 1.12 -> 0.3733
  // Mineração e Siderurgia = VALE3, NOVA3 (/ 2; CSNA3 is black-listed)
  //   Var% 0;  Var%(5) 3.45 -> 1.725;  IL 0.54 -> 0.27;  IFR 62.50 + 50 -> 56.25;  PV 0.835
  //   NN NP SV 0;  DFM 0.415;  EC 5 + 1 -> 3;  prices (60 + 8) / 2 = 34, (60.10 + 7.90) / 2 = 34,
  //   (60.50 + 8.10) / 2 = 34.30, (59.50 + 7.80) / 2 = 33.65;  shares 755000;  volume 490000
  //   day before -1.64 -> -0.82
  // SEMS3 has no sector and enters no line; Saúde has no stock on the date.
  EXPECT_EQ(linhasGrade(),
            (QStringList{
                "Bancos|Bancos|1.6666|2.4533|2.5183|64.0566|0.6600|1|1|0|11.4966|5|428.8333|416.6766|430.2666|"
                "416.3000|1001000000|2000000.0066|-0.9900|",
                "EneEle|Energia Elétrica|-1.3333|-1.8200|0.8750|36.9266|3.9966|0|0|-1|-0.1066|4|32.1333|32.5000|"
                "32.6333|32.0666|600000|433333.3333|0.3733|",
                "MinSid|Mineração e Siderurgia|0.0000|1.7250|0.2700|56.2500|0.8350|0|0|0|0.4150|3|34.0000|"
                "34.0000|34.3000|33.6500|755000|490000.0000|-0.8200|",
            }));
  // One up, one stable, one down; the sum is that of the three averages, not of the nine
  // stocks: 1.6666 - 1.3333 + 0 = 0.3333, and the average change ArredondaCasas(2, 0.3333 / 3
  // = 0.1111) = 0.11; 1/3 = 33.33 % -> 33, 33, and 100 - 66 = 34 for the sectors down.
  EXPECT_EQ(m_estado.qtd_setores, 3);
  EXPECT_EQ(m_estado.qtd_alta, 1);
  EXPECT_EQ(m_estado.qtd_estavel, 1);
  EXPECT_EQ(m_estado.qtd_baixa, 1);
  EXPECT_EQ(g_vlr_soma_variacao, Currency::fromRaw(3333));
  EXPECT_EQ(m_estado.vlr_var_media, Currency::fromRaw(1100));
  EXPECT_EQ(m_estado.per_alta, 33);
  EXPECT_EQ(m_estado.per_estavel, 33);
  EXPECT_EQ(m_estado.per_baixa, 34);
}

TEST_F(CotacoesSetoresCalculoTeste, AverageVolumeKeepsFourDecimalsUntilTheGridRoundsIt)
{
  // Mineração's two stocks trade R$ 13.249,99 and R$ 13.250,00: the average 13249.995
  // must reach the grid whole, so that the cell rounds it to 13.250,00; cut to two
  // decimals in the database it would show 13.249,99.
  executaLocal({QStringLiteral("update COTACAO set VLR_VOLUME = 13249.99"
                               " where COD_ACAO = 'VALE3' and DAT_ACAO = '2024-11-22'"),
                QStringLiteral("update COTACAO set VLR_VOLUME = 13250.00"
                               " where COD_ACAO = 'NOVA3' and DAT_ACAO = '2024-11-22'")});
  calcula();
  TTabelaMemoria &t = dtmTabelas->clidsCotacoesSetores();
  QStringList volumes;
  for (t.First(); !t.Eof(); t.Next()) {
    const Currency v = t.FieldByName(QStringLiteral("VLR_VOLUME")).value<Currency>();
    volumes << t.FieldByName(QStringLiteral("COD_ACAO")).toString() + QLatin1Char(' ') + v.toPlainString(4)
                   + QLatin1Char(' ') + FormataCelulaCotacoes(ColunaCotacoes::VlrVolume, QVariant::fromValue(v));
  }
  EXPECT_EQ(volumes, (QStringList{"Bancos 2000000.0066 2.000.000,01", "EneEle 433333.3333 433.333,33",
                                  "MinSid 13249.9950 13.250,00"}));
}

TEST_F(CotacoesSetoresCalculoTeste, ConditionsDecideTheStocksAndTheSectorTotals)
{
  // The sector changes come from the stock changes listed above: Bancos 1.00, 1.00, 3.00;
  // Energia -1.00 (ENGI11), -1.00 (TAEE11), -2.00 (CMIG4); Mineração 0.00 (VALE3), 0.00
  // (NOVA3), 3.00 (CSNA3, black-listed).
  struct Caso {
    const char *quando;
    const char *listaNegra, *regraEstavel;
    bool mercadoEstavel;
    bool filtro;         // the profile's filter "close <= 1000" switched on
    TDateTime data;
    int qtdItens;        // the progress maximum counted beforehand
    QStringList acoes;   // the stocks stored
    QStringList setores; // abbreviation and average change of each line
    int alta, estavel, baixa;
    int64_t soma;        // g_vlr_soma_variacao, ten-thousandths
    int64_t media;       // average change, ten-thousandths
    int perAlta, perEstavel, perBaixa;
  };
  const QStringList todas = {"BBAS3", "BPAC11", "CMIG4", "ENGI11", "ITUB4", "NOVA3", "SEMS3", "TAEE11", "VALE3"};
  const QStringList setoresBase = {"Bancos 1.6666", "EneEle -1.3333", "MinSid 0.0000"};
  const Caso casos[] = {
      {"black-listed left out", "N", "N", false, false, dia(22), 9, todas, setoresBase,
       1, 1, 1, 3333, 1100, 33, 33, 34},
      // Mineração (0 + 0 + 3.00) / 3 = 1.0000; sum 1.6666 - 1.3333 + 1 = 1.3333; 1.3333 / 3 =
      // 0.4444 -> 0.44; up 2/3 = 66.67 % -> 67, stable 0, down 100 - 67 = 33.
      {"black-listed kept", "S", "N", false, false, dia(22), 10,
       {"BBAS3", "BPAC11", "CMIG4", "CSNA3", "ENGI11", "ITUB4", "NOVA3", "SEMS3", "TAEE11", "VALE3"},
       {"Bancos 1.6666", "EneEle -1.3333", "MinSid 1.0000"}, 2, 0, 1, 13333, 4400, 67, 0, 33},
      // TAEE11 (4 quotes in 18..22/11) and NOVA3 (1) are dropped: Energia (-1 - 2) / 2 = -1.5000,
      // Mineração VALE3 alone 0; sum 1.6666 - 1.5 = 0.1666; 0.1666 / 3 = 0.0555: its 0.55 of a
      // cent reaches 0.499 and rounds away from zero -> 0.06.
      {"stable rule on, market flagged", "N", "S", true, false, dia(22), 7,
       {"BBAS3", "BPAC11", "CMIG4", "ENGI11", "ITUB4", "SEMS3", "VALE3"},
       {"Bancos 1.6666", "EneEle -1.5000", "MinSid 0.0000"}, 1, 1, 1, 1666, 600, 33, 33, 34},
      {"stable rule on, market not flagged", "N", "S", false, false, dia(22), 9, todas, setoresBase,
       1, 1, 1, 3333, 1100, 33, 33, 34},
      // BPAC11 (1236.00) fails the filter: Bancos (1 + 1) / 2 = 1.0000; sum 1 - 1.3333 =
      // -0.3333; -0.1111 -> -0.11.
      {"filter on", "N", "N", false, true, dia(22), 8,
       {"BBAS3", "CMIG4", "ENGI11", "ITUB4", "NOVA3", "SEMS3", "TAEE11", "VALE3"},
       {"Bancos 1.0000", "EneEle -1.3333", "MinSid 0.0000"}, 1, 1, 1, -3333, -1100, 33, 33, 34},
      // Neither "S" nor "N": the maximum counts every stock, the run keeps none.
      {"stable switch X", "N", "X", true, false, dia(22), 9, {}, {}, 0, 0, 0, 0, 0, 0, 0, 0},
      // A Saturday: no stock, so no sector, and no division by the sector count.
      {"a day without quotes", "N", "N", false, false, dia(16), 0, {}, {}, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Caso &c : casos) {
    g_parame.idc_acao_lista_negra = QString::fromLatin1(c.listaNegra);
    g_parame.idc_acao_estavel = QString::fromLatin1(c.regraEstavel);
    g_idc_acoes_estaveis = c.mercadoEstavel;
    executaLocal({QStringLiteral("delete from CRITERIO_DESTAQUE"),
                  QStringLiteral("update PARAMETRO_USUARIO set IDC_FILTRO_ACOES = '%1'")
                      .arg(QLatin1String(c.filtro ? "S" : "N"))});
    if (c.filtro)
      executaLocal({QStringLiteral(
          "insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO, IDF_INDICADOR,"
          " IDT_TIPO, COD_OPERADOR, VLR_CRITERIO, IDC_ATIVO) values ('Até mil', 1, 1, 0, 11, 'F', '<=', 1000, 'S')")});
    m_estado.dat_acao = c.data;
    g_dat_cotacao = c.data;
    calcula();

    EXPECT_EQ(g_qtd_itens, c.qtdItens) << c.quando;
    EXPECT_EQ(acoesGravadas(), c.acoes) << c.quando;
    QStringList setores;
    TTabelaMemoria &t = dtmTabelas->clidsCotacoesSetores();
    for (t.First(); !t.Eof(); t.Next())
      setores << t.FieldByName(QStringLiteral("COD_ACAO")).toString() + QLatin1Char(' ')
                     + t.FieldByName(QStringLiteral("VARIACAO")).value<Currency>().toPlainString(4);
    EXPECT_EQ(setores, c.setores) << c.quando;
    EXPECT_EQ(m_estado.qtd_setores, static_cast<int>(c.setores.size())) << c.quando;
    EXPECT_EQ(m_estado.qtd_alta, c.alta) << c.quando;
    EXPECT_EQ(m_estado.qtd_estavel, c.estavel) << c.quando;
    EXPECT_EQ(m_estado.qtd_baixa, c.baixa) << c.quando;
    EXPECT_EQ(g_vlr_soma_variacao, Currency::fromRaw(c.soma)) << c.quando;
    EXPECT_EQ(m_estado.vlr_var_media, Currency::fromRaw(c.media)) << c.quando;
    EXPECT_EQ(m_estado.per_alta, c.perAlta) << c.quando;
    EXPECT_EQ(m_estado.per_estavel, c.perEstavel) << c.quando;
    EXPECT_EQ(m_estado.per_baixa, c.perBaixa) << c.quando;
  }
}

// ------------------------------------------------------------ averages

TEST(MediasSetores, EachColumnCutTowardZeroOnlyRegisteredSectorsInDescriptionOrder)
{
  const auto linha = [](int32_t setor, int64_t variacao, SmallInt sv, long double il, int64_t titulos) {
    gt_cotaco c;
    c.idf_setor = setor;
    c.variacao_ult = Currency::fromRaw(variacao);
    c.sv = sv;
    c.ind_lat = il;
    c.qtd_titulos = titulos;
    return c;
  };
  constexpr int64_t grande = std::numeric_limits<int64_t>::max() - 1;
  const std::vector<gt_cotaco> linhas = {
      linha(7, -10000, -1, 1.0001L, 3), linha(7, -10000, -2, 0, 4), linha(7, -20000, -1, 0, 4),  // "Zinco"
      linha(5, 10000, 1, 0, grande), linha(5, 20000, 2, 0, grande),                                 // "Aço"
      linha(9, 30000, 3, 0, 1),   // "Aço" again, another id
      linha(0, 50000, 5, 0, 1),   // without sector
      linha(8, 50000, 5, 0, 1),   // a sector the register no longer has
  };
  const std::vector<t_setor> setores = {{7, QStringLiteral("Zinco")}, {9, QStringLiteral("Aço")},
                                        {5, QStringLiteral("Aço")}, {6, QStringLiteral("Vazio")}};
  QStringList obtido;
  for (const t_media_setor &m : MediasSetores(linhas, setores))
    obtido << QStringLiteral("%1 %2 %3 %4 %5 %6")
                  .arg(m.idf_setor)
                  .arg(m.des_setor, m.media.variacao_ult.toPlainString(4))
                  .arg(m.media.sv)
                  .arg(Currency::fromDouble(m.media.ind_lat).toPlainString(4))
                  .arg(m.media.qtd_titulos);
  // Zinco: -4.0000 / 3 = -1.3333 (not -1.3334), SV -4 / 3 = -1 (not -2), IL 1.0001 / 3
  // = 0.3333, shares 11 / 3 = 3. Aço 5: the shares
  // sum beyond 64 bits and average back to their value. "Vazio" has no stock.
  EXPECT_EQ(obtido, (QStringList{QStringLiteral("5 Aço 1.5000 1 0.0000 %1").arg(grande),
                                 QStringLiteral("9 Aço 3.0000 3 0.0000 1"),
                                 QStringLiteral("7 Zinco -1.3333 -1 0.3333 3")}));
}

// ---------------------------------------------------------------- totals

TEST(CotacoesSetoresTotais, AverageOfTheSectorsAndPercentagesAddingUpTo100)
{
  struct Caso {
    const char *quando;
    int setores, alta, estavel, baixa;
    int64_t soma;  // ten-thousandths
    int64_t media;
    int perAlta, perEstavel, perBaixa;
  };
  const Caso casos[] = {
      // +1.20 +0.40 +0.10 0.00 -0.30 -0.80 -1.10 = -0.50; -0.50 / 7 = -0.0714 -> -0.07;
      // 3/7 = 42.86 -> 43, 1/7 = 14.29 -> 14, 100 - 57 = 43.
      {"seven sectors", 7, 3, 1, 3, -5000, -700, 43, 14, 43},
      // 1/8 = 12.5 -> 12 (half to even) twice, down 100 - 24 = 76 (not 75).
      {"eight sectors, halves to even", 8, 1, 1, 6, -20000, -2500, 12, 12, 76},
      // 0.0050 -> its 0.50 of a cent rounds away from zero from 0.499 on: 0.01, not the
      // half-to-even 0.00; 0.0099 / 2 = 0.00495 stays at 0.00; -0.0049 -> 0.00.
      {"the 0.499 rule, up", 1, 1, 0, 0, 50, 100, 100, 0, 0},
      {"the 0.499 rule, below it", 2, 1, 0, 1, 99, 0, 50, 0, 50},
      {"the 0.499 rule, negative", 1, 0, 0, 1, -49, 0, 0, 0, 100},
      // No sector: zeros, whatever the sum holds.
      {"no sector", 0, 0, 0, 0, 10000, 0, 0, 0, 0},
  };
  for (const Caso &c : casos) {
    t_estado_setores e;
    e.qtd_setores = c.setores;
    e.qtd_alta = c.alta;
    e.qtd_estavel = c.estavel;
    e.qtd_baixa = c.baixa;
    e.vlr_var_media = Currency::fromInt(9);
    e.per_alta = e.per_estavel = e.per_baixa = 9;
    g_vlr_soma_variacao = Currency::fromRaw(c.soma);
    CalculaTotaisSetores(e);
    EXPECT_EQ(e.vlr_var_media, Currency::fromRaw(c.media)) << c.quando;
    EXPECT_EQ(e.per_alta, c.perAlta) << c.quando;
    EXPECT_EQ(e.per_estavel, c.perEstavel) << c.quando;
    EXPECT_EQ(e.per_baixa, c.perBaixa) << c.quando;
  }
  g_vlr_soma_variacao = Currency();
}

}  // namespace
