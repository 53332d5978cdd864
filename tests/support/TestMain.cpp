#include "tests/support/FalhasRegistro.h"
#include "tests/support/SelecoesCompartilhadas.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
  // The tests run with a Brazilian time locale (dates as dd/MM/yyyy); a test
  // that starts its own program again with another one names it here.
  const QByteArray lcTime = qgetenv("VELBROOK_TESTE_LC_TIME");
  qputenv("LC_TIME", lcTime.isEmpty() ? QByteArray("pt_BR.UTF-8") : lcTime);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("VELBROOK_SOURCE_DIR"))
    qputenv("VELBROOK_SOURCE_DIR", VELBROOK_SOURCE_DIR_PADRAO);
  if (qEnvironmentVariableIsEmpty("VELBROOK_BUILD_DIR"))
    qputenv("VELBROOK_BUILD_DIR", VELBROOK_BUILD_DIR_PADRAO);
  TAplicacaoTestes app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  InstalaVigiaRegistroTestes();
  InstalaVigiaSelecoesTestes();
  return RUN_ALL_TESTS();
}
