/*
 * Checks the ranking of most recommended stocks and sectors from the database rows through to the
 * PDF, the sheet, the two dialogs and the exported workbook. A fixture inserts a small set of
 * portfolios whose totals can be added by hand, and the tests compare each output with those
 * totals. The clock, the registered reports, the file opener, the program folders and TMPDIR are
 * shared by the whole process, so a test that changes one puts it back at its end. Dialog tests
 * register the reports before they ask for a form by class name, and call FormShow before OK
 * because the month is read there.
 */
#include "reports/MaisRecomendadas.h"

#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/Global_DB.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Planilha.h"
#include "platform/ShellOpen.h"
#include "platform/Spreadsheet.h"
#include "reports/Registro.h"
#include "reports/TelaMaisRecomendadas.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include "tests/platform/LeitorPdf.h"
#include "tests/platform/LeitorXlsx.h"
#include "tests/reports/MercadoRanking.h"
#include "tests/reports/TextosPlanilha.h"
#include "tests/support/Imagens.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Portfolios of user 1, market 0: 1 and 2 active, 3 inactive, 4 of another
// market. December 2024 holds:
//   1: AAAA3 CCCC3 DDDD3 FFFF3 GGGG3 ZZZZ3 (no quote)
//   2: AAAA3 CCCC3 DDDD3 FFFF3 GGGG3 HHHH3
//   3 and 4: BBBB3 (never counted)
// November 2024, portfolio 1: BBBB3 (another month).
class MaisRecomendadas : public MercadoRankingTeste {
protected:
  void preparaTeste() override
  {
    MercadoRankingTeste::preparaTeste();
    // A fatal assertion in the base set-up only leaves that function, so without this check the
    // inserts would go on against a database that is not ready.
    if (HasFatalFailure())
      return;
    QStringList sql = {
        "insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DES_CART_RECOM, IDC_ATIVA) values (1, 1, 0, 'Corretora 1', 'S')",
        "insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DES_CART_RECOM, IDC_ATIVA) values (2, 1, 0, 'Corretora 2', 'S')",
        "insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DES_CART_RECOM, IDC_ATIVA) values (3, 1, 0, 'Corretora 3', 'N')",
        "insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DES_CART_RECOM, IDC_ATIVA) values (4, 1, 1, 'Corretora 4', 'S')",
    };
    // Queues one holding in sql, and nothing runs until executaLocal. The market is passed along
    // with the portfolio and has to agree with the one that portfolio was inserted with: 1 for
    // portfolio 4, 0 for the others.
    const auto holding = [&sql](int cart, int mercado, const char *mes, const char *acao) {
      sql << QStringLiteral("insert into ACAO_CART_RECOM (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM,"
                            " COD_ACAO) values (%1, 1, %2, '%3', '%4')")
                 .arg(cart)
                 .arg(mercado)
                 .arg(QLatin1String(mes), QLatin1String(acao));
    };
    // The two active portfolios differ only in their sixth stock. ZZZZ3 drops out for want of a
    // quote, which leaves five stocks with two recommendations and HHHH3 with one: six rows in
    // all, the count several tests rely on.
    for (const char *a : {"AAAA3", "CCCC3", "DDDD3", "FFFF3", "GGGG3", "ZZZZ3"})
      holding(1, 0, "2024-12-01", a);
    for (const char *a : {"AAAA3", "CCCC3", "DDDD3", "FFFF3", "GGGG3", "HHHH3"})
      holding(2, 0, "2024-12-01", a);
    holding(3, 0, "2024-12-01", "BBBB3");
    holding(4, 1, "2024-12-01", "BBBB3");
    holding(1, 0, "2024-11-01", "BBBB3");
    executaLocal(sql);
  }
  // The query that finds every ranked row of the fixture. Tests that want an empty result start
  // from it and spoil a single field.
  t_param_recomendadas parametros() const
  {
    t_param_recomendadas p;
    p.idf_usuario = 1;
    p.cod_mercado = 0;
    p.dat_cart_recom = EncodeDate(2024, 12, 1);
    p.dat_acao = dia(16);
    return p;
  }
  // Writes the report and reads it back as text, one printed line per text line, so that a whole
  // row can be searched for as one string. Only the first page is read. With no page at all
  // value(0) gives an empty list, and the caller's searches fail instead of crashing. Each call
  // overwrites the same rel.pdf.
  QString texto(bool setores, const QList<t_linha_recomendada> &linhas)
  {
    const QString caminho = m_pasta.filePath(QStringLiteral("rel.pdf"));
    QString erro;
    EXPECT_TRUE(GravaPdfRelMaisRecom(setores, EncodeDate(2024, 12, 1), linhas, caminho, erro)) << erro.toStdString();
    return LeitorPdf::linhas(LeitorPdf::paginas(caminho, erro).value(0)).join(u'\n');
  }
  // Lives as long as one test's fixture and takes the PDFs, images and workbooks written into it
  // along when it is destroyed.
  QTemporaryDir m_pasta;
};

TEST_F(MaisRecomendadas, StocksByActiveHoldingsThenVolume)
{
  const QList<t_linha_recomendada> l = ObtemMaisRecomendadas(false, parametros());
  QStringList ordem;
  for (const t_linha_recomendada &r : l)
    ordem << QStringLiteral("%1:%2").arg(r.cod_acao).arg(r.recomendacoes);
  // DDDD3's volume is twice CCCC3's; the other holders of two tie on volume.
  ASSERT_EQ(ordem.size(), 6) << ordem.join(u' ').toStdString();
  // Only the two ends of the order are fixed. The four stocks that tie may come in any order, so
  // below they are looked for anywhere in positions 1 to 4.
  EXPECT_EQ(ordem.first(), QStringLiteral("DDDD3:2"));
  EXPECT_EQ(ordem.last(), QStringLiteral("HHHH3:1"));
  for (const char *c : {"AAAA3:2", "CCCC3:2", "FFFF3:2", "GGGG3:2"})
    EXPECT_TRUE(ordem.mid(1, 4).contains(QLatin1String(c))) << c << " " << ordem.join(u' ').toStdString();

  const QString t = texto(false, l);
  for (const char *s : {"Rel-02", "Ações Mais Recomendadas", "Perfil : PRINCIPAL", "Mercado : MERCADO À VISTA",
                        "Mês/Ano : 12/2024", "Item Ação Descrição Setor Recomendações",
                        "1 DDDD3 EMPRESA D ON Energia Elétrica 2", "6 HHHH3 EMPRESA H ON Saúde 1"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
}

// The labels and sectors come with the ranking, not from a statement per
// row (report and export alike), and say what the per-stock look-ups say:
// HHHH3 first quoted on 10/12 is new (" *"); GGGG3 likewise but outside the
// spot market has no mark; IIII3 has no sector.
TEST_F(MaisRecomendadas, StockLabelsComeWithTheRankingInOneStatement)
{
  // Changes the data before the ranking is read: without the earlier quotes both stocks are first
  // quoted on the 10th, which leaves the market type as what tells the marked one from the
  // unmarked one. IIII3 joins portfolio 1 to give a row without a sector.
  executaLocal({"delete from COTACAO where COD_ACAO in ('HHHH3', 'GGGG3') and DAT_ACAO < '2024-12-10'",
                "update ACAO set COD_TIPO_MERCADO = '020' where COD_ACAO = 'GGGG3'",
                "insert into ACAO_CART_RECOM (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM, COD_ACAO)"
                " values (1, 1, 0, '2024-12-01', 'IIII3')"});
  // The counter is running, so only the difference from here on counts. Ranking, report definition
  // and sheet are all built before it is read again; one look-up per row would go past the limit
  // of 2 at once.
  const quint64 antes = ContagemComandos::Executados();
  const QList<t_linha_recomendada> l = ObtemMaisRecomendadas(false, parametros());
  QList<Listagem::Registro> registros;
  (void)DefinicaoRelMaisRecom(false, EncodeDate(2024, 12, 1), l, registros);
  Planilha planilha;
  PreenchePlanilhaMaisRecom(planilha, false, EncodeDate(2024, 12, 1), l);
  // The ranking and the profile's name in the report's header.
  EXPECT_LE(ContagemComandos::Executados() - antes, 2u);

  QStringList rotulos;
  // The look-ups by stock run only now, after the count was taken, because each of them may send
  // statements of its own.
  for (const t_linha_recomendada &r : l) {
    rotulos << QStringLiteral("%1|%2|%3").arg(r.cod_acao, r.nom_acao, r.des_setor);
    EXPECT_EQ(r.nom_acao, ObtemNomeAcao(r.cod_acao, ObtemSqlTipoMercado(0))) << r.cod_acao.toStdString();
    EXPECT_EQ(r.des_setor, ObtemDesSetor(r.idf_setor)) << r.cod_acao.toStdString();
  }
  for (const char *c : {"HHHH3|EMPRESA H ON *|Saúde", "GGGG3|EMPRESA G ON|Mineração e Siderurgia",
                        "IIII3|EMPRESA I ON|", "DDDD3|EMPRESA D ON|Energia Elétrica"})
    EXPECT_TRUE(rotulos.contains(QString::fromUtf8(c))) << c << "\n" << rotulos.join(u'\n').toStdString();
  ASSERT_EQ(registros.size(), l.size());
  // The row is searched for by its full label, since its position depends on the volumes. Records
  // are counted from 0 and the sheet's data starts at row 4, so record h is sheet row h + 4.
  const qsizetype h = rotulos.indexOf(QStringLiteral("HHHH3|EMPRESA H ON *|Saúde"));
  ASSERT_GE(h, 0);
  EXPECT_EQ(registros[h].value(1).toString(), QStringLiteral("EMPRESA H ON *"));
  EXPECT_EQ(planilha.celula(int(h) + 4, 3)->texto, QStringLiteral("EMPRESA H ON *"));
  EXPECT_EQ(planilha.celula(int(h) + 4, 6)->texto, QStringLiteral("Saúde"));
}

TEST_F(MaisRecomendadas, SectorsAddUpTheirStocksHoldings)
{
  // The totals are sums of holdings and not numbers of stocks: CCCC3 and DDDD3 with 2 each make 4
  // for their sector, although it has only two stocks.
  const QList<t_linha_recomendada> l = ObtemMaisRecomendadas(true, parametros());
  QStringList ordem;
  for (const t_linha_recomendada &r : l)
    ordem << QStringLiteral("%1:%2").arg(r.des_setor).arg(r.recomendacoes);
  // Energia (C, D) and Mineração (F, G) 4 each, Energia first by summed
  // volume; Bancos 2 (A); Saúde 1.
  EXPECT_EQ(ordem, (QStringList{QStringLiteral("Energia Elétrica:4"), QStringLiteral("Mineração e Siderurgia:4"),
                                QStringLiteral("Bancos:2"), QStringLiteral("Saúde:1")}));
  const QString t = texto(true, l);
  for (const char *s : {"Rel-06", "Setores Mais Recomendados", "Mercado : MERCADO À VISTA", "Item Setor Recomendações",
                        "1 Energia Elétrica 4", "4 Saúde 1"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
}

TEST_F(MaisRecomendadas, NothingWithoutAMonthOrAQuoteOnTheDate)
{
  // The parameters are built afresh before each new case, so every empty result has a single
  // cause: no month, a day without quotes, or a user who owns none of the portfolios inserted
  // here.
  t_param_recomendadas p = parametros();
  p.dat_cart_recom = 0;
  EXPECT_TRUE(ObtemMaisRecomendadas(false, p).isEmpty());
  EXPECT_TRUE(ObtemMaisRecomendadas(true, p).isEmpty());
  p = parametros();
  p.dat_acao = dia(15);  // the holiday: no quote
  EXPECT_TRUE(ObtemMaisRecomendadas(false, p).isEmpty());
  p = parametros();
  p.idf_usuario = 2;
  EXPECT_TRUE(ObtemMaisRecomendadas(true, p).isEmpty());
}

// The month prints red once outdated; the header's values are navy.
TEST_F(MaisRecomendadas, Rel02MonthTurnsRedOnceOutdated)
{
  // Counts the pixels of the given colour in the report as it prints on the day hoje. The clock
  // has to be fixed before the PDF is written, because the month's colour is chosen while writing.
  const auto pixels = [this](const QDate &hoje, const QColor &cor) {
    Clock::fixa(QDateTime(hoje, QTime(10, 0)));
    // Named by the month of the day, so the two calls for January write the same file again and
    // the one for February gets its own.
    const QString caminho = m_pasta.filePath(QStringLiteral("cor%1.pdf").arg(hoje.month()));
    QString erro;
    EXPECT_TRUE(GravaPdfRelMaisRecom(false, EncodeDate(2024, 12, 1), ObtemMaisRecomendadas(false, parametros()),
                                     caminho, erro));
    // At 72 dots per inch one PDF point is one pixel. With -singlefile only one page is drawn and
    // no page number is added to the name, so the image is the PDF's path plus ".png".
    LeitorPdf::executa(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                        caminho, caminho},
                       erro);
    const QImage img(caminho + QStringLiteral(".png"));
    EXPECT_FALSE(img.isNull()) << erro.toStdString();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        // Each comparison adds 1 or 0. The margin of 40 per channel takes in the softened edges of
        // the letters and still keeps the colours apart: navy accepts blue from 88 to 168, so
        // black text with blue 0 is not counted, and red needs at least 215 in the red channel.
        n += std::abs(qRed(p) - cor.red()) <= 40 && std::abs(qGreen(p) - cor.green()) <= 40 &&
             std::abs(qBlue(p) - cor.blue()) <= 40;
      }
    return n;
  };
  const QColor vermelho(255, 0, 0), marinho(0, 0, 128);
  // On 31 January 2025 the previous month starts on 1 December 2024, which is the printed month,
  // so it is still current. One day later the previous month starts on 1 January 2025 and 12/2024
  // is outdated.
  EXPECT_EQ(pixels(QDate(2025, 1, 31), vermelho), 0);
  EXPECT_GT(pixels(QDate(2025, 1, 31), marinho), 0);
  EXPECT_GT(pixels(QDate(2025, 2, 1), vermelho), 0);
  // The fixed time outlasts the lambda, so the clock is moved back to December 2024 and not left
  // in 2025.
  Clock::fixa(QDateTime(QDate(2024, 12, 17), QTime(10, 0)));
}

// The sheets hold the report's rows; the month's colour follows the rule in
// the stock sheet only.
TEST_F(MaisRecomendadas, SheetsHoldTheReportsRowsTitlesAndWidths)
{
  const QColor marinho(0, 0, 128), vermelho(255, 0, 0);
  // Four sheets are built, one for each kind of ranking on each of the two days. Only the stock
  // sheet in February may show the month in red.
  for (const bool setores : {false, true}) {
    for (const QDate hoje : {QDate(2025, 1, 10), QDate(2025, 2, 1)}) {
      Clock::fixa(QDateTime(hoje, QTime(10, 0)));
      Planilha p;
      PreenchePlanilhaMaisRecom(p, setores, EncodeDate(2024, 12, 1), ObtemMaisRecomendadas(setores, parametros()));
      // celula returns null for a cell that was never filled, and this turns that into an empty
      // text, so a missing cell fails a comparison and does not crash the test.
      const auto texto = [&p](int l, int c) { return p.celula(l, c) ? p.celula(l, c)->texto : QString(); };
      EXPECT_EQ(p.nomeFolha(), setores ? QStringLiteral("Setores Mais Recomendados")
                                       : QStringLiteral("Ações Mais Recomendadas"));
      EXPECT_EQ(texto(1, 2), QStringLiteral("MERCADO À VISTA"));
      EXPECT_TRUE(p.celula(1, 1)->negrito);
      EXPECT_EQ(texto(1, 6), QStringLiteral(" 12/2024"));
      const bool vermelha = !setores && hoje.month() == 2;
      EXPECT_EQ(p.celula(1, 6)->corFonte, vermelha ? vermelho : marinho) << setores << " " << hoje.month();
      const int colunaRecom = setores ? 7 : 11;
      EXPECT_EQ(texto(3, colunaRecom), QStringLiteral("Recomendações"));
      EXPECT_TRUE(p.celula(3, colunaRecom)->negrito);
      EXPECT_EQ(p.celula(4, 1)->numero, 1);
      EXPECT_EQ(p.celula(4, colunaRecom)->alinhamento, Planilha::Alinhamento::Centro);
      if (setores) {
        EXPECT_EQ(texto(4, 2), QStringLiteral("Energia Elétrica"));
        EXPECT_EQ(p.celula(4, 7)->numero, 4);
        EXPECT_EQ(texto(7, 2), QStringLiteral("Saúde"));
        // The first row after the data must be untouched: four sectors fill rows 4 to 7, so row 8
        // is empty, as row 10 is after the six stocks.
        EXPECT_EQ(p.celula(8, 1), nullptr);
        EXPECT_DOUBLE_EQ(p.larguraColuna(2), 8.09);
      } else {
        EXPECT_EQ(texto(4, 2), QStringLiteral("DDDD3"));
        EXPECT_EQ(texto(4, 3), QStringLiteral("EMPRESA D ON"));
        EXPECT_EQ(texto(4, 6), QStringLiteral("Energia Elétrica"));
        EXPECT_EQ(p.celula(4, 11)->numero, 2);
        EXPECT_EQ(texto(9, 2), QStringLiteral("HHHH3"));
        EXPECT_EQ(p.celula(10, 1), nullptr);
        EXPECT_DOUBLE_EQ(p.larguraColuna(2), 7.45);
        EXPECT_DOUBLE_EQ(p.larguraColuna(10), 8.09);
      }
      EXPECT_DOUBLE_EQ(p.larguraColuna(1), 8.45);
    }
  }
  Clock::fixa(QDateTime(QDate(2024, 12, 17), QTime(10, 0)));
}

// OK of both dialogs: the month read at showing, the message of an empty
// ranking, else the preview.
TEST_F(MaisRecomendadas, DialogsPreviewOrSayNothingWasFound)
{
  LimpaRegistro();
  RegistraRelatorios();
  const struct {
    const char *classe;
    const char *vazio;
  } casos[] = {{"TfrmAcoesMaisRecom", "Nenhuma ação encontrada para esse mercado."},
               {"TfrmSetoresMaisRecom", "Nenhum setor encontrado para esse mercado."}};
  for (const auto &c : casos) {
    // Both class names give a form of the same C++ type, which lets one loop drive the two
    // dialogs.
    auto *tela = dynamic_cast<TfrmMaisRecom *>(ObtemTela(QString::fromLatin1(c.classe)));
    ASSERT_NE(tela, nullptr) << c.classe;
    tela->show();
    SalvaImagemTela(tela, QString::fromLatin1(c.classe));
    tela->hide();
    // Ticked beforehand so that the check after FormShow proves that each showing clears the box.
    // setChecked emits no clicked signal, so a handler of the click does not run here.
    tela->cboxExportar->setChecked(true);
    tela->FormShow();
    EXPECT_FALSE(tela->cboxExportar->isChecked());
    EXPECT_EQ(tela->DatCartRecom(), EncodeDate(2024, 12, 1)) << c.classe;
    EXPECT_TRUE(tela->windowTitle().endsWith(QStringLiteral(" - Mercado à Vista"))) << tela->windowTitle().toStdString();
    m_dialogos->clear();
    // The preview counts as a modal run while messages are collected as texts, so one more run and
    // no text means that the report was shown, and the reverse that only the message was.
    int antes = m_dialogos->modalsRun();
    tela->btnOKClick();
    EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
    EXPECT_EQ(m_dialogos->modalsRun(), antes + 1) << c.classe;

    // Without active portfolios the month is 0 and nothing is ranked.
    executaLocal({"update CARTEIRA_RECOMENDADA set IDC_ATIVA = 'N'"});
    tela->FormShow();
    EXPECT_EQ(tela->DatCartRecom(), 0);
    m_dialogos->clear();
    antes = m_dialogos->modalsRun();
    tela->btnOKClick();
    EXPECT_EQ(m_dialogos->texts(), QStringList{QString::fromUtf8(c.vazio)});
    EXPECT_EQ(m_dialogos->modalsRun(), antes);
    // Portfolio 3 was inactive from the start and stays so. The others become active again,
    // because the second dialog goes through the same checks on the same data.
    executaLocal({"update CARTEIRA_RECOMENDADA set IDC_ATIVA = 'S' where IDF_CART_RECOM <> 3"});
  }
  EXPECT_EQ(ClasseAcao(18), QStringLiteral("TfrmAcoesMaisRecom"));
  EXPECT_EQ(ClasseAcao(19), QStringLiteral("TfrmSetoresMaisRecom"));
  LiberaTelas();
  LimpaRegistro();
}

// A data folder whose only application opens .xlsx files, or none at all.
void usaProgramaPlanilha(const QTemporaryDir &pasta, bool instalado)
{
  // Replaces the folders that are searched, so programs installed on the machine running the test
  // have no influence. Only the path is handed over, so pasta has to outlive the use of it.
  Spreadsheet::usaPastasDados({pasta.path()});
  QDir(pasta.path()).mkpath(QStringLiteral("applications"));
  QFile f(pasta.filePath(QStringLiteral("applications/calc.desktop")));
  // Removing the entry lets a test call this again on the same folder and take the program away.
  // If the file is not there, remove just fails without harm.
  if (!instalado) {
    f.remove();
    return;
  }
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Desktop Entry]\nType=Application\nMimeType=" + QByteArray(Spreadsheet::XlsxMimeType) + ";\n");
}

// The values the export's progress bar showed, as painted.
class BarraPintada : public QObject {
public:
  // Installed on the application and not on the bar, because the progress window does not exist
  // yet when this object is created; a filter on qApp sees the events of every widget.
  BarraPintada() { qApp->installEventFilter(this); }
  ~BarraPintada() override { qApp->removeEventFilter(this); }
  QList<int> valores;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override
  {
    // The window exists only during the export, so its pointer is tested before the bar is reached
    // through it.
    if (evento->type() == QEvent::Paint && frmMensGauge && objeto == frmMensGauge->ggeMensGauge) {
      const int v = frmMensGauge->ggeMensGauge->value();
      // Repaints at an unchanged value are dropped: paints at 0, 1, 1, 2 are kept as 0, 1, 2.
      if (valores.isEmpty() || valores.last() != v)
        valores << v;
    }
    // False passes the event on, so the bar is still painted.
    return false;
  }
};

// OK with the box ticked previews, then writes the workbook and hands it to
// the spreadsheet program; the file on disk holds the report's rows. In
// February 2025 the month 12/2024 is outdated: red in the stock sheet, navy
// in the sector sheet.
TEST_F(MaisRecomendadas, OkExportsTheWorkbookTheWayTheReportShowsIt)
{
  LimpaRegistro();
  RegistraRelatorios();
  QTemporaryDir programas;
  usaProgramaPlanilha(programas, true);
  // On Unix Qt takes its temporary folder from TMPDIR, so temporary files land in the test's own
  // folder and go away with it.
  qputenv("TMPDIR", m_pasta.path().toLocal8Bit());
  QStringList abertos;
  // Notes the path instead of starting a program, and reports success. It holds abertos by
  // reference, so it must be replaced before this function returns.
  ShellOpen::setOpener([&abertos](const QString &f) {
    abertos << f;
    return true;
  });
  Clock::fixa(QDateTime(QDate(2025, 2, 1), QTime(10, 0)));

  using Texto = TextoPlanilha;
  // The fields are row, column, text, bold and font colour. These cells are the same in both
  // workbooks; the month's cell is added in the loop because its colour depends on the case.
  const Texto cabecalho[] = {{1, 1, "Mercado:", true, ""}, {1, 2, "MERCADO À VISTA", false, "000080"},
                             {1, 5, "Mês/Ano:", true, ""}, {3, 1, "Item", true, ""}};
  const struct {
    const char *classe;
    const char *folha;
    const char *corMes;
    std::vector<Texto> textos;
    int colunaRecom;
    std::vector<int> recomendacoes;  // column colunaRecom from row 4
    std::vector<std::pair<int, double>> larguras;
  } casos[] = {
      {"TfrmAcoesMaisRecom",
       "Ações Mais Recomendadas",
       "FF0000",
       {{3, 2, "Ação", true, ""},
        {3, 3, "Descrição", true, ""},
        {3, 6, "Setor", true, ""},
        {3, 11, "Recomendações", true, ""},
        {4, 2, "DDDD3", false, ""},
        {4, 3, "EMPRESA D ON", false, ""},
        {4, 6, "Energia Elétrica", false, ""},
        {9, 2, "HHHH3", false, ""},
        {9, 6, "Saúde", false, ""}},
       11,
       {2, 2, 2, 2, 2, 1},
       {{1, 8.45}, {2, 7.45}, {3, 8.09}, {6, 8.09}, {10, 8.09}}},
      {"TfrmSetoresMaisRecom",
       "Setores Mais Recomendados",
       "000080",
       {{3, 2, "Setor", true, ""},
        {3, 7, "Recomendações", true, ""},
        {4, 2, "Energia Elétrica", false, ""},
        {5, 2, "Mineração e Siderurgia", false, ""},
        {6, 2, "Bancos", false, ""},
        {7, 2, "Saúde", false, ""}},
       7,
       {4, 4, 2, 1},
       {{1, 8.45}, {2, 8.09}, {5, 8.09}}},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.classe);
    auto *tela = dynamic_cast<TfrmMaisRecom *>(ObtemTela(QString::fromLatin1(c.classe)));
    ASSERT_NE(tela, nullptr);
    tela->FormShow();
    // A real click, unlike setChecked, runs the check for a spreadsheet program, and the box stays
    // ticked only because the entry was written above.
    tela->cboxExportar->click();
    ASSERT_TRUE(tela->cboxExportar->isChecked());
    m_dialogos->clear();
    abertos.clear();
    const int antes = m_dialogos->modalsRun();
    // Created inside the loop so that each dialog starts with an empty list and only the paints
    // during its own OK are recorded.
    BarraPintada barra;
    tela->btnOKClick();
    EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
    EXPECT_EQ(m_dialogos->modalsRun(), antes + 1);
    // Fatal, because the path is read with first() below, which needs an element.
    ASSERT_EQ(abertos.size(), 1);
    // The progress bar went up row by row to the number of rows.
    QString passos, vistos;
    // Six stocks make "1 2 3 4 5 6 ". A bar painted at 0 before the first row is left out of the
    // comparison, but a step that was skipped or never painted makes the two texts differ.
    for (int i = 1; i <= int(c.recomendacoes.size()); ++i)
      passos += QString::number(i) + u' ';
    for (int v : barra.valores)
      if (v > 0)
        vistos += QString::number(v) + u' ';
    EXPECT_EQ(vistos, passos);
    // The export must have closed its progress window and cleared the global pointer by the time
    // OK returns.
    EXPECT_EQ(frmMensGauge, nullptr);

    const LeitorXlsx::Pasta p(abertos.first());
    ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    EXPECT_EQ(p.folhas, QStringList{QString::fromUtf8(c.folha)});
    std::vector<Texto> textos(std::begin(cabecalho), std::end(cabecalho));
    textos.insert(textos.end(), c.textos.begin(), c.textos.end());
    textos.push_back({1, 6, " 12/2024", false, c.corMes});
    confereTextos(p, textos);
    for (int i = 0; i < int(c.recomendacoes.size()); ++i) {
      const int r = i + 4;
      SCOPED_TRACE(r);
      ASSERT_NE(p.celula(r, 1), nullptr);
      // The item number has to be stored as a number, since a text "1" would look the same in the
      // sheet.
      EXPECT_FALSE(p.celula(r, 1)->ehTexto());
      EXPECT_EQ(p.celula(r, 1)->numero(), i + 1);
      EXPECT_EQ(p.estilo(r, 1).alinhamento, QStringLiteral("center"));
      ASSERT_NE(p.celula(r, c.colunaRecom), nullptr);
      EXPECT_EQ(p.celula(r, c.colunaRecom)->numero(), c.recomendacoes[i]);
      EXPECT_EQ(p.estilo(r, c.colunaRecom).alinhamento, QStringLiteral("center"));
    }
    // Rows 1 to 3 come before the data, so the last row is 9 for the six stocks and 7 for the four
    // sectors, with nothing written after them.
    EXPECT_EQ(p.ultimaLinha(), 3 + int(c.recomendacoes.size()));
    // The file keeps whole pixels of the width.
    for (const auto &[coluna, largura] : c.larguras)
      EXPECT_NEAR(p.largura(coluna), largura, 0.08) << coluna;
  }
  ShellOpen::setOpener({});
  qunsetenv("TMPDIR");
  Spreadsheet::usaPastasDados({});
  Clock::fixa(QDateTime(QDate(2024, 12, 17), QTime(10, 0)));
  LiberaTelas();
  LimpaRegistro();
}

// Ticking the box (by click or Enter) without a spreadsheet program says so
// and unticks it; OK then previews and writes nothing.
TEST_F(MaisRecomendadas, ExportBoxNeedsASpreadsheetProgram)
{
  LimpaRegistro();
  RegistraRelatorios();
  QTemporaryDir programas;
  usaProgramaPlanilha(programas, false);
  QStringList abertos;
  ShellOpen::setOpener([&abertos](const QString &f) {
    abertos << f;
    return true;
  });
  for (const char *classe : {"TfrmAcoesMaisRecom", "TfrmSetoresMaisRecom"}) {
    SCOPED_TRACE(classe);
    auto *tela = dynamic_cast<TfrmMaisRecom *>(ObtemTela(QString::fromLatin1(classe)));
    ASSERT_NE(tela, nullptr);
    tela->FormShow();
    m_dialogos->clear();
    tela->cboxExportar->click();
    EXPECT_FALSE(tela->cboxExportar->isChecked());
    EXPECT_EQ(m_dialogos->texts(), QStringList{MsgSemProgramaPlanilhas()});
    m_dialogos->clear();
    // A Qt check box normally answers to the space bar, so Enter is tried separately and must meet
    // the same refusal as the click.
    QTest::keyClick(tela->cboxExportar, Qt::Key_Return);
    EXPECT_FALSE(tela->cboxExportar->isChecked());
    EXPECT_EQ(m_dialogos->texts(), QStringList{MsgSemProgramaPlanilhas()});

    m_dialogos->clear();
    const int antes = m_dialogos->modalsRun();
    // With the box unticked OK still opens the preview, and the empty list shows that no workbook
    // was handed on.
    tela->btnOKClick();
    EXPECT_EQ(m_dialogos->modalsRun(), antes + 1);
    EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
    EXPECT_TRUE(abertos.isEmpty());

    // With the program there, Enter ticks the box and a second Enter unticks it.
    usaProgramaPlanilha(programas, true);
    // The form is the one that refused before and FormShow is not called again, so the program has
    // to be looked for at each tick and not once per showing. Return and the keypad's Enter are
    // different keys in Qt and both must work.
    QTest::keyClick(tela->cboxExportar, Qt::Key_Return);
    EXPECT_TRUE(tela->cboxExportar->isChecked());
    QTest::keyClick(tela->cboxExportar, Qt::Key_Enter);
    EXPECT_FALSE(tela->cboxExportar->isChecked());
    EXPECT_TRUE(m_dialogos->texts().isEmpty());
    // Takes the program away again, because the next dialog in the loop begins with the refusal.
    usaProgramaPlanilha(programas, false);
  }
  ShellOpen::setOpener({});
  Spreadsheet::usaPastasDados({});
  LiberaTelas();
  LimpaRegistro();
}

TEST(MesCartRecom, OutdatedBeforeThePreviousMonthsFirstDay)
{
  // The month under test is December 2026. In January 2027 the previous month begins on 1 December
  // 2026, which is not later than the tested month, so it is current up to the 31st; from 1
  // February the limit is 1 January 2027 and it is outdated. The case in December 2026 itself
  // shows that the running month is current too.
  const struct {
    QDate hoje;
    bool desatualizado;
  } casos[] = {
      {QDate(2027, 1, 5), false}, {QDate(2027, 1, 31), false}, {QDate(2027, 2, 1), true},
      {QDate(2026, 12, 20), false}, {QDate(2027, 3, 1), true},
  };
  for (const auto &c : casos) {
    Clock::fixa(QDateTime(c.hoje, QTime(12, 0)));
    EXPECT_EQ(VerMesCartRecomDesatualizado(EncodeDate(2026, 12, 1)), c.desatualizado) << c.hoje.toString().toStdString();
  }
  // This test has no fixture around it, so it releases the clock itself.
  Clock::libera();
}

}  // namespace
