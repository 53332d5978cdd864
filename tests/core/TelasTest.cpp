/*
 * Checks the registry through which screens, menu actions and quote services are looked up by name
 * or number. A test registers what it needs, asks for it through MostraTela, ExecutaAcao, Cotacoes
 * or the main window, and looks at the result or at the reported failure. The registrations are
 * shared by the whole process, so the fixture clears them after each test.
 */
#include "core/app/MenuPrincipal.h"
#include "core/widgets/JanelaPrincipal.h"
#include "core/widgets/ServicosCotacoes.h"
#include "core/widgets/Telas.h"
#include "tests/support/FalhasRegistro.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDialog>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

class Telas : public ::testing::Test {
protected:
  void TearDown() override
  {
    LiberaTelas();
    LimpaRegistro();
    LimpaServicosCotacoes();
  }
};

TEST_F(Telas, AnUnregisteredScreenOrActionFailsTheTestThatAsksForIt)
{
  // The macro passes only if the statement raises exactly one nonfatal failure containing the
  // text, so a request that reported twice would fail here as well.
  EXPECT_NONFATAL_FAILURE(MostraTela(QStringLiteral("TfrmInexistente")),
                          "Tela não registrada: TfrmInexistente");
  EXPECT_NONFATAL_FAILURE(ExecutaAcao(14), "Ação não registrada: item 14");
  EXPECT_NONFATAL_FAILURE(Cotacoes().TemCotacao(), "Serviço de cotações não registrado: TemCotacao");
}

TEST_F(Telas, RequestsForWhatIsMissingAnswerAsFailuresAndAreCollectedWhenExpected)
{
  // While this object exists, missing registrations are gathered in its list instead of failing
  // the test.
  FalhasRegistroEsperadas esperadas;
  EXPECT_EQ(MostraTela(QStringLiteral("TfrmInexistente")), int(QDialog::Rejected));
  EXPECT_EQ(ObtemTela(QStringLiteral("TfrmInexistente")), nullptr);
  EXPECT_FALSE(ExecutaAcao(14));
  EXPECT_FALSE(Cotacoes().SemArquivoCotahist());
  EXPECT_FALSE(Cotacoes().ExecutaAbrirImporta(QStringLiteral("I")));
  // A registration that leaves an entry empty is itself a fault.
  ServicosCotacoes parcial;
  parcial.TemCotacao = [] { return true; };
  RegistraServicosCotacoes(parcial);
  // The partial registration still takes effect: the one service supplied answers and adds nothing
  // to the list, although the set as a whole does not count as registered.
  EXPECT_TRUE(Cotacoes().TemCotacao());
  EXPECT_FALSE(ServicosCotacoesRegistrados());
  EXPECT_EQ(esperadas.falhas,
            (QStringList{QStringLiteral("Tela não registrada: TfrmInexistente"),
                         QStringLiteral("Tela não registrada: TfrmInexistente"),
                         QStringLiteral("Ação não registrada: item 14"),
                         QStringLiteral("Serviço de cotações não registrado: SemArquivoCotahist"),
                         QStringLiteral("Serviço de cotações não registrado: ExecutaAbrirImporta"),
                         QStringLiteral("Registro incompleto dos serviços de cotações.")}));
}

TEST_F(Telas, TheMainWindowEnablesExactlyTheRegisteredItemsAndRunsTheirActions)
{
  QList<int> executadas;
  // The actions are registered before the window is made, as it reads the registry then. Each one
  // records its own number, so the order of the triggers can be compared at the end.
  for (int item : {4, 13, 23, 33})
    RegistraAcao(item, QString(), [&executadas, item] { executadas << item; });
  TfrmMenuPrincipal menu;
  EXPECT_EQ(menu.ItensHabilitados(), AcoesRegistradas());
  EXPECT_EQ(AcoesRegistradas(), (QList<int>{4, 13, 23, 33}));
  // Toolbar twins follow their items, the two without a number of their own too.
  EXPECT_TRUE(menu.BotaoMenu(4)->isEnabled());
  EXPECT_TRUE(menu.BotaoMenu(13)->isEnabled());
  EXPECT_FALSE(menu.BotaoMenu(12)->isEnabled());
  EXPECT_TRUE(menu.tbtnTrocaPerfil->isEnabled());
  EXPECT_FALSE(menu.tbtnFiltrosAcoes->isEnabled());
  EXPECT_FALSE(menu.miteDesdobra->isEnabled());
  // Sair is enabled although no action was registered for it.
  EXPECT_TRUE(menu.miteSair->isEnabled());

  menu.miteAcoes->trigger();
  menu.tbtnCotacoesSetores->trigger();
  menu.tbtnTrocaPerfil->trigger();
  menu.miteErrosSistema->trigger();
  EXPECT_EQ(executadas, (QList<int>{4, 13, 23, 33}));

  // A registration after the window was made shows once the window is told.
  RegistraAcao(TfrmMenuPrincipal::kItemRelDesdobra, QStringLiteral("TfrmRelDesdobra"), [] {});
  menu.HabilitaItensRegistrados();
  EXPECT_TRUE(menu.miteDesdobra->isEnabled());
  EXPECT_EQ(menu.ItensHabilitados(), AcoesRegistradas());
}

// A screen lands centred on the window it opens from at every opening,
// wherever it was dragged meanwhile and whichever window opened it.
TEST_F(Telas, EveryOpeningIsCentredOnTheWindowItOpensFrom)
{
  QWidget principal;
  principal.setGeometry(100, 80, 900, 600);
  principal.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
  DefineJanelaPrincipal(&principal);
  RegistraTela(QStringLiteral("TfrmTeste"), [] {
    auto *d = new QDialog;
    d->setFixedSize(300, 200);
    return d;
  });
  QDialog outra;
  outra.setGeometry(600, 300, 400, 300);
  ScriptedDialogs dialogos;
  QList<QPoint> centros;
  for (int vez = 0; vez < 3; ++vez) {
    dialogos.onModal([&](QDialog &d) {
      // The position is noted before the drag. Without a window frame the main window's centre is
      // (549, 379), and a screen that kept its dragged place would be found at (586, 402) the next
      // time.
      centros << d.frameGeometry().center();
      // Dragged away before it closes.
      d.move(d.pos() + QPoint(37, 23));
      return int(QDialog::Rejected);
    });
    MostraTela(QStringLiteral("TfrmTeste"));
  }
  ASSERT_EQ(centros.size(), 3);
  for (const QPoint &centro : centros)
    EXPECT_EQ(centro, principal.frameGeometry().center()) << centro.x() << "," << centro.y();

  // Opened from another screen: centred on that one.
  outra.show();
  outra.activateWindow();
  // MostraTela is not told who opens the screen, so the other window must really be active before
  // the call.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
  dialogos.onModal([&](QDialog &d) {
    centros = {d.frameGeometry().center()};
    return int(QDialog::Rejected);
  });
  MostraTela(QStringLiteral("TfrmTeste"));
  EXPECT_EQ(centros, QList<QPoint>{outra.frameGeometry().center()});
  // The main window is a local of this test and TearDown doesn't reset the pointer to it, so it is
  // withdrawn here before the widget goes away.
  DefineJanelaPrincipal(nullptr);
}

}  // namespace
