#include "core/base/Processos.h"
#include "platform/Processes.h"
#include "tests/support/Aguarda.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Children under a name no other process of this user carries: a copy of
// `sleep` named after this test process, in mixed case.
class ProcessosReais : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_pasta.isValid());
    m_nome = QStringLiteral("VbSono%1").arg(QCoreApplication::applicationPid());
    m_programa = m_pasta.filePath(m_nome);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), m_programa));
  }
  void TearDown() override
  {
    for (const Processes::Info &p : Processes::Lista())
      if (p.nome == m_nome)
        Processes::Termina(p.pid);
  }
  QSet<QString> idsEmHexa() const
  {
    QSet<QString> ids;
    for (const Processes::Info &p : Processes::Lista())
      if (p.nome == m_nome)
        ids << QString::number(p.pid, 16).toUpper();
    return ids;
  }

  QTemporaryDir m_pasta;
  QString m_nome;
  QString m_programa;
  ScriptedDialogs m_dialogos;
};

TEST_F(ProcessosReais, StartsFindsCountsAndEndsChildrenByNameInAnyCase)
{
  const QString maiusculo = m_nome.toUpper();
  const QString minusculo = m_nome.toLower();
  EXPECT_FALSE(VerProcessoAtivo(m_nome));
  EXPECT_EQ(ObtemQtdProcessos(m_nome), 0);
  QString id = QStringLiteral("x");
  ObtemIdProcesso(m_nome, id);
  EXPECT_EQ(id, QString());

  ExecutaPrograma(m_programa, {QStringLiteral("30")});
  ExecutaPrograma(m_programa, {QStringLiteral("30")});
  ASSERT_TRUE(Aguarda([&] { return ObtemQtdProcessos(minusculo) == 2; }));
  EXPECT_TRUE(VerProcessoAtivo(maiusculo));
  EXPECT_TRUE(VerProgramaExecutando(minusculo));
  EXPECT_FALSE(VerProcessoAtivo(m_nome.left(m_nome.size() - 1)));  // whole names only

  const QSet<QString> ids = idsEmHexa();
  ObtemIdProcesso(minusculo, id);
  EXPECT_TRUE(ids.contains(id)) << id.toStdString();
  EXPECT_EQ(id, id.toUpper());

  EncerraProcesso(maiusculo);
  ASSERT_TRUE(Aguarda([&] { return ObtemQtdProcessos(m_nome) == 1; }));
  EXPECT_FALSE(idsEmHexa().contains(id)) << "the first one listed ends";
  EncerraProcesso(m_nome);
  EXPECT_TRUE(Aguarda([&] { return !VerProgramaExecutando(m_nome); }));
  EncerraProcesso(m_nome);  // none left: no effect
  EXPECT_EQ(m_dialogos.texts(), QStringList());
}

TEST(Processos, ArgumentsReachTheProgramAsTheyAreInItsFolder)
{
  QTemporaryDir pasta;
  const QStringList argumentos{QStringLiteral("um dois"), QStringLiteral("$(touch x); *"),
                               QStringLiteral("\"aspas\" 'simples'")};
  // The shell here is only the program that records what it was given.
  ExecutaPrograma(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("printf '%s\\n' \"$@\" > saida.tmp && mv saida.tmp saida"),
                              QStringLiteral("sh")}
                      + argumentos,
                  pasta.path());
  QFile saida(pasta.filePath(QStringLiteral("saida")));
  ASSERT_TRUE(Aguarda([&] { return saida.exists(); }));
  ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saida.readAll()).split(u'\n', Qt::SkipEmptyParts), argumentos);
  EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("x"))));
}

TEST(Processos, ProgramThatCannotStartIsNotReported)
{
  ScriptedDialogs dialogos;
  EXPECT_NO_THROW(ExecutaPrograma(QStringLiteral("/nao/existe/Tarnlow"), {QStringLiteral("Velbrook")}));
  EXPECT_NO_THROW(ExecutaPrograma(QStringLiteral("programa-que-nao-existe"), {}));
  EXPECT_EQ(dialogos.texts(), QStringList());
}

// A process list laid out like /proc: fake entries, and links to real ones.
class ListaFalsa : public ::testing::Test {
protected:
  void SetUp() override { Processes::usaRaizProc(m_raiz.path()); }
  void TearDown() override { Processes::usaRaizProc(QString()); }
  void processo(qint64 pid, const QString &executavel)
  {
    const QString dir = m_raiz.filePath(QString::number(pid));
    QDir().mkpath(dir);
    QFile::link(executavel, dir + QStringLiteral("/exe"));
  }
  QTemporaryDir m_raiz;
  ScriptedDialogs m_dialogos;
};

TEST_F(ListaFalsa, CountsWholeNamesWithoutRegardToCase)
{
  processo(101, QStringLiteral("/opt/a/Tarnlow"));
  processo(102, QStringLiteral("/opt/b/TARNLOW"));
  processo(103, QStringLiteral("/opt/a/Tarnlow.new"));
  processo(104, QStringLiteral("/opt/a/Velbrook"));
  struct Caso { const char *nome; int qtd; };
  const Caso casos[] = {{"Tarnlow", 2}, {"tarnlow", 2}, {"TARNLOW", 2}, {"Tarnlow.new", 1},
                        {"Tarn", 0},    {"Velbrook", 1}, {"gbak", 0},   {"", 0}};
  for (const Caso &c : casos) {
    const QString nome = QString::fromLatin1(c.nome);
    EXPECT_EQ(ObtemQtdProcessos(nome), c.qtd) << c.nome;
    EXPECT_EQ(VerProcessoAtivo(nome), c.qtd > 0) << c.nome;
    EXPECT_EQ(VerProgramaExecutando(nome), c.qtd > 0) << c.nome;
  }
  QString id;
  ObtemIdProcesso(QStringLiteral("velbrook"), id);
  EXPECT_EQ(id, QStringLiteral("68"));
}

TEST_F(ListaFalsa, ProcessThatStillRunsAfterTheSignalIsReportedByItsHexId)
{
  // No process can carry an id this large, so the signal fails while the
  // (fake) entry stays listed.
  processo(0x7FFFFFAB, QStringLiteral("/opt/a/Tarnlow"));
  EncerraProcesso(QStringLiteral("tarnlow"));
  EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Falha ao tentar matar o processo ID 7FFFFFAB")});
  ASSERT_EQ(m_dialogos.shown().size(), 1);
  EXPECT_EQ(m_dialogos.shown().front().kind, Dialogs::Kind::Error);
}

TEST(Processos, ConvertsHexadecimalText)
{
  struct Caso { const char *texto; quint64 valor; };
  const Caso casos[] = {{"0", 0},        {"1A2B", 0x1A2B}, {"ff", 255},    {"7FFFFFAB", 0x7FFFFFAB},
                        {"FFFFFFFF", 0xFFFFFFFFull},       {"", 0},        {"G1", 0},
                        {"12 ", 0},      {"-1", 0},        {"0x1F", 0}};
  for (const Caso &c : casos)
    EXPECT_EQ(ConverteHexInteiro(QString::fromLatin1(c.texto)), c.valor) << c.texto;
  const qint64 pid = QCoreApplication::applicationPid();
  EXPECT_EQ(ConverteHexInteiro(QString::number(pid, 16).toUpper()), static_cast<quint64>(pid));
}

TEST(Processos, RemovesTheExtension)
{
  struct Caso { const char *texto; Byte n; const char *resultado; };
  const Caso casos[] = {{"Tarnlow.exe", 3, "Tarnlow"}, {"gbak.exe", 3, "gbak"}, {"a.b", 1, "a"},
                        {"Velbrook", 3, "Velb"},      {".exe", 3, ""},         {"ab", 3, ""}};
  for (const Caso &c : casos) {
    QString resultado = QStringLiteral("anterior");
    RemoveExtensao(QString::fromLatin1(c.texto), c.n, resultado);
    EXPECT_EQ(resultado, QString::fromLatin1(c.resultado)) << c.texto;
  }
}

TDateTime momento(int dia, int h, int m, int s, int ms)
{
  return EncodeDate(2024, 5, dia) + static_cast<double>(((h * 60 + m) * 60 + s) * 1000 + ms) / 86400000.0;
}

TEST(Processos, RemovesSecondsAndMilliseconds)
{
  struct Caso { int dia, h, m, s, ms; int diaEsperado, hEsperada, mEsperado; };
  const Caso casos[] = {{10, 10, 20, 0, 0, 10, 10, 20},   {10, 10, 20, 59, 999, 10, 10, 20},
                        {10, 10, 20, 5, 0, 10, 10, 20},   {10, 0, 0, 0, 400, 10, 0, 0},
                        {10, 23, 59, 59, 999, 10, 23, 59}, {10, 0, 1, 0, 0, 10, 0, 1}};
  for (const Caso &c : casos) {
    const TDateTime valor = RemoveSegundos(momento(c.dia, c.h, c.m, c.s, c.ms));
    const TDateTime esperado = momento(c.diaEsperado, c.hEsperada, c.mEsperado, 0, 0);
    EXPECT_EQ(valor, esperado) << DateTimeToStr(valor).toStdString();
    EXPECT_EQ(RemoveSegundos(valor), valor);
  }
  // Within one minute the cut values are equal, across minutes ordered.
  EXPECT_EQ(RemoveSegundos(momento(10, 10, 20, 5, 0)), RemoveSegundos(momento(10, 10, 20, 50, 0)));
  EXPECT_LT(RemoveSegundos(momento(10, 10, 20, 59, 999)), RemoveSegundos(momento(10, 10, 21, 0, 0)));
  // A value read back from a time of day keeps its minute.
  const QDateTime lido(QDate(2024, 5, 10), QTime(14, 7, 33, 120));
  EXPECT_EQ(ToQDateTime(RemoveSegundos(FromQDateTime(lido))), QDateTime(QDate(2024, 5, 10), QTime(14, 7)));
}

}  // namespace
