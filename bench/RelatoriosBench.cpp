// Timing program of the reports as the user waits for them: each report's
// dialog, shown offscreen with the parameters it stores, then its OK, the
// same handler the button runs (the computation, the report's pages and
// charts, and the preview's pages painted to a PDF in place of the window),
// over a generated cash market. Per report and N it prints
//
//   <report> total_ms=<n> read_ms=<n> ratio_to_read=<x>
//
// where read_ms is one plain select of the quote rows that report must read
// (the data's own limit), measured in the same run; then where the time goes:
// the computation (called once more without the dialog, warm), the rest of
// the OK (its entry checks, its count of the valid quotes, timed again on its
// own: for the two day reports off the stable-stocks rule the computation's
// read opened to its first row, which the computation then goes on reading,
// and the progress box), the pages, the preview's painting and the chart
// within it; and whether the previewed pages say what the direct
// computations' report and, where one is kept, the literal way's report say.
//
// The reports without a quote window are measured the same way at each scale
// of their own data (--escalas): the most recommended stocks and sectors over
// the market's last day (--carteiras active portfolios of --acoes-carteira
// stocks each, at scale 1; some stocks new, so that labels carry the mark),
// the access statistics per menu item and per market over --acessos central
// access records, and the splits report (no dialog: its OK is the menu item's
// action) over --desdobramentos corrections; read_ms is then one plain select
// of the rows the report counts or lists, and the direct report is laid on a
// printer like the preview's; the most recommended stocks' export (its sheet
// filled under its progress box) is timed apart, after the OK's line. The
// access statistics need the central server: like bench_lista_negra they read
// the test server's environment that scripts/test exports
// (VELBROOK_TEST_MYSQL_SOCKET, VELBROOK_TEST_MYSQL_ADMIN_USER,
// VELBROOK_TEST_MYSQL_ADMIN_PASSWORD, and VELBROOK_TEST_MYSQL_PORT for the
// server guard) and work in a database of their own, dropped at the end;
// without it "todos" skips them.
//
//   bench_relatorios [--acoes N[,N...]] [--dias N] [--n N[,N...]] [--relatorio NAME]
//                    [--repeticoes N] [--sem-literal] [--pasta DIR] [--escalas N[,N...]]
//                    [--carteiras N] [--acoes-carteira N] [--acessos N]
//                    [--desdobramentos N]
//
// Several --acoes sizes run one market each and end with each report's
// growth from one size to the next beside the growth of the rows it read
// (e.g. --acoes 1000,4000 --dias 251 --n 250 --sem-literal).
//
// NAME: alta_baixa, variacao_media, ponto_entrada, ranking_acoes,
// ranking_setores, mais_recomendadas, setores_mais_recomendados,
// estatisticas_acessos, estatisticas_mercados, desdobramentos or todos (the
// default). Run by hand; never by CI.

#include "bench/AmbienteBench.h"
#include "bench/RelatoriosLiteral.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Listagem.h"
#include "platform/Planilha.h"
#include "platform/Settings.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "reports/CotacoesPeriodo.h"
#include "reports/EstatisticasAcessos.h"
#include "reports/MaisRecomendadas.h"
#include "reports/PontoEntrada.h"
#include "reports/RankingAcoes.h"
#include "reports/RankingSetores.h"
#include "reports/RelAcoesAltaBaixa.h"
#include "reports/RelDesdobra.h"
#include "reports/RelPontoEntrada.h"
#include "reports/RelRankingAcoes.h"
#include "reports/RelVariacaoMedia.h"
#include "reports/TelaAcoesAltaBaixa.h"
#include "reports/TelaMaisRecomendadas.h"
#include "reports/VariacaoMedia.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMap>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

struct Opcoes {
  QList<int> tamanhos = {1341};  // the markets' stocks, one run each
  int acoes = 1341;
  int dias = 31;
  QList<int> ns = {1, 20};
  QString relatorio = QStringLiteral("todos");
  int repeticoes = 3;
  bool literal = true;
  QString pasta;
  // The reports that read no quote window: their data at each scale.
  QList<int> escalas = {1, 4};
  int carteiras = 12;
  int acoesCarteira = 40;
  int acessos = 25000;
  int desdobramentos = 1000;
};

// Each report's best OK and rows read, per N and market size, for the growth
// from one size to the next.
struct t_medida {
  int acoes = 0;
  double total = 0;
  qint64 linhas = 0;
};
QMap<QPair<QString, int>, QList<t_medida>> g_medidas;

QtMessageHandler g_mensagens_qt = nullptr;

const char *const g_relatorios[] = {"alta_baixa", "variacao_media", "ponto_entrada", "ranking_acoes",
                                    "ranking_setores"};
// The reports without a quote window, measured at each scale of their data.
const char *const g_outros[] = {"mais_recomendadas", "setores_mais_recomendados", "estatisticas_acessos",
                                "estatisticas_mercados", "desdobramentos"};

// The cash market: every stock quoted every business day, a random walk in
// cents; holidays on fixed days; the profile's row as the dialogs read it.
QDate geraMercado(const Opcoes &o)
{
  const QDate ultimo = GeraPasseioBench(o.acoes, o.dias, 3);
  ExecutaComandosBench(
      {QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                      " NRO_DIAS_COTACOES, IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL, IDC_FILTRO_ACOES, IDC_A_VISTA)"
                      " values (1, 1, 0, 5, %1, 'S', 'N', 'N', '0')")
           .arg(o.dias)});
  return ultimo;
}

// The preview's window is never shown: its pages are painted into a PDF, as
// the window would paint them, and that painting is timed.
class TRespostaRelatorios : public TRespostaBench {
public:
  TRespostaRelatorios() : TRespostaBench("bench_relatorios") {}
  int runModal(QDialog &d) override
  {
    auto *previa = qobject_cast<QPrintPreviewDialog *>(&d);
    if (!previa)
      return QDialog::Rejected;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pdf);
    impressora.setPageLayout(previa->printer()->pageLayout());
    segundos_previa = SegundosBench([&] { emit previa->paintRequested(&impressora); });
    ++previas;
    return QDialog::Accepted;
  }
  QString pdf;
  double segundos_previa = 0;
  int previas = 0;
};

// `repeticoes` OKs through `ok`, each timed to its preview's pages painted:
// the fastest one's wall and preview seconds in `total` and `previa`. False,
// "<rotulo>: the OK did not reach the preview" printed, when one did not.
bool medeOks(TRespostaRelatorios &resposta, const std::function<void()> &ok, int repeticoes, const QString &rotulo,
             double &total, double &previa)
{
  std::vector<double> totais, previas;
  for (int i = 0; i < repeticoes; ++i) {
    const int antes = resposta.previas, mensagens = resposta.mensagens;
    totais.push_back(SegundosBench(ok));
    previas.push_back(resposta.segundos_previa);
    if (resposta.previas != antes + 1 || resposta.mensagens != mensagens) {
      std::printf("%s: the OK did not reach the preview (see the messages above)\n", qPrintable(rotulo));
      return false;
    }
  }
  const size_t melhor = size_t(std::min_element(totais.begin(), totais.end()) - totais.begin());
  total = totais[melhor];
  previa = previas[melhor];
  return true;
}

// A PDF's words as poppler reads them, sorted: the preview's printer and the
// PDF writer place a header's cells and a chart's value marks a point apart,
// which changes poppler's reading order, not the figures.
QString textoPdf(const QString &arquivo)
{
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    return QStringLiteral("(pdftotext failed on %1)").arg(arquivo);
  QStringList palavras = QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                          Qt::SkipEmptyParts);
  palavras.sort();
  return palavras.join(u' ');
}

// One plain select of the quote rows from `inicio` to `fim`, every row fetched.
double leituraCotacoes(TDateTime inicio, TDateTime fim, qint64 &linhas)
{
  TQuery q(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryLeituraBench"));
  q.SqlAdd(QStringLiteral("select COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO, VLR_FECHAMENTO,"
                          " VLR_VOLUME from COTACAO where DAT_ACAO between :Ini and :Fim"));
  q.ParamByName(QStringLiteral("Ini")).AsDate(inicio);
  q.ParamByName(QStringLiteral("Fim")).AsDate(fim);
  linhas = 0;
  return SegundosBench([&] {
    q.Open();
    for (; !q.Eof(); q.Next()) {
      (void)q.Fields(0).AsString();
      (void)q.Fields(5).AsCurrency();
      ++linhas;
    }
    q.Close();
    dtmTabelas->ibtransAcoes().Commit();
  });
}

TDateTime somaDias(int dias, TDateTime data)
{
  return SomaDiasUteis(static_cast<SmallInt>(dias), QStringLiteral("N"), data, g_dat_cot_maxima, g_dat_cot_minima);
}

// The report's pages (its definition and records) and its chart painted at
// its own size, timed apart from the preview; the same report as a PDF for
// the comparison.
struct t_partes {
  double calculo = 0;  // the computation and the reading of its rows
  double paginas = 0;
  double grafico = 0;
  bool gravou = false;
};

void desenhaGrafico(const t_grafico_relatorio &g, t_partes &partes)
{
  partes.grafico = SegundosBench([&] {
    const t_medidas_grafico m = MedidasGrafico(g);
    QImage imagem(m.tamanho, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    DesenhaGrafico(p, g, QPointF(0, 0), 1.0);
  });
}

// The report computed without the dialog, from the dialog's own
// parameters, by its computations called directly or, with `literal`, the
// literal way where one is kept (false otherwise); written to `pdf`.
bool temLiteral(const QString &nome)
{
  return nome == QLatin1String("alta_baixa") || nome == QLatin1String("ponto_entrada")
         || nome == QLatin1String("ranking_acoes");
}

t_partes direto(const QString &nome, TfrmParamRelatorio &tela, const QString &pdf, bool literal = false)
{
  t_partes partes;
  QString erro;
  TParamRelatorio &p = tela.Param();
  const TDateTime d = p.DataRelatorio();
  const int n = p.NroValido();
  const QString des_nro = tela.editDiasCotacoes->text().trimmed();
  QElapsedTimer relogio;
  relogio.start();
  if (nome == QLatin1String("alta_baixa")) {
    const t_periodo_cotacoes periodo = MontaPeriodoCotacoes(d, n, QString(), p.filtro);
    g_dat_ini_nro_cotacoes = somaDias(-static_cast<int>(g_nro_cotacoes), periodo.dat_fim);
    const t_resultado_alta_baixa r = literal ? LiteralAcoesAltaBaixa(periodo) : CalculaAcoesAltaBaixa(periodo);
    t_rel_acoes_alta_baixa rel;
    rel.dias = SelecionaRelAcoesAltaBaixa();
    LimpaTRelCotacao();
    rel.periodo = r.periodo;
    rel.des_nro = des_nro;
    partes.calculo = double(relogio.nsecsElapsed()) / 1e9;
    partes.paginas = SegundosBench([&] { (void)DefinicaoRelAcoesAltaBaixa(rel); });
    desenhaGrafico(GraficoRelAcoesAltaBaixa(rel), partes);
    partes.gravou = GravaPdfRelAcoesAltaBaixa(rel, pdf, erro);
  } else if (nome == QLatin1String("variacao_media")) {
    auto &v = static_cast<TfrmVariacaoMedia &>(tela);
    const t_periodo_cotacoes periodo = MontaPeriodoCotacoes(d, n, QString(), p.filtro);
    g_dat_ini_nro_cotacoes = somaDias(-static_cast<int>(g_nro_cotacoes), periodo.dat_fim);
    const t_resultado_variacao r = CalculaVariacaoMedia(periodo);
    t_rel_variacao rel;
    rel.des_nro = des_nro;
    rel.des_acao = v.cboxCodAcao->currentText().trimmed();
    rel.periodo = r.periodo;
    rel.primeiro = r.primeiro;
    rel.ultimo = r.ultimo;
    rel.dias = LeTRelCotacaoVariacao();
    LimpaTRelCotacao();
    QList<Listagem::Registro> registros;
    partes.calculo = double(relogio.nsecsElapsed()) / 1e9;
    partes.paginas = SegundosBench([&] { (void)DefinicaoRelVariacao(rel, registros); });
    desenhaGrafico(GraficoRelVariacao(rel), partes);
    partes.gravou = GravaPdfRelVariacao(rel, pdf, erro);
  } else if (nome == QLatin1String("ponto_entrada")) {
    auto &e = static_cast<TfrmPontoEntrada &>(tela);
    t_calculo_entrada c;
    c.dat_fim = d;
    c.dat_d5 = somaDias(-g_nro_cotacoes_variacao, d);
    c.dat_ini = somaDias(-n, d);
    g_dat_ini_nro_cotacoes = somaDias(-static_cast<int>(g_nro_cotacoes), d);
    c.minimos = e.cboxValores->findText(e.cboxValores->currentText().trimmed()) == 1;
    c.filtro = p.filtro;
    if (literal)
      LiteralPontoEntrada(c);
    else
      CalculaPontoEntrada(c);
    t_rel_ponto_entrada rel;
    rel.des_nro = des_nro;
    rel.des_valores = e.cboxValores->currentText().trimmed();
    rel.des_nro_acoes = e.editNroAcoes->text().trimmed();
    rel.des_nro_min_vezes = e.editNroMinVezes->text().trimmed();
    rel.linhas = SelecionaPontoEntrada(e.editNroAcoes->text().toInt(), e.editNroMinVezes->text().toInt());
    LimpaTRelEntrada();
    QList<Listagem::Registro> registros;
    partes.calculo = double(relogio.nsecsElapsed()) / 1e9;
    partes.paginas = SegundosBench([&] { (void)DefinicaoRelPontoEntrada(rel, registros); });
    partes.gravou = GravaPdfRelPontoEntrada(rel, pdf, erro);
  } else {
    auto &k = static_cast<TfrmRanking &>(tela);
    const bool setores = nome == QLatin1String("ranking_setores");
    t_calculo_ranking c;
    c.n = static_cast<Word>(n);
    c.dat_fim = d;
    c.dat_ini = somaDias(-n, d);
    g_dat_ini_nro_cotacoes = somaDias(-static_cast<int>(g_nro_cotacoes), d);
    c.filtro = p.filtro;
    c.ordem = 0;
    c.indicador = k.IndiceIndicador();
    t_rel_ranking rel;
    {
      LimpezaTabelasRanking limpeza;
      if (literal)
        LiteralRankingAcoes(c);
      else
        CalculaIndicadoresRanking(c);
      if (literal) {
        rel.linhas = SelecionaRankingAcoes(c.indicador, c.ordem);
      } else if (setores) {
        CalculaRankingSetores(c);
        rel.linhas = SelecionaRankingSetores(c.indicador, c.ordem);
      } else {
        CalculaRankingAcoes(c);
        rel.linhas = SelecionaRankingAcoes(c.indicador, c.ordem);
      }
    }
    rel.indicador = c.indicador;
    rel.des_indicador = k.cboxCodIndicador->currentText().trimmed();
    rel.ordem = c.ordem;
    rel.des_nro = des_nro;
    QList<Listagem::Registro> registros;
    partes.calculo = double(relogio.nsecsElapsed()) / 1e9;
    partes.paginas = SegundosBench([&] { (void)DefinicaoRelRanking(rel, setores, registros); });
    desenhaGrafico(GraficoRelRanking(rel, setores), partes);
    partes.gravou = GravaPdfRelRanking(rel, setores, pdf, erro);
  }
  if (!partes.gravou)
    std::printf("  the direct report's PDF failed: %s\n", qPrintable(erro));
  return partes;
}

// The OK's count of the valid quotes over the report's own selection.
double contagem(const QString &nome, TfrmParamRelatorio &tela)
{
  TParamRelatorio &p = tela.Param();
  const TDateTime d = p.DataRelatorio();
  const int n = p.NroValido();
  g_dat_ini_nro_cotacoes = somaDias(-static_cast<int>(g_nro_cotacoes), d);
  if (nome == QLatin1String("alta_baixa") || nome == QLatin1String("variacao_media")) {
    const t_periodo_cotacoes periodo = MontaPeriodoCotacoes(d, n, QString(), p.filtro);
    const TDateTime inicio = nome == QLatin1String("alta_baixa") ? somaDias(-1, periodo.dat_ini) : periodo.dat_ini;
    // The OK's own count: off the stable-stocks rule the computation's read
    // opened to its first row (its rows are read after the box opens).
    TLeituraPeriodo leitura;
    const double s = SegundosBench([&] { ContaCotacoesPeriodo(p, periodo, inicio, leitura, {}); });
    (void)leitura.Le();
    return s;
  }
  if (nome == QLatin1String("ponto_entrada")) {
    t_calculo_entrada c;
    c.dat_fim = d;
    c.dat_d5 = somaDias(-g_nro_cotacoes_variacao, d);
    c.dat_ini = somaDias(-n, d);
    c.filtro = p.filtro;
    return SegundosBench([&] {
      p.ContaCotacoesValidas([&c](TQuery &q) { AcrescentaSelecaoEntrada(q, c.filtro); },
                             [&c](TQuery &q) { AtribuiSelecaoEntrada(q, c); });
    });
  }
  return SegundosBench([&] {
    p.ContaCotacoesValidas([&p](TQuery &q) { AcrescentaSelecaoRanking(q, p.filtro); },
                           [&p, d](TQuery &q) { AtribuiSelecaoRanking(q, d, p.filtro); });
  });
}

std::unique_ptr<TfrmParamRelatorio> criaTela(const QString &nome)
{
  if (nome == QLatin1String("alta_baixa"))
    return std::make_unique<TfrmAcoesAltaBaixa>();
  if (nome == QLatin1String("variacao_media"))
    return std::make_unique<TfrmVariacaoMedia>();
  if (nome == QLatin1String("ponto_entrada"))
    return std::make_unique<TfrmPontoEntrada>();
  if (nome == QLatin1String("ranking_acoes"))
    return std::make_unique<TfrmRankingAcoes>();
  return std::make_unique<TfrmRankingSetores>();
}

// The first day of the quotes the report reads: the day before S closes S
// in the day reports; the indicators' and the supports' windows start on S.
TDateTime inicioLeitura(const QString &nome, TDateTime d, int n)
{
  const TDateTime s = n > 0 ? somaDias(-n, d) : d;
  if (nome == QLatin1String("alta_baixa") || nome == QLatin1String("variacao_media"))
    return somaDias(-1, s);
  return s;
}

bool mede(const QString &nome, int n, const Opcoes &o, TRespostaRelatorios &resposta, const QString &pasta)
{
  // The entry points' dialog takes two quotes at least.
  if (nome == QLatin1String("ponto_entrada") && n < 2) {
    std::printf("%s N=%d: skipped, the dialog takes N of 2 or more\n", qPrintable(nome), n);
    return true;
  }
  const int mensagensAntes = resposta.mensagens;
  std::unique_ptr<TfrmParamRelatorio> tela = criaTela(nome);
  tela->show();
  tela->editDiasCotacoesEnter();
  tela->editDiasCotacoes->setText(QString::number(n));
  tela->editDiasCotacoesExit();
  if (auto *v = dynamic_cast<TfrmVariacaoMedia *>(tela.get()))
    v->cboxCodAcao->setCurrentText(g_des_todas);
  if (resposta.mensagens != mensagensAntes) {
    std::printf("%s N=%d: the dialog refused the parameters (see the message above)\n", qPrintable(nome), n);
    return false;
  }

  resposta.pdf = QDir(pasta).filePath(QStringLiteral("%1_%2_ok.pdf").arg(nome).arg(n));
  double total = 0, previa = 0;
  if (!medeOks(resposta, [&] { tela->btnOKClick(); }, o.repeticoes, QStringLiteral("%1 N=%2").arg(nome).arg(n), total,
               previa))
    return false;

  const TDateTime d = tela->Param().DataRelatorio();
  std::vector<double> leituras;
  qint64 linhas = 0;
  for (int i = 0; i < o.repeticoes; ++i)
    leituras.push_back(leituraCotacoes(inicioLeitura(nome, d, n), d, linhas));
  const double leitura = MelhorTempoBench(leituras);

  const QString pdfDireto = QDir(pasta).filePath(QStringLiteral("%1_%2_direto.pdf").arg(nome).arg(n));
  const t_partes partes = direto(nome, *tela, pdfDireto);
  const QString texto = textoPdf(resposta.pdf);
  bool iguais = partes.gravou && texto == textoPdf(pdfDireto);
  QString literal = QStringLiteral("no literal way kept");
  if (temLiteral(nome) && o.literal) {
    const QString pdfLiteral = QDir(pasta).filePath(QStringLiteral("%1_%2_literal.pdf").arg(nome).arg(n));
    const bool igual = direto(nome, *tela, pdfLiteral, true).gravou && texto == textoPdf(pdfLiteral);
    literal = igual ? QStringLiteral("yes") : QStringLiteral("NO");
    iguais = iguais && igual;
  }

  // What the OK spends beside the computation itself: the entry checks, the
  // count of the valid quotes, the progress box.
  const double dialogo = std::max(0.0, total - previa - partes.paginas - partes.calculo);
  const double conta = contagem(nome, *tela);
  g_medidas[{nome, n}].append({o.acoes, total, linhas});
  std::printf("%s total_ms=%.0f read_ms=%.0f ratio_to_read=%.1f\n", qPrintable(nome), total * 1e3, leitura * 1e3,
              leitura > 0 ? total / leitura : 0.0);
  const QString grafico = nome == QLatin1String("ponto_entrada")
                              ? QStringLiteral("none")
                              : QString::number(partes.grafico * 1e3, 'f', 1) + QStringLiteral(" (within the preview)");
  std::printf("  N=%d, %lld quote rows read, best of %d runs: computation_ms=%.0f dialog_ms=%.0f (count_ms=%.0f,"
              " the rest the progress box and checks) pages_ms=%.1f preview_ms=%.0f charts_ms=%s\n",
              n, static_cast<long long>(linhas), o.repeticoes, partes.calculo * 1e3, dialogo * 1e3, conta * 1e3, partes.paginas * 1e3, previa * 1e3,
              qPrintable(grafico));
  std::printf("  previewed pages equal: the direct computations' report %s, the literal way's %s\n",
              partes.gravou && texto == textoPdf(pdfDireto) ? "yes" : "NO", qPrintable(literal));
  std::fflush(stdout);
  tela.reset();
  FechaMensGauge();
  FechaMensagem();
  return iguais;
}

// ------------------------------------------ the reports without a quote window

// The central database of the access statistics: a database of the bench's
// own on the test server (as bench_lista_negra makes it), with the schema's
// two tables and the seed's menu items, reached by the data module's central
// connection through the server's socket as the test administrator.
class TCentralAcessos {
public:
  static bool Disponivel() { return TBancoCentralBench::Disponivel() && !qEnvironmentVariableIsEmpty("VELBROOK_TEST_MYSQL_PORT"); }
  TCentralAcessos() : m_banco(QStringLiteral("velbrook_bench_relatorios"))
  {
    for (const char *tabela : {"acesso_item_menu", "item_menu", "log_erro_sistema"})
      m_banco.CriaTabela(QLatin1String(tabela));
    m_banco.ExecutaDaCarga(QStringLiteral("INSERT INTO item_menu .*?\\);"));
    // The server guard's echo and port test reach the same server.
    g_des_servidor = QStringLiteral("127.0.0.1");
    Settings::setValue(Settings::ServidorPorta, qEnvironmentVariable("VELBROOK_TEST_MYSQL_PORT"));
    m_banco.Conecta(dtmTabelas->fdconRemoto());
  }
  ~TCentralAcessos() { dtmTabelas->fdconRemoto().Close(); }

  // `quantos` access records: the menu items by a skewed draw (the first
  // items most), one in a hundred of an item missing from item_menu (the
  // join drops it), most in market 0, a few in market 7 (no name).
  void Semeia(int quantos)
  {
    m_banco.Executa(QStringLiteral("DELETE FROM acesso_item_menu"));
    QSqlQuery q(m_banco.Db());
    q.exec(QStringLiteral("SELECT idf_item_menu FROM item_menu ORDER BY idf_item_menu"));
    std::vector<int> itens;
    while (q.next())
      itens.push_back(q.value(0).toInt());
    std::mt19937 aleatorio(20241216u + unsigned(quantos));
    std::geometric_distribution<int> item(0.12);
    for (int inicio = 0; inicio < quantos; inicio += 1000) {
      QStringList valores;
      for (int i = inicio; i < std::min(inicio + 1000, quantos); ++i) {
        const int idf = i % 100 == 99 ? 99 : itens[size_t(item(aleatorio)) % itens.size()];
        const int sorteio = int(aleatorio() % 100);
        const int mercado = sorteio < 70 ? 0 : sorteio < 99 ? 1 + sorteio % 5 : 7;
        valores << QStringLiteral("('%1', %2, %3, '2024-12-%4 10:00:00')")
                       .arg(11144477700 + i % 50)
                       .arg(mercado)
                       .arg(idf)
                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
      }
      m_banco.Executa(QStringLiteral("INSERT INTO acesso_item_menu (cpf_usuario, cod_mercado, idf_item_menu,"
                                   " dat_hor_acesso) VALUES ")
                        + valores.join(QStringLiteral(", ")));
    }
  }

private:
  TBancoCentralBench m_banco;
};

// The market's last month, the one of the generated portfolios.
TDateTime mesCarteiras()
{
  const QDate d = ToQDate(g_dat_cot_maxima);
  return FromQDate(QDate(d.year(), d.month(), 1));
}

// Twenty stocks first quoted on the market's last three days, so that the
// labels of the most recommended stocks carry the new-stock mark; their
// codes. Added once, after the quote reports have been measured.
QStringList insereAcoesNovas()
{
  TQuery &dias = dtmTabelas->ibqeryAuxiliar2();
  escreve(dias, {"select distinct DAT_ACAO from COTACAO order by DAT_ACAO desc"});
  dias.Open();
  std::vector<QDate> ultimos;
  for (; !dias.Eof() && ultimos.size() < 3; dias.Next())
    ultimos.push_back(ToQDate(dias.Fields(0).AsDateTime()));
  dias.Close();
  TQuery &acao = PreparaInsercaoAcaoBench(
      QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                     " values (:CodAcao, :DesAcao, 'PN', '010', :IdfSetor)"));
  TQuery &cotacao = dtmTabelas->ibqeryCotacoes();
  PreparaInsercaoCotacaoBench(cotacao);
  QStringList codigos;
  for (int i = 0; i < 20; ++i) {
    const QString codigo = QStringLiteral("NV%1X4").arg(QChar(u'A' + i));
    codigos << codigo;
    acao.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
    acao.ParamByName(QStringLiteral("DesAcao")).AsString(QStringLiteral("NOVA%1").arg(i));
    acao.ParamByName(QStringLiteral("IdfSetor")).AsInteger(101 + i % 30);
    acao.ExecSQL();
    for (const QDate &d : ultimos)
      InsereCotacaoBench(cotacao, codigo, d, 1000 + i, 1010 + i, 990, 1000 + i, (1000 + i) * 1500);
  }
  dtmTabelas->ibtransAcoes().Commit();
  return codigos;
}

// `carteiras` active portfolios of user 1 in market 0, each holding
// `porCarteira` stocks in the market's last month (half from sixty favourite
// codes, half from all), with an inactive portfolio, one of another market
// and the month before, none of which counts. The holdings of the month.
int geraCarteiras(int carteiras, int porCarteira, const QStringList &codigos)
{
  ExecutaComandosBench({QStringLiteral("delete from ACAO_CART_RECOM"), QStringLiteral("delete from CARTEIRA_RECOMENDADA")});
  TQuery &cart = dtmTabelas->ibqeryAuxiliar1();
  cart.SqlClear();
  cart.SqlAdd(QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DES_CART_RECOM,"
                             " IDC_ATIVA) values (:Idf, 1, :CodMercado, :Des, :Ativa)"));
  TQuery &acao = dtmTabelas->ibqeryAuxiliar2();
  acao.SqlClear();
  acao.SqlAdd(QStringLiteral("insert into ACAO_CART_RECOM (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM,"
                             " COD_ACAO) values (:Idf, 1, :CodMercado, :Mes, :CodAcao)"));
  std::mt19937 aleatorio(20241216u + unsigned(carteiras));
  const TDateTime mes = mesCarteiras();
  const TDateTime anterior = FromQDate(ToQDate(mes).addMonths(-1));
  int holdings = 0;
  for (int c = 1; c <= carteiras + 2; ++c) {
    const bool inativa = c == carteiras + 1, outroMercado = c == carteiras + 2;
    cart.ParamByName(QStringLiteral("Idf")).AsInteger(c);
    cart.ParamByName(QStringLiteral("CodMercado")).AsInteger(outroMercado ? 1 : 0);
    cart.ParamByName(QStringLiteral("Des")).AsString(QStringLiteral("Corretora %1").arg(c));
    cart.ParamByName(QStringLiteral("Ativa")).AsString(inativa ? QStringLiteral("N") : QStringLiteral("S"));
    cart.ExecSQL();
    QStringList escolhidas;
    // A market smaller than the favourites or than a portfolio is taken whole.
    const unsigned favoritas = unsigned(std::min<qsizetype>(60, codigos.size()));
    while (escolhidas.size() < std::min<qsizetype>(porCarteira, codigos.size())) {
      const QString &a = escolhidas.size() % 2 == 0 ? codigos[qsizetype(aleatorio() % favoritas)]
                                                    : codigos[qsizetype(aleatorio() % unsigned(codigos.size()))];
      if (!escolhidas.contains(a))
        escolhidas << a;
    }
    for (int i = 0; i < escolhidas.size(); ++i) {
      for (const TDateTime m : {mes, anterior}) {
        if (m == anterior && i % 4 != 0)
          continue;
        acao.ParamByName(QStringLiteral("Idf")).AsInteger(c);
        acao.ParamByName(QStringLiteral("CodMercado")).AsInteger(outroMercado ? 1 : 0);
        acao.ParamByName(QStringLiteral("Mes")).AsDate(m);
        acao.ParamByName(QStringLiteral("CodAcao")).AsString(escolhidas[i]);
        acao.ExecSQL();
        holdings += m == mes && !inativa && !outroMercado;
      }
    }
  }
  dtmTabelas->ibtransAcoes().Commit();
  return holdings;
}

// `quantos` corrections of the local quotes: the stocks in turn, a start
// date stepping through 22 years (so that dates repeat across stocks), a
// grouping in three, proportions of every kind of text.
void geraDesdobramentos(int quantos, const QStringList &codigos)
{
  ExecutaComandosBench({QStringLiteral("delete from CORRIGE_COTACAO")});
  TQuery &q = dtmTabelas->ibqeryAuxiliar1();
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into CORRIGE_COTACAO (COD_ACAO, COD_OPERACAO, DAT_INICIO, VLR_PROPORCAO)"
                          " values (:CodAcao, :CodOperacao, :DatInicio, :VlrProporcao)"));
  const char *const proporcoes[] = {"2", "1.5", "4", "10", "3", "1.0025", "2.5", "100"};
  for (int i = 0; i < quantos; ++i) {
    q.ParamByName(QStringLiteral("CodAcao")).AsString(codigos[i % codigos.size()]);
    q.ParamByName(QStringLiteral("CodOperacao")).AsString(i % 3 == 0 ? QStringLiteral("A") : QStringLiteral("D"));
    q.ParamByName(QStringLiteral("DatInicio")).AsDate(FromQDate(QDate(2001, 1, 2).addDays((i * 37) % 8000)));
    q.ParamByName(QStringLiteral("VlrProporcao"))
        .AsCurrency(*Currency::parse(QString::fromLatin1(proporcoes[i % 8])));
    q.ExecSQL();
  }
  dtmTabelas->ibtransAcoes().Commit();
}

// The report's pages on a printer like the preview's: at the PDF writer's
// resolution the lines of a long report fall on other pages.
bool gravaComoPrevia(const Listagem::Definicao &d, const QList<Listagem::Registro> &registros, const QString &pdf)
{
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setOutputFormat(QPrinter::PdfFormat);
  impressora.setOutputFileName(pdf);
  impressora.setPageLayout(Listagem::LayoutPagina(d));
  return Listagem::Desenha(d, registros, impressora) > 0;
}

// One plain select through `q`, every row fetched; its seconds.
double leituraPlana(TQuery &q, qint64 &linhas, TTransacao *transacao)
{
  linhas = 0;
  return SegundosBench([&] {
    q.Open();
    for (; !q.Eof(); q.Next()) {
      for (int i = 0; i < q.FieldCount(); ++i)
        (void)q.Fields(i).AsString();
      ++linhas;
    }
    q.Close();
    if (transacao)
      transacao->Commit();
  });
}

// A report of these: its OK (the dialog's handler, or the menu's action),
// the plain select of the rows it reads, and the same report computed
// directly (and the literal way, where one is kept) into a PDF.
struct t_outro {
  std::function<void()> ok;
  std::function<double(qint64 &linhas)> leitura;
  std::function<t_partes(const QString &pdf)> direto;
  std::function<t_partes(const QString &pdf)> literal;
  QString linhas;  // what the rows read are
};

bool medeOutro(const QString &nome, int escala, const t_outro &r, const Opcoes &o, TRespostaRelatorios &resposta,
               const QString &pasta)
{
  resposta.pdf = QDir(pasta).filePath(QStringLiteral("%1_x%2_ok.pdf").arg(nome).arg(escala));
  double total = 0, previa = 0;
  if (!medeOks(resposta, r.ok, o.repeticoes, QStringLiteral("%1 scale=%2").arg(nome).arg(escala), total, previa))
    return false;
  std::vector<double> leituras;
  qint64 linhas = 0;
  for (int i = 0; i < o.repeticoes; ++i)
    leituras.push_back(r.leitura(linhas));
  const double leitura = MelhorTempoBench(leituras);

  const QString pdfDireto = QDir(pasta).filePath(QStringLiteral("%1_x%2_direto.pdf").arg(nome).arg(escala));
  const t_partes partes = r.direto(pdfDireto);
  if (!partes.gravou)
    std::printf("  the direct report's PDF failed\n");
  const QString texto = textoPdf(resposta.pdf);
  const bool igualDireto = partes.gravou && texto == textoPdf(pdfDireto);
  bool iguais = igualDireto;
  QString literal = QStringLiteral("no literal way kept");
  if (r.literal) {
    const QString pdfLiteral = QDir(pasta).filePath(QStringLiteral("%1_x%2_literal.pdf").arg(nome).arg(escala));
    const bool igual = r.literal(pdfLiteral).gravou && texto == textoPdf(pdfLiteral);
    literal = igual ? QStringLiteral("yes") : QStringLiteral("NO");
    iguais = iguais && igual;
  }
  const qsizetype paginas = texto.count(QStringLiteral("Pág."));
  const double dialogo = std::max(0.0, total - previa - partes.paginas - partes.calculo);
  std::printf("%s total_ms=%.0f read_ms=%.1f ratio_to_read=%.1f\n", qPrintable(nome), total * 1e3, leitura * 1e3,
              leitura > 0 ? total / leitura : 0.0);
  std::printf("  scale=%d, %lld %s read, %lld pages, best of %d runs: computation_ms=%.1f dialog_ms=%.1f"
              " pages_ms=%.1f preview_ms=%.0f charts_ms=none\n",
              escala, static_cast<long long>(linhas), qPrintable(r.linhas), static_cast<long long>(paginas),
              o.repeticoes, partes.calculo * 1e3, dialogo * 1e3, partes.paginas * 1e3, previa * 1e3);
  std::printf("  previewed pages equal: the direct computations' report %s, the literal way's %s\n",
              igualDireto ? "yes" : "NO", qPrintable(literal));
  std::fflush(stdout);
  FechaMensGauge();
  FechaMensagem();
  return iguais;
}

// The most recommended stocks or sectors: the dialog shown (its month, its
// filter, the new-stock threshold), OK with the export unticked.
bool medeMaisRecomendadas(bool setores, int escala, const Opcoes &o, TRespostaRelatorios &resposta,
                          const QString &pasta)
{
  std::unique_ptr<TfrmMaisRecom> tela;
  if (setores)
    tela = std::make_unique<TfrmSetoresMaisRecom>();
  else
    tela = std::make_unique<TfrmAcoesMaisRecom>();
  tela->show();
  tela->cboxExportar->setChecked(false);
  const auto parametros = [&tela] {
    t_param_recomendadas p;
    p.idf_usuario = g_idf_usuario;
    p.cod_mercado = g_parame.cod_mercado;
    p.dat_cart_recom = tela->DatCartRecom();
    p.dat_acao = g_dat_cot_maxima;
    p.filtro = GeraFiltroAcoes(g_parame.cod_mercado);
    return p;
  };
  t_outro r;
  r.ok = [&tela] { tela->btnOKClick(); };
  r.linhas = QStringLiteral("holdings of %1 active portfolios").arg(o.carteiras * escala);
  r.leitura = [&](qint64 &linhas) {
    TQuery q(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryLeituraBench"));
    q.SqlAdd(setores ? QStringLiteral("select e.DES_SETOR, a.VLR_VOLUME") : QStringLiteral("select c.COD_ACAO, b.IDF_SETOR, a.VLR_VOLUME"));
    q.SqlAdd(setores ? QStringLiteral("  from COTACAO a, ACAO b, ACAO_CART_RECOM c, CARTEIRA_RECOMENDADA d, SETOR e")
                     : QStringLiteral("  from COTACAO a, ACAO b, ACAO_CART_RECOM c, CARTEIRA_RECOMENDADA d"));
    q.SqlAdd(QStringLiteral(" where c.IDF_CART_RECOM = d.IDF_CART_RECOM and c.IDF_USUARIO = d.IDF_USUARIO"
                            " and c.COD_MERCADO = d.COD_MERCADO and c.COD_ACAO = a.COD_ACAO and c.COD_ACAO = b.COD_ACAO"));
    if (setores)
      acrescenta(q, {" and b.IDF_SETOR = e.IDF_SETOR"});
    q.SqlAdd(QStringLiteral(" and d.IDC_ATIVA = 'S' and d.IDF_USUARIO = :IdfUsuario and d.COD_MERCADO = :CodMercado"
                            " and c.DAT_CART_RECOM = :DatCartRecom and a.DAT_ACAO = :DatAcao"));
    const t_param_recomendadas p = parametros();
    q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(p.idf_usuario);
    q.ParamByName(QStringLiteral("CodMercado")).AsInteger(p.cod_mercado);
    q.ParamByName(QStringLiteral("DatCartRecom")).AsDate(p.dat_cart_recom);
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(p.dat_acao);
    return leituraPlana(q, linhas, &dtmTabelas->ibtransAcoes());
  };
  r.direto = [&](const QString &pdf) {
    t_partes partes;
    QElapsedTimer relogio;
    relogio.start();
    const QList<t_linha_recomendada> linhas = ObtemMaisRecomendadas(setores, parametros());
    partes.calculo = double(relogio.nsecsElapsed()) / 1e9;
    QList<Listagem::Registro> registros;
    Listagem::Definicao d;
    partes.paginas = SegundosBench([&] { d = DefinicaoRelMaisRecom(setores, tela->DatCartRecom(), linhas, registros); });
    partes.gravou = gravaComoPrevia(d, registros, pdf);
    return partes;
  };
  if (!setores && o.literal)
    r.literal = [&](const QString &pdf) {
      t_partes partes;
      const QList<t_linha_recomendada> linhas = LiteralAcoesMaisRecomendadas(parametros());
      QList<Listagem::Registro> registros;
      const Listagem::Definicao d = DefinicaoRelMaisRecom(false, tela->DatCartRecom(), linhas, registros);
      partes.gravou = gravaComoPrevia(d, registros, pdf);
      return partes;
    };
  const bool iguais = medeOutro(setores ? QStringLiteral("setores_mais_recomendados")
                                        : QStringLiteral("mais_recomendadas"),
                                escala, r, o, resposta, pasta);
  // The export the ticked box adds after the preview: the sheet filled under
  // its progress box, as the OK fills it (the file's writing and the
  // spreadsheet program left out).
  const QList<t_linha_recomendada> linhas = ObtemMaisRecomendadas(setores, parametros());
  std::vector<double> exportacoes;
  for (int i = 0; i < o.repeticoes; ++i)
    exportacoes.push_back(SegundosBench([&] {
      MostraMensGauge(QStringLiteral("Aguarde. Exportando para o Excel..."));
      ProgressoMensGauge().inicia(int(linhas.size()), TProgresso::Ritmo::CadaPosicao);
      Planilha planilha;
      PreenchePlanilhaMaisRecom(planilha, setores, tela->DatCartRecom(), linhas);
      FechaMensGauge();
    }));
  std::printf("  the export's sheet (ticked box, after the preview; not in the total): %lld rows, export_ms=%.1f\n",
              static_cast<long long>(linhas.size()), MelhorTempoBench(exportacoes) * 1e3);
  std::fflush(stdout);
  return iguais;
}

bool medeEstatisticas(TipoEstatistica tipo, int escala, const Opcoes &o, TRespostaRelatorios &resposta,
                      const QString &pasta)
{
  TfrmEstatisticasAcessos tela;
  tela.show();
  tela.m_grupoTipo->button(static_cast<int>(tipo))->setChecked(true);
  t_outro r;
  r.ok = [&tela] { tela.btnOKClick(); };
  r.linhas = QStringLiteral("access records of known menu items");
  r.leitura = [](qint64 &linhas) {
    TQuery q(dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryLeituraBench"));
    q.SqlAdd(QStringLiteral("select a.idf_item_menu, a.cod_mercado from acesso_item_menu a, item_menu b"
                            " where a.idf_item_menu = b.idf_item_menu"));
    return leituraPlana(q, linhas, nullptr);
  };
  r.direto = [tipo](const QString &pdf) {
    t_partes partes;
    QList<t_linha_estatistica> linhas;
    partes.calculo = SegundosBench([&] { (void)ObtemEstatisticasAcessos(tipo, linhas); });
    QList<Listagem::Registro> registros;
    Listagem::Definicao d;
    partes.paginas = SegundosBench([&] { d = DefinicaoRelEstatisticas(tipo, linhas, registros); });
    partes.gravou = gravaComoPrevia(d, registros, pdf);
    return partes;
  };
  return medeOutro(tipo == TipoEstatistica::ItensMenu ? QStringLiteral("estatisticas_acessos")
                                                      : QStringLiteral("estatisticas_mercados"),
                   escala, r, o, resposta, pasta);
}

// The splits report has no dialog: its OK is the menu item's action.
bool medeDesdobramentos(int escala, const Opcoes &o, TRespostaRelatorios &resposta, const QString &pasta)
{
  t_outro r;
  r.ok = [] { ExecutaAbrirRelDesdobra(); };
  r.linhas = QStringLiteral("corrections");
  r.leitura = [](qint64 &linhas) {
    TQuery q(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryLeituraBench"));
    acrescenta(q, {"select DAT_INICIO, COD_ACAO, COD_OPERACAO, VLR_PROPORCAO from CORRIGE_COTACAO"});
    return leituraPlana(q, linhas, &dtmTabelas->ibtransAcoes());
  };
  r.direto = [](const QString &pdf) {
    t_partes partes;
    QList<t_linha_desdobra> linhas;
    partes.calculo = SegundosBench([&] { linhas = ObtemLinhasRelDesdobra(); });
    QList<Listagem::Registro> registros;
    Listagem::Definicao d;
    partes.paginas = SegundosBench([&] { d = DefinicaoRelDesdobra(linhas, registros); });
    partes.gravou = gravaComoPrevia(d, registros, pdf);
    return partes;
  };
  return medeOutro(QStringLiteral("desdobramentos"), escala, r, o, resposta, pasta);
}

bool medeOutros(const Opcoes &o, TRespostaRelatorios &resposta, const QString &pasta, const QStringList &nomes)
{
  const auto pede = [&o](const char *nome) {
    return o.relatorio == QLatin1String("todos") || o.relatorio == QLatin1String(nome);
  };
  bool iguais = true;
  if (pede("mais_recomendadas") || pede("setores_mais_recomendados")) {
    // The new-stock mark: first quotes within five business days of the last.
    g_parame.nro_acoes_novas = 5;
    // The new stocks among the favourites, so that some ranked labels carry the mark.
    const QStringList codigos = insereAcoesNovas() + nomes;
    for (int escala : o.escalas) {
      geraCarteiras(o.carteiras * escala, o.acoesCarteira, codigos);
      for (bool setores : {false, true})
        if (pede(setores ? "setores_mais_recomendados" : "mais_recomendadas"))
          iguais = medeMaisRecomendadas(setores, escala, o, resposta, pasta) && iguais;
    }
  }
  if (pede("estatisticas_acessos") || pede("estatisticas_mercados")) {
    if (!TCentralAcessos::Disponivel()) {
      std::printf("estatisticas_acessos: skipped, no central server (VELBROOK_TEST_MYSQL_SOCKET,"
                  " VELBROOK_TEST_MYSQL_ADMIN_USER, VELBROOK_TEST_MYSQL_ADMIN_PASSWORD and VELBROOK_TEST_MYSQL_PORT,"
                  " as scripts/test sets them)\n");
      iguais = iguais && o.relatorio == QLatin1String("todos");
    } else {
      TCentralAcessos central;
      for (int escala : o.escalas) {
        central.Semeia(o.acessos * escala);
        for (TipoEstatistica tipo : {TipoEstatistica::ItensMenu, TipoEstatistica::Mercados})
          if (pede(tipo == TipoEstatistica::ItensMenu ? "estatisticas_acessos" : "estatisticas_mercados"))
            iguais = medeEstatisticas(tipo, escala, o, resposta, pasta) && iguais;
      }
    }
  }
  if (pede("desdobramentos")) {
    for (int escala : o.escalas) {
      geraDesdobramentos(o.desdobramentos * escala, nomes);
      iguais = medeDesdobramentos(escala, o, resposta, pasta) && iguais;
    }
  }
  return iguais;
}

int executaMercado(const Opcoes &o)
{
  // Only the access statistics reach the central database.
  const bool central = (o.relatorio == QLatin1String("todos") || o.relatorio.startsWith(QLatin1String("estatisticas_")))
                       && TCentralAcessos::Disponivel();
  TBancoBench banco(o.pasta, "bench_relatorios", central ? QStringLiteral("QMYSQL") : QString());
  // The offscreen platform's notes on every dialog shown say nothing here.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
  g_mensagens_qt = qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto) {
    if (!texto.startsWith(QLatin1String("This plugin does not support")) && g_mensagens_qt)
      g_mensagens_qt(tipo, contexto, texto);
  });
  // Every page shows the same moment, so that two PDFs of one report compare.
  Clock::fixa(QDateTime(QDate(2024, 12, 16), QTime(10, 0)));
  TRespostaRelatorios resposta;
  Dialogs::setResponder(&resposta);

  std::printf("generating %d stocks over %d business days...\n", o.acoes, o.dias);
  std::fflush(stdout);
  geraMercado(o);
  PreparaPerfilBench(o.dias);
  g_parame.vlr_zoom_graficos = 100;
  g_nro_cotacoes = 5;
  g_idc_acoes_estaveis = false;
  g_sql_lista_negra.clear();
  g_cotmax.clear();
  g_dat_acao_nova = somaDias(-5, g_dat_cot_maxima);
  g_idc_nova_importacao.fill(false);

  QTemporaryDir temporaria;
  const QString pasta = o.pasta.isEmpty() ? temporaria.path() : o.pasta;
  bool iguais = true;
  for (const char *r : g_relatorios) {
    const QString nome = QLatin1String(r);
    if (o.relatorio != QLatin1String("todos") && o.relatorio != nome)
      continue;
    for (int n : o.ns)
      iguais = mede(nome, n, o, resposta, pasta) && iguais;
  }
  QStringList codigos;
  {
    TQuery q(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryCodigosBench"));
    acrescenta(q, {"select COD_ACAO from ACAO order by COD_ACAO"});
    q.Open();
    for (; !q.Eof(); q.Next())
      codigos << q.Fields(0).AsString().trimmed();
    q.Close();
    dtmTabelas->ibtransAcoes().Commit();
  }
  iguais = medeOutros(o, resposta, pasta, codigos) && iguais;
  Dialogs::setResponder(&banco.resposta);
  Clock::libera();
  return iguais ? 0 : 1;
}

// One market per size, each report measured on each; then, from each size
// to the next, how much longer the OK took beside how many more rows it read.
int executaBench(Opcoes o)
{
  int resultado = 0;
  const QList<int> tamanhos = o.tamanhos;
  for (int acoes : tamanhos) {
    o.acoes = acoes;
    resultado = std::max(resultado, executaMercado(o));
  }
  if (tamanhos.size() < 2)
    return resultado;
  std::printf("\ngrowth from one market to the next (the OK's total against the rows it read):\n");
  for (auto it = g_medidas.cbegin(); it != g_medidas.cend(); ++it)
    for (qsizetype i = 1; i < it.value().size(); ++i) {
      const t_medida &a = it.value()[i - 1], &b = it.value()[i];
      std::printf("%s N=%d %d -> %d stocks: total x%.2f, rows x%.2f (total_ms %.0f -> %.0f)\n",
                  qPrintable(it.key().first), it.key().second, a.acoes, b.acoes, a.total > 0 ? b.total / a.total : 0.0,
                  a.linhas > 0 ? double(b.linhas) / double(a.linhas) : 0.0, a.total * 1e3, b.total * 1e3);
    }
  return resultado;
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, "bench_relatorios", [](const QCoreApplication &app) {
    QCommandLineParser p;
    DescreveOpcoesBench(p, QStringLiteral("Benchmark of each report's OK to its preview (run by hand, never in CI)."));
    p.addOption({QStringLiteral("acoes"), QStringLiteral("stocks; several, comma separated, for the growth from one to the next"),
                 QStringLiteral("N[,N...]"), QStringLiteral("1341")});
    p.addOption({QStringLiteral("dias"), QStringLiteral("business days"), QStringLiteral("N"), QStringLiteral("31")});
    p.addOption({QStringLiteral("n"), QStringLiteral("quotes of the period, comma separated"), QStringLiteral("N[,N...]"),
                 QStringLiteral("1,20")});
    p.addOption({QStringLiteral("relatorio"), QStringLiteral("one report or todos"), QStringLiteral("NAME"),
                 QStringLiteral("todos")});
    p.addOption({QStringLiteral("repeticoes"), QStringLiteral("runs of each OK"), QStringLiteral("N"), QStringLiteral("3")});
    p.addOption({QStringLiteral("sem-literal"), QStringLiteral("no comparison with the literal ways (large markets)")});
    p.addOption({QStringLiteral("pasta"), QStringLiteral("work folder"), QStringLiteral("DIR")});
    p.addOption({QStringLiteral("escalas"), QStringLiteral("multiples of the data of the reports without N"),
                 QStringLiteral("N[,N...]"), QStringLiteral("1,4")});
    p.addOption({QStringLiteral("carteiras"), QStringLiteral("active recommended portfolios at scale 1"),
                 QStringLiteral("N"), QStringLiteral("12")});
    p.addOption({QStringLiteral("acoes-carteira"), QStringLiteral("stocks of each portfolio"), QStringLiteral("N"),
                 QStringLiteral("40")});
    p.addOption({QStringLiteral("acessos"), QStringLiteral("central menu-access records at scale 1"),
                 QStringLiteral("N"), QStringLiteral("25000")});
    p.addOption({QStringLiteral("desdobramentos"), QStringLiteral("split corrections at scale 1"), QStringLiteral("N"),
                 QStringLiteral("1000")});
    p.process(app);
    Opcoes o;
    o.tamanhos.clear();
    for (const QString &a : p.value(QStringLiteral("acoes")).split(u',', Qt::SkipEmptyParts))
      o.tamanhos << std::max(1, a.trimmed().toInt());
    if (o.tamanhos.isEmpty())
      o.tamanhos << 1341;
    o.acoes = o.tamanhos.first();
    o.literal = !p.isSet(QStringLiteral("sem-literal"));
    o.dias = std::max(2, p.value(QStringLiteral("dias")).toInt());
    o.ns.clear();
    for (const QString &n : p.value(QStringLiteral("n")).split(u',', Qt::SkipEmptyParts))
      o.ns << std::clamp(n.trimmed().toInt(), 0, o.dias - 1);
    o.relatorio = p.value(QStringLiteral("relatorio")).toLower();
    o.repeticoes = std::max(1, p.value(QStringLiteral("repeticoes")).toInt());
    o.pasta = p.value(QStringLiteral("pasta"));
    o.escalas.clear();
    for (const QString &e : p.value(QStringLiteral("escalas")).split(u',', Qt::SkipEmptyParts))
      o.escalas << std::max(1, e.trimmed().toInt());
    o.carteiras = std::max(1, p.value(QStringLiteral("carteiras")).toInt());
    o.acoesCarteira = std::clamp(p.value(QStringLiteral("acoes-carteira")).toInt(), 1, std::max(1, o.acoes / 2));
    o.acessos = std::max(1, p.value(QStringLiteral("acessos")).toInt());
    o.desdobramentos = std::max(1, p.value(QStringLiteral("desdobramentos")).toInt());
    bool conhecido = o.relatorio == QLatin1String("todos");
    for (const char *r : g_relatorios)
      conhecido = conhecido || o.relatorio == QLatin1String(r);
    for (const char *r : g_outros)
      conhecido = conhecido || o.relatorio == QLatin1String(r);
    if (!conhecido)
      throw Falha(QStringLiteral("relatório desconhecido: %1").arg(o.relatorio));
    return executaBench(o);
  });
}
