// Writes the workbook Dravenna.xlsm of the install set, which the installer
// places in the user's Documents folder and no program opens.
//
//   gera_planilha_instalacao <arquivo>

#include "platform/Planilha.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList argumentos = app.arguments();
  if (argumentos.size() != 2) {
    std::fputs("Uso: gera_planilha_instalacao <arquivo>\n", stderr);
    return 2;
  }
  Planilha planilha(QStringLiteral("Velbrook"));
  planilha.escreveTexto(1, 1, QStringLiteral("Velbrook"));
  planilha.defineNegrito(1, 1, true);
  planilha.escreveTexto(2, 1, QStringLiteral("Planilha instalada com o sistema."));
  planilha.ajustaColunas();
  QString erro;
  if (!planilha.grava(argumentos.at(1), erro)) {
    std::fprintf(stderr, "%s\n", erro.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
