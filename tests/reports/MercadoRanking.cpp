/*
 * Builds the small quote market the ranking and entry-point tests run on, and holds steps they
 * share. preparaTeste writes the rows, fixes the clock and then sets the globals the report code
 * works from, some of them read back from those rows; TearDown undoes the clock and several
 * globals. In between, a test can switch the stable-stocks rule, run the indicators, or check an
 * export, a screen's N field or a PDF's text. Expected figures in the tests follow from the stock
 * table, so changing a row changes them too.
 */
#include "tests/reports/MercadoRanking.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/widgets/Mensagem.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "reports/common/TelaParamRelatorio.h"
#include "tests/platform/LeitorPdf.h"

#include <QLineEdit>

namespace {

// Values are kept as text because they are pasted into the SQL as written; only `delta` is also
// parsed as a number.
struct t_acao_teste {
  const char *codigo;
  const char *delta;
  const char *setor;  // null: none
  const char *volume;
};

// Codes ascend but deltas do not (KKKK3 +0.30 stands before LLLL3 +2.00), so insertion order
// cannot pass for a ranking.
const t_acao_teste acoes[] = {
    {"AAAA3", "1.00", "101", "100000"},  {"BBBB3", "0.50", "101", "100000"},
    {"CCCC3", "0.20", "102", "100000"},  {"DDDD3", "0.20", "102", "200000"},
    {"EEEE3", "0.00", "102", "100000"},  {"FFFF3", "-0.10", "103", "100000"},
    {"GGGG3", "-0.30", "103", "100000"}, {"HHHH3", "-0.60", "104", "100000"},
    {"IIII3", "-1.20", nullptr, "100000"}, {"JJJJ3", "0.60", nullptr, "100000"},
    {"KKKK3", "0.30", "105", "100000"},  {"LLLL3", "2.00", "101", "100000"},
};

}  // namespace

void MercadoRankingTeste::preparaTeste()
{
  // Set before the quote loop, which asks VerFeriado for each day.
  g_lis_feriados = {QStringLiteral("15/11/2024")};
  QStringList sql = {
      "insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '12345678909')",
      "insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')",
      "insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES, NRO_DIAS_COTACOES,"
      " IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL, IDC_FILTRO_ACOES, IDC_A_VISTA)"
      " values (1, 1, 0, 5, 250, 'S', 'S', 'N', '0')",
      "insert into SETOR (IDF_SETOR, DES_SETOR) values (101, 'Bancos')",
      "insert into SETOR (IDF_SETOR, DES_SETOR) values (102, 'Energia Elétrica')",
      "insert into SETOR (IDF_SETOR, DES_SETOR) values (103, 'Mineração e Siderurgia')",
      "insert into SETOR (IDF_SETOR, DES_SETOR) values (104, 'Saúde')",
      "insert into SETOR (IDF_SETOR, DES_SETOR) values (105, 'Varejo')",
  };
  for (const t_acao_teste &a : acoes) {
    const QString codigo = QLatin1String(a.codigo);
    // The sector's %3 is unquoted, so a null `setor` becomes an SQL null and not the text 'null'.
    sql << QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                          " values ('%1', 'EMPRESA %2', 'ON', '010', %3)")
               .arg(codigo, codigo.left(1), a.setor ? QLatin1String(a.setor) : QLatin1String("null"));
    for (TDateTime d = EncodeDate(2024, 11, 4); d <= dia(16); d += 1) {
      // DayOfWeek counts from Sunday = 1, so 1 and 7 are the weekend.
      if (DayOfWeek(d) == 1 || DayOfWeek(d) == 7 || VerFeriado(d))
        continue;
      if (codigo == QLatin1String("LLLL3") && d == dia(11))
        continue;
      // Only the last day departs from the flat 10.00: IIII3 closes at 10 - 1.20 = 8.80 and LLLL3
      // at 12.00. The day's range of 8.00 to 12.00 holds every close, so a larger delta needs a
      // wider range.
      const bool ultimo = d == dia(16);
      const QString fechamento =
          ultimo ? QString::number(10 + QString::fromLatin1(a.delta).toDouble(), 'f', 2) : QStringLiteral("10.00");
      sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                            " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('%1', '%2', 10, %3, %4, %5, 1000, %6)")
                 .arg(codigo, ToQDate(d).toString(Qt::ISODate), ultimo ? QStringLiteral("12.00") : fechamento,
                      ultimo ? QStringLiteral("8.00") : fechamento, fechamento,
                      ultimo ? QLatin1String(a.volume) : QStringLiteral("5000"));
    }
  }
  // The rows must be in place before the newest and oldest quote dates are looked up below.
  executaLocal(sql);

  // Tuesday 17/12/2024: 16/12 is the newest business day.
  Clock::fixa(QDateTime(QDate(2024, 12, 17), QTime(10, 0)));
  g_idf_usuario = 1;
  g_idf_perfil = 1;
  // Starts from default parameters, then repeats the market, quote days and rules of the
  // PARAMETRO_USUARIO row; keep the two in step.
  g_parame = gt_parame();
  g_parame.cod_mercado = 0;
  g_parame.nro_dias_cotacoes = 250;
  g_parame.nro_acoes_novas = 5;
  g_parame.idc_acao_lista_negra = QStringLiteral("S");
  g_parame.idc_acao_estavel = QStringLiteral("S");
  g_parame.vlr_zoom_graficos = 100;
  g_nro_cotacoes = 5;
  g_idc_acoes_estaveis = true;
  g_sql_lista_negra.clear();
  g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
  g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
  g_dat_cot_minima = ObtemDatCotMinima(g_sql_tipo_mercado);
  g_cotmax.clear();
  // As the stock ranking's showing sets it: no stock of the market is new.
  g_dat_acao_nova = SomaDiasUteis(-5, QStringLiteral("N"), g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
  g_idc_nova_importacao.fill(false);
}

void MercadoRankingTeste::TearDown()
{
  FechaMensGauge();
  FechaMensagem();
  Clock::libera();
  g_lis_feriados.clear();
  g_parame = gt_parame();
  g_nro_cotacoes = 0;
  g_idc_acoes_estaveis = false;
  DataModuleTest::TearDown();
}

void MercadoRankingTeste::defineRegraEstavel(const QString &regra)
{
  // The rule lives both in memory and in the table, so both change together. The update needs no
  // filter, as preparaTeste inserts a single row.
  g_parame.idc_acao_estavel = regra;
  executaLocal({QStringLiteral("update PARAMETRO_USUARIO set IDC_ACAO_ESTAVEL = '%1'").arg(regra)});
}

int MercadoRankingTeste::linhas(const char *t)
{
  return consultaLocal(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt();
}

t_calculo_ranking MercadoRankingTeste::calculaIndicadores(int indicador, int ordem, const t_filaco &filtro)
{
  t_calculo_ranking c;
  c.n = 5;
  c.dat_fim = dia(16);
  // Five business days back from 16/12 is 09/12, the base quote of the variation. Counting starts
  // one business day later, on 10/12, which leaves exactly N = 5 days; LLLL3 has only four quotes
  // there.
  c.dat_ini = SomaDiasUteis(-5, QStringLiteral("N"), c.dat_fim, g_dat_cot_maxima, g_dat_cot_minima);
  c.indicador = indicador;
  c.ordem = ordem;
  c.filtro = filtro;
  g_dat_ini_nro_cotacoes = c.dat_ini;
  g_dat_acao_ini = SomaDiasUteis(1, QStringLiteral("N"), c.dat_ini, g_dat_cot_maxima, g_dat_cot_minima);
  // Loads the quote counts for the window before the indicators are calculated, since the
  // stable-stocks rule depends on them.
  CarregaNroCotacoesAcoes(g_dat_acao_ini, c.dat_fim);
  CalculaIndicadoresRanking(c);
  return c;
}

// Returns through `aberto` because ASSERT macros need a void function; on a failure `aberto` is
// left untouched.
void MercadoRankingTeste::exportaPlanilha(const QTemporaryDir &pasta, const std::function<bool()> &exporta,
                                          QString &aberto)
{
  qputenv("TMPDIR", pasta.path().toLocal8Bit());
  QStringList abertos;
  // Records the file and reports success, so no desktop program starts.
  ShellOpen::setOpener([&abertos](const QString &f) {
    abertos << f;
    return true;
  });
  const bool exportou = exporta();
  // The opener holds a reference to the local `abertos`, and a failed ASSERT returns at once, so
  // opener and TMPDIR are cleared before any check.
  ShellOpen::setOpener({});
  qunsetenv("TMPDIR");
  ASSERT_TRUE(exportou);
  ASSERT_EQ(abertos.size(), 1);
  aberto = abertos.first();
}

// Expects no recorded dialogs and an empty PARAM_RELATORIO on entry.
void MercadoRankingTeste::confereNroCotacoes(TfrmParamRelatorio &t,
                                             const std::function<void(const QString &)> &defineNro, int minimo,
                                             const char *inicio, const QString &recusa, const char *coluna)
{
  defineNro(QString::number(minimo + 1));
  t.btnNroCotacoesBaixoClick();
  // With `minimo` 5 the field goes from 6 to 5 on the first click, and this second one must leave
  // it at 5.
  t.btnNroCotacoesBaixoClick();
  EXPECT_EQ(t.editDiasCotacoes->text(), QString::number(minimo));
  EXPECT_EQ(t.medtDatNroCotacoes->text(), QLatin1String(inicio));
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'\n').toStdString();
  defineNro(QString::number(minimo - 1));
  EXPECT_EQ(m_dialogos->texts(), QStringList{recusa});
  EXPECT_EQ(t.editDiasCotacoes->text(), QString::number(minimo));

  // An accepted value that is typed but not yet stored: the table stays empty until Fechar.
  // `minimo` must therefore not exceed 7.
  defineNro(QStringLiteral("7"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from PARAM_RELATORIO")), QStringLiteral("0"));
  t.btnFecharClick();
  EXPECT_EQ(consultaLocal(QStringLiteral("select %1 from PARAM_RELATORIO where IDF_USUARIO = 1 and IDF_PERFIL = 1")
                              .arg(QLatin1String(coluna))),
            QStringLiteral("7"));
  EXPECT_EQ(t.result(), int(QDialog::Rejected));
}

QString MercadoRankingTeste::textoPdf(const QString &arquivo)
{
  QString erro;
  const QStringList paginas = LeitorPdf::paginas(arquivo, erro);
  EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
  // EXPECT lets this function still return a string; with no pages, value(0) yields a default page
  // instead of reading past the list.
  EXPECT_EQ(paginas.size(), 1);
  return LeitorPdf::linhas(paginas.value(0)).join(u'\n');
}
