#pragma once
// "Today" and "now" for the whole program. Every routine asks here instead of
// the system clock, so tests can fix the moment.

#include <QDate>
#include <QDateTime>

namespace Clock {

// Local date and time (the fixed moment while one is set).
QDate hoje();
QDateTime agora();

// Tests: freeze the clock at `moment` until libera().
void fixa(const QDateTime &moment);
void libera();

}  // namespace Clock
