// Timing program of the care steps that follow a quote import, on a year of
// generated quotes in a private folder: the compaction's backup, the
// periodic restore sequence (restore, housekeeping reset) and the next
// daily import, with the local database restored at 4096-byte pages (the
// central page size the seed used to give) and at 8192 (what it gives now).
// It prints each figure and the ratio of the two page sizes, measured in
// the same run, and what one daily import costs with its compaction as the
// import runs it (a backup every import, the restore every ten days).
// Nothing here reaches the central database: its driver is replaced by a
// missing one, so any attempt would fail the run.
//
//   bench_compactacao [--acoes N] [--dias N] [--repeticoes N] [--pasta DIR]
//
// Run by hand (it takes minutes and a few gigabytes); never by CI.

#include "bench/AmbienteBench.h"
#include "bench/EsperaBench.h"
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "platform/Tools.h"
#include "quotes/import/Importacao.h"
#include "quotes/import/InclusaoCotacoes.h"
#include "tests/support/cotahist/GeradorCotahist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>

#include <algorithm>
#include <cstdio>
#include <vector>


using ComandosSql::escreve;

namespace {

// Every quote record of the file through `inclui`, read as the import reads it.
template <typename F>
qint64 percorre(const QString &caminho, F &&inclui)
{
  LeitorLinhas leitor(caminho);
  if (!leitor.Abre())
    throw Falha(caminho + QStringLiteral(": não foi possível abrir"));
  QByteArray linha;
  qint64 registros = 0;
  while (leitor.Proxima(linha)) {
    if (!LeLinhaCotahist(linha))
      throw Falha(caminho + QStringLiteral(": cabeçalho inválido"));
    if (!g_cothis.cod_acao.isEmpty()) {
      inclui();
      ++registros;
    }
  }
  return registros;
}

// The import's insertion of one file, committed once.
qint64 importa(const QString &txt)
{
  TInclusaoCotacoes inclusao;
  inclusao.Inicia();
  const qint64 registros = percorre(txt, [&] {
    if (!inclusao.Inclui(g_cothis))
      throw Falha(QStringLiteral("Erro ao incluir ação \"%1\".").arg(inclusao.CodigoComErro()));
  });
  if (!inclusao.Conclui())
    throw Falha(QStringLiteral("Erro ao incluir ação \"%1\".").arg(inclusao.CodigoComErro()));
  dtmTabelas->ibtransAcoes().Commit();
  return registros;
}

int paginaLocal()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"select MON$PAGE_SIZE from MON$DATABASE"});
  q.Open();
  const int pagina = static_cast<int>(q.Fields(0).AsInteger());
  q.Close();
  dtmTabelas->ibtransAcoes().Commit();
  return pagina;
}

// The restore date of the single row: `dias` days ago, or never.
void fixaUltimoRestore(int dias)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"delete from PARAMETRO_SISTEMA"});
  q.ExecSQL();
  escreve(q, {"insert into PARAMETRO_SISTEMA (DAT_ULT_DELECAO, DAT_ULT_RESTORE)",
              "  values (current_date, dateadd(:Dias day to current_date))"});
  q.ParamByName(QStringLiteral("Dias")).AsInteger(-dias);
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
}

struct Figuras {
  int pagina = 0;
  double restauracao = 0;  // the restore sequence of the year's backup
  qint64 bytes = 0;        // the restored file
  std::vector<double> dia, copia, compactacao, compactacaoComRestore;
  qint64 registrosDia = 0;
};

int executa(const TOpcoesCargaBench &o)
{
  const TAmbienteBench ambiente(o.pasta, QStringLiteral("bench_compactacao"));
  const QDir dir(ambiente.Pasta());
  TRespostaBench resposta("bench_compactacao");
  Dialogs::setResponder(&resposta);
  TdtmTabelas dtm;
  dtmTabelas = &dtm;
  if (Tools::Caminho(Tools::Ferramenta::Gbak).isEmpty() || Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty())
    throw Falha(QStringLiteral("gbak ou gfix não encontrado."));

  ProgressoBench(QStringLiteral("generating a year of %1 stocks over %2 days and the next day").arg(o.acoes).arg(o.dias));
  ParametrosCotahist pAno;
  pAno.primeiraData = QDate(2024, 1, 2);
  pAno.diasUteis = o.dias;
  pAno.acoes = o.acoes;
  const QString txtAno = dir.filePath(QStringLiteral("COTAHIST_A2024.TXT"));
  QDate ultimoDia;
  {
    const GeradorCotahist g(pAno);
    ultimoDia = g.datas().last();
    QString erro;
    if (!g.gravaTxt(txtAno, &erro))
      throw Falha(erro);
  }
  ParametrosCotahist pDia = pAno;
  pDia.primeiraData = ultimoDia.addDays(1);
  pDia.diasUteis = 1;
  const QString txtDia = dir.filePath(QStringLiteral("COTAHIST_DIA.TXT"));
  {
    const GeradorCotahist g(pDia);
    QString erro;
    if (!g.gravaTxt(txtDia, &erro))
      throw Falha(erro);
  }

  // The year's database where the program keeps it, and its backup.
  const QString arquivo = ObtemArquivoBancoLocal();
  const QString backup = ObtemArquivoBackupLocal();
  ProgressoBench(QStringLiteral("importing the year into an empty database"));
  RestauraBancoVazioBench(arquivo);
  ConectaBancoBench(dtm, arquivo);
  const qint64 registrosAno = importa(txtAno);
  fixaUltimoRestore(1);
  dtm.FechaConexoes();
  QString erro;
  if (!CopiaBancoLocal(QStringLiteral("SYSDBA"), nullptr, &erro))
    throw Falha(erro);
  const QString fbkAno = dir.filePath(QStringLiteral("ano.fbk"));
  CopiaBench(backup, fbkAno);

  std::vector<Figuras> figuras;
  for (int pagina : {4096, 8192}) {
    Figuras f;
    ProgressoBench(QStringLiteral("page size %1: the restore sequence of the year").arg(pagina));
    g_vlr_page_size = QString::number(pagina);
    f.restauracao = SegundosBench([&] {
      if (!RestauraBancoLocal(QStringLiteral("SYSDBA"), fbkAno, nullptr, &erro))
        throw Falha(erro);
    });
    f.bytes = QFileInfo(arquivo).size();
    const QString modelo = dir.filePath(QStringLiteral("ano-%1.fdb").arg(pagina));
    CopiaBench(arquivo, modelo);
    ConectaBancoBench(dtm, arquivo);
    f.pagina = paginaLocal();
    dtm.FechaConexoes();

    ProgressoBench(QStringLiteral("page size %1: the daily import and its compaction, %2 runs").arg(pagina).arg(o.repeticoes));
    for (int i = 0; i < o.repeticoes; ++i) {
      for (int comRestore = 0; comRestore < 2; ++comRestore) {
        CopiaBench(modelo, arquivo);
        ConectaBancoBench(dtm, arquivo);
        fixaUltimoRestore(comRestore ? g_nro_dias_restore : 1);
        const double dia = SegundosBench([&] { f.registrosDia = importa(txtDia); });
        // The compaction as the import runs it; its backup alone is timed
        // on the same file once more, with the connection closed.
        const double compactacao = SegundosBench([] {
          if (!CompactaBanco())
            throw Falha(QStringLiteral("a compactação falhou"));
        });
        dtm.FechaConexoes();
        if (comRestore) {
          f.compactacaoComRestore.push_back(compactacao);
          continue;
        }
        f.dia.push_back(dia);
        f.compactacao.push_back(compactacao);
        f.copia.push_back(SegundosBench([&] {
          if (!CopiaBancoLocal(QStringLiteral("SYSDBA"), nullptr, &erro))
            throw Falha(erro);
        }));
      }
    }
    figuras.push_back(f);
  }
  if (QSqlDatabase::contains(dtm.fdconRemoto().Nome()))
    throw Falha(QStringLiteral("algo tentou usar o banco central"));

  std::printf("\nCare steps after an import benchmark\n");
  std::printf("  a year of %s quote records (%d stocks x %d days) and the next day (%s records),\n"
              "  imported with the import's insertion; median of %d runs, each on a fresh copy of the year\n\n",
              qPrintable(InteiroBench(registrosAno)), o.acoes, o.dias, qPrintable(InteiroBench(figuras[0].registrosDia)),
              o.repeticoes);
  std::printf("  %-62s %10s %10s %8s\n", "figure", "4096", "8192", "ratio");
  std::printf("  %s\n", QByteArray(94, '-').constData());
  const auto linha = [](const char *nome, double a, double b, const char *unidade) {
    std::printf("  %-62s %8.2f %s %8.2f %s %7.2fx\n", nome, a, unidade, b, unidade, b > 0 ? a / b : 0.0);
  };
  const Figuras &a = figuras[0], &b = figuras[1];
  std::printf("  %-62s %10d %10d\n", "page size read back from the restored file", a.pagina, b.pagina);
  linha("restored file", double(a.bytes) / 1048576.0, double(b.bytes) / 1048576.0, "MB");
  linha("restore sequence of the year (gbak -c, gfix -h 0)", a.restauracao, b.restauracao, "s");
  linha("daily import into the restored year", MedianaBench(a.dia), MedianaBench(b.dia), "s");
  linha("backup of the year after it (gbak -b)", MedianaBench(a.copia), MedianaBench(b.copia), "s");
  linha("compaction after the import, restore not due (every import)", MedianaBench(a.compactacao),
        MedianaBench(b.compactacao), "s");
  linha("compaction after the import, restore due (every 10 days)", MedianaBench(a.compactacaoComRestore),
        MedianaBench(b.compactacaoComRestore), "s");
  // Ten daily imports: ten backups, one restore sequence among them.
  const auto dezDias = [](const Figuras &f) {
    return 10 * MedianaBench(f.dia) + 9 * MedianaBench(f.compactacao) + MedianaBench(f.compactacaoComRestore);
  };
  linha("ten daily imports with their compactions", dezDias(a), dezDias(b), "s");
  std::printf("\n  ratio: the figure at 4096-byte pages over the same figure at 8192 (above 1: 8192 is faster)\n");
  std::printf("Central database: never reached.\n");
  std::fflush(stdout);

  dtm.FechaConexoes();
  dtmTabelas = nullptr;
  Dialogs::setResponder(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, "bench_compactacao",
                              [](const QCoreApplication &app) { return executa(LeOpcoesCargaBench(app, QStringLiteral("stocks per day"), 12000, 250)); });
}
