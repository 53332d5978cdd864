/*
 * Exercises an echo and a TCP connection on the loopback address, and checks that an unresolvable
 * name comes back as an error.
 */
#include "platform/Network.h"

#include <QTcpServer>
#include <gtest/gtest.h>

TEST(Network, EchoesLoopbackAndReportsUnresolvableNames)
{
  const Network::Eco eco = Network::Ping(QStringLiteral("127.0.0.1"), 2000);
  EXPECT_FALSE(eco.erro) << eco.mensagemErro.toStdString();
  EXPECT_TRUE(eco.respondeu);
  EXPECT_EQ(eco.endereco, QStringLiteral("127.0.0.1"));

  const Network::Eco bad = Network::Ping(QStringLiteral("no-such-host.invalid"), 500);
  EXPECT_TRUE(bad.erro);
  EXPECT_FALSE(bad.respondeu);
}

TEST(Network, ConnectsOnlyToAListeningPort)
{
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  // The system picks the free port, which must be read before close(), as serverPort() gives 0
  // afterwards.
  const quint16 port = server.serverPort();
  EXPECT_TRUE(Network::ConectaTcp(QStringLiteral("127.0.0.1"), port, 2000));
  server.close();
  EXPECT_FALSE(Network::ConectaTcp(QStringLiteral("127.0.0.1"), port, 2000));
}
