// Timing program of the entry and exit points over a generated market,
// against the literal way in the same run: every kept quote of the window
// inserted into T_REL_ENTRADA one by one (read by date), read back ordered
// by stock, the table emptied, then the walk writing each stock's first
// support with an insert and its second with a read and an update. Both ways
// must leave the same T_REL_ENTRADA and select the same stocks. Each
// statement of the literal way is prepared once and bound per quote, stock
// or row. The program prints the times, their ratio and each one's ratio to
// one plain select of the window's quote rows, for closing and for minimum
// prices.
//
//   bench_ponto_entrada [--acoes N] [--dias N] [--n N] [--repeticoes N] [--pasta DIR]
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
#include "reports/PontoEntrada.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Opcoes = TOpcoesMercadoBench;

// The cash market only: every stock quoted every business day, a random walk
// in cents with its day's minimum and maximum around it; a few sectors;
// holidays on fixed days. The walk comes back to its levels often enough
// for two supports.
QDate geraMercado(const Opcoes &o)
{
  g_lis_feriados = FeriadosFixosBench(2022, 2026);
  const std::vector<QDate> dias = DiasUteisBench(QDate(2023, 1, 2), o.dias, g_lis_feriados);

  const QStringList codigos = InsereAcoesBench(o.acoes);
  std::mt19937_64 aleatorio(20241216);
  std::normal_distribution<double> passo(0.0, 0.015);
  std::uniform_int_distribution<int> faixa(0, 3);  // per cent of the day's range
  std::vector<int64_t> fechamento = FechamentosIniciaisBench(aleatorio, o.acoes, 500, 9500);
  TQuery &q = dtmTabelas->ibqeryCotacoes();
  PreparaInsercaoCotacaoBench(q);
  for (const QDate &d : dias) {
    for (int i = 0; i < o.acoes; ++i) {
      const int64_t abertura = fechamento[size_t(i)];
      const int64_t f = std::max<int64_t>(1, std::llround(double(abertura) * (1.0 + passo(aleatorio))));
      fechamento[size_t(i)] = f;
      const int64_t maximo = std::max(abertura, f) * (100 + faixa(aleatorio)) / 100;
      const int64_t minimo = std::max<int64_t>(1, std::min(abertura, f) * (100 - faixa(aleatorio)) / 100);
      InsereCotacaoBench(q, codigos[i], d, abertura, maximo, minimo, f, f * (1000 + (i * 7 + d.day()) % 13));
    }
  }
  dtmTabelas->ibtransAcoes().Commit();
  ExecutaComandosBench({QStringLiteral("set statistics index PK_COTACAO"), QStringLiteral("set statistics index PK_ACAO")});
  return dias.back();
}

// T_REL_ENTRADA whole, in a fixed order, and the listed stocks.
QString resultado()
{
  QStringList linhas = LinhasBench(QStringLiteral("select COD_ACAO, IDF_SETOR, DAT_COTACAO, cast(VLR_SUPORTE_1 as varchar(24)), NRO_DIAS_1,"
                                       " cast(VLR_SUPORTE_2 as varchar(24)), NRO_DIAS_2, cast(VLR_MAXIMO as varchar(24)),"
                                       " cast(VLR_VOLUME as varchar(24)), cast(VLR_DIF_FECHAM as varchar(24)),"
                                       " cast(VLR_PER_VAR as varchar(24)) from T_REL_ENTRADA order by COD_ACAO"),
                        11, QStringLiteral("-"));
  for (const t_ponent &p : SelecionaPontoEntrada(999, 2))
    linhas << QStringLiteral("> ") + p.cod_acao;
  return linhas.join(u'\n');
}

int executaBench(const Opcoes &o)
{
  TBancoBench banco(o.pasta, "bench_ponto_entrada");

  t_calculo_entrada c;
  c.dat_fim = GeraMercadoPerfilBench(o, [&] { return geraMercado(o); });
  c.dat_ini = SomaDiasUteis(static_cast<SmallInt>(-o.n), QStringLiteral("N"), c.dat_fim, g_dat_cot_maxima,
                            g_dat_cot_minima);
  c.dat_d5 = SomaDiasUteis(-g_nro_cotacoes_variacao, QStringLiteral("N"), c.dat_fim, g_dat_cot_maxima,
                           g_dat_cot_minima);

  int falhas = 0;
  for (const bool minimos : {false, true}) {
    c.minimos = minimos;
    std::vector<double> tRapido, tLiteral, tLeitura;
    QString rRapido, rLiteral;
    int64_t linhasLeitura = 0;
    for (int i = 0; i < o.repeticoes; ++i) {
      tRapido.push_back(SegundosBench([&] { CalculaPontoEntrada(c); }));
      rRapido = resultado();
      tLiteral.push_back(SegundosBench([&] { LiteralPontoEntrada(c); }));
      rLiteral = resultado();
      // The window's rows with the columns the computation takes; the D5
      // closes lie among them.
      tLeitura.push_back(LeituraSimplesBench(c.dat_ini, c.dat_fim, g_sql_tipo_mercado,
                                             {minimos ? QStringLiteral("VLR_MINIMO") : QStringLiteral("VLR_FECHAMENTO"),
                                              QStringLiteral("VLR_MAXIMO"), QStringLiteral("VLR_VOLUME"),
                                              QStringLiteral("VLR_FECHAMENTO")},
                                             linhasLeitura));
    }
    LimpaTRelEntrada();
    const double mRapido = MelhorTempoBench(tRapido);
    const double mLiteral = MelhorTempoBench(tLiteral);
    const double mLeitura = MelhorTempoBench(tLeitura);
    const QStringList linhasRapido = rRapido.split(u'\n');
    const qsizetype listadas = std::count_if(linhasRapido.begin(), linhasRapido.end(),
                                             [](const QString &l) { return l.startsWith(QStringLiteral("> ")); });
    std::printf("\n\"%s\", %d stocks, N = %d, best of %d runs\n", minimos ? "MÍNIMOS" : "FECHAMENTO", o.acoes, o.n,
                o.repeticoes);
    std::printf("  literal (insert per quote, read back by stock, update per level 2)  %8.3f s\n", mLiteral);
    std::printf("  CalculaPontoEntrada (one read by stock, one insert per stock)       %8.3f s\n", mRapido);
    std::printf("  plain read of the window's quote rows (%lld rows)                   %8.3f s\n",
                static_cast<long long>(linhasLeitura), mLeitura);
    std::printf("  ratio literal / CalculaPontoEntrada                                 %8.1f x\n",
                mLiteral / mRapido);
    std::printf("  ratio literal / plain read                                          %8.1f x\n", mLiteral / mLeitura);
    std::printf("  ratio CalculaPontoEntrada / plain read                              %8.2f x\n", mRapido / mLeitura);
    const bool iguais = rRapido == rLiteral;
    // Result rows with a second support: "-" marks an empty one.
    const qsizetype segundos = std::count_if(linhasRapido.begin(), linhasRapido.end(), [](const QString &l) {
      return !l.startsWith(QStringLiteral("> ")) && l.section(u'|', 5, 5) != QLatin1String("-");
    });
    std::printf("  results equal (%lld result rows, %lld with a second support, %lld listed)  %s\n",
                static_cast<long long>(linhasRapido.size() - listadas), static_cast<long long>(segundos),
                static_cast<long long>(listadas), iguais ? "yes" : "NO");
    if (!iguais) {
      ++falhas;
      const QStringList &a = linhasRapido, b = rLiteral.split(u'\n');
      for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i)) {
          std::printf("  first difference, line %lld:\n    %s\n    %s\n", static_cast<long long>(i + 1),
                      qPrintable(a.value(i)), qPrintable(b.value(i)));
          break;
        }
    }
  }
  return falhas == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, "bench_ponto_entrada", [](const QCoreApplication &app) {
    // The window holds every generated day.
    return executaBench(LeOpcoesMercadoBench(app, 1000, 250, 249, QStringLiteral("quotes of the window")));
  });
}
