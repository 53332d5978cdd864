#pragma once
// The memory the system could give this program now, as /proc/meminfo's
// MemAvailable tells it (what is free plus the caches it would drop), and
// the memory it has in all (MemTotal).

#include <QString>

#include <cstdint>

namespace Memoria {

// Bytes available; 0 when the table is unreadable or has no such line.
int64_t BytesDisponiveis();
// The system's whole memory in bytes; 0 as above.
int64_t BytesTotais();

// Tests: read `arquivo` in place of /proc/meminfo. Empty brings it back.
void usaTabela(const QString &arquivo);

}  // namespace Memoria
