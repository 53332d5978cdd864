/*
 * Tests the system parameters dialog in two layers: its field check alone, on plain values, and
 * the whole dialog against the central database. Each dialog test starts from one known row in
 * parametro_sistema, opens the screen, types into its fields, closes it with btnFecharClick, then
 * compares the messages shown and the rows left in the table. That table is shared central state,
 * so the fixture keeps the row it found and puts it back afterwards.
 */
#include "core/base/Global.h"
#include "registers/ParSistema.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"

#include <QLineEdit>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace {

const QString kPergunta = QStringLiteral("Confirma a alteração dos parâmetros?");

TEST(ParSistemaChecks, FirstFailingFieldAndItsMessage)
{
  const QString ok = QStringLiteral("https://a/");
  // The field numbers follow the order of TParSistema's values: 0 the quotes link, 1 the sector
  // link, 2 the page size, and -1 when all pass.
  struct Caso {
    TParSistema p;
    int campo;
    QString mensagem;
  };
  const Caso casos[] = {
      {{ok, ok, QStringLiteral("4096")}, -1, QString()},
      // Anywhere in the text will do, and blanks around it do not matter.
      {{QStringLiteral("ver http://x no meio"), QStringLiteral(" http://y "), QStringLiteral("8192")}, -1, QString()},
      {{QStringLiteral("   "), ok, QStringLiteral("4096")}, 0,
       QStringLiteral("O campo \"Link Cotações\" não pode ficar vazio.")},
      {{QStringLiteral("ftp://x"), QString(), QString()}, 0,
       QStringLiteral("O campo \"Link Cotações 1\" tem que ter o trecho \"http://\" ou \"https://\".")},
      {{QStringLiteral("HTTPS://X"), ok, QStringLiteral("4096")}, 0,
       QStringLiteral("O campo \"Link Cotações 1\" tem que ter o trecho \"http://\" ou \"https://\".")},
      {{ok, QString(), QStringLiteral("4096")}, 1,
       QStringLiteral("O campo \"Link Clas. Setorial\" não pode ficar vazio.")},
      {{ok, QStringLiteral("www.b3"), QStringLiteral("4096")}, 1,
       QStringLiteral("O campo \"Link Clas. Setorial\" tem que ter o trecho \"http://\" ou \"https://\".")},
      {{ok, ok, QStringLiteral(" ")}, 2, QStringLiteral("O campo \"Page Size\" não pode ficar vazio.")},
      // Not checked as a number: the rebuild maps what it cannot use.
      {{ok, ok, QStringLiteral("grande")}, -1, QString()},
  };
  for (const Caso &c : casos) {
    const TFalhaParSistema f = VerificaParSistema(c.p);
    EXPECT_EQ(f.campo, c.campo) << c.p.link_cotacoes.toStdString();
    EXPECT_EQ(f.mensagem, c.mensagem) << c.p.link_cotacoes.toStdString();
  }
}

class ParSistemaTeste : public ConnectedDataModuleTest {
protected:
  void preparaTeste() override
  {
    // Joined with '|' so that TearDown can split it back into the three columns.
    m_anterior = consultaCentral(QStringLiteral(
        "select concat_ws('|', link_cotacoes, link_clas_setor, vlr_page_size) from parametro_sistema"));
    executaCentral(QStringLiteral("delete from parametro_sistema;"
                                  "insert into parametro_sistema values ('https://cotacoes/', 'https://setores/', '4096')"));
    m_tela = std::make_unique<TfrmParSistema>();
  }
  void TearDown() override
  {
    // The dialog goes first, while the data module it works with is still up.
    m_tela.reset();
    const QStringList v = m_anterior.split(u'|');
    executaCentral(QStringLiteral("delete from parametro_sistema"));
    // An originally empty table gives an empty string, which splits into one part, not three; the
    // table is then left empty again.
    if (v.size() == 3)
      executaCentral(QStringLiteral("insert into parametro_sistema values ('%1', '%2', '%3')").arg(v[0], v[1], v[2]));
    DataModuleTest::TearDown();
  }
  QString linhas()
  {
    // One string for the whole table, columns split by '|' and rows by ';', so a comparison also
    // catches a missing or extra row.
    return consultaCentral(QStringLiteral("select group_concat(concat_ws('|', link_cotacoes, link_clas_setor, "
                                          "vlr_page_size) separator ';') from parametro_sistema"));
  }
  // The values are read on showing, not on construction: a test may change the table after the
  // fixture built the dialog and still see the change. Clearing the messages leaves only those of
  // the closing to compare.
  void abre()
  {
    m_tela->show();
    m_dialogos->clear();
  }

  std::unique_ptr<TfrmParSistema> m_tela;
  QString m_anterior;
};

TEST_F(ParSistemaTeste, ClosingUnchangedAsksNothingAndWritesNothing)
{
  abre();
  EXPECT_EQ(m_tela->editLinkCotacoes->text(), QStringLiteral("https://cotacoes/"));
  EXPECT_EQ(m_tela->editPageSize->text(), QStringLiteral("4096"));
  EXPECT_FALSE(m_tela->editLinkCotacoes->hasFocus());
  SalvaImagemTela(m_tela.get(), QStringLiteral("parsistema"));
  // A changed row behind the dialog's back shows that nothing was written.
  executaCentral(QStringLiteral("update parametro_sistema set vlr_page_size = '8192'"));
  m_tela->btnFecharClick();
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
  EXPECT_EQ(m_tela->result(), QDialog::Accepted);
  EXPECT_EQ(linhas(), QStringLiteral("https://cotacoes/|https://setores/|8192"));
}

// A refused value goes back to what was read, the dialog stays, nothing is
// written; the message names "Link Cotações 1".
TEST_F(ParSistemaTeste, RefusedLinkIsPutBackAndTheDialogStays)
{
  abre();
  m_tela->editLinkCotacoes->setText(QStringLiteral("ftp://x"));
  m_tela->btnFecharClick();
  // A single text also proves that the confirmation is not asked after a refusal.
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("O campo \"Link Cotações 1\" tem que ter o trecho \"http://\" ou \"https://\".")});
  EXPECT_EQ(m_tela->editLinkCotacoes->text(), QStringLiteral("https://cotacoes/"));
  EXPECT_TRUE(m_tela->isVisible());
  EXPECT_EQ(linhas(), QStringLiteral("https://cotacoes/|https://setores/|4096"));
}

// Blanks typed around a value count as a change; the stored text is trimmed;
// every row is updated. No keeps the server's values; Enter on the question
// answers its default, Yes, and saves.
TEST_F(ParSistemaTeste, AChangeIsConfirmedThenEveryRowGetsTheTrimmedValues)
{
  executaCentral(QStringLiteral("insert into parametro_sistema values ('https://outra/', 'https://outra/', '1')"));
  abre();
  m_tela->editPageSize->setText(QStringLiteral(" 4096 "));
  m_dialogos->answer(false);
  m_tela->btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{kPergunta});
  EXPECT_EQ(m_tela->result(), QDialog::Accepted);
  EXPECT_EQ(linhas(), QStringLiteral("https://cotacoes/|https://setores/|4096;https://outra/|https://outra/|1"));

  abre();
  m_tela->editLinkClasSetor->setText(QStringLiteral("  https://novo/  "));
  m_tela->editPageSize->setText(QStringLiteral(" 16384 "));
  m_dialogos->answerEnter();
  m_tela->btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{kPergunta});
  EXPECT_EQ(linhas(), QStringLiteral("https://cotacoes/|https://novo/|16384;https://cotacoes/|https://novo/|16384"));
}

// An empty table gets its first row; the empty fields stop at the first check.
TEST_F(ParSistemaTeste, AnEmptyTableGetsItsFirstRow)
{
  executaCentral(QStringLiteral("delete from parametro_sistema"));
  abre();
  EXPECT_TRUE(m_tela->editLinkCotacoes->text().isEmpty());
  // Nothing was typed, yet the refusal comes: the check does not depend on a change.
  m_tela->btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("O campo \"Link Cotações\" não pode ficar vazio.")});
  // Without this the next comparison would also find the refusal above.
  m_dialogos->clear();
  m_tela->editLinkCotacoes->setText(QStringLiteral("https://c/"));
  m_tela->editLinkClasSetor->setText(QStringLiteral("https://s/"));
  m_tela->editPageSize->setText(QStringLiteral("8192"));
  m_tela->btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{kPergunta});
  // With no row to update, the save has to insert one.
  EXPECT_EQ(linhas(), QStringLiteral("https://c/|https://s/|8192"));
}

}  // namespace
