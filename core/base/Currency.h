#pragma once
// Fixed-point money and ratio type: a signed 64-bit count of ten-thousandths.
// Every rounding is half to even, as the stored values and the indicator rules
// expect; no path that stores or compares a value goes through double.

#include "platform/Exception.h"

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

// A floating-point value that no Currency holds.
class ECurrencyRange : public Exception {
public:
  using Exception::Exception;
};

class Currency {
public:
  static constexpr int64_t Scale = 10000;

  constexpr Currency() = default;

  static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
  static constexpr Currency fromInt(int64_t units) { return fromRaw(units * Scale); }
  // value = mantissa / 10^decimals, rounded half to even to four decimals.
  static Currency fromScaled(int64_t mantissa, int decimals);
  // For display-only and floating-point engine paths: rounded half to even.
  // A value outside the type's range (or not a number) raises
  // ECurrencyRange: a wrapped amount would pass for a real one.
  static Currency fromDouble(long double value);
  // Parses "1234,56", "-0.5", "1.234,56" (pt-BR grouping) or "1234.56";
  // empty or malformed text gives no value.
  static std::optional<Currency> parse(QStringView text);

  constexpr int64_t raw() const { return m_raw; }
  long double toLongDouble() const { return static_cast<long double>(m_raw) / Scale; }
  double toDouble() const { return static_cast<double>(m_raw) / Scale; }
  // Whole part, truncated towards zero.
  constexpr int64_t trunc() const { return m_raw / Scale; }
  constexpr bool isZero() const { return m_raw == 0; }

  // Round(value × 10^decimals) / 10^decimals with halves to even (decimals 0..4).
  Currency rounded(int decimals) const;
  // The two-decimal rule used for shown and stored indicator values.
  Currency roundedTo2() const { return rounded(2); }

  constexpr Currency operator-() const { return fromRaw(-m_raw); }
  constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
  constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
  Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
  Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
  // Exact product and quotient, rounded half to even to four decimals.
  Currency operator*(Currency o) const;
  Currency operator/(Currency o) const;  // a zero divisor gives 0
  Currency operator*(int64_t n) const { return fromRaw(m_raw * n); }
  Currency operator/(int64_t n) const;   // a zero divisor gives 0

  constexpr auto operator<=>(const Currency &) const = default;

  // "1234.5600" style, always a point and the given decimals: for SQL-free
  // logs and tests. Screens format through the pt-BR locale (Global).
  QString toPlainString(int decimals = 4) const;

private:
  int64_t m_raw = 0;
};

__extension__ typedef __int128 Int128;

// Divides a 128-bit numerator by a denominator rounding half to even.
int64_t DivideRoundHalfEven(Int128 numerator, Int128 denominator);
