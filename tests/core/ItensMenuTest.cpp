/*
 * Checks how menu items are marked as new, how the quote and sector links are read and how recent
 * system errors are reported. A test fixes the clock, changes the central tables with
 * executaCentral, calls the function and then compares what it returned, marked or showed in a
 * dialog. Numbers seen centrally are also kept in the local ITEM_MENU with a date, so calls within
 * one test build on each other. Failures are expected in the central log_erro_sistema under the
 * name of the function that failed.
 */
#include "core/base/Global.h"
#include "core/data/ItensMenu.h"
#include "core/data/Tabelas.h"
#include "platform/Clock.h"
#include "tests/support/DataModuleFixture.h"

namespace {

class ItensMenu : public LocalDataModuleTest {
protected:
  void TearDown() override
  {
    // The fixed time is set through static calls, so it would outlast this test if it were not
    // released here.
    Clock::libera();
    DataModuleTest::TearDown();
  }
  // The hour matters to the error log test: at 10:00, its entry of 09:59 on the same day is
  // already in the past.
  void fixaDia(const QDate &dia) { Clock::fixa(QDateTime(dia, QTime(10, 0))); }

  QList<int> marcados()
  {
    // Collects the numbers in the order the callback receives them; an empty list means that
    // nothing was marked.
    QList<int> numeros;
    VerItemMenuNovo([&numeros](int numero) { numeros << numero; });
    return numeros;
  }
  QStringList locais()
  {
    return LinhasDaConsulta(m_dtm->ibqeryAuxiliar2(),
                            QStringLiteral("select IDF_ITEM_MENU, DAT_ITEM_MENU from ITEM_MENU order by 1"), u' ');
  }
};

TEST_F(ItensMenu, ANewNumberIsMarkedOnItsFirstDayAndTheThreeAfter)
{
  // An installation that has known every seeded number for a month.
  fixaDia(QDate(2031, 2, 1));
  // The local table starts without these numbers, so the first call marks all 33 and dates them 1
  // February, long past their marked days by 10 March.
  const QList<int> todos = marcados();
  EXPECT_EQ(todos.size(), 33);
  EXPECT_EQ(g_qtd_itens, 33);

  executaCentral(QStringLiteral("insert into item_menu (idf_item_menu, des_item_menu) values (37, 'Novo Relatório')"));
  struct Caso { QDate dia; QList<int> esperados; };
  const Caso casos[] = {
      {QDate(2031, 3, 10), {37}},
      {QDate(2031, 3, 11), {37}},
      {QDate(2031, 3, 13), {37}},
      {QDate(2031, 3, 14), {}},
  };
  // The cases must run in date order, because the first one creates the local row of 37 that the
  // later ones count from: 13 March is three days on and still marked, 14 March is four and is
  // not.
  for (const Caso &c : casos) {
    fixaDia(c.dia);
    EXPECT_EQ(marcados(), c.esperados) << c.dia.toString(Qt::ISODate).toStdString();
    if (c.dia == QDate(2031, 3, 11))  // gone from the server: the local row stays and its mark runs out
      executaCentral(QStringLiteral("delete from item_menu where idf_item_menu = 37"));
  }
  const QStringList linhas = locais();
  EXPECT_EQ(linhas.size(), 34);
  // The date is still that of the first sighting; the calls on later days did not renew it.
  EXPECT_EQ(linhas.last(), QStringLiteral("37 10/03/2031"));
  EXPECT_TRUE(m_dialogos->shown().isEmpty());
}

TEST_F(ItensMenu, AnErrorMarksNothing)
{
  fixaDia(QDate(2031, 3, 10));
  executaCentral(QStringLiteral("rename table item_menu to item_menu_fora"));
  EXPECT_TRUE(marcados().isEmpty());
  // The table has to be back before the second half, which needs a central read that succeeds.
  executaCentral(QStringLiteral("rename table item_menu_fora to item_menu"));
  EXPECT_TRUE(locais().isEmpty());

  // A local failure after the central read (the last number refused):
  // the numbers inserted before it are rolled back and nothing is marked.
  TQuery &q = m_dtm->ibqeryAuxiliar2();
  for (const char *ddl : {"create exception E_ITEM_RECUSADO 'item recusado'",
                          "create trigger TRG_ITEM_RECUSADO for ITEM_MENU before insert as begin "
                          "if (new.IDF_ITEM_MENU = 37) then exception E_ITEM_RECUSADO; end"}) {
    q.SqlClear();
    q.SqlAdd(QString::fromLatin1(ddl));
    q.ExecSQL();
    // Each statement is committed by itself, so the exception exists by the time the trigger that
    // names it is created.
    m_dtm->ibtransAcoes().Commit();
  }
  executaCentral(QStringLiteral("insert into item_menu (idf_item_menu) values (37)"));
  EXPECT_TRUE(marcados().isEmpty());
  EXPECT_TRUE(locais().isEmpty());

  // One entry for each of the two failures, the central read and the local insert.
  EXPECT_EQ(consultaCentral(QStringLiteral("select group_concat(des_erro) from log_erro_sistema")),
            QStringLiteral("VerItemMenuNovo,VerItemMenuNovo"));
}

TEST_F(ItensMenu, LinksAreTrimmedAndEmptyWithoutARow)
{
  EXPECT_EQ(ObtemLinkCotacoes(), QStringLiteral("https://bvmf.bmfbovespa.com.br/InstDados/SerHist/"));
  executaCentral(QStringLiteral("update parametro_sistema set link_cotacoes = '  https://cotacoes.exemplo/  ', "
                                "link_clas_setor = null"));
  EXPECT_EQ(ObtemLinkCotacoes(), QStringLiteral("https://cotacoes.exemplo/"));
  EXPECT_EQ(ObtemLinkClasSetor(), QString());

  executaCentral(QStringLiteral("delete from parametro_sistema"));
  EXPECT_EQ(ObtemLinkCotacoes(), QString());
  EXPECT_EQ(ObtemLinkClasSetor(), QString());

  executaCentral(QStringLiteral("rename table parametro_sistema to parametro_sistema_fora"));
  // A failed read also gives an empty link, but unlike a plain missing value it must leave the
  // function's name in the log.
  EXPECT_EQ(ObtemLinkClasSetor(), QString());
  executaCentral(QStringLiteral("rename table parametro_sistema_fora to parametro_sistema"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")),
            QStringLiteral("ObtemLinkClasSetor"));
}

TEST_F(ItensMenu, ErrorsOfYesterdayOrTodayAreReported)
{
  fixaDia(QDate(2031, 3, 12));
  struct Caso { const char *erro; bool avisa; };
  // With today fixed at 12 March, the window opens at midnight on the 11th: one second earlier
  // gives no warning.
  const Caso casos[] = {
      {nullptr, false},
      {"2031-03-10 23:59:59", false},
      {"2031-03-11 00:00:00", true},
      {"2031-03-12 09:59:00", true},
  };
  for (const Caso &c : casos) {
    executaCentral(QStringLiteral("delete from log_erro_sistema"));
    if (c.erro)
      executaCentral(QStringLiteral("insert into log_erro_sistema (des_erro, dat_hor_erro) values ('Teste', '%1')")
                         .arg(QString::fromLatin1(c.erro)));
    m_dialogos->clear();
    VerLogErroSistema();
    EXPECT_EQ(m_dialogos->texts(),
              c.avisa ? QStringList{QStringLiteral("Encontrados erros de sistema ontem ou hoje.")} : QStringList())
        << (c.erro ? c.erro : "sem erros");
  }
  // Dialogs are cleared at the start of each round, so this needs the last case to be one that
  // warns; otherwise front() would read an empty list.
  EXPECT_EQ(m_dialogos->shown().front().kind, Dialogs::Kind::Error);
}

}  // namespace
