#include "platform/Clock.h"

namespace Clock {

namespace {
QDateTime g_fixed;  // invalid while the real clock runs
}

QDateTime agora() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate hoje() { return agora().date(); }

void fixa(const QDateTime &moment) { g_fixed = moment; }
void libera() { g_fixed = QDateTime(); }

}  // namespace Clock
