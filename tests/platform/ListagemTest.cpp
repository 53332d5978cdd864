/*
 * Writes listings to PDF files in a temporary folder and reads them back through LeitorPdf,
 * comparing lines of text for content and order and word boxes for position. Many cases take the
 * Definicao of perfis, change a field or two, pass it to grava and hand the path to paginas or
 * palavras. The fixture fixes the clock, so the date and time in the page header are known. The
 * preview cases run Previsualiza under ScriptedDialogs instead: a callback inspects the open
 * dialog and leaves what it saw in local variables, which are checked once the call returns.
 */
#include "platform/Listagem.h"

#include "platform/Clock.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QAbstractButton>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace Listagem;

// A point is 1/72 of an inch and an inch 25.4 mm, so the 10 mm margin is about 28.35 points and
// the 5 mm one 14.17.
constexpr double PontosPorMm = 72.0 / 25.4;
constexpr double MargemPt = 10 * PontosPorMm;
constexpr double MargemInferiorPt = 5 * PontosPorMm;
// pdftotext's boxes include the font's ascent and descent.
constexpr double ToleranciaPt = 3;

QString u(const char *s) { return QString::fromUtf8(s); }

// The profiles listing as its screen sets it up.
Definicao perfis()
{
  // Several cases compare whole header lines against these texts, so a change here has to be made
  // there too. The mask, the detail band and the groups are left at their defaults for the cases
  // to set.
  Definicao d;
  d.codigo = u("Lis-07");
  d.titulo = u("Listagem de Perfis");
  d.cabecalho << Linha{{u("Usuário :"), Celula::Ajusta, Qt::AlignLeft, 10, true},
                       {u("JOSÉ DA CONCEIÇÃO"), Celula::Resto}};
  d.colunas << Coluna{u("Descrição"), 60};
  d.rotuloTotal = u("Total de Perfis :");
  return d;
}

QList<Registro> registros(int n, const char *prefixo = "Registro")
{
  // Numbers are padded to three digits, "Registro 007"; the band test reads the number back out of
  // the text.
  QList<Registro> out;
  for (int i = 1; i <= n; ++i)
    out << Registro{u(prefixo) + QStringLiteral(" %1").arg(i, 3, 10, QLatin1Char('0'))};
  return out;
}

class ListagemTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    // The hour, minute and second have one digit each, so the header's "09:05:07" also shows the
    // zero padding.
    Clock::fixa(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7)));
  }
  // Runs after a failed assertion too, so a fixed time does not reach the tests that follow.
  void TearDown() override { Clock::libera(); }

  // Numbers its files so that a case can write several. Being a function that returns a value it
  // cannot use ASSERT; after a failure it still returns the path, and the readers then report
  // their own error.
  QString grava(const Definicao &d, const QList<Registro> &r)
  {
    const QString caminho = m_dir.filePath(QStringLiteral("l%1.pdf").arg(++m_arquivos));
    QString erro;
    EXPECT_TRUE(GravaPdf(d, r, caminho, erro)) << erro.toStdString();
    return caminho;
  }
  QStringList paginas(const QString &pdf)
  {
    QString erro;
    QStringList p = LeitorPdf::paginas(pdf, erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    return p;
  }
  LeitorPdf::Documento palavras(const QString &pdf)
  {
    QString erro;
    LeitorPdf::Documento d = LeitorPdf::palavras(pdf, erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    return d;
  }

  QTemporaryDir m_dir;
  int m_arquivos = 0;
};

// The detail lines of every page, in order: what lies between the column
// header's titles and the summary (or the page's end).
QStringList detalhes(const QStringList &paginas, const QString &titulo, const QString &resumo)
{
  // A page without the title line gives nothing. The title must be the whole line with its blanks
  // made one, so a listing of two columns passes both names, "Instituição Ação". A detail line
  // that began with resumo would end its page early, so record texts have to avoid it.
  QStringList out;
  for (const QString &p : paginas) {
    const QStringList l = LeitorPdf::linhas(p);
    qsizetype i = l.indexOf(titulo);
    if (i < 0)
      continue;
    for (++i; i < l.size() && !l[i].startsWith(resumo); ++i)
      out << l[i];
  }
  return out;
}

// The comma in a mask asks for the thousands point and zeros set the least digits: "##0" leaves
// 1234 ungrouped and "000" makes 5 into "005". The mask's length does not cut digits, as 1234567
// under "##,###" shows.
TEST(Listagem, FormatsCountsInTheReportMasks)
{
  struct Case { qint64 valor; const char *mascara, *texto; };
  const Case cases[] = {
      {1234, "##,###", "1.234"},       {7, "##,###", "7"},
      {999, "##,###", "999"},          {12345, "##,###", "12.345"},
      // Past the mask's digits, and all groups marked.
      {1234567, "##,###", "1.234.567"}, {-1234, "##,###", "-1.234"},
      // No '0' in the mask: zero shows nothing.
      {0, "##,###", ""},               {0, "##,##0", "0"},
      {1234, "##0", "1234"},           {5, "000", "005"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FormataMascara(c.valor, u(c.mascara)), u(c.texto)) << c.valor << " " << c.mascara;
}

// Checks the text line by line first, then the place of each word. In the laid-out text what
// stands at one height makes one line, so date, program name and page number come together.
TEST_F(ListagemTest, PageHeaderPlacesDateTimePageCodeAndTitles)
{
  const QString pdf = grava(perfis(), {{u("Padrão")}, {u("Análise diária")}, {u("Ações novas")}});
  const QStringList p = paginas(pdf);
  ASSERT_EQ(p.size(), 1);
  const QStringList l = LeitorPdf::linhas(p[0]);
  const QStringList esperadas = {
      u("15/03/2024 Velbrook Pág. 1"), u("09:05:07 Listagem de Perfis Lis-07"),
      u("Usuário : JOSÉ DA CONCEIÇÃO"), u("Descrição"),
      u("Padrão"), u("Análise diária"), u("Ações novas"), u("Total de Perfis : 3"),
  };
  EXPECT_EQ(l, esperadas);

  const LeitorPdf::Documento d = palavras(pdf);
  ASSERT_EQ(d.paginas.size(), 1);
  const double largura = d.paginas[0].width();
  // The highest of the words of that text.
  auto uma = [&](const char *texto) {
    // "Perfis" is in the title and again in the total's label, so the topmost box is taken to get
    // the header's. A text not found fails here and gives an empty box, so the lines below still
    // run.
    const auto achadas = d.procura(u(texto));
    EXPECT_FALSE(achadas.isEmpty()) << texto;
    QRectF caixa = achadas.value(0).caixa;
    for (const LeitorPdf::Palavra &w : achadas)
      if (w.caixa.top() < caixa.top())
        caixa = w.caixa;
    return caixa;
  };
  const QRectF data = uma("15/03/2024"), hora = uma("09:05:07"), pag = uma("Pág."),
               numero = uma("1"), codigo = uma("Lis-07"), nome = uma("Velbrook");
  // Date and time at the left margin, the time below the date.
  EXPECT_NEAR(data.left(), MargemPt, 1.5);
  EXPECT_NEAR(hora.left(), MargemPt, 1.5);
  EXPECT_GT(hora.top(), data.bottom() - 1);
  EXPECT_LT(data.top(), MargemPt + ToleranciaPt);
  // Page number and code against the right margin, the code below.
  EXPECT_NEAR(numero.right(), largura - MargemPt, 1.5);
  EXPECT_NEAR(codigo.right(), largura - MargemPt, 1.5);
  EXPECT_LT(pag.right(), numero.left());
  EXPECT_GT(codigo.top(), pag.bottom() - 1);
  // The titles centred between the margins, the listing's name below.
  const QRectF de = uma("Listagem"), perfisCaixa = uma("Perfis");
  EXPECT_NEAR(nome.center().x(), largura / 2, 1.5);
  // Each word has a box of its own, so the title's middle is taken between its first word's left
  // and its last word's right.
  EXPECT_NEAR((de.left() + perfisCaixa.right()) / 2, largura / 2, 1.5);
  EXPECT_GT(de.top(), nome.bottom() - 1);
  // "Velbrook" is 13 points and the name 12: the first box is the taller.
  EXPECT_GT(nome.height(), de.height());

  // Arial or a face with its metrics, regular and bold.
  QString erro;
  const QStringList fontes = LeitorPdf::fontes(pdf, erro);
  ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
  ASSERT_FALSE(fontes.isEmpty());
  bool negrito = false;
  for (const QString &f : fontes) {
    // With no tag indexOf gives -1 and mid(0) keeps the whole name.
    const QString nomeFonte = f.mid(f.indexOf(u'+') + 1);  // after a subset's tag
    EXPECT_TRUE(nomeFonte.startsWith(u("LiberationSans")) || nomeFonte.startsWith(u("Arial"))
                || nomeFonte.startsWith(u("Arimo")))
        << f.toStdString();
    negrito = negrito || nomeFonte.contains(u("Bold"));
  }
  EXPECT_TRUE(negrito);
}

TEST_F(ListagemTest, PageSizeAndRightEdgeFollowTheOrientation)
{
  struct Case { bool paisagem; double largura, altura; };
  // A4 in points: 210 mm is 595.28 and 297 mm is 841.89.
  const Case cases[] = {{false, 595.28, 841.89}, {true, 841.89, 595.28}};
  for (const Case &c : cases) {
    Definicao d = perfis();
    d.paisagem = c.paisagem;
    // The last column is right-aligned and takes the rest of the width, so its title, its value
    // and the header's code must end on the same margin in both orientations.
    d.colunas = {{u("Descrição"), 100}, {u("Fim"), Celula::Resto, Qt::AlignRight}};
    const LeitorPdf::Documento doc = palavras(grava(d, {{u("Padrão"), u("último")}}));
    ASSERT_EQ(doc.paginas.size(), 1);
    EXPECT_NEAR(doc.paginas[0].width(), c.largura, 0.5) << c.paisagem;
    EXPECT_NEAR(doc.paginas[0].height(), c.altura, 0.5) << c.paisagem;
    for (const char *direita : {"Fim", "último", "Lis-07"}) {
      ASSERT_EQ(doc.procura(u(direita)).size(), 1) << direita;
      EXPECT_NEAR(doc.procura(u(direita))[0].caixa.right(), c.largura - MargemPt, 1.5)
          << direita << " " << c.paisagem;
    }
    EXPECT_NEAR(doc.procura(u("Velbrook"))[0].caixa.center().x(), c.largura / 2, 1.5) << c.paisagem;
  }
}

TEST_F(ListagemTest, ManyRecordsBreakPagesRepeatingTheHeaders)
{
  Definicao d = perfis();
  d.rotuloTotal = u("Total de Registros :");
  const QList<Registro> r = registros(150);
  const QString pdf = grava(d, r);
  const QStringList p = paginas(pdf);
  ASSERT_GE(p.size(), 3);
  for (qsizetype i = 0; i < p.size(); ++i) {
    const QStringList l = LeitorPdf::linhas(p[i]);
    ASSERT_GE(l.size(), 4) << i;
    EXPECT_EQ(l[0], QStringLiteral("15/03/2024 Velbrook Pág. %1").arg(i + 1));
    EXPECT_EQ(l[1], u("09:05:07 Listagem de Perfis Lis-07"));
    EXPECT_EQ(l[2], u("Usuário : JOSÉ DA CONCEIÇÃO"));
    EXPECT_EQ(l[3], u("Descrição"));
    EXPECT_EQ(l.last().startsWith(u("Total")), i == p.size() - 1) << l.last().toStdString();
  }
  QStringList esperados;
  for (const Registro &x : r)
    esperados << x[0].toString();
  // Joined over the pages, the details must be the records in order, with none lost or repeated at
  // a break.
  EXPECT_EQ(detalhes(p, u("Descrição"), u("Total de")), esperados);
  EXPECT_EQ(LeitorPdf::linhas(p.last()).last(), u("Total de Registros : 150"));

  // Nothing in the margins: 10 mm around, 5 mm at the bottom.
  const LeitorPdf::Documento doc = palavras(pdf);
  for (const LeitorPdf::Palavra &w : doc.palavras) {
    const QSizeF pagina = doc.paginas[w.pagina - 1];
    EXPECT_GE(w.caixa.top(), MargemPt - ToleranciaPt) << w.texto.toStdString();
    EXPECT_LE(w.caixa.bottom(), pagina.height() - MargemInferiorPt + ToleranciaPt)
        << w.texto.toStdString() << " page " << w.pagina;
    EXPECT_GE(w.caixa.left(), MargemPt - 1) << w.texto.toStdString();
    EXPECT_LE(w.caixa.right(), pagina.width() - MargemPt + 1) << w.texto.toStdString();
  }
  // The last page is filled down close to the bottom margin before breaking.
  double maisBaixo = 0;
  for (const LeitorPdf::Palavra &w : doc.palavras)
    if (w.pagina == 1)
      maisBaixo = std::max(maisBaixo, w.caixa.bottom());
  // The lowest word of page 1 must be within 10 mm of the bottom margin: on A4 that is 841.89 -
  // 14.17 - 28.35, or below about 799.4 points. A break made too early fails this.
  EXPECT_GT(maisBaixo, doc.paginas[0].height() - MargemInferiorPt - 10 * PontosPorMm);
}

TEST_F(ListagemTest, ABandIsNeverSplitBetweenPages)
{
  // Bands of three lines and of one, so that the page ends fall at every
  // line of a band in turn.
  Definicao d = perfis();
  d.detalhe = [](const Registro &r, int item) {
    Banda b;
    // item starts at 1, like the number in the record's text, so odd records have three lines and
    // the checks below can tell a band's size from its text.
    const int n = item % 2 ? 3 : 1;
    for (int i = 0; i < n; ++i)
      b.linhas << Linha{{r[0].toString() + QStringLiteral("/%1").arg(i + 1), 80}};
    return b;
  };
  const QStringList p = paginas(grava(d, registros(120)));
  ASSERT_GE(p.size(), 4);
  QStringList todas;
  for (qsizetype i = 0; i < p.size(); ++i) {
    const QStringList l = detalhes({p[i]}, u("Descrição"), u("Total de"));
    ASSERT_FALSE(l.isEmpty()) << i;
    // A page starts with a band's first line and ends with its last.
    EXPECT_TRUE(l.first().endsWith(u("/1"))) << l.first().toStdString();
    const QString ultima = l.last();
    // "Registro 007/3" gives "007/3" after the blank, then 7; the part after the slash, 3, must be
    // the band's last line, 3 for odd items and 1 for even.
    const int item = ultima.section(u' ', 1).section(u'/', 0, 0).toInt();
    EXPECT_EQ(ultima.section(u'/', 1).toInt(), item % 2 ? 3 : 1) << ultima.toStdString();
    todas << l;
  }
  EXPECT_EQ(todas.size(), 60 * 3 + 60);
}

TEST_F(ListagemTest, GroupBandsFrameTheirRecordsAndTheSummaryCountsGroups)
{
  Definicao d;
  d.codigo = u("Lis-03");
  d.titulo = u("Listagem de Carteiras");
  d.paisagem = true;
  d.colunas = {{u("Instituição"), 60}, {u("Ação"), 30}};
  // Groups are runs of equal keys, not all the records of a key, so the records have to come in
  // the order they are to be grouped.
  d.chaveGrupo = [](const Registro &r) { return r[0].toString(); };
  d.cabecalhoGrupo = [](const Registro &r) {
    return Banda{{Linha{{u("Grupo ") + r[0].toString(), Celula::Resto, Qt::AlignLeft, 10, true}}}};
  };
  d.rodapeGrupo = [](const Registro &r, int n) {
    return Banda{{Linha{{QStringLiteral("Fim %1: %2").arg(r[0].toString()).arg(n), Celula::Resto}}}};
  };
  // item goes on counting across groups, giving 3 for ITUB4, while the footer's n starts again in
  // each.
  d.detalhe = [](const Registro &r, int item) {
    return Banda{{Linha{{QString::number(item), 10}, {r[1].toString(), 30}}}};
  };
  d.rotuloTotal = u("Total de Carteiras :");
  d.mascaraTotal = u("##,##0");
  d.totalPorGrupos = true;
  const QList<Registro> r = {
      {u("Banco A"), u("PETR4")}, {u("Banco A"), u("VALE3")}, {u("Corretora B"), u("ITUB4")},
      // The same key again after another one starts a group of its own.
      {u("Banco A"), u("BBAS3")},
  };
  const QStringList p = paginas(grava(d, r));
  ASSERT_EQ(p.size(), 1);
  const QStringList esperados = {
      u("Grupo Banco A"), u("1 PETR4"), u("2 VALE3"), u("Fim Banco A: 2"),
      u("Grupo Corretora B"), u("3 ITUB4"), u("Fim Corretora B: 1"),
      u("Grupo Banco A"), u("4 BBAS3"), u("Fim Banco A: 1"),
  };
  EXPECT_EQ(detalhes(p, u("Instituição Ação"), u("Total de")), esperados);
  EXPECT_EQ(LeitorPdf::linhas(p[0]).last(), u("Total de Carteiras : 3"));
}

// With no records the page header, the column titles and the summary still make one page. The
// blank total leaves the line ending at its colon, since linhas trims it.
TEST_F(ListagemTest, AnEmptyListingStillPrintsHeaderAndSummary)
{
  struct Case { const char *mascara, *total; };
  // "##,###" shows nothing for zero; "##,##0" shows the zero.
  const Case cases[] = {{"##,###", "Total de Perfis :"}, {"##,##0", "Total de Perfis : 0"}};
  for (const Case &c : cases) {
    Definicao d = perfis();
    d.mascaraTotal = u(c.mascara);
    const QStringList p = paginas(grava(d, {}));
    ASSERT_EQ(p.size(), 1);
    const QStringList esperadas = {
        u("15/03/2024 Velbrook Pág. 1"), u("09:05:07 Listagem de Perfis Lis-07"),
        u("Usuário : JOSÉ DA CONCEIÇÃO"), u("Descrição"), u(c.total),
    };
    EXPECT_EQ(LeitorPdf::linhas(p[0]), esperadas) << c.mascara;
  }
}

TEST_F(ListagemTest, AFigurePaintsInItsBandBetweenTheOthers)
{
  // Filled by the figure's callback while grava runs; one entry at the end means the figure was
  // painted once.
  QList<QRectF> areas;
  Definicao d = perfis();
  d.detalhe = [&areas](const Registro &r, int) {
    Banda b;
    b.linhas << Linha{{r[0].toString(), 60}};
    if (r[0].toString() == u("Gráfico")) {
      b.alturaFiguraMm = 40;
      b.figura = [&areas](QPainter &p, const QRectF &area) {
        areas << area;
        // The figure leaves the painter with a large bold font and a red pen, which must not reach
        // the next band.
        p.fillRect(area.adjusted(0, 0, 0, -area.height() / 2), Qt::green);
        p.setFont(Fonte(20, true));
        p.setPen(Qt::red);
        p.drawText(area, Qt::AlignCenter, u("BARRAS"));
      };
    }
    return b;
  };
  const QString pdf = grava(d, {{u("Antes")}, {u("Gráfico")}, {u("Depois")}});
  ASSERT_EQ(areas.size(), 1);
  // The whole width between the margins, 40 mm high (600 dots an inch; the
  // printable width is rounded to whole dots).
  EXPECT_NEAR(areas[0].width(), (210 - 20) / 25.4 * 600, 6);
  EXPECT_NEAR(areas[0].height(), 40 / 25.4 * 600, 1);

  const QStringList p = paginas(pdf);
  ASSERT_EQ(p.size(), 1);
  EXPECT_EQ(detalhes(p, u("Descrição"), u("Total de")),
            (QStringList{u("Antes"), u("Gráfico"), u("BARRAS"), u("Depois")}));
  const LeitorPdf::Documento doc = palavras(pdf);
  const QRectF barras = doc.procura(u("BARRAS")).value(0).caixa;
  const QRectF grafico = doc.procura(u("Gráfico")).value(0).caixa;
  const QRectF depois = doc.procura(u("Depois")).value(0).caixa;
  // The picture's middle is 20 mm below its band's text line; the next band
  // starts 40 mm below it.
  EXPECT_NEAR(barras.center().y() - grafico.bottom(), 20 * PontosPorMm, 3);
  EXPECT_NEAR(depois.top() - grafico.bottom(), 40 * PontosPorMm, 3);
  // Text after the picture is back to the band's own font and colour.
  EXPECT_LT(depois.height(), barras.height());
}

TEST_F(ListagemTest, AFileThatCannotBeWrittenIsAFailureWithAMessage)
{
  QString erro;
  // The folder is not there, so the file cannot be created; the message must hold the whole path.
  const QString caminho = m_dir.filePath(u("não existe/l.pdf"));
  EXPECT_FALSE(GravaPdf(perfis(), registros(3), caminho, erro));
  EXPECT_EQ(erro, u("Não foi possível gravar o arquivo \"") + caminho + u("\"."));
}

TEST_F(ListagemTest, PreviewOpensThroughTheScriptedDialogs)
{
  ScriptedDialogs dialogos;
  // The starting values differ from the expected ones, so a callback that does not run fails the
  // case.
  int paginasVistas = -1;
  bool paisagem = false;
  QString titulo;
  // The callback stands in for the user: it gets the modal dialog, and its return value is what
  // Previsualiza returns. Rejected for an unexpected dialog makes the check below fail.
  dialogos.onModal([&](QDialog &dialogo) {
    auto *previa = qobject_cast<QPrintPreviewDialog *>(&dialogo);
    if (!previa)
      return int(QDialog::Rejected);
    auto *widget = previa->findChild<QPrintPreviewWidget *>();
    if (!widget)
      return int(QDialog::Rejected);
    // The pages are made when the preview is updated; the callback does not show the dialog, so
    // this has to come before pageCount.
    widget->updatePreview();
    paginasVistas = widget->pageCount();
    paisagem = widget->orientation() == QPageLayout::Landscape;
    titulo = previa->windowTitle();
    return int(QDialog::Accepted);
  });
  Definicao d = perfis();
  d.paisagem = true;
  EXPECT_EQ(Previsualiza(d, registros(60)), int(QDialog::Accepted));
  EXPECT_EQ(dialogos.modalsRun(), 1);
  // Landscape holds fewer lines a page: 60 records take two.
  EXPECT_EQ(paginasVistas, 2);
  EXPECT_TRUE(paisagem);
  EXPECT_EQ(titulo, u("Listagem de Perfis"));
  EXPECT_TRUE(dialogos.texts().isEmpty());
}

// The preview shows the pages at their real size, not fitted to the window
// (where a landscape chart cannot be read); its zoom box says so, and a fit
// button, no longer pressed, fits the page again when clicked.
TEST_F(ListagemTest, APreviewOpensAtOneHundredPercent)
{
  ScriptedDialogs dialogos;
  // Each starts at a value the test does not expect, so leaving the callback early fails.
  double zoom = 0;
  QPrintPreviewWidget::ZoomMode modo = QPrintPreviewWidget::FitInView;
  QString caixaZoom;
  bool ajustePressionado = true;
  QPrintPreviewWidget::ZoomMode depoisDoAjuste = QPrintPreviewWidget::CustomZoom;
  dialogos.onModal([&](QDialog &dialogo) {
    auto *previa = qobject_cast<QPrintPreviewDialog *>(&dialogo);
    auto *widget = previa ? previa->findChild<QPrintPreviewWidget *>() : nullptr;
    if (!widget)
      return int(QDialog::Rejected);
    // Shown for real and its events run, so that the zoom read is the one in force once the window
    // is open.
    dialogo.show();
    QCoreApplication::processEvents();
    zoom = widget->zoomFactor();
    modo = widget->zoomMode();
    if (auto *caixa = previa->findChild<QComboBox *>())
      caixaZoom = caixa->currentText();
    // Qt's own object names for the dialog's actions; without them the case fails through
    // Rejected.
    auto *ajustaPagina = previa->findChild<QAction *>(u("fitPageAction"));
    auto *ajustaLargura = previa->findChild<QAction *>(u("fitWidthAction"));
    if (!ajustaPagina || !ajustaLargura)
      return int(QDialog::Rejected);
    ajustePressionado = ajustaPagina->isChecked() || ajustaLargura->isChecked();
    ajustaPagina->trigger();
    depoisDoAjuste = widget->zoomMode();
    dialogo.hide();
    return int(QDialog::Accepted);
  });
  Definicao d = perfis();
  d.paisagem = true;
  EXPECT_EQ(Previsualiza(d, registros(3)), int(QDialog::Accepted));
  EXPECT_EQ(modo, QPrintPreviewWidget::CustomZoom);
  EXPECT_DOUBLE_EQ(zoom, 1.0);
  EXPECT_EQ(caixaZoom, u("100.0%"));
  EXPECT_FALSE(ajustePressionado);
  EXPECT_EQ(depoisDoAjuste, QPrintPreviewWidget::FitInView);
}

// The print dialog the preview opens ("Imprimir") comes up wide enough for
// its options pane, revealed by "Opções >>", and for the output file's name:
// no label or field is cut.
TEST_F(ListagemTest, ThePrintDialogOfAPreviewShowsItsLabelsWhole)
{
  ScriptedDialogs dialogos;
  QStringList cortados;
  bool viuArquivo = false;
  dialogos.onModal([&](QDialog &dialogo) {
    auto *previa = qobject_cast<QPrintPreviewDialog *>(&dialogo);
    if (!previa)
      return int(QDialog::Rejected);
    // A long path makes the name field hard to fit; an output file name also turns the printer to
    // printing to a file.
    previa->printer()->setOutputFileName(u("/home/usuário/Documents/Velbrook/Relatórios/Ranking das Ações.pdf"));
    QPrintDialog impressao(previa->printer(), previa);
    impressao.show();
    QCoreApplication::processEvents();
    auto *caixa = impressao.findChild<QDialogButtonBox *>();
    for (QAbstractButton *b : caixa ? caixa->buttons() : QList<QAbstractButton *>())
      if (caixa->buttonRole(b) == QDialogButtonBox::ResetRole)
        b->click();  // "Opções >>"
    QCoreApplication::processEvents();
    // Hidden widgets may not have been laid out, so they are passed over; sizeHint is what the
    // whole text needs.
    for (QLabel *rotulo : impressao.findChildren<QLabel *>())
      if (rotulo->isVisible() && !rotulo->text().isEmpty() && rotulo->width() < rotulo->sizeHint().width())
        cortados << rotulo->text();
    for (QComboBox *lista : impressao.findChildren<QComboBox *>())
      if (lista->isVisible() && lista->width() < lista->sizeHint().width())
        cortados << lista->currentText();
    if (auto *arquivo = impressao.findChild<QLineEdit *>(u("filename"))) {
      // Kept apart, since a missing field would add nothing to cortados and the case would pass
      // without having looked at it.
      viuArquivo = arquivo->isVisible();
      if (arquivo->width() < arquivo->fontMetrics().horizontalAdvance(arquivo->text()))
        cortados << arquivo->text();
    }
    impressao.hide();
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(Previsualiza(perfis(), registros(3)), int(QDialog::Accepted));
  EXPECT_TRUE(viuArquivo);
  EXPECT_TRUE(cortados.isEmpty()) << cortados.join(u(" | ")).toStdString();
}

}  // namespace
