#include "platform/ErrosSistema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

// No reason the user reads is the system's English text, and each names
// what the user can act on.
TEST(ErrosSistema, TheReasonsArePortugueseAndNameTheCause)
{
  struct Caso {
    int erro;
    const char *texto;
  } casos[] = {
      {ENOSPC, "não há espaço livre no disco"},
      {EACCES, "permissão negada"},
      {EPERM, "operação não permitida"},
      {ENOENT, "o arquivo ou a pasta não existe"},
      {EROFS, "o disco é somente leitura"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.erro);
    EXPECT_EQ(ErrosSistema::Descricao(c.erro), QString::fromUtf8(c.texto));
    EXPECT_FALSE(ErrosSistema::Descricao(c.erro).contains(qt_error_string(c.erro)));
  }
  EXPECT_EQ(ErrosSistema::Descricao(4242), QStringLiteral("erro do sistema (código 4242)"));
  EXPECT_TRUE(ErrosSistema::DiscoCheio(ENOSPC));
  EXPECT_FALSE(ErrosSistema::DiscoCheio(EACCES));
}

// The system's words for an error inside another's text, in the C
// library's English as the embedded engine and the tools write them, or in
// this program's language.
TEST(ErrosSistema, AnErrorTextGivesTheErrorItNames)
{
  const struct {
    QString texto;
    int erro;
  } casos[] = {
      {QStringLiteral("I/O error during \"write\" operation for file \"/d/ACOES.FDB\"\n-Error while trying to write "
                      "to file\n-No space left on device"),
       ENOSPC},
      {QStringLiteral("gbak: ERROR:cannot open backup file /d/ACOES.fbk\ngbak: ERROR: Read-only file system"), EROFS},
      {QStringLiteral("Falha: ") + qt_error_string(EACCES), EACCES},
      {QStringLiteral("Unknown error"), 0},
      {QString(), 0},
  };
  for (const auto &c : casos)
    EXPECT_EQ(ErrosSistema::ErroTexto(c.texto), c.erro) << c.texto.toStdString();
}

// A QFile failure is read back to its cause from Qt's text: a missing
// folder, a folder the user may not write, a full disk.
TEST(ErrosSistema, AFileFailureGivesItsCause)
{
  QTemporaryDir pasta;
  QFile semPasta(pasta.filePath(QStringLiteral("nenhuma/arquivo.txt")));
  EXPECT_FALSE(semPasta.open(QIODevice::WriteOnly));
  EXPECT_EQ(ErrosSistema::ErroArquivo(semPasta), ENOENT);
  EXPECT_EQ(ErrosSistema::DescricaoArquivo(semPasta), QStringLiteral("o arquivo ou a pasta não existe"));

  if (::geteuid() != 0) {  // root writes anywhere
    const QString fechada = pasta.filePath(QStringLiteral("fechada"));
    ASSERT_TRUE(QDir().mkdir(fechada));
    QFile::setPermissions(fechada, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile negado(fechada + QStringLiteral("/arquivo.txt"));
    EXPECT_FALSE(negado.open(QIODevice::WriteOnly));
    EXPECT_EQ(ErrosSistema::DescricaoArquivo(negado), QStringLiteral("permissão negada"));
  }

  QFile cheio(QStringLiteral("/dev/full"));
  ASSERT_TRUE(cheio.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  EXPECT_EQ(cheio.write("x", 1), -1);
  EXPECT_EQ(ErrosSistema::DescricaoArquivo(cheio), QStringLiteral("não há espaço livre no disco"));
  EXPECT_EQ(ErrosSistema::ComOriginal(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a [b]"));
}

}  // namespace
