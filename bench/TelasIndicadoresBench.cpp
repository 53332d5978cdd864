// Timing program of the two indicator screens as the user waits: a date or
// N change, from the click on a step button to the grid filled and painted
// (the handler, the screen's pending paint after it). The stock screen
// ("Indicadores das Ações", tab "Todas") and the sector screen ("Indicadores
// dos Setores") each run on their own window over a generated market; the
// sector screen runs twice, its computation the program's and, as the
// baseline measured in the same run, the former one: the whole screen
// repainted after every stock, each stock's line written to the work table
// T_ACAO_INDICADOR and the sector averages read back from the database. Both
// sector ways must show the same grid after every click.
//
//   bench_telas_indicadores [--acoes N] [--setores N] [--dias N] [--repeticoes N] [--pasta DIR]
//
// The offscreen platform unless QT_QPA_PLATFORM names another (under Xvfb:
// QT_QPA_PLATFORM=xcb xvfb-run ...). Run by hand; never by CI. Nothing here
// reaches the central database.

#include "bench/AmbienteBench.h"
#include "bench/RelatoriosLiteral.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/CotacoesSetoresCalculo.h"
#include "quotes/engine/Indicadores.h"
#include "quotes/screens/Cotacoes.h"
#include "quotes/screens/CotacoesSetores.h"
#include "quotes/screens/GradeCotacoes.h"
#include "tests/quotes/IndicadoresLiteral.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

struct Opcoes {
  int acoes = 1341;
  int setores = 50;
  int dias = 31;
  int repeticoes = 5;
  QString pasta;
};

// ------------------------------------------------------------ the market

// `o.dias` business days of `o.acoes` cash-market stocks in `o.setores`
// sectors (every 23rd stock without one), each quoted every day.
void geraMercado(const Opcoes &o)
{
  const QStringList feriados = FeriadosFixosBench(2024, 2025);
  g_lis_feriados = feriados;
  const std::vector<QDate> dias = DiasUteisBench(QDate(2024, 11, 4), o.dias, feriados);
  QStringList sql = {
      QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '12345678909')"),
      QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
      QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                     " NRO_DIAS_COTACOES, IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL, IDC_FILTRO_ACOES)"
                     " values (1, 1, 0, 20, %1, 'S', 'N', 'N')")
          .arg(o.dias),
  };
  for (int s = 0; s < o.setores; ++s)
    sql << QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (%1, 'SETOR %2 EXEMPLO')")
               .arg(101 + s)
               .arg(s + 1, 2, 10, QLatin1Char('0'));
  ExecutaComandosBench(sql);
  const QStringList codigos =
      InsereAcoesSetorBench(o.acoes, [&](int i) { return i % 23 == 0 ? 0 : 101 + i % o.setores; });

  TQuery &q = dtmTabelas->ibqeryCotacoes();
  PreparaInsercaoCotacaoBench(q);
  std::mt19937_64 aleatorio(20241226);
  std::normal_distribution<double> passo(0.0, 0.018);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<int64_t> fechamentos(size_t(o.acoes));
  for (int64_t &f : fechamentos)
    f = 500 + int64_t(u(aleatorio) * 9500);
  for (const QDate &d : dias)
    for (int i = 0; i < o.acoes; ++i) {
      int64_t &f = fechamentos[size_t(i)];
      const int64_t abertura = f;
      f = std::max<int64_t>(1, std::llround(double(f) * (1.0 + passo(aleatorio))));
      const int64_t maximo = std::llround(double(std::max(abertura, f)) * (1.0 + 0.01 * u(aleatorio)));
      const int64_t minimo =
          std::max<int64_t>(1, std::llround(double(std::min(abertura, f)) * (1.0 - 0.01 * u(aleatorio))));
      InsereCotacaoBench(q, codigos[i], d, abertura, maximo, minimo, f, f * 1000);
    }
  dtmTabelas->ibtransAcoes().Commit();
}

// The signed-in state both screens read, on the latest quote date, N = 20.
void preparaGlobais(const Opcoes &o)
{
  PreparaPerfilBench(o.dias);
  g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in   (select COD_ACAO      from ACAO_LISTA_NEGRA"
                                     "      where IDF_USUARIO = 1)");
  g_dat_cotacao = g_dat_cot_maxima;
  g_nro_cotacoes = 20;
  g_dat_ult_importacao = DateToStr(g_dat_cot_maxima);
  g_idc_acoes_estaveis = false;
  CarregaCotMax();
}

// ------------------------------------------------- the former sector way

bool g_raise = true;

// The stock selection of the sector computation, in its own words.
void selecao(TQuery &q, const t_estado_setores &e)
{
  SelecaoSetoresLiteral(q, e);
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(e.dat_acao);
  AtribuiFiltroAcoes(q, e.filtro);
}

// CalculaIndicadoresSetores as it was: the screen and the progress box
// painted after every stock, each kept line into T_ACAO_INDICADOR, the
// averages grouped by the database.
void calculaSetoresAntigo(t_estado_setores &e, QWidget *tela)
{
  const Word n = e.nro_cotacoes;
  dtmTabelas->clidsCotacoesSetores().EmptyDataSet();
  e.qtd_setores = 0;
  LimpaTAcaoIndicador();
  e.filtro = GeraFiltroAcoes(g_parame.cod_mercado);

  std::vector<gt_cotaco> acoes;
  {
    TQuery &q = dtmTabelas->ibqeryAuxiliarC();
    escreve(q, {"select a.COD_ACAO, b.DES_ACAO, b.COD_TIPO_ACAO,"});
    for (const char *c : {"VLR_FECHAMENTO", "VLR_ABERTURA", "VLR_MAXIMO", "VLR_MINIMO"})
      q.SqlAdd(QStringLiteral("       ") + ColunaDecimalTexto(QStringLiteral("a."), QLatin1String(c)) + QLatin1Char(','));
    q.SqlAdd(QStringLiteral("       a.QTD_TITULOS, ") + ColunaDecimalTexto(QStringLiteral("a."), QStringLiteral("VLR_VOLUME"))
             + QStringLiteral(", b.IDF_SETOR"));
    selecao(q, e);
    acrescenta(q, {"  order by a.COD_ACAO"});
    q.Open();
    for (; !q.Eof(); q.Next())
      acoes.push_back(LinhaAcaoLiteral(q));
    q.Close();
  }
  e.dat_nro_cotacoes = SomaDiasUteis(-static_cast<SmallInt>(n), QStringLiteral("N"), e.dat_acao, g_dat_cot_maxima,
                                     g_dat_cot_minima);
  if (!acoes.empty()) {
    LoteAcaoIndicador lote(true);
    JanelasIndicadores janelas(false, e.sql_mercado, n, e.dat_nro_cotacoes, e.dat_acao);
    for (const gt_cotaco &a : acoes) {
      g_cotaco = a;
      ApuraIndicadoresAcao(e.sql_mercado, n, e.dat_nro_cotacoes, e.dat_acao);
      if (VerAcaoEstavel(g_cotaco.ec, n)) {
        lote.Inclui(n);
        ++e.qtd_setores;
      }
      ProgressoMensGauge().avanca(e.qtd_setores);
      tela->update();
      if (frmMensGauge) {
        frmMensGauge->show();
        // The offscreen platform has no stacking: it would only print a
        // warning per stock.
        if (g_raise)
          frmMensGauge->raise();
      }
      ProcessaPintura();
    }
    lote.Grava();
  }
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().CommitRetaining();

  LeMediasSetoresLiteral(e);
}

// The sector screen with the former computation in place of its own.
class TelaSetoresAntiga : public TfrmCotacoesSetores {
protected:
  void calculaSetores(t_estado_setores &calculo) override { calculaSetoresAntigo(calculo, this); }
};

// --------------------------------------------------------------- timing

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The four changes a user makes with the step buttons, in this order; the
// screen ends where it started.
struct Mudanca {
  const char *nome;
  std::function<void(TTelaIndicadores &)> clique;
};
const Mudanca g_mudancas[] = {
    {"date - 1 business day", [](TTelaIndicadores &t) { t.btnDataBaixoClick(); }},
    {"date + 1 business day", [](TTelaIndicadores &t) { t.btnDataCimaClick(); }},
    {"N - 1", [](TTelaIndicadores &t) { t.btnNroCotacoesBaixoClick(); }},
    {"N + 1", [](TTelaIndicadores &t) { t.btnNroCotacoesCimaClick(); }},
};
constexpr size_t g_qtd_mudancas = std::size(g_mudancas);

struct Medidas {
  std::vector<double> tempos[g_qtd_mudancas];  // ms per change
  std::vector<QStringList> grades;             // what the grid showed after each click of the first round
};

QStringList grade(const TTelaIndicadores &t)
{
  QStringList linhas{t.medtData->text(), t.medtNroCotacoes->text(), t.lblVlrVarMed->text()};
  for (int r = 0; r < t.grade->QtdLinhasDados(); ++r)
    linhas << t.grade->TextosLinha(r).join(QLatin1Char('|'));
  return linhas;
}

// A click and the paint it leaves pending: what the user sees done.
Medidas mede(TTelaIndicadores &tela, int repeticoes)
{
  Medidas m;
  for (int r = 0; r < repeticoes; ++r)
    for (size_t k = 0; k < g_qtd_mudancas; ++k) {
      QElapsedTimer t;
      t.start();
      g_mudancas[k].clique(tela);
      tela.repaint();
      m.tempos[k].push_back(ms(t));
      if (r == 0)
        m.grades.push_back(grade(tela));
    }
  return m;
}

template <class Tela>
Medidas medeTela(int repeticoes, int &linhas)
{
  Tela tela;
  tela.show();  // the opening computes on the latest date
  ProcessaPintura();
  linhas = tela.grade->QtdLinhasDados();
  Medidas m = mede(tela, repeticoes);
  tela.hide();
  return m;
}

int executaBench(const Opcoes &o)
{
  TBancoBench banco(o.pasta, "bench_telas_indicadores");
  std::fprintf(stderr, "... generating %d stocks over %d business days\n", o.acoes, o.dias);
  geraMercado(o);
  preparaGlobais(o);
  DefineLarguraTelaCotacoes(1366);
  g_raise = QGuiApplication::platformName() != QLatin1String("offscreen");

  int linhasAcoes = 0, linhasSetores = 0, linhasAntiga = 0;
  std::fprintf(stderr, "... stock screen\n");
  const Medidas acoes = medeTela<TfrmCotacoes>(o.repeticoes, linhasAcoes);
  std::fprintf(stderr, "... sector screen, former way\n");
  g_dat_cotacao = g_dat_cot_maxima;
  g_dat_calc_setores = 0;
  const Medidas antiga = medeTela<TelaSetoresAntiga>(o.repeticoes, linhasAntiga);
  std::fprintf(stderr, "... sector screen\n");
  g_dat_cotacao = g_dat_cot_maxima;
  g_dat_calc_setores = 0;
  const Medidas setores = medeTela<TfrmCotacoesSetores>(o.repeticoes, linhasSetores);

  const bool iguais = antiga.grades == setores.grades && linhasAntiga == linhasSetores;
  std::printf("\nIndicator screens as the user waits: a step button's click to the grid filled and painted\n");
  std::printf("  market: %d cash-market stocks in %d sectors over %d business days; N = 20 on %s; platform %s\n",
              o.acoes, o.setores, o.dias, qPrintable(DateToStr(g_dat_cot_maxima)),
              qPrintable(QGuiApplication::platformName()));
  std::printf("  grids: stocks %d rows, sectors %d rows; median of %d clicks each\n\n", linhasAcoes, linhasSetores,
              o.repeticoes);
  std::printf("| change | stock screen ms | sector screen, former way ms | sector screen ms | former / now |\n");
  std::printf("|---|---:|---:|---:|---:|\n");
  for (size_t k = 0; k < g_qtd_mudancas; ++k) {
    const double a = MedianaBench(acoes.tempos[k]), b = MedianaBench(antiga.tempos[k]), c = MedianaBench(setores.tempos[k]);
    std::printf("| %s | %.1f | %.1f | %.1f | %.1f |\n", g_mudancas[k].nome, a, b, c, c > 0 ? b / c : 0.0);
  }
  std::printf("\nSector grids of the former way and of the program's %s after every click.\n",
              iguais ? "are equal" : "DIFFER");
  if (!iguais)
    for (size_t i = 0; i < std::min(antiga.grades.size(), setores.grades.size()); ++i)
      if (antiga.grades[i] != setores.grades[i])
        std::fprintf(stderr, "click %zu:\n  former %s\n  now    %s\n", i + 1,
                     qPrintable(antiga.grades[i].join(QStringLiteral(" ; "))),
                     qPrintable(setores.grades[i].join(QStringLiteral(" ; "))));
  return iguais ? 0 : 2;
}

Opcoes leOpcoes(const QCoreApplication &app)
{
  QCommandLineParser p;
  DescreveOpcoesBench(p, QStringLiteral("The indicator screens' date and N changes (run by hand, never in CI)."));
  const Opcoes padrao;
  p.addOption({QStringLiteral("acoes"), QStringLiteral("Cash-market stocks."), QStringLiteral("N"),
               QString::number(padrao.acoes)});
  p.addOption({QStringLiteral("setores"), QStringLiteral("Sectors."), QStringLiteral("N"), QString::number(padrao.setores)});
  p.addOption({QStringLiteral("dias"), QStringLiteral("Business days (at least 25)."), QStringLiteral("N"),
               QString::number(padrao.dias)});
  p.addOption({QStringLiteral("repeticoes"), QStringLiteral("Clicks of each change."), QStringLiteral("N"),
               QString::number(padrao.repeticoes)});
  p.addOption({QStringLiteral("pasta"), QStringLiteral("Work folder, kept afterwards."), QStringLiteral("DIR")});
  p.process(app);
  Opcoes o;
  const auto numero = [&](const char *nome, int minimo) {
    bool ok = false;
    const int v = p.value(QLatin1String(nome)).toInt(&ok);
    if (!ok || v < minimo)
      throw Falha(QStringLiteral("--%1 precisa de um número a partir de %2.").arg(QLatin1String(nome)).arg(minimo));
    return v;
  };
  o.acoes = numero("acoes", 1);
  o.setores = numero("setores", 1);
  o.dias = numero("dias", 25);
  o.repeticoes = numero("repeticoes", 1);
  o.pasta = p.value(QStringLiteral("pasta"));
  return o;
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, "bench_telas_indicadores", leOpcoes, executaBench);
}
