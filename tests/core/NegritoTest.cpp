#include "core/base/Global.h"
#include "core/data/Negrito.h"
#include "core/data/Tabelas.h"
#include "tests/support/DataModuleFixture.h"

namespace {

class Negrito : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    g_idf_usuario = 1;
  }

  // The rows of a table as "user:code;...", in key order, read on a query the
  // routines do not use.
  QString linhas(const char *tabela, const char *coluna)
  {
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select IDF_USUARIO, %1 from %2 order by 1, 2")
                 .arg(QLatin1String(coluna), QLatin1String(tabela)));
    q.Open();
    QStringList saida;
    for (; !q.Eof(); q.Next())
      saida << q.Fields(0).AsString() + u':' + q.Fields(1).AsString();
    q.Close();
    m_dtm->ibtransAcoes().Commit();
    return saida.join(u';');
  }
  QString acoes() { return linhas("ACAO_NEGRITO", "COD_ACAO"); }
  QString setores() { return linhas("SETOR_NEGRITO", "COD_SETOR"); }
};

TEST_F(Negrito, StockMarksAreTheUsersOwnAndCommittedAtOnce)
{
  InsereAcaoNegrito(QStringLiteral("VALE3"));
  InsereAcaoNegrito(QStringLiteral("PETR4"));
  // Additions go to the end, not into load order.
  EXPECT_EQ(g_lis_acoes_negrito, (QStringList{QStringLiteral("VALE3"), QStringLiteral("PETR4")}));
  // Committed: no transaction is left open for a later rollback to undo.
  EXPECT_FALSE(m_dtm->ibtransAcoes().InTransaction());
  EXPECT_EQ(acoes(), QStringLiteral("1:PETR4;1:VALE3"));

  // A second user on the same installation starts empty and marks their own.
  g_idf_usuario = 2;
  CarregaAcoesNegrito();
  EXPECT_TRUE(g_lis_acoes_negrito.isEmpty()) << g_lis_acoes_negrito.join(u',').toStdString();
  InsereAcaoNegrito(QStringLiteral("PETR4"));

  g_idf_usuario = 1;
  CarregaAcoesNegrito();
  EXPECT_EQ(g_lis_acoes_negrito, (QStringList{QStringLiteral("PETR4"), QStringLiteral("VALE3")}));
  RemoveAcaoNegrito(QStringLiteral("PETR4"));
  EXPECT_EQ(g_lis_acoes_negrito, QStringList{QStringLiteral("VALE3")});
  EXPECT_FALSE(m_dtm->ibtransAcoes().InTransaction());
  EXPECT_EQ(acoes(), QStringLiteral("1:VALE3;2:PETR4"));

  // A code that is not in the list still loses its row.
  g_lis_acoes_negrito.clear();
  RemoveAcaoNegrito(QStringLiteral("VALE3"));
  EXPECT_TRUE(g_lis_acoes_negrito.isEmpty());
  EXPECT_EQ(acoes(), QStringLiteral("2:PETR4"));
}

TEST_F(Negrito, MarkingAStockTwiceRaisesWithTheListAlreadyChanged)
{
  InsereAcaoNegrito(QStringLiteral("ITUB4"));
  EXPECT_THROW(InsereAcaoNegrito(QStringLiteral("ITUB4")), Exception);
  m_dtm->ibtransAcoes().Rollback();
  EXPECT_EQ(g_lis_acoes_negrito, (QStringList{QStringLiteral("ITUB4"), QStringLiteral("ITUB4")}));
  EXPECT_EQ(acoes(), QStringLiteral("1:ITUB4"));
  // Unmarking takes every entry of the code out, as the row is gone.
  RemoveAcaoNegrito(QStringLiteral("ITUB4"));
  EXPECT_TRUE(g_lis_acoes_negrito.isEmpty()) << g_lis_acoes_negrito.join(u',').toStdString();
  EXPECT_EQ(acoes(), QString());
}

TEST_F(Negrito, SectorMarksLeaveTheListToTheCaller)
{
  g_lis_setores_negrito = QStringList{QStringLiteral("antes")};
  InsereSetorNegrito(QStringLiteral("EneEle"));
  InsereSetorNegrito(QStringLiteral("Bancos"));
  g_idf_usuario = 2;
  InsereSetorNegrito(QStringLiteral("Bancos"));
  EXPECT_EQ(g_lis_setores_negrito, QStringList{QStringLiteral("antes")});
  EXPECT_FALSE(m_dtm->ibtransAcoes().InTransaction());
  EXPECT_EQ(setores(), QStringLiteral("1:Bancos;1:EneEle;2:Bancos"));

  g_idf_usuario = 1;
  RemoveSetorNegrito(QStringLiteral("Bancos"));
  EXPECT_EQ(g_lis_setores_negrito, QStringList{QStringLiteral("antes")});
  EXPECT_FALSE(m_dtm->ibtransAcoes().InTransaction());
  EXPECT_EQ(setores(), QStringLiteral("1:EneEle;2:Bancos"));

  CarregaSetoresNegrito();
  EXPECT_EQ(g_lis_setores_negrito, QStringList{QStringLiteral("EneEle")});
  g_idf_usuario = 3;
  CarregaSetoresNegrito();
  EXPECT_TRUE(g_lis_setores_negrito.isEmpty());
}

}  // namespace
