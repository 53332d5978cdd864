/*
 * Exercises an editable grid of month, stock code, label and weight at three depths: rules on an
 * in-memory table, saving and publishing through a local and a central database, and mouse and
 * keyboard use of the real screen. A test puts its starting rows in place, has the grid load them,
 * changes cells, moves the cursor and runs the row check or OK, then reads back cells, recorded
 * dialog texts or query results. A typed row joins the counted ones through the row check, so
 * helpers run that check before totals or saves are looked at. Global variables carry the user,
 * the selected portfolio and the date limits, so they must be set before the grid opens.
 */
#include "registers/AcoesCarteira.h"

#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/Clock.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "registers/Registro.h"
#include "tests/support/Imagens.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A stored composition row as the load gives it.
struct Linha {
  // The pointers are expected to be string literals: rows are copied into a load function that can
  // run after the list that held them is gone.
  const char *mes, *cod;
  int peso;
};

// These texts are compared whole with what the dialogs recorded, so a change of wording, accent or
// final stop in the grid has to be repeated here.
const QString kSoma = QStringLiteral("Soma dos valores da coluna \"Peso(%)\" diferente de 100.");
const QString kMesesDiferentes = QStringLiteral("Coluna \"Mês/Ano\" tem valores diferentes.");
const QString kMesInvalido = QStringLiteral("Valor da coluna \"Mês/Ano\" inválido.");

// The rules on the data module's own in-memory table, without a database:
// the codes ending in "3" or "4" exist, NOVA3 is new.
class AcoesCarteiraRegras : public ::testing::Test {
protected:
  // With today held at 15 March 2024, "03/2024" is the current month in the tests of this fixture;
  // the month literals below depend on it.
  void SetUp() override { Clock::fixa(QDateTime(QDate(2024, 3, 15), QTime(10, 0))); }
  void TearDown() override { Clock::libera(); }

  // Swaps the database work for small functions and opens a fresh grid on the given rows. Calling
  // it again within a test starts over from the new rows.
  void mostra(const std::vector<Linha> &linhas)
  {
    t_ambcar a;
    a.existeAcao = [](const QString &c) { return c.endsWith(u'3') || c.endsWith(u'4'); };
    a.marcaAcaoNova = [](const QString &c) { return c == QStringLiteral("NOVA3") ? QStringLiteral(" *") : QString(); };
    // The rows are captured by value because callers pass temporaries; the load then owns its copy
    // however late the grid calls it. Each weight is written as three digits with leading zeros,
    // so 50 goes in as "050".
    a.carrega = [linhas](TTabelaMemoria &t) {
      for (const Linha &l : linhas)
        t.Append({QString::fromLatin1(l.mes), QString::fromLatin1(l.cod), QString::fromLatin1(l.cod) + " ON",
                  QStringLiteral("%1").arg(l.peso, 3, 10, QLatin1Char('0'))});
    };
    // Saving just counts the calls and reports success, so a test can tell a refused OK (still 0)
    // from one that got as far as saving.
    a.grava = [this](TGradeEditavel &) {
      ++gravacoes;
      return true;
    };
    a.fecha = [](TGradeEditavel &) {};
    // The new grid is built before the assignment destroys the previous one, so for a moment two
    // grids exist on the same table of `dtm`.
    grade = std::make_unique<TGradeEditavel>(DescricaoAcoesCarteira(a), dtm.clidsAcoesCarteira());
    grade->Mostra();
  }
  // The cells of the counted rows: "month code weight".
  QStringList linhas() const
  {
    // Grid rows start at 1. The weight is trimmed because a masked entry can keep its padding, as
    // "35 " does, while the expected lists are written without it.
    QStringList out;
    for (int r = 1; r <= grade->QtdContadas(); ++r)
      out << grade->Celula(r, kColMesAno) + u' ' + grade->Celula(r, kColCodAcao) + u' ' +
                 grade->Celula(r, kColPeso).trimmed();
    return out;
  }

  // Declared before `grade` on purpose: members are destroyed in reverse order, so the grid goes
  // while the table it was built on still exists.
  TdtmTabelas dtm;
  ScriptedDialogs dialogos;
  std::unique_ptr<TGradeEditavel> grade;
  int gravacoes = 0;
};

// Each case starts from two valid rows of 50, spoils one of them and expects at most one message.
// The cursor position is part of the case, since the row check treats the month differently while
// the cursor is on it.
TEST_F(AcoesCarteiraRegras, ChecksGiveTheirTextsInOrder)
{
  // Row `editada` gets `mes`/`cod`/`peso`, then the cursor goes to
  // (linha, coluna) and the row check (or OK) runs.
  struct Caso {
    const char *nome;
    int editada;
    const char *mes, *cod, *peso;
    int linha, coluna;
    bool ok;
    QString espera;  // the one message; empty: none
  };
  // Compare the pairs: with the cursor in column 4 the row check reports two different months, and
  // with it in column 1 it stays silent, so that the months can be changed one row after the
  // other. OK reports them even from column 1. In the last case row 1 keeps 50 and row 2 gets 40,
  // so the sum is 90 and OK refuses.
  const Caso casos[] = {
      {"invalid month", 1, "13/2024", "ABCD3", "50", 2, 4, false, kMesInvalido},
      {"invalid month, cursor on it", 1, "13/2024", "ABCD3", "50", 1, 1, false, {}},
      // Row 1 is checked first, and its month differs from row 2's.
      {"invalid month below", 2, "13/2024", "ABCD4", "50", 1, 4, false, kMesesDiferentes},
      {"two months", 2, "04/2024", "ABCD4", "50", 1, 4, false, kMesesDiferentes},
      {"two months, editing the months", 2, "04/2024", "ABCD4", "50", 1, 1, false, {}},
      {"same stock twice", 2, "03/2024", "ABCD3", "50", 1, 4, false, QStringLiteral("Ação \"ABCD3\" já existe.")},
      {"OK: invalid month", 1, "13/2024", "ABCD3", "50", 1, 1, true, kMesInvalido},
      {"OK: two months", 2, "04/2024", "ABCD4", "50", 1, 1, true, kMesesDiferentes},
      {"OK: same stock twice", 2, "03/2024", "ABCD3", "50", 1, 1, true,
       QStringLiteral("Ação \"ABCD3\" já existe.")},
      {"OK: weights of 90", 2, "03/2024", "ABCD4", "40", 1, 1, true, kSoma},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases share one fixture, so messages and the save count of the previous case must go
    // before the next one is judged.
    dialogos.clear();
    gravacoes = 0;
    mostra({{"03/2024", "ABCD3", 50}, {"03/2024", "ABCD4", 50}});
    grade->DefineCelula(c.editada, kColMesAno, QString::fromLatin1(c.mes));
    grade->DefineCelula(c.editada, kColCodAcao, QString::fromLatin1(c.cod));
    grade->DefineCelula(c.editada, kColPeso, QString::fromLatin1(c.peso));
    grade->SelecionaCelula(c.linha, c.coluna);
    const bool fechou = c.ok ? grade->OK() : grade->ValidaLinhas();
    // Joining with "|" makes a second, unexpected message fail the comparison as well; an empty
    // list joins to an empty text, which matches the cases that expect silence.
    EXPECT_EQ(dialogos.texts().join(u'|'), c.espera);
    // The result of the row check is left unjudged here; for OK a refusal must also keep the grid
    // open.
    if (c.ok) {
      EXPECT_FALSE(fechou);
    }
    EXPECT_EQ(gravacoes, 0);
  }
}

TEST_F(AcoesCarteiraRegras, TheTotalIsGreenOnlyAtHundredAndZeroWeightsCountNothing)
{
  struct Caso {
    std::vector<Linha> linhas;
    int total;
  };
  // The sums are 5 x 20 = 100, 4 x 20 + 10 = 90 and 100 + 0 = 100; without rows the total is 0.
  const Caso casos[] = {
      {{{"03/2024", "ABCD3", 20}, {"03/2024", "ABCD4", 20}, {"03/2024", "EFGH3", 20},
        {"03/2024", "ABCE3", 20}, {"03/2024", "NOVA3", 20}},
       100},
      {{{"03/2024", "ABCD3", 20}, {"03/2024", "ABCD4", 20}, {"03/2024", "EFGH3", 20},
        {"03/2024", "ABCE3", 20}, {"03/2024", "NOVA3", 10}},
       90},
      {{{"03/2024", "ABCD3", 100}, {"03/2024", "ABCD4", 0}}, 100},
      {{}, 0},
  };
  // The order of the cases matters: the last one leaves an empty grid behind, and the weightless
  // row further down is written into row 1 of that grid.
  for (const Caso &c : casos) {
    mostra(c.linhas);
    EXPECT_EQ(AtualizaTotalPesos(*grade), c.total);
  }
  // Green needs exactly 100; one point above is as red as ten below.
  EXPECT_EQ(CorTotalPesos(100), QColor(0, 128, 0));
  EXPECT_EQ(CorTotalPesos(90), QColor(255, 0, 0));
  EXPECT_EQ(CorTotalPesos(101), QColor(255, 0, 0));

  // A row still without a weight is not complete and adds nothing.
  grade->DefineCelula(1, kColMesAno, QStringLiteral("03/2024"));
  grade->DefineCelula(1, kColCodAcao, QStringLiteral("ABCD3"));
  grade->DefineCelula(1, kColDesAcao, QStringLiteral("ABCD ON"));
  // Three blanks are what the three-place weight looks like when nothing is typed. Month, code and
  // label are filled, so the missing weight alone keeps the row out of the total.
  grade->DefineCelula(1, kColPeso, QStringLiteral("   "));
  EXPECT_EQ(AtualizaTotalPesos(*grade), 0);
  // Unfilled mask places and letters make a weight invalid, while blanks after a digit do not: "7
  // " is a valid 7.
  EXPECT_FALSE(VerPesoValido(QStringLiteral("___")));
  EXPECT_FALSE(VerPesoValido(QStringLiteral("1a ")));
  EXPECT_TRUE(VerPesoValido(QStringLiteral("7  ")));
}

TEST_F(AcoesCarteiraRegras, MonthCellsAreRedUnlessOfThisMonthAndNotBeforeTheLatestPortfolio)
{
  // Today is passed in as an argument, so these cases do not rest on the fixed clock; the grid
  // check after the loop does not pass a date.
  const QDate hoje(2024, 3, 15);
  struct Caso {
    const char *mes;
    QDate ultimaCarteira;
    bool vermelho;
  };
  // A month stays uncoloured when it is the month of `hoje` and not before the latest portfolio
  // month. The second case meets the date limit and is red for being February; the third is this
  // month and is red because the limit lies in April.
  const Caso casos[] = {
      {"03/2024", QDate(2024, 3, 1), false},
      {"02/2024", QDate(2024, 2, 1), true},  // previous month, even as the latest portfolio month
      {"03/2024", QDate(2024, 4, 1), true},  // before the latest portfolio month
      {"03/2023", QDate(2023, 3, 1), true},  // same month number a year before
      {"04/2024", QDate(2024, 3, 1), true},
      {"13/2024", QDate(2024, 3, 1), true},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(VerMesCarteiraVermelho(QString::fromLatin1(c.mes), FromQDate(c.ultimaCarteira), hoje), c.vermelho)
        << c.mes;

  // The grid takes the latest portfolio month from this global, so it is set before the grid
  // opens.
  g_dat_cart_recom = FromQDate(QDate(2024, 3, 1));
  mostra({{"02/2024", "ABCD3", 50}, {"03/2024", "ABCD4", 50}});
  EXPECT_EQ(grade->CorCelula(1, kColMesAno).fonte, QColor(255, 0, 0));
  // An invalid colour means that the cell asks for none of its own. The next check shows that a
  // bad month colours its own cell and not the code beside it.
  EXPECT_FALSE(grade->CorCelula(2, kColMesAno).fonte.isValid());
  EXPECT_FALSE(grade->CorCelula(1, kColCodAcao).fonte.isValid());
  // Put back so that the limit does not reach later tests. The checks above are EXPECTs, which do
  // not leave the test early, so this line is still reached when one fails.
  g_dat_cart_recom = 0;
}

// The weight is looked at after a press on its cell. The first row has no stock row above it and
// gets "10"; the second gets the 35 of row 1. The month comes from the clock.
TEST_F(AcoesCarteiraRegras, ANewRowStartsWithThisMonthAndTheWeightOfTheRowAbove)
{
  mostra({});
  grade->Incluir();
  EXPECT_EQ(grade->Celula(1, kColMesAno), QStringLiteral("03/2024"));
  // Adding a row puts the code combo on the new row's code cell, ready for the first entry the
  // user has to make.
  EXPECT_EQ(grade->LinhaCombo(), 1);
  EXPECT_EQ(grade->ColunaCombo(), kColCodAcao);
  grade->DefineCelula(1, kColCodAcao, QStringLiteral("ABCD3"));
  grade->DefineCelula(1, kColDesAcao, QStringLiteral("ABCD ON"));
  grade->PressionaCelula(1, kColPeso);
  EXPECT_EQ(grade->Celula(1, kColPeso), QStringLiteral("10"));
  grade->DefineCelula(1, kColPeso, QStringLiteral("35 "));
  grade->SelecionaCelula(1, kColPeso);
  // The row check counts the row although its sum is 35: the demand for 100 belongs to OK. Without
  // this step row 1 would still be the row being added.
  ASSERT_TRUE(grade->ValidaLinhas());
  ASSERT_EQ(grade->QtdContadas(), 1);

  grade->Incluir();
  ASSERT_EQ(grade->Linha(), 2);
  grade->DefineCelula(2, kColCodAcao, QStringLiteral("ABCD4"));
  grade->DefineCelula(2, kColDesAcao, QStringLiteral("ABCD PN"));
  grade->PressionaCelula(2, kColPeso);
  EXPECT_EQ(grade->Celula(2, kColPeso), QStringLiteral("35"));
  EXPECT_EQ(grade->Celula(2, kColMesAno), QStringLiteral("03/2024"));
}

// The grid edits the month and the weight itself on every row it counts or
// is adding, the first row of an empty composition too (the row above it is
// the title row); the code and the label never.
TEST_F(AcoesCarteiraRegras, TheGridEditsMonthAndWeightOnEveryRowTheFirstNewOneToo)
{
  mostra({});
  grade->Incluir();
  ASSERT_EQ(grade->Linha(), 1);
  // Whether the grid edits in place is asked for the selected cell, so the cursor has to move
  // there before the question.
  auto edita = [this](int linha, int coluna) {
    grade->SelecionaCelula(linha, coluna);
    return grade->EdicaoGrade();
  };
  EXPECT_TRUE(edita(1, kColMesAno));
  EXPECT_TRUE(edita(1, kColPeso));
  EXPECT_FALSE(edita(1, kColCodAcao));
  EXPECT_FALSE(edita(1, kColDesAcao));
  grade->DefineCelula(1, kColCodAcao, QStringLiteral("ABCD3"));
  grade->DefineCelula(1, kColDesAcao, QStringLiteral("ABCD ON"));
  grade->DefineCelula(1, kColPeso, QStringLiteral("60 "));
  grade->SelecionaCelula(1, kColPeso);
  ASSERT_TRUE(grade->ValidaLinhas());
  ASSERT_EQ(grade->QtdContadas(), 1);
  // Row 1 is asked about again because its state has changed: it was being added before and is a
  // counted row now. The weight must stay editable in both.
  EXPECT_TRUE(edita(1, kColPeso));

  grade->Incluir();
  ASSERT_EQ(grade->Linha(), 2);
  EXPECT_TRUE(edita(2, kColPeso));
  // Not adding, an empty row under the counted ones is not the grid's.
  mostra({{"03/2024", "ABCD3", 100}});
  EXPECT_TRUE(edita(1, kColPeso));
  EXPECT_FALSE(edita(2, kColPeso));
}

// The zero is not filled in at once. The loop releases the mouse on row 2 and then on row 1, and
// the cell is still empty; the next release on row 1 writes "0". That leaves time to come back and
// type a weight.
TEST_F(AcoesCarteiraRegras, ACountedRowLeftWithoutWeightGetsZeroTwoReleasesLater)
{
  mostra({{"03/2024", "ABCD3", 50}, {"03/2024", "ABCD4", 50}});
  grade->DefineCelula(2, kColPeso, QString());
  for (int linha : {2, 1}) {
    grade->SelecionaCelula(linha, kColPeso);
    grade->SoltaMouse(linha, true);
  }
  EXPECT_EQ(grade->Celula(2, kColPeso), QString());
  grade->SelecionaCelula(1, kColMesAno);
  grade->SoltaMouse(1, true);
  EXPECT_EQ(grade->Celula(2, kColPeso), QStringLiteral("0"));
}

TEST_F(AcoesCarteiraRegras, DescendingSortsKeepTheWeightDescendingAndTheCodeAscending)
{
  // The rows are given out of order on purpose, so the first expectation already shows the sorting
  // done on opening: months ascending.
  mostra({{"03/2024", "EFGH3", 20}, {"03/2024", "ABCD3", 40}, {"03/2024", "ABCD4", 20},
          {"02/2024", "ABCE3", 20}});
  EXPECT_EQ(linhas(), (QStringList{"02/2024 ABCE3 20", "03/2024 ABCD3 40", "03/2024 ABCD4 20",
                                   "03/2024 EFGH3 20"}));
  // The grid opens with months ascending, so the first click on that title turns them round.
  // Within March the code order stays ABCD3, ABCD4, EFGH3.
  grade->ClicaTitulo(kColMesAno);
  EXPECT_EQ(linhas(), (QStringList{"03/2024 ABCD3 40", "03/2024 ABCD4 20", "03/2024 EFGH3 20",
                                   "02/2024 ABCE3 20"}));
  // The first click on the weight sorts it ascending. The three rows of 20 are ordered by month
  // and then by code, ahead of the 40.
  grade->ClicaTitulo(kColPeso);
  EXPECT_EQ(linhas(), (QStringList{"02/2024 ABCE3 20", "03/2024 ABCD4 20", "03/2024 EFGH3 20",
                                   "03/2024 ABCD3 40"}));
  // The second click moves the 40 to the top, but the three rows of 20 keep the order they had:
  // descending applies to the clicked column, not to the ones that break ties.
  grade->ClicaTitulo(kColPeso);
  EXPECT_EQ(linhas(), (QStringList{"03/2024 ABCD3 40", "02/2024 ABCE3 20", "03/2024 ABCD4 20",
                                   "03/2024 EFGH3 20"}));
}

TEST_F(AcoesCarteiraRegras, TheMonthUpdateRefusesABadMonthAndSurvivesASort)
{
  mostra({{"02/2024", "ABCD3", 60}, {"02/2024", "ABCD4", 40}});
  // One update asks twice: the bad month is refused with a message and the editor is called again.
  // Just two answers are scripted, and `takeFirst` must not run on an empty list, so an added
  // question needs an added answer.
  QStringList respostas{QStringLiteral("13/2024"), QStringLiteral("03/2024")};
  QStringList inicios;
  // The editor works on the two local lists by reference, so it can be used no longer than this
  // test body runs.
  grade->DefineEditaMesAno([&](QString &texto) {
    inicios << texto;
    texto = respostas.takeFirst();
    return true;
  });
  grade->AtualizaColuna();
  EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Valor de \"Mês/Ano\" inválido.")});
  // The editor is first offered the current month, not the February that both rows hold.
  EXPECT_EQ(inicios.value(0), QStringLiteral("03/2024"));
  EXPECT_TRUE(grade->Alterou());
  // The sort refills the grid from the in-memory table.
  grade->ClicaTitulo(kColCodAcao);
  // Since the rows are read again for the sort, finding March here proves that the update reached
  // the table and not just the visible cells.
  EXPECT_EQ(linhas(), (QStringList{"03/2024 ABCD3 60", "03/2024 ABCD4 40"}));
}

// The mark is added to the label when it is shown. Were it stored with the row, writing the row
// back and filling the grid again would give "NOVA3 ON * *".
TEST_F(AcoesCarteiraRegras, TheNewStockMarkIsShownButNotKeptInTheTable)
{
  mostra({{"03/2024", "NOVA3", 100}});
  EXPECT_EQ(grade->Celula(1, kColDesAcao), QStringLiteral("NOVA3 ON *"));
  grade->DefineCelula(1, kColPeso, QStringLiteral("90 "));
  grade->SelecionaCelula(1, kColMesAno);
  // Carries the changed weight into the table before the sort reads the rows again. The result is
  // not judged, as the point is what the sort brings back.
  grade->ValidaLinhas();
  grade->ClicaTitulo(kColCodAcao);
  EXPECT_EQ(grade->Celula(1, kColDesAcao), QStringLiteral("NOVA3 ON *"));
  EXPECT_EQ(grade->Celula(1, kColPeso), QStringLiteral("90"));
}

// ------------------------------------------------------ with the databases

class AcoesCarteiraTest : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    // The common preparation runs first, and the values this register depends on are then set over
    // it. User 7 must match the user in the inserted rows and in the queries below.
    CadastroAcoesTeste::preparaTeste();
    g_idf_usuario = 7;
    g_dat_acao_nova = FromQDate(QDate(2024, 3, 8));
    g_dat_cart_recom = 0;
    g_idc_alterou.fill(false);
    executaLocal({QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM,"
                                 " IDF_USUARIO, COD_MERCADO, IDC_ATIVA) values (1, 'CORRETORA X', 'MENSAL', 7, 0, 'S')"),
                  QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM,"
                                 " IDF_USUARIO, COD_MERCADO, IDC_ATIVA) values (2, 'CORRETORA Y', 'MENSAL', 7, 0, 'S')"),
                  // Another portfolio's composition stays whatever this one does.
                  QStringLiteral("insert into ACAO_CART_RECOM values (2, 7, 0, '2024-03-01', 'EFGH3', 100)")});
    // The central tables are emptied as well, so row counts and error log counts begin at zero.
    executaCentral(QStringLiteral("delete from acao_cart_recom; delete from carteira_recomendada;"
                                  " delete from log_erro_sistema"));
    seleciona(1);
  }
  void TearDown() override
  {
    // The grid was built on a table of the base fixture's data module, so it has to go before the
    // base takes its things down.
    grade.reset();
    CadastroAcoesTeste::TearDown();
  }

  // Fills the global record of the selected portfolio by hand. The institution and name must equal
  // the inserted rows, since the central twin is recognised by them and not by the local number.
  void seleciona(int idf)
  {
    g_acocar.idf_cart_recom = idf;
    g_acocar.des_cart_recom = idf == 1 ? QStringLiteral("CORRETORA X") : QStringLiteral("CORRETORA Y");
    g_acocar.nom_cart_recom = QStringLiteral("MENSAL");
    g_acocar.idc_ativa = QStringLiteral("S");
  }
  // No load, save or close functions are supplied here, unlike in the rules fixture, so the grid
  // works on the databases; just the market condition is given.
  void mostra()
  {
    t_ambcar a;
    a.condicaoMercado = ObtemSqlTipoMercado(0);
    grade = std::make_unique<TGradeEditavel>(DescricaoAcoesCarteira(a), m_dtm->clidsAcoesCarteira());
    grade->Mostra();
  }
  // Types a row into the next empty row and leaves it, which counts it.
  void digita(const char *cod, int peso)
  {
    // The month is not typed: adding the row fills in the current one, which is why the stored
    // rows below are dated 01/03/2024.
    grade->Incluir();
    const int r = grade->Linha();
    grade->DefineCelula(r, kColCodAcao, QString::fromLatin1(cod));
    grade->DefineCelula(r, kColDesAcao, ObtemNomeAcao(QString::fromLatin1(cod), ObtemSqlTipoMercado(0)));
    // The weight goes in as the three-place mask would hold it, and not as a bare number.
    grade->DefineCelula(r, kColPeso, TextoMascara(QStringLiteral("999;1;_"), QString::number(peso)));
    grade->SelecionaCelula(r, kColPeso);
    // An ASSERT in a helper leaves the helper and not the test, so after a failure here the
    // calling test still runs on.
    ASSERT_TRUE(grade->ValidaLinhas());
    ASSERT_TRUE(grade->Contada(r)) << cod;
  }
  // Rows come back joined by ";" and their fields by "|", in code order whatever the typing order
  // was. User and market are fixed, so rows of others do not appear.
  QString guardadas(int idf = 1)
  {
    return consultaLocal(QStringLiteral("select DAT_CART_RECOM, COD_ACAO, PER_PESO from ACAO_CART_RECOM"
                                        " where IDF_CART_RECOM = %1 and IDF_USUARIO = 7 and COD_MERCADO = 0"
                                        " order by COD_ACAO")
                             .arg(idf));
  }
  // Every central composition row: institution, CPF, month, code, weight.
  QString centrais()
  {
    // `group_concat` gives NULL when there are no rows, which `coalesce` turns into an empty text.
    // The inner join drops rows whose portfolio does not exist centrally, so those have to be
    // counted separately.
    return consultaCentral(QStringLiteral("select coalesce(group_concat(concat_ws('|', c.des_cart_recom, a.cpf_usuario,"
                                          " date(a.dat_cart_recom), a.cod_acao, a.per_peso)"
                                          " order by c.des_cart_recom, a.cpf_usuario, a.cod_acao separator ';'), '')"
                                          " from acao_cart_recom a join carteira_recomendada c"
                                          " on c.idf_cart_recom = a.idf_cart_recom"));
  }

  std::unique_ptr<TGradeEditavel> grade;
};

TEST_F(AcoesCarteiraTest, OKSavesWeightsOfHundredAndRefusesAnyOtherSum)
{
  struct Caso {
    std::vector<int> pesos;
    QString mensagem;
    QString guardadas;
  };
  const QString cinco = QStringLiteral("01/03/2024|ABCD3|20;01/03/2024|ABCD4|20;01/03/2024|ABCE3|20;"
                                       "01/03/2024|EFGH3|20;01/03/2024|NOVA3|20");
  const Caso casos[] = {{{20, 20, 20, 20, 20}, {}, cinco}, {{20, 20, 20, 20, 10}, kSoma, {}}};
  // Weights are paired with these codes by position, so a case can have at most five. EFGH3 is
  // typed before ABCE3, while the expected text above lists them in code order.
  const char *codigos[] = {"ABCD3", "ABCD4", "EFGH3", "ABCE3", "NOVA3"};
  for (const Caso &c : casos) {
    executaLocal({QStringLiteral("delete from ACAO_CART_RECOM where IDF_CART_RECOM = 1")});
    // Any value other than 0 would do as a marker: a successful save sets it to 0 and a refused
    // one must leave 45000 standing.
    g_dat_calc_acoes = 45000;
    m_dialogos->clear();
    mostra();
    for (size_t i = 0; i < c.pesos.size(); ++i)
      digita(codigos[i], c.pesos[i]);
    EXPECT_EQ(AtualizaTotalPesos(*grade), c.mensagem.isEmpty() ? 100 : 90);
    const bool fechou = grade->OK();
    EXPECT_EQ(fechou, c.mensagem.isEmpty());
    QStringList esperados{c.mensagem.isEmpty() ? QStringLiteral("Confirma as alterações realizadas?") : c.mensagem};
    EXPECT_EQ(m_dialogos->texts(), esperados);
    EXPECT_EQ(guardadas(), c.guardadas);
    // The loop does not lower this flag itself. The first case raises it, so the second also
    // depends on the grid having lowered it again by the time OK refuses.
    EXPECT_EQ(g_idc_alterou[kAlterouAcoesCarteira], c.mensagem.isEmpty());
    EXPECT_EQ(g_dat_calc_acoes, c.mensagem.isEmpty() ? 0 : 45000);
    // Saving replaces the rows of the selected portfolio; the single row of portfolio 2 must come
    // through both cases.
    EXPECT_EQ(guardadas(2), QStringLiteral("01/03/2024|EFGH3|100"));
  }
}

// Enter on "Confirma as alterações realizadas?" answers its default, Yes,
// and stores the weights typed, also for a maintainer's active portfolio
// (which the close publishes).
TEST_F(AcoesCarteiraTest, EnterOnTheGridConfirmationSavesTheChanges)
{
  for (const bool eMantenedor : {false, true}) {
    SCOPED_TRACE(eMantenedor ? "mantenedor" : "usuário");
    executaLocal({QStringLiteral("delete from ACAO_CART_RECOM where IDF_CART_RECOM = 1")});
    mantenedor(eMantenedor);
    mostra();
    digita("ABCD3", 60);
    digita("EFGH3", 40);
    // A fatal failure inside the helper would end just the helper; the macro makes it end this
    // test too, before the stored rows are compared.
    ASSERT_NO_FATAL_FAILURE(okComEnter(*grade));
    EXPECT_EQ(guardadas(), QStringLiteral("01/03/2024|ABCD3|60;01/03/2024|EFGH3|40"));
  }
}

TEST_F(AcoesCarteiraTest, AWeightOfZeroIsNeverStoredAndIsGoneOnReopening)
{
  executaLocal({QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'ABCD3', 60)"),
                QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'ABCD4', 40)"),
                // An older month goes with the save too: the composition is one month.
                QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-02-01', 'EFGH3', 100)")});
  mostra();
  ASSERT_EQ(grade->QtdContadas(), 3);
  // The removal works on the selected row, so the cursor is put on the February row first.
  grade->SelecionaCelula(1, kColDesAcao);
  grade->Excluir();  // the February row sorts first
  // With February gone, EFGH3 can be entered for March without two months or a repeated code in
  // the way. The row is counted with weight 0, and the total stays 60 + 40 + 0 = 100.
  digita("EFGH3", 0);
  EXPECT_EQ(AtualizaTotalPesos(*grade), 100);
  ASSERT_TRUE(grade->OK());
  EXPECT_EQ(guardadas(), QStringLiteral("01/03/2024|ABCD3|60;01/03/2024|ABCD4|40"));

  // A new grid reads the rows from the database again, so what it shows is what was stored and not
  // what the old grid still held.
  mostra();
  EXPECT_EQ(grade->QtdContadas(), 2);
  EXPECT_EQ(grade->Celula(1, kColCodAcao), QStringLiteral("ABCD3"));
  EXPECT_EQ(grade->Celula(1, kColPeso), QStringLiteral("60"));
  EXPECT_EQ(grade->Celula(2, kColDesAcao), QStringLiteral("ABCD PN"));
}

TEST_F(AcoesCarteiraTest, ClosingPublishesOnlyAnActivePortfolioOfAMaintainerIntoItsCentralTwin)
{
  const QString outro = QStringLiteral("11144477735");
  const QString adm = cpfAdministrador();
  struct Caso {
    const char *nome;
    bool mantenedor, ativa, gemea;
    bool publica;  // else every central row stays as it was
    bool registra;  // a row in the central error log
  };
  // Publishing needs all three conditions. An inactive portfolio and an ordinary user are normal
  // cases and leave no log entry, whereas an active portfolio of a maintainer without a twin is
  // logged as an error.
  const Caso casos[] = {
      {"published", true, true, true, true, false},
      {"inactive", true, false, true, false, false},
      {"not a maintainer", false, true, true, false, false},
      {"no central twin", true, true, false, false, true},
  };
  // The twin's rows under another CPF and another portfolio's rows of the
  // administrator stay; the administrator's February rows of the twin go.
  const QString publicadas = QStringLiteral("CORRETORA X|%1|2024-02-01|ABCE3|100;CORRETORA X|%2|2024-03-01|ABCD3|70;"
                                            "CORRETORA X|%2|2024-03-01|EFGH3|30;CORRETORA Y|%2|2024-02-01|ABCE3|100")
                                 .arg(outro, adm);
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    executaCentral(QStringLiteral("delete from acao_cart_recom; delete from carteira_recomendada;"
                                  " delete from log_erro_sistema"));
    // A portfolio of the same institution, name and market under another
    // CPF is never the twin.
    executaCentral(QStringLiteral("insert into carteira_recomendada (idf_cart_recom, des_cart_recom, nom_cart_recom,"
                                  " cpf_usuario, cod_mercado) values (11, 'CORRETORA X', 'MENSAL', '%1', 0),"
                                  " (12, 'CORRETORA Y', 'MENSAL', '%2', 0)")
                       .arg(c.gemea ? adm : outro, adm));
    // These two rows must outlast the publication: one belongs to portfolio 11 but to another CPF,
    // the other to the administrator but to portfolio 12.
    executaCentral(QStringLiteral("insert into acao_cart_recom values (11, '%1', 0, '2024-02-01', 'ABCE3', 100),"
                                  " (12, '%2', 0, '2024-02-01', 'ABCE3', 100)")
                       .arg(outro, adm));
    // The row a publication must replace: the administrator's own February row of ABCD4 in the
    // twin. It is missing from the published text, where the March rows of 70 and 30 stand
    // instead.
    if (c.gemea)
      executaCentral(QStringLiteral("insert into acao_cart_recom values (11, '%1', 0, '2024-02-01', 'ABCD4', 100)")
                         .arg(adm));
    // Taken after the central rows are in place and before the grid opens, so it is the state that
    // an unpublished close has to leave untouched.
    const QString antes = centrais();
    executaLocal({QStringLiteral("delete from ACAO_CART_RECOM where IDF_CART_RECOM = 1")});
    mantenedor(c.mantenedor);
    g_acocar.idc_ativa = c.ativa ? QStringLiteral("S") : QStringLiteral("N");

    mostra();
    digita("ABCD3", 70);
    digita("EFGH3", 30);
    ASSERT_TRUE(grade->OK());
    // OK stores the composition locally and the close does the publishing, so the order of these
    // two calls is part of what is tested.
    grade->Fecha();

    // The local save does not depend on publishing: all four cases must store the same two rows.
    EXPECT_EQ(guardadas(), QStringLiteral("01/03/2024|ABCD3|70;01/03/2024|EFGH3|30"));
    EXPECT_EQ(centrais(), c.publica ? publicadas : antes);
    // A row written under portfolio 0, as when no twin was found, would be invisible in the joined
    // text above, hence the separate count.
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from acao_cart_recom where idf_cart_recom = 0")),
              QStringLiteral("0"));
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema where des_erro = 'AtuAcoesCarteira'")),
              c.registra ? QStringLiteral("1") : QStringLiteral("0"));
  }
}

TEST_F(AcoesCarteiraTest, AFailedPublicationIsRolledBackAndLogged)
{
  const QString adm = cpfAdministrador();
  executaCentral(QStringLiteral("insert into carteira_recomendada (idf_cart_recom, des_cart_recom, nom_cart_recom,"
                                " cpf_usuario, cod_mercado) values (11, 'CORRETORA X', 'MENSAL', '%1', 0)")
                     .arg(adm));
  executaCentral(QStringLiteral("insert into acao_cart_recom values (11, '%1', 0, '2024-02-01', 'ABCD4', 100)").arg(adm));
  // The February row in this snapshot is what the rollback has to bring back after the delete has
  // removed it.
  const QString antes = centrais();
  mantenedor(true);
  mostra();
  digita("ABCD3", 100);
  // OK comes first because the rows to publish are taken from what the grid saved.
  ASSERT_TRUE(grade->OK());
  // The same row twice: the second insert breaks the key after the delete ran.
  QList<t_acocar> linhas = LinhasGravadasCarteira(*grade);
  ASSERT_EQ(linhas.size(), 1);
  linhas << linhas.first();
  // Called directly, without closing the grid, so that the doubled list can be passed in. The
  // first insert succeeds and the second fails, and neither it nor the delete may remain.
  EXPECT_FALSE(AtuAcoesCarteira(linhas));
  EXPECT_EQ(centrais(), antes);
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema where des_erro = 'AtuAcoesCarteira'")),
            QStringLiteral("1"));
  // `endsWith` on a list looks at its last entry: the confirmation from OK is still the latest
  // message, so the failure went to the log without a dialog.
  EXPECT_TRUE(m_dialogos->texts().endsWith(QStringLiteral("Confirma as alterações realizadas?")));
}

// The screen the portfolio register opens by name: its caption, the total
// and its colour, a red month, and the code combo open over a cell.
TEST_F(AcoesCarteiraTest, TheScreenOpensByNameAndShowsTheTotalInItsColour)
{
  // The weights add up to 30 + 30 + 20 + 10 + 10 = 100, so the total starts green even though one
  // row is of another month.
  executaLocal({QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'ABCD3', 30)"),
                QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'ABCD4', 30)"),
                QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'EFGH3', 20)"),
                QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'ABCE3', 10)"),
                QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-02-01', 'NOVA3', 10)")});
  // February itself is the latest portfolio month here, so the date limit does not make the
  // February row red; not being the current month does.
  g_dat_cart_recom = FromQDate(QDate(2024, 2, 1));
  RegistraTelasCadastros();
  auto *tela = qobject_cast<TfrmAcoesCarteira *>(ObtemTela(QStringLiteral("TfrmAcoesCarteira")));
  ASSERT_NE(tela, nullptr);
  tela->move(20, 20);
  tela->show();
  // The clicks below are aimed at cell rectangles, which need a window that is really on the
  // screen and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(tela));
  EXPECT_EQ(tela->windowTitle(), QStringLiteral("Ações da MENSAL"));
  EXPECT_EQ(tela->stgrGrade->objectName(), QStringLiteral("stgrAcoesCarteira"));
  EXPECT_EQ(tela->lblTotal->text(), QStringLiteral("Total"));
  EXPECT_EQ(tela->lblVlrTotal->text(), QStringLiteral("100"));
  EXPECT_EQ(tela->lblVlrTotal->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  // The February row sorts first and is red: before the previous month.
  EXPECT_EQ(tela->Grade().Celula(1, kColCodAcao), QStringLiteral("NOVA3"));
  EXPECT_EQ(tela->Grade().CorCelula(1, kColMesAno).fonte, QColor(255, 0, 0));
  EXPECT_EQ(tela->Grade().Celula(1, kColDesAcao), QStringLiteral("NOVA ON *"));
  EXPECT_TRUE(tela->cboxGrade->findText(QStringLiteral("EFGH3")) >= 0);

  QTableView *grade = tela->stgrGrade;
  // The grid counts rows from 1 and the model from 0, so grid row 2 is model row 1. The column
  // number is the same in both.
  const QModelIndex codigo = tela->Modelo()->index(2 - 1, kColCodAcao);
  QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(codigo).center());
  EXPECT_TRUE(tela->cboxGrade->isVisible());
  tela->cboxGrade->showPopup();
  SalvaImagemTela(tela, QStringLiteral("acoescarteira"));
  tela->cboxGrade->hidePopup();
  tela->ComboSai();
  EXPECT_FALSE(tela->cboxGrade->isVisible());

  // Row 1 is the February NOVA3 with weight 10; taking it out brings the total from 100 to 90 and
  // turns it red at once, without OK.
  tela->Grade().SelecionaCelula(1, kColDesAcao);
  tela->btnExcluirAcaoClick();
  EXPECT_EQ(tela->lblVlrTotal->text(), QStringLiteral("90"));
  EXPECT_EQ(tela->lblVlrTotal->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  SalvaImagemTela(tela, QStringLiteral("acoescarteira-total90"));
  tela->reject();
  EXPECT_EQ(tela->windowTitle(), QStringLiteral("Ações da Carteira"));
  // Four separators mean five rows, so the row removed on the screen is still stored.
  EXPECT_EQ(guardadas().count(u';'), 4);  // closing without OK stored nothing
}

// The screen through its widgets: typing over a weight edits it, on a
// loaded row and on the first row of an empty composition; a new row's code
// box opens with its text selected, so that a typed code replaces it, and a
// code no stock has is said, the box staying open for another.
class AcoesCarteiraTela : public AcoesCarteiraTest {
protected:
  // The pointer is set before the window is shown, so the tear-down can close the screen even when
  // waiting for the window fails.
  void abre()
  {
    RegistraTelasCadastros();
    tela = qobject_cast<TfrmAcoesCarteira *>(ObtemTela(QStringLiteral("TfrmAcoesCarteira")));
    ASSERT_NE(tela, nullptr);
    tela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tela));
  }
  void TearDown() override
  {
    // Stays null if the screen was never obtained. The screen is closed before the base takes down
    // what it works on.
    if (tela)
      tela->reject();
    AcoesCarteiraTest::TearDown();
  }
  // Turns a grid row, counted from 1, into the model's row, counted from 0.
  QModelIndex celula(int linha, int coluna) const { return tela->Modelo()->index(linha - 1, coluna); }
  void clica(int linha, int coluna)
  {
    QTest::mouseClick(tela->stgrGrade->viewport(), Qt::LeftButton, {},
                      tela->stgrGrade->visualRect(celula(linha, coluna)).center());
  }
  // The grid's open in-place editor, else the grid.
  QWidget *alvoTeclas() const
  {
    // An editor that is hidden may still be a child of the viewport, so visibility and not mere
    // existence decides where the keys go.
    for (QLineEdit *e : tela->stgrGrade->viewport()->findChildren<QLineEdit *>())
      if (e->isVisible())
        return e;
    return tela->stgrGrade;
  }
  // Types over the current cell of the grid, then Enter.
  void digitaNaGrade(const QString &texto)
  {
    // The target is looked up again for each key: the first one reaches the grid and can open the
    // editor, which must receive the ones after it.
    for (const QChar c : texto)
      QTest::keyClick(alvoTeclas(), c.toLatin1());
    QTest::keyClick(alvoTeclas(), Qt::Key_Return);
  }
  // Types into the open code box, then Enter.
  void digitaCodigo(const char *codigo)
  {
    QTest::keyClicks(tela->cboxGrade->lineEdit(), QString::fromLatin1(codigo));
    QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
  }

  TfrmAcoesCarteira *tela = nullptr;
};

TEST_F(AcoesCarteiraTela, TypingOverTheWeightEditsItOnEveryRow)
{
  executaLocal({QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'ABCD3', 60)"),
                QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'ABCD4', 40)")});
  abre();
  clica(2, kColPeso);
  digitaNaGrade(QStringLiteral("35"));
  EXPECT_EQ(tela->Grade().Celula(2, kColPeso).trimmed(), QStringLiteral("35"));
  // 60 + 35 = 95: the total follows the edit without a save.
  EXPECT_EQ(tela->lblVlrTotal->text(), QStringLiteral("95"));
  tela->reject();

  // The first row of an empty composition, before it is left.
  executaLocal({QStringLiteral("delete from ACAO_CART_RECOM where IDF_CART_RECOM = 1")});
  // The same screen object is shown again after being closed, and it must load the composition
  // anew, which is now empty.
  tela->show();
  tela->btnIncluirAcaoClick();
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  digitaCodigo("ABCD3");
  ASSERT_EQ(tela->Grade().Celula(1, kColCodAcao), QStringLiteral("ABCD3"));
  clica(1, kColPeso);
  EXPECT_EQ(tela->Grade().Celula(1, kColPeso), QStringLiteral("10"));
  // The cell holds the suggested 10, and the keys 1, 0 and then 0 with Enter must replace it and
  // give 100. If typing added to the old text instead, the result would differ. The picture is
  // taken between the keys, with the editor still open.
  QTest::keyClick(alvoTeclas(), '1');
  QTest::keyClick(alvoTeclas(), '0');
  SalvaImagemTela(tela, QStringLiteral("acoescarteira-peso-digitado-primeira-linha"));
  digitaNaGrade(QStringLiteral("0"));
  EXPECT_EQ(tela->Grade().Celula(1, kColPeso).trimmed(), QStringLiteral("100"));
  // Enter on the weight is enough to have the first row counted; no other row has to be visited.
  EXPECT_EQ(tela->Grade().QtdContadas(), 1);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
}

TEST_F(AcoesCarteiraTela, ANewRowsCodeIsTypedWholeAndAnUnknownOneIsSaid)
{
  executaLocal({QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'ABCD3', 60)")});
  abre();
  tela->btnIncluirAcaoClick();
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  // The pointer is kept for the whole test, so the later checks rely on the combo keeping the same
  // line edit between openings.
  QLineEdit *texto = tela->cboxGrade->lineEdit();
  // Whatever item the box shows, it is selected: typing replaces it.
  EXPECT_EQ(texto->selectedText(), texto->text());
  SalvaImagemTela(tela, QStringLiteral("acoescarteira-nova-linha-codigo-selecionado"));
  digitaCodigo("EFGH3");
  EXPECT_EQ(tela->Grade().Celula(2, kColCodAcao), QStringLiteral("EFGH3"));
  EXPECT_FALSE(tela->cboxGrade->isVisible());

  // The next new row (the weightless one above is emptied, as every
  // incomplete row when a row is added).
  tela->btnIncluirAcaoClick();
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  // The row number is asked for and not assumed, because the incomplete row before it has been
  // emptied; the checks below use whichever row the box opened on.
  const int nova = tela->Grade().LinhaCombo();
  ASSERT_GE(nova, 2);
  EXPECT_EQ(texto->selectedText(), texto->text());
  // Typed in small letters and reported in capitals, so the code is raised to upper case before it
  // is looked up and quoted.
  digitaCodigo("zzzz9");
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Ação \"ZZZZ9\" não encontrada.")});
  EXPECT_TRUE(tela->cboxGrade->isVisible());
  EXPECT_EQ(tela->Grade().Celula(nova, kColCodAcao), QString());
  // Left with Tab, the same: the box stays, its text selected for the next try.
  m_dialogos->clear();
  QTest::keyClick(tela->cboxGrade, Qt::Key_Tab);
  // Lets work queued by the Tab key run before the checks, so a message shown late, or shown
  // twice, is also seen.
  QCoreApplication::processEvents();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Ação \"ZZZZ9\" não encontrada.")});
  EXPECT_TRUE(tela->cboxGrade->isVisible());
  EXPECT_EQ(texto->selectedText(), QStringLiteral("ZZZZ9"));
  m_dialogos->clear();
  // The refused text is still selected, so these keys replace it; appended to it, the code would
  // be ZZZZ9ABCD4 and not be found.
  digitaCodigo("ABCD4");
  EXPECT_EQ(m_dialogos->texts(), QStringList());
  EXPECT_EQ(tela->Grade().Celula(nova, kColCodAcao), QStringLiteral("ABCD4"));
  EXPECT_FALSE(tela->Grade().Celula(nova, kColDesAcao).isEmpty());
  EXPECT_FALSE(tela->cboxGrade->isVisible());
}

}  // namespace
