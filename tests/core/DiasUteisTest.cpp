/*
 * Exercises the business-day calendar: walking n business days from a date, counting them between
 * two dates, judging whether the quotes and the report are stale, and telling whether the movable
 * holidays have been moved. The fixture refills the global holiday list and quote bounds before
 * each test; the staleness test then overwrites the newest bound and fixes the clock. Messages
 * raised along the way are collected by the scripted dialogs and compared as text. The
 * movable-holiday test gets its dates as an argument and needs none of that state.
 */
#include "core/base/DiasUteis.h"
#include "platform/Clock.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

TDateTime D(int d, int m, int y) { return EncodeDate(y, m, d); }

class DiasUteis : public ::testing::Test {
protected:
  void SetUp() override
  {
    ReiniciaGlobal();
    // Carnival 2025 (Monday 03/03 and Tuesday 04/03), Good Friday 18/04,
    // Tiradentes 21/04, Christmas, the year's end and New Year.
    g_lis_feriados = QStringList{QStringLiteral("03/03/2025"), QStringLiteral("04/03/2025"),
                                 QStringLiteral("18/04/2025"), QStringLiteral("21/04/2025"),
                                 QStringLiteral("24/12/2025"), QStringLiteral("25/12/2025"),
                                 QStringLiteral("31/12/2025"), QStringLiteral("01/01/2026")};
    // The list holds full dates, so 31/12/2024 and 01/01/2025 are ordinary business days here.
    // 30/12/2025 is the last business day of its year, since 31/12 is listed.
    g_dat_cot_minima = D(2, 1, 2025);
    g_dat_cot_maxima = D(30, 12, 2025);
  }
  // A clock fixed by one test would otherwise stay fixed for the next.
  void TearDown() override { Clock::libera(); }
  ScriptedDialogs dialogs;
};

TEST_F(DiasUteis, WalksBusinessDaysBothWaysAndClamps)
{
  const TDateTime max = g_dat_cot_maxima, min = g_dat_cot_minima;
  struct Case { int n; const char *flag; TDateTime from; TDateTime expected; const char *why; };
  // Weekends and listed days cost no step. From Friday 19/12/2025 the steps land on 22, 23, 26, 29
  // and 30/12, so five reach the newest quote; a sixth lands on 02/01/2026 and is cut back to
  // 30/12 under flag N.
  const Case cases[] = {
      {1, "N", D(6, 6, 2025), D(9, 6, 2025), "Friday to Monday"},
      {-1, "N", D(9, 6, 2025), D(6, 6, 2025), "Monday back to Friday"},
      {-1, "N", D(22, 4, 2025), D(17, 4, 2025), "over Tiradentes, the weekend and Good Friday"},
      {1, "N", D(28, 2, 2025), D(5, 3, 2025), "over Carnival"},
      {5, "N", D(19, 12, 2025), D(30, 12, 2025), "over Christmas, landing on the newest quote"},
      {6, "N", D(19, 12, 2025), max, "clamped to the newest quote"},
      {6, "S", D(19, 12, 2025), D(2, 1, 2026), "the same walk unclamped, past the year's end"},
      {-5, "N", D(6, 1, 2025), min, "clamped to the oldest quote"},
      {-5, "X", D(6, 1, 2025), D(30, 12, 2024), "any flag but N does not clamp"},
      {0, "N", D(8, 6, 2025), D(8, 6, 2025), "zero keeps even a Sunday"},
      {20, "N", D(2, 1, 2025), D(30, 1, 2025), "four weeks"},
      {1, "N", D(6, 6, 2025) + 0.75, D(9, 6, 2025) + 0.75, "the time of day is carried"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DateToStr(SomaDiasUteis(c.n, QString::fromLatin1(c.flag), c.from, max, min)),
              DateToStr(c.expected)) << c.why;
  // DateToStr drops the time in the loop above, so the fraction 0.75 (18:00) is checked on the raw
  // value.
  EXPECT_DOUBLE_EQ(SomaDiasUteis(1, QStringLiteral("N"), D(6, 6, 2025) + 0.75, max, min), D(9, 6, 2025) + 0.75);
  EXPECT_TRUE(dialogs.shown().isEmpty());
}

// A bound of zero counts as not set: the walk shows a message and returns 0, even under flag S,
// which does not clamp.
TEST_F(DiasUteis, UninitialisedBoundsAreReported)
{
  EXPECT_EQ(SomaDiasUteis(1, QStringLiteral("S"), D(6, 6, 2025), 0, g_dat_cot_minima), 0);
  EXPECT_EQ(SomaDiasUteis(1, QStringLiteral("S"), D(6, 6, 2025), g_dat_cot_maxima, 0), 0);
  // Zero steps do not skip the check, and with both bounds missing only the newest one is
  // reported.
  EXPECT_EQ(SomaDiasUteis(0, QStringLiteral("N"), D(6, 6, 2025), 0, 0), 0);
  // Only an empty database has such a bound: the first line tells a newcomer
  // what to do, the second names the variable as always.
  const QString primeira = QStringLiteral("Ainda não há cotações no banco de dados: importe as cotações primeiro "
                                          "(menu \"Operações\", \"Importar Cotações\").\n");
  EXPECT_EQ(dialogs.texts(), (QStringList{primeira + QStringLiteral("Variável \"g_dat_cot_maxima\" não inicializada."),
                                          primeira + QStringLiteral("Variável \"g_dat_cot_minima\" não inicializada."),
                                          primeira + QStringLiteral("Variável \"g_dat_cot_maxima\" não inicializada.")}));
}

TEST_F(DiasUteis, CountsAgreeWithTheWalk)
{
  struct Case { TDateTime a, b; int expected; };
  // The counts fit a range that includes its first day and leaves out its last: Saturday 07/06 to
  // Monday 09/06 gives 0, and 22/12 to 05/01 counts 22, 23, 26, 29, 30/12 and 02/01. A reversed
  // range gives 0, not a negative number.
  const Case cases[] = {
      {D(9, 6, 2025), D(16, 6, 2025), 5},    // Monday to Monday
      {D(9, 6, 2025), D(9, 6, 2025), 0},     // same day
      {D(16, 6, 2025), D(9, 6, 2025), 0},    // reversed
      {D(14, 4, 2025), D(28, 4, 2025), 8},   // two holidays inside
      {D(22, 12, 2025), D(5, 1, 2026), 6},   // year end
      {D(7, 6, 2025), D(9, 6, 2025), 0},     // a weekend only
  };
  for (const Case &c : cases)
    EXPECT_EQ(ContaDiasUteis(c.a, c.b), c.expected) << DateToStr(c.a).toStdString();

  // Walking n business days from a business day and counting back gives n.
  const TDateTime far = D(31, 12, 2030);
  for (TDateTime start = D(2, 1, 2025); start < D(31, 12, 2025); start += 1) {
    // From a weekend the two would differ: one step from a Saturday lands on Monday, yet the count
    // between them is 0.
    if (DayOfWeek(start) == 1 || DayOfWeek(start) == 7 || VerFeriado(start))
      continue;
    for (SmallInt n : {1, 2, 5, 13, 40}) {
      const TDateTime end = SomaDiasUteis(n, QStringLiteral("S"), start, far, g_dat_cot_minima);
      ASSERT_EQ(ContaDiasUteis(start, end), n) << DateToStr(start).toStdString() << " +" << n;
    }
  }
}

TEST_F(DiasUteis, StalenessTests)
{
  // Monday 09/06/2025: quotes of Friday are current, of Thursday late.
  Clock::fixa(QDateTime(QDate(2025, 6, 9), QTime(10, 0)));
  g_dat_cot_maxima = D(6, 6, 2025);
  EXPECT_FALSE(VerCotacoesAtrasadas());
  g_dat_cot_maxima = D(5, 6, 2025);
  EXPECT_TRUE(VerCotacoesAtrasadas());

  // The report is judged against the newest quote, so that bound goes back to Friday first.
  g_dat_cot_maxima = D(6, 6, 2025);
  g_dat_cot_atu_rel = D(6, 6, 2025);
  EXPECT_FALSE(VerRelatorioDesatualizado());
  g_dat_cot_atu_rel = D(4, 6, 2025);
  EXPECT_TRUE(VerRelatorioDesatualizado());
  // A report date of zero is announced as not set and is not called out of date.
  g_dat_cot_atu_rel = 0;
  EXPECT_FALSE(VerRelatorioDesatualizado());
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Variável \"g_dat_cot_atu_rel\" não inicializada.")});
}

// The yearly rule for movable holidays: this year's, in date order, paired by
// rank with last year's; a pair on the same day and month was never moved.
TEST(FeriadosMoveis, PairsLastYearsAndThisYearsByRank)
{
  struct Case { QList<TDateTime> moveis; bool alterados; const char *why; };
  // True means that no pair fell on the same day and month, which includes having no pair at all.
  // With 04/03 and 05/03 in 2030 against 05/03 and 06/03 in 2031, the pairs are 04/03 with 05/03
  // and 05/03 with 06/03, so the repeated 05/03 does not count.
  const Case cases[] = {
      {{}, true, "no movable holiday at all"},
      {{D(5, 3, 2030), D(19, 4, 2030)}, true, "none this year yet"},
      {{D(25, 2, 2031), D(11, 4, 2031)}, true, "none last year"},
      {{D(5, 3, 2030), D(19, 4, 2030), D(25, 2, 2031), D(11, 4, 2031)}, true, "both moved"},
      {{D(5, 3, 2030), D(19, 4, 2030), D(25, 2, 2031), D(19, 4, 2031)}, false, "Good Friday left on last year's day"},
      {{D(5, 3, 2030), D(19, 4, 2030), D(5, 3, 2031), D(11, 4, 2031)}, false, "Carnival left on last year's day"},
      {{D(11, 4, 2031), D(19, 4, 2030), D(25, 2, 2031), D(5, 3, 2030)}, true, "any order, both moved"},
      {{D(19, 4, 2031), D(19, 4, 2030), D(25, 2, 2031), D(5, 3, 2030)}, false, "any order, one left"},
      {{D(4, 3, 2030), D(5, 3, 2030), D(5, 3, 2031), D(6, 3, 2031)}, true,
       "last year's day met at another rank does not count"},
      {{D(4, 3, 2030), D(5, 3, 2030), D(19, 4, 2030), D(3, 3, 2031), D(4, 3, 2031), D(18, 4, 2031), D(19, 4, 2031)},
       true, "three pairs compared; this year's fourth has no partner"},
      {{D(5, 3, 2029), D(5, 3, 2030), D(5, 3, 2032), D(25, 2, 2031)}, true, "other years are ignored"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FeriadosMoveisAlterados(c.moveis, 2031), c.alterados) << c.why;
}

}  // namespace
