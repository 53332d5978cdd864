#include "core/data/CacheCarga.h"
#include "core/data/ClienteFirebird.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"
#include "platform/Tools.h"
#include "tests/support/DataModuleFixture.h"

#include <stdexcept>

using ComandosSql::acrescenta;

namespace {

class CacheCarga : public LocalDataModuleTest {
protected:
  void TearDown() override
  {
    Tools::usaPastaFerramentas(QString());
    DataModuleTest::TearDown();
  }

  QString banco() const { return pastaDados() + QStringLiteral("ACOES.FDB"); }

  // The value stored in the header, and the cache the engine runs with.
  int guardadas()
  {
    TAnexoFb anexo(m_dtm->ibdtbAcoes);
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
  TQuery &q = m_dtm->ibqeryAuxiliar;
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
    RepoeCacheBancoLocal();
    EXPECT_EQ(guardadas(), c.depois);
  }
}

}  // namespace
