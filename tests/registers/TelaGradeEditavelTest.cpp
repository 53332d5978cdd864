#include "registers/common/TelaGradeEditavel.h"

#include "platform/Desktop.h"
#include "tests/support/Imagens.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kMascaraMes = QStringLiteral("99/9999;1;_");
const QColor kVermelho(Qt::red);

bool mesValido(const QString &texto)
{
  const QString t = texto.trimmed();
  if (t.size() != 7 || t.at(2) != QLatin1Char('/'))
    return false;
  const int mes = t.left(2).toInt();
  return mes >= 1 && mes <= 12;
}

// A tiny member: a code chosen in the combo (the label column follows it), a
// month typed with a mask; the key is the code. Code "CCC3" is painted red.
class TfrmTeste : public TfrmGradeEditavel {
public:
  explicit TfrmTeste(std::vector<QStringList> carregados)
      : TfrmGradeEditavel(descricao(), QStringLiteral("stgrTeste"), QStringLiteral("cboxCodAcao")),
        m_carregados(std::move(carregados))
  {
    using T = TTabelaMemoria;
    Tabela().DefineCampos({{QStringLiteral("COD_ACAO"), T::Tipo::Texto, 12},
                           {QStringLiteral("DES_ACAO"), T::Tipo::Texto, 40},
                           {QStringLiteral("REVISAO"), T::Tipo::Texto, 7}});
    auto ind = [](const char *nome, const char *campo, bool desc) {
      return T::Indice{QString::fromLatin1(nome), {{QString::fromLatin1(campo), desc}}};
    };
    Tabela().DefineIndices({ind("indCodAcao", "COD_ACAO", false), ind("indCodAcaoDesc", "COD_ACAO", true),
                            ind("indDesAcao", "DES_ACAO", false), ind("indDesAcaoDesc", "DES_ACAO", true),
                            ind("indRevisao", "REVISAO", false), ind("indRevisaoDesc", "REVISAO", true)},
                           QStringLiteral("indCodAcao"));
  }

  std::vector<QStringList> m_carregados;
  int gravacoes = 0;
  int fechamentos = 0;

protected:
  // A code longer than 5 characters is refused and the combo stays.
  bool AceitaCombo(int linha, int coluna, const QString &valor) override
  {
    if (valor.size() > 5)
      return false;
    TfrmGradeEditavel::AceitaCombo(linha, coluna, valor);
    Grade().DefineCelula(linha, 2, QStringLiteral("DESC ") + valor);
    return true;
  }

private:
  TDescricaoGrade descricao()
  {
    TDescricaoGrade d;
    d.classe = QStringLiteral("TfrmTeste");
    using E = TColunaGrade::Editor;
    const auto coluna = &TColunaGrade::De;
    d.colunas = {coluna("Item", 47, E::Tela, "", false), coluna("Ação", 94, E::Combo, "indCodAcao", true),
                 coluna("Descrição", 157, E::Tela, "indDesAcao", true),
                 coluna("Revisão", 70, E::Grade, "indRevisao", false)};
    d.colunas[1].itens = {QStringLiteral("AAA3"), QStringLiteral("BBB4"), QStringLiteral("CCC3"),
                          QStringLiteral("DDD3")};
    d.colunas[3].mascara = kMascaraMes;
    d.colunas[3].valido = mesValido;
    d.chave = [](const QStringList &c) { return c.value(0).trimmed(); };
    d.rotuloDuplicada = QStringLiteral("Ação ");
    d.comboNoDuplicado = true;
    d.verificacoes = {{3, [](const QStringList &c) {
                         return mesValido(c.value(2)) ? QString()
                                                      : QStringLiteral("Valor da coluna \"Revisão\" inválido.");
                       }}};
    d.colunaVerificaTecla = 3;
    d.registro = [](const QStringList &c) {
      return QVector<QVariant>{c.value(0).trimmed(), c.value(1), c.value(2).trimmed()};
    };
    d.celulas = [](const TTabelaMemoria &t, int i) {
      return QStringList{t.Valor(i, 0).toString(), t.Valor(i, 1).toString(), t.Valor(i, 2).toString()};
    };
    d.colunaAtualizacao = 3;
    d.cor = [](const TGradeEditavel &g, int linha, int) {
      TCorCelula cor;
      if (g.Celula(linha, 1) == QStringLiteral("CCC3"))
        cor.fonte = kVermelho;
      return cor;
    };
    d.carrega = [this](TTabelaMemoria &t) {
      for (const QStringList &c : m_carregados)
        t.Append({c.value(0), c.value(1), c.value(2)});
    };
    d.iniciaInclusao = [](TGradeEditavel &g) { g.AbreCombo(g.Linha(), 1); };
    d.lista = [](TGradeEditavel &) {};
    d.grava = [this](TGradeEditavel &) {
      ++gravacoes;
      return true;
    };
    d.fecha = [this](TGradeEditavel &) { ++fechamentos; };
    return d;
  }
};

class TelaGradeEditavelTest : public ::testing::Test {
protected:
  void abre(std::vector<QStringList> linhas)
  {
    tela = std::make_unique<TfrmTeste>(std::move(linhas));
    tela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get()));
  }
  static std::vector<QStringList> tres()
  {
    return {{"BBB4", "DESC BBB4", "06/2024"}, {"AAA3", "DESC AAA3", "09/2024"}, {"CCC3", "DESC CCC3", "03/2024"}};
  }
  QModelIndex celula(int linha, int coluna) const { return tela->Modelo()->index(linha - 1, coluna); }
  QString texto(int linha, int coluna) const { return celula(linha, coluna).data().toString(); }
  QStringList codigos() const
  {
    QStringList out;
    for (int r = 1; r <= tela->Grade().QtdContadas(); ++r)
      out << texto(r, 1);
    return out;
  }
  void clica(int linha, int coluna, Qt::MouseButton botao = Qt::LeftButton)
  {
    QTest::mouseClick(tela->stgrGrade->viewport(), botao, {},
                      tela->stgrGrade->visualRect(celula(linha, coluna)).center());
  }
  void clicaTitulo(int coluna)
  {
    QHeaderView *h = tela->stgrGrade->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2));
  }
  // The open in-place editor (a closed one may still wait for deletion).
  QLineEdit *editor() const
  {
    for (QLineEdit *e : tela->stgrGrade->viewport()->findChildren<QLineEdit *>())
      if (e->isVisible())
        return e;
    return nullptr;
  }

  ScriptedDialogs dialogos;
  std::unique_ptr<TfrmTeste> tela;
};

TEST(MascaraEntrada, GridMasksBecomeQtInputMasksWithTheirBlank)
{
  struct Caso {
    const char *grade, *qt;
  };
  const Caso casos[] = {
      {"99/9999;1;_", "00/0000;_"}, {"999;1;_", "000;_"},           {"99/99/9999;1;_", "00/00/0000;_"},
      {"!99/9999;1;_", "00/0000;_"}, {"00-000;1;*", "99-999;*"}, {"", ""},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(MascaraEntrada(QString::fromLatin1(c.grade)), QString::fromLatin1(c.qt)) << c.grade;
}

// The adapter reports rows, cells, titles and colours consistently through
// loading, sorting, adding (a full grid grows) and removing.
TEST_F(TelaGradeEditavelTest, AdapterStaysConsistentForTheModelTesterAndShowsTheGridsTextsAndColours)
{
  std::vector<QStringList> linhas;
  for (int i = 1; i <= 16; ++i)
    linhas.push_back({QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("D"), "03/2024"});
  abre(linhas);
  TModeloGradeEditavel *modelo = tela->Modelo();
  QAbstractItemModelTester tester(modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);

  EXPECT_EQ(modelo->rowCount(), 16);  // 17 grid rows, the title row is the header
  EXPECT_EQ(modelo->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ação"));
  EXPECT_EQ(texto(1, 0), QStringLiteral("      1"));
  EXPECT_EQ(celula(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
            Qt::AlignLeft);
  EXPECT_EQ(celula(1, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);

  // A full grid grows by a row on Incluir; removing a row then drops the
  // unfilled new row and the removed one.
  tela->btnIncluirAcao->click();
  EXPECT_EQ(modelo->rowCount(), 17);
  tela->Grade().FechaCombo();
  tela->Sincroniza();
  clica(1, 3);
  tela->btnExcluirAcao->click();
  EXPECT_EQ(modelo->rowCount(), 15);
  EXPECT_EQ(texto(1, 1), QStringLiteral("C02"));
  clicaTitulo(1);
  EXPECT_EQ(texto(1, 1), QStringLiteral("C16"));
  for (int linha = 1; linha <= 3; ++linha)
    for (int coluna = 0; coluna < 4; ++coluna) {
      const QColor esperado = tela->Grade().CorCelula(linha, coluna).fundo;
      EXPECT_EQ(celula(linha, coluna).data(Qt::BackgroundRole).value<QColor>(),
                coluna == 0 ? QColor(240, 240, 240) : esperado)
          << linha << "," << coluna;
    }
}

TEST_F(TelaGradeEditavelTest, ColoursComeFromTheGridModelAndOnlyTheCurrentGridCellIsEditable)
{
  abre(tres());
  // Sorted by code: AAA3, BBB4, CCC3; CCC3 is the member's red row.
  ASSERT_EQ(codigos(), (QStringList{"AAA3", "BBB4", "CCC3"}));
  EXPECT_EQ(celula(3, 2).data(Qt::ForegroundRole).value<QColor>(), kVermelho);
  EXPECT_FALSE(celula(1, 2).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(celula(2, 3).data(Qt::BackgroundRole).value<QColor>(), tela->Grade().CorCelula(2, 3).fundo);
  EXPECT_TRUE(celula(2, 3).data(Qt::BackgroundRole).isValid());  // even row

  clica(2, 3);
  EXPECT_TRUE(tela->Modelo()->flags(celula(2, 3)) & Qt::ItemIsEditable);
  EXPECT_FALSE(tela->Modelo()->flags(celula(1, 3)) & Qt::ItemIsEditable);
  clica(2, 2);  // the label column: filled by the screen only
  EXPECT_FALSE(tela->Modelo()->flags(celula(2, 2)) & Qt::ItemIsEditable);
}

// A person's visit: sorting by a title, choosing a code in the combo over a
// cell, typing a month, removing a row and saving with OK.
TEST_F(TelaGradeEditavelTest, AVisitThroughTheWidgetsSortsEditsRemovesAndSaves)
{
  abre(tres());
  EXPECT_EQ(tela->stgrGrade->currentIndex(), celula(1, 1));
  EXPECT_FALSE(tela->cboxGrade->isVisible());

  // Title "Revisão" twice: ascending, then descending; "Item" does nothing.
  clicaTitulo(3);
  EXPECT_EQ(codigos(), (QStringList{"CCC3", "BBB4", "AAA3"}));
  clicaTitulo(3);
  EXPECT_EQ(codigos(), (QStringList{"AAA3", "BBB4", "CCC3"}));
  EXPECT_EQ(tela->Grade().ColunaOrdem(), 3);
  clicaTitulo(0);
  EXPECT_EQ(tela->Grade().ColunaOrdem(), 3);
  clicaTitulo(1);  // the code's ascending index is not current: ascending
  EXPECT_EQ(codigos(), (QStringList{"AAA3", "BBB4", "CCC3"}));

  // The combo opens over the clicked cell with the cell's item; its choice
  // lands in the cell (and the member's label with it).
  clica(2, 1);
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  const QRect area = tela->stgrGrade->visualRect(celula(2, 1));
  EXPECT_EQ(tela->cboxGrade->pos(), tela->stgrGrade->viewport()->mapTo(tela.get(), area.topLeft()));
  EXPECT_EQ(tela->cboxGrade->width(), area.width() + 1);
  EXPECT_EQ(tela->cboxGrade->currentText(), QStringLiteral("BBB4"));
  EXPECT_FALSE(tela->Grade().Alterou());
  QTest::keyClick(tela->cboxGrade, Qt::Key_Down);
  QTest::keyClick(tela->cboxGrade, Qt::Key_Down);
  EXPECT_TRUE(tela->Grade().Alterou());
  QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
  EXPECT_FALSE(tela->cboxGrade->isVisible());
  EXPECT_EQ(tela->Grade().LinhaCombo(), 0);
  EXPECT_EQ(texto(2, 1), QStringLiteral("DDD3"));
  EXPECT_EQ(texto(2, 2), QStringLiteral("DESC DDD3"));

  // The masked editor: typing on the month cell opens it; Enter hands back
  // the blank-padded text.
  clica(3, 3);
  QTest::keyClick(tela->stgrGrade, Qt::Key_0);
  QLineEdit *mes = editor();
  ASSERT_NE(mes, nullptr);
  EXPECT_TRUE(tela->Grade().Editando());
  EXPECT_EQ(mes->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  QTest::keyClicks(mes, QStringLiteral("620"));
  QTest::keyClick(mes, Qt::Key_Return);
  EXPECT_FALSE(tela->Grade().Editando());
  EXPECT_EQ(tela->Grade().Celula(3, 3), QStringLiteral("06/20  "));
  // Not a valid month yet: the row check kept the cursor on the cell.
  EXPECT_EQ(tela->stgrGrade->currentIndex(), celula(3, 3));
  QTest::keyClick(tela->stgrGrade, Qt::Key_1);
  mes = editor();
  ASSERT_NE(mes, nullptr);
  EXPECT_EQ(mes->displayText(), QStringLiteral("1_/____"));
  QTest::keyClicks(mes, QStringLiteral("22025"));
  QTest::keyClick(mes, Qt::Key_Return);
  EXPECT_EQ(tela->Grade().Celula(3, 3), QStringLiteral("12/2025"));

  // Excluir acts on the cursor's row and renumbers.
  clica(1, 3);
  tela->btnExcluirAcao->click();
  EXPECT_EQ(codigos(), (QStringList{"DDD3", "CCC3"}));
  EXPECT_EQ(texto(2, 0), QStringLiteral("      2"));
  EXPECT_EQ(tela->stgrGrade->currentIndex(), celula(1, 2));

  // OK asks, saves on Yes and closes.
  dialogos.answer(true);
  tela->btnOK->click();
  EXPECT_TRUE(dialogos.texts().contains(QStringLiteral("Confirma as alterações realizadas?")));
  EXPECT_EQ(tela->gravacoes, 1);
  EXPECT_EQ(tela->fechamentos, 1);
  EXPECT_FALSE(tela->isVisible());
  EXPECT_EQ(tela->result(), int(QDialog::Rejected));
}

TEST_F(TelaGradeEditavelTest, PopupOpensOnlyOnARowWithAKeyAndNamesTheRowItRemoves)
{
  abre(tres());
  const QPoint vazio = tela->stgrGrade->visualRect(celula(8, 2)).center();
  EXPECT_FALSE(tela->ContextPopup(vazio, tela->stgrGrade->viewport()->mapToGlobal(vazio)));
  EXPECT_FALSE(tela->ppupGrade->isVisible());

  const QPoint cheia = tela->stgrGrade->visualRect(celula(2, 3)).center();
  ASSERT_TRUE(tela->ContextPopup(cheia, tela->stgrGrade->viewport()->mapToGlobal(cheia)));
  EXPECT_TRUE(tela->ppupGrade->isVisible());
  EXPECT_EQ(tela->stgrGrade->currentIndex(), celula(2, 3));
  EXPECT_EQ(tela->miteExcluirAcao->text(), QStringLiteral("&Excluir a ação \"BBB4\""));
  EXPECT_TRUE(tela->miteExcluirAcao->isEnabled());
  tela->ppupGrade->hide();

  // A new row with its code chosen but no month yet: the menu opens, the
  // remove item is plain and disabled.
  tela->btnIncluirAcao->click();
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  EXPECT_EQ(tela->Grade().Linha(), 4);
  EXPECT_EQ(tela->cboxGrade->currentIndex(), 0);
  QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
  EXPECT_EQ(texto(4, 1), QStringLiteral("AAA3"));
  const QPoint nova = tela->stgrGrade->visualRect(celula(4, 2)).center();
  ASSERT_TRUE(tela->ContextPopup(nova, tela->stgrGrade->viewport()->mapToGlobal(nova)));
  EXPECT_EQ(tela->miteExcluirAcao->text(), QStringLiteral("&Excluir a ação"));
  EXPECT_FALSE(tela->miteExcluirAcao->isEnabled());
  tela->ppupGrade->hide();
}

TEST_F(TelaGradeEditavelTest, ButtonsFollowTheMemberAndCloseBoxLeavesWithoutSaving)
{
  abre(tres());
  for (QToolButton *b : {tela->btnIncluirAcao, tela->btnExcluirAcao, tela->btnAtualizarAcao, tela->btnListarAcoes}) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size(), QSize(65, 25));
    EXPECT_FALSE(b->toolTip().isEmpty());
  }
  EXPECT_EQ(tela->btnAtualizarAcao->toolTip(), QStringLiteral("Atualizar a coluna \"Revisão\""));
  EXPECT_EQ(tela->stgrGrade->columnWidth(2), 157);
  EXPECT_EQ(tela->stgrGrade->rowHeight(0), 18);

  // A second click on the month cell opens the grid's editor there.
  clica(2, 3);
  EXPECT_EQ(editor(), nullptr);
  clica(2, 3);
  QLineEdit *mes = editor();
  ASSERT_NE(mes, nullptr);
  EXPECT_EQ(mes->displayText(), QStringLiteral("06/2024"));
  QTest::keyClick(mes, Qt::Key_Return);

  clica(1, 1);
  QTest::keyClick(tela->cboxGrade, Qt::Key_Down);
  QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
  ASSERT_TRUE(tela->Grade().Alterou());
  // Escape is OK while something is unsaved: the code now twice is told
  // and the screen stays open.
  QTest::keyClick(tela.get(), Qt::Key_Escape);
  EXPECT_TRUE(tela->isVisible());
  EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Ação \"BBB4\" já existe.")});
  dialogos.clear();
  tela->close();
  EXPECT_FALSE(tela->isVisible());
  EXPECT_EQ(tela->gravacoes, 0);
  EXPECT_EQ(tela->fechamentos, 1);
  EXPECT_TRUE(dialogos.texts().isEmpty());

  // The next showing reloads what was stored.
  tela->show();
  EXPECT_EQ(codigos(), (QStringList{"AAA3", "BBB4", "CCC3"}));
  EXPECT_FALSE(tela->Grade().Alterou());
}

// Adding a row as a person does: Incluir opens the combo on the first free
// row, the month is typed in the grid's editor, Enter counts the row.
TEST_F(TelaGradeEditavelTest, IncluirThenComboThenTypedMonthCountsTheNewRow)
{
  abre(tres());
  tela->btnIncluirAcao->click();
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  EXPECT_EQ(tela->stgrGrade->currentIndex(), celula(4, 1));
  for (int vez = 0; vez < 3; ++vez)
    QTest::keyClick(tela->cboxGrade, Qt::Key_Down);
  QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
  EXPECT_EQ(texto(4, 1), QStringLiteral("DDD3"));

  clica(4, 3);
  QTest::keyClick(tela->stgrGrade, Qt::Key_0);
  QLineEdit *mes = editor();
  ASSERT_NE(mes, nullptr);
  QTest::keyClicks(mes, QStringLiteral("92024"));
  QTest::keyClick(mes, Qt::Key_Return);
  EXPECT_EQ(tela->Grade().QtdContadas(), 4);
  EXPECT_EQ(texto(4, 0), QStringLiteral("      4"));
  EXPECT_FALSE(tela->Grade().Inserindo());
  EXPECT_EQ(tela->Tabela().RecordCount(), 4);
  EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(QLatin1Char('|')).toStdString();

  // Down from the editor leaves it and moves the cursor; Enter on the code
  // column opens the combo there, the wheel closes it.
  clica(3, 3);
  QTest::keyClick(tela->stgrGrade, Qt::Key_0);
  mes = editor();
  ASSERT_NE(mes, nullptr);
  QTest::keyClicks(mes, QStringLiteral("62025"));
  QTest::keyClick(mes, Qt::Key_Down);
  EXPECT_EQ(tela->Grade().Celula(3, 3), QStringLiteral("06/2025"));
  EXPECT_EQ(tela->stgrGrade->currentIndex(), celula(4, 3));
  // Left stops before the fixed Item column; a click there moves nothing.
  for (int vez = 0; vez < 3; ++vez)
    QTest::keyClick(tela->stgrGrade, Qt::Key_Left);
  ASSERT_EQ(tela->stgrGrade->currentIndex(), celula(4, 1));
  clica(2, 0);
  ASSERT_EQ(tela->stgrGrade->currentIndex(), celula(4, 1));
  EXPECT_EQ(tela->Grade().Linha(), 4);
  QTest::keyClick(tela->stgrGrade, Qt::Key_Return);
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  EXPECT_EQ(tela->cboxGrade->currentText(), QStringLiteral("DDD3"));
  QWheelEvent roda(QPointF(5, 5), tela->stgrGrade->viewport()->mapToGlobal(QPoint(5, 5)), {}, QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(tela->stgrGrade->viewport(), &roda);
  EXPECT_FALSE(tela->cboxGrade->isVisible());
  EXPECT_FALSE(tela->Grade().ComboArmado());
}

// A code chosen twice: the row check's message, and the combo box, already
// open over the clicked cell, moves to the row to fix.
TEST_F(TelaGradeEditavelTest, ADuplicateCodeMovesTheOpenComboToTheRowToFix)
{
  abre(tres());
  clica(2, 1);
  QTest::keyClick(tela->cboxGrade, Qt::Key_Up);
  QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
  ASSERT_EQ(texto(2, 1), QStringLiteral("AAA3"));
  clica(3, 1);
  EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Ação \"AAA3\" já existe.")});
  ASSERT_EQ(tela->Grade().LinhaCombo(), 2);
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  const QRect area = tela->stgrGrade->visualRect(celula(2, 1));
  EXPECT_EQ(tela->cboxGrade->pos(), tela->stgrGrade->viewport()->mapTo(tela.get(), area.topLeft()));
  EXPECT_EQ(tela->stgrGrade->currentIndex(), celula(2, 1));
}

// Exit is the focus going to another control: the combo's own list opening
// or another window taking the focus leave it open.
TEST_F(TelaGradeEditavelTest, ComboExitsOnlyWhenTheFocusMovesToAnotherControl)
{
  abre(tres());
  clica(1, 1);
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  for (int vez = 0; vez < 3; ++vez)
    QTest::keyClick(tela->cboxGrade, Qt::Key_Down);
  for (Qt::FocusReason motivo : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
    QFocusEvent saida(QEvent::FocusOut, motivo);
    QCoreApplication::sendEvent(tela->cboxGrade, &saida);
    EXPECT_TRUE(tela->cboxGrade->isVisible()) << motivo;
  }
  EXPECT_EQ(texto(1, 1), QStringLiteral("AAA3"));
  QFocusEvent saida(QEvent::FocusOut, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(tela->cboxGrade, &saida);
  EXPECT_FALSE(tela->cboxGrade->isVisible());
  EXPECT_EQ(texto(1, 1), QStringLiteral("DDD3"));
  EXPECT_EQ(texto(1, 2), QStringLiteral("DESC DDD3"));

  // A typed code arrives in upper case; one the member refuses keeps the
  // combo open.
  clica(2, 1);
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  tela->cboxGrade->lineEdit()->clear();
  QTest::keyClicks(tela->cboxGrade->lineEdit(), QStringLiteral("xyzw11"));
  QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
  EXPECT_TRUE(tela->cboxGrade->isVisible());
  EXPECT_EQ(texto(2, 1), QStringLiteral("BBB4"));
  QTest::keyClick(tela->cboxGrade->lineEdit(), Qt::Key_Backspace);
  QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
  EXPECT_FALSE(tela->cboxGrade->isVisible());
  EXPECT_EQ(texto(2, 1), QStringLiteral("XYZW1"));
}

// The combo open over a cell and a red member row, for a person to look at.
TEST_F(TelaGradeEditavelTest, ScreenshotWithTheComboOpen)
{
  if (qEnvironmentVariableIsEmpty("VELBROOK_SCREENSHOT_DIR"))
    GTEST_SKIP() << "VELBROOK_SCREENSHOT_DIR não definido";
  // The program's start-up finds the icon theme; the buttons show its images.
  Desktop::InstalaTemaIcones();
  abre(tres());
  tela->setWindowTitle(QStringLiteral("Grade de teste"));
  tela->move(20, 20);
  clicaTitulo(3);
  clica(2, 1);
  tela->cboxGrade->showPopup();
  SalvaImagemTela(tela.get(), QStringLiteral("grade-combo"));
  tela->cboxGrade->hidePopup();
  // The masked editor open on a month, half typed.
  clica(3, 3);
  QTest::keyClick(tela->stgrGrade, Qt::Key_1);
  SalvaImagemTela(tela.get(), QStringLiteral("grade-editor"));
}

}  // namespace
