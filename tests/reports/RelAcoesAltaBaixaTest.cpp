#include "reports/RelAcoesAltaBaixa.h"
#include "reports/RelVariacaoMedia.h"

#include "core/data/Global_DB.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/reports/MercadoRanking.h"
#include "tests/reports/PaginaPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class RelAcoesAltaBaixa : public MercadoRankingTeste {
protected:
  // Three days as the work table would give them.
  static t_rel_acoes_alta_baixa relatorio()
  {
    t_rel_acoes_alta_baixa r;
    r.dias = {{dia(12), {40, 35}}, {dia(13), {0, 100}}, {dia(16), {58, 25}}};
    r.periodo = {33, 53};
    r.des_nro = QStringLiteral("2");
    definePeriodo("12/12/2024");
    return r;
  }
  QString pdf(const t_rel_acoes_alta_baixa &r, const QString &nome)
  {
    const QString caminho = m_pasta.filePath(nome + QStringLiteral(".pdf"));
    QString erro;
    EXPECT_TRUE(GravaPdfRelAcoesAltaBaixa(r, caminho, erro)) << erro.toStdString();
    return caminho;
  }
  QTemporaryDir m_pasta;
};

TEST_F(RelAcoesAltaBaixa, Rel01ShowsItsHeaderTheDaysAndThePeriodsShares)
{
  const QString arquivo = pdf(relatorio(), QStringLiteral("rel01"));
  QString erro;
  const QStringList paginas = LeitorPdf::paginas(arquivo, erro);
  ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
  ASSERT_EQ(paginas.size(), 1);
  const QString texto = LeitorPdf::linhas(paginas.first()).join(u'\n');
  for (const char *t : {"Velbrook", "Pág. 1", "Rel-01",
                        "Perfil : PRINCIPAL Mercado : MERCADO À VISTA Período Cotações : 12/12/2024 a 16/12/2024"
                        " Nro. Cotações : 2",
                        "Valor (%)", "Data Cotação", "Em Alta Em Baixa",
                        "Em Alta no Período : 33% Em Baixa no Período : 53%"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
  // The page title and the chart's.
  EXPECT_EQ(texto.count(QStringLiteral("Ações em Alta e Baixa")), 2) << texto.toStdString();

  // One label per day from left to right, and under each its two marks,
  // "Em Alta" first.
  const LeitorPdf::Documento d = LeitorPdf::palavras(arquivo, erro);
  const struct {
    const char *dia, *alta, *baixa;
  } dias[] = {{"12/12/2024", "40", "35"}, {"13/12/2024", "0", "100"}, {"16/12/2024", "58", "25"}};
  double anterior = 0;
  for (const auto &c : dias) {
    SCOPED_TRACE(c.dia);
    // The header's period may show the same date, higher up.
    QList<LeitorPdf::Palavra> rotulo = d.procura(QLatin1String(c.dia));
    ASSERT_FALSE(rotulo.isEmpty());
    std::sort(rotulo.begin(), rotulo.end(), [](const auto &a, const auto &b) { return a.caixa.top() < b.caixa.top(); });
    const QRectF r = rotulo.last().caixa;
    EXPECT_GT(r.left(), anterior);
    anterior = r.right();
    // The marks over the label's column: "Em Alta" left of its centre.
    auto marca = [&](const char *t) {
      for (const LeitorPdf::Palavra &w : d.procura(QLatin1String(t)))
        if (std::abs(w.caixa.center().x() - r.center().x()) < 60 && w.caixa.bottom() < r.top())
          return w.caixa;
      return QRectF();
    };
    const QRectF alta = marca(c.alta), baixa = marca(c.baixa);
    ASSERT_FALSE(alta.isNull());
    ASSERT_FALSE(baixa.isNull());
    EXPECT_LT(alta.center().x(), r.center().x());
    EXPECT_GT(baixa.center().x(), r.center().x());
  }

  // A report date older than the newest business day is printed red.
  const t_rel_acoes_alta_baixa r = relatorio();
  g_percot.data_fim = QStringLiteral("13/12/2024");
  const QImage desatualizado = paginaPdf(pdf(r, QStringLiteral("rel01_desatualizado")));
  const QImage atual = paginaPdf(pdf(relatorio(), QStringLiteral("rel01_atual")));
  // Red text only in the header (the period's "Em Baixa" share is red too,
  // lower down).
  const auto vermelhoAcima = [](const QImage &img) {
    for (int y = 0; y < img.height() / 5; ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80 && qBlue(img.pixel(x, y)) < 80)
          return true;
    return false;
  };
  EXPECT_TRUE(vermelhoAcima(desatualizado));
  EXPECT_FALSE(vermelhoAcima(atual));
}

TEST_F(RelAcoesAltaBaixa, ChartSpansThePageAtEveryZoomInItsTwoColours)
{
  const t_rel_acoes_alta_baixa r = relatorio();
  const QColor alta(60, 179, 113), baixa(240, 128, 128);
  const auto grava = [&](int zoom) {
    const QString arquivo = pdf(r, QStringLiteral("zoom%1").arg(zoom));
    QString erro;
    EXPECT_EQ(LeitorPdf::paginas(arquivo, erro).size(), 1);  // the chart fits the landscape page
    return arquivo;
  };
  QList<BarrasGrafico> porZoom;
  ASSERT_NO_FATAL_FAILURE(barrasPorZoom({100, 125, 150, 110}, grava, alta, baixa, QStringLiteral("rel01"), porZoom));
  QList<QRect> areas;
  for (const BarrasGrafico &b : porZoom) {
    SCOPED_TRACE(b.zoom);
    EXPECT_GT(b.pagina.width(), b.pagina.height());
    // Each day's green bar stands left of its red one, the last day's red
    // bar last; 13/12's red bar of 100 is the tallest.
    EXPECT_LT(b.verdes.left(), b.vermelhas.left());
    EXPECT_GT(b.vermelhas.right(), b.verdes.right());
    EXPECT_LT(b.vermelhas.top(), b.verdes.top());
    confereUltimaBarraNaMargem(b);
    areas << (b.verdes | b.vermelhas);
  }
  // The larger zooms' designs (1280 x 630 and 1540 x 760 chart pixels
  // against 1025 x 500) are wider than the page: shrunk to its width, they
  // take about the room of 100's.
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(double(areas[i].width()) / areas[0].width(), 1.0, 0.08);
    EXPECT_NEAR(double(areas[i].height()) / areas[0].height(), 1.0, 0.1);
  }
  // Another zoom keeps the design of 100.
  EXPECT_EQ(areas[3], areas[0]);
}

// Four weeks of days, as a user's N = 20 gives them: every date under its
// bar whole, and the chart across the landscape page, in both day charts.
TEST_F(RelAcoesAltaBaixa, DayChartsSpanThePageWithTheirDatesWhole)
{
  QStringList datas;
  t_rel_acoes_alta_baixa altaBaixa;
  t_rel_variacao variacao;
  for (TDateTime d = dia(18, 11); d <= dia(16); d += 1) {
    if (DayOfWeek(d) == 1 || DayOfWeek(d) == 7)
      continue;
    datas << DateToStr(d);
    altaBaixa.dias << t_dia_alta_baixa{d, {SmallInt(30 + datas.size()), SmallInt(60 - datas.size())}};
    variacao.dias << t_dia_variacao{d, Currency::fromInt(datas.size() % 3 - 1)};
  }
  ASSERT_EQ(datas.size(), 21);
  altaBaixa.des_nro = variacao.des_nro = QStringLiteral("20");
  variacao.des_acao = QStringLiteral("TODAS");
  definePeriodo("14/11/2024");

  const QString rel01 = pdf(altaBaixa, QStringLiteral("rel01_mes"));
  const QString rel07 = m_pasta.filePath(QStringLiteral("rel07_mes.pdf"));
  QString erro;
  ASSERT_TRUE(GravaPdfRelVariacao(variacao, rel07, erro)) << erro.toStdString();
  static const QRegularExpression data(QStringLiteral(R"(^\d\d/\d\d/\d{4}$)"));
  for (const QString &arquivo : {rel01, rel07}) {
    SCOPED_TRACE(QFileInfo(arquivo).fileName().toStdString());
    const LeitorPdf::Documento d = LeitorPdf::palavras(arquivo, erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    ASSERT_EQ(d.paginas.size(), 1);
    const QList<LeitorPdf::Palavra> eixo = d.procura(QStringLiteral("Cotação"));
    ASSERT_FALSE(eixo.isEmpty());
    // The labels: the dates, whole or cut, just above the axis title, left
    // to right.
    static const QRegularExpression inicioData(QStringLiteral(R"(^\d\d/)"));
    const double base = eixo.last().caixa.top();
    QList<LeitorPdf::Palavra> rotulos;
    for (const LeitorPdf::Palavra &w : d.palavras)
      if (w.caixa.bottom() <= base + 1 && w.caixa.top() > base - 80 && w.texto.contains(inicioData))
        rotulos << w;

    std::sort(rotulos.begin(), rotulos.end(),
              [](const auto &a, const auto &b) { return a.caixa.left() < b.caixa.left(); });
    QStringList textos;
    for (const LeitorPdf::Palavra &w : rotulos)
      textos << w.texto;
    EXPECT_EQ(textos, datas);
    ASSERT_FALSE(rotulos.isEmpty());
    // The page's printable width runs from 10 mm to 287 mm (28 to 814 points):
    // the first day stands in its first tenth, the last in its last.
    const double largura = d.paginas.first().width();
    EXPECT_GT(largura, 800);
    EXPECT_LT(rotulos.first().caixa.left(), largura * 0.15);
    EXPECT_GT(rotulos.last().caixa.right(), largura * 0.88);
    EXPECT_LT(rotulos.last().caixa.right(), largura - 28);
    if (const QString dir = qEnvironmentVariable("VELBROOK_SCREENSHOT_DIR"); !dir.isEmpty())
      paginaPdf(arquivo, 100).save(QDir(dir).filePath(QFileInfo(arquivo).completeBaseName() + QStringLiteral(".png")));
  }
}

}  // namespace
