// A program that runs one tool sequence of the database care, for the tests
// that kill it halfway: argument 1 the user folder, 2 the folder the tools
// are taken from, 3 "copia" (the backup), "restaura" (the restore from
// ACOES.fbk), "carga" (a large load: its page cache stored, a quote
// inserted and not committed, then "carregando" on the standard output and
// a wait to be killed), "carga-dimensionada" (the same with the cache
// sized to a load of three million quotes) or "carga-volumosa" (the fixed
// cache, 30,000 quotes inserted and not committed: pages a killed load
// leaves behind), or "recupera" (the start's rebuild after a killed load,
// RecuperaCargaInterrompida). Or the care the program's end starts: "compactacao",
// the tools folder ("-": the normal search), the step at which it kills
// itself ("-": none; see usaAoAvancarCompactacao), then the care's own
// arguments.

#include "core/base/Global.h"
#include "core/data/CacheCarga.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "platform/Tools.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <cstdio>

#include <csignal>
#include <unistd.h>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList argumentos = app.arguments();
  if (argumentos.size() > 3 && argumentos[1] == QLatin1String("compactacao")) {
    if (argumentos[2] != QLatin1String("-"))
      Tools::usaPastaFerramentas(argumentos[2]);
    const QString morte = argumentos[3];
    usaAoAvancarCompactacao([morte](const QString &etapa) {
      if (etapa == morte)
        ::kill(::getpid(), SIGKILL);
    });
    return ExecutaCompactacaoPendente(argumentos.mid(4));
  }
  if (argumentos.size() != 4)
    return 2;
  g_dir_usuario = argumentos[1];
  Tools::usaPastaFerramentas(argumentos[2]);
  if (argumentos[3] == QLatin1String("recupera")) {
    PreparaAmbienteFirebird();
    TdtmTabelas dtm;
    dtmTabelas = &dtm;
    ConfiguraConexaoLocal(dtm.ibdtbAcoes());
    dtm.ibdtbAcoes().Open();
    return RecuperaCargaInterrompida() == t_carga_interrompida::Recuperada ? 0 : 1;
  }
  if (argumentos[3].startsWith(QLatin1String("carga"))) {
    PreparaAmbienteFirebird();
    TdtmTabelas dtm;
    dtmTabelas = &dtm;
    ConfiguraConexaoLocal(dtm.ibdtbAcoes());
    dtm.ibdtbAcoes().Open();
    const bool dimensionada = argumentos[3] == QLatin1String("carga-dimensionada");
    const TCacheCarga cache(dimensionada ? 3000000 : RegistrosCargaGrande,
                            dimensionada ? TCacheCarga::Tamanho::DaCarga : TCacheCarga::Tamanho::Fixo);
    if (!cache.Ativo())
      return 1;
    TQuery &q = dtm.ibqeryAuxiliar();
    q.SqlAdd(QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) "
                            "values ('ABCD3', '2024-11-11', 11)"));
    q.ExecSQL();
    if (argumentos[3] == QLatin1String("carga-volumosa")) {
      q.SqlClear();
      q.SqlAdd(QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) "
                              "values ('ABCD3', dateadd(:Dias day to date '2030-01-01'), 11)"));
      for (int i = 0; i < 30000; ++i) {
        q.ParamByName(QStringLiteral("Dias")).AsInteger(i);
        q.ExecSQL();
      }
    }
    std::printf("carregando\n");
    std::fflush(stdout);
    QThread::sleep(300);
    return 1;
  }
  const bool ok = argumentos[3] == QLatin1String("copia")
                      ? CopiaBancoLocal(QStringLiteral("SYSDBA"), nullptr)
                      : RestauraBancoLocal(QStringLiteral("SYSDBA"), ObtemPastaDados() + QStringLiteral("ACOES.fbk"),
                                           nullptr);
  return ok ? 0 : 1;
}
