// Timing program of the indicator grids: a thousand generated stocks in the
// stock screen's in-memory table, shown by the screen's grid, and a header
// click on each sortable column, ascending and descending; then the sector
// screen's refill of its grid from its table and its header clicks, over
// generated sectors. A click is what
// the user waits for: the handler (the table's named order, the grid
// refilled from it) and the grid's repaint. The baseline, measured in the
// same run, is std::stable_sort of the same rows, by the same keys and ties,
// in a plain vector of typed values; both must give the same order of codes.
// The local database is a restored empty one (the grid reads the market's
// new-stock marks there in one statement, and not again at a click); the
// central database is never reached.
//
//   bench_grade [--acoes N] [--setores N] [--repeticoes N] [--pasta DIR]
//
// Run by hand; never by CI.

#include "bench/AmbienteBench.h"
#include "core/base/Currency.h"
#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnd.h"
#include "platform/Tools.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/screens/Cotacoes.h"
#include "quotes/screens/CotacoesSetores.h"
#include "quotes/screens/GradeCotacoes.h"
#include "quotes/screens/RegrasGrade.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

struct Opcoes {
  int acoes = 1000;
  int setores = 100;
  int repeticoes = 15;
  QString pasta;
};

// One generated stock, typed as the baseline keeps it.
struct Linha {
  QString cod_acao, des_acao;
  Currency variacao, var_nro_dias, ind_lat, ifr, pv;
  int64_t nn = 0, np = 0, sv = 0;
  Currency dfm;
  int64_t ec = 0;
  Currency vlr_fechamento, vlr_abertura, vlr_maximo, vlr_minimo;
  int64_t qtd_titulos = 0;
  Currency vlr_volume, variacao_ant;
  int sequencia = 0;  // order of arrival
};

int compara(const Currency &a, const Currency &b) { return a < b ? -1 : (b < a ? 1 : 0); }
int compara(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
int compara(const QString &a, const QString &b)
{
  const int c = QString::compare(a, b, Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The sorted field of a grid column.
int comparaColuna(int coluna, const Linha &a, const Linha &b)
{
  switch (static_cast<ColunaCotacoes>(coluna)) {
  case ColunaCotacoes::Acao: return compara(a.cod_acao, b.cod_acao);
  case ColunaCotacoes::Descricao: return compara(a.des_acao, b.des_acao);
  case ColunaCotacoes::Variacao: return compara(a.variacao, b.variacao);
  case ColunaCotacoes::VarNroDias: return compara(a.var_nro_dias, b.var_nro_dias);
  case ColunaCotacoes::IndLat: return compara(a.ind_lat, b.ind_lat);
  case ColunaCotacoes::Ifr: return compara(a.ifr, b.ifr);
  case ColunaCotacoes::Pv: return compara(a.pv, b.pv);
  case ColunaCotacoes::Nn: return compara(a.nn, b.nn);
  case ColunaCotacoes::Np: return compara(a.np, b.np);
  case ColunaCotacoes::Sv: return compara(a.sv, b.sv);
  case ColunaCotacoes::Dfm: return compara(a.dfm, b.dfm);
  case ColunaCotacoes::Ec: return compara(a.ec, b.ec);
  case ColunaCotacoes::VlrFechamento: return compara(a.vlr_fechamento, b.vlr_fechamento);
  case ColunaCotacoes::VlrAbertura: return compara(a.vlr_abertura, b.vlr_abertura);
  case ColunaCotacoes::VlrMaximo: return compara(a.vlr_maximo, b.vlr_maximo);
  case ColunaCotacoes::VlrMinimo: return compara(a.vlr_minimo, b.vlr_minimo);
  case ColunaCotacoes::QtdTitulos: return compara(a.qtd_titulos, b.qtd_titulos);
  case ColunaCotacoes::VlrVolume: return compara(a.vlr_volume, b.vlr_volume);
  default: return 0;
  }
}

// The grid's named orders: the code and the description alone; the volume
// column with ties by the shares descending; every other column with ties by
// the volume descending; rows equal on all of it in their order of arrival.
void ordenaBase(std::vector<Linha> &linhas, int coluna, bool decrescente)
{
  std::stable_sort(linhas.begin(), linhas.end(), [coluna, decrescente](const Linha &a, const Linha &b) {
    int c = comparaColuna(coluna, a, b);
    if (c != 0)
      return decrescente ? c > 0 : c < 0;
    if (coluna == IndiceColuna(ColunaCotacoes::VlrVolume)) {
      c = compara(a.qtd_titulos, b.qtd_titulos);
      if (c != 0)
        return c > 0;
    } else if (coluna > IndiceColuna(ColunaCotacoes::Descricao)) {
      c = compara(a.vlr_volume, b.vlr_volume);
      if (c != 0)
        return c > 0;
    }
    return a.sequencia < b.sequencia;
  });
}

// Values with many ties where the real ones have them: the small counts, the
// two-decimal changes and a few repeated volumes.
std::vector<Linha> geraLinhas(int quantidade)
{
  std::mt19937_64 gerador(20240315);
  auto inteiro = [&](int64_t de, int64_t ate) { return std::uniform_int_distribution<int64_t>(de, ate)(gerador); };
  auto centavos = [&](int64_t de, int64_t ate) { return Currency::fromRaw(inteiro(de, ate) * 100); };
  static const char *const nomes[] = {"ALFA", "BETA", "GAMA", "DELTA", "EPSILON", "ZETA", "ETA", "TETA",
                                      "IOTA", "CAPA", "LAMBDA", "MI", "NI", "OMICRON", "PI", "RO"};
  static const char *const tipos[] = {"ON", "PN", "PNA", "PNB", "UNT"};
  std::vector<Linha> linhas;
  linhas.reserve(static_cast<size_t>(quantidade));
  for (int i = 0; i < quantidade; ++i) {
    Linha l;
    l.sequencia = i;
    const char letra = static_cast<char>('A' + (i * 7) % 26);
    l.cod_acao = QStringLiteral("%1%2%3").arg(QChar(letra)).arg(i, 3, 10, QLatin1Char('0')).arg(i % 3 == 0 ? 4 : 3);
    l.des_acao = QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(nomes[inteiro(0, 15)]))
                     .arg(i % 40)
                     .arg(QLatin1String(tipos[inteiro(0, 4)]));
    l.variacao = centavos(-300, 300);
    l.var_nro_dias = centavos(-4000, 4000);
    l.ind_lat = centavos(0, 2000);
    l.ifr = centavos(0, 10000);
    l.pv = centavos(0, 3000);
    l.nn = inteiro(0, 8);
    l.np = inteiro(0, 8);
    l.sv = inteiro(-20, 20);
    l.dfm = centavos(-1500, 1500);
    l.ec = inteiro(0, 20);
    for (Currency Linha::*preco :
         {&Linha::vlr_fechamento, &Linha::vlr_abertura, &Linha::vlr_maximo, &Linha::vlr_minimo})
      l.*preco = centavos(100, 20000);
    l.qtd_titulos = inteiro(100, 50000000) / 100 * 100;
    // One stock in ten shares its volume with another.
    l.vlr_volume = i % 10 == 9 ? linhas[static_cast<size_t>(i - 1)].vlr_volume : centavos(1000, 900000000);
    l.variacao_ant = centavos(-300, 300);
    linhas.push_back(l);
  }
  return linhas;
}

// The rows into the screen's table, as the computation appends them.
void preencheTabela(TTabelaMemoria &t, const std::vector<Linha> &linhas)
{
  t.EmptyDataSet();
  auto v = [](const Currency &c) { return QVariant::fromValue(c); };
  for (const Linha &l : linhas)
    t.Append({l.cod_acao, l.des_acao, v(l.variacao), v(l.var_nro_dias), v(l.ind_lat), v(l.ifr), v(l.pv),
              qlonglong(l.nn), qlonglong(l.np), qlonglong(l.sv), v(l.dfm), qlonglong(l.ec), v(l.vlr_fechamento),
              v(l.vlr_abertura), v(l.vlr_maximo), v(l.vlr_minimo), qlonglong(l.qtd_titulos), v(l.vlr_volume),
              v(l.variacao_ant), QString()});
}

void preparaGlobais(const std::vector<Linha> &linhas)
{
  g_idf_usuario = 1;
  g_idf_perfil = 1;
  g_parame = gt_parame();
  g_parame.cod_mercado = 0;
  g_parame.nro_acoes_novas = 20;
  g_parame.vlr_negrito_var = Currency::fromInt(2);
  g_parame.vlr_negrito_var_n = Currency::fromInt(10);
  g_parame.vlr_negrito_il = Currency::fromInt(10);
  g_parame.per_verde_ifr = 70;
  g_parame.per_vermelho_ifr = 30;
  g_parame.vlr_negrito_pv = Currency::fromInt(20);
  g_parame.per_negrito_nn_np = 20;
  g_parame.per_negrito_sv = 30;
  g_parame.vlr_negrito_dfm = Currency::fromInt(10);
  g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
  g_dat_cot_maxima = FromQDate(QDate(2024, 3, 15));
  g_dat_cot_minima = FromQDate(QDate(2023, 1, 2));
  // The screen takes its date, N and market from these when it opens.
  g_dat_cotacao = g_dat_cot_maxima;
  g_nro_cotacoes = 20;
  // The first-quote references the grid asks each stock's trend of.
  g_cotmax.clear();
  std::mt19937 gerador(7);
  for (const Linha &l : linhas) {
    gt_cotmax m;
    m.cod_acao = l.cod_acao;
    m.vlr_fechamento = l.vlr_fechamento;
    m.vlr_maximo = l.vlr_maximo;
    m.vlr_inclinacao = static_cast<SmallInt>(static_cast<int>(gerador() % 3) - 1);
    g_cotmax.push_back(m);
  }
}

struct Medida {
  int coluna = 0;
  bool decrescente = false;
  std::vector<double> clique, tabela, base;  // milliseconds
};

double maximo(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

double milissegundos(const QElapsedTimer &t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The sector screen over `quantidade` generated sectors: its refill
// (MontaGradeCotacoesSetores and the repaint) and a header click on every
// sortable column both ways, against std::stable_sort of the same rows.
// True when every click gave the baseline's order.
bool medeSetores(TdtmTabelas &dtm, int quantidade, int repeticoes)
{
  std::vector<Linha> base = geraLinhas(quantidade);
  for (Linha &l : base)
    l.cod_acao = QStringLiteral("SET%1").arg(l.sequencia, 3, 10, QLatin1Char('0'));
  TfrmCotacoesSetores tela;
  g_dat_calc_setores = g_dat_cot_maxima;
  tela.show();
  preencheTabela(dtm.clidsCotacoesSetores(), base);

  std::vector<double> refill, cliques, ordenacoes;
  for (int rep = 0; rep < repeticoes; ++rep) {
    QElapsedTimer t;
    t.start();
    tela.MontaGradeCotacoesSetores();
    tela.stgrCotacoesSetores->viewport()->repaint();
    refill.push_back(milissegundos(t));
  }
  if (tela.grade->QtdLinhasDados() != quantidade)
    throw Falha(QStringLiteral("a grade dos setores mostra %1 linhas, não %2").arg(tela.grade->QtdLinhasDados()).arg(quantidade));

  bool iguais = true;
  for (int rep = 0; rep < repeticoes; ++rep) {
    for (int c = 1; c <= IndiceColuna(ColunaCotacoes::VlrVolume); ++c) {
      for (int k = 0; k < 2; ++k) {
        QElapsedTimer t;
        t.start();
        tela.stgrCotacoesSetoresMouseDown(c, -1);
        tela.stgrCotacoesSetores->viewport()->repaint();
        cliques.push_back(milissegundos(t));
        const bool decrescente = dtm.clidsCotacoesSetores().IndexName().endsWith(QLatin1String("Desc"));
        t.restart();
        ordenaBase(base, c, decrescente);
        ordenacoes.push_back(milissegundos(t));
        if (rep == 0)
          for (int i = 0; i < quantidade && iguais; ++i)
            if (tela.grade->Codigo(i) != base[static_cast<size_t>(i)].cod_acao) {
              std::fprintf(stderr, "bench_grade: sectors, column %d %s: row %d is %s in the grid, %s in the baseline\n",
                           c, decrescente ? "desc" : "asc", i + 1, qPrintable(tela.grade->Codigo(i)),
                           qPrintable(base[static_cast<size_t>(i)].cod_acao));
              iguais = false;
            }
      }
    }
  }
  const double mr = MedianaBench(refill), mc = MedianaBench(cliques), mb = MedianaBench(ordenacoes);
  std::printf("\nSector grid, %d rows, %d refills and %d clicks per column and direction.\n\n", quantidade,
              repeticoes, repeticoes);
  std::printf("| what | median ms | max ms | stable_sort median ms | ratio |\n");
  std::printf("|------|----------:|-------:|----------------------:|------:|\n");
  std::printf("| refill (MontaGradeCotacoesSetores + repaint) | %9.2f | %6.2f | %21.3f | %5.0f |\n", mr,
              maximo(refill), mb, mb > 0 ? mr / mb : 0.0);
  std::printf("| header click (sort + refill + repaint) | %9.2f | %6.2f | %21.3f | %5.0f |\n", mc, maximo(cliques),
              mb, mb > 0 ? mc / mb : 0.0);
  std::printf("\nSector orders %s the baseline's.\n", iguais ? "equal" : "DIFFER from");
  return iguais;
}

int executaBench(const Opcoes &o)
{
  TBancoBench banco(o.pasta, "bench_grade");
  TdtmTabelas &dtm = banco.Dtm();

  std::vector<Linha> base = geraLinhas(o.acoes);
  preparaGlobais(base);
  DefineLarguraTelaCotacoes(1280);
  int resultado = 0;
  {
    TfrmCotacoes tela;
    // Shown with nothing invalidated: the opening computes nothing, and the
    // grid then shows the generated rows as the computation leaves them.
    g_dat_calc_acoes = g_dat_cot_maxima;
    tela.show();
    preencheTabela(dtm.clidsCotacoes(), base);
    tela.MontaGradeCotacoes(true);
    QCoreApplication::processEvents();
    if (tela.grade->QtdLinhasDados() != o.acoes)
      throw Falha(QStringLiteral("a grade mostra %1 linhas, não %2").arg(tela.grade->QtdLinhasDados()).arg(o.acoes));

    std::vector<Medida> medidas;
    for (int c = 1; c <= IndiceColuna(ColunaCotacoes::VlrVolume); ++c)
      for (bool d : {false, true})
        medidas.push_back({c, d, {}, {}, {}});
    // The table's own share of a click: the same clicks on a copy of it.
    TTabelaMemoria copia = dtm.clidsCotacoes();
    bool iguais = true;
    for (int rep = 0; rep < o.repeticoes; ++rep) {
      for (int c = 1; c <= IndiceColuna(ColunaCotacoes::VlrVolume); ++c) {
        for (int k = 0; k < 2; ++k) {
          QElapsedTimer t;
          t.start();
          tela.stgrCotacoesHeaderMouseDown(c);
          tela.stgrCotacoes->viewport()->repaint();
          const double clique = milissegundos(t);
          const bool decrescente = dtm.clidsCotacoes().IndexName().endsWith(QLatin1String("Desc"));

          t.restart();
          OrdenaColunaCotacoes(copia, c);
          copia.First();
          const double tabela = milissegundos(t);

          t.restart();
          ordenaBase(base, c, decrescente);
          const double ordenacao = milissegundos(t);

          for (Medida &m : medidas)
            if (m.coluna == c && m.decrescente == decrescente) {
              m.clique.push_back(clique);
              m.tabela.push_back(tabela);
              m.base.push_back(ordenacao);
            }
          if (rep == 0)
            for (int i = 0; i < o.acoes && iguais; ++i)
              if (tela.grade->Codigo(i) != base[static_cast<size_t>(i)].cod_acao) {
                std::fprintf(stderr, "bench_grade: column %d %s: row %d is %s in the grid, %s in the baseline\n", c,
                             decrescente ? "desc" : "asc", i + 1, qPrintable(tela.grade->Codigo(i)),
                             qPrintable(base[static_cast<size_t>(i)].cod_acao));
                iguais = false;
              }
        }
      }
    }

    std::printf("Stock grid, %d rows, %d clicks per column and direction (handler + repaint) against\n"
                "std::stable_sort of the same rows by the same keys in a plain vector.\n\n",
                o.acoes, o.repeticoes);
    std::printf("| col | header     | dir  | click median ms | click max ms | of which table sort ms |"
                " stable_sort median ms | ratio |\n");
    std::printf("|----:|------------|------|----------------:|-------------:|-----------------------:|"
                "----------------------:|------:|\n");
    std::vector<double> todos;
    for (const Medida &m : medidas) {
      const QString titulo = tela.grade->headerData(m.coluna, Qt::Horizontal).toString();
      const double mc = MedianaBench(m.clique), mb = MedianaBench(m.base);
      todos.insert(todos.end(), m.clique.begin(), m.clique.end());
      std::printf("| %3d | %s | %-4s | %15.2f | %12.2f | %22.2f | %21.3f | %5.0f |\n", m.coluna,
                  titulo.leftJustified(10).toUtf8().constData(), m.decrescente ? "desc" : "asc", mc,
                  maximo(m.clique), MedianaBench(m.tabela), mb, mb > 0 ? mc / mb : 0.0);
    }
    std::printf("\nAll clicks: median %.2f ms, max %.2f ms. Orders %s the baseline's.\n", MedianaBench(todos),
                maximo(todos), iguais ? "equal" : "DIFFER from");
    const bool setoresIguais = medeSetores(dtm, o.setores, o.repeticoes);
    iguais = iguais && setoresIguais;
    if (QSqlDatabase::contains(dtm.fdconRemoto().Nome()))
      throw Falha(QStringLiteral("algo tentou usar o banco central"));
    if (banco.resposta.mensagens)
      std::printf("Dialogs shown during the runs: %d (see the standard error).\n", banco.resposta.mensagens);
    std::fflush(stdout);
    resultado = iguais ? 0 : 2;
  }
  return resultado;
}

Opcoes leOpcoes(const QCoreApplication &app)
{
  QCommandLineParser p;
  DescreveOpcoesBench(p, QStringLiteral("Benchmark of the indicator grids' refills and header clicks (run by hand, never in CI)."));
  const QCommandLineOption acoes(QStringLiteral("acoes"), QStringLiteral("Rows of the grid (1000)."), QStringLiteral("N"));
  const QCommandLineOption setores(QStringLiteral("setores"), QStringLiteral("Rows of the sector grid (100)."),
                                   QStringLiteral("N"));
  const QCommandLineOption repeticoes(QStringLiteral("repeticoes"),
                                      QStringLiteral("Clicks per column and direction (15)."), QStringLiteral("N"));
  const QCommandLineOption pasta = OpcaoPastaBench();
  p.addOptions({acoes, setores, repeticoes, pasta});
  p.process(app);
  Opcoes o;
  o.acoes = NumeroOpcaoBench(p, acoes, o.acoes, 1);
  o.setores = NumeroOpcaoBench(p, setores, o.setores, 1);
  o.repeticoes = NumeroOpcaoBench(p, repeticoes, o.repeticoes, 1);
  o.pasta = p.value(pasta);
  return o;
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, "bench_grade", leOpcoes, executaBench);
}
