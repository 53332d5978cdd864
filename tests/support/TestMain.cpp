#include "tests/support/FalhasRegistro.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
  // The programs run with a Brazilian time locale (dates as dd/MM/yyyy).
  qputenv("LC_TIME", "pt_BR.UTF-8");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("VELBROOK_SOURCE_DIR"))
    qputenv("VELBROOK_SOURCE_DIR", VELBROOK_SOURCE_DIR_PADRAO);
  if (qEnvironmentVariableIsEmpty("VELBROOK_BUILD_DIR"))
    qputenv("VELBROOK_BUILD_DIR", VELBROOK_BUILD_DIR_PADRAO);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  InstalaVigiaRegistroTestes();
  return RUN_ALL_TESTS();
}
