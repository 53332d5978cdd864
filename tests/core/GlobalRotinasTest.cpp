/*
 * Checks the global routines that turn values and texts into other values and texts: rounding,
 * market and operator tables, padding, accents, dates and pasted lines. Nearly all are table
 * tests, one row per rule or edge, with the input printed on failure. The routines need no set-up
 * except where they read the clock or show a message: the date fixture fixes Clock and releases it
 * after each test, and ScriptedDialogs catches error boxes. The exact integer rounding is also
 * compared with the floating-point one, so a change to either rule has to be made in both.
 */
#include "core/base/Global.h"

#include "platform/Clock.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Rows hold UTF-8 texts; results are compared as UTF-8 so failures print both.
QString Q(const char *utf8) { return QString::fromUtf8(utf8); }
std::string S(const QString &text) { return text.toStdString(); }

TEST(GlobalRotinas, ArredondaValorGoesAwayFromZeroFrom0499)
{
  struct Case { long double x; long double esperado; };
  // The fraction rounds away from zero from 0.499 on, not from 0.5: 0.4995 gives 1 and 0.4989
  // gives 0. The sign plays no part, so -0.4995 gives -1. The 0.499 and 0.4989999 rows sit on the
  // two sides of the edge.
  const Case cases[] = {
      {0.4995L, 1},  {0.4989L, 0},  {-0.4995L, -1}, {0.5L, 1},   {2.4995L, 3},
      {2.4989L, 2},  {-2.5L, -3},   {-2.49L, -2},   {0, 0},      {7, 7},
      {-7, -7},      {0.499L, 1},   {0.4989999L, 0}, {1e6L + 0.6L, 1e6L + 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ArredondaValor(c.x), c.esperado) << static_cast<double>(c.x);
  EXPECT_FALSE(std::signbit(ArredondaValor(-0.2L)));  // no "-0" to format
}

TEST(GlobalRotinas, ArredondaCasasRoundsOnlyTheFraction)
{
  struct Case { int n; long double x; long double esperado; };
  // The 0.499 rule is applied to the fraction scaled by the number of places: for 1.235 at two
  // places 23.5 becomes 24, for 1.2345 it is 23.45 and stays 23. A fraction may carry into the
  // whole part, as 99.9951 does: 99.51 becomes 100 hundredths and the result is 100.
  const Case cases[] = {
      {2, 1.235L, 1.24L},    {2, 1.2345L, 1.23L},   {2, -1.235L, -1.24L},
      {2, -1.2345L, -1.23L}, {2, 0.125L, 0.13L},    {2, -0.5L / 7, -0.07L},
      {2, 0.12489L, 0.12L},  {0, 2.4995L, 3},       {0, -2.5L, -3},
      {0, -2.49L, -2},       {4, 3.14159265L, 3.1416L}, {2, 12, 12},
      {1, 0.04999L, 0.1L},   {2, 99.9951L, 100},
  };
  // Most decimal fractions have no exact binary form, so the results are compared within a
  // tolerance far smaller than the last place kept.
  for (const Case &c : cases)
    EXPECT_NEAR(static_cast<double>(ArredondaCasas(static_cast<Byte>(c.n), c.x)),
                static_cast<double>(c.esperado), 1e-12)
        << c.n << " casas de " << static_cast<double>(c.x);
}

// ArredondaCasas on a four-decimal value, exactly: what the floating-point
// rule gives wherever it is exact, the 0.499 edge included.
TEST(GlobalRotinas, ArredondaCasasMoedaRoundsAwayFromZeroOnTheInteger)
{
  struct Case { int n; int64_t raw, esperado; };
  // Raw values are ten-thousandths, so 26250 is 2.6250. At two places the unit is 100: a remainder
  // of 50 is above 49.9 and gives 26300, while 49 is below and gives 26200. At no places the unit
  // is 10000, and 4990 is exactly 0.499 of it, which already rounds up.
  const Case cases[] = {
      {2, 26250, 26300},  {2, 26249, 26200},   {2, -26250, -26300}, {2, 1250, 1300},
      {2, 99950, 100000}, {0, 4990, 10000},    {0, 4989, 0},        {0, -4995, -10000},
      {3, 12345, 12350},  {3, 12344, 12340},   {4, 12345, 12345},   {2, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ArredondaCasasMoeda(static_cast<Byte>(c.n), Currency::fromRaw(c.raw)).raw(), c.esperado)
        << c.n << " casas de " << c.raw;
    // Where the floating point is exact (halves of a binary fraction), the
    // same as ArredondaCasas.
    if (c.raw % 625 == 0) {
      // 625 ten-thousandths are 1/16, so a multiple of 625 is held exactly in binary and both
      // routines must agree to the last digit. For 1250, or 0.125, both give 0.13.
      EXPECT_EQ(Currency::fromDouble(ArredondaCasas(static_cast<Byte>(c.n), Currency::fromRaw(c.raw).toLongDouble())),
                ArredondaCasasMoeda(static_cast<Byte>(c.n), Currency::fromRaw(c.raw)))
          << c.raw;
    }
  }
}

// The totals' exact rules: halves to even for the percentages, the 0.499
// rule at two decimals for the mean, both on the exact quotient.
TEST(GlobalRotinas, TotalsPercentagesAndMeanAreExact)
{
  // An exact half goes to the even neighbour: 59 of 200 is 29.5 and gives 30, 141 of 200 is 70.5
  // and gives 70, 1 of 200 is 0.5 and gives 0. This differs on purpose from the 0.499 rule, which
  // would give 71 and 1.
  const struct { int64_t parte, total; SmallInt esperado; } percentuais[] = {
      {59, 200, 30}, {141, 200, 70}, {1, 8, 12}, {3, 8, 38}, {7, 8, 88},
      {1, 3, 33},    {2, 3, 67},     {0, 5, 0},  {5, 5, 100}, {1, 200, 0}, {3, 200, 2},
  };
  for (const auto &c : percentuais)
    EXPECT_EQ(PercentualArredondado(c.parte, c.total), c.esperado) << c.parte << " de " << c.total;
  // Sums and results are raw ten-thousandths, so a cent is 100. The remainder of the division has
  // to count: 49900 / 1000 is 49.9, just enough for a cent, but cut to 49 first it would give 0.
  // 49900 / 200 is 249.5, or 2.495 cents, and stays at 200.
  const struct { int64_t soma; int64_t n; int64_t esperado; } medias[] = {
      {49900, 1000, 100},   // 0,00499 -> 0,01: exactly 0,499 of a cent
      {49800, 1000, 0},     // 0,00498 -> 0,00
      {-49900, 1000, -100}, // symmetric
      {49900, 200, 200},    // 0,02495 -> 0,02
      {26600, 4, 6700},     // 0,665 -> 0,67
      {-30100, 2, -15100},  // -1,505 -> -1,51
      {100000, 3, 33300},   // 3,3333 -> 3,33
      {0, 7, 0},
  };
  for (const auto &c : medias)
    EXPECT_EQ(MediaDuasCasas(Currency::fromRaw(c.soma), c.n).raw(), c.esperado)
        << c.soma << " / " << c.n;
}

TEST(GlobalRotinas, MarketTableGivesNamesFragmentsAndIndexes)
{
  struct Case { SmallInt indice; const char *nome; const char *sql; };
  // The SQL fragment starts with a blank and names the column through the alias b, so the query it
  // is added to must define that alias. An index outside 0 to 5, negative ones included, gives an
  // empty name and an empty fragment.
  const Case cases[] = {
      {0, "Mercado à Vista", " b.COD_TIPO_MERCADO in ('010')"},
      {1, "Mercado Futuro", " b.COD_TIPO_MERCADO in ('050', '060')"},
      {2, "Mercado Leilão", " b.COD_TIPO_MERCADO in ('017')"},
      {3, "Mercado Fracionário", " b.COD_TIPO_MERCADO in ('020')"},
      {4, "Mercado de Opções", " b.COD_TIPO_MERCADO in ('012', '013', '070', '080')"},
      {5, "Mercado a Termo", " b.COD_TIPO_MERCADO in ('030')"},
      {6, "", ""},
      {-1, "", ""},
      {99, "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(S(ObtemDesMercado(c.indice)), c.nome) << c.indice;
    EXPECT_EQ(S(ObtemSqlTipoMercado(c.indice)), c.sql) << c.indice;
  }

  struct Codigo { const char *codigo; SmallInt indice; };
  // Several codes share one index, so the way back from index to code isn't unique. An unknown
  // code gives 0, the same as "010", so the caller can't tell the two apart. Codes are compared
  // whole: "60" and "060 " are both unknown.
  const Codigo codigos[] = {
      {"010", 0}, {"050", 1}, {"060", 1}, {"017", 2}, {"020", 3}, {"012", 4}, {"013", 4},
      {"070", 4}, {"080", 4}, {"030", 5}, {"999", 0}, {"", 0},    {"60", 0},  {"060 ", 0},
  };
  for (const Codigo &c : codigos)
    EXPECT_EQ(ObtemIndiceMercado(Q(c.codigo)), c.indice) << c.codigo;
}

TEST(GlobalRotinas, OperatorWordsBothWaysAfterAsciiUpperCase)
{
  struct Case { const char *simbolo; const char *texto; };
  const Case cases[] = {
      {">", "MAIOR QUE"},        {"<", "MENOR QUE"}, {">=", "MAIOR OU IGUAL A"},
      {"<=", "MENOR OU IGUAL A"}, {"=", "IGUAL A"},   {"<>", "DIFERENTE DE"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(S(ConverteOperadorTexto(Q(c.simbolo))), c.texto);
    EXPECT_EQ(S(ConverteTextoOperador(Q(c.texto))), c.simbolo);
    // The words are upper-cased before the lookup, so lower case must give the same symbol. ASCII
    // folding is enough because none of the six texts has an accent.
    EXPECT_EQ(S(ConverteTextoOperador(Q(c.texto).toLower())), c.simbolo);
  }
  // Neither direction trims or repairs its input: " >" with a blank in front and "maior  que" with
  // two blanks inside give an empty text, as do an incomplete phrase and a symbol outside the
  // table.
  for (const char *outro : {"", "=>", "!=", " >", "MAIOR", "maior  que"}) {
    EXPECT_EQ(S(ConverteOperadorTexto(Q(outro))), "") << outro;
    EXPECT_EQ(S(ConverteTextoOperador(Q(outro))), "") << outro;
  }
}

TEST(GlobalRotinas, FlagAndLinkTexts)
{
  struct Case { const char *entrada; const char *simNao; const char *sn; const char *link; };
  const Case cases[] = {
      {"S", "SIM", "", "S"},      {"s", "SIM", "", "s"},   {"N", "NÃO", "", "N"},
      {"n", "NÃO", "", "n"},      {"SIM", "", "S", "SIM"}, {"sim", "", "S", "sim"},
      {"NÃO", "", "N", "NÃO"},    {"nÃo", "", "N", "nÃo"},
      {"não", "", "", "não"},  // "ã" is not upper-cased
      {"G", "", "", "GRÁFICO"},   {"g", "", "", "GRÁFICO"}, {"I", "", "", "INFORMAÇÃO"},
      {"i", "", "", "INFORMAÇÃO"}, {"", "", "", ""},        {"X", "", "", "X"},
      {" S", "", "", " S"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(S(ConverteSimNao(Q(c.entrada))), c.simNao) << c.entrada;
    EXPECT_EQ(S(ConverteSN(Q(c.entrada))), c.sn) << c.entrada;
    EXPECT_EQ(S(ConverteTipoLink(Q(c.entrada))), c.link) << c.entrada;
  }
  EXPECT_TRUE(VerSimNao(Q("SIM")));
  EXPECT_TRUE(VerSimNao(Q("NÃO")));
  // Unlike the converters, this check neither changes case nor trims, so "sim" and "SIM " are
  // refused.
  for (const char *outro : {"sim", "NAO", "S", "", "SIM "})
    EXPECT_FALSE(VerSimNao(Q(outro))) << outro;
}

TEST(GlobalRotinas, DecimalSeparatorAndLastCharacterPosition)
{
  struct Case { const char *texto; int n; const char *esperado; };
  // The last separator, comma or point, is taken as the decimal one and kept; earlier ones are
  // dropped. Digits beyond n are cut and not rounded, so "1.234,567" with n = 2 gives "1234,56",
  // and missing digits are not filled in. With n = 0 the last separator goes too, but the digits
  // after it stay: "1234567".
  const Case cases[] = {
      {"1.234,567", 2, "1234,56"}, {"1.234,567", 0, "1234567"}, {"1,234.5", 3, "1234.5"},
      {"12", 2, "12"},             {"", 2, ""},                 {"3,", 2, "3,"},
      {",5", 1, ",5"},             {"1.2.3", 1, "12.3"},        {"1.234,567", 5, "1234,567"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(S(NormalizaSeparadorDecimal(Q(c.texto), static_cast<Byte>(c.n))), c.esperado)
        << c.texto << " n=" << c.n;

  struct Posicao { char c; const char *texto; int n; int esperado; };
  // Positions count from 1, and 0 means not found. The search runs backwards from position n: in
  // "1,2,3" it finds the comma at 4 from 5 and the one at 2 from 3. An n past the end, such as 6,
  // gives 0 and is not brought back to the length.
  const Posicao posicoes[] = {
      {',', "1,2,3", 5, 4}, {',', "1,2,3", 3, 2}, {',', "1,2,3", 1, 0}, {'.', "1,2,3", 5, 0},
      {',', "1,2,3", 6, 0}, {',', "1,2,3", 0, 0}, {',', "1,2,3", -1, 0}, {',', "", 0, 0},
  };
  for (const Posicao &p : posicoes)
    EXPECT_EQ(PosicaoUltimoCaractere(QChar::fromLatin1(p.c), Q(p.texto), p.n), p.esperado)
        << p.texto << " n=" << p.n;
}

TEST(GlobalRotinas, CellTextsAreCentredOrRightAlignedForTheColumnWidth)
{
  // Column 64 px holds 8 characters, 94 px 14, 100 px 15; wide columns
  // fall below the text's own length.
  struct Case { int largura; const char *texto; int centro; int direita; };
  // Right alignment adds two blanks per missing character and centring half a blank, with halves
  // going to even. At 94 px "1,23" lacks 10 of 14 characters, so it gets 20 and 5. A text as long
  // as the column or longer gets no blanks and is not cut. Width 0 still leaves room for five
  // characters: 10 blanks, and 2 for 2.5.
  const Case cases[] = {
      {64, "ab", 3, 12},     {64, "abc", 2, 10},  // (8 - 3) / 2 = 2.5 -> 2
      {64, "abcde", 2, 6},                        // 1.5 -> 2
      {64, "abcdefg", 0, 2},                      // 0.5 -> 0
      {64, "abcdefgh", 0, 0}, {64, "abcdefghijk", 0, 0},
      {94, "1,23", 5, 20},    {100, "Var%(5)", 4, 16},
      {312, "x", 0, 0},       {0, "", 2, 10},
  };
  for (const Case &c : cases) {
    const QString texto = Q(c.texto);
    EXPECT_EQ(S(CentralizaTexto(texto, static_cast<Word>(c.largura))),
              std::string(c.centro, ' ') + c.texto)
        << c.largura << " " << c.texto;
    EXPECT_EQ(S(AlinhaTextoDireita(texto, static_cast<Word>(c.largura))),
              std::string(c.direita, ' ') + c.texto)
        << c.largura << " " << c.texto;
  }
}

// Characters as the columns count them: an emoji (two halves in a QString)
// is one, and a cut never splits it.
TEST(GlobalRotinas, CharactersCountAndCutAsTheColumnsDo)
{
  struct Case {
    const char *texto;
    int n;
    int caracteres;
    const char *primeiros;
  };
  // The third field counts the whole text whatever n is; the last is the text cut to n characters.
  // In the second row the QString has four halves but three characters, so n = 3 must keep the
  // pair together. An n beyond the end returns the whole text, and 0 returns none.
  const Case cases[] = {
      {"abc", 2, 3, "ab"},
      {"ab\xF0\x9F\x98\x80", 3, 3, "ab\xF0\x9F\x98\x80"},
      {"ab\xF0\x9F\x98\x80", 2, 3, "ab"},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80z", 1, 3, "\xF0\x9F\x98\x80"},
      {"a\xC3\xA7\xC3\xA3o", 3, 4, "a\xC3\xA7\xC3\xA3"},
      {"", 5, 0, ""},
      {"abc", 0, 3, ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(QtdCaracteres(Q(c.texto)), c.caracteres) << c.texto;
    EXPECT_EQ(S(PrimeirosCaracteres(Q(c.texto), c.n)), c.primeiros) << c.texto;
  }
}

TEST(GlobalRotinas, LeftPadding)
{
  struct Case { const char *texto; int n; const char *esperado; };
  // Two blanks are added for each missing character, as in the right alignment: "1" at width 4
  // lacks three and gets six. A text that already reaches the width is returned as it is.
  const Case cases[] = {
      {"1", 4, "      1"}, {"123", 4, "  123"}, {"1234", 4, "1234"}, {"12345", 4, "12345"},
      {"", 1, "  "},
  };
  for (const Case &c : cases)
    EXPECT_EQ(S(PreencheEsquerda(Q(c.texto), c.n)), c.esperado) << c.texto;

  struct Texto { const char *texto; const char *pad; int largura; const char *esperado; };
  // The pad is repeated once per missing character, so a pad of two letters overshoots: "7" at
  // width 3 becomes "abab7". The parts around a bar, or around a colon when there is no bar, are
  // padded one by one: in "12|3:4" the part "3:4" is filled as a whole. The full length is
  // compared first, so "1|23" with four characters is left alone at width 3, and an empty text
  // stays empty.
  const Texto textos[] = {
      {"5", "0", 2, "05"},         {"15", "0", 2, "15"},           {"", "0", 2, ""},
      {"7", "ab", 3, "abab7"},     {"1|2", "0", 4, "0001|0002"},   {"1:23", "0", 5, "00001:00023"},
      {"1|23", "0", 3, "1|23"},    {"12|3:4", " ", 7, "     12|    3:4"},
  };
  for (const Texto &t : textos)
    EXPECT_EQ(S(PreencheTextoEsquerda(Q(t.texto), Q(t.pad), t.largura)), t.esperado) << t.texto;
}

TEST(GlobalRotinas, CaseAndAccentFolding)
{
  struct Caso { const char *entrada; const char *capitalizado; const char *ascii; };
  // Capitalizing trims, raises the first letter and lowers the rest, but the lowering covers ASCII
  // only: "ÇÃO" becomes "ÇÃo". The ASCII conversion does not trim; it drops accents and puts one
  // "?" for each character it can't express, even for one that takes two halves in a QString.
  const Caso casos[] = {
      {"  pETROBRAS  ", "Petrobras", "  pETROBRAS  "},
      {"ÁGUA E ESGOTO", "Água e esgoto", "AGUA E ESGOTO"},
      {"exploração de imóveis", "Exploração de imóveis", "exploracao de imoveis"},
      {"Ação ÇÃO ü ñ", "Ação ÇÃo ü ñ", "Acao CAO u n"},
      {"1abc", "1abc", "1abc"},
      {"", "", ""},
      {"€ ß 日本", "€ ß 日本", "? ? ??"},
      {"a\xF0\x9F\x93\x88z", "A\xF0\x9F\x93\x88z", "a?z"},  // one character outside the BMP
  };
  for (const Caso &c : casos) {
    EXPECT_EQ(S(CapitalizaTexto(Q(c.entrada))), c.capitalizado) << c.entrada;
    EXPECT_EQ(S(ConverteAscii(Q(c.entrada))), c.ascii) << c.entrada;
  }

  // The two texts are paired by position and the loop indexes the second by the size of the first,
  // so a letter added to one must be added to the other at the same place.
  const QString minusculas = Q("azàâêôûãõáéíóúçü");
  const QString maiusculas = Q("AZÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
  for (qsizetype i = 0; i < minusculas.size(); ++i)
    EXPECT_EQ(ConverteMaiuscula(minusculas[i]), maiusculas[i]) << i;
  // Capitals, digits and signs come back unchanged, and so do "è" and "ñ", which are not among the
  // letters the routine raises.
  for (const QChar c : Q("AÇ1 èñ*"))
    EXPECT_EQ(ConverteMaiuscula(c), c) << static_cast<int>(c.unicode());
}

TEST(GlobalRotinas, SectorAbbreviations)
{
  struct Case { const char *descricao; const char *sigla; };
  // One useful word gives up to six letters, two give three each, and three or more give two each
  // from the first three: "Tecidos Vestuário e Calçados Diversos" becomes "TeVeCa". Accents and
  // punctuation are removed, and words of one or two letters such as "de" or "S.A." are skipped.
  // Skipped words still use up the ten that are read, so "Energia" counts as the tenth word but
  // not as the eleventh.
  const Case cases[] = {
      {"Energia Elétrica", "EneEle"},
      {"Bancos", "Bancos"},
      {"Exploração de Imóveis", "ExpImo"},
      {"Intermediários Financeiros Diversos", "InFiDi"},
      {"Tecidos Vestuário e Calçados Diversos", "TeVeCa"},
      {"Máquinas, Equipamentos. e Serviços", "MaEqSe"},
      {"Água   e    Saneamento", "AguSan"},
      {"Gás", "Gas"},
      {"S.A. TI", ""},
      {"aa bb cc dd ee ff gg hh ii jj Energia", ""},  // the eleventh word is not read
      {"aa bb cc dd ee ff gg hh ii Energia", "Energi"},
      {"", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(S(AbreviaDescricao(Q(c.descricao))), c.sigla) << c.descricao;
}

TEST(GlobalRotinas, CharacterCodesGiveEveryCharacterACodeAndOnlyDigitsDigitCodes)
{
  for (char c = '0'; c <= '9'; ++c)
    EXPECT_EQ(ObtemCodigoCaractere(QString(QChar::fromLatin1(c))), static_cast<Byte>(c));
  for (char c = 'A'; c <= 'F'; ++c)
    EXPECT_EQ(ObtemCodigoCaractere(QString(QChar::fromLatin1(c))), static_cast<Byte>(c));
  // The counter is wider than 16 bits on purpose: a char16_t would wrap from 0xFFFF to 0 and the
  // loop would never end. The range includes lone surrogate halves, which need a code as well.
  for (char32_t u = 0; u <= 0xFFFF; ++u) {
    const QString c(QChar(static_cast<char16_t>(u)));
    const Byte codigo = ObtemCodigoCaractere(c);
    // Codes start at 1, which leaves 0 free for input that is not exactly one character. ASSERT
    // stops at the first failure instead of reporting up to 65536 of them.
    ASSERT_GE(codigo, 1) << "U+" << std::hex << static_cast<unsigned>(u);
    // Codes 48 to 57 are kept for the ASCII digits, in both directions: a digit must land there
    // and no other character may, or it could pass for a digit later.
    ASSERT_EQ(codigo >= 48 && codigo <= 57, u >= u'0' && u <= u'9')
        << "U+" << std::hex << static_cast<unsigned>(u);
  }
  // Letters a password may hold keep codes apart.
  EXPECT_NE(ObtemCodigoCaractere(Q("ã")), ObtemCodigoCaractere(Q("a")));
  EXPECT_NE(ObtemCodigoCaractere(Q("Ö")), ObtemCodigoCaractere(Q(" ")));
  EXPECT_EQ(ObtemCodigoCaractere(QString()), 0);
  EXPECT_EQ(ObtemCodigoCaractere(Q("12")), 0);

  struct Case { const char *texto; bool digitos; };
  // An empty text passes, so a caller that needs a number must check for emptiness itself. Digits
  // of other scripts and full-width digits are refused. Eleven digits pass although the number
  // would not fit in 32 bits, since only the characters are looked at.
  const Case cases[] = {
      {"0123456789", true}, {"", true},        {"12a", false},         {" 12", false},
      {"1.2", false},       {"١٢", false},     {"１２", false},         {"12345678901", true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(VerSoDigitos(Q(c.texto)), c.digitos) << c.texto;
}

TEST(GlobalRotinas, MarksOccurrencesAndStockCodeLength)
{
  struct Marca { const char *texto; bool marcada; };
  // The mark is an asterisk with a blank before it and some text before that; blanks after it are
  // ignored. An asterisk joined to the name, or standing alone, is not a mark.
  const Marca marcas[] = {
      {"PETROBRAS PN *", true}, {"PETROBRAS PN *  ", true}, {"PETROBRAS PN*", false},
      {"*", false},             {" *", false},             {"", false},
  };
  for (const Marca &m : marcas)
    EXPECT_EQ(VerMarcaAsterisco(Q(m.texto)), m.marcada) << m.texto;

  struct Ocorrencia { const char *sub; const char *texto; int quantidade; };
  // Matches don't overlap: "aa" is found once in "aaa" and twice in "aaaa". Case matters, and an
  // empty search text gives 0 instead of matching everywhere.
  const Ocorrencia ocorrencias[] = {
      {"|", "1|2|3", 2}, {"aa", "aaa", 1}, {"aa", "aaaa", 2}, {"x", "abc", 0},
      {"", "abc", 0},    {"a", "", 0},     {"ab", "ab", 1},   {"A", "aAa", 1},
  };
  for (const Ocorrencia &o : ocorrencias)
    EXPECT_EQ(ObtemQtdOcorrencias(Q(o.sub), Q(o.texto)), o.quantidade) << o.sub << " " << o.texto;

  ScriptedDialogs dialogs;
  // Twelve characters is the longest code accepted. An empty code passes too, because the check is
  // about length alone; the thirteenth character brings one error message.
  EXPECT_TRUE(VerTamanhoCodAcao(Q("ABCDEFGHIJKL")));
  EXPECT_TRUE(VerTamanhoCodAcao(QString()));
  EXPECT_TRUE(dialogs.texts().isEmpty());
  EXPECT_FALSE(VerTamanhoCodAcao(Q("ABCDEFGHIJKLM")));
  ASSERT_EQ(dialogs.shown().size(), 1);
  EXPECT_EQ(dialogs.shown()[0].kind, Dialogs::Kind::Error);
  EXPECT_EQ(S(dialogs.shown()[0].text), "Código da ação maior que o permitido.");
}

// Clock is shared by the whole program, so it is released after each test, also when the test
// fails. The routines under this fixture that depend on today see the fixed day at 10:00.
class GlobalRotinasDatas : public ::testing::Test {
protected:
  void TearDown() override { Clock::libera(); }
  static void fixaAno(int ano, int mes = 6, int dia = 15)
  {
    Clock::fixa(QDateTime(QDate(ano, mes, dia), QTime(10, 0)));
  }
};

TEST_F(GlobalRotinasDatas, TypedDatesGetTheirCenturyFromTheTenYearWindow)
{
  struct Case { int ano; const char *digitado; const char *esperado; };
  // A short year becomes 20yy when that lies within ten years of the fixed year, otherwise 19yy:
  // in 2025, 15 to 35 give 2015 to 2035, while 14 gives 1914 and 36 gives 1936. Six plain digits
  // get their slashes, and the blanks of an unfinished mask are ignored. A four-digit year is
  // kept, a three-digit one is returned untouched, and an empty mask gives an empty text.
  const Case cases[] = {
      {2025, "", ""},
      {2025, "  /  /    ", ""},
      {2025, "010520", "01/05/2020"},
      {2025, "010535", "01/05/2035"},  // ten years ahead still counts
      {2025, "010536", "01/05/1936"},
      {2025, "010514", "01/05/1914"},  // eleven years back does not
      {2025, "010515", "01/05/2015"},
      {2025, "01/05/24", "01/05/2024"},
      {2025, "01/05/24  ", "01/05/2024"},
      {2025, "01/05/99  ", "01/05/1999"},
      {2025, "01/05/2024", "01/05/2024"},
      {2025, "01/05/1950", "01/05/1950"},
      {2025, "01/05/202 ", "01/05/202 "},
      {2012, "01/05/5   ", "01/05/2005"},  // one digit: the year 05
      {2025, "01/05/5   ", "01/05/1905"},
      {1995, "010599", "01/05/1999"},
      {1995, "010502", "01/05/2002"},
  };
  for (const Case &c : cases) {
    // The clock is set again for each row, because the same digits give another century in another
    // year: "01/05/5" is 2005 in 2012 and 1905 in 2025.
    fixaAno(c.ano);
    EXPECT_EQ(S(NormalizaDataDigitada(Q(c.digitado))), c.esperado)
        << "\"" << c.digitado << "\" in " << c.ano;
  }
}

TEST_F(GlobalRotinasDatas, WeekdayAndMonthNames)
{
  // 10 March 2024 was a Sunday, and adding 1 to a TDateTime moves one day, so the index i runs
  // through the names in order.
  const TDateTime domingo = EncodeDate(2024, 3, 10);
  const char *sr[] = {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};
  const char *cr[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
  const char *ab[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(S(ObtemDiaSemana(Q("SR"), domingo + i)), sr[i]);
    EXPECT_EQ(S(ObtemDiaSemana(Q("CR"), domingo + i)), cr[i]);
    EXPECT_EQ(S(ObtemDiaSemana(Q("AB"), domingo + i)), ab[i]);
  }
  // An unknown format code gives an empty text and not a default name.
  EXPECT_EQ(S(ObtemDiaSemana(Q("XX"), domingo)), "");

  struct Mes { int mes; const char *curto; const char *completo; const char *numero; };
  const Mes meses[] = {
      {1, "Jan", "Janeiro", "JANEIRO"},  {2, "Fev", "Fevereiro", "FEVEREIRO"},
      {3, "Mar", "Março", "MARÇO"},      {4, "Abr", "Abril", "ABRIL"},
      {5, "Mai", "Maio", "MAIO"},        {6, "Jun", "Junho", "JUNHO"},
      {7, "Jul", "Julho", "JULHO"},      {8, "Ago", "Agosto", "AGOSTO"},
      {9, "Set", "Setembro", "SETEMBRO"}, {10, "Out", "Outubro", "OUTUBRO"},
      {11, "Nov", "Novembro", "NOVEMBRO"}, {12, "Dez", "Dezembro", "DEZEMBRO"},
  };
  for (const Mes &m : meses) {
    // Day 28 exists in every month, so the same day makes a valid date in all twelve rows.
    const TDateTime data = EncodeDate(2024, m.mes, 28);
    const std::string doisDigitos = QStringLiteral("%1").arg(m.mes, 2, 10, QLatin1Char('0')).toStdString();
    EXPECT_EQ(S(ObtemNomeMes(Q("A"), Q(""), data)), m.curto);
    EXPECT_EQ(S(ObtemNomeMes(Q("C"), Q(""), data)), m.completo);
    // The "M" option puts the name in capitals, "Ç" included, and ObtemNroMes below reads exactly
    // that form back to two digits.
    EXPECT_EQ(S(ObtemNomeMes(Q("C"), Q("M"), data)), m.numero);
    EXPECT_EQ(S(ObtemNomeMes(Q("N"), Q("M"), data)), doisDigitos);
    EXPECT_EQ(S(ObtemNroMes(Q(m.numero))), doisDigitos);
  }
  EXPECT_EQ(S(ObtemNomeMes(Q("A"), Q("M"), EncodeDate(2024, 3, 1))), "MAR");
  // The way back accepts the exact capital form alone: mixed case, a missing cedilla or a trailing
  // blank gives an empty text.
  for (const char *outro : {"Janeiro", "MARCO", "", "JANEIRO "})
    EXPECT_EQ(S(ObtemNroMes(Q(outro))), "") << outro;
}

TEST_F(GlobalRotinasDatas, FirstDayOfThePreviousMonth)
{
  struct Case { int ano, mes, dia; int anoEsperado, mesEsperado; };
  // January has to step back a year as well as a month. 31 March is there because February has no
  // day 31: the result must be 1 February and must not spill over into March.
  const Case cases[] = {{2024, 1, 15, 2023, 12}, {2024, 3, 31, 2024, 2}, {2024, 7, 1, 2024, 6}};
  for (const Case &c : cases) {
    fixaAno(c.ano, c.mes, c.dia);
    EXPECT_EQ(DateToStr(ObtemPrimeiroDiaMesAnterior()),
              DateToStr(EncodeDate(c.anoEsperado, c.mesEsperado, 1)));
  }
}

TEST_F(GlobalRotinasDatas, DateAndMonthTexts)
{
  struct Case { const char *texto; bool data; bool mesAno; };
  // Outer blanks are ignored, but day and month need two digits, so "1/2/2024" and "2/2024" fail.
  // The date must exist in the calendar: 29 February passes in 2024 and fails in 2023. Neither
  // check accepts the other's form.
  const Case cases[] = {
      {"29/02/2024", true, false}, {" 29/02/2024 ", true, false}, {"29/02/2023", false, false},
      {"1/2/2024", false, false},  {"31/04/2024", false, false},   {"  /  /    ", false, false},
      {"02/2024", false, true},    {" 12/1999 ", false, true},     {"13/2024", false, false},
      {"2/2024", false, false},    {"00/2024", false, false},      {"", false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(VerData(Q(c.texto)), c.data) << c.texto;
    EXPECT_EQ(VerMesAno(Q(c.texto)), c.mesAno) << c.texto;
  }
}

TEST(GlobalRotinas, PastedPortfolioLines)
{
  struct Case {
    const char *linha;
    const char *modo;
    bool aceita;
    const char *codigo;
    const char *valor;
  };
  // CP and CI need a percentage, S takes a number with or without "%" and returns it without the
  // sign, and PS and PC need the code alone. The "BOV:" prefix is removed in the first three and
  // kept in the last two. With two pairs of brackets the code comes from the second and the value
  // from the first percentage, giving "3%". The last seven rows hold words that mark the line as
  // not being a holding, and both outputs come back empty.
  const Case cases[] = {
      {"Petrobras (BOV:PETR4) 12,5%", "CP", true, "PETR4", "12,5%"},
      {"Petrobras (BOV:PETR4) 12,5%", "CI", true, "PETR4", "12,5%"},
      {"Petrobras (BOV:PETR4) 12,5%", "S", true, "PETR4", "12,5"},
      {"Petrobras (BOV:PETR4) 12,5%", "PS", true, "BOV:PETR4", ""},
      {"Petrobras (BOV:PETR4) 12,5%", "PC", true, "BOV:PETR4", ""},
      {"Vale (bov:VALE3) 20", "S", true, "VALE3", "20"},
      {"Itaú (ITUB4) 10", "CP", false, "ITUB4", ""},
      {"Empresa (ABCD3) -1.5%", "CP", true, "ABCD3", "-1.5%"},
      {"Weg (WEGE3) peso .5%", "CI", true, "WEGE3", ".5%"},
      {"(alta 3%) Banco (BBAS3) 7%", "CP", true, "BBAS3", "3%"},
      {"Banco (BBAS3)", "S", false, "BBAS3", ""},
      {"Banco BBAS3 10%", "CP", false, "", "10%"},
      {"Banco () 10%", "CP", false, "", "10%"},
      {"Banco () 10%", "PS", false, "", ""},
      {"Petrobras (PETR4) em destaque 10%", "CP", false, "", ""},
      {"Ações da carteira (PETR4) 10%", "CP", false, "", ""},
      {"ações (PETR4) 10%", "PS", false, "", ""},
      {"Incluída (PETR4) 10%", "CP", false, "", ""},
      {"excluída (PETR4) 10%", "CP", false, "", ""},
      {"Fechou em alta (PETR4) 1%", "CP", false, "", ""},
      {"FECHARAM (PETR4) 1%", "CP", false, "", ""},
  };
  for (const Case &c : cases) {
    // Both outputs start with junk, so a value left over from the caller would show. They are
    // written even when the line is refused, and may then hold the half that was found: "Banco
    // BBAS3 10%" returns false with valor "10%". The caller must go by the returned flag.
    QString codigo = Q("lixo"), valor = Q("lixo");
    EXPECT_EQ(ExtraiAcaoPercentual(Q(c.linha), Q(c.modo), codigo, valor), c.aceita)
        << c.linha << " " << c.modo;
    EXPECT_EQ(S(codigo), c.codigo) << c.linha << " " << c.modo;
    EXPECT_EQ(S(valor), c.valor) << c.linha << " " << c.modo;
  }
}

}  // namespace
