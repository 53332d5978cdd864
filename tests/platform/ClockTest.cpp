/*
 * Pins the clock to a fixed leap-day moment, then releases it and expects system time back, within
 * five seconds.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, FixedMomentUntilReleased)
{
  const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 30));
  Clock::fixa(moment);
  EXPECT_EQ(Clock::agora(), moment);
  EXPECT_EQ(Clock::hoje(), QDate(2024, 2, 29));
  Clock::libera();
  EXPECT_LE(qAbs(Clock::agora().secsTo(QDateTime::currentDateTime())), 5);
  EXPECT_EQ(Clock::hoje(), QDate::currentDate());
}
