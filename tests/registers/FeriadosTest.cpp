#include "core/base/Global.h"
#include "platform/Clock.h"
#include "registers/Registro.h"
#include "tests/support/inicio/InicioFixture.h"

#include <gtest/gtest.h>

namespace {

// The holiday editor in the start-up's mode, reached by a whole start-up.
class FeriadosInicio : public InicioTest {
protected:
  void SetUp() override
  {
    InicioTest::SetUp();
    if (HasFatalFailure())
      return;
    RegistraTelasCadastros();
  }
};

TEST_F(FeriadosInicio, MissingYearOfHolidaysOpensTheEditorAndCancelRemovesIt)
{
  restauraBancoLocal();
  const int ano = Clock::hoje().year();
  executaCentral(QStringLiteral("delete from feriado where year(dat_feriado) >= %1;"
                                "insert into feriado values ('%2-01-01','CONFRATERNIZAÇÃO UNIVERSAL','S','S'),"
                                "('%2-02-16','CARNAVAL','N','S');")
                     .arg(ano).arg(ano - 1));
  m_dialogos->onModal([](QDialog &d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("frmFeriados"));
    EXPECT_TRUE(g_idc_abertura_feriados);
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(inicia(), 0);
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from feriado where year(dat_feriado) = %1").arg(ano)),
            QStringLiteral("0"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from feriado")), QStringLiteral("2"));
}


}  // namespace

namespace {

// The menu's "Feriados" opens today's editor in the menu's mode.
TEST_F(FeriadosInicio, TheMenuItemOpensTheEditorInMenuMode)
{
  restauraBancoLocal();
  conecta();
  g_des_servidor = QStringLiteral("127.0.0.1");
  g_cpf_usuario = cpfAdministrador();
  g_idc_abertura_feriados = false;
  frmMenuPrincipal = new TfrmMenuPrincipal();
  // Shown to users with maintenance rights, as the sign-in's completion does.
  frmMenuPrincipal->miteFeriados->setVisible(true);
  ASSERT_TRUE(frmMenuPrincipal->miteFeriados->isEnabled());
  QStringList vistos;
  m_dialogos->onModal([&](QDialog &d) {
    vistos << d.objectName();
    EXPECT_FALSE(g_idc_abertura_feriados);
    return int(QDialog::Rejected);
  });
  frmMenuPrincipal->miteFeriados->trigger();
  EXPECT_EQ(vistos, QStringList{QStringLiteral("frmFeriados")});
}

}  // namespace
