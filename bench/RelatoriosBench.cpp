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
// own, and the progress box), the pages, the preview's painting and the chart
// within it; and whether the previewed pages say what the direct
// computations' report and, where one is kept, the literal way's report say.
//
//   bench_relatorios [--acoes N[,N...]] [--dias N] [--n N[,N...]] [--relatorio NAME]
//                    [--repeticoes N] [--sem-literal] [--pasta DIR]
//
// Several --acoes sizes run one market each and end with each report's
// growth from one size to the next beside the growth of the rows it read
// (e.g. --acoes 1000,4000 --dias 251 --n 250 --sem-literal).
//
// NAME: alta_baixa, variacao_media, ponto_entrada, ranking_acoes,
// ranking_setores or todos (the default). Run by hand; never by CI.

#include "bench/AmbienteBench.h"
#include "bench/RelatoriosLiteral.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Listagem.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "reports/CotacoesPeriodo.h"
#include "reports/PontoEntrada.h"
#include "reports/RankingAcoes.h"
#include "reports/RankingSetores.h"
#include "reports/RelAcoesAltaBaixa.h"
#include "reports/RelPontoEntrada.h"
#include "reports/RelRankingAcoes.h"
#include "reports/RelVariacaoMedia.h"
#include "reports/TelaAcoesAltaBaixa.h"
#include "reports/VariacaoMedia.h"

#include <QComboBox>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMap>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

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
  TQuery q(dtmTabelas->ibdtbAcoes, QStringLiteral("ibqeryLeituraBench"));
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
    dtmTabelas->ibtransAcoes.Commit();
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
    return SegundosBench([&] {
      p.ContaCotacoesValidas([&periodo](TQuery &q) { AcrescentaSelecaoPeriodo(q, periodo); },
                             [&periodo, inicio](TQuery &q) { AtribuiSelecaoPeriodo(q, periodo, inicio); });
    });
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
  std::vector<double> totais, previas;
  for (int i = 0; i < o.repeticoes; ++i) {
    const int antes = resposta.previas, mensagens = resposta.mensagens;
    totais.push_back(SegundosBench([&] { tela->btnOKClick(); }));
    previas.push_back(resposta.segundos_previa);
    if (resposta.previas != antes + 1 || resposta.mensagens != mensagens) {
      std::printf("%s N=%d: the OK did not reach the preview (see the messages above)\n", qPrintable(nome), n);
      return false;
    }
  }
  const size_t melhor = size_t(std::min_element(totais.begin(), totais.end()) - totais.begin());
  const double total = totais[melhor], previa = previas[melhor];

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

int executaMercado(const Opcoes &o)
{
  TBancoBench banco(o.pasta, "bench_relatorios");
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
    bool conhecido = o.relatorio == QLatin1String("todos");
    for (const char *r : g_relatorios)
      conhecido = conhecido || o.relatorio == QLatin1String(r);
    if (!conhecido)
      throw Falha(QStringLiteral("relatório desconhecido: %1").arg(o.relatorio));
    return executaBench(o);
  });
}
