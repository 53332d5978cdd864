#include "core/base/Global.h"
#include "core/widgets/LimiteColunas.h"
#include "core/data/Tabelas.h"
#include "core/widgets/TelaNavegacao.h"
#include "tests/support/Imagens.h"
#include "tests/support/DataModuleFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

namespace {

void executaSql(const QString &sql, const std::function<void(TQuery &)> &parametros)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  q.SqlClear();
  q.SqlAdd(sql);
  parametros(q);
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().CommitRetaining();
}

// A toy sector register: the name, and the code searched as a number.
TDescricaoNavegacao descricaoToy()
{
  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmToySetores");
  d.nome = QStringLiteral("frmToySetores");
  d.legenda = [] { return QStringLiteral("Setores de Ações"); };
  d.select = QStringLiteral("select IDF_SETOR,\n       DES_SETOR\n  from SETOR");
  d.ordem = QStringLiteral("DES_SETOR");
  TCampoNavegacao des;
  des.nome = QStringLiteral("editDesSetor");
  des.rotulo = QStringLiteral("Descrição");
  des.tamanho = 60;
  des.coluna = des.colunaPesquisa = QStringLiteral("DES_SETOR");
  des.obrigatorio = true;
  TCampoNavegacao idf;
  idf.nome = QStringLiteral("editIdfSetor");
  idf.rotulo = QStringLiteral("Código");
  idf.coluna = idf.colunaPesquisa = QStringLiteral("IDF_SETOR");
  idf.tipo = QStringLiteral("N");
  idf.soPesquisa = true;
  TCampoNavegacao ativo;
  ativo.nome = QStringLiteral("cboxIdcAtivo");
  ativo.rotulo = QStringLiteral("Ativo?");
  ativo.controle = TCampoNavegacao::Controle::Combo;
  ativo.itens = {QStringLiteral("SIM"), QStringLiteral("NÃO")};
  d.campos = {des, idf, ativo};
  d.inclui = [](TControleNavegacao &c) {
    executaSql(QStringLiteral("insert into SETOR (DES_SETOR) values (:DesSetor)"),
               [&](TQuery &q) { q.ParamByName(QStringLiteral("DesSetor")).AsString(c.Texto(0)); });
    return true;
  };
  TBotaoNavegacao navegador;
  navegador.nome = QStringLiteral("bbtnNavegador");
  navegador.palavra = QStringLiteral("Navegador");
  navegador.legenda = QStringLiteral("&Web");
  navegador.dica = QStringLiteral("Abre a página do setor");
  navegador.vinculado = true;
  d.botoes = {navegador};
  return d;
}

class TelaNavegacao : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'Energia Elétrica')"),
                  QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (31, 'Construção Civil')")});
  }

  static bool negrito(QPushButton *b) { return b->font().bold(); }
  static QColor cor(QPushButton *b) { return b->palette().color(QPalette::Active, QPalette::ButtonText); }
};

TEST_F(TelaNavegacao, RendersTheDescriptionAndForwardsEveryEvent)
{
  TfrmNavegacao f(descricaoToy());
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Setores de Ações"));
  EXPECT_EQ(f.objectName(), QStringLiteral("frmToySetores"));

  struct Botao {
    const char *palavra, *nome;
    const char16_t *legenda, *dica;
  } barra[] = {
      {"Sel", "bbtnSeleciona", u"&Sel", u"Seleciona registros de acordo com critérios"},
      {"Pri", "bbtnPrimeiro", u"&Pri", u"Mostra o primeiro registro"},
      {"prX", "bbtnProximo", u"pr&X", u"Mostra o próximo registro"},
      {"Ant", "bbtnAnterior", u"&Ant", u"Mostra o registro anterior"},
      {"Ult", "bbtnUltimo", u"&Ult", u"Mostra o último registro"},
      {"Inc", "bbtnInclui", u"&Inc", u"Inclui um novo registro"},
      {"Rem", "bbtnRemove", u"&Rem", u"Remove o registro atual"},
      {"Lis", "bbtnLista", u"&Lis", u"Lista os registros selecionados"},
      {"Navegador", "bbtnNavegador", u"&Web", u"Abre a página do setor"},
  };
  for (const Botao &b : barra) {
    QPushButton *w = f.Botao(QString::fromLatin1(b.palavra));
    ASSERT_NE(w, nullptr) << b.palavra;
    EXPECT_EQ(w->objectName(), QString::fromLatin1(b.nome));
    EXPECT_EQ(w->text(), QString::fromUtf16(b.legenda));
    EXPECT_EQ(w->toolTip(), QString::fromUtf16(b.dica));
    EXPECT_EQ(w->width(), 65) << b.palavra;
    EXPECT_EQ(w->isEnabled(), std::string("Sel Inc").find(b.palavra) != std::string::npos) << b.palavra;
    EXPECT_EQ(negrito(w), std::string(b.palavra) == "Sel") << b.palavra;
  }
  EXPECT_EQ(cor(f.Botao(QStringLiteral("Sel"))), QColor(0, 0, 128));
  // A disabled button keeps the style's grey.
  EXPECT_EQ(f.Botao(QStringLiteral("Pri"))->palette().color(QPalette::Disabled, QPalette::ButtonText),
            QPalette().color(QPalette::Disabled, QPalette::ButtonText));
  EXPECT_EQ(f.Rotulo(0)->text(), QStringLiteral("Descrição"));
  EXPECT_EQ(LimiteCaracteres(qobject_cast<QLineEdit *>(f.Campo(0))), 60);
  EXPECT_EQ(f.focusWidget(), f.Campo(0));
  SalvaImagemTela(&f, QStringLiteral("navegacao-selecao"));

  // Enter and Down act as Tab in the fields.
  f.Campo(0)->setFocus();
  QTest::keyClick(f.Campo(0), Qt::Key_Return);
  EXPECT_EQ(f.focusWidget(), f.Campo(1));
  QTest::keyClick(f.Campo(1), Qt::Key_Down);
  EXPECT_EQ(f.focusWidget(), f.Campo(2));
  // In a combo box Down picks the next item; Enter moves on.
  auto *combo = qobject_cast<QComboBox *>(f.Campo(2));
  combo->setCurrentIndex(0);
  QTest::keyClick(combo->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(combo->currentText(), QStringLiteral("NÃO"));
  EXPECT_EQ(f.focusWidget(), combo);
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(f.focusWidget(), f.btnFechar);
  combo->setCurrentIndex(-1);

  // A typed criterion, then Sel: the first match, prX pressed and focused.
  // Typed text with accents goes in as the edit's input (the test keyboard
  // knows ASCII only).
  qobject_cast<QLineEdit *>(f.Campo(0))->insert(QStringLiteral("ção"));
  f.Botao(QStringLiteral("Sel"))->click();
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("Construção Civil"));
  EXPECT_EQ(f.sbarNavegacao->currentMessage(), QStringLiteral("1/1 registro(s) selecionado(s)"));
  EXPECT_FALSE(f.Botao(QStringLiteral("prX"))->isEnabled());
  EXPECT_TRUE(f.Botao(QStringLiteral("Navegador"))->isEnabled());
  EXPECT_EQ(f.focusWidget(), f.Botao(QStringLiteral("Sel")));

  // Every sector: three, the pressed look moves to prX.
  f.Botao(QStringLiteral("Sel"))->click();
  EXPECT_TRUE(f.TextoCampo(0).isEmpty());
  f.Botao(QStringLiteral("Sel"))->click();
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("Construção Civil"));
  EXPECT_EQ(f.TextoCampo(1), QStringLiteral("31"));
  EXPECT_EQ(f.sbarNavegacao->currentMessage(), QStringLiteral("1/3 registro(s) selecionado(s)"));
  EXPECT_TRUE(negrito(f.Botao(QStringLiteral("prX"))));
  EXPECT_FALSE(negrito(f.Botao(QStringLiteral("Sel"))));
  EXPECT_EQ(f.focusWidget(), f.Botao(QStringLiteral("prX")));
  f.Botao(QStringLiteral("prX"))->click();
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("Energia Elétrica"));
  EXPECT_TRUE(f.Botao(QStringLiteral("Pri"))->isEnabled());
  SalvaImagemTela(&f, QStringLiteral("navegacao-consulta"));
  // The code is a criterion only: entered while browsing, the focus goes to the bar.
  // (The wait box of Sel took the activation away.)
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Campo(1)->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.focusWidget(), f.Botao(QStringLiteral("Sel")));

  // Inc, a name, Inc: stored without a question, counted in the status bar.
  f.Botao(QStringLiteral("Inc"))->click();
  EXPECT_TRUE(f.TextoCampo(0).isEmpty());
  QTest::keyClicks(f.Campo(0), QStringLiteral("Sa"));
  qobject_cast<QLineEdit *>(f.Campo(0))->insert(QStringLiteral("úde"));
  SalvaImagemTela(&f, QStringLiteral("navegacao-inclusao"));
  f.Botao(QStringLiteral("Inc"))->click();
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from SETOR where DES_SETOR = 'Saúde'")), QStringLiteral("1"));
  EXPECT_EQ(f.sbarNavegacao->currentMessage(), QStringLiteral("1 registro(s) incluído(s)"));
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();

  // Fechar with the fields empty in inclusion closes at once, as Cancel.
  f.btnFechar->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Rejected);

  // Shown again: selection mode with empty fields.
  f.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.Estado().idc_selecao);
  EXPECT_TRUE(f.TextoCampo(0).isEmpty());
  EXPECT_FALSE(f.Botao(QStringLiteral("Lis"))->isEnabled());
  f.close();
}

TEST_F(TelaNavegacao, TheScreensFieldRulesAFooterButtonAndAMemosLimit)
{
  TDescricaoNavegacao d = descricaoToy();
  d.campos[1].soPesquisa = false;
  TCampoNavegacao obs;
  obs.nome = QStringLiteral("reditDesObservacao");
  obs.rotulo = QStringLiteral("Observação");
  obs.controle = TCampoNavegacao::Controle::Memo;
  obs.tamanho = 10;
  d.campos << obs;
  // Leaving a typed name locks the code, answers "NÃO" and goes to the
  // combo box; entering the combo box empty gives "SIM".
  d.saiCampo = [](TControleNavegacao &c, int campo) {
    if (campo != 0 || c.Texto(0).isEmpty())
      return QString();
    c.HabilitaCampo(1, false);
    c.DefineTexto(2, QString::fromUtf16(u"NÃO"));
    return QStringLiteral("cboxIdcAtivo");
  };
  d.entraCampo = [](TControleNavegacao &c, int campo) {
    if (campo == 2 && c.Texto(2).isEmpty())
      c.DefineTexto(2, QStringLiteral("SIM"));
    return QString();
  };
  int importacoes = 0;
  TBotaoNavegacao importar;
  importar.nome = QStringLiteral("btnImportar");
  importar.palavra = QStringLiteral("Importar");
  importar.legenda = QStringLiteral("Importar");
  importar.rodape = true;
  importar.acao = [&](TControleNavegacao &) { ++importacoes; };
  d.botoes = {importar};
  TfrmNavegacao f(d);
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

  // The footer button sits by Fechar, off the bar, which alone sets the
  // least width; it still acts through the controller.
  QPushButton *b = f.Botao(QStringLiteral("Importar"));
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(f.pnlBotoes->isAncestorOf(b));
  EXPECT_EQ(b->geometry().center().y(), f.btnFechar->geometry().center().y());
  EXPECT_LT(b->x(), f.btnFechar->x());
  EXPECT_EQ(f.minimumWidth(), 8 * 67 + 24);
  b->click();
  EXPECT_EQ(importacoes, 1);
  EXPECT_TRUE(negrito(b));

  // Entering the combo box empty: its default shows.
  f.Campo(2)->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.TextoCampo(2), QStringLiteral("SIM"));
  // Left empty, the name changes nothing; typed, its rule runs on leaving.
  auto *combo = qobject_cast<QComboBox *>(f.Campo(2));
  combo->setCurrentIndex(-1);
  f.Campo(0)->setFocus();
  QTest::keyClick(f.Campo(0), Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.focusWidget(), f.Campo(1));
  EXPECT_TRUE(f.Campo(1)->isEnabled());
  f.Campo(0)->setFocus();
  QTest::keyClicks(f.Campo(0), QStringLiteral("Bancos"));
  QTest::keyClick(f.Campo(0), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.Campo(1)->isEnabled());
  EXPECT_EQ(f.TextoCampo(2), QString::fromUtf16(u"NÃO"));
  EXPECT_EQ(f.focusWidget(), combo);
  // A popup taking the focus is no leaving: the name's rule does not run.
  f.Campo(0)->setFocus();
  QCoreApplication::processEvents();
  combo->setCurrentIndex(0);
  combo->showPopup();
  QCoreApplication::processEvents();
  combo->hidePopup();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.TextoCampo(2), QStringLiteral("SIM"));

  // A memo keeps to its size, typed or pasted.
  auto *memo = qobject_cast<QPlainTextEdit *>(f.Campo(3));
  ASSERT_NE(memo, nullptr);
  memo->setFocus();
  memo->insertPlainText(QStringLiteral("0123456789abc"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("0123456789"));
  QTest::keyClicks(memo, QStringLiteral("xy"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("0123456789"));
  f.close();
}

// A value the screen gives a box on entering it ("SIM" for an empty
// "Ativo?") is selected, however the box is entered, so that the value the
// user types replaces it; a name typed before keeps the caret at its end.
TEST_F(TelaNavegacao, AValueGivenOnEnteringIsReplacedByWhatIsTyped)
{
  TDescricaoNavegacao d = descricaoToy();
  d.campos[1].soPesquisa = false;
  d.entraCampo = [](TControleNavegacao &c, int campo) {
    if (campo == 2 && c.Texto(2).isEmpty())
      c.DefineTexto(2, QStringLiteral("SIM"));
    return QString();
  };
  TfrmNavegacao f(d);
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  auto *combo = qobject_cast<QComboBox *>(f.Campo(2));
  ASSERT_NE(combo, nullptr);
  enum class Entrada { Tab, Enter, Clique, Programa };
  for (const Entrada entrada : {Entrada::Tab, Entrada::Enter, Entrada::Clique, Entrada::Programa}) {
    SCOPED_TRACE(static_cast<int>(entrada));
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    f.Campo(1)->setFocus();
    QCoreApplication::processEvents();
    switch (entrada) {
    case Entrada::Tab: QTest::keyClick(f.Campo(1), Qt::Key_Tab); break;
    case Entrada::Enter: QTest::keyClick(f.Campo(1), Qt::Key_Return); break;
    case Entrada::Clique:
      QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {},
                        QPoint(combo->lineEdit()->width() - 4, combo->lineEdit()->height() / 2));
      break;
    case Entrada::Programa: combo->setFocus(); break;
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(f.focusWidget(), combo);
    ASSERT_EQ(f.TextoCampo(2), QStringLiteral("SIM"));
    QTest::keyClicks(combo, QString::fromUtf16(u"NÃO"));
    EXPECT_EQ(f.TextoCampo(2), QString::fromUtf16(u"NÃO"));
    // Entered again with a value of its own, the box gives none.
    f.Campo(1)->setFocus();
    QCoreApplication::processEvents();
    combo->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.TextoCampo(2), QString::fromUtf16(u"NÃO"));
  }

  // The user's own text: entered, the caret goes after it.
  auto *nome = qobject_cast<QLineEdit *>(f.Campo(0));
  nome->setText(QStringLiteral("Bancos"));
  f.Campo(1)->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(f.Campo(1), Qt::Key_Tab, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  ASSERT_EQ(f.focusWidget(), nome);
  QTest::keyClicks(nome, QStringLiteral(" e Seguros"));
  EXPECT_EQ(nome->text(), QStringLiteral("Bancos e Seguros"));
  f.close();
}

}  // namespace
