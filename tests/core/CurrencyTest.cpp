/*
 * Checks decimal amounts held as a 64-bit count of ten-thousandths, so that 12,34 has the raw
 * value 123400. Expected values are mostly compared through raw(), which gives the exact stored
 * integer rather than a formatted text. Ties go to the even neighbour in parsing, arithmetic,
 * rounding and conversion alike, and the cases are chosen to land on both sides of a tie.
 */
#include "core/base/Currency.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Dereferences the parse result unchecked, so the text must be one that parse accepts; refused
// texts go to Currency::parse directly.
Currency C(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

TEST(Currency, ParsesPtBrAndPlainForms)
{
  struct Case { const char *text; int64_t raw; };
  // A lone dot is a decimal point, but repeated dots group thousands, so 1.234.567 is a whole
  // number. Past four decimals the text is rounded: 0,00015 is 1.5 units and 0,00025 is 2.5, and
  // both tie to 2.
  const Case cases[] = {
      {"0", 0},           {"12,34", 123400},     {"12.34", 123400},   {"-0,5", -5000},
      {"1.234,56", 12345600}, {"1.234.567", 12345670000}, {"+3", 30000},
      {"0,00005", 0},     {"0,00015", 2},        {"0,00025", 2},      {"-0,00015", -2},
      {" 7,1 ", 71000},
  };
  for (const Case &c : cases)
    EXPECT_EQ(C(c.text).raw(), c.raw) << c.text;
  for (const char *bad : {"", " ", "abc", "1,2,3x", "--1", "1,234.56"})
    EXPECT_FALSE(Currency::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Currency, ArithmeticIsExactAndRoundsHalfToEven)
{
  EXPECT_EQ((C("0,1") + C("0,2")).raw(), C("0,3").raw());
  EXPECT_EQ((C("10") - C("10,0001")).raw(), -1);
  // 1.2345 * 0.5 = 0.61725 -> 0.6172 (tie to even); 1.2355 * 0.5 = 0.61775 -> 0.6178
  EXPECT_EQ((C("1,2345") * C("0,5")).raw(), 6172);
  EXPECT_EQ((C("1,2355") * C("0,5")).raw(), 6178);
  EXPECT_EQ((C("-1,2345") * C("0,5")).raw(), -6172);
  // 2 / 3 = 0.66666.. -> 0.6667; 1 / 8 = 0.125 exact
  EXPECT_EQ((C("2") / C("3")).raw(), 6667);
  EXPECT_EQ((C("1") / C("8")).raw(), 1250);
  EXPECT_EQ((C("1") / int64_t{3}).raw(), 3333);
  // A zero divisor gives zero instead of raising, for the Currency and the integer divisor alike.
  EXPECT_EQ((C("5") / C("0")).raw(), 0);
  EXPECT_EQ((C("5") / int64_t{0}).raw(), 0);
  EXPECT_EQ((C("0,0001") * int64_t{3}).raw(), 3);
  // Large prices times share counts stay exact through the 128-bit product.
  EXPECT_EQ((C("123456789,1234") * C("1000")).raw(), 1234567891234000LL);
}

TEST(Currency, RoundsToDecimalsHalfToEven)
{
  struct Case { const char *in; int decimals; const char *out; };
  const Case cases[] = {
      {"1,005", 2, "1,00"},  {"1,015", 2, "1,02"},  {"1,025", 2, "1,02"},
      {"-1,015", 2, "-1,02"}, {"1,0049", 2, "1,00"}, {"1,0051", 2, "1,01"},
      {"2,5", 0, "2"},       {"3,5", 0, "4"},       {"-2,5", 0, "-2"},
      {"0,125", 2, "0,12"},  {"1,2345", 4, "1,2345"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(C(c.in).rounded(c.decimals).raw(), C(c.out).raw()) << c.in;
  EXPECT_EQ(C("12,345").roundedTo2().raw(), C("12,34").raw());
}

TEST(Currency, ConvertsFromFloatingPointHalfToEven)
{
  EXPECT_EQ(Currency::fromDouble(0.00005L).raw(), 0);
  EXPECT_EQ(Currency::fromDouble(0.00015L).raw(), 2);
  EXPECT_EQ(Currency::fromDouble(-1.5L).raw(), -15000);
  EXPECT_EQ(Currency::fromScaled(12345, 2).raw(), 1234500);
  EXPECT_EQ(Currency::fromScaled(123455, 5).raw(), 12346);  // 1.23455 -> 1.2346 (6 is even)
  EXPECT_EQ(Currency::fromScaled(123445, 5).raw(), 12344);
}

// A value beyond the type raises instead of wrapping into another amount
// (a volume of 10^16 read back from the database once came out negative).
TEST(Currency, FromFloatingPointRefusesWhatDoesNotFit)
{
  // The largest raw value is 9223372036854775807, or 922337203685477.5807, so 922337203685478 is
  // already too large.
  const long double foraDoIntervalo[] = {
      1e16L,  // the stored volume of eighteen 9s
      -1e16L,
      922337203685478.0L,  // the first whole amounts past either end
      -922337203685478.0L,
      std::numeric_limits<long double>::infinity(),
      -std::numeric_limits<long double>::infinity(),
      std::numeric_limits<long double>::quiet_NaN(),
  };
  for (long double v : foraDoIntervalo)
    EXPECT_THROW(Currency::fromDouble(v), ECurrencyRange) << static_cast<double>(v);
  // The last whole amounts inside still convert.
  EXPECT_EQ(Currency::fromDouble(922337203685477.0L).raw(), 9223372036854770000LL);
  EXPECT_EQ(Currency::fromDouble(-922337203685477.0L).raw(), -9223372036854770000LL);
}

TEST(Currency, ComparesAndPrints)
{
  EXPECT_LT(C("-0,0001"), C("0"));
  EXPECT_EQ(C("1,50"), C("1,5"));
  EXPECT_EQ(C("-1234,5").toPlainString(2), QStringLiteral("-1234.50"));
  EXPECT_EQ(C("0,00004").toPlainString(4), QStringLiteral("0.0000"));
  // At two decimals -0,004 rounds to zero, and zero prints without the minus sign.
  EXPECT_EQ(C("-0,004").toPlainString(2), QStringLiteral("0.00"));
  // INT64_MIN has no positive counterpart in int64_t, so printing cannot simply negate the raw
  // value.
  EXPECT_EQ(Currency::fromRaw(INT64_MIN).toPlainString(4), QStringLiteral("-922337203685477.5808"));
}

}  // namespace
