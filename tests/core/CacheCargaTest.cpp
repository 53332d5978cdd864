#include "core/data/CacheCarga.h"
#include "core/data/ClienteFirebird.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"
#include "platform/Memoria.h"
#include "platform/Tools.h"
#include "tests/support/DataModuleFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

using ComandosSql::acrescenta;

namespace {

class CacheCarga : public LocalDataModuleTest {
protected:
  void TearDown() override
  {
    Memoria::usaTabela(QString());
    Tools::usaPastaFerramentas(QString());
    DataModuleTest::TearDown();
  }

  QString banco() const { return pastaDados() + QStringLiteral("ACOES.FDB"); }
  QString anterior() const { return banco() + QStringLiteral(".cache-carga"); }

  // The system's memory as a table that says `bytes` are available.
  void disponivel(int64_t bytes)
  {
    QFile f(m_pasta.filePath(QStringLiteral("meminfo")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("MemTotal: 99999999 kB\nMemAvailable: ") + QByteArray::number(bytes / 1024) + " kB\n");
    f.close();
    Memoria::usaTabela(f.fileName());
  }
  void escreveAnterior(const QByteArray &texto)
  {
    QFile f(anterior());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
  }

  QTemporaryDir m_pasta;

  // The value stored in the header, and the cache the engine runs with.
  int guardadas()
  {
    TAnexoFb anexo(m_dtm->ibdtbAcoes());
    return anexo.PaginasCacheGuardadas();
  }
  int emUso() { return consultaLocal(QStringLiteral("select MON$PAGE_BUFFERS from MON$DATABASE")).toInt(); }

  // Stores a value as a user would, with the tool, the connection closed.
  void guarda(int paginas)
  {
    m_dtm->FechaConexoes();
    const Tools::Resultado r = Tools::Executa(
        Tools::Ferramenta::Gfix,
        {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-buffers"), QString::number(paginas), banco()});
    ASSERT_TRUE(r.ok()) << r.saida.toStdString();
  }
};

// During a large load the engine runs with the load's cache; afterwards the
// value stored before is back, whichever way the load ended. Smaller loads,
// and a stored value as large already, change nothing.
TEST_F(CacheCarga, ALargeLoadRunsOnItsOwnCacheAndPutsTheStoredValueBack)
{
  const int carga = PaginasCacheCarga(8192);
  ASSERT_EQ(carga, 32768);
  struct Caso {
    const char *nome;
    int64_t registros;
    int antes;       // stored before the load
    bool falha;      // the load ends with an exception
    int durante;     // stored during it
  } casos[] = {
      {"a daily file", 12226, 0, false, 0},
      {"just below the threshold", RegistrosCargaGrande - 1, 0, false, 0},
      {"a yearly file", 3000000, 0, false, carga},
      {"a failed yearly file", 3000000, 0, true, carga},
      {"over a value the user stored", RegistrosCargaGrande, 3000, false, carga},
      {"over a value larger than the load's", 3000000, carga + 1000, false, carga + 1000},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    guarda(c.antes);
    conecta();
    const int padrao = emUso();
    try {
      const TCacheCarga cache(c.registros);
      EXPECT_EQ(cache.Ativo(), c.durante != c.antes);
      EXPECT_EQ(guardadas(), c.durante);
      EXPECT_EQ(emUso(), c.durante == c.antes ? padrao : c.durante);
      if (c.falha)
        throw std::runtime_error("a carga falhou");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(guardadas(), c.antes);
    EXPECT_EQ(emUso(), padrao);
  }
}

// Work pending when the load begins is committed, not lost with the
// connection it closes.
TEST_F(CacheCarga, WorkPendingBeforeTheLoadIsCommitted)
{
  TQuery &q = m_dtm->ibqeryAuxiliar();
  acrescenta(q, {"insert into ACAO (COD_ACAO) values ('ABCD3')"});
  q.ExecSQL();
  {
    const TCacheCarga cache(RegistrosCargaGrande);
    EXPECT_TRUE(cache.Ativo());
  }
  EXPECT_EQ(consultaLocal(QStringLiteral("select COD_ACAO from ACAO")), QStringLiteral("ABCD3"));
}

// Without gfix nothing changes and the load goes on.
TEST_F(CacheCarga, WithoutTheToolNothingChanges)
{
  QTemporaryDir vazia;
  Tools::usaPastaFerramentas(vazia.path());
  const TCacheCarga cache(3000000);
  EXPECT_FALSE(cache.Ativo());
  EXPECT_EQ(guardadas(), 0);
}

// What the start-up puts back: only a value equal to the load's (left by a
// load that never ended); the user's own stays.
TEST_F(CacheCarga, TheStartUpPutsBackOnlyTheValueOfALoad)
{
  const int carga = PaginasCacheCarga(8192);
  struct Caso {
    int antes, depois;
  } casos[] = {{carga, 0}, {0, 0}, {3000, 3000}, {carga + 1, carga + 1}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.antes);
    guarda(c.antes);
    conecta();
    EXPECT_EQ(RecuperaCargaInterrompida(), t_carga_interrompida::Nenhuma);
    EXPECT_EQ(guardadas(), c.depois);
  }
}

// The cache sized to the load holds what the load leaves in the file, within
// a quarter of the memory available and never below the fixed one.
TEST(PaginasCacheDimensionada, HoldsTheLoadWithinAQuarterOfTheMemoryAvailable)
{
  constexpr int64_t GB = 1024ll * 1024 * 1024;
  struct Caso {
    const char *nome;
    int64_t registros;
    int pagina;
    int64_t disponivel;
    int paginas;
  } casos[] = {
      // 3,044,274 x 160 bytes in 8 KB pages, rounded up.
      {"the full year, plenty of memory", 3044274, 8192, 20 * GB, 59459},
      {"the same in 16 KB pages", 3044274, 16384, 20 * GB, 29730},
      {"a quarter of 1.5 GB is less", 3044274, 8192, 3 * GB / 2, 49152},
      {"a quarter of 512 MB is below the fixed cache", 3044274, 8192, GB / 2, 32768},
      {"the memory unknown", 3044274, 8192, 0, 32768},
      {"a load the fixed cache holds", 500000, 8192, 20 * GB, 32768},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(PaginasCacheDimensionada(c.registros, c.pagina, c.disponivel), c.paginas);
  }
}

// A load sized to itself stores its own value, with the value before in the
// file beside the database; both go back at the end, whichever way.
TEST_F(CacheCarga, ALoadSizedToItselfKeepsTheValueBeforeBesideTheDatabase)
{
  disponivel(8ll * 1024 * 1024 * 1024);
  const int sized = PaginasCacheDimensionada(3000000, 8192, 8ll * 1024 * 1024 * 1024);
  ASSERT_GT(sized, PaginasCacheCarga(8192));
  for (const bool falha : {false, true}) {
    SCOPED_TRACE(falha ? "a failed load" : "a load");
    guarda(3000);
    conecta();
    try {
      const TCacheCarga cache(3000000, TCacheCarga::Tamanho::DaCarga);
      EXPECT_TRUE(cache.Ativo());
      EXPECT_EQ(guardadas(), sized);
      EXPECT_EQ(emUso(), sized);
      QFile f(anterior());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll().trimmed(), QByteArray("3000"));
      if (falha)
        throw std::runtime_error("a carga falhou");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(guardadas(), 3000);
    EXPECT_FALSE(QFile::exists(anterior()));
  }
}

// The start-up after a load that never ended puts back the value its file
// names, whatever value the load stored, and rebuilds the database; the file
// goes. A file whose value is no page-cache size is not a load's: it is
// logged and removed, and the stored value stays (a huge one handed to gfix
// had the engine allocate its cache, many gigabytes, at every start).
// Without the file the fixed load's value alone is taken as a load's.
TEST_F(CacheCarga, TheStartUpTakesOnlyAPageCacheSizeFromTheFileBeside)
{
  using R = t_carga_interrompida;
  struct Caso {
    const char *nome;
    int guardado;
    const char *arquivo;  // nullptr: none
    int depois;
    R resultado;
  } casos[] = {
      {"killed during a sized load", 111486, "3000\n", 3000, R::Recuperada},
      {"killed during a fixed load over the default", 32768, "0\n", 0, R::Recuperada},
      {"killed after the value went back", 3000, "3000\n", 3000, R::Recuperada},
      {"a huge value", 111486, "2000000000\n", 111486, R::Nenhuma},
      {"beyond an integer", 111486, "99999999999\n", 111486, R::Nenhuma},
      {"a negative value", 111486, "-5\n", 111486, R::Nenhuma},
      {"text", 111486, "cache=3000\n", 111486, R::Nenhuma},
      {"an empty file", 111486, "", 111486, R::Nenhuma},
      {"no file, a value of the user's", 111486, nullptr, 111486, R::Nenhuma},
  };
  const auto registros = [this] {
    return consultaCentral(QStringLiteral("select count(*) from log_erro_sistema where des_erro = 'CacheCarga' and "
                                          "msg_erro like 'ACOES.FDB.cache-carga não contém um tamanho de cache%'"))
        .toInt();
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    guarda(c.guardado);
    if (c.arquivo)
      escreveAnterior(c.arquivo);
    conecta();
    const int antes = registros();
    EXPECT_EQ(RecuperaCargaInterrompida(), c.resultado);
    EXPECT_EQ(guardadas(), c.depois);
    EXPECT_FALSE(QFile::exists(anterior()));
    EXPECT_EQ(registros() - antes, c.arquivo && c.resultado == R::Nenhuma ? 1 : 0);
    // The rebuild's backup is the installation's from then on.
    EXPECT_EQ(QFile::exists(pastaDados() + QStringLiteral("ACOES.fbk")), c.resultado == R::Recuperada);
    QFile::remove(pastaDados() + QStringLiteral("ACOES.fbk"));
  }
}

// A page-cache size is 0 or from the engine's least up to the system's
// memory, for the database's page size.
TEST(LeValorCacheAnterior, TakesOnlyASizeTheSystemCouldHold)
{
  constexpr int64_t GB = 1024ll * 1024 * 1024;
  struct Caso {
    const char *texto;
    int pagina;
    int64_t memoria;
    int valor;
  } casos[] = {
      {"3000\n", 8192, 8 * GB, 3000},     {" 0 ", 8192, 8 * GB, 0},        {"50", 8192, 8 * GB, 50},
      {"49", 8192, 8 * GB, -1},           {"1048576", 8192, 8 * GB, 1048576}, {"1048577", 8192, 8 * GB, -1},
      {"2097152", 4096, 8 * GB, 2097152}, {"2097153", 8192, 0, -1},       {"2097152", 8192, 0, 2097152},
      {"3000", 0, 8 * GB, -1},            {"3e3", 8192, 8 * GB, -1},       {"", 8192, 8 * GB, -1},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(LeValorCacheAnterior(c.texto, c.pagina, c.memoria), c.valor) << c.pagina << " " << c.memoria;
  }
}

}  // namespace
