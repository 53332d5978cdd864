#pragma once
// The memory the system could give this program now, as /proc/meminfo's
// MemAvailable tells it (what is free plus the caches it would drop).

#include <QString>

#include <cstdint>

namespace Memoria {

// Bytes available; 0 when the table is unreadable or has no such line.
int64_t BytesDisponiveis();

// Tests: read `arquivo` in place of /proc/meminfo. Empty brings it back.
void usaTabela(const QString &arquivo);

}  // namespace Memoria
