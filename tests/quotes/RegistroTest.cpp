#include "core/app/MenuPrincipal.h"
#include "core/widgets/ServicosCotacoes.h"
#include "core/widgets/Telas.h"
#include "quotes/screens/Registro.h"

#include <gtest/gtest.h>

// What the program registers before its first window: the main window's own
// actions and the quote subsystem's. The main window then offers exactly
// these items.
TEST(Registro, TheQuoteSubsystemFillsEveryEntryAndTheMainWindowOffersItsItems)
{
  LimpaRegistro();
  LimpaServicosCotacoes();
  RegistraAcoesMenuPrincipal();
  RegistraCotacoes();
  EXPECT_TRUE(ServicosCotacoesRegistrados());
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmCotacoes")));
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmSeriesHistoricas")));
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmCotacoesSetores")));
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmPerfis")));
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmTrocaPerfil")));
  EXPECT_EQ(AcoesRegistradas(), (QList<int>{1, 3, 6, 10, 11, 12, 13, 21, 22, 23, 24, 29, 36}));
  EXPECT_EQ(ClasseAcao(6), QStringLiteral("TfrmPerfis"));
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmParametros")));
  EXPECT_EQ(ClasseAcao(1), QStringLiteral("TfrmParametros"));
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmDestaques")));
  EXPECT_EQ(ClasseAcao(3), QStringLiteral("TfrmDestaques"));
  EXPECT_EQ(ClasseAcao(12), QStringLiteral("TfrmCotacoes"));
  EXPECT_EQ(ClasseAcao(13), QStringLiteral("TfrmCotacoesSetores"));
  EXPECT_EQ(ClasseAcao(10), QStringLiteral("TfrmSeriesHistoricas"));
  {
    TfrmMenuPrincipal menu;
    EXPECT_EQ(menu.ItensHabilitados(), AcoesRegistradas());
  }
  // Other suites of this program register again as they need.
  RegistraCotacoes();
}
