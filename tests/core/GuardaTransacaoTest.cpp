#include "core/data/ComandosSql.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using ComandosSql::escreve;

namespace {

class GuardaTransacaoLocal : public LocalDataModuleTest {
protected:

  TTransacao &t() { return m_dtm->ibtransAcoes(); }

  void incluiAcao(const char *codigo)
  {
    TQuery &q = m_dtm->ibqeryAuxiliar();
    escreve(q, {"insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values (:CodAcao, 'X', '010')"});
    q.ParamByName(QStringLiteral("CodAcao")).AsString(QString::fromLatin1(codigo));
    q.ExecSQL();
  }

  // The stocks as this connection sees them, its pending work included.
  QString acoes() { return consultaLocal(QStringLiteral("select COD_ACAO from ACAO order by COD_ACAO")); }

  // The stocks that a rollback of whatever is pending leaves: the committed ones.
  QString acoesGravadas()
  {
    t().Rollback();
    return acoes();
  }
};

// Confirma commits what the guard's scope wrote and the caller's pending
// work before it, which it joined.
TEST_F(GuardaTransacaoLocal, ConfirmaCommitsTheRunningTransaction)
{
  incluiAcao("AAAA3");
  {
    TGuardaTransacao guarda(t());
    incluiAcao("BBBB3");
    guarda.Confirma();
    EXPECT_FALSE(t().InTransaction());
  }
  incluiAcao("CCCC3");
  EXPECT_EQ(acoesGravadas(), QStringLiteral("AAAA3;BBBB3"));
}

// Every way out without Confirma rolls back: the scope's work and the
// pending work it joined, so that no later commit stores half a change.
TEST_F(GuardaTransacaoLocal, EveryOtherWayOutRollsBack)
{
  struct Caso {
    const char *nome;
    std::function<void()> saida;
  } casos[] = {
      {"early return", [] {}},
      {"Exception", [] { throw EDatabaseError(QStringLiteral("falha")); }},
      {"other exception", [] { throw std::runtime_error("falha"); }},
  };
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('GRAV3', 'X', '010')")});
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    incluiAcao("AAAA3");
    try {
      TGuardaTransacao guarda(t());
      incluiAcao("BBBB3");
      c.saida();
    } catch (...) {
    }
    EXPECT_FALSE(t().InTransaction());
    EXPECT_EQ(acoes(), QStringLiteral("GRAV3"));
  }
}

// The central connection has no transaction of its own: the guard starts
// one, so that its statements wait for Confirma.
TEST_F(GuardaTransacaoLocal, OnTheCentralDatabaseTheGuardStartsTheTransaction)
{
  executaCentral(QStringLiteral("delete from feriado where year(dat_feriado) = 2040"));
  auto inclui = [this](const char *data) {
    TQuery &r = m_dtm->fdqeryAuxiliarR();
    escreve(r, {"insert into feriado (dat_feriado, des_feriado, idc_fixo, idc_ativo)",
                "  values (:DatFeriado, 'TESTE', 'S', 'S')"});
    r.ParamByName(QStringLiteral("DatFeriado")).AsString(QString::fromLatin1(data));
    r.ExecSQL();
  };
  const QString conta = QStringLiteral("select count(*) from feriado where year(dat_feriado) = 2040");
  {
    TGuardaTransacao guarda(m_dtm->fdtransRemoto());
    EXPECT_TRUE(m_dtm->fdtransRemoto().InTransaction());
    inclui("2040-01-01");
  }
  EXPECT_FALSE(m_dtm->fdtransRemoto().InTransaction());
  EXPECT_EQ(consultaCentral(conta), QStringLiteral("0"));
  {
    TGuardaTransacao guarda(m_dtm->fdtransRemoto());
    inclui("2040-01-02");
    EXPECT_EQ(consultaCentral(conta), QStringLiteral("0")) << "seen outside before Confirma";
    guarda.Confirma();
  }
  EXPECT_EQ(consultaCentral(conta), QStringLiteral("1"));
}

// A savepoint that is not confirmed takes back its own work only; one that
// is confirmed leaves it to the transaction. Nested savepoints each answer
// for their own part inside a guarded transaction.
TEST_F(GuardaTransacaoLocal, SavepointsTakeBackOnlyTheirOwnWork)
{
  incluiAcao("AAAA3");  // the caller's pending work
  try {
    TGuardaSavepoint savepoint(t(), QStringLiteral("TESTE"));
    incluiAcao("BBBB3");
    throw EDatabaseError(QStringLiteral("falha"));
  } catch (const EDatabaseError &) {
  }
  EXPECT_TRUE(t().InTransaction());
  EXPECT_EQ(acoes(), QStringLiteral("AAAA3"));
  t().Commit();

  {
    TGuardaTransacao transacao(t());
    incluiAcao("CCCC3");
    {
      TGuardaSavepoint externo(t(), QStringLiteral("EXTERNO"));
      incluiAcao("DDDD3");
      {
        TGuardaSavepoint interno(t(), QStringLiteral("INTERNO"));
        incluiAcao("EEEE3");
      }  // an early way out
      {
        TGuardaSavepoint interno(t(), QStringLiteral("INTERNO"));
        incluiAcao("FFFF3");
        interno.Confirma();
      }
      externo.Confirma();
    }
    {
      TGuardaSavepoint outro(t(), QStringLiteral("OUTRO"));
      incluiAcao("GGGG3");
    }
    transacao.Confirma();
  }
  EXPECT_EQ(acoesGravadas(), QStringLiteral("AAAA3;CCCC3;DDDD3;FFFF3"));
}

// A savepoint that is no longer there to go back to: the whole transaction
// is rolled back rather than keeping half of the unit.
TEST_F(GuardaTransacaoLocal, ASavepointThatCannotBeReturnedToRollsTheTransactionBack)
{
  incluiAcao("AAAA3");
  {
    TGuardaSavepoint savepoint(t(), QStringLiteral("TESTE"));
    incluiAcao("BBBB3");
    TQuery &q = m_dtm->ibqeryAuxiliar();
    escreve(q, {"release savepoint TESTE"});
    q.ExecSQL();
  }
  EXPECT_FALSE(t().InTransaction());
  EXPECT_EQ(acoes(), QString());
}

// A rollback that fails in a destructor is swallowed: the error already on
// its way (or none) is what the caller sees, and the transaction is over.
TEST_F(GuardaTransacaoLocal, ARollbackThatFailsInTheDestructorDoesNotThrow)
{
  // The engine's transaction ended behind TTransacao's back: its rollback
  // fails.
  incluiAcao("AAAA3");
  m_dtm->ibdtbAcoes().Banco().rollback();
  EXPECT_THROW(t().Rollback(), EDatabaseError);

  for (bool savepoint : {false, true}) {
    SCOPED_TRACE(savepoint ? "savepoint" : "transaction");
    incluiAcao("AAAA3");
    EXPECT_NO_THROW({
      if (savepoint) {
        TGuardaSavepoint guarda(t(), QStringLiteral("TESTE"));
        incluiAcao("BBBB3");
        // Both the way back to the savepoint and the rollback fail.
        m_dtm->ibdtbAcoes().Banco().rollback();
      } else {
        TGuardaTransacao guarda(t());
        incluiAcao("BBBB3");
        m_dtm->ibdtbAcoes().Banco().rollback();
      }
    });
    EXPECT_FALSE(t().InTransaction());
    EXPECT_EQ(acoes(), QString());
  }
}

TEST_F(GuardaTransacaoLocal, ASavepointNameMustBeAPlainIdentifier)
{
  for (const char *nome : {"", "1A", "A B", "A; delete from ACAO", "A-B"}) {
    SCOPED_TRACE(nome);
    EXPECT_THROW((void)TGuardaSavepoint(t(), QString::fromLatin1(nome)), EDatabaseError);
  }
  EXPECT_NO_THROW(TGuardaSavepoint(t(), QStringLiteral("ALTERA_CODIGO_2")).Confirma());
}

}  // namespace
