#pragma once
// ICMP echo and TCP connect, as the server guard uses them. The echo tries a
// raw socket (root or CAP_NET_RAW), then the unprivileged ping socket, then
// the system ping program. Tests replace the whole layer by a fake.

#include <QString>

namespace Network {

struct Eco {
  bool respondeu = false;  // a reply came back in time
  QString endereco;        // the reply's source address (IPv4 text)
  bool erro = false;       // the echo could not be sent at all
  QString mensagemErro;
};

class Backend {
public:
  virtual ~Backend() = default;
  virtual Eco Ping(const QString &host, int timeoutMs) = 0;
  virtual bool ConectaTcp(const QString &host, quint16 port, int timeoutMs) = 0;
};

// One echo with empty data to `host` (name or IPv4 address).
Eco Ping(const QString &host, int timeoutMs = 2000);

// Opens and closes a TCP connection; false when refused or not answered in time.
bool ConectaTcp(const QString &host, quint16 port, int timeoutMs = 2000);

// Test seam (nullptr brings back the real network). Not owned.
void setBackend(Backend *backend);

}  // namespace Network
