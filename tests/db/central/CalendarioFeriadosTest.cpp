/*
 * Checks the generated holiday calendar of the exchange against known dates, then against rules
 * that every year must keep. Dates are compared as dd/mm/yyyy text, so a failed check prints a
 * readable day. The first tests take Easter, whole years, the last business day and the local
 * holidays one by one; a sweep from the first quote-file year to 2100 then covers order, name
 * width and the movable days. The last test runs the generator program itself and compares its
 * output with the SQL built in process.
 */
#include "db/central/CalendarioFeriados.h"

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Day and month are padded to two digits, so {2025, 4, 3} gives "03/04/2025": ten characters and
// the terminator, which fit the buffer of 16.
std::string Texto(const DataCivil &d)
{
  char s[16];
  std::snprintf(s, sizeof s, "%02d/%02d/%04d", d.dia, d.mes, d.ano);
  return s;
}

// Keeps the order of FeriadosDoAno, which the rank comparison in RegrasDeTodosOsAnos depends on.
// The last business day counts as movable in a year such as 2022, where it carries 'N'.
std::vector<FeriadoGerado> Moveis(int ano)
{
  std::vector<FeriadoGerado> moveis;
  for (const FeriadoGerado &f : FeriadosDoAno(ano))
    if (f.idc_fixo == 'N')
      moveis.push_back(f);
  return moveis;
}

}  // namespace

TEST(CalendarioFeriados, PascoaDeAnosConhecidos)
{
  struct Caso { int ano, mes, dia; };
  const Caso casos[] = {
      {1818, 3, 22},  // earliest possible date
      {1943, 4, 25},  // latest possible date
      {2000, 4, 23}, {2008, 3, 23}, {2019, 4, 21}, {2024, 3, 31},
      {2025, 4, 20}, {2026, 4, 5},  {2027, 3, 28}, {2038, 4, 25},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(Texto(DataPascoa(c.ano)), Texto({c.ano, c.mes, c.dia}));
}

TEST(CalendarioFeriados, FeriadosDe2025E2026)
{
  struct Linha { const char *data; const char *des; char fixo; };
  const std::vector<Linha> esperado2025 = {
      {"01/01/2025", "CONFRATERNIZAÇÃO UNIVERSAL", 'S'},
      {"03/03/2025", "CARNAVAL (SEGUNDA-FEIRA)", 'N'},
      {"04/03/2025", "CARNAVAL (TERÇA-FEIRA)", 'N'},
      {"18/04/2025", "SEXTA-FEIRA DA PAIXÃO", 'N'},
      {"21/04/2025", "TIRADENTES", 'S'},
      {"01/05/2025", "DIA DO TRABALHO", 'S'},
      {"19/06/2025", "CORPUS CHRISTI", 'N'},
      {"07/09/2025", "INDEPENDÊNCIA DO BRASIL", 'S'},
      {"12/10/2025", "NOSSA SENHORA APARECIDA", 'S'},
      {"02/11/2025", "FINADOS", 'S'},
      {"15/11/2025", "PROCLAMAÇÃO DA REPÚBLICA", 'S'},
      {"20/11/2025", "ZUMBI E CONSCIÊNCIA NEGRA", 'S'},
      {"24/12/2025", "VÉSPERA DE NATAL", 'S'},
      {"25/12/2025", "NATAL", 'S'},
      {"31/12/2025", "ÚLTIMO DIA ÚTIL DO ANO", 'S'},
  };
  const std::vector<FeriadoGerado> f2025 = FeriadosDoAno(2025);
  // A different count stops the test here, because the loop below indexes both lists with the same
  // i.
  ASSERT_EQ(f2025.size(), esperado2025.size());
  for (size_t i = 0; i < f2025.size(); ++i) {
    EXPECT_EQ(Texto(f2025[i].data), esperado2025[i].data);
    EXPECT_EQ(f2025[i].des_feriado, esperado2025[i].des);
    EXPECT_EQ(f2025[i].idc_fixo, esperado2025[i].fixo) << esperado2025[i].data;
    EXPECT_EQ(f2025[i].idc_ativo, 'S');
  }

  std::vector<std::string> moveis2026;
  for (const FeriadoGerado &f : Moveis(2026))
    moveis2026.push_back(Texto(f.data));
  // Easter of 2026 is 5 April: Carnival falls 48 and 47 days before it, Good Friday 2 days before
  // and Corpus Christi 60 days after.
  EXPECT_EQ(moveis2026,
            (std::vector<std::string>{"16/02/2026", "17/02/2026", "03/04/2026", "04/06/2026"}));
}

TEST(CalendarioFeriados, UltimoDiaUtilDoAno)
{
  struct Caso { int ano; const char *data; char fixo; };
  const Caso casos[] = {
      {2025, "31/12/2025", 'S'},  // Wednesday
      {2021, "31/12/2021", 'S'},  // Friday
      {2022, "30/12/2022", 'N'},  // 31/12 a Saturday
      {2023, "29/12/2023", 'N'},  // 31/12 a Sunday
  };
  for (const Caso &c : casos) {
    // back() is the last business day because the rows come in date order, which
    // RegrasDeTodosOsAnos checks.
    const FeriadoGerado ultimo = FeriadosDoAno(c.ano).back();
    EXPECT_EQ(ultimo.des_feriado, "ÚLTIMO DIA ÚTIL DO ANO");
    EXPECT_EQ(Texto(ultimo.data), c.data);
    EXPECT_EQ(ultimo.idc_fixo, c.fixo) << c.ano;
  }
}

// The exchange closed on São Paulo's own holidays until 2021 and trades on
// them since 2022; 20 November is national from 2024.
TEST(CalendarioFeriados, FeriadosDaCidadeEDoEstadoAte2021)
{
  struct Caso { int ano, mes, dia; bool feriado; };
  const Caso casos[] = {
      {1986, 1, 25, true},  {2021, 1, 25, true},  {2022, 1, 25, false}, {2025, 1, 25, false},
      {1996, 7, 9, false},  {1997, 7, 9, true},   {2021, 7, 9, true},   {2022, 7, 9, false},
      {2003, 11, 20, false}, {2004, 11, 20, true}, {2021, 11, 20, true}, {2022, 11, 20, false},
      {2023, 11, 20, false}, {2024, 11, 20, true}, {2030, 11, 20, true},
  };
  for (const Caso &c : casos) {
    bool achou = false;
    for (const FeriadoGerado &f : FeriadosDoAno(c.ano))
      achou = achou || f.data == DataCivil{c.ano, c.mes, c.dia};
    EXPECT_EQ(achou, c.feriado) << Texto({c.ano, c.mes, c.dia});
  }
}

TEST(CalendarioFeriados, MovelNoMesmoDiaDeUmFixoNaoRepeteAData)
{
  // 2000: Good Friday on 21/04, Tiradentes; with the city's anniversary and
  // the state's 9 July, and without 20 November (no holiday yet), 15 days.
  const std::vector<FeriadoGerado> f = FeriadosDoAno(2000);
  EXPECT_EQ(f.size(), 15u);
  int em2104 = 0;
  for (const FeriadoGerado &h : f)
    if (Texto(h.data) == "21/04/2000") {
      ++em2104;
      EXPECT_EQ(h.des_feriado, "TIRADENTES");
    }
  EXPECT_EQ(em2104, 1);
}

// What every year's rows must satisfy to load into `feriado` and to pass the
// holiday register's check, which pairs the movable holidays of two
// consecutive years by rank and refuses a pair on the same day and month.
TEST(CalendarioFeriados, RegrasDeTodosOsAnos)
{
  for (int ano = g_primeiro_ano_cotahist; ano <= 2100; ++ano) {
    const std::vector<FeriadoGerado> f = FeriadosDoAno(ano);
    // Fourteen is the lean case: 2025 has fifteen rows with 20 November, and 2022 has neither that
    // day nor the two local ones.
    ASSERT_GE(f.size(), 14u) << ano;
    for (size_t i = 0; i < f.size(); ++i) {
      EXPECT_EQ(f[i].data.ano, ano);
      if (i > 0) {
        // Month times 100 plus day orders dates within a year: 18/04 gives 418 and 21/04 gives
        // 421. The strict comparison refuses a repeated day as well as a wrong order.
        EXPECT_LT(f[i - 1].data.mes * 100 + f[i - 1].data.dia, f[i].data.mes * 100 + f[i].data.dia)
            << "fora de ordem ou repetido em " << Texto(f[i].data);
      }
      // Measured as a QString because the column's width of 30 counts characters, while
      // std::string counts UTF-8 bytes: "PROCLAMAÇÃO DA REPÚBLICA" has 24 characters but 27 bytes.
      EXPECT_LE(QString::fromStdString(f[i].des_feriado).size(), 30) << f[i].des_feriado;
    }
    const std::vector<FeriadoGerado> a = Moveis(ano), b = Moveis(ano + 1);
    // Two years can have different numbers of movable days, as 2021 and 2022 do through their last
    // business day, so the pairs stop at the shorter list.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      EXPECT_FALSE(a[i].data.mes == b[i].data.mes && a[i].data.dia == b[i].data.dia)
          << Texto(a[i].data) << " e " << Texto(b[i].data);
  }
}

TEST(CalendarioFeriados, ProgramaRecusaAnoInvalido)
{
  const QString programa =
      qEnvironmentVariable("VELBROOK_BUILD_DIR") + QStringLiteral("/db/central/gera_feriados_sql");
  // Each text is split at spaces into arguments: "" runs the program with none, and "--ate 2025
  // 2026" passes three. A refusal must leave standard output empty, so that no partial SQL comes
  // out with exit code 2.
  for (const char *arg : {"", "20x5", "1500", "--ate", "--ate 1985", "--ate x", "--ate 2025 2026"}) {
    QProcess p;
    p.start(programa, QString::fromLatin1(arg).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    ASSERT_TRUE(p.waitForFinished(10000)) << programa.toStdString();
    EXPECT_EQ(p.exitCode(), 2) << arg;
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty()) << arg;
  }
  // --ate: every year from the first of the exchange's files.
  QProcess p;
  p.start(programa, {QStringLiteral("--ate"), QString::number(g_primeiro_ano_cotahist + 1)});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 0);
  const QString sql = QString::fromUtf8(p.readAllStandardOutput());
  // The character set line comes once, ahead of the first year, and the years follow in ascending
  // order with nothing between them.
  EXPECT_EQ(sql, QStringLiteral("SET NAMES utf8mb4;\n")
                     + QString::fromStdString(SqlFeriadosDoAno(g_primeiro_ano_cotahist)
                                              + SqlFeriadosDoAno(g_primeiro_ano_cotahist + 1)));
}
