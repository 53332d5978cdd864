/*
 * Drives the screen that lists the stocks without a sector and lets the user give them one, from
 * opening it to what OK leaves in both databases. The tests insert their stocks first, then open
 * the screen, choose sectors in the combo that floats over the sector cells, and press OK. Choices
 * stay in the grid's model until OK is confirmed; they then go to the local ACAO table and, for a
 * maintainer, also to the central acao_setor table. Questions and messages are caught by the
 * fixture's dialog recorder, so their exact texts and number are checked too. A fixed clock and
 * fixed quote dates make the publishing date and the new-stock mark predictable.
 */
#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "registers/AcaoSemSetor.h"
#include "registers/Registro.h"
#include "registers/TrocaSetor.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Compared letter for letter with the message shown when the central write is refused, so it has
// to change together with the program's text.
const QString kFalhaCentral = QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.");

// Holds the open screen and the helpers that seed, operate and query. The user is a maintainer by
// default; a test that wants an ordinary user changes g_cpf_usuario before opening the screen.
class AcaoSemSetorTeste : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    // This day reappears as dat_inclusao in the central rows, so the expected "@2031-03-17"
    // depends on it.
    Clock::fixa(QDateTime(QDate(2031, 3, 17), QTime(10, 0)));
    // Only two sectors are added; FUNDOS, the third one the combo offers, is already in the
    // database.
    executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (101, 'ENERGIA')"),
                  QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (102, 'BANCOS')")});
    // central() reads the whole acao_setor table and the error log is queried without a filter, so
    // a row left by an earlier test would change the results.
    executaCentral(QStringLiteral("delete from acao_setor; delete from log_erro_sistema"));
    // The same number in both makes the current user the maintainer, whose OK also publishes
    // centrally.
    g_cpf_administrador = cpfAdministrador();
    g_cpf_usuario = cpfAdministrador();
    g_dat_cot_maxima = FromQDate(QDate(2031, 3, 14));
    g_dat_cot_minima = FromQDate(QDate(2031, 1, 2));
    g_parame.nro_acoes_novas = 5;  // new from 07/03/2031 on
  }
  void TearDown() override
  {
    // The screen goes first, while the database, clock and opener it was working with are still in
    // place.
    m_tela.reset();
    // Without the table back under its name, the next preparaTeste would fail on its delete from
    // acao_setor.
    if (m_renomeada)
      executaCentral(QStringLiteral("rename table acao_setor_fora to acao_setor"));
    // The openers set by the tests capture local lists by reference, which no longer exist once
    // the test body has returned.
    ShellOpen::setOpener({});
    Clock::libera();
    DataModuleTest::TearDown();
  }

  // `setor` goes into the statement unquoted, so the default "null" becomes an SQL null and the
  // stock appears on the screen, while "101" gives it a sector and keeps it off. The other values
  // are quoted as they stand, so they must not contain an apostrophe.
  void acao(const QString &codigo, const QString &des = QStringLiteral("EMPRESA"), const char *mercado = "010",
            const char *setor = "null")
  {
    executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                                 " values ('%1', '%2', 'ON', '%3', %4)")
                      .arg(codigo, des, QLatin1String(mercado), QLatin1String(setor))});
  }
  // `data` is written as yyyy-mm-dd. The price is a constant because the tests only depend on the
  // quote's date.
  void cotacao(const QString &codigo, const char *data)
  {
    executaLocal({QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('%1', '%2', 10)")
                      .arg(codigo, QLatin1String(data))});
  }
  // Codes "<letra>00013", "<letra>00023" ... in code order.
  void acoesNumeradas(int n, QChar letra = u'A')
  {
    // The zero padding to five digits keeps text order equal to numeric order: i = 5 gives A00053
    // and i = 40 gives A00403. The sector column is left out, so these stocks count as having
    // none.
    QStringList sql;
    for (int i = 1; i <= n; ++i)
      sql << QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)"
                            " values ('%1%2', 'EMPRESA', 'ON', '010')")
                 .arg(letra)
                 .arg(i * 10 + 3, 5, 10, QLatin1Char('0'));
    executaLocal(sql);
  }
  TfrmAcaoSemSetor &abre()
  {
    // The new screen is built before the assignment destroys the old one. Tests that open it in a
    // loop therefore reset m_tela at the end of each round, which also ends the life of the
    // returned reference.
    m_tela = std::make_unique<TfrmAcaoSemSetor>();
    m_tela->show();
    return *m_tela;
  }
  // PETR4 and VALE3 without a sector, and the screen open on them.
  TfrmAcaoSemSetor &abreComDuas()
  {
    acao(QStringLiteral("PETR4"));
    acao(QStringLiteral("VALE3"));
    return abre();
  }
  // OK, its one question answered Yes.
  void okConfirmado()
  {
    // Clearing first limits the comparison to what this OK shows. As the list must hold exactly
    // the question, an error message after it fails the test as well. Yes is what the recorder
    // answers when a test has set nothing else.
    m_dialogos->clear();
    m_tela->btnOKClick();
    EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma as alterações realizadas?")});
  }
  // Gives -1 for a code that is not in the grid, which makes the model index built from it
  // invalid.
  int linhaDe(const QString &codigo) { return m_tela->modelo->Codigos().indexOf(codigo); }
  // The user picks `setor` in the combo over the stock's sector cell and leaves it.
  void escolhe(const QString &codigo, const QString &setor)
  {
    // Follows the order the screen needs: the cell is selected, the mouse press puts the combo
    // over it, and leaving the combo moves its text into the model. Without the selection the
    // combo might stay closed after a wheel turn. The ASSERT ends only this helper, not the test
    // that called it.
    TfrmAcaoSemSetor &t = *m_tela;
    const QModelIndex celula = t.modelo->index(linhaDe(codigo), TModeloAcaoSemSetor::ColSetor);
    t.stgrAcaoSemSetor->setCurrentIndex(celula);
    t.stgrAcaoSemSetorMouseDown(celula);
    ASSERT_TRUE(t.cboxDesSetor->isVisibleTo(&t));
    t.cboxDesSetor->setEditText(setor);
    t.cboxDesSetorExit();
  }
  QString setorLocal(const QString &codigo)
  {
    // A null sector reads as "0", which is how the tests recognise a stock with nothing stored.
    return consultaLocal(QStringLiteral("select coalesce(IDF_SETOR, 0) from ACAO where COD_ACAO = '%1'").arg(codigo));
  }
  QString central()
  {
    // Puts the whole table into one string in code order, such as
    // "PETR4=ENERGIA@2031-03-17,VALE3=BANCOS@2031-03-17". group_concat over no rows is null, hence
    // the coalesce to an empty string.
    return consultaCentral(QStringLiteral("select coalesce(group_concat(concat(cod_acao, '=', des_setor, '@', "
                                          "dat_inclusao) order by cod_acao), '') from acao_setor"));
  }

  std::unique_ptr<TfrmAcaoSemSetor> m_tela;
  // Set once a test has moved acao_setor away, so that TearDown renames it back even if the test
  // stops early.
  bool m_renomeada = false;
};

// The grid is padded with blank rows up to 22 under its header: 5 stocks still give 23 rows, while
// 40 stocks need 41.
TEST_F(AcaoSemSetorTeste, GridHasAtLeast23RowsWithTheStocksNumbered)
{
  struct Caso {
    int acoes;
    int linhas;  // with the header
  };
  for (const Caso &c : {Caso{5, 23}, Caso{40, 41}}) {
    SCOPED_TRACE(c.acoes);
    executaLocal({QStringLiteral("delete from ACAO")});
    acoesNumeradas(c.acoes);
    // This stock already has a sector, so it must add neither a row nor a number.
    acao(QStringLiteral("ZZZZ3"), QStringLiteral("COM SETOR"), "010", "101");
    TfrmAcaoSemSetor &t = abre();
    // Warning mode writes broken model rules to the log; the QtTest mode reports to Qt's own test
    // runner, which is not the one running here.
    QAbstractItemModelTester verifica(t.modelo, QAbstractItemModelTester::FailureReportingMode::Warning);
    // rowCount() leaves the header out, so one is added to compare with the expected total.
    EXPECT_EQ(t.modelo->rowCount() + 1, c.linhas);
    EXPECT_EQ(t.modelo->columnCount(), 4);
    int numeradas = 0;
    // Padding rows have a blank first column, so counting the non-blank ones gives the number of
    // stocks.
    for (int r = 0; r < t.modelo->rowCount(); ++r)
      if (!t.modelo->index(r, 0).data().toString().trimmed().isEmpty())
        ++numeradas;
    EXPECT_EQ(numeradas, c.acoes);
    // The number is right-aligned in seven characters, so 1 is preceded by six spaces.
    EXPECT_EQ(t.modelo->index(0, 0).data().toString(), QStringLiteral("      1"));
    // The last stock sits at row acoes - 1: A00053 for 5 stocks and A00403 for 40.
    EXPECT_EQ(t.modelo->index(c.acoes - 1, 1).data().toString(),
              QStringLiteral("A%1").arg(c.acoes * 10 + 3, 5, 10, QLatin1Char('0')));
    EXPECT_FALSE(t.modelo->Codigos().contains(QStringLiteral("ZZZZ3")));
    const int larguras[] = {47, 94, 157, 312};
    for (int col = 0; col < 4; ++col)
      EXPECT_EQ(t.stgrAcaoSemSetor->columnWidth(col), larguras[col]);
    // Every other row shaded; the combo waits over the first sector cell.
    EXPECT_FALSE(t.modelo->index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(t.modelo->index(1, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(t.cboxDesSetor->isVisibleTo(&t));
    EXPECT_EQ(t.cboxDesSetor->currentText(), QString());
    m_tela.reset();
  }
}

// One statement gives each stock the label ObtemNomeAcao gives it under its
// own market's condition: description, kind and the new-stock mark.
TEST_F(AcaoSemSetorTeste, LabelsAndMarksAsEachStocksOwnMarketGivesThem)
{
  // The dates surround the limit of 07/03. PEAB3 (10/03) and PETRC70 (exactly 07/03) are new,
  // PFRM3F (06/03) misses it by a day. ABEV3 has a recent quote but also one from January, so its
  // first quote decides. PETR4 has no quotes and gets no mark.
  acao(QStringLiteral("ABEV3"), QStringLiteral("AMBEV"));
  cotacao(QStringLiteral("ABEV3"), "2031-01-02");
  cotacao(QStringLiteral("ABEV3"), "2031-03-14");
  acao(QStringLiteral("PEAB3"), QStringLiteral("PE ALIMENTOS"));
  cotacao(QStringLiteral("PEAB3"), "2031-03-10");
  acao(QStringLiteral("PETR4"), QStringLiteral("PETROBRAS"));
  acao(QStringLiteral("PETRC70"), QStringLiteral("PETR"), "070");
  cotacao(QStringLiteral("PETRC70"), "2031-03-07");
  acao(QStringLiteral("PFRM3F"), QStringLiteral("PROFARMA"), "020");
  cotacao(QStringLiteral("PFRM3F"), "2031-03-06");
  acao(QStringLiteral("XPTO9"), QStringLiteral("OUTRO"), "999");
  cotacao(QStringLiteral("XPTO9"), "2031-03-12");
  acao(QStringLiteral("VALE3"), QStringLiteral("VALE"), "010", "101");

  TfrmAcaoSemSetor &t = abre();
  const QList<t_linsem> linhas = t.modelo->Linhas();
  ASSERT_EQ(linhas.size(), 6);
  // In code order, with VALE3 missing because it has a sector. XPTO9 was quoted inside the
  // new-stock window, yet its market type 999 yields no mark.
  const QStringList esperados = {QStringLiteral("AMBEV ON"), QStringLiteral("PE ALIMENTOS ON *"),
                                 QStringLiteral("PETROBRAS ON"), QStringLiteral("PETR ON *"),
                                 QStringLiteral("PROFARMA ON"), QStringLiteral("OUTRO ON")};
  for (int i = 0; i < linhas.size(); ++i) {
    SCOPED_TRACE(linhas[i].cod_acao.toStdString());
    EXPECT_EQ(linhas[i].nom_acao, esperados[i]);
    // Rebuilds each label the slow way, from the stock's own market type to its index to its SQL
    // condition, and expects the grid's single statement to agree with it.
    const QString tipo = consultaLocal(QStringLiteral("select COD_TIPO_MERCADO from ACAO where COD_ACAO = '%1'")
                                           .arg(linhas[i].cod_acao));
    EXPECT_EQ(linhas[i].nom_acao, ObtemNomeAcao(linhas[i].cod_acao, ObtemSqlTipoMercado(ObtemIndiceMercado(tipo))));
  }
}

TEST_F(AcaoSemSetorTeste, LeavingTheComboKeepsOnlyARegisteredSector)
{
  acao(QStringLiteral("PETR4"));
  TfrmAcaoSemSetor &t = abre();
  ASSERT_EQ(t.cboxDesSetor->count(), 3);  // BANCOS, ENERGIA, FUNDOS
  struct Caso {
    const char *digitado;
    const char *celula;
  };
  // The order matters: "ENERG" and the empty text each follow a valid choice, which shows that a
  // refused or erased name clears the cell instead of keeping the earlier sector. The match is
  // exact, including case, so "energia" is refused.
  const Caso casos[] = {{"ENERGIA", "ENERGIA"}, {"ENERG", ""}, {"BANCOS", "BANCOS"}, {"", ""}, {"energia", ""}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.digitado);
    escolhe(QStringLiteral("PETR4"), QString::fromUtf8(c.digitado));
    EXPECT_EQ(t.modelo->Setor(0), QString::fromUtf8(c.celula));
    EXPECT_FALSE(t.cboxDesSetor->isVisibleTo(&t));
  }
  // Opening over a chosen cell shows its sector; over an empty one nothing.
  escolhe(QStringLiteral("PETR4"), QStringLiteral("ENERGIA"));
  // escolhe() left this cell selected, so the mouse press alone is enough to bring the combo back.
  const QModelIndex celula = t.modelo->index(0, TModeloAcaoSemSetor::ColSetor);
  t.stgrAcaoSemSetorMouseDown(celula);
  EXPECT_EQ(t.cboxDesSetor->currentText(), QStringLiteral("ENERGIA"));
  t.cboxDesSetor->setEditText(QStringLiteral("X"));
  t.cboxDesSetorExit();
  t.stgrAcaoSemSetorMouseDown(celula);
  EXPECT_EQ(t.cboxDesSetor->currentText(), QString());
  // Enter in the combo steps right, as the Right arrow does; it never
  // reaches OK.
  t.cboxDesSetor->setEditText(QStringLiteral("BANCOS"));
  // From position 0 a single step right is visible as position 1; at the end of the text the
  // cursor could not move.
  t.cboxDesSetor->lineEdit()->setCursorPosition(0);
  m_dialogos->clear();
  QTest::keyClick(t.cboxDesSetor->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(t.cboxDesSetor->lineEdit()->cursorPosition(), 1);
  EXPECT_TRUE(t.isVisible());
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
}

// A sector name typed past its column neither ends the program nor costs the
// choices made: the combo holds what the column holds, a longer name is no
// registered sector (the look-up answers so without asking the database,
// which refuses such a value outright), the cell is emptied and OK stores the
// other stocks' sectors.
TEST_F(AcaoSemSetorTeste, ASectorNameLongerThanItsColumnIsDiscarded)
{
  const QString longo = QStringLiteral("SETOR DE NOME MAIS LONGO DO QUE A COLUNA DA TABELA DE SETORES ACEITA");
  ASSERT_GT(longo.size(), 60);
  TfrmAcaoSemSetor &t = abreComDuas();
  // A valid choice is made first, to prove that the bad name in the other row does not cost it.
  escolhe(QStringLiteral("VALE3"), QStringLiteral("ENERGIA"));

  const QModelIndex celula = t.modelo->index(linhaDe(QStringLiteral("PETR4")), TModeloAcaoSemSetor::ColSetor);
  t.stgrAcaoSemSetor->setCurrentIndex(celula);
  t.stgrAcaoSemSetorMouseDown(celula);
  ASSERT_TRUE(t.cboxDesSetor->isVisibleTo(&t));
  // Of the 68 characters typed the combo takes 60, so the text ends in "SETORE".
  QTest::keyClicks(t.cboxDesSetor->lineEdit(), longo);
  EXPECT_EQ(t.cboxDesSetor->currentText(), longo.left(60));
  SalvaImagemTela(&t, QStringLiteral("acoes-sem-setor-nome-de-61-caracteres"));
  // Has to happen before the insert below registers those same 60 characters; after it the
  // shortened name would be a valid sector and stay in the cell.
  t.cboxDesSetorExit();
  EXPECT_EQ(t.modelo->Setor(linhaDe(QStringLiteral("PETR4"))), QString());
  EXPECT_FALSE(ExisteSetor(longo));
  // A name that fills the column is found as any other.
  executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (103, '%1')").arg(longo.left(60))});
  EXPECT_TRUE(ExisteSetor(longo.left(60)));

  okConfirmado();
  EXPECT_EQ(setorLocal(QStringLiteral("VALE3")), QStringLiteral("101"));
  EXPECT_EQ(setorLocal(QStringLiteral("PETR4")), QStringLiteral("0"));
}

// A click on a sector cell puts the combo over it and changes nothing: left
// without a pick, also after its list was opened and closed, the cell stays
// empty and OK stores nothing for it. Only a pick sets a sector, and a cell
// with a sector keeps it when clicked again.
TEST_F(AcaoSemSetorTeste, ASectorCellClickChangesNothing)
{
  TfrmAcaoSemSetor &t = abreComDuas();
  // The combo the screen opens with stands over row 1's sector.
  EXPECT_EQ(t.cboxDesSetor->currentText(), QString());
  t.cboxDesSetorExit();
  // Sends a real mouse click to the viewport, so the view itself selects the cell and raises the
  // press, unlike escolhe(), which calls the handler. visualRect() is in viewport coordinates, as
  // the click needs.
  const auto clica = [&t](int linha) {
    const QModelIndex celula = t.modelo->index(linha, TModeloAcaoSemSetor::ColSetor);
    QTest::mouseClick(t.stgrAcaoSemSetor->viewport(), Qt::LeftButton, {},
                      t.stgrAcaoSemSetor->visualRect(celula).center());
  };
  clica(1);
  ASSERT_TRUE(t.cboxDesSetor->isVisibleTo(&t));
  EXPECT_EQ(t.cboxDesSetor->currentText(), QString());
  // Opening and closing the list must not select its first entry by itself.
  t.cboxDesSetor->showPopup();
  t.cboxDesSetor->hidePopup();
  EXPECT_EQ(t.cboxDesSetor->currentText(), QString());
  t.cboxDesSetorExit();
  EXPECT_EQ(t.modelo->Setor(0), QString());
  EXPECT_EQ(t.modelo->Setor(1), QString());

  clica(1);
  t.cboxDesSetor->setCurrentIndex(t.cboxDesSetor->findText(QStringLiteral("ENERGIA")));
  t.cboxDesSetorExit();
  EXPECT_EQ(t.modelo->Setor(1), QStringLiteral("ENERGIA"));
  clica(1);
  EXPECT_EQ(t.cboxDesSetor->currentText(), QStringLiteral("ENERGIA"));
  t.cboxDesSetorExit();
  // Row 0 is visited after ENERGIA was picked in row 1, to catch the combo carrying its last
  // sector into another cell.
  clica(0);
  t.cboxDesSetorExit();
  EXPECT_EQ(t.modelo->Setor(0), QString());
  EXPECT_EQ(t.modelo->Setor(1), QStringLiteral("ENERGIA"));

  okConfirmado();
  EXPECT_EQ(setorLocal(QStringLiteral("PETR4")), QStringLiteral("0"));
  EXPECT_EQ(setorLocal(QStringLiteral("VALE3")), QStringLiteral("101"));
}

TEST_F(AcaoSemSetorTeste, ComboOpensOnlyOverAStocksSectorCellSelectedSinceTheLastWheelTurn)
{
  TfrmAcaoSemSetor &t = abreComDuas();
  struct Caso {
    const char *onde;
    int linha, coluna;
    bool rodaAntes;
    bool abre;
  };
  // Two stocks fill rows 0 and 1, so row 5 is one of the blank padding rows. The last case uses a
  // stock's sector cell, which would open the combo if the wheel had not turned.
  const Caso casos[] = {
      {"sector cell of a stock", 1, TModeloAcaoSemSetor::ColSetor, false, true},
      {"code cell", 1, TModeloAcaoSemSetor::ColAcao, false, false},
      {"sector cell of an empty row", 5, TModeloAcaoSemSetor::ColSetor, false, false},
      {"after a wheel turn, no cell selected since", 0, TModeloAcaoSemSetor::ColSetor, true, false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.onde);
    // Closes the combo left by the opening or the previous case, so that its visibility comes from
    // this case alone.
    t.cboxDesSetorExit();
    const QModelIndex celula = t.modelo->index(c.linha, c.coluna);
    t.stgrAcaoSemSetor->setCurrentIndex(celula);
    // The turn comes after the selection, as it is what cancels it; selecting again afterwards
    // would let the combo open.
    if (c.rodaAntes)
      t.stgrAcaoSemSetorWheel();
    t.stgrAcaoSemSetorMouseDown(celula);
    EXPECT_EQ(t.cboxDesSetor->isVisibleTo(&t), c.abre);
  }
}

TEST_F(AcaoSemSetorTeste, ClickCopiesAndTheMenuSearchesTheWebPercentEncoded)
{
  defineConfiguracao(Settings::PaginaPesquisa, QStringLiteral("https://busca.example/search?q="));
  defineConfiguracao(Settings::PaginaPesquisaNome, QStringLiteral("Buscador"));
  QStringList abertos;
  ShellOpen::setOpener([&](const QString &a) {
    abertos << a;
    return true;
  });
  acao(QStringLiteral("PETR4"), QStringLiteral("PETRO BRAS&C"));
  acao(QStringLiteral("VALE3"), QStringLiteral("VALE"));
  TfrmAcaoSemSetor &t = abre();
  QClipboard *area = QGuiApplication::clipboard();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(t.mnuAbrirSite->text(), QStringLiteral("Abrir Site do Buscador"));

  struct Caso {
    int linha, coluna;
    bool menu;
    const char *legenda;
    const char *copiado;  // the clipboard after the right click
    const char *endereco;
  };
  // The cases build on each other: caption and clipboard keep what the previous right click left.
  // In the third, the caption moves on to VALE3 while the clipboard still holds VALE, and the last
  // two still show PETRO BRAS&C. Changing the order changes the expected values. Unencoded, the &
  // would end the search term and start another parameter.
  const Caso casos[] = {
      {0, TModeloAcaoSemSetor::ColAcao, true, "Abrir Site do Buscador com \"PETR4\"", "PETR4",
       "https://busca.example/search?q=PETR4"},
      {1, TModeloAcaoSemSetor::ColDescricao, true, "Abrir Site do Buscador com \"VALE\"", "VALE",
       "https://busca.example/search?q=VALE"},
      // The same code again copies nothing new.
      {1, TModeloAcaoSemSetor::ColAcao, true, "Abrir Site do Buscador com \"VALE3\"", "VALE",
       "https://busca.example/search?q=VALE3"},
      // A description goes into the address percent-encoded.
      {0, TModeloAcaoSemSetor::ColDescricao, true, "Abrir Site do Buscador com \"PETRO BRAS&C\"", "PETRO BRAS&C",
       "https://busca.example/search?q=PETRO%20BRAS%26C"},
      // Item and sector columns keep the caption and open nothing.
      {1, TModeloAcaoSemSetor::ColSetor, true, "Abrir Site do Buscador com \"PETRO BRAS&C\"", "PETRO BRAS&C",
       nullptr},
      {4, TModeloAcaoSemSetor::ColAcao, false, "Abrir Site do Buscador com \"PETRO BRAS&C\"", "PETRO BRAS&C",
       nullptr},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::to_string(c.linha) + "/" + std::to_string(c.coluna));
    abertos.clear();
    EXPECT_EQ(t.stgrAcaoSemSetorMenu(t.modelo->index(c.linha, c.coluna), false), c.menu);
    EXPECT_EQ(t.mnuAbrirSite->text(), QString::fromUtf8(c.legenda));
    EXPECT_EQ(area->text(), QString::fromUtf8(c.copiado));
    // Where no menu is due, as on blank row 4, nothing is triggered and the list of opened
    // addresses must stay empty.
    if (c.menu)
      t.mnuAbrirSite->trigger();
    EXPECT_EQ(abertos, c.endereco ? QStringList{QString::fromUtf8(c.endereco)} : QStringList());
  }
  // A left click copies the same way.
  t.stgrAcaoSemSetorClick(t.modelo->index(0, TModeloAcaoSemSetor::ColAcao));
  EXPECT_EQ(area->text(), QStringLiteral("PETR4"));
}

TEST_F(AcaoSemSetorTeste, TypingPAndEQuicklyGoesToTheFirstPECode)
{
  // PCAR3 comes before PEAB3, so landing on PEAB3 proves that both letters were used and not just
  // the P.
  for (const char *c : {"ABEV3", "BBAS3", "PCAR3", "PEAB3", "PETR4", "PFRM3"})
    acao(QString::fromLatin1(c));
  acoesNumeradas(30, u'Z');  // a grid longer than its window
  TfrmAcaoSemSetor &t = abre();
  int64_t agora = 0;
  // The screen reads the time from `agora`, so the pauses between keys are exact and the test
  // waits for nothing.
  t.DefineRelogioDigitacao([&] { return agora; });
  const auto solta = [&](int64_t ms, Qt::Key k) {
    agora = ms;
    QTest::keyRelease(t.stgrAcaoSemSetor, k);
  };
  // The keys are 120 ms apart, within the 750 ms limit, and form "PE". At 900 the last key is 780
  // ms old, so the timer handler, called by hand, takes the word as finished and searches.
  solta(0, Qt::Key_P);
  solta(120, Qt::Key_E);
  EXPECT_TRUE(t.tmrMontaPalavra->isActive());
  agora = 900;
  t.tmrMontaPalavraTimer();
  const QModelIndex atual = t.stgrAcaoSemSetor->currentIndex();
  EXPECT_EQ(t.modelo->Codigo(atual.row()), QStringLiteral("PEAB3"));
  EXPECT_EQ(atual.column(), int(TModeloAcaoSemSetor::ColAcao));
  EXPECT_EQ(t.stgrAcaoSemSetor->rowAt(0), atual.row());  // the top row
  EXPECT_EQ(t.CodigoCopiado(), QStringLiteral("PEAB3"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("PEAB3"));

  // A pause longer than 750 ms: "T" alone, which no code begins with.
  solta(2000, Qt::Key_P);
  // 800 ms after the P, so the word starts again. Since no code matches, the selection stays on
  // PEAB3.
  solta(2800, Qt::Key_T);
  agora = 3600;
  t.tmrMontaPalavraTimer();
  EXPECT_EQ(t.modelo->Codigo(t.stgrAcaoSemSetor->currentIndex().row()), QStringLiteral("PEAB3"));
  solta(5000, Qt::Key_B);
  agora = 5800;
  t.tmrMontaPalavraTimer();
  EXPECT_EQ(t.modelo->Codigo(t.stgrAcaoSemSetor->currentIndex().row()), QStringLiteral("BBAS3"));
}

TEST_F(AcaoSemSetorTeste, OkStoresLocallyAndAMaintainerPublishesUpdatingACodeAlreadyThere)
{
  struct Caso {
    bool manutencao;
    const char *central;
  };
  // The maintainer's OK replaces the old PETR4 row, with its date, and adds VALE3; WEGE3 got no
  // sector and is not published. The other user's choices are stored locally only, and the central
  // row stays as seeded.
  const Caso casos[] = {
      {true, "PETR4=ENERGIA@2031-03-17,VALE3=BANCOS@2031-03-17"},
      {false, "PETR4=VELHO@2030-01-02"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.manutencao);
    executaLocal({QStringLiteral("delete from ACAO")});
    // The insert names no columns, so it relies on their order in acao_setor: code, sector, date.
    executaCentral(QStringLiteral("delete from acao_setor; insert into acao_setor values ('PETR4', 'VELHO', '2030-01-02')"));
    acao(QStringLiteral("PETR4"));
    acao(QStringLiteral("VALE3"));
    acao(QStringLiteral("WEGE3"));
    g_cpf_usuario = c.manutencao ? cpfAdministrador() : QStringLiteral("11144477735");
    TfrmAcaoSemSetor &t = abre();
    escolhe(QStringLiteral("PETR4"), QStringLiteral("ENERGIA"));
    escolhe(QStringLiteral("VALE3"), QStringLiteral("BANCOS"));
    okConfirmado();
    // The dialog ends as Rejected even after saving, so its result does not tell a caller whether
    // anything was stored.
    EXPECT_EQ(t.result(), int(QDialog::Rejected));
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(setorLocal(QStringLiteral("PETR4")), QStringLiteral("101"));
    EXPECT_EQ(setorLocal(QStringLiteral("VALE3")), QStringLiteral("102"));
    EXPECT_EQ(setorLocal(QStringLiteral("WEGE3")), QStringLiteral("0"));
    EXPECT_EQ(central(), QString::fromLatin1(c.central));
    m_tela.reset();
  }
}

// Enter on "Confirma as alterações realizadas?" answers its default, Yes:
// a maintainer's choice is stored and published.
TEST_F(AcaoSemSetorTeste, EnterOnTheGridConfirmationSavesTheChanges)
{
  executaLocal({QStringLiteral("delete from ACAO")});
  executaCentral(QStringLiteral("delete from acao_setor"));
  acao(QStringLiteral("PETR4"));
  g_cpf_usuario = cpfAdministrador();
  TfrmAcaoSemSetor &t = abre();
  escolhe(QStringLiteral("PETR4"), QStringLiteral("ENERGIA"));
  m_dialogos->clear();
  m_dialogos->answerEnter();
  t.btnOKClick();
  ASSERT_EQ(m_dialogos->shown().size(), 1);
  EXPECT_EQ(m_dialogos->shown().first().text, QStringLiteral("Confirma as alterações realizadas?"));
  EXPECT_FALSE(m_dialogos->shown().first().defaultNo);
  EXPECT_EQ(setorLocal(QStringLiteral("PETR4")), QStringLiteral("101"));
  EXPECT_EQ(central(), QStringLiteral("PETR4=ENERGIA@2031-03-17"));
}

// With nothing chosen, OK closes without asking. Answered No, it closes too and drops the choice,
// rather than returning to the grid.
TEST_F(AcaoSemSetorTeste, OkWithoutChoiceOrAnsweredNoWritesNothing)
{
  for (bool escolhido : {false, true}) {
    SCOPED_TRACE(escolhido);
    executaLocal({QStringLiteral("delete from ACAO")});
    acao(QStringLiteral("PETR4"));
    TfrmAcaoSemSetor &t = abre();
    if (escolhido) {
      escolhe(QStringLiteral("PETR4"), QStringLiteral("ENERGIA"));
      m_dialogos->answer(false);
    }
    // Clears the recorded texts only: the No set just above still applies to the question that
    // follows.
    m_dialogos->clear();
    t.btnOKClick();
    EXPECT_EQ(m_dialogos->texts(),
              escolhido ? QStringList{QStringLiteral("Confirma as alterações realizadas?")} : QStringList());
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(setorLocal(QStringLiteral("PETR4")), QStringLiteral("0"));
    EXPECT_EQ(central(), QString());
    m_tela.reset();
  }
}

TEST_F(AcaoSemSetorTeste, RefusedCentralWriteLeavesTheLocalDatabaseAsItWas)
{
  TfrmAcaoSemSetor &t = abreComDuas();
  escolhe(QStringLiteral("PETR4"), QStringLiteral("ENERGIA"));
  escolhe(QStringLiteral("VALE3"), QStringLiteral("BANCOS"));
  // Renamed only after the screen is open and the sectors are chosen, so the failure falls on the
  // write. The error log is another table and can still take its entry.
  executaCentral(QStringLiteral("rename table acao_setor to acao_setor_fora"));
  m_renomeada = true;
  m_dialogos->clear();
  t.btnOKClick();
  // Two texts are expected here, which is why okConfirmado(), which accepts only the question, is
  // not used.
  EXPECT_EQ(m_dialogos->texts(), (QStringList{QStringLiteral("Confirma as alterações realizadas?"), kFalhaCentral}));
  EXPECT_EQ(setorLocal(QStringLiteral("PETR4")), QStringLiteral("0"));
  EXPECT_EQ(setorLocal(QStringLiteral("VALE3")), QStringLiteral("0"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")), QStringLiteral("AtuAcaoSemSetor"));
  // The dialog stays open with the choices.
  EXPECT_TRUE(t.isVisible());
  EXPECT_EQ(t.modelo->Setor(0), QStringLiteral("ENERGIA"));
}

TEST_F(AcaoSemSetorTeste, ShownByNameAndClosingClearsTheFlagTheImportWaitsOn)
{
  LimpaRegistro();
  RegistraTelasCadastros();
  acao(QStringLiteral("PETR4"));
  bool abertaComSinal = false;
  int linhas = 0;
  // Plays the user while the dialog is modal. The rows are counted before reject(), because
  // closing empties the model.
  m_dialogos->onModal([&](QDialog &d) {
    d.show();
    abertaComSinal = g_idc_tela_aberta && d.objectName() == QLatin1String("frmAcaoSemSetor");
    linhas = static_cast<TfrmAcaoSemSetor &>(d).modelo->Linhas().size();
    d.reject();
    // The close handler itself cleared the flag, before the caller does.
    EXPECT_FALSE(g_idc_tela_aberta);
    EXPECT_TRUE(static_cast<TfrmAcaoSemSetor &>(d).modelo->Linhas().isEmpty());
    return d.result();
  });
  // Set here in the caller's place; the screen itself has to clear it when it closes.
  g_idc_tela_aberta = true;
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmAcaoSemSetor")));
  MostraTela(QStringLiteral("TfrmAcaoSemSetor"));
  // Both variables started as false and 0, so these checks also prove that the modal handler ran.
  EXPECT_TRUE(abertaComSinal);
  EXPECT_EQ(linhas, 1);
  LiberaTelas();
  LimpaRegistro();
}

TEST_F(AcaoSemSetorTeste, ClassificaOpensTheSectorClassificationPage)
{
  QStringList abertos;
  ShellOpen::setOpener([&](const QString &a) {
    abertos << a;
    return true;
  });
  // The parameter table may have no row, in which case an update would change nothing. The test
  // then inserts one and deletes it at the end; otherwise it updates the link and puts the earlier
  // one back. The checks in between should stay EXPECT, since an ASSERT would return before the
  // restore.
  const bool vazia = consultaCentral(QStringLiteral("select count(*) from parametro_sistema")) == u"0";
  const QString anterior = consultaCentral(QStringLiteral("select coalesce(max(link_clas_setor), '') from parametro_sistema"));
  executaCentral(vazia ? QStringLiteral("insert into parametro_sistema (link_clas_setor) values ('https://bolsa.example/setores')")
                       : QStringLiteral("update parametro_sistema set link_clas_setor = 'https://bolsa.example/setores'"));
  TfrmAcaoSemSetor &t = abre();
  t.btnClassifica->click();
  EXPECT_EQ(abertos, QStringList{QStringLiteral("https://bolsa.example/setores")});
  EXPECT_EQ(t.btnClassifica->toolTip(), QStringLiteral("Abre o link de classificação setorial"));
  executaCentral(vazia ? QStringLiteral("delete from parametro_sistema")
                       : QStringLiteral("update parametro_sistema set link_clas_setor = '%1'").arg(anterior));
}

TEST_F(AcaoSemSetorTeste, Screenshot)
{
  const char *acoes[][2] = {{"ABEV3", "AMBEV S/A"}, {"BBAS3", "BRASIL"}, {"PCAR3", "P.ACUCAR-CBD"},
                            {"PEAB3", "PAR AL BAHIA"}, {"PETR4", "PETROBRAS"}, {"PFRM3", "PROFARMA"}};
  for (const auto &a : acoes)
    acao(QString::fromLatin1(a[0]), QString::fromLatin1(a[1]));
  // Makes 30 stocks in all, more than the 22 rows of padding, so the image shows a grid without
  // blank rows.
  acoesNumeradas(24, u'Z');
  TfrmAcaoSemSetor &t = abre();
  t.move(20, 20);
  escolhe(QStringLiteral("ABEV3"), QStringLiteral("BANCOS"));
  // Row 2 is PCAR3. The image shows a sector already chosen in row 0 and the combo with its list
  // open over this cell.
  const QModelIndex celula = t.modelo->index(2, TModeloAcaoSemSetor::ColSetor);
  t.stgrAcaoSemSetor->setCurrentIndex(celula);
  t.stgrAcaoSemSetorMouseDown(celula);
  t.cboxDesSetor->showPopup();
  SalvaImagemTela(&t, QStringLiteral("acao_sem_setor_combo"));
  t.cboxDesSetor->hidePopup();
  // Closing the list leaves the combo over its cell, and the grid has not scrolled away from its
  // first row.
  EXPECT_TRUE(t.cboxDesSetor->isVisibleTo(&t));
  EXPECT_EQ(t.stgrAcaoSemSetor->rowAt(0), 0);
}

}  // namespace
