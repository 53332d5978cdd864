// The test build's check that no shared query of the data module keeps a
// selection open past a user event (tests/support/SelecoesCompartilhadas).

#include "core/data/Tabelas.h"
#include "platform/Dialogs.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SelecoesCompartilhadas.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest-spi.h>
#include <memory>

namespace {

// A screen with a button, a field and a menu item, each running `acao` when
// the user presses it, types Enter in it or chooses it.
class Tela : public QWidget {
public:
  explicit Tela(std::function<void()> acao) : m_acao(std::move(acao))
  {
    setObjectName(QStringLiteral("frmToy"));
    auto *layout = new QVBoxLayout(this);
    botao = new QPushButton(QStringLiteral("Executa"), this);
    botao->setObjectName(QStringLiteral("bbtnExecuta"));
    campo = new QLineEdit(this);
    campo->setObjectName(QStringLiteral("editCampo"));
    layout->addWidget(botao);
    layout->addWidget(campo);
    item = new QAction(QStringLiteral("Executa"), this);
    item->setObjectName(QStringLiteral("actExecuta"));
    addAction(item);
    connect(botao, &QPushButton::clicked, this, [this] { m_acao(); });
    connect(campo, &QLineEdit::returnPressed, this, [this] { m_acao(); });
    connect(item, &QAction::triggered, this, [this] { m_acao(); });
    show();
  }
  QPushButton *botao;
  QLineEdit *campo;
  QAction *item;

private:
  std::function<void()> m_acao;
};

void abre(TQuery &q, const QString &sql)
{
  q.SqlClear();
  q.SqlAdd(sql);
  q.Open();
}

QString selecao(const TQuery &q)
{
  return q.Nome().startsWith(QLatin1String("ib")) ? QStringLiteral("select 1 from RDB$DATABASE")
                                                  : QStringLiteral("select 1");
}

class SelecoesCompartilhadas : public LocalDataModuleTest {};

// How a test gives the user's step: a mouse click, Enter typed in a field,
// a click or a menu item through its own call (no event).
const std::pair<const char *, std::function<void(Tela &)>> kPassos[] = {
    {"mouse", [](Tela &t) { QTest::mouseClick(t.botao, Qt::LeftButton); }},
    {"teclado", [](Tela &t) { QTest::keyClick(t.campo, Qt::Key_Return); }},
    {"click()", [](Tela &t) { t.botao->click(); }},
    {"trigger()", [](Tela &t) { t.item->trigger(); }},
};

TEST_F(SelecoesCompartilhadas, ASharedQueryLeftOpenByAUserStepFailsTheTestNamingIt)
{
  for (TQuery *q : m_dtm->Compartilhadas()) {
    for (const auto &[passo, faz] : kPassos) {
      SCOPED_TRACE(q->Nome().toStdString() + " " + passo);
      Tela tela([q] { abre(*q, selecao(*q)); });
      const std::string nome = q->Nome().toStdString();
      EXPECT_NONFATAL_FAILURE(faz(tela), nome + " ficou com uma seleção aberta");
      EXPECT_TRUE(q->Active());
      q->Close();
      // Seen closed, so that the next step's opening is named again.
      VerificaCompartilhadasFechadas(QStringLiteral("entre os passos"));
    }
  }
}

TEST_F(SelecoesCompartilhadas, OpenReadCloseAndAScreensOwnQueryPass)
{
  std::unique_ptr<TQuery> propriaLocal = m_dtm->CriaConsultaLocal(QStringLiteral("frmToy"));
  std::unique_ptr<TQuery> propriaRemota = m_dtm->CriaConsultaRemota(QStringLiteral("TfrmToy"));
  EXPECT_EQ(propriaLocal->Nome(), QStringLiteral("ibqeryToy"));
  EXPECT_EQ(propriaRemota->Nome(), QStringLiteral("fdqeryToy"));
  int linhas = 0;
  Tela tela([&] {
    for (TQuery *q : m_dtm->Compartilhadas()) {
      abre(*q, selecao(*q));
      for (; !q->Eof(); q->Next())
        ++linhas;
      q->Close();
    }
    // The screen's own selection stays open for the user's next step.
    abre(*propriaLocal, QStringLiteral("select 1 from RDB$DATABASE"));
    abre(*propriaRemota, QStringLiteral("select 1"));
  });
  for (const auto &[passo, faz] : kPassos) {
    SCOPED_TRACE(passo);
    faz(tela);
    EXPECT_TRUE(propriaLocal->Active());
    EXPECT_TRUE(propriaRemota->Active());
  }
  EXPECT_GT(linhas, 0);
  EXPECT_TRUE(CompartilhadasAbertas().isEmpty());
}

// A query still open is named once; closed and opened again, once more. A
// selection open while a dialog of the same routine is answered is the
// routine's own business until it returns.
TEST_F(SelecoesCompartilhadas, AQueryIsNamedOnceWhileItStaysOpenAndNotInsideTheRoutine)
{
  TQuery &q = m_dtm->ibqeryAuxiliarC();
  Tela tela([&] { abre(q, selecao(q)); });
  EXPECT_NONFATAL_FAILURE(
      {
        QTest::mouseClick(tela.botao, Qt::LeftButton);
        QTest::keyClick(tela.campo, Qt::Key_Return);
        tela.botao->click();
      },
      "ibqeryAuxiliarC ficou com uma seleção aberta");
  q.Close();
  EXPECT_NONFATAL_FAILURE(tela.botao->click(), "ibqeryAuxiliarC ficou com uma seleção aberta");
  q.Close();

  // The routine keeps the selection open while the user answers its form,
  // and closes it before it returns.
  QStringList abertasNoFormulario;
  Tela rotina([&] {
    abre(q, selecao(q));
    QDialog formulario;
    new QLineEdit(&formulario);
    Dialogs::Executa(formulario);
    abertasNoFormulario = CompartilhadasAbertas();
    q.Close();
  });
  m_dialogos->onModal([](QDialog &d) {
    QTest::keyClicks(d.findChild<QLineEdit *>(), QStringLiteral("abc"));
    return static_cast<int>(QDialog::Accepted);
  });
  // Clicked by the test itself: the typing on the form is the only event.
  rotina.botao->click();
  EXPECT_EQ(m_dialogos->modalsRun(), 1);
  EXPECT_EQ(abertasNoFormulario, QStringList{QStringLiteral("ibqeryAuxiliarC")});
  EXPECT_FALSE(q.Active());
}

}  // namespace
