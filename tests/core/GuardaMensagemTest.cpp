#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

struct Tipo {
  const char *nome;
  TGuardaMensagem::Caixa caixa;
  QWidget *(*aberta)();  // the open box of that kind
  void (*mostra)(const QString &);
  void (*fecha)();
};

const Tipo tipos[] = {
    {"Mensagem", TGuardaMensagem::Caixa::Mensagem, [] { return static_cast<QWidget *>(frmMensagem); },
     MostraMensagem, FechaMensagem},
    {"MensGauge", TGuardaMensagem::Caixa::MensGauge, [] { return static_cast<QWidget *>(frmMensGauge); },
     MostraMensGauge, FechaMensGauge},
    {"MensCancela", TGuardaMensagem::Caixa::MensCancela, [] { return static_cast<QWidget *>(frmMensCancela); },
     MostraMensCancela, FechaMensCancela},
};

// Each box is up with the widgets off while the guard lives; an exception
// that leaves its scope closes the box and turns them on again, skipping
// one that went away meanwhile.
TEST(GuardaMensagem, AnExceptionClosesTheBoxAndEnablesTheWidgets)
{
  for (const Tipo &t : tipos) {
    SCOPED_TRACE(t.nome);
    QPushButton botao1, botao2;
    auto *some = new QPushButton;
    try {
      TGuardaMensagem guarda(t.caixa, QStringLiteral("Aguarde. Testando..."), {&botao1, nullptr, some, &botao2});
      ASSERT_NE(t.aberta(), nullptr);
      EXPECT_TRUE(t.aberta()->isVisible());
      EXPECT_FALSE(botao1.isEnabled());
      EXPECT_FALSE(botao2.isEnabled());
      delete some;
      throw std::runtime_error("falha");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(t.aberta(), nullptr);
    EXPECT_TRUE(botao1.isEnabled());
    EXPECT_TRUE(botao2.isEnabled());
  }
}

// Fecha closes at once, for a message that must come after the box; the
// guard's end then leaves alone a box of the same kind opened since, and the
// widgets as their screen set them since.
TEST(GuardaMensagem, FechaClosesOnceOnly)
{
  for (const Tipo &t : tipos) {
    SCOPED_TRACE(t.nome);
    QPushButton botao;
    std::optional<TGuardaMensagem> guarda;
    guarda.emplace(t.caixa, QStringLiteral("Aguarde. Testando..."), QList<QWidget *>{&botao});
    guarda->Fecha();
    EXPECT_EQ(t.aberta(), nullptr);
    EXPECT_TRUE(botao.isEnabled());

    botao.setEnabled(false);
    t.mostra(QStringLiteral("Aguarde. Outra caixa..."));
    QWidget *outra = t.aberta();
    guarda.reset();
    EXPECT_EQ(t.aberta(), outra);
    EXPECT_FALSE(botao.isEnabled());
    t.fecha();
  }
}

// The guard's progress moves the bar of its own box only: none for a box
// without a bar, and none once its box is gone, closed or replaced.
TEST(GuardaMensagem, TheProgressMovesOnlyTheGuardsOwnBar)
{
  {
    TGuardaMensagem texto(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Testando..."));
    EXPECT_EQ(&texto.Progresso(), &TProgresso::Nenhum());
  }
  std::optional<TGuardaMensagem> guarda;
  guarda.emplace(TGuardaMensagem::Caixa::MensGauge, QStringLiteral("Aguarde. Testando..."));
  ASSERT_NE(frmMensGauge, nullptr);
  guarda->Progresso().inicia(4);
  guarda->Progresso().avanca(4);
  EXPECT_EQ(frmMensGauge->ggeMensGauge->value(), 4);

  MostraMensGauge(QStringLiteral("Aguarde. Outra caixa..."));
  ASSERT_NE(frmMensGauge, nullptr);
  ProgressoMensGauge().inicia(8);
  ProgressoMensGauge().avanca(2);
  guarda->Progresso().avanca(8);
  EXPECT_EQ(frmMensGauge->ggeMensGauge->value(), 2);
  EXPECT_EQ(&guarda->Progresso(), &TProgresso::Nenhum());
  FechaMensGauge();
  guarda->Progresso().avanca(1);
  guarda.reset();
  EXPECT_EQ(frmMensGauge, nullptr);
}

}  // namespace
