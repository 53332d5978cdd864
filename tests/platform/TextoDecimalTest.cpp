#include "platform/TextoDecimal.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The cursor's and the sheet's short form, the import's and money's fixed
// form: one writer, its two ways side by side on the edges each meets.
TEST(TextoDecimal, WritesTheExactDecimalShortAndFixed)
{
  struct Case { int64_t mantissa; int casas; const char *curto, *fixo; };
  const Case cases[] = {
      {-125, 1, "-12.5", "-12.5"},       {5600, 4, "0.56", "0.5600"},  {3, 0, "3", "3"},
      {0, 4, "0", "0.0000"},             {-5, 2, "-0.05", "-0.05"},    {1000, 2, "10", "10.00"},
      {1, 18, "0.000000000000000001", "0.000000000000000001"},
      {std::numeric_limits<int64_t>::min(), 4, "-922337203685477.5808", "-922337203685477.5808"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TextoDecimalCurto(c.mantissa, c.casas), QString::fromLatin1(c.curto)) << c.mantissa << " " << c.casas;
    EXPECT_EQ(TextoDecimalFixo(c.mantissa, c.casas), QString::fromLatin1(c.fixo)) << c.mantissa << " " << c.casas;
  }
}

TEST(TextoDecimal, ReadsAFieldOfDigitsWithItsLeadingZeros)
{
  struct Case { const char *digitos; int casas; const char *texto; };
  const Case cases[] = {
      {"0000000010193", 2, "101.93"}, {"0000000000005", 2, "0.05"}, {"0000000000000", 2, "0.00"},
      {"5", 2, "0.05"},               {"", 2, "0.00"},              {"120", 2, "1.20"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TextoDecimal(QString::fromLatin1(c.digitos), c.casas), QString::fromLatin1(c.texto)) << c.digitos;
}

}  // namespace
