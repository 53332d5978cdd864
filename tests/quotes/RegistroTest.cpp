#include "core/ServicosCotacoes.h"
#include "quotes/Registro.h"

#include <gtest/gtest.h>

TEST(Registro, EveryCoreEntryIsFilled)
{
  RegistraCotacoes();
  ServicosCotacoes &s = Cotacoes();
  EXPECT_TRUE(s.SemArquivoCotahist && s.TemCotacao && s.DownloadCotacoes && s.ExecutaAbrirImporta &&
              s.VerificaCotacoes && s.CarregaCotMax);
}
