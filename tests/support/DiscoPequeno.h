#pragma once
// A small disk of its own for a test that needs one to fill: the running
// test runs again in a child process with a mount namespace of its own, in
// which a tmpfs of the asked size is mounted on a new temporary folder; the
// child sees it, the machine never does. Mounting needs root (the tests run
// as root in CI); elsewhere the test is skipped.
//
//   if (PastaDiscoPequeno().isEmpty()) {
//     if (!DiscoPequenoPossivel())
//       GTEST_SKIP() << "...";
//     RodaComDiscoPequeno(256);
//     return;
//   }
//   ... the test itself, on PastaDiscoPequeno() ...

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

// In the child: the small disk's folder; empty in the test as ctest runs it.
inline QString PastaDiscoPequeno() { return qEnvironmentVariable("VELBROOK_TESTE_DISCO_PEQUENO"); }

// This system can give a test such a disk (and a mount namespace of its
// own to a program of the test): tried once.
inline bool DiscoPequenoPossivel()
{
  static const bool possivel = [] {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    QTemporaryDir pasta;
    if (::geteuid() != 0 || unshare.isEmpty() || !pasta.isValid())
      return false;
    return QProcess::execute(unshare, {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                       QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                       QStringLiteral("-o"), QStringLiteral("size=64k"), QStringLiteral("velbrook-teste"),
                                       pasta.path()}) == 0;
  }();
  return possivel;
}

// Runs the current test in the child, on a small disk of `kb` KB, and
// expects it to pass there (a crash, a signal or a failure fails it here,
// with the child's output).
inline void RodaComDiscoPequeno(int kb)
{
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const ::testing::TestInfo *teste = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("VELBROOK_TESTE_DISCO_PEQUENO"), pasta.path());
  QProcess filho;
  filho.setProcessEnvironment(ambiente);
  filho.setProcessChannelMode(QProcess::MergedChannels);
  filho.start(QStandardPaths::findExecutable(QStringLiteral("unshare")),
              {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
               QStringLiteral("-c"),
               QStringLiteral("mount -t tmpfs -o size=%1k velbrook-teste \"$1\" || exit 97; shift; exec \"$@\"").arg(kb),
               QStringLiteral("sh"), pasta.path(), QCoreApplication::applicationFilePath(),
               QStringLiteral("--gtest_filter=%1.%2")
                   .arg(QString::fromLatin1(teste->test_suite_name()), QString::fromLatin1(teste->name()))});
  ASSERT_TRUE(filho.waitForFinished(300000));
  const std::string saida = filho.readAll().toStdString();
  EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit) << saida;
  EXPECT_EQ(filho.exitCode(), 0) << saida;
  EXPECT_NE(saida.find("[  PASSED  ] 1 test."), std::string::npos) << saida;
}

// Fills the disk of `pasta` with one file, until it takes no more.
inline void EnchePasta(const QString &pasta)
{
  QFile f(pasta + QStringLiteral("/.enchimento"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  const QByteArray bloco(4096, '\0');
  while (f.write(bloco) > 0) {
  }
}
