#pragma once
// Dates as the rest of the system counts them: days since 30/12/1899, the
// fraction being the time of day. Whole days are exact in a double.

#include <QDate>
#include <QDateTime>
#include <QString>

using TDateTime = double;

// Day number of 30/12/1899 in Qt's Julian day count.
inline constexpr qint64 DateTimeEpochJulianDay = 2415019;

TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
TDateTime DateOf(TDateTime value);  // the time of day dropped

TDateTime FromQDate(const QDate &date);          // invalid gives 0
QDate ToQDate(TDateTime value);
TDateTime FromQDateTime(const QDateTime &value);  // local time, millisecond precision
QDateTime ToQDateTime(TDateTime value);

// "dd/MM/yyyy"; 0 still gives "30/12/1899".
QString DateToStr(TDateTime value);
// "dd/MM/yyyy hh:mm:ss".
QString DateTimeToStr(TDateTime value);
// Accepts "d/M/yyyy" forms with four-digit years; false on anything else.
bool TryStrToDate(const QString &text, TDateTime &value);
