#include "platform/Memoria.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The available memory is MemAvailable's kB in bytes, the whole memory
// MemTotal's; a table without the line, or with a value that is no number,
// gives 0 (the caller's "unknown").
TEST(Memoria, ReadsTheAvailableMemoryOfTheTable)
{
  QTemporaryDir pasta;
  const QString tabela = pasta.filePath(QStringLiteral("meminfo"));
  struct Caso {
    const char *nome;
    const char *texto;
    int64_t bytes;
    int64_t totais;
  } casos[] = {
      {"the kernel's table",
       "MemTotal:       24682076 kB\nMemFree:        16758532 kB\nMemAvailable:   22264792 kB\nBuffers: 1 kB\n",
       22264792LL * 1024, 24682076LL * 1024},
      {"an old kernel without the line", "MemTotal:       24682076 kB\nMemFree:        16758532 kB\n", 0,
       24682076LL * 1024},
      {"a value that is no number", "MemAvailable:   lots kB\nMemTotal: many kB\n", 0, 0},
      {"another unit", "MemAvailable:   22264792 MB\n", 0, 0},
      {"an empty table", "", 0, 0},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QFile f(tabela);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.texto);
    f.close();
    Memoria::usaTabela(tabela);
    EXPECT_EQ(Memoria::BytesDisponiveis(), c.bytes);
    EXPECT_EQ(Memoria::BytesTotais(), c.totais);
  }
  Memoria::usaTabela(pasta.filePath(QStringLiteral("nenhuma")));
  EXPECT_EQ(Memoria::BytesDisponiveis(), 0);
  EXPECT_EQ(Memoria::BytesTotais(), 0);
  Memoria::usaTabela(QString());
  EXPECT_GT(Memoria::BytesDisponiveis(), 0);
  EXPECT_GE(Memoria::BytesTotais(), Memoria::BytesDisponiveis());
}

}  // namespace
