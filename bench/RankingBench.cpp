// Timing program of the stock ranking's "TODOS" over a generated market,
// against the literal way in the same run: the engine reading its own stock
// on every call, one insert per stock into T_ACAO_INDICADOR, one
// insert-select per indicator into T_REL_INDICADOR and one update per
// rescaled row, each statement prepared once and bound per stock or row.
// Both ways must leave the same T_REL_INDICADOR and select the same ten
// stocks. The ranking is timed reading its windows (the windows the last run
// kept are dropped first) and again served by the kept windows; each time is
// also held against one plain select of the quote rows the windows hold.
//
//   bench_ranking [--acoes N] [--dias N] [--n N] [--repeticoes N] [--pasta DIR]
//
// Run by hand; never by CI.

#include "bench/AmbienteBench.h"
#include "bench/RelatoriosLiteral.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/Dialogs.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/CotacoesSetoresCalculo.h"
#include "quotes/engine/Indicadores.h"
#include "reports/RankingAcoes.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Opcoes = TOpcoesMercadoBench;

// The cash market only, the walk of the report benches without a range.
QDate geraMercado(const Opcoes &o) { return GeraPasseioBench(o.acoes, o.dias, 0); }

void rapido(const t_calculo_ranking &c)
{
  CalculaIndicadoresRanking(c);
  CalculaRankingAcoes(c);
}

// T_REL_INDICADOR whole, in a fixed order, and the ten stocks selected.
QString resultado()
{
  QStringList linhas = LinhasBench(QStringLiteral("select COD_INDICADOR, COD_ACAO, IDF_SETOR, cast(VLR_VOLUME as varchar(24)),"
                                       " cast(VLR_ACAO as varchar(24)), cast(VLR_100 as varchar(24))"
                                       " from T_REL_INDICADOR order by COD_INDICADOR, COD_ACAO"),
                        6);
  for (const t_linha_ranking &l : SelecionaRankingAcoes(0, 0))
    linhas << l.cod_acao + QLatin1Char('=') + l.valor.toPlainString();
  return linhas.join(u'\n');
}

int executaBench(const Opcoes &o)
{
  TBancoBench banco(o.pasta, "bench_ranking");

  t_calculo_ranking c;
  c.dat_fim = GeraMercadoPerfilBench(o, [&] { return geraMercado(o); });
  CarregaCotMax();
  c.n = static_cast<Word>(o.n);
  c.dat_ini = SomaDiasUteis(static_cast<SmallInt>(-o.n), QStringLiteral("N"), c.dat_fim, g_dat_cot_maxima,
                            g_dat_cot_minima);
  c.indicador = 0;
  g_dat_ini_nro_cotacoes = c.dat_ini;
  g_dat_acao_ini = SomaDiasUteis(1, QStringLiteral("N"), c.dat_ini, g_dat_cot_maxima, g_dat_cot_minima);
  CarregaNroCotacoesAcoes(g_dat_acao_ini, c.dat_fim);

  TDateTime leituraDe = 0, leituraAte = 0;
  IntervaloLeituraJanelas(c.dat_ini, c.dat_fim, leituraDe, leituraAte);
  int64_t linhasLeitura = 0;
  std::vector<double> tRapido, tGuardado, tLiteral, tLeitura;
  QString rRapido, rGuardado, rLiteral;
  for (int i = 0; i < o.repeticoes; ++i) {
    TAlteracoesCotacoes::NovaGeracaoCotacoes();  // the windows read again
    tRapido.push_back(SegundosBench([&] { rapido(c); }));
    rRapido = resultado();
    tGuardado.push_back(SegundosBench([&] { rapido(c); }));
    rGuardado = resultado();
    tLiteral.push_back(SegundosBench([&] { LiteralRankingAcoes(c); }));
    rLiteral = resultado();
    tLeitura.push_back(LeituraSimplesBench(leituraDe, leituraAte, g_sql_tipo_mercado,
                                           {QStringLiteral("VLR_FECHAMENTO"), QStringLiteral("VLR_MAXIMO"),
                                            QStringLiteral("VLR_MINIMO")},
                                           linhasLeitura));
  }
  LimpaTRelIndicador();
  LimpaTAcaoIndicador();
  const double mRapido = MelhorTempoBench(tRapido);
  const double mGuardado = MelhorTempoBench(tGuardado);
  const double mLiteral = MelhorTempoBench(tLiteral);
  const double mLeitura = MelhorTempoBench(tLeitura);
  std::printf("\n\"TODOS\", %d stocks, N = %d, best of %d runs\n", o.acoes, o.n, o.repeticoes);
  std::printf("  literal (own reads, insert per stock, update per row; prepared once) %8.3f s\n", mLiteral);
  std::printf("  ranking (one read, batched inserts, rescaled in memory)              %8.3f s\n", mRapido);
  std::printf("  ranking, its windows kept from the run before (a kept result)        %8.3f s\n", mGuardado);
  std::printf("  plain read of the windows' quote rows (%s rows, %s..%s)      %8.3f s\n",
              qPrintable(QString::number(linhasLeitura)), qPrintable(DateToStr(leituraDe)),
              qPrintable(DateToStr(leituraAte)), mLeitura);
  std::printf("  ratio literal / ranking                                              %8.1f x\n", mLiteral / mRapido);
  std::printf("  ratio literal / plain read                                           %8.1f x\n", mLiteral / mLeitura);
  std::printf("  ratio ranking / plain read                                           %8.2f x\n", mRapido / mLeitura);
  std::printf("  ratio ranking with kept windows / plain read                         %8.2f x\n",
              mGuardado / mLeitura);
  const bool iguais = rRapido == rLiteral && rGuardado == rLiteral;
  std::printf("  results equal (%lld lines)                                            %s\n",
              static_cast<long long>(rRapido.count(u'\n') + 1), iguais ? "yes" : "NO");
  return iguais ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, "bench_ranking", [](const QCoreApplication &app) {
    return executaBench(LeOpcoesMercadoBench(app, 1000, 300, 250, QStringLiteral("quotes of the window")));
  });
}
