#pragma once
// A central server that stops answering, for the tests of what the program
// does then, and a server guard that lets such a server pass. Header only.

#include "platform/Network.h"

#include <QString>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A stand-in for the central server on 127.0.0.1. Until it is frozen it
// passes every connection it accepts on to the test server; frozen, it keeps
// its connections open and passes nothing either way, and one it accepts
// then never hears a word. It counts the connections it accepted. After a
// minute frozen it lets them all go, so that a client that would wait for
// ever comes back (and fails its test) instead.
class ServidorCongelavel {
public:
  ServidorCongelavel(quint16 destino, bool congelado) : m_destino(destino), m_congelado(congelado)
  {
    m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco = loopback(0);
    socklen_t tamanho = sizeof endereco;
    if (m_escuta < 0 || ::bind(m_escuta, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0
        || ::listen(m_escuta, 16) != 0
        || ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&endereco), &tamanho) != 0)
      return;
    m_porta = ntohs(endereco.sin_port);
    m_linha = std::thread([this] { roda(); });
  }
  ~ServidorCongelavel()
  {
    m_fim = true;
    if (m_linha.joinable())
      m_linha.join();
    soltaTudo();
    if (m_escuta >= 0)
      ::close(m_escuta);
  }
  quint16 porta() const { return m_porta; }
  int aceitas() const { return m_aceitas; }
  void congela() { m_congelado = true; }

private:
  struct Par {
    int cliente;
    int servidor;  // -1: accepted frozen
  };

  static sockaddr_in loopback(quint16 porta)
  {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(porta);
    return a;
  }

  void aceita(bool congelado)
  {
    const int cliente = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
    if (cliente < 0)
      return;
    ++m_aceitas;
    int servidor = -1;
    if (!congelado) {
      servidor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_in destino = loopback(m_destino);
      if (::connect(servidor, reinterpret_cast<const sockaddr *>(&destino), sizeof destino) != 0) {
        ::close(servidor);
        ::close(cliente);
        return;
      }
    }
    m_pares.push_back({cliente, servidor});
  }

  // False when either side closed.
  static bool passa(const pollfd &de, int para)
  {
    if (!(de.revents & (POLLIN | POLLHUP | POLLERR)))
      return true;
    char bytes[16384];
    const ssize_t lidos = ::read(de.fd, bytes, sizeof bytes);
    if (lidos <= 0)
      return false;
    for (ssize_t enviados = 0; enviados < lidos;) {
      const ssize_t n = ::send(para, bytes + enviados, static_cast<size_t>(lidos - enviados), MSG_NOSIGNAL);
      if (n <= 0)
        return false;
      enviados += n;
    }
    return true;
  }

  void soltaTudo()
  {
    for (const Par &p : m_pares) {
      ::close(p.cliente);
      if (p.servidor >= 0)
        ::close(p.servidor);
    }
    m_pares.clear();
  }

  void roda()
  {
    using Relogio = std::chrono::steady_clock;
    Relogio::time_point congeladoDesde{};
    bool soltou = false;
    while (!m_fim) {
      const bool congelado = m_congelado;
      if (congelado && congeladoDesde == Relogio::time_point{})
        congeladoDesde = Relogio::now();
      if (congelado && !soltou && Relogio::now() - congeladoDesde > std::chrono::seconds(60)) {
        soltaTudo();
        soltou = true;
      }
      std::vector<pollfd> fds{{m_escuta, POLLIN, 0}};
      if (!congelado)
        for (const Par &p : m_pares) {
          fds.push_back({p.cliente, POLLIN, 0});
          fds.push_back({p.servidor, POLLIN, 0});
        }
      if (::poll(fds.data(), fds.size(), 20) <= 0)
        continue;
      if (fds[0].revents & POLLIN)
        aceita(congelado);
      if (congelado)
        continue;
      std::vector<Par> abertos;
      for (size_t i = 0; i + 1 < fds.size(); i += 2) {
        const Par &p = m_pares[i / 2];
        if (passa(fds[i + 1], p.servidor) && passa(fds[i + 2], p.cliente)) {
          abertos.push_back(p);
        } else {
          ::close(p.cliente);
          ::close(p.servidor);
        }
      }
      // Those accepted in this round come after the ones polled.
      abertos.insert(abertos.end(), m_pares.begin() + static_cast<std::ptrdiff_t>((fds.size() - 1) / 2),
                     m_pares.end());
      m_pares = std::move(abertos);
    }
  }

  quint16 m_destino;
  std::atomic<bool> m_congelado;
  std::atomic<bool> m_fim{false};
  std::atomic<int> m_aceitas{0};
  int m_escuta = -1;
  quint16 m_porta = 0;
  std::vector<Par> m_pares;  // the forwarding thread's own
  std::thread m_linha;
};

// The guard passes, as it does for a frozen server (its port still accepts
// a connection), and counts how often it was asked.
class GuardaQuePassa : public Network::Backend {
public:
  int verificacoes = 0;
  Network::Eco Ping(const QString &, int) override
  {
    Network::Eco eco;
    eco.respondeu = true;
    eco.endereco = QStringLiteral("127.0.0.1");
    return eco;
  }
  bool ConectaTcp(const QString &, quint16, int) override
  {
    ++verificacoes;
    return true;
  }
};
