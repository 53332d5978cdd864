#include "core/data/Recusas.h"

#include "core/base/Global.h"
#include "platform/Settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray resumo(const char *texto)
{
  return QCryptographicHash::hash(QByteArray(texto), QCryptographicHash::Sha256).toHex();
}

// A data folder and a settings file of their own, the program files' public
// key configured; no server: the memory lives beside the database.
class MemoriaRecusas : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_pasta.isValid());
    Settings::usePath(m_pasta.filePath(QStringLiteral("velbrook.ini")));
    Settings::setValue(Settings::AssinaturaChavePublica, QStringLiteral("chave-a"));
    m_dirAnterior = g_dir_usuario;
    g_dir_usuario = m_pasta.path();
  }
  void TearDown() override
  {
    g_dir_usuario = m_dirAnterior;
    Settings::usePath(QString());
  }

  QTemporaryDir m_pasta;
  QString m_dirAnterior;
};

// A version is the file's name, bytes and signature under the configured
// key, and nothing else: each of them changed is another version, the
// same ones (however the digest's letters are written) the same version.
TEST_F(MemoriaRecusas, AProgramFilesVersionIsItsNameBytesAndSignature)
{
  const QString nome = QStringLiteral("Velbrook");
  const QString chave = Recusas::ChaveAplicativo(nome, resumo("bytes"), resumo("assinatura"));
  EXPECT_EQ(Recusas::ChaveAplicativo(nome, resumo("bytes").toUpper(), resumo("assinatura").toUpper()), chave);
  EXPECT_FALSE(chave.contains(u'\n'));

  struct Caso {
    const char *mudou;
    QString chave;
  };
  const Caso casos[] = {
      {"name", Recusas::ChaveAplicativo(QStringLiteral("Tarnlow"), resumo("bytes"), resumo("assinatura"))},
      {"bytes", Recusas::ChaveAplicativo(nome, resumo("outros"), resumo("assinatura"))},
      {"signature", Recusas::ChaveAplicativo(nome, resumo("bytes"), resumo("outra"))},
      {"no signature row", Recusas::ChaveAplicativo(nome, resumo("bytes"), std::nullopt)},
      {"a name with a line break", Recusas::ChaveAplicativo(QStringLiteral("Velbrook\n"), resumo("bytes"),
                                                            resumo("assinatura"))},
  };
  QSet<QString> vistas{chave};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.mudou);
    EXPECT_FALSE(vistas.contains(c.chave));
    EXPECT_FALSE(c.chave.contains(u'\n'));
    vistas.insert(c.chave);
  }
  Settings::setValue(Settings::AssinaturaChavePublica, QStringLiteral("chave-b"));
  EXPECT_NE(Recusas::ChaveAplicativo(nome, resumo("bytes"), resumo("assinatura")), chave);
}

// A refusal recorded stays recorded for the next starts (read again from
// the data folder), readable by the user alone; a failure recorded as
// logged is apart from the refusal of its version, which it does not block.
TEST_F(MemoriaRecusas, ARecordedRefusalOutlivesTheRunAndAFailureBlocksNothing)
{
  const QString recusada = Recusas::ChaveAplicativo(QStringLiteral("Tarnlow"), resumo("a"), resumo("b"));
  const QString corrigida = Recusas::ChaveAplicativo(QStringLiteral("Tarnlow"), resumo("a"), resumo("c"));
  const QString falha = Recusas::ChaveFalha(Recusas::ChaveAplicativo(QStringLiteral("Merisk"), resumo("a"), {}));

  EXPECT_FALSE(Recusas::Registrada(recusada));
  EXPECT_TRUE(Recusas::Registra(recusada));
  EXPECT_FALSE(Recusas::Registra(recusada));
  EXPECT_TRUE(Recusas::Registra(falha));

  EXPECT_TRUE(Recusas::Registrada(recusada));
  EXPECT_FALSE(Recusas::Registrada(corrigida));
  EXPECT_FALSE(Recusas::Registrada(Recusas::ChaveAplicativo(QStringLiteral("Merisk"), resumo("a"), {})));
  const QString arquivo = m_pasta.filePath(QStringLiteral("Documents/Velbrook/recusas.txt"));
  EXPECT_EQ(QFile::permissions(arquivo), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                             | QFileDevice::WriteUser);
}

}  // namespace
