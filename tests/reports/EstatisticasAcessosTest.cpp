/*
 * Checks the access statistics against rows placed in the central database, from the counting
 * query to the text of the PDF and the dialog that starts it. The tests insert menu items and
 * accesses, let ObtemEstatisticasAcessos fill a list of lines, then print that list and read the
 * page back as text. The dialog test works one level higher, through the OK handler, and tells the
 * outcomes apart by the messages shown, the modal windows run and the error log. The fixture
 * empties the tables first, because the totals are exact.
 */
#include "reports/EstatisticasAcessos.h"

#include "core/widgets/Telas.h"
#include "reports/Registro.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class EstatisticasAcessos : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    // The log is emptied too: the dialog test reads it whole and expects a single row.
    executaCentral(QStringLiteral("delete from acesso_item_menu; delete from item_menu; delete from log_erro_sistema"));
  }
  // `n` accesses to menu item `item` in market `mercado`.
  void acessos(int item, int mercado, int n)
  {
    // The rows go in as one insert, so 1200 accesses cost one statement. With n = 0 the values
    // list would be empty and the SQL invalid.
    QStringList linhas;
    for (int i = 0; i < n; ++i)
      linhas << QStringLiteral("('12345678909', %1, %2, now())").arg(mercado).arg(item);
    executaCentral(QStringLiteral("insert into acesso_item_menu (cpf_usuario, cod_mercado, idf_item_menu,"
                                  " dat_hor_acesso) values ") +
                   linhas.join(u','));
  }
  QString texto(TipoEstatistica tipo, const QList<t_linha_estatistica> &linhas)
  {
    const QString caminho = m_pasta.filePath(QStringLiteral("rel.pdf"));
    QString erro;
    // EXPECT, because an ASSERT cannot be used in a function that returns a value. After a failed
    // write the reading goes on, and the message carries erro.
    EXPECT_TRUE(GravaPdfRelEstatisticas(tipo, linhas, caminho, erro)) << erro.toStdString();
    // Only the first page is read. With no page, value(0) gives an empty one, so the callers'
    // contains() checks fail instead of the program.
    return LeitorPdf::linhas(LeitorPdf::paginas(caminho, erro).value(0)).join(u'\n');
  }
  QTemporaryDir m_pasta;
};

TEST_F(EstatisticasAcessos, CountsPerItemAndPerMarketLeavingOutUnknownItems)
{
  executaCentral(QStringLiteral("insert into item_menu (idf_item_menu, des_item_menu) values"
                                " (12, 'Cotações'), (16, 'Ranking das Ações'), (18, 'Ações Mais Recomendadas')"));
  acessos(12, 0, 1200);
  acessos(16, 1, 3);
  acessos(18, 0, 3);
  // These 5 accesses are the only ones of market 2, so a count without the join would show up as a
  // fourth market line.
  acessos(99, 2, 5);  // no such menu item: dropped by the join, also per market
  // Item 16 now has 3 + 1 = 4 accesses over two markets, which puts it ahead of item 18 with 3.
  // The total is 1200 + 4 + 3 = 1207.
  acessos(16, 7, 1);  // a market outside the known ones

  QList<t_linha_estatistica> itens;
  ASSERT_EQ(ObtemEstatisticasAcessos(TipoEstatistica::ItensMenu, itens), ResultadoEstatistica::Encontrou);
  const QString rel09 = texto(TipoEstatistica::ItensMenu, itens);
  for (const char *l : {"Rel-09", "Acessos de Itens de Menu", "Item de Menu Acessos", "Cotações 1.200",
                        "Ações Mais Recomendadas 3", "Ranking das Ações 4", "Total de Acessos : 1.207"})
    EXPECT_TRUE(rel09.contains(QString::fromUtf8(l))) << l << "\n" << rel09.toStdString();
  // Count descending, then the description.
  ASSERT_EQ(itens.size(), 3);
  EXPECT_EQ(itens[0].des_item_menu, QStringLiteral("Cotações"));
  EXPECT_EQ(itens[1].des_item_menu, QStringLiteral("Ranking das Ações"));
  EXPECT_EQ(itens[2].des_item_menu, QStringLiteral("Ações Mais Recomendadas"));

  executaCentral(QStringLiteral("insert into item_menu (idf_item_menu, des_item_menu) values (19, 'Setores')"));
  // Raises market 1 from 3 to 7 through a second item, so its line must add up over items. Market
  // 0 has 1200 + 3 = 1203, market 7 has 1, and the total is 1211.
  acessos(19, 1, 4);
  QList<t_linha_estatistica> mercados;
  ASSERT_EQ(ObtemEstatisticasAcessos(TipoEstatistica::Mercados, mercados), ResultadoEstatistica::Encontrou);
  ASSERT_EQ(mercados.size(), 3);
  EXPECT_EQ(mercados[0].cod_mercado, 0);
  EXPECT_EQ(mercados[0].acessos, 1203);
  EXPECT_EQ(mercados[1].cod_mercado, 1);
  EXPECT_EQ(mercados[1].acessos, 7);
  EXPECT_EQ(mercados[2].cod_mercado, 7);
  const QString rel10 = texto(TipoEstatistica::Mercados, mercados);
  for (const char *l : {"Rel-10", "Acessos de Mercados", "Mercado Acessos", "Mercado à Vista 1.203",
                        "Total de Acessos : 1.211"})
    EXPECT_TRUE(rel10.contains(QString::fromUtf8(l))) << l << "\n" << rel10.toStdString();
  // The 5 dropped accesses of market 2 must not end any printed line either.
  EXPECT_FALSE(rel10.contains(QStringLiteral(" 5\n"))) << rel10.toStdString();
}

TEST_F(EstatisticasAcessos, OnlyMarketZeroGivesOneLine)
{
  executaCentral(QStringLiteral("insert into item_menu (idf_item_menu, des_item_menu) values (12, 'Cotações')"));
  acessos(12, 0, 2);
  QList<t_linha_estatistica> mercados;
  ASSERT_EQ(ObtemEstatisticasAcessos(TipoEstatistica::Mercados, mercados), ResultadoEstatistica::Encontrou);
  ASSERT_EQ(mercados.size(), 1);
  const QString rel10 = texto(TipoEstatistica::Mercados, mercados);
  EXPECT_TRUE(rel10.contains(QStringLiteral("Mercado à Vista 2"))) << rel10.toStdString();
  EXPECT_TRUE(rel10.contains(QStringLiteral("Total de Acessos : 2"))) << rel10.toStdString();
}

// The dialog's OK: nothing found, a report, and a failed count.
TEST_F(EstatisticasAcessos, DialogShowsTheMessageTheReportOrAfterAFailureNothing)
{
  LimpaRegistro();
  RegistraRelatorios();
  ASSERT_TRUE(TelaRegistrada(QStringLiteral("TfrmEstatisticasAcessos")));
  auto *tela = dynamic_cast<TfrmEstatisticasAcessos *>(ObtemTela(QStringLiteral("TfrmEstatisticasAcessos")));
  ASSERT_NE(tela, nullptr);
  tela->show();
  SalvaImagemTela(tela, QStringLiteral("TfrmEstatisticasAcessos"));
  tela->hide();
  // Called directly, with the window hidden, to run the showing code again without a visible
  // screen.
  tela->FormShow();
  EXPECT_EQ(tela->m_grupoTipo->checkedId(), 0);

  // The order matters: the loop ends with type 1 checked, which the next FormShow must keep and
  // the report below then uses.
  for (int tipo : {0, 1}) {
    m_dialogos->clear();
    tela->m_grupoTipo->button(tipo)->setChecked(true);
    const int antes = m_dialogos->modalsRun();
    tela->btnOKClick();
    EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Nenhum acesso de usuário encontrado.")}) << tipo;
    // The message is recorded in texts() but does not count as a modal run; an unchanged count
    // means that no preview opened.
    EXPECT_EQ(m_dialogos->modalsRun(), antes);
  }
  // The choice is kept by the next showing.
  tela->FormShow();
  EXPECT_EQ(tela->m_grupoTipo->checkedId(), 1);

  executaCentral(QStringLiteral("insert into item_menu (idf_item_menu, des_item_menu) values (12, 'Cotações')"));
  acessos(12, 0, 1);
  m_dialogos->clear();
  int antes = m_dialogos->modalsRun();
  tela->btnOKClick();
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
  // The preview is the one modal window more.
  EXPECT_EQ(m_dialogos->modalsRun(), antes + 1);

  // A failing count after a successful one: one tagged log row, no message,
  // no preview.
  executaCentral(QStringLiteral("rename table item_menu to item_menu_fora"));
  for (int tipo : {0, 1}) {
    // Emptied each round, so the query below returns only the row of this type's failure.
    executaCentral(QStringLiteral("delete from log_erro_sistema"));
    tela->m_grupoTipo->button(tipo)->setChecked(true);
    m_dialogos->clear();
    antes = m_dialogos->modalsRun();
    tela->btnOKClick();
    EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
    EXPECT_EQ(m_dialogos->modalsRun(), antes);
    EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")),
              tipo == 0 ? QStringLiteral("EstatisticasAcessos1") : QStringLiteral("EstatisticasAcessos2"));
  }
  // preparaTeste deletes from item_menu under this name, so it has to be back before another test
  // runs. The loop uses only EXPECT, so a failed check does not skip this line.
  executaCentral(QStringLiteral("rename table item_menu_fora to item_menu"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from acesso_item_menu")), QStringLiteral("1"));
  LiberaTelas();
  LimpaRegistro();
}

}  // namespace
