/*
 * Converts between day-number doubles and Qt's date types, and reads and writes day/month/year
 * text. The calendar helpers go through ToQDate and FromQDate, so the epoch shift is applied in
 * one place. Time of day travels as a fraction, turned to and from whole milliseconds.
 */
#include "core/base/DateTime.h"

#include <cmath>

TDateTime EncodeDate(int year, int month, int day)
{
  return FromQDate(QDate(year, month, day));
}

QDate ToQDate(TDateTime value)
{
  // Floor, not truncation, keeps times before the epoch on their own day: -0.25 belongs to day -1,
  // 29/12/1899.
  return QDate::fromJulianDay(DateTimeEpochJulianDay + static_cast<qint64>(std::floor(value)));
}

TDateTime FromQDate(const QDate &date)
{
  if (!date.isValid())
    return 0;
  return static_cast<double>(date.toJulianDay() - DateTimeEpochJulianDay);
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
  ToQDate(value).getDate(&year, &month, &day);
}

int YearOf(TDateTime value) { return ToQDate(value).year(); }
int MonthOf(TDateTime value) { return ToQDate(value).month(); }
int DayOf(TDateTime value) { return ToQDate(value).day(); }
// Qt counts Monday 1 to Sunday 7; the remainder turns Sunday into 0, so it becomes 1 and Saturday
// 7.
int DayOfWeek(TDateTime value) { return ToQDate(value).dayOfWeek() % 7 + 1; }
TDateTime DateOf(TDateTime value) { return std::floor(value); }

TDateTime FromQDateTime(const QDateTime &value)
{
  if (!value.isValid())
    return 0;
  double days = FromQDate(value.date());
  qint64 ms = value.time().msecsSinceStartOfDay();
  return days + static_cast<double>(ms) / 86400000.0;
}

QDateTime ToQDateTime(TDateTime value)
{
  double days = std::floor(value);
  qint64 ms = std::llround((value - days) * 86400000.0);
  // A fraction within half a millisecond of midnight rounds to a full day, which QTime cannot
  // hold, so it stays at 23:59:59.999.
  if (ms >= 86400000)
    ms = 86399999;
  return QDateTime(ToQDate(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString DateToStr(TDateTime value)
{
  return ToQDate(value).toString(QStringLiteral("dd/MM/yyyy"));
}

QString DateTimeToStr(TDateTime value)
{
  return ToQDateTime(value).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

bool TryStrToDate(const QString &text, TDateTime &value)
{
  const QStringList parts = text.trimmed().split(QLatin1Char('/'));
  if (parts.size() != 3 || parts[2].size() != 4)
    return false;
  bool okD = false, okM = false, okY = false;
  int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM), y = parts[2].toInt(&okY);
  if (!okD || !okM || !okY || parts[0].isEmpty() || parts[0].size() > 2
      || parts[1].isEmpty() || parts[1].size() > 2)
    return false;
  QDate date(y, m, d);
  if (!date.isValid())
    return false;
  // Written only on success; a rejected text leaves the caller's value untouched.
  value = FromQDate(date);
  return true;
}
