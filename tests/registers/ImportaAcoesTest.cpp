/*
 * Runs ImportaCarteiras and the TfrmImportaAcoes screen against a local and a central database,
 * and compares the stock rows of both before and after. The base fixture fixes the clock, sets the
 * session globals and seeds matching portfolios on both sides; the screen fixture builds the
 * dialog on top of that. Successful imports are checked portfolio by portfolio through local() and
 * central(), refused ones by comparing complete dumps. The tests rest on central ids being the
 * local ids plus 100, and on the fixed December date, which decides what counts as this month.
 */
#include "core/base/Global.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "registers/ImportaAcoes.h"
#include "registers/Registro.h"
#include "tests/registers/PaginasCarteiras.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Owner of the central rows that share id 203 with the administrator's Ágora portfolio, so that a
// statement selecting by id alone would be noticed.
const QString kCpfOutro = QStringLiteral("99999999999");

// The portfolios of user 1, market 0, with local ids unlike the page's
// table ids (portfolios are found by name); their central twins under the
// administrator's CPF, but none for TERRA's dividends portfolio. Last
// month's stocks for several, this month's one for ATIVA Strategy; another
// user's and another market's "Carteira Arrojada" beside them, and central
// rows under another CPF.
class ImportaAcoesTeste : public LocalDataModuleTest {
protected:
  // Rows are first gathered in lists and then sent in two batches, one for each database. The
  // globals set here have to agree with the user, market and CPF of the seeded rows, because the
  // expected results are read back under those same keys.
  void preparaTeste() override
  {
    // With this date the import writes month 12 and the screen's question names DEZEMBRO; another
    // month would break both sets of expected texts.
    Clock::fixa(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    g_idf_usuario = 1;
    g_parame = gt_parame{};
    g_parame.cod_mercado = 0;
    g_cpf_administrador = cpfAdministrador();
    g_cpf_usuario = cpfAdministrador();

    QStringList sql;
    // The codes an import can find. A code outside this list is refused, which the "BOV:PETR4"
    // case relies on.
    for (const char *cod : {"PETR4", "VALE3", "ITUB4", "BBDC4", "BBAS3", "ABEV3", "WEGE3", "RENT3", "SUZB3", "GGBR4",
                            "TAEE11", "CMIG4", "VIVT3", "KLBN11", "B3SA3", "ELET3", "EQTL3", "RADL3", "PRIO3", "LREN3"})
      sql << QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)"
                            " values ('%1', '%1', 'ON', '010')")
                 .arg(QLatin1String(cod));
    // A central id of 0 means that no central twin is inserted. Where there is one it is the local
    // id plus 100, as in 104 and 204, and both the stock rows below and the comparisons in the
    // tests compute it that way, so a new portfolio has to keep the distance.
    const struct {
      int local, usuario, mercado, central;
      const char *des, *nom;
    } carteiras[] = {
        {101, 1, 0, 201, "ADVFN", "Carteira Ranking Mensal"},
        {102, 1, 0, 202, "ADVFN", "Carteira Ranking Dividendos"},
        {103, 1, 0, 203, "Ágora", "Carteira Arrojada"},
        {104, 1, 0, 204, "Ativa", "Carteira Strategy"},
        {105, 1, 0, 205, "Ativa", "Carteira Momento"},
        {106, 1, 0, 206, "Ativa", "Carteira Dividendos"},
        {107, 1, 0, 207, "Santander", "Carteira Recomendada Valor"},
        {108, 1, 0, 208, "Itaú BBA", "Carteira Top 5"},
        {109, 1, 0, 209, "Guide", "Carteira Valor"},
        {110, 1, 0, 210, "Valor Econômico", "Carteira Valor"},
        {111, 1, 0, 0, "Terra", "Carteira Dividendos"},
        {100, 2, 0, 0, "Ágora", "Carteira Arrojada"},
        {112, 1, 1, 212, "Ágora", "Carteira Arrojada"},
    };
    QStringList central;
    for (const auto &c : carteiras) {
      // Each arg call fills the lowest-numbered placeholders still open, so the calls must follow
      // the order of the numbers in the text.
      sql << QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM,"
                            " IDF_USUARIO, COD_MERCADO, LINK_CART_RECOM, IDC_ATIVA)"
                            " values (%1, '%2', '%3', %4, %5, 'https://exemplo.com.br', 'S')")
                 .arg(c.local)
                 .arg(QString::fromUtf8(c.des), QString::fromUtf8(c.nom))
                 .arg(c.usuario)
                 .arg(c.mercado);
      if (c.central)
        central << QStringLiteral("(%1, '%2', '%3', '%4', %5, 'https://exemplo.com.br')")
                       .arg(c.central)
                       .arg(QString::fromUtf8(c.des), QString::fromUtf8(c.nom), cpfAdministrador())
                       .arg(c.mercado);
    }
    // Portfolio 104 already has a December row, LREN3=100, which the import must replace and not
    // add to. 101, 102, 106, 107, 108, 110 and 111 start without stocks.
    const struct {
      int local, usuario, mercado;
      const char *mes, *cod;
      int peso;
    } acoes[] = {
        {103, 1, 0, "2026-11-01", "PETR4", 50}, {103, 1, 0, "2026-11-01", "VALE3", 50},
        {104, 1, 0, "2026-12-01", "LREN3", 100}, {105, 1, 0, "2026-11-01", "PETR4", 60},
        {105, 1, 0, "2026-11-01", "VALE3", 40}, {109, 1, 0, "2026-11-01", "WEGE3", 100},
        {100, 2, 0, "2026-11-01", "ABEV3", 100}, {112, 1, 1, "2026-11-01", "ABEV3", 100},
    };
    QStringList centrais;
    for (const auto &a : acoes) {
      // The statement names no columns, so the values must stay in the table's own column order:
      // portfolio, user, market, month, code, weight.
      sql << QStringLiteral("insert into ACAO_CART_RECOM values (%1, %2, %3, '%4', '%5', %6)")
                 .arg(a.local)
                 .arg(a.usuario)
                 .arg(a.mercado)
                 .arg(QLatin1String(a.mes), QLatin1String(a.cod))
                 .arg(a.peso);
      // User 2's portfolio has no central twin, so its stocks stay local. For the others the id is
      // shifted by 100: the rows of 112 go to 212.
      if (a.usuario == 1)
        centrais << QStringLiteral("(%1, '%2', %3, '%4', '%5', %6)")
                        .arg(a.local + 100)
                        .arg(cpfAdministrador())
                        .arg(a.mercado)
                        .arg(QLatin1String(a.mes), QLatin1String(a.cod))
                        .arg(a.peso);
    }
    // One row for last month and one for this month, so that both a clearing of old stocks and a
    // replacement of current ones would show if they ignored the CPF.
    centrais << QStringLiteral("(203, '%1', 0, '2026-11-01', 'ABEV3', 100)").arg(kCpfOutro)
             << QStringLiteral("(203, '%1', 0, '2026-12-01', 'ABEV3', 100)").arg(kCpfOutro);
    executaLocal(sql);
    // The central tables are emptied before the inserts, stocks ahead of portfolios, so that rows
    // from an earlier test can't collide with these or turn up in a dump. The error log is emptied
    // too, because one test expects exactly one entry in it.
    executaCentral(QStringLiteral("delete from acao_cart_recom; delete from carteira_recomendada;"
                                  " delete from log_erro_sistema;"
                                  " insert into carteira_recomendada (idf_cart_recom, des_cart_recom, nom_cart_recom,"
                                  " cpf_usuario, cod_mercado, link_cart_recom) values ") +
                   central.join(QStringLiteral(", ")) +
                   QStringLiteral("; insert into acao_cart_recom values ") + centrais.join(QStringLiteral(", ")));
  }
  void TearDown() override
  {
    // The screen goes before the registry is cleared and before the base fixture is torn down.
    // Releasing the clock matters to whatever runs next, which would otherwise still see December
    // 2026.
    m_tela.reset();
    LiberaTelas();
    LimpaRegistro();
    FechaMensagem();
    Clock::libera();
    DataModuleTest::TearDown();
  }

  // Every stock row of both databases.
  QString dumpLocal()
  {
    // Sorting by portfolio, user, market, month and code makes two dumps of the same rows equal as
    // text, whatever order the database returns them in.
    return consultaLocal(QStringLiteral("select IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM, COD_ACAO,"
                                        " PER_PESO from ACAO_CART_RECOM order by 1, 2, 3, 4, 5"));
  }
  QString dumpCentral()
  {
    // date() leaves out the time of day, so the text depends on the day alone.
    return consultaCentral(QStringLiteral("select idf_cart_recom, cpf_usuario, cod_mercado, date(dat_cart_recom),"
                                          " cod_acao, per_peso from acao_cart_recom order by 1, 2, 3, 4, 5"));
  }

  // "month CODE=weight ..." of a local portfolio of user 1, market 0, by
  // weight (descending) and code.
  QString local(int idf)
  {
    // The query doesn't filter by month. A November row that survived an import would appear as
    // "11 PETR4=50" and break the comparison, so the expected strings also prove that last month's
    // stocks are gone.
    return consultaLocal(QStringLiteral("select extract(month from DAT_CART_RECOM) || ' ' || trim(COD_ACAO) || '=' ||"
                                        " PER_PESO from ACAO_CART_RECOM where IDF_CART_RECOM = %1 and IDF_USUARIO = 1"
                                        " and COD_MERCADO = 0 order by PER_PESO desc, COD_ACAO")
                             .arg(idf));
  }
  // The same of a central portfolio under the administrator's CPF.
  QString central(int idf)
  {
    // Rows come back separated by line breaks here and by semicolons from the local query;
    // replacing the separator lets one expected string serve both databases.
    return consultaCentral(QStringLiteral("select concat(month(dat_cart_recom), ' ', cod_acao, '=', per_peso)"
                                          " from acao_cart_recom where idf_cart_recom = %1 and cpf_usuario = '%2'"
                                          " and cod_mercado = 0 order by per_peso desc, cod_acao")
                               .arg(idf)
                               .arg(cpfAdministrador()))
        .replace(u'\n', u';');
  }

  // Filled by the screen fixture alone but held here so that TearDown can destroy it; in the other
  // tests it stays null and the reset does nothing.
  std::unique_ptr<TfrmImportaAcoes> m_tela;
};

// Both pages are imported before anything is compared, so the test also shows that the second
// import leaves the portfolios of the first in place.
TEST_F(ImportaAcoesTeste, BothLayoutsReplaceThisMonthsStocksLocallyAndCentrally)
{
  // Taken before the import: the portfolios that must not change, namely 105 and 109 of user 1 and
  // whatever belongs to another user or market.
  const QString outrosLocais = consultaLocal(QStringLiteral(
      "select * from ACAO_CART_RECOM where IDF_CART_RECOM in (105, 109) or IDF_USUARIO <> 1 or COD_MERCADO <> 0"
      " order by 1, 2, 3, 4, 5"));
  // 212 has to be listed by id, since the other market's portfolio is stored under the
  // administrator's CPF like the rest.
  const QString outrosCentrais = consultaCentral(QStringLiteral(
      "select idf_cart_recom, cpf_usuario, cod_mercado, date(dat_cart_recom), cod_acao, per_peso from acao_cart_recom"
      " where idf_cart_recom in (205, 209, 212) or cpf_usuario <> '%1' order by 1, 2, 3, 4, 5")
                                                     .arg(cpfAdministrador()));

  ASSERT_TRUE(ImportaCarteiras(PaginaCorretoras()));
  ASSERT_TRUE(ImportaCarteiras(PaginaRanking()));
  EXPECT_EQ(m_dialogos->texts(), QStringList());

  // Weights run from highest to lowest, and equal ones by code, as the two queries sort them. The
  // computed compositions add up to 100: fifteen equal shares give ten 7s and five 6s, 70 + 30.
  // The one taken as written is only rounded, not adjusted: 25 + 23 + 20 + 20 + 13 is 101.
  const struct {
    const char *nome;
    int local;
    QString composicao;
  } casos[] = {
      {"S", 101, "12 ITUB4=11;12 PETR4=11;12 VALE3=11;12 ABEV3=10;12 BBAS3=10;12 BBDC4=10;12 RENT3=10;12 SUZB3=10;"
                 "12 WEGE3=10;12 GGBR4=7"},
      {"S after the dividends line", 102,
       "12 TAEE11=22;12 BBAS3=17;12 PETR4=14;12 CMIG4=10;12 VIVT3=10;12 B3SA3=7;12 ITUB4=7;12 KLBN11=7;12 ELET3=3;"
       "12 EQTL3=3"},
      {"CP as written, rounded", 103, "12 PETR4=25;12 BBDC4=23;12 ITUB4=20;12 WEGE3=20;12 VALE3=13"},
      {"CI 15 x 5.6", 104,
       "12 ABEV3=7;12 BBAS3=7;12 BBDC4=7;12 GGBR4=7;12 ITUB4=7;12 PETR4=7;12 RENT3=7;12 SUZB3=7;12 VALE3=7;"
       "12 WEGE3=7;12 CMIG4=6;12 ELET3=6;12 EQTL3=6;12 PRIO3=6;12 RADL3=6"},
      {"PS 8", 106,
       "12 BBAS3=13;12 CMIG4=13;12 PETR4=13;12 TAEE11=13;12 B3SA3=12;12 ITUB4=12;12 KLBN11=12;12 VIVT3=12"},
      {"PC 20", 107, "12 GGBR4=20;12 KLBN11=20;12 PETR4=20;12 SUZB3=20;12 VALE3=20"},
      {"PS 5", 108, "12 ITUB4=20;12 LREN3=20;12 PRIO3=20;12 RADL3=20;12 RENT3=20"},
      {"ranking", 110,
       "12 PETR4=23;12 VALE3=17;12 ITUB4=14;12 BBDC4=11;12 ABEV3=9;12 BBAS3=9;12 RENT3=6;12 WEGE3=6;12 SUZB3=3;"
       "12 GGBR4=2"},
  };
  for (const auto &c : casos) {
    EXPECT_EQ(local(c.local), c.composicao) << c.nome;
    // The same composition is expected of the central twin, found by adding 100 to the local id.
    EXPECT_EQ(central(c.local + 100), c.composicao) << c.nome;
  }
  // A portfolio cut short, one the page lacks, another user's, another
  // market's and the rows under another CPF are as they were.
  EXPECT_EQ(consultaLocal(QStringLiteral(
                "select * from ACAO_CART_RECOM where IDF_CART_RECOM in (105, 109) or IDF_USUARIO <> 1 or"
                " COD_MERCADO <> 0 order by 1, 2, 3, 4, 5")),
            outrosLocais);
  EXPECT_EQ(consultaCentral(QStringLiteral(
                "select idf_cart_recom, cpf_usuario, cod_mercado, date(dat_cart_recom), cod_acao, per_peso"
                " from acao_cart_recom where idf_cart_recom in (205, 209, 212) or cpf_usuario <> '%1'"
                " order by 1, 2, 3, 4, 5")
                                .arg(cpfAdministrador())),
            outrosCentrais);
  // Makes sure the comparison above had rows of the other CPF to compare; with none of them
  // present it would prove nothing about them.
  EXPECT_NE(outrosCentrais.indexOf(kCpfOutro), -1);
}

// Each broker list except the one without its start phrase begins with a valid Ágora portfolio and
// fails on a later one. If portfolios were written as they are met, the Ágora rows would change
// and the dumps would differ.
TEST_F(ImportaAcoesTeste, ARefusedImportLeavesBothDatabasesAsTheyWere)
{
  const QString agora = QStringLiteral("Busca de ações, criptomoedas, ETFs, índices\nÁGORA\nCarteira Arrojada\nEmpresa\n"
                                       "(PETR4) 20%\n(VALE3) 20%\n(ITUB4) 20%\n(BBDC4) 20%\n(WEGE3) 20%\n");
  // The start phrase is the first line of the page, so dropping that line is enough to make the
  // list unrecognized.
  QStringList semFrase = PaginaCorretoras();
  semFrase.removeFirst();
  // Index 5 holds the second count of the ranking. The message quotes "se", the first two
  // characters of the altered line.
  QStringList contagem = PaginaRanking();
  contagem[5] = QStringLiteral("seis recomendações");
  // The cases fail at different checks: the stock codes, the start phrase, the local portfolio,
  // its central twin and the conversion of a value. "BOV:PETR4" is refused although PETR4 is
  // registered, because this portfolio's codes keep their prefix.
  const struct {
    const char *nome;
    QStringList pagina;
    QString mensagem;
  } casos[] = {
      {"a duplicate code",
       LinhasTexto(agora + QStringLiteral("ATIVA\nCarteira de Dividendos\nEmpresa\n(TAEE11)\n(BBAS3)\n(PETR4)\n(CMIG4)\n"
                                          "(PETR4)\n(ITUB4)\n(KLBN11)\n(B3SA3)\n")),
       QStringLiteral("Ação \"PETR4\" da ATIVA CARTEIRA DIVIDENDOS duplicada ou não encontrada.")},
      {"an unknown code",
       LinhasTexto(agora + QStringLiteral("SANTANDER\nCarteira Mensal \u2013 Valor\nEmpresa\n(BOV:PETR4)\n(VALE3)\n"
                                          "(GGBR4)\n(SUZB3)\n(KLBN11)\n")),
       QStringLiteral("Ação \"BOV:PETR4\" da SANTANDER CARTEIRA RECOMENDADA VALOR duplicada ou não encontrada.")},
      {"no start phrase", semFrase, QStringLiteral("Frase de controle não encontrada.")},
      {"a portfolio not registered",
       LinhasTexto(agora + QStringLiteral("MYCAP\nCarteira Valor\nEmpresa\n(PETR4) 20%\n(VALE3) 20%\n(ITUB4) 20%\n"
                                          "(BBDC4) 20%\n(WEGE3) 20%\n")),
       QStringLiteral("Carteira \"MYCAP CARTEIRA VALOR\" não cadastrada.")},
      {"a portfolio without a central twin",
       LinhasTexto(agora + QStringLiteral("TERRA\nCarteira de Dividendos\nEmpresa\n(PETR4) 20%\n(VALE3) 20%\n"
                                          "(ITUB4) 20%\n(BBDC4) 20%\n(WEGE3) 20%\n")),
       QStringLiteral("Carteira \"TERRA CARTEIRA DIVIDENDOS\" não encontrada no servidor.")},
      {"a ranking count that does not convert", contagem,
       QStringLiteral("Valor \"se\" da VALOR ECONÔMICO CARTEIRA VALOR inválido.")},
  };
  const QString antesLocal = dumpLocal();
  const QString antesCentral = dumpCentral();
  for (const auto &c : casos) {
    // Clears the messages of the previous case, so that the list compared below holds this case's
    // message and no other.
    m_dialogos->clear();
    EXPECT_FALSE(ImportaCarteiras(c.pagina)) << c.nome;
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem}) << c.nome;
    EXPECT_EQ(dumpLocal(), antesLocal) << c.nome;
    EXPECT_EQ(dumpCentral(), antesCentral) << c.nome;
  }
  // The shared part of those pages imports on its own.
  EXPECT_TRUE(ImportaCarteiras(LinhasTexto(agora)));
  EXPECT_EQ(local(103), QStringLiteral("12 BBDC4=20;12 ITUB4=20;12 PETR4=20;12 VALE3=20;12 WEGE3=20"));
}

// Provokes a failure on the central side by moving the table away, then checks that the local
// stocks are the ones from before the call.
TEST_F(ImportaAcoesTeste, ACentralFailureTakesTheLocalRowsBackToo)
{
  const QString antesLocal = dumpLocal();
  executaCentral(QStringLiteral("rename table acao_cart_recom to acao_cart_recom_fora"));
  // The result is kept and judged later, so that the table has its name back before any check
  // runs; the queries and the next test's setup need it.
  const bool importou = ImportaCarteiras(PaginaCorretoras());
  executaCentral(QStringLiteral("rename table acao_cart_recom_fora to acao_cart_recom"));
  EXPECT_FALSE(importou);
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.")});
  EXPECT_EQ(dumpLocal(), antesLocal);
  // The log entry is stored in the central database and remains there although the import itself
  // was undone.
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")), QStringLiteral("ImportaAcoes"));
}

// ---------------------------------------------------------------- screen

class TelaImportaAcoes : public ImportaAcoesTeste {
protected:
  void preparaTeste() override
  {
    ImportaAcoesTeste::preparaTeste();
    // A fatal assertion in the base setup leaves only that function, so without this test the
    // screen would be built over a half-prepared database.
    if (HasFatalFailure())
      return;
    m_tela = std::make_unique<TfrmImportaAcoes>();
  }
  // Pastes `pagina` and presses OK, the question answered `sim`.
  int importa(const QStringList &pagina, bool sim)
  {
    m_tela->memImportaAcoes->setPlainText(pagina.join(u'\n'));
    m_dialogos->clear();
    // An answer is prepared only when a question is expected; with an empty page `sim` has no
    // effect.
    if (!pagina.isEmpty())
      m_dialogos->answer(sim);
    // -1 is neither Rejected (0) nor Accepted (1), so the value returned must have been set by
    // this click and can't be left over from an earlier one.
    m_tela->setResult(-1);
    m_tela->btnOKClick();
    return m_tela->result();
  }
};

// Goes through the four outcomes in turn on the same screen: nothing pasted, the question answered
// no, an import that fails and one that succeeds. The successful one comes last because the dumps
// taken at the start must still hold for the refusal.
TEST_F(TelaImportaAcoes, OKAsksForThisMonthAndClosesWithTheImportsResult)
{
  const QString pergunta = QStringLiteral("Confirma a importação das Carteiras Recomendadas para o mês de DEZEMBRO?");
  const QString antesLocal = dumpLocal();
  const QString antesCentral = dumpCentral();

  EXPECT_EQ(importa({}, true), int(QDialog::Rejected));  // an empty memo asks nothing
  EXPECT_EQ(m_dialogos->texts(), QStringList());
  EXPECT_EQ(importa(PaginaRanking(), false), int(QDialog::Rejected));
  EXPECT_EQ(m_dialogos->texts(), QStringList{pergunta});
  EXPECT_EQ(dumpLocal(), antesLocal);
  EXPECT_EQ(dumpCentral(), antesCentral);

  // Without its first two lines the ranking lacks its start phrase. The question still comes
  // first, so the page is not judged until the user has confirmed.
  EXPECT_EQ(importa(PaginaRanking().mid(2), true), int(QDialog::Rejected));
  EXPECT_EQ(m_dialogos->texts(), (QStringList{pergunta, QStringLiteral("Frase de controle não encontrada.")}));

  EXPECT_EQ(importa(PaginaRanking(), true), int(QDialog::Accepted));
  EXPECT_EQ(m_dialogos->texts(), QStringList{pergunta});
  EXPECT_EQ(central(210), local(110));
  // Portfolio 110 starts without stocks, so two empty results would also be equal; this shows that
  // something was imported.
  EXPECT_NE(local(110), QString());
}

// The text is put in before show(), so an empty memo afterwards can only come from showing the
// screen.
TEST_F(TelaImportaAcoes, ShowingEmptiesTheMemoAndTheRegisterOpensItByName)
{
  m_tela->memImportaAcoes->setPlainText(QStringLiteral("colado antes"));
  m_tela->show();
  EXPECT_EQ(m_tela->memImportaAcoes->toPlainText(), QString());
  EXPECT_EQ(m_tela->windowTitle(), QStringLiteral("Importa Ações"));
  m_tela->hide();

  // The registry is emptied first, so that the lookup by name depends on RegistraTelasCadastros
  // alone. The cast then checks the class of the screen as well as its presence.
  LimpaRegistro();
  RegistraTelasCadastros();
  EXPECT_NE(qobject_cast<TfrmImportaAcoes *>(ObtemTela(QStringLiteral("TfrmImportaAcoes"))), nullptr);
}

TEST_F(TelaImportaAcoes, Screenshot)
{
  // Without a folder for the pictures the test is skipped and doesn't fail.
  if (qEnvironmentVariableIsEmpty("VELBROOK_SCREENSHOT_DIR"))
    GTEST_SKIP() << "VELBROOK_SCREENSHOT_DIR não definido";
  m_tela->show();
  // The text has to be set after show(), which empties the memo.
  m_tela->memImportaAcoes->setPlainText(PaginaCorretoras().mid(0, 40).join(u'\n'));
  SalvaImagemTela(m_tela.get(), QStringLiteral("importa-acoes"));
  m_tela->hide();
}

}  // namespace
