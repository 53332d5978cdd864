#pragma once
// The colours the reports and their parameter dialogs paint with: a date
// up to date in green, an out-of-date one and a warning in red, the header
// values and the highlighted cells in navy, the first support alert in orange.

#include <QColor>

inline const QColor CorVerde(0, 128, 0);
inline const QColor CorVermelha(255, 0, 0);
inline const QColor CorMarinho(0, 0, 128);
inline const QColor CorLaranja(255, 140, 0);
