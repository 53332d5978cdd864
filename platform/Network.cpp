/*
 * Sends an IPv4 echo or tries a TCP connection through whichever Backend is in force: the one held
 * in g_backend, or a shared RealNetwork when that pointer is null. For an echo, RealNetwork
 * resolves the host once and hands the address to socketEcho, whose -1 means "try the next way"
 * while 0 and 1 are final. Only when both socket types give -1 does programEcho run. Failure to
 * resolve, or to find the ping program, sets erro; silence just leaves respondeu false.
 */
#include "platform/Network.h"

#include "platform/Processes.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Network {

namespace {

Backend *g_backend = nullptr;

// Sums the data as big-endian 16-bit words and returns the complement in network order, ready to
// store. An echo request with id 0x1234 and sequence 1 sums 0x0800 + 0x1234 + 0x0001 = 0x1A35,
// giving 0xE5CA.
uint16_t checksum(const void *data, size_t len)
{
  const auto *p = static_cast<const uint8_t *>(data);
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < len; i += 2)
    sum += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
  if (len & 1)
    sum += static_cast<uint32_t>(p[len - 1] << 8);
  // One fold can carry again: 0x1FFFF becomes 0x10000, then 1.
  while (sum >> 16)
    sum = (sum & 0xFFFF) + (sum >> 16);
  return htons(static_cast<uint16_t>(~sum));
}

// Takes the first address found; on failure `out` stays untouched and `error` gets the resolver's
// text.
bool resolve(const QString &host, sockaddr_in &out, QString &error)
{
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo *res = nullptr;
  int rc = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &res);
  if (rc != 0 || !res) {
    error = QString::fromLocal8Bit(::gai_strerror(rc));
    return false;
  }
  std::memcpy(&out, res->ai_addr, sizeof out);
  ::freeaddrinfo(res);
  return true;
}

// 1: answered, 0: no answer in time, -1: this kind of socket is not allowed.
int socketEcho(int type, const sockaddr_in &to, int timeoutMs, QString &from)
{
  int s = ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s < 0)
    return -1;
  // Kept across calls so that a late reply to an earlier echo does not match the current one.
  static uint16_t sequence = 0;
  const uint16_t id = static_cast<uint16_t>(::getpid() & 0xFFFF);
  const uint16_t seq = ++sequence;
  icmphdr req{};
  req.type = ICMP_ECHO;
  req.un.echo.id = htons(id);
  req.un.echo.sequence = htons(seq);
  // The checksum field must still be zero while it is summed, as req{} left it.
  req.checksum = checksum(&req, sizeof req);
  if (::sendto(s, &req, sizeof req, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) < 0) {
    // Saved first because close may change errno.
    int err = errno;
    ::close(s);
    return (err == EPERM || err == EACCES) ? -1 : 0;
  }
  QElapsedTimer clock;
  clock.start();
  int result = 0;
  while (clock.elapsed() < timeoutMs) {
    pollfd pfd{s, POLLIN, 0};
    // Recomputed each round, so packets that are passed over do not extend the total wait.
    int left = timeoutMs - static_cast<int>(clock.elapsed());
    if (::poll(&pfd, 1, left > 0 ? left : 0) <= 0)
      break;
    uint8_t buf[1500];
    sockaddr_in src{};
    socklen_t srcLen = sizeof src;
    ssize_t n = ::recvfrom(s, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&src), &srcLen);
    if (n <= 0)
      continue;
    const uint8_t *icmp = buf;
    ssize_t icmpLen = n;
    if (type == SOCK_RAW) {  // raw sockets hand us the IP header too
      // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes, so at least 28 must
      // have arrived.
      size_t ihl = static_cast<size_t>(buf[0] & 0x0F) * 4;
      if (static_cast<size_t>(n) < ihl + sizeof(icmphdr))
        continue;
      icmp = buf + ihl;
      icmpLen = n - static_cast<ssize_t>(ihl);
    }
    if (icmpLen < static_cast<ssize_t>(sizeof(icmphdr)))
      continue;
    icmphdr rep;
    // Copied because the header may sit unaligned in the buffer.
    std::memcpy(&rep, icmp, sizeof rep);
    if (rep.type != ICMP_ECHOREPLY || ntohs(rep.un.echo.sequence) != seq)
      continue;
    if (type == SOCK_RAW && ntohs(rep.un.echo.id) != id)
      continue;  // the kernel rewrites the id of ping sockets
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &src.sin_addr, text, sizeof text);
    from = QString::fromLatin1(text);
    result = 1;
    break;
  }
  ::close(s);
  return result;
}

Eco programEcho(const QString &address, int timeoutMs)
{
  Eco eco;
  const QString ping = QStandardPaths::findExecutable(QStringLiteral("ping"));
  if (ping.isEmpty()) {
    eco.erro = true;
    eco.mensagemErro = QStringLiteral("sem permissão para ICMP e sem o programa ping");
    return eco;
  }
  QProcess p;
  Processes::PreparaFilho(p);
  // Rounded up to whole seconds, at least 1: 2000 ms gives 2, 2001 gives 3.
  const int seconds = qMax(1, (timeoutMs + 999) / 1000);
  p.start(ping, {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                 QString::number(seconds), address});
  // The extra 3 seconds let ping reach its own limit before it is killed.
  if (!p.waitForFinished(timeoutMs + 3000)) {
    p.kill();
    p.waitForFinished(1000);
    return eco;
  }
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  static const QRegularExpression reply(QStringLiteral("bytes from ([0-9.]+)"));
  const auto m = reply.match(out);
  if (p.exitCode() == 0 && m.hasMatch()) {
    eco.respondeu = true;
    eco.endereco = m.captured(1);
  }
  return eco;
}

class RealNetwork : public Backend {
public:
  Eco Ping(const QString &host, int timeoutMs) override
  {
    Eco eco;
    sockaddr_in to{};
    if (!resolve(host.trimmed(), to, eco.mensagemErro)) {
      eco.erro = true;
      return eco;
    }
    QString from;
    // A -1 comes back without waiting for a reply, so the next attempt still has the whole
    // timeout.
    for (int type : {SOCK_RAW, SOCK_DGRAM}) {
      int r = socketEcho(type, to, timeoutMs, from);
      if (r >= 0) {
        eco.respondeu = r == 1;
        eco.endereco = from;
        return eco;
      }
    }
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &to.sin_addr, text, sizeof text);
    return programEcho(QString::fromLatin1(text), timeoutMs);
  }

  bool ConectaTcp(const QString &host, quint16 port, int timeoutMs) override
  {
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(timeoutMs))
      return false;
    socket.readAll();
    socket.disconnectFromHost();
    // With nothing left to send, the socket may already be closed, and there is nothing to wait
    // for.
    if (socket.state() != QAbstractSocket::UnconnectedState)
      socket.waitForDisconnected(timeoutMs);
    return true;
  }
};

RealNetwork &real()
{
  static RealNetwork r;
  return r;
}

}  // namespace

Eco Ping(const QString &host, int timeoutMs)
{
  return (g_backend ? *g_backend : static_cast<Backend &>(real())).Ping(host, timeoutMs);
}

bool ConectaTcp(const QString &host, quint16 port, int timeoutMs)
{
  return (g_backend ? *g_backend : static_cast<Backend &>(real())).ConectaTcp(host, port, timeoutMs);
}

// The backend must outlive its use here: each call dereferences the pointer until another replaces
// it.
void setBackend(Backend *backend) { g_backend = backend; }

}  // namespace Network
