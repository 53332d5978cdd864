// Timing program of "Ações em Alta e Baixa" over a generated market, against
// the literal way in the same run: the previous close of every row asked of
// the database through the probe chain of ObtemVlrFechamento (its statement
// prepared once, each probe bound), and each closed day inserted into
// T_REL_COTACAO on its own with a commit retaining. Both ways must leave the
// same T_REL_COTACAO and the same period totals; the program prints the
// times, their ratio and each one's ratio to one plain select of the quote
// rows the report reads.
//
//   bench_alta_baixa [--acoes N] [--dias N] [--n N] [--faltas PERMIL]
//                    [--estavel S|N] [--repeticoes N] [--pasta DIR]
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
#include "reports/AcoesAltaBaixa.h"
#include "reports/CotacoesPeriodo.h"

#include <QCommandLineParser>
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

struct Opcoes : TOpcoesMercadoBench {
  int faltas = 20;  // quotes left out, per thousand
  QString estavel = QStringLiteral("N");
};

// The cash market: a random walk in cents per stock, some of its quotes left
// out (so that the previous close is searched further back and the stable
// rule drops stocks), unchanged closes now and then; holidays on fixed days.
QDate geraMercado(const Opcoes &o)
{
  g_lis_feriados = FeriadosFixosBench(2022, 2026);
  const std::vector<QDate> dias = DiasUteisBench(QDate(2023, 1, 2), o.dias, g_lis_feriados);

  const QStringList codigos = InsereAcoesBench(o.acoes, false);
  std::mt19937_64 aleatorio(20241216);
  std::normal_distribution<double> passo(0.0, 0.015);
  std::vector<int64_t> fechamento = FechamentosIniciaisBench(aleatorio, o.acoes, 100, 4900);
  TQuery &q = dtmTabelas->ibqeryCotacoes();
  PreparaInsercaoCotacaoBench(q);
  for (const QDate &d : dias) {
    for (int i = 0; i < o.acoes; ++i) {
      if (int(aleatorio() % 1000) < o.faltas)
        continue;
      const int64_t abertura = fechamento[size_t(i)];
      const int64_t f = std::max<int64_t>(1, std::llround(double(abertura) * (1.0 + passo(aleatorio))));
      fechamento[size_t(i)] = f;
      InsereCotacaoBench(q, codigos[i], d, abertura, std::max(abertura, f), std::min(abertura, f), f, f * 1000);
    }
  }
  dtmTabelas->ibtransAcoes().Commit();
  ExecutaComandosBench({QStringLiteral("set statistics index PK_COTACAO"), QStringLiteral("set statistics index PK_ACAO")});
  return dias.back();
}

// T_REL_COTACAO whole and the period's totals and shares.
QString resultado(const t_resultado_alta_baixa &r)
{
  QStringList linhas;
  for (const t_dia_alta_baixa &d : SelecionaRelAcoesAltaBaixa())
    linhas << QStringLiteral("%1|%2|%3").arg(DateToStr(d.dat_acao)).arg(d.per.alta).arg(d.per.baixa);
  linhas << QStringLiteral("C=%1 U=%2 Z=%3 alta=%4 baixa=%5")
                .arg(r.contadas)
                .arg(r.altas)
                .arg(r.estaveis)
                .arg(r.periodo.alta)
                .arg(r.periodo.baixa);
  return linhas.join(u'\n');
}

int executaBench(const Opcoes &o)
{
  TBancoBench banco(o.pasta, "bench_alta_baixa");

  std::printf("generating %d stocks over %d business days (%d per thousand quotes missing)...\n", o.acoes, o.dias,
              o.faltas);
  std::fflush(stdout);
  const QDate ultimo = geraMercado(o);
  PreparaPerfilBench(o.dias, o.estavel);
  g_idc_acoes_estaveis = true;
  g_nro_cotacoes = 15;

  const t_periodo_cotacoes p = MontaPeriodoCotacoes(FromQDate(ultimo), o.n, QString(), t_filaco());
  // The report reads the period's rows from the business day before S.
  const TDateTime leituraDe = SomaDiasUteis(-1, QStringLiteral("N"), p.dat_ini, g_dat_cot_maxima, g_dat_cot_minima);
  std::vector<double> tRapido, tLiteral, tLeitura;
  QString rRapido, rLiteral;
  int64_t linhas = 0, linhasLeitura = 0;
  for (int i = 0; i < o.repeticoes; ++i) {
    t_resultado_alta_baixa res;
    tRapido.push_back(SegundosBench([&] { res = CalculaAcoesAltaBaixa(p, [&linhas] { ++linhas; }); }));
    rRapido = resultado(res);
    tLiteral.push_back(SegundosBench([&] { res = LiteralAcoesAltaBaixa(p); }));
    rLiteral = resultado(res);
    tLeitura.push_back(LeituraSimplesBench(leituraDe, p.dat_fim, g_sql_tipo_mercado,
                                           {QStringLiteral("VLR_FECHAMENTO")}, linhasLeitura));
  }
  LimpaTRelCotacao();
  const double mRapido = MelhorTempoBench(tRapido);
  const double mLiteral = MelhorTempoBench(tLiteral);
  const double mLeitura = MelhorTempoBench(tLeitura);
  std::printf("\n\"Ações em Alta e Baixa\", %d stocks, N = %d (S = %s), stable rule \"%s\", %lld rows, best of %d runs\n",
              o.acoes, p.n, qPrintable(DateToStr(p.dat_ini)), qPrintable(o.estavel),
              static_cast<long long>(linhas / o.repeticoes), o.repeticoes);
  std::printf("  literal (previous-close query chain per row, insert per day)  %8.3f s\n", mLiteral);
  std::printf("  report  (previous close from the period's rows, one commit)   %8.3f s\n", mRapido);
  std::printf("  plain read of the rows it reads (%lld rows, %s..%s)  %8.3f s\n",
              static_cast<long long>(linhasLeitura), qPrintable(DateToStr(leituraDe)), qPrintable(DateToStr(p.dat_fim)),
              mLeitura);
  std::printf("  ratio literal / report                                        %8.1f x\n", mLiteral / mRapido);
  std::printf("  ratio literal / plain read                                    %8.1f x\n", mLiteral / mLeitura);
  std::printf("  ratio report / plain read                                     %8.2f x\n", mRapido / mLeitura);
  const bool iguais = rRapido == rLiteral;
  std::printf("  results equal (%lld days)                                         %s\n",
              static_cast<long long>(rRapido.count(u'\n')), iguais ? "yes" : "NO");
  std::printf("  %s\n", qPrintable(rRapido.section(u'\n', -1)));
  return iguais ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, "bench_alta_baixa", [](const QCoreApplication &app) {
    QCommandLineParser p;
    Opcoes o;
    static_cast<TOpcoesMercadoBench &>(o) = LeOpcoesMercadoBench(
        p, app, 1000, 250, 248, QStringLiteral("quotes of the period"),
        {{QStringLiteral("faltas"), QStringLiteral("quotes missing per thousand"), QStringLiteral("PERMIL"),
          QStringLiteral("20")},
         {QStringLiteral("estavel"), QStringLiteral("stable-stocks rule"), QStringLiteral("S|N"), QStringLiteral("N")}});
    o.faltas = std::clamp(p.value(QStringLiteral("faltas")).toInt(), 0, 999);
    o.estavel = p.value(QStringLiteral("estavel")).toUpper();
    return executaBench(o);
  });
}
