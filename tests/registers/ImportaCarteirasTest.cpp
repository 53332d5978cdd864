/*
 * Tests the reading of pasted portfolio pages and the small functions around it, without a
 * database or a screen. LinhasTexto turns the text into lines, LeCarteirasImportadas recognizes
 * the layout by its start phrase and returns the portfolios with their weights, or an error naming
 * the value that stopped it. The weight, value, name and stock checks are also tested on their
 * own, with numbers that show the rounding and the limits. Results are flattened into short
 * strings by descreve, so that a complete page can be compared at once.
 */
#include "registers/ImportaCarteiras.h"
#include "tests/registers/PaginasCarteiras.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Currency keeps four decimal places, so shares such as 5.6 or 1.25 are held exactly.
QList<Currency> valores(std::initializer_list<double> v)
{
  QList<Currency> r;
  for (double x : v)
    r << Currency::fromDouble(x);
  return r;
}

QList<int> inteiros(const QList<Currency> &v)
{
  QList<int> r;
  for (const Currency &c : v) {
    // Checked before truncating, because trunc() would turn a weight of 33.5 into 33 and hide that
    // it isn't whole.
    EXPECT_EQ(c.raw() % Currency::Scale, 0) << c.toPlainString().toStdString();
    r << static_cast<int>(c.trunc());
  }
  return r;
}

// Builds runs of equal values from pairs of count and value: {{10, 7}, {5, 6}} gives ten 7s
// followed by five 6s.
QList<int> repete(std::initializer_list<std::pair<int, int>> grupos)
{
  QList<int> r;
  for (const auto &[vezes, valor] : grupos)
    for (int i = 0; i < vezes; ++i)
      r << valor;
  return r;
}

// "id:CODE=weight CODE=weight ..." in text order.
QString descreve(const t_carimp &c)
{
  QStringList acoes;
  // The weight is truncated for display, so a fractional weight would not show in these strings.
  for (const t_indpes &a : c.acoes)
    acoes << a.cod_acao_aux + QLatin1Char('=') + QString::number(a.per_peso.trunc());
  return QString::number(c.idf_cart_recom) + QLatin1Char(':') + acoes.join(u' ');
}

QStringList descreve(const t_leicar &l)
{
  // Covers the portfolios alone, in the order they were read. The layout and the error are not
  // part of the text and need checks of their own.
  QStringList r;
  for (const t_carimp &c : l.carteiras)
    r << descreve(c);
  return r;
}

// Each share is turned into a rounded percentage of the total, and the difference to 100 is then
// spread one point at a time: added from the first stock on when the sum is short, taken from the
// last stocks when it is over.
TEST(ImportaCarteiras, ProportionalWeightsAreWholeAndAdjustedToOneHundred)
{
  struct Caso {
    const char *nome;
    QList<Currency> cotas;
    QList<int> pesos;
  };
  // Fifteen shares of 5.6 are 6.67 each, rounded to 7, which makes 105, so the last five lose one.
  // Nine 3s and a 2 total 29: 10.34 becomes 10 and 6.9 becomes 7, which makes 97, so the first
  // three gain one. Shares that total zero give an empty list, which callers must expect instead
  // of one weight for each stock.
  const Caso casos[] = {
      {"5, 3, 2", valores({5, 3, 2}), {50, 30, 20}},
      {"15 x 5.6: the last five one less", valores({5.6, 5.6, 5.6, 5.6, 5.6, 5.6, 5.6, 5.6, 5.6, 5.6, 5.6, 5.6, 5.6, 5.6, 5.6}),
       repete({{10, 7}, {5, 6}})},
      {"three thirds: the first one more", valores({1, 1, 1}), {34, 33, 33}},
      {"six sixths: the last two less", valores({1, 1, 1, 1, 1, 1}), {17, 17, 17, 17, 16, 16}},
      {"nine 3 and a 2", valores({3, 3, 3, 3, 3, 3, 3, 3, 3, 2}), {11, 11, 11, 10, 10, 10, 10, 10, 10, 7}},
      {"decimal shares", valores({2.5, 1.25, 1.25}), {50, 25, 25}},
      {"nothing to weigh by", valores({0, 0}), {}},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(inteiros(PesosProporcionais(c.cotas)), c.pesos) << c.nome;
}

// The weight is 100 divided by the number of stocks, without its fraction, and the remainder goes
// out one point each from the front. For 8 stocks that is 12 with 4 left over, hence four 13s; for
// 19 it is 5 with 5 left over, hence five 6s.
TEST(ImportaCarteiras, EqualWeightsGiveTheRemainderToTheFirstStocks)
{
  const struct {
    int n;
    QList<int> pesos;
  } casos[] = {
      {8, {13, 13, 13, 13, 12, 12, 12, 12}},
      {11, repete({{1, 10}, {10, 9}})},
      {19, repete({{5, 6}, {14, 5}})},
      {5, repete({{5, 20}})},
  };
  for (const auto &c : casos)
    EXPECT_EQ(inteiros(PesosIguais(c.n)), c.pesos) << c.n;
}

TEST(ImportaCarteiras, ValuesTakeEitherDecimalMark)
{
  // The raw value counts ten-thousandths, so 5.6 is 56000. Blanks around the number are accepted
  // but not inside it, and a decimal mark may come first but not last: ",5" converts and "5."
  // doesn't.
  const struct {
    const char *texto;
    bool converte;
    int64_t raw;
  } casos[] = {
      {"5,6", true, 56000}, {"5.6", true, 56000}, {"12", true, 120000}, {" 8 ", true, 80000},
      {",5", true, 5000},   {"x", false, 0},      {"", false, 0},       {"5,6,7", false, 0},
      {"1 2", false, 0},    {"5.", false, 0},
  };
  for (const auto &c : casos) {
    Currency v;
    EXPECT_EQ(ConverteValorImportado(QString::fromUtf8(c.texto), v), c.converte) << c.texto;
    // On a failed conversion nothing is expected of the output value, so callers should look at
    // the result before using it.
    if (c.converte) {
      EXPECT_EQ(v.raw(), c.raw) << c.texto;
    }
  }
}

// Two names meet when their keys are equal. Letter case, accented letters included, repeated
// blanks and the word "Carteira" make no difference, but other words do: "de" is enough to keep
// two names apart. This is how portfolios named by the user are matched with the names in the
// table.
TEST(ImportaCarteiras, PortfolioNamesMeetWithoutTheWordCarteira)
{
  const struct {
    const char *local;
    const char *mensagem;
    bool igual;
  } casos[] = {
      {"Ágora Carteira Top 10", "ÁGORA CARTEIRA TOP 10", true},
      {"ADVFN Carteira Ranking Mensal", "ADVFN RANKING MENSAL", true},
      {"Ativa Carteira Dividendos", "ATIVA CARTEIRA DIVIDENDOS", true},
      {"Itaú BBA  Carteira   Top 5", "ITAÚ BBA CARTEIRA TOP 5", true},
      {"Valor Econômico Carteira Valor", "VALOR ECONÔMICO CARTEIRA VALOR", true},
      {"Ativa Carteira de Dividendos", "ATIVA CARTEIRA DIVIDENDOS", false},
      {"Guide Carteira Valor", "GUIDE CARTEIRA TOP PICKS", false},
  };
  for (const auto &c : casos)
    EXPECT_EQ(ChaveNomeCarteira(QString::fromUtf8(c.local)) == ChaveNomeCarteira(QString::fromUtf8(c.mensagem)),
              c.igual)
        << c.local << " / " << c.mensagem;
}

TEST(ImportaCarteiras, TheHeadingTableHoldsEachPortfolioOnce)
{
  const QList<t_cabcar> &tabela = CabecalhosCarteiras();
  EXPECT_EQ(tabela.size(), 51);
  // The ranking portfolio is kept outside the table, so its id and name are put in first. The sets
  // drop repeated entries, and 51 rows plus this one reach 52 only if no id and no name occurs
  // twice.
  QSet<int32_t> ids{CarteiraRanking().idf_cart_recom};
  QSet<QString> nomes{ChaveNomeCarteira(CarteiraRanking().nom_mensagem)};
  for (const t_cabcar &c : tabela) {
    ids.insert(c.idf_cart_recom);
    nomes.insert(ChaveNomeCarteira(c.nom_mensagem));
    // Institution lines are compared after a..z only are put in capitals.
    EXPECT_EQ(c.instituicao, c.instituicao.toUpper()) << c.instituicao.toStdString();
  }
  // Ids 1 to 60 but eight the table leaves unused; no name twice.
  EXPECT_EQ(ids.size(), 52);
  EXPECT_EQ(nomes.size(), 52);
}

// The ids are those of the heading table, not of any database, and portfolios and stocks appear in
// the order of the text. The weights of portfolio 20 total 101 because they are taken from the
// page and rounded, while the computed ones total 100.
TEST(ImportaCarteiras, ReadsTheBrokerListLayout)
{
  const t_leicar l = LeCarteirasImportadas(PaginaCorretoras());
  EXPECT_EQ(l.leiaute, t_laycar::Corretoras);
  EXPECT_EQ(l.erro, QString());
  EXPECT_EQ(descreve(l),
            (QStringList{
                "15:PETR4=11 VALE3=11 ITUB4=11 BBDC4=10 BBAS3=10 ABEV3=10 WEGE3=10 RENT3=10 SUZB3=10 GGBR4=7",
                "52:TAEE11=22 BBAS3=17 PETR4=14 CMIG4=10 VIVT3=10 ITUB4=7 KLBN11=7 B3SA3=7 ELET3=3 EQTL3=3",
                "20:PETR4=25 VALE3=13 ITUB4=20 BBDC4=23 WEGE3=20",
                "22:PETR4=7 VALE3=7 ITUB4=7 BBDC4=7 BBAS3=7 ABEV3=7 WEGE3=7 RENT3=7 SUZB3=7 GGBR4=7 ELET3=6 EQTL3=6 "
                "RADL3=6 PRIO3=6 CMIG4=6",
                "53:TAEE11=13 BBAS3=13 PETR4=13 CMIG4=13 VIVT3=12 ITUB4=12 KLBN11=12 B3SA3=12",
                "38:PETR4=20 VALE3=20 GGBR4=20 SUZB3=20 KLBN11=20",
                "29:ITUB4=20 RENT3=20 RADL3=20 PRIO3=20 LREN3=20",
            }));
  // Stops the test when fewer portfolios were read, as the next line takes the fifth by index.
  ASSERT_GE(l.carteiras.size(), 5);
  // The message name has no "DE" although the page's heading does. Since that word counts in the
  // name key, this is the form that a registered "Carteira Dividendos" can match.
  EXPECT_EQ(l.carteiras[4].nom_mensagem, QStringLiteral("ATIVA CARTEIRA DIVIDENDOS"));
}

// The ranking page yields a single portfolio, with weights that total 100.
TEST(ImportaCarteiras, ReadsTheRankingLayout)
{
  const t_leicar l = LeCarteirasImportadas(PaginaRanking());
  EXPECT_EQ(l.leiaute, t_laycar::Ranking);
  EXPECT_EQ(l.erro, QString());
  EXPECT_EQ(descreve(l),
            QStringList{"18:PETR4=23 VALE3=17 ITUB4=14 BBDC4=11 BBAS3=9 ABEV3=9 WEGE3=6 RENT3=6 SUZB3=3 GGBR4=2"});
}

// Small pages on which one rule of the broker list shows.
TEST(ImportaCarteiras, BrokerListRules)
{
  // Starts in lower case and goes on after "índices", unlike the phrase in other tests, so it also
  // shows that neither the letter case nor further text on the line prevents recognition.
  const QString inicio = QStringLiteral("busca de ações, criptomoedas, ETFs, índices e mais\n");
  // A complete five-stock portfolio without written weights; where it is read, each stock gets 20.
  const QString cinco = QStringLiteral("Empresa\n(AAAA3)\n(BBBB3)\n(CCCC3)\n(DDDD3)\n(EEEE3)\n");
  // In the last but one case TERRA takes its weights from the page: 12,45 becomes 12 and 0,5
  // becomes 1. The BBBB3 line with "destaque" before its percentage is passed over, so the later
  // line gives the weight. The total stays at 90, without adjustment. In the EQI case eleven
  // stocks share 100 as 9 each, and the 1 left over goes to the first.
  const struct {
    const char *nome;
    QString pagina;
    QStringList esperado;
  } casos[] = {
      {"an accented institution in lower case is not the institution",
       inicio + QStringLiteral("Itaú BBA\nCarteira Mensal - Top 5\n") + cinco, {}},
      {"the en dash form of Top 5 is read too",
       inicio + QStringLiteral("ITAÚ BBA\nCARTEIRA MENSAL \u2013 TOP 5 de dezembro\n") + cinco,
       {"29:AAAA3=20 BBBB3=20 CCCC3=20 DDDD3=20 EEEE3=20"}},
      {"a hyphen where the heading has an en dash is no heading",
       inicio + QStringLiteral("SANTANDER\nCarteira Mensal - Valor\n") + cinco, {}},
      {"stock lines count only after the Empresa line",
       inicio + QStringLiteral("SANTANDER\nCarteira Mensal \u2013 Valor\n(ZZZZ3)\n") + cinco,
       {"38:AAAA3=20 BBBB3=20 CCCC3=20 DDDD3=20 EEEE3=20"}},
      {"another institution's lines are not the portfolio's",
       inicio + QStringLiteral("SANTANDER\nCarteira Mensal \u2013 Valor\nEmpresa\n(AAAA3)\nGUIDE\n(BBBB3)\n(CCCC3)\n"
                               "(DDDD3)\n(EEEE3)\n(FFFF3)\n"),
       {}},
      {"a heading met again is not read again",
       inicio + QStringLiteral("SANTANDER\nCarteira Mensal \u2013 Valor\n") + cinco +
           QStringLiteral("Carteira Mensal \u2013 Valor\nEmpresa\n(QQQQ3)\n(RRRR3)\n(SSSS3)\n(TTTT3)\n(UUUU3)\n"),
       {"38:AAAA3=20 BBBB3=20 CCCC3=20 DDDD3=20 EEEE3=20"}},
      {"a portfolio cut short is not written; the next one is",
       inicio + QStringLiteral("ITAÚ BBA\nRadar de Preferências\nEmpresa\n(AAAA3)\n(BBBB3)\nCarteira Mensal - Top 5\n") +
           cinco,
       {"29:AAAA3=20 BBBB3=20 CCCC3=20 DDDD3=20 EEEE3=20"}},
      {"the institution line itself starts a portfolio without heading",
       inicio + QStringLiteral("EQI INVESTIMENTOS\nEmpresa\n(A1)\n(A2)\n(A3)\n(A4)\n(A5)\n(A6)\n(A7)\n(A8)\n(A9)\n"
                               "(A10)\n(A11)\n"),
       {"45:A1=10 A2=9 A3=9 A4=9 A5=9 A6=9 A7=9 A8=9 A9=9 A10=9 A11=9"}},
      {"PC keeps the prefix BOV: and the fixed weight; CP drops the prefix",
       inicio + QStringLiteral("SANTANDER\nCarteira Mensal \u2013 Valor\nEmpresa\n(BOV:AAAA3)\n(BBBB3)\n(CCCC3)\n"
                               "(DDDD3)\n(EEEE3)\nTERRA\nCarteira de Dividendos\nEmpresa\nA (BOV:AAAA3) 30%\n"
                               "B (BBBB3) destaque 70%\nB (BBBB3) 12,45%\nC (CCCC3) 0,5%\nD (DDDD3) 40%\nE (EEEE3) 7%\n"),
       {"38:BOV:AAAA3=20 BBBB3=20 CCCC3=20 DDDD3=20 EEEE3=20", "60:AAAA3=30 BBBB3=12 CCCC3=1 DDDD3=40 EEEE3=7"}},
      {"without its start phrase the list is not read",
       QStringLiteral("SANTANDER\nCarteira Mensal \u2013 Valor\n") + cinco, {}},
  };
  for (const auto &c : casos) {
    const t_leicar l = LeCarteirasImportadas(LinhasTexto(c.pagina));
    EXPECT_EQ(descreve(l), c.esperado) << c.nome;
    // A page or portfolio that isn't recognized leaves the error empty; the reader merely returns
    // fewer portfolios. The message about the missing start phrase comes from ImportaCarteiras.
    EXPECT_EQ(l.erro, QString()) << c.nome;
  }
  // Picks the case without a start phrase by its position, so a case inserted ahead of it means
  // changing this index.
  EXPECT_EQ(LeCarteirasImportadas(LinhasTexto(casos[9].pagina)).leiaute, t_laycar::Nenhum);
}

// The reader stops at the first value it can't convert and quotes it in the error together with
// the portfolio's name.
TEST(ImportaCarteiras, AValueThatDoesNotConvertStopsTheReading)
{
  const QStringList semContagem = PaginaRanking().mid(0, 21);  // the tenth count missing
  QStringList contagemTexto = PaginaRanking();
  contagemTexto[9] = QStringLiteral("x recomendações");  // the fourth count
  // Portfolios completed before the bad value stay in the result, as the last case shows, so a
  // caller has to look at the error before using the list. Ten zero shares leave no total to
  // divide by and are reported as the invalid value "0". The missing count is reported as an empty
  // value.
  const struct {
    const char *nome;
    QStringList pagina;
    QString erro;
    QStringList lidas;
  } casos[] = {
      {"a count that is no number", contagemTexto,
       QStringLiteral("Valor \"x\" da VALOR ECONÔMICO CARTEIRA VALOR inválido."), {}},
      {"a missing count line", semContagem, QStringLiteral("Valor \"\" da VALOR ECONÔMICO CARTEIRA VALOR inválido."),
       {}},
      {"ranking shares all zero",
       LinhasTexto(QStringLiteral("Variação no mês\nA\n0\nB\n0\nC\n0\nD\n0\nE\n0\nF\n0\nG\n0\nH\n0\nI\n0\nJ\n0\n")),
       QStringLiteral("Valor \"0\" da VALOR ECONÔMICO CARTEIRA VALOR inválido."), {}},
      {"a weight beyond any amount, after a complete portfolio",
       LinhasTexto(QStringLiteral("Busca de ações, criptomoedas, ETFs, índices\nSANTANDER\nCarteira Mensal \u2013 Valor\n"
                                  "Empresa\n(A1)\n(A2)\n(A3)\n(A4)\n(A5)\nTERRA\nCarteira de Dividendos\nEmpresa\n"
                                  "(A1) 20%\n(A2) 99999999999999999999%\n")),
       QStringLiteral("Valor \"99999999999999999999%\" da TERRA CARTEIRA DIVIDENDOS inválido."), {"38:A1=20 A2=20 A3=20 A4=20 A5=20"}},
  };
  for (const auto &c : casos) {
    const t_leicar l = LeCarteirasImportadas(c.pagina);
    EXPECT_EQ(l.erro, c.erro) << c.nome;
    EXPECT_EQ(descreve(l), c.lidas) << c.nome;
  }
}

// The result is the zero-based position of the first stock that is unknown or repeats an earlier
// code, or -1 when the portfolio can take them all.
TEST(ImportaCarteiras, TheFirstStockAPortfolioCannotTake)
{
  t_carimp c;
  // Only the codes are filled in, as the check is about them; XXXX3 stands at position 2 and the
  // repeated AAAA3 at 3.
  for (const char *cod : {"AAAA3", "BBBB3", "XXXX3", "AAAA3"})
    c.acoes << t_indpes{QString::fromLatin1(cod), {}, {}};
  const auto todas = [](const QString &) { return true; };
  const auto semX = [](const QString &cod) { return cod != QLatin1String("XXXX3"); };
  EXPECT_EQ(PrimeiraAcaoRecusada(c, semX), 2);   // unknown before the duplicate
  EXPECT_EQ(PrimeiraAcaoRecusada(c, todas), 3);  // the duplicate
  // With the repeated code gone the three left are distinct, so nothing is refused.
  c.acoes.removeLast();
  EXPECT_EQ(PrimeiraAcaoRecusada(c, todas), -1);
}

// A line break ends a line and doesn't open another: "a\r\nb\r\n" is two lines and a lone break is
// one empty line. Empty lines in the middle are kept, and a text without characters has no lines
// at all.
TEST(ImportaCarteiras, TheMemoLines)
{
  EXPECT_EQ(LinhasTexto(QString()), QStringList());
  EXPECT_EQ(LinhasTexto(QStringLiteral("a\r\nb\r\n")), (QStringList{"a", "b"}));
  EXPECT_EQ(LinhasTexto(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
  EXPECT_EQ(LinhasTexto(QStringLiteral("\n")), QStringList{""});
}

}  // namespace
