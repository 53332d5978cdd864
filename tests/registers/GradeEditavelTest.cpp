/*
 * Exercises TGradeEditavel, an editable grid over an in-memory table, through a small three-column
 * member and scripted message boxes. The member supplies the table, the starting rows and a
 * description full of callbacks, and counts how often the grid lists or saves. A fixture loads
 * rows, builds the grid and shows it; each fixture test then drives clicks, edits, adds and
 * removals and compares the grid's cells, cursor and snapshot, the table's records and the
 * messages shown. Grid rows and data columns count from 1, because row 0 is the title and column 0
 * the item number, while table records, table fields and the snapshot count from 0.
 */
#include "registers/common/GradeEditavel.h"

#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A tiny member: a code chosen in the combo, a label the screen fills and a
// quarter month typed with a mask; the key is the code.
const QString kMascaraMes = QStringLiteral("99/9999;1;_");

// Accepts exactly seven characters after trimming, with a slash in third place and a month from 1
// to 12. The year only has to parse as a number. "13/2024" fails on the month, and a blank mask
// fails on size because trimming leaves just "/".
bool mesValido(const QString &texto)
{
  const QString t = texto.trimmed();
  if (t.size() != 7 || t.at(2) != QLatin1Char('/'))
    return false;
  bool ok1 = false, ok2 = false;
  const int mes = t.left(2).toInt(&ok1);
  t.mid(3).toInt(&ok2);
  return ok1 && ok2 && mes >= 1 && mes <= 12;
}

// Must stay at one address and outlive any grid built from it, since the callbacks made in
// descricao() capture this.
struct Membro {
  TTabelaMemoria tabela{QStringLiteral("clidsTeste")};
  std::vector<QStringList> carregados;
  int gravacoes = 0;
  int listagens = 0;
  bool gravaFecha = true;

  Membro()
  {
    using T = TTabelaMemoria;
    // The order here fixes the field numbers 0, 1 and 2 that the callbacks and the tests pass to
    // Valor and Append.
    tabela.DefineCampos({{QStringLiteral("COD_ACAO"), T::Tipo::Texto, 12},
                         {QStringLiteral("DES_ACAO"), T::Tipo::Texto, 40},
                         {QStringLiteral("REVISAO"), T::Tipo::Texto, 7}});
    auto ind = [](const char *nome, const char *campo, bool desc) {
      return T::Indice{QString::fromLatin1(nome), {{QString::fromLatin1(campo), desc}}};
    };
    // Every sortable column has an ascending index and a twin whose name ends in "Desc". The grid
    // columns name only the ascending one, and the header test expects a second click to reach the
    // twin. The last argument is the starting order, by code.
    tabela.DefineIndices({ind("indCodAcao", "COD_ACAO", false), ind("indCodAcaoDesc", "COD_ACAO", true),
                          ind("indDesAcao", "DES_ACAO", false), ind("indDesAcaoDesc", "DES_ACAO", true),
                          ind("indRevisao", "REVISAO", false), ind("indRevisaoDesc", "REVISAO", true)},
                         QStringLiteral("indCodAcao"));
  }

  TDescricaoGrade descricao()
  {
    TDescricaoGrade d;
    d.classe = QStringLiteral("TfrmTeste");
    using E = TColunaGrade::Editor;
    auto coluna = [](const QString &titulo, int largura, E editor, const QString &indice, bool esquerda) {
      TColunaGrade c;
      c.titulo = titulo;
      c.largura = largura;
      c.editor = editor;
      c.indice = indice;
      c.esquerda = esquerda;
      return c;
    };
    // Column 0 has no index, so clicking its title leaves the order alone. The callbacks receive
    // only the data cells, so grid column n is c.value(n - 1): the month is column 3 here but
    // c.value(2) below.
    d.colunas = {coluna(QStringLiteral("Item"), 47, E::Tela, {}, false),
                 coluna(QStringLiteral("Ação"), 94, E::Combo, QStringLiteral("indCodAcao"), true),
                 coluna(QStringLiteral("Descrição"), 157, E::Tela, QStringLiteral("indDesAcao"), true),
                 coluna(QStringLiteral("Revisão"), 70, E::Grade, QStringLiteral("indRevisao"), false)};
    d.colunas[3].mascara = kMascaraMes;
    d.colunas[3].padrao = [] { return QStringLiteral("03/2024"); };
    d.colunas[3].valido = mesValido;
    // value(0) yields an empty string for a list without cells, so a blank row gets an empty key
    // instead of an out-of-range access.
    d.chave = [](const QStringList &c) { return c.value(0).trimmed(); };
    d.rotuloDuplicada = QStringLiteral("Ação ");
    d.comboNoDuplicado = true;
    // Order matters, because the first failing check gives the message. "14/2024" breaks both
    // rules and must be reported as invalid, not as non-quarterly. The second check also relies on
    // the first: text that does not parse counts as 0, and 0 % 3 == 0 would let it through.
    d.verificacoes = {
        {3, [](const QStringList &c) {
           return mesValido(c.value(2)) ? QString() : QStringLiteral("Valor da coluna \"Revisão\" inválido.");
         }},
        {3, [](const QStringList &c) {
           return c.value(2).left(2).toInt() % 3 == 0
                      ? QString()
                      : QStringLiteral("Valor da coluna \"Revisão\" deve ser trimestral.");
         }}};
    d.colunaVerificaTecla = 3;
    // Turns cells into a record and must keep the field order of DefineCampos; celulas below is
    // its inverse. Code and month are trimmed, the description is stored as it stands.
    d.registro = [](const QStringList &c) {
      return QVector<QVariant>{c.value(0).trimmed(), c.value(1), c.value(2).trimmed()};
    };
    d.celulas = [](const TTabelaMemoria &t, int i) {
      return QStringList{t.Valor(i, 0).toString(), t.Valor(i, 1).toString(), t.Valor(i, 2).toString()};
    };
    d.colunaAtualizacao = 3;
    d.padraoAtualizacao = [] { return QStringLiteral("03/2024"); };
    d.verificaAtualizacao = [](const QString &t) {
      return mesValido(t) ? QString() : QStringLiteral("Valor da coluna \"Revisão\" inválido.");
    };
    // Rows go in as listed in carregados, unsorted, so the order seen on screen comes from the
    // table's current index.
    d.carrega = [this](TTabelaMemoria &t) {
      for (const QStringList &c : carregados)
        t.Append({c.value(0), c.value(1), c.value(2)});
    };
    d.lista = [this](TGradeEditavel &) { ++listagens; };
    // The result is what OK() has to go by after a save; with gravaFecha true the tests expect the
    // screen to close.
    d.grava = [this](TGradeEditavel &) {
      ++gravacoes;
      return gravaFecha;
    };
    return d;
  }
};

// Pads to two digits, so 1 gives "C01" and 16 gives "C16". The padding makes text order equal
// number order up to 99, which lets the tests compare this list directly with rows sorted by code.
// Zero gives an empty list.
QStringList codigos(int n)
{
  QStringList out;
  for (int i = 1; i <= n; ++i)
    out << QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
  return out;
}

class GradeEditavelTest : public ::testing::Test {
protected:
  // Appends to m.carregados without emptying it, so a test that loads a second time must clear
  // that vector first or the codes would repeat. The month 03/2024 passes both row checks, so
  // freshly loaded rows are valid.
  void carrega(int n)
  {
    for (const QString &c : codigos(n))
      m.carregados.push_back({c, QStringLiteral("DESC ") + c, QStringLiteral("03/2024")});
    grade = std::make_unique<TGradeEditavel>(m.descricao(), m.tabela);
    grade->Mostra();
  }
  // Fills the description as well, which the user cannot type, because a row with a blank data
  // cell counts as incomplete and would be emptied by the clean-up.
  void digita(int linha, const QString &cod, const QString &mes)
  {
    grade->DefineCelula(linha, 1, cod);
    grade->DefineCelula(linha, 2, QStringLiteral("DESC ") + cod);
    grade->DefineCelula(linha, 3, mes);
  }
  // Covers counted rows only, so a new or duplicate row still pending does not show up here.
  QStringList colunaCodigos() const
  {
    QStringList out;
    for (int r = 1; r <= grade->QtdContadas(); ++r)
      out << grade->Celula(r, 1);
    return out;
  }
  // Covers every row below the title, counted or not, so that gaps in the numbering would show.
  QStringList itens() const
  {
    QStringList out;
    for (int r = 1; r < grade->RowCount(); ++r)
      out << grade->Celula(r, 0).trimmed();
    return out;
  }

  // Declaration order matters: members are destroyed in reverse, so the grid goes before the
  // member whose table and callbacks it uses, and the scripted dialogs go last.
  ScriptedDialogs dialogos;
  Membro m;
  std::unique_ptr<TGradeEditavel> grade;
};

TEST(GradeEditavelTextos, MasksAndItemNumbersGiveTheBlankPaddedTexts)
{
  struct Caso {
    const char *mascara, *digitado, *espera;
  };
  // Typed characters fill the mask's slots from the left and unused slots stay blank: "0224" takes
  // four of the six slots and gives "02/24" plus two spaces. A slash that is typed is not doubled,
  // and the mask places digits without checking the date, so 31/02/2025 comes through.
  const Caso casos[] = {
      {"99/9999;1;_", "", "  /    "},        {"99/9999;1;_", "032024", "03/2024"},
      {"99/9999;1;_", "0224", "02/24  "},    {"999;1;_", "10", "10 "},
      {"999;1;_", "", "   "},                {"99/99/9999;1;_", "31022025", "31/02/2025"},
      {"!99/9999;1;_", "12/2099", "12/2099"},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(TextoMascara(QString::fromLatin1(c.mascara), QString::fromLatin1(c.digitado)),
              QString::fromLatin1(c.espera))
        << c.mascara << " " << c.digitado;
  // The padding loses two spaces for each extra digit: six before 1, four before 15, two before
  // 123. The text therefore gets shorter as the number grows, and tests that only want the number
  // trim it.
  EXPECT_EQ(TGradeEditavel::TextoItem(1), QStringLiteral("      1"));
  EXPECT_EQ(TGradeEditavel::TextoItem(15), QStringLiteral("    15"));
  EXPECT_EQ(TGradeEditavel::TextoItem(123), QStringLiteral("  123"));
}

TEST_F(GradeEditavelTest, AnEmptyScreenShowsSixteenRowsAndListsNothing)
{
  carrega(0);
  // The count includes the title, so sixteen rows leave rows 1 to 15 for data.
  EXPECT_EQ(grade->RowCount(), 16);
  EXPECT_EQ(grade->QtdContadas(), 0);
  for (int r = 1; r < 16; ++r)
    EXPECT_FALSE(grade->TemTexto(r)) << r;
  grade->ListaRegistros();
  EXPECT_EQ(m.listagens, 0);
  EXPECT_TRUE(dialogos.texts().isEmpty());
}

TEST_F(GradeEditavelTest, LoadFillsCountedRowsInIndexOrderWithTheirSnapshot)
{
  // Given in reverse code order on purpose, so that the rows and the snapshot can only match if
  // they follow the index.
  m.carregados = {{"PETR4", "PETROBRAS PN", "06/2024"}, {"ABEV3", "AMBEV ON", "03/2024"}};
  grade = std::make_unique<TGradeEditavel>(m.descricao(), m.tabela);
  grade->Mostra();
  EXPECT_EQ(grade->QtdContadas(), 2);
  EXPECT_EQ(colunaCodigos(), (QStringList{"ABEV3", "PETR4"}));
  EXPECT_EQ(grade->Celula(1, 0), QStringLiteral("      1"));
  ASSERT_EQ(grade->Instantaneo().size(), 2);
  EXPECT_EQ(grade->Instantaneo()[1], (QStringList{"PETR4", "PETROBRAS PN", "06/2024"}));
  EXPECT_EQ(grade->Linha(), 1);
  EXPECT_EQ(grade->Coluna(), 1);
  EXPECT_FALSE(grade->Alterou());
}

TEST_F(GradeEditavelTest, IncluirOnAFullGridGrowsItByOneRowAndTheRowCheckCountsTheNewRow)
{
  // Fifteen records fill rows 1 to 15 exactly, so the next add has no blank row to use and must
  // grow the grid.
  carrega(15);
  ASSERT_EQ(grade->RowCount(), 16);
  grade->Incluir();
  EXPECT_EQ(grade->RowCount(), 17);
  EXPECT_TRUE(grade->Inserindo());
  EXPECT_EQ(grade->Linha(), 16);
  EXPECT_EQ(grade->Coluna(), 1);
  // The code sorts after C15, so the row keeps its place at 16 once it is counted.
  digita(16, QStringLiteral("ZZZZ3"), QStringLiteral("09/2024"));
  EXPECT_TRUE(grade->ValidaLinhas());
  EXPECT_TRUE(grade->LinhaContada());
  EXPECT_FALSE(grade->Inserindo());
  EXPECT_EQ(grade->QtdContadas(), 16);
  EXPECT_EQ(grade->Celula(16, 0), QStringLiteral("    16"));
  EXPECT_EQ(m.tabela.RecordCount(), 16);
  EXPECT_EQ(grade->Instantaneo().size(), 16);
  EXPECT_TRUE(grade->Alterou());

  // A second add grows again; left unfilled, the next clean-up takes it back.
  grade->Incluir();
  EXPECT_EQ(grade->RowCount(), 18);
  EXPECT_EQ(grade->Linha(), 17);
  grade->LimpaLinhasIncompletas();
  EXPECT_EQ(grade->RowCount(), 17);
  EXPECT_EQ(grade->QtdContadas(), 16);
}

TEST_F(GradeEditavelTest, ExcluirRenumbersWithoutGapsAndNeverShrinksBelowSixteenRows)
{
  carrega(17);
  ASSERT_EQ(grade->RowCount(), 18);
  // Row 3 holds C03. After the removal the cursor stays on row 3, which now shows C04.
  grade->SelecionaCelula(3, 2);
  grade->Excluir();
  EXPECT_EQ(grade->RowCount(), 17);
  EXPECT_EQ(grade->QtdContadas(), 16);
  QStringList esperado = codigos(17);
  esperado.removeAt(2);
  EXPECT_EQ(colunaCodigos(), esperado);
  EXPECT_EQ(m.tabela.RecordCount(), 16);
  EXPECT_EQ(grade->Instantaneo().size(), 16);
  EXPECT_EQ(grade->Linha(), 3);
  EXPECT_EQ(grade->Chave(), QStringLiteral("C04"));
  EXPECT_TRUE(grade->Alterou());
  QStringList numeros;
  for (int i = 1; i <= 16; ++i)
    numeros << QString::number(i);
  EXPECT_EQ(itens(), numeros);

  // Removing the last counted row moves the cursor up; the grid stays at 16.
  for (int vez = 0; vez < 3; ++vez) {
    // Counted rows go from 16 to 13 over the three rounds. The first round brings the grid from 17
    // rows to 16, and the other two must leave it there, with row 14 blank.
    grade->SelecionaCelula(grade->QtdContadas(), 2);
    const int antes = grade->QtdContadas();
    grade->Excluir();
    EXPECT_EQ(grade->QtdContadas(), antes - 1);
    EXPECT_EQ(grade->Linha(), antes - 1);
    EXPECT_GE(grade->RowCount(), 16);
  }
  EXPECT_EQ(grade->RowCount(), 16);
  EXPECT_FALSE(grade->TemTexto(14));
}

TEST_F(GradeEditavelTest, ExcluirOnTheUncountedNewRowRemovesNoCountedRow)
{
  // From 16 counted rows on, the clean-up drops the new row itself; below
  // that the row is only emptied and the cursor moves up.
  struct Caso {
    int contadas;
    const char *digitado;
    int linhas;
    int linha;
  };
  // Each case gives counted rows, typed code, expected row count and expected cursor row. With 16
  // counted, the grid has 17 rows, Incluir makes it 18 and Excluir brings it back to 17. With 15
  // it goes from 16 to 17 and stays at 17, because the new row is only emptied.
  const Caso casos[] = {{16, "", 17, 16}, {16, "XX", 17, 16}, {17, "", 18, 17}, {15, "XX", 17, 15}};
  for (const Caso &c : casos) {
    grade.reset();
    m.carregados.clear();
    carrega(c.contadas);
    grade->Incluir();
    ASSERT_EQ(grade->Linha(), c.contadas + 1) << c.contadas;
    grade->DefineCelula(c.contadas + 1, 1, QString::fromLatin1(c.digitado));
    grade->Excluir();
    const std::string caso = std::to_string(c.contadas) + " \"" + c.digitado + "\"";
    EXPECT_EQ(grade->QtdContadas(), c.contadas) << caso;
    EXPECT_EQ(colunaCodigos(), codigos(c.contadas)) << caso;
    EXPECT_EQ(m.tabela.RecordCount(), c.contadas) << caso;
    EXPECT_EQ(grade->RowCount(), c.linhas) << caso;
    EXPECT_EQ(grade->Linha(), c.linha) << caso;
    EXPECT_FALSE(grade->TemTexto(c.contadas + 1)) << caso;
  }

  // A pending duplicate on that row goes with it, the row above stays.
  grade.reset();
  m.carregados.clear();
  carrega(16);
  grade->Incluir();
  digita(17, QStringLiteral("C02"), QStringLiteral("06/2024"));
  grade->SelecionaCelula(17, 3);
  // Releasing the mouse is what runs the row check here; C02 already stands in row 2, so row 17
  // becomes the pending duplicate.
  grade->SoltaMouse(17, true);
  ASSERT_EQ(grade->LinhaDuplicada(), 17);
  grade->SelecionaCelula(grade->LinhaDuplicada(), 2);
  grade->Excluir();
  // Zero means no duplicate is pending, as data rows start at 1.
  EXPECT_EQ(grade->LinhaDuplicada(), 0);
  EXPECT_EQ(colunaCodigos(), codigos(16));
  EXPECT_EQ(m.tabela.RecordCount(), 16);
  EXPECT_TRUE(grade->ValidaLinhas());
}

TEST_F(GradeEditavelTest, HeaderClicksSortAscendingDescendingAscendingExceptOnItemOrWhileEditing)
{
  m.carregados = {{"BBB", "ALFA", "06/2024"}, {"AAA", "GAMA", "03/2024"}, {"CCC", "BETA", "09/2024"}};
  grade = std::make_unique<TGradeEditavel>(m.descricao(), m.tabela);
  grade->Mostra();
  struct Passo {
    int coluna;
    bool editando;
    const char *indice;
    QStringList codigos;
    int colunaOrdem;
  };
  // The steps build on one another, each starting from the order the last one left. A new column
  // starts ascending and the same column toggles. The click on Item and the one made while editing
  // must leave index, rows and sort column as they were.
  const Passo passos[] = {
      {2, false, "indDesAcao", {"BBB", "CCC", "AAA"}, 2},
      {2, false, "indDesAcaoDesc", {"AAA", "CCC", "BBB"}, 2},
      {2, false, "indDesAcao", {"BBB", "CCC", "AAA"}, 2},
      {0, false, "indDesAcao", {"BBB", "CCC", "AAA"}, 2},
      {1, true, "indDesAcao", {"BBB", "CCC", "AAA"}, 2},
      {1, false, "indCodAcao", {"AAA", "BBB", "CCC"}, 1},
      {1, false, "indCodAcaoDesc", {"CCC", "BBB", "AAA"}, 1},
  };
  for (const Passo &p : passos) {
    SCOPED_TRACE(p.indice);
    // Set on every step, so the editing state of one step does not carry over and block the click
    // of the next.
    p.editando ? grade->IniciaEdicao() : grade->TerminaEdicao();
    grade->ClicaTitulo(p.coluna);
    EXPECT_EQ(m.tabela.IndexName(), QString::fromLatin1(p.indice));
    EXPECT_EQ(colunaCodigos(), p.codigos);
    EXPECT_EQ(grade->ColunaOrdem(), p.colunaOrdem);
  }
}

TEST_F(GradeEditavelTest, TheTitleColumnIsFoundFromThePixelWithOneLinePerColumn)
{
  carrega(0);
  struct Caso {
    int esquerda, x, coluna;
  };
  // Widths 47, 94, 157, 70.
  const Caso casos[] = {{1, 0, 0},   {1, 47, 0},  {1, 48, 1},  {1, 142, 1}, {1, 143, 2},
                        {1, 300, 2}, {1, 301, 3}, {1, 371, 3}, {1, 372, -1}, {2, 48, 2},
                        {2, 205, 2}, {2, 206, 3}};
  for (const Caso &c : casos) {
    grade->DefineColunaEsquerda(c.esquerda);
    EXPECT_EQ(grade->ColunaNoPonto(c.x), c.coluna) << "left " << c.esquerda << " x " << c.x;
  }
}

TEST_F(GradeEditavelTest, RowCheckMessagesInOrderWithTheirSuppressions)
{
  struct Caso {
    const char *onde;
    const char *revisao;
    bool editando, inserindo, cursorNaCelula;
    const char *mensagem;  // nullptr: none shown
  };
  // The last three cases suppress only the message. The check still fails, the cursor still moves
  // to the failing cell and the table still keeps its old month.
  const Caso casos[] = {
      {"invalid, cursor elsewhere", "13/2024", false, false, false, "Valor da coluna \"Revisão\" inválido."},
      {"invalid and not quarterly: first check wins", "14/2024", false, false, false,
       "Valor da coluna \"Revisão\" inválido."},
      {"not quarterly", "02/2024", false, false, false, "Valor da coluna \"Revisão\" deve ser trimestral."},
      {"editor open", "02/2024", true, false, false, nullptr},
      {"inserting", "02/2024", false, true, false, nullptr},
      {"cursor on the failing cell", "02/2024", false, false, true, nullptr},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.onde);
    m.carregados.clear();
    carrega(3);
    dialogos.clear();
    grade->DefineCelula(2, 3, QString::fromLatin1(c.revisao));
    if (c.inserindo)
      grade->Incluir();
    // Comes after Incluir, which moves the cursor to the new row; the inserting case needs the
    // insert state with the cursor away from the failing cell.
    grade->SelecionaCelula(c.cursorNaCelula ? 2 : 1, c.cursorNaCelula ? 3 : 1);
    if (c.editando)
      grade->IniciaEdicao();
    EXPECT_FALSE(grade->ValidaLinhas());
    EXPECT_EQ(dialogos.texts(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
    EXPECT_EQ(grade->Linha(), 2);
    EXPECT_EQ(grade->Coluna(), 3);
    EXPECT_TRUE(grade->Alterou());
    EXPECT_EQ(m.tabela.Valor(1, QStringLiteral("REVISAO")).toString(), QStringLiteral("03/2024"))
        << "a failing row is not carried over";
  }
}

TEST_F(GradeEditavelTest, AnEmptyMaskIsEmptiedAndAValidEditIsCarriedOver)
{
  carrega(3);
  grade->DefineCelula(2, 3, QStringLiteral("12/2023"));
  grade->SelecionaCelula(1, 1);
  EXPECT_TRUE(grade->ValidaLinhas());
  EXPECT_EQ(m.tabela.RecordCount(), 3);
  // Looks the record up by code, so the test does not depend on where the edited record sits in
  // the table. The assertion after the loop stops the test before -1 could be used as a record
  // number.
  int achou = -1;
  for (int i = 0; i < 3; ++i)
    if (m.tabela.Valor(i, 0).toString() == QStringLiteral("C02"))
      achou = i;
  ASSERT_GE(achou, 0);
  EXPECT_EQ(m.tabela.Valor(achou, 2).toString(), QStringLiteral("12/2023"));
  EXPECT_EQ(grade->Instantaneo()[1].value(2), QStringLiteral("12/2023"));
  EXPECT_TRUE(grade->Alterou());

  // Writes the mask with nothing typed in it. The check must turn that into an empty cell without
  // treating it as a new month, so the snapshot keeps 03/2024.
  grade->DefineCelula(3, 3, TextoVazioMascara(kMascaraMes));
  EXPECT_TRUE(grade->ValidaLinhas());
  EXPECT_EQ(grade->Celula(3, 3), QString());
  EXPECT_EQ(grade->Instantaneo()[2].value(2), QStringLiteral("03/2024")) << "an emptied cell is no edit";
}

TEST_F(GradeEditavelTest, ADuplicateSendsTheCursorBackAndIncluirThenOnlyFocuses)
{
  carrega(3);
  grade->Incluir();
  ASSERT_EQ(grade->Linha(), 4);
  // C02 is already in row 2, which makes this new row the second of the pair.
  digita(4, QStringLiteral("C02"), QStringLiteral("06/2024"));
  grade->SelecionaCelula(4, 3);
  grade->SoltaMouse(4, true);
  EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Ação \"C02\" já existe.")});
  // Fewer counted rows than the current row's number: back to the row just clicked.
  EXPECT_EQ(grade->LinhaDuplicada(), 4);
  EXPECT_EQ(grade->Linha(), 4);
  EXPECT_EQ(grade->Coluna(), 1);
  EXPECT_EQ(grade->LinhaCombo(), 4);
  EXPECT_EQ(grade->QtdContadas(), 3) << "a duplicate is not counted";

  // Pending duplicate: Incluir only focuses the grid.
  const int focos = grade->FocosGrade();
  const int linhas = grade->RowCount();
  grade->Incluir();
  EXPECT_EQ(grade->FocosGrade(), focos + 1);
  EXPECT_EQ(grade->RowCount(), linhas);
  EXPECT_EQ(grade->Linha(), 4);
  EXPECT_EQ(grade->Celula(4, 1), QStringLiteral("C02")) << "the pending row is not emptied";

  // Still on the pending row's key column: no second message.
  dialogos.clear();
  // Silence does not mean the row passed: the check still returns false until the duplicate is
  // changed or removed.
  EXPECT_FALSE(grade->ValidaLinhas());
  EXPECT_TRUE(dialogos.texts().isEmpty());

  // Removing the pending row clears it.
  grade->SelecionaCelula(grade->LinhaDuplicada(), 2);
  grade->Excluir();
  EXPECT_EQ(grade->LinhaDuplicada(), 0);
  EXPECT_TRUE(grade->ValidaLinhas());
}

TEST_F(GradeEditavelTest, ThePopupNamesTheKeyOfACompleteRowOnly)
{
  carrega(2);
  QString legenda;
  grade->SelecionaCelula(2, 3);
  EXPECT_TRUE(grade->PreparaPopup(legenda));
  EXPECT_EQ(legenda, QStringLiteral("&Excluir a ação \"C02\""));
  // Row 5 is blank with only two rows loaded, so the caption falls back to the text without a key
  // and the call returns false.
  grade->SelecionaCelula(5, 1);
  EXPECT_FALSE(grade->PreparaPopup(legenda));
  EXPECT_EQ(legenda, QStringLiteral("&Excluir a ação"));
  EXPECT_EQ(grade->Chave(), QString());
}

TEST_F(GradeEditavelTest, TheExcluirButtonTakesTheRowsKeyFromTheDescriptionColumnFirst)
{
  carrega(3);
  // Starts in the month column to show that the button moves the cursor to column 2. The cursor
  // stays on row 2, which holds C03 once C02 is gone.
  grade->SelecionaCelula(2, 3);
  const int focos = grade->FocosGrade();
  grade->ExcluirPeloBotao();
  EXPECT_EQ(colunaCodigos(), (QStringList{"C01", "C03"}));
  EXPECT_EQ(grade->Coluna(), 2);
  EXPECT_EQ(grade->Chave(), QStringLiteral("C03"));
  EXPECT_EQ(grade->FocosGrade(), focos + 1);
}

TEST_F(GradeEditavelTest, ListingWaitsForOkWhileChanged)
{
  carrega(2);
  grade->ListaRegistros();
  EXPECT_EQ(m.listagens, 1);
  EXPECT_TRUE(dialogos.texts().isEmpty());
  grade->SelecionaCelula(1, 2);
  // The removal marks the grid as changed, so the second listing is refused with a message and the
  // counter stays at 1.
  grade->Excluir();
  grade->ListaRegistros();
  EXPECT_EQ(m.listagens, 1);
  EXPECT_EQ(dialogos.texts(),
            QStringList{QStringLiteral("Clique em \"OK\" para salvar as alterações antes de listar as ações.")});
}

TEST_F(GradeEditavelTest, OkAsksOnlyAfterChangesAndSavesOnlyOnYes)
{
  struct Caso {
    const char *onde;
    bool altera;
    bool sim;
    bool perguntou;
    int gravacoes;
  };
  const Caso casos[] = {{"unchanged", false, true, false, 0},
                        {"changed, Yes", true, true, true, 1},
                        {"changed, No", true, false, true, 0}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.onde);
    m.carregados.clear();
    // The member lives through all the cases, so its counter has to be reset for each one.
    m.gravacoes = 0;
    carrega(2);
    dialogos.clear();
    if (c.altera)
      grade->DefineCelula(1, 3, QStringLiteral("12/2023"));
    // An answer is queued only where the question is expected. The edit uses 12/2023, a valid
    // quarterly month, so OK() gets past the row checks and reaches the question.
    if (c.perguntou)
      dialogos.answer(c.sim);
    EXPECT_TRUE(grade->OK()) << "the screen closes either way";
    EXPECT_EQ(dialogos.texts().contains(QStringLiteral("Confirma as alterações realizadas?")), c.perguntou);
    EXPECT_EQ(m.gravacoes, c.gravacoes);
  }
}

TEST_F(GradeEditavelTest, OkStopsAtTheFirstFailingRowAndAtTheSecondOfADuplicatePair)
{
  carrega(3);
  // Row 2 now clashes with the untouched row 3, and the cursor is expected on row 3, the later of
  // the two, not on the edited row.
  grade->DefineCelula(2, 1, QStringLiteral("C03"));
  EXPECT_FALSE(grade->OK());
  EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Ação \"C03\" já existe.")});
  EXPECT_EQ(grade->Linha(), 3);
  EXPECT_EQ(grade->Coluna(), 1);
  EXPECT_EQ(m.gravacoes, 0);

  // Restores the code first, since the duplicate would otherwise still stand. 02/2024 is a real
  // month, so only the quarterly check can fail.
  grade->DefineCelula(2, 1, QStringLiteral("C02"));
  grade->DefineCelula(3, 3, QStringLiteral("02/2024"));
  dialogos.clear();
  EXPECT_FALSE(grade->OK());
  EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Valor da coluna \"Revisão\" deve ser trimestral.")});
  EXPECT_EQ(grade->Linha(), 3);
  EXPECT_EQ(grade->Coluna(), 3);
  EXPECT_EQ(m.gravacoes, 0);
}

TEST_F(GradeEditavelTest, ColumnUpdateReopensOnARefusedValueAndWritesEveryCompleteRow)
{
  carrega(3);
  std::vector<QString> vistos;
  // The first answer is refused for its month and makes the grid ask again; the second is
  // accepted. Once the list runs out the callback returns false, which counts as cancel and keeps
  // the asking from going on forever.
  std::vector<QString> respostas = {QStringLiteral("13/2024"), QStringLiteral("09/2024")};
  grade->DefineEditaMesAno([&](QString &t) {
    vistos.push_back(t);
    if (respostas.empty())
      return false;
    t = respostas.front();
    respostas.erase(respostas.begin());
    return true;
  });
  grade->AtualizaColuna();
  // The first text offered is the one from padraoAtualizacao.
  EXPECT_EQ(vistos.front(), QStringLiteral("03/2024"));
  EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Valor da coluna \"Revisão\" inválido.")});
  for (int r = 1; r <= 3; ++r)
    EXPECT_EQ(grade->Celula(r, 3), QStringLiteral("09/2024")) << r;
  EXPECT_FALSE(grade->TemTexto(4));
  EXPECT_TRUE(grade->Alterou());

  // Cancel changes nothing.
  m.carregados.clear();
  carrega(2);
  grade->DefineEditaMesAno([](QString &) { return false; });
  grade->AtualizaColuna();
  EXPECT_EQ(grade->Celula(1, 3), QStringLiteral("03/2024"));
  EXPECT_FALSE(grade->Alterou());
}

TEST_F(GradeEditavelTest, IncompleteRowsAreEmptiedButKeepTheirItem)
{
  carrega(2);
  // One blank data cell is enough to make row 2 incomplete, so its code and description are
  // cleared too. Row 5 is the opposite case, with nothing but a code.
  grade->DefineCelula(2, 3, QString());
  grade->DefineCelula(5, 1, QStringLiteral("XX"));
  grade->LimpaLinhasIncompletas();
  EXPECT_FALSE(grade->TemTexto(2));
  EXPECT_EQ(grade->Celula(2, 0).trimmed(), QStringLiteral("2"));
  EXPECT_FALSE(grade->TemTexto(5));
  EXPECT_EQ(grade->RowCount(), 16);
}

TEST_F(GradeEditavelTest, ColoursStripeEvenRowsAndMarkTheSortColumn)
{
  carrega(2);
  EXPECT_FALSE(grade->CorCelula(1, 3).fundo.isValid());
  EXPECT_TRUE(grade->CorCelula(2, 3).fundo.isValid());
  EXPECT_NE(grade->CorCelula(1, 1).fundo, grade->CorCelula(2, 3).fundo);
  // Row 3 is blank and odd, so it gets no stripe either; a valid background here could only come
  // from the sort-column mark.
  EXPECT_FALSE(grade->CorCelula(3, 1).fundo.isValid()) << "an empty sort-column cell is not marked";
}

}  // namespace
