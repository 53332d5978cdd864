/*
 * Checks dates held as a count of days from 30/12/1899, with the time of day as the fraction, and
 * their conversion to and from calendar parts, QDateTime and day/month/year text.
 */
#include "core/base/DateTime.h"

#include <gtest/gtest.h>

TEST(DateTime, CountsDaysFromTheEpoch)
{
  struct Case { int y, m, d; double serial; };
  // 1900 was not a leap year: 1 January is 2, and 31 + 28 days later 1 March is 61.
  const Case cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
      {2000, 1, 1, 36526}, {2016, 2, 29, 42429}, {2024, 11, 8, 45604},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    int y = 0, m = 0, d = 0;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ((QList<int>{y, m, d}), (QList<int>{c.y, c.m, c.d}));
  }
  // 0 is also the serial of 30/12/1899, so the result alone does not tell the two apart.
  EXPECT_EQ(EncodeDate(2023, 2, 29), 0);  // no such day
}

TEST(DateTime, WeekdaysTimesAndTexts)
{
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 11, 10)), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 11, 8)), 6);   // Friday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 11, 9)), 7);   // Saturday

  const QDateTime noon(QDate(2024, 11, 8), QTime(12, 0, 0, 500));
  const TDateTime v = FromQDateTime(noon);
  // Noon is half a day, and the 500 ms add half a second out of 86400.
  EXPECT_NEAR(v - DateOf(v), 0.5 + 0.5 / 86400.0, 1e-9);
  EXPECT_EQ(ToQDateTime(v), noon);
  EXPECT_EQ(DateTimeToStr(v), QStringLiteral("08/11/2024 12:00:00"));
  EXPECT_EQ(DateToStr(EncodeDate(2003, 2, 12)), QStringLiteral("12/02/2003"));

  TDateTime parsed = 0;
  EXPECT_TRUE(TryStrToDate(QStringLiteral("1/2/2003"), parsed));
  EXPECT_EQ(parsed, EncodeDate(2003, 2, 1));
  for (const char *bad : {"", "31/02/2003", "12/02/03", "aa/02/2003", "12-02-2003", "123/02/2003"})
    EXPECT_FALSE(TryStrToDate(QString::fromLatin1(bad), parsed)) << bad;
}
