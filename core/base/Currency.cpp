/*
 * Keeps money as a 64-bit count of ten-thousandths, so arithmetic stays in integers. Inputs from
 * scaled integers, floating point or text are brought to that unit, and excess digits are rounded
 * with ties going to the even neighbour. Products and quotients of two amounts are widened to 128
 * bits before being scaled back through the same division helper.
 */
#include "core/base/Currency.h"
#include "platform/TextoDecimal.h"

#include <algorithm>
#include <cmath>

// Truncates first, then moves the quotient one step away from zero when the remainder exceeds
// half, or equals half and the quotient is odd: 25/10 gives 2, 35/10 gives 4, -35/10 gives -4. A
// zero denominator yields 0.
int64_t DivideRoundHalfEven(Int128 numerator, Int128 denominator)
{
  if (denominator == 0)
    return 0;
  // The sign moves to the numerator, since the half test and the step direction assume a positive
  // denominator.
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  Int128 q = numerator / denominator;
  Int128 r = numerator % denominator;  // same sign as numerator
  Int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > denominator || (twice == denominator && (q % 2 != 0)))
    q += (numerator < 0) ? -1 : 1;
  return static_cast<int64_t>(q);
}

static constexpr int64_t Pow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000,
                                    10000000, 100000000, 1000000000, 10000000000LL,
                                    100000000000LL, 1000000000000LL, 10000000000000LL,
                                    100000000000000LL, 1000000000000000LL,
                                    10000000000000000LL, 100000000000000000LL,
                                    1000000000000000000LL};

Currency Currency::fromScaled(int64_t mantissa, int decimals)
{
  if (decimals <= 4)
    return fromRaw(mantissa * Pow10[4 - decimals]);
  // With 6 decimals, 1234550 is divided by 100; the tie at 12345.5 goes to 12346, or 1.2346.
  return fromRaw(DivideRoundHalfEven(mantissa, Pow10[decimals - 4]));
}

Currency Currency::fromDouble(long double value)
{
  const long double scaled = value * Scale;
  const long double r = std::nearbyint(scaled);  // default mode: to nearest, ties to even
  // -2^63 and 2^63 are exact in long double; the cast outside them is undefined.
  constexpr long double limite = 9223372036854775808.0L;
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(r >= -limite && r < limite))
    throw ECurrencyRange(QStringLiteral("Valor %1 fora do intervalo da moeda.")
                             .arg(QString::number(static_cast<double>(value), 'g', 17)));
  return fromRaw(static_cast<int64_t>(r));
}

std::optional<Currency> Currency::parse(QStringView text)
{
  QStringView t = text.trimmed();
  if (t.isEmpty())
    return std::nullopt;
  bool negative = false;
  if (t.front() == u'-' || t.front() == u'+') {
    negative = t.front() == u'-';
    t = t.mid(1);
  }
  // The last ',' or '.' is the decimal separator when digits follow it and
  // it is a ',' or the only separator; '.' before a ',' is grouping.
  qsizetype lastComma = t.lastIndexOf(u',');
  qsizetype lastDot = t.lastIndexOf(u'.');
  // "1.234,56" splits at the comma, "1.234" at its dot, and "1.234.567" has no decimal part.
  qsizetype sep = -1;
  if (lastComma >= 0)
    sep = lastComma;
  else if (lastDot >= 0 && t.count(u'.') == 1)
    sep = lastDot;
  Int128 mantissa = 0;
  int decimals = 0;
  bool anyDigit = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    QChar c = t[i];
    if (i == sep)
      continue;
    if (c == u'.' && i < sep)
      continue;
    if (c == u'.' && sep < 0)
      continue;
    if (!c.isDigit() || c.unicode() > '9')
      return std::nullopt;
    anyDigit = true;
    if (sep >= 0 && i > sep) {
      // Further digits are still validated but dropped, which keeps the power-of-ten index within
      // the table.
      if (decimals >= 18)
        continue;  // beyond any precision we keep
      ++decimals;
    }
    mantissa = mantissa * 10 + (c.unicode() - '0');
    // This cap leaves Int128 room for the next digit and for the scaling by up to 10000.
    if (mantissa > (static_cast<Int128>(1) << 100))
      return std::nullopt;
  }
  if (!anyDigit)
    return std::nullopt;
  if (negative)
    mantissa = -mantissa;
  Int128 raw = decimals <= 4 ? mantissa * Pow10[4 - decimals]
                               : DivideRoundHalfEven(mantissa, Pow10[decimals - 4]);
  if (raw > INT64_MAX || raw < INT64_MIN)
    return std::nullopt;
  return fromRaw(static_cast<int64_t>(raw));
}

Currency Currency::rounded(int decimals) const
{
  if (decimals >= 4)
    return *this;
  if (decimals < 0)
    decimals = 0;
  int64_t step = Pow10[4 - decimals];
  return fromRaw(DivideRoundHalfEven(m_raw, step) * step);
}

Currency Currency::operator*(Currency o) const
{
  // Both factors carry the scale, so one is divided out.
  return fromRaw(DivideRoundHalfEven(static_cast<Int128>(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator/(Currency o) const
{
  if (o.m_raw == 0)
    return {};
  // Scaling the dividend first preserves the fraction: 1 / 3 becomes 100000000 / 30000, raw 3333.
  return fromRaw(DivideRoundHalfEven(static_cast<Int128>(m_raw) * Scale, o.m_raw));
}

Currency Currency::operator/(int64_t n) const
{
  if (n == 0)
    return {};
  return fromRaw(DivideRoundHalfEven(m_raw, n));
}

QString Currency::toPlainString(int decimals) const
{
  const int casas = std::clamp(decimals, 0, 4);
  // Rounding first makes this division exact: raw 12350 at 2 places becomes 12400, then 124.
  return TextoDecimalFixo(rounded(casas).m_raw / Pow10[4 - casas], casas);
}
