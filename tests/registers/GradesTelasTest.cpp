// The three registers edited in a grid (black list, portfolio stocks,
// holidays), each through its own widgets: what holds for every one of them.

#include "core/base/Global.h"
#include "registers/AcoesCarteira.h"
#include "registers/AcoesListaNegra.h"
#include "registers/Feriados.h"
#include "registers/Registro.h"
#include "tests/registers/CadastroAcoesFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

class GradesTelas : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    CadastroAcoesTeste::preparaTeste();
    g_idf_usuario = 7;
    g_idc_alterou.fill(false);
    // Neighbouring rows that differ in every column a stale editor could
    // write into.
    executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCD3', 7, '2024-03-01')"),
                  QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCD4', 7, '2023-12-01')"),
                  QStringLiteral("insert into ACAO_LISTA_NEGRA values ('EFGH3', 7, '2024-03-01')"),
                  QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM,"
                                 " IDF_USUARIO, COD_MERCADO, IDC_ATIVA) values (1, 'CORRETORA X', 'MENSAL', 7, 0, 'S')"),
                  QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'ABCD3', 50)"),
                  QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'ABCD4', 30)"),
                  QStringLiteral("insert into ACAO_CART_RECOM values (1, 7, 0, '2024-03-01', 'EFGH3', 20)")});
    g_acocar.idf_cart_recom = 1;
    g_acocar.des_cart_recom = QStringLiteral("CORRETORA X");
    g_acocar.nom_cart_recom = QStringLiteral("MENSAL");
    g_acocar.idc_ativa = QStringLiteral("S");
    RegistraTelasCadastros();
  }

  TfrmGradeEditavel *abre(const char *classe)
  {
    auto *t = qobject_cast<TfrmGradeEditavel *>(ObtemTela(QString::fromLatin1(classe)));
    EXPECT_NE(t, nullptr) << classe;
    if (!t)
      return nullptr;
    t->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(t));
    return t;
  }
  static QModelIndex celula(TfrmGradeEditavel &t, int linha, int coluna)
  {
    return t.Modelo()->index(linha - 1, coluna);
  }
  static void clica(TfrmGradeEditavel &t, int linha, int coluna)
  {
    QTest::mouseClick(t.stgrGrade->viewport(), Qt::LeftButton, {},
                      t.stgrGrade->visualRect(celula(t, linha, coluna)).center());
  }
  static QLineEdit *editor(TfrmGradeEditavel &t)
  {
    for (QLineEdit *e : t.stgrGrade->viewport()->findChildren<QLineEdit *>())
      if (e->isVisible())
        return e;
    return nullptr;
  }
  // The data cells of the counted rows, one text per row.
  static QStringList linhas(const TGradeEditavel &g)
  {
    QStringList out;
    for (int r = 1; r <= g.QtdContadas(); ++r)
      out << g.CelulasDados(r).join(u'|');
    return out;
  }
  static QStringList registros(TGradeEditavel &g)
  {
    QStringList out;
    for (int i = 0; i < g.Tabela().RecordCount(); ++i)
      out << g.Descricao().chave(g.Descricao().celulas(g.Tabela(), i));
    out.sort();
    return out;
  }
};

// Row 2's cell being edited (its combo box open with another item chosen,
// or its editor open with a key typed), the user removes the row with the
// button or the menu: row 2 goes, whatever was being typed over it with it,
// and no other row changes, also once the focus moves on.
TEST_F(GradesTelas, ExcluirRemovesTheRowTheUserIsOn)
{
  for (const char *classe : {"TfrmAcoesListaNegra", "TfrmAcoesCarteira", "TfrmFeriados"}) {
    TfrmGradeEditavel *t = abre(classe);
    ASSERT_NE(t, nullptr);
    const TDescricaoGrade &d = t->Grade().Descricao();
    for (int coluna = 1; coluna < d.colunas.size(); ++coluna) {
      if (d.colunas[coluna].editor == TColunaGrade::Editor::Tela)
        continue;
      for (const bool peloMenu : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1, coluna %2%3")
                         .arg(QString::fromLatin1(classe))
                         .arg(coluna)
                         .arg(peloMenu ? QStringLiteral(", menu") : QString())
                         .toStdString());
        t->show();
        TGradeEditavel &g = t->Grade();
        ASSERT_GE(g.QtdContadas(), 3);
        QStringList esperadas = linhas(g);
        const QString chave = d.chave(g.CelulasDados(2));
        esperadas.removeAt(1);
        QStringList chaves = registros(g);
        chaves.removeOne(chave);

        clica(*t, 2, coluna);
        if (d.colunas[coluna].editor == TColunaGrade::Editor::Combo) {
          ASSERT_TRUE(t->cboxGrade->isVisible());
          QTest::keyClick(t->cboxGrade, Qt::Key_Down);
        } else {
          clica(*t, 2, coluna);
          ASSERT_NE(editor(*t), nullptr);
          QTest::keyClick(editor(*t), Qt::Key_1);
        }
        if (peloMenu) {
          const QPoint ponto = t->stgrGrade->visualRect(celula(*t, 2, d.colunaExcluir)).center();
          ASSERT_TRUE(t->ContextPopup(ponto, t->stgrGrade->viewport()->mapToGlobal(ponto)));
          t->ppupGrade->hide();
          t->miteExcluirAcao->trigger();
        } else {
          t->btnExcluirAcao->click();
        }
        EXPECT_FALSE(t->cboxGrade->isVisible());
        EXPECT_EQ(editor(*t), nullptr);
        EXPECT_EQ(g.Linha(), 2);
        clica(*t, 1, d.colunaExcluir);
        EXPECT_EQ(linhas(g), esperadas);
        EXPECT_EQ(registros(g), chaves);
        t->reject();
      }
    }
  }
}

}  // namespace
