#pragma once
// Exact decimal texts, a point and no grouping, as the database's parameters
// and cursors and the sheet files take them: written from the digits, never
// through a double. Money (core/base's Currency) writes its plain text here
// too; the sheets sit below money, hence the writer's place.

#include <QString>
#include <QStringView>
#include <cstdint>

// mantissa × 10^-casas with the fraction's trailing zeros dropped:
// "-12.5" for (-125, 1), "0.56" for (5600, 4), "3" for (3, 0).
QString TextoDecimalCurto(int64_t mantissa, int casas);

// mantissa × 10^-casas with exactly casas decimals: "-0.05" for (-5, 2);
// zero has no sign.
QString TextoDecimalFixo(int64_t mantissa, int casas);

// A field of unsigned digits, leading zeros allowed, × 10^-casas with exactly
// casas decimals: "0.05" for ("0000000000005", 2).
QString TextoDecimal(QStringView digitos, int casas);
