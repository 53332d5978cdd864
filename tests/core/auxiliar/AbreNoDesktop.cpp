// A program that works on its local database as the program does and, while
// connected, opens a file with the desktop's program, then ends: argument 1
// the user folder, 2 the file. Exit code 0 when the file was handed to the
// desktop, 1 when it could not be, 3 when the database did not open.

#include "core/base/Global.h"
#include "core/data/BancoDados.h"
#include "core/data/Tabelas.h"
#include "platform/ShellOpen.h"

#include <QGuiApplication>
#include <QSqlQuery>
#include <QStringList>

int main(int argc, char **argv)
{
  QGuiApplication app(argc, argv);
  const QStringList argumentos = app.arguments();
  if (argumentos.size() != 3)
    return 2;
  g_dir_usuario = argumentos[1];
  PreparaAmbienteFirebird();
  TConexao banco(QStringLiteral("ibdtbAcoes"), QStringLiteral("QIBASE"));
  ConfiguraConexaoLocal(banco);
  try {
    banco.Open();
  } catch (const Exception &) {
    return 3;
  }
  {
    QSqlQuery q(banco.Banco());
    if (!q.exec(QStringLiteral("select count(*) from COTACAO")) || !q.next())
      return 3;
  }
  const bool entregue = ShellOpen::AbreArquivo(argumentos[2]);
  banco.Close();  // "Sair"
  return entregue ? 0 : 1;
}
