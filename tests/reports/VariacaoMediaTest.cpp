#include "reports/VariacaoMedia.h"

#include "core/base/DiasUteis.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "reports/Registro.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/reports/MercadoRanking.h"
#include "tests/reports/PaginaPdf.h"
#include "tests/support/Imagens.h"
#include "tests/support/PreviaImpressao.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QColor Verde(60, 179, 113), Vermelho(240, 128, 128);

QStringList itens(const QComboBox &c)
{
  QStringList out;
  for (int i = 0; i < c.count(); ++i)
    out << c.itemText(i);
  return out;
}

// The focus on the field, on its line edit or itself.
bool focado(const QComboBox *c)
{
  QWidget *f = QApplication::focusWidget();
  return f == c || c->isAncestorOf(f);
}

class VariacaoMedia : public MercadoRankingTeste {
protected:
  void preparaTeste() override
  {
    MercadoRankingTeste::preparaTeste();
    // As sign-in leaves it: no stock list built yet.
    g_cod_mercado_ant.fill(99);
  }

  void TearDown() override
  {
    m_tela.reset();
    g_percot = {};
    MercadoRankingTeste::TearDown();
  }

  TfrmVariacaoMedia &abre() { return abreTela(m_tela); }

  void respondePrevia(const QString &imagem = {}) { m_dialogos->onModal(OlhaPrevia(imagem, QSize(1100, 800))); }

  // N typed and left.
  void defineNro(const QString &n)
  {
    m_tela->editDiasCotacoes->setText(n);
    m_tela->editDiasCotacoesExit();
  }

  // Every stock +10 % on 13/12 and -10 % on 16/12: with D = 16/12 and N = 5
  // the days 10/12 .. 12/12 average 0, 13/12 +10,00 and 16/12 -10,00.
  void subidaEQueda()
  {
    executaLocal({QStringLiteral("update COTACAO set VLR_FECHAMENTO = 11 where DAT_ACAO = '2024-12-13'"),
                  QStringLiteral("update COTACAO set VLR_FECHAMENTO = 9.9 where DAT_ACAO = '2024-12-16'")});
  }

  // OK with the stock field's text; the report the dialog kept.
  const t_rel_variacao &executa(const QString &acao, const QString &imagem = {})
  {
    TfrmVariacaoMedia &t = abre();
    t.cboxCodAcao->setCurrentText(acao);
    respondePrevia(imagem);
    const int antes = m_dialogos->modalsRun();
    t.btnOKClick();
    EXPECT_EQ(m_dialogos->modalsRun(), antes + 1);
    EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'\n').toStdString();
    return t.Relatorio();
  }

  QString pdf(const t_rel_variacao &r, const QString &nome)
  {
    const QString caminho = m_pasta.filePath(nome + QStringLiteral(".pdf"));
    QString erro;
    EXPECT_TRUE(GravaPdfRelVariacao(r, caminho, erro)) << erro.toStdString();
    return caminho;
  }


  // The box of a word of the first page, in pixels of a `dpi` rendering.
  QRect caixa(const QString &arquivo, const QString &palavra, int dpi)
  {
    QString erro;
    const LeitorPdf::Documento d = LeitorPdf::palavras(arquivo, erro);
    const QList<LeitorPdf::Palavra> achadas = d.procura(palavra);
    EXPECT_FALSE(achadas.isEmpty()) << palavra.toStdString();
    if (achadas.isEmpty())
      return {};
    const QRectF c = achadas.first().caixa;
    const double f = dpi / 72.0;
    return QRectF(c.topLeft() * f, c.bottomRight() * f).toAlignedRect();
  }

  std::unique_ptr<TfrmVariacaoMedia> m_tela;
  QTemporaryDir m_pasta;
};

// -------------------------------------------------------------- the dialog

TEST_F(VariacaoMedia, ShowingBuildsTheStockListOnlyWhenTheMarketChanged)
{
  TfrmVariacaoMedia &t = abre();
  EXPECT_EQ(t.windowTitle(), QStringLiteral("Variação Média das Ações - Mercado à Vista"));
  EXPECT_EQ(t.medtData->text() + QLatin1Char(' ') + t.editDiasCotacoes->text() + QLatin1Char(' ')
                + t.medtDatNroCotacoes->text(),
            QStringLiteral("16/12/2024 15 25/11/2024"));
  // "TODAS", then the stocks quoted on 16/12 with all five quotes up to it
  // (the stable-stocks rule drops LLLL3, unquoted on 11/12).
  const QStringList estaveis = {"TODAS", "AAAA3", "BBBB3", "CCCC3", "DDDD3", "EEEE3", "FFFF3",
                                "GGGG3", "HHHH3", "IIII3", "JJJJ3", "KKKK3"};
  EXPECT_EQ(itens(*t.cboxCodAcao), estaveis);
  EXPECT_EQ(t.cboxCodAcao->currentIndex(), 0);
  EXPECT_EQ(g_cod_mercado_ant[0], 0);
  EXPECT_EQ(t.focusWidget(), t.btnOK);
  SalvaImagemTela(&t, QStringLiteral("variacao_media"));

  // The same market: the list and the choice are kept.
  t.cboxCodAcao->setCurrentIndex(3);
  defineRegraEstavel(QStringLiteral("N"));
  t.hide();
  abre();
  EXPECT_EQ(itens(*t.cboxCodAcao), estaveis);
  EXPECT_EQ(t.cboxCodAcao->currentText(), QStringLiteral("CCCC3"));

  // A profile switch resets the entry: the list is built again, now with
  // every stock quoted on 16/12, and starts at "TODAS".
  t.hide();
  g_cod_mercado_ant[0] = 99;
  abre();
  EXPECT_EQ(itens(*t.cboxCodAcao), estaveis + QStringList{QStringLiteral("LLLL3")});
  EXPECT_EQ(t.cboxCodAcao->currentText(), QStringLiteral("TODAS"));
}

TEST_F(VariacaoMedia, StockFieldUpperCasesEnterMovesOnDownKeepsTheList)
{
  TfrmVariacaoMedia &t = abre();
  t.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
  t.cboxCodAcao->setFocus();
  QTest::keyClick(t.cboxCodAcao->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(t.cboxCodAcao->currentText(), QStringLiteral("AAAA3"));
  EXPECT_TRUE(focado(t.cboxCodAcao));
  t.cboxCodAcao->lineEdit()->clear();
  QTest::keyClicks(t.cboxCodAcao->lineEdit(), QStringLiteral("bbbb3"));
  EXPECT_EQ(t.cboxCodAcao->currentText(), QStringLiteral("BBBB3"));
  QTest::keyClick(t.cboxCodAcao->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), t.btnOK);
  EXPECT_EQ(m_dialogos->modalsRun(), 0);
}

TEST_F(VariacaoMedia, OkRefusesAStockOutsideTheMarketOrTheBlackList)
{
  executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO) values ('BBBB3', 1)")});
  g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in (select COD_ACAO from ACAO_LISTA_NEGRA where IDF_USUARIO = 1)");
  g_parame.idc_acao_lista_negra = QStringLiteral("N");
  TfrmVariacaoMedia &t = abre();
  for (const char *acao : {"ZZZZ3", "", "BBBB3"}) {
    SCOPED_TRACE(acao);
    t.cboxCodAcao->setCurrentText(QLatin1String(acao));
    m_dialogos->clear();
    t.btnOKClick();
    EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Campo \"Ação\" vazio ou inválido.")});
    EXPECT_EQ(m_dialogos->modalsRun(), 0);
    EXPECT_EQ(t.cboxCodAcao->currentIndex(), 0);
    EXPECT_EQ(t.cboxCodAcao->currentText(), QStringLiteral("TODAS"));
    EXPECT_TRUE(t.focusWidget() == t.cboxCodAcao || t.cboxCodAcao->isAncestorOf(t.focusWidget()));
    EXPECT_TRUE(t.btnOK->isEnabled());
    EXPECT_TRUE(t.btnFechar->isEnabled());
  }
}

TEST_F(VariacaoMedia, OkStopsWithTheMarketsMessageWhenNoQuoteCounts)
{
  // LLLL3 is quoted, but under the stable-stocks rule its window up to 16/12
  // misses 11/12: none of its quotes counts.
  TfrmVariacaoMedia &t = abre();
  t.cboxCodAcao->setCurrentText(QStringLiteral("LLLL3"));
  t.btnOKClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Nenhuma ação encontrada para o Mercado à Vista.")});
  EXPECT_EQ(m_dialogos->modalsRun(), 0);
  EXPECT_TRUE(t.btnOK->isEnabled());
  EXPECT_EQ(t.focusWidget(), t.medtData);
}

TEST_F(VariacaoMedia, OkPreviewsTheDailyAveragesAndTheCompoundedPeriod)
{
  subidaEQueda();
  abre();
  defineNro(QStringLiteral("5"));
  const t_rel_variacao r = executa(QStringLiteral("TODAS"), QStringLiteral("variacao_media_previa"));
  EXPECT_EQ(linhas("T_REL_COTACAO"), 0);
  EXPECT_EQ(g_percot.data_ini, QStringLiteral("09/12/2024"));
  EXPECT_EQ(g_percot.data_fim, QStringLiteral("16/12/2024"));
  QStringList dias;
  for (const t_dia_variacao &d : r.dias)
    dias << DateToStr(d.dat_acao) + QLatin1Char(' ') + d.vlr_variacao.toPlainString(2);
  EXPECT_EQ(dias, QStringList({"10/12/2024 0.00", "11/12/2024 0.00", "12/12/2024 0.00", "13/12/2024 10.00",
                               "16/12/2024 -10.00"}));
  EXPECT_FALSE(r.uma_acao);
  EXPECT_EQ(r.des_acao, QStringLiteral("TODAS"));
  EXPECT_EQ(r.des_nro, QStringLiteral("5"));
  EXPECT_EQ(r.periodo, Currency::fromInt(-1));

  // One stock: from its close on 09/12 to the one on 16/12.
  m_dialogos->clear();
  const t_rel_variacao u = executa(QStringLiteral("AAAA3"));
  EXPECT_TRUE(u.uma_acao);
  EXPECT_EQ(u.primeiro.toPlainString(2), QStringLiteral("10.00"));
  EXPECT_EQ(u.ultimo.toPlainString(2), QStringLiteral("9.90"));
  EXPECT_EQ(u.periodo, Currency::fromInt(-1));
  EXPECT_EQ(linhas("T_REL_COTACAO"), 0);

  // N = 1: the report date alone, and its average is the period's.
  defineNro(QStringLiteral("1"));
  const t_rel_variacao um = executa(QStringLiteral("TODAS"));
  ASSERT_EQ(um.dias.size(), 1);
  EXPECT_EQ(DateToStr(um.dias[0].dat_acao), QStringLiteral("16/12/2024"));
  EXPECT_EQ(um.dias[0].vlr_variacao, Currency::fromInt(-10));
  EXPECT_EQ(um.periodo, Currency::fromInt(-10));
}

TEST_F(VariacaoMedia, NroTakesOneNotZeroAndOnlyFecharStoresIt)
{
  // The down button stops at 1, the day before D.
  confereNroCotacoes(abre(), [this](const QString &n) { defineNro(n); }, 1, "13/12/2024",
                     QStringLiteral("Campo \"Nro. Cotações\" não pode ser zero ou negativo."), "R04_NRO_COTACOES");
}

// -------------------------------------------------------------- the report

TEST_F(VariacaoMedia, Rel07PrintsTheFallOfTheCompoundedPeriodInRed)
{
  subidaEQueda();
  abre();
  defineNro(QStringLiteral("5"));
  const QString arquivo = pdf(executa(QStringLiteral("TODAS")), QStringLiteral("rel07"));
  const QString t = textoPdf(arquivo);
  for (const char *esperado :
       {"Rel-07", "Velbrook", "Variacão Média das Ações",
        "Perfil : PRINCIPAL Mercado : MERCADO À VISTA Período Cotações : 09/12/2024 a 16/12/2024 Nro. Cotações : 5"
        " Ação : TODAS",
        "Data Cotação", "10/12/2024", "11/12/2024", "12/12/2024", "13/12/2024", "16/12/2024",
        "Variação no Período : -1,00%"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
  EXPECT_FALSE(t.contains(QStringLiteral("=>")));

  // A bar per day from left to right, each marked with its average, two
  // decimals, in the day's column (a fall's mark hangs under its bar, down
  // by the label).
  QString erro;
  const LeitorPdf::Documento d = LeitorPdf::palavras(arquivo, erro);
  const struct {
    const char *dia, *marca;
  } dias[] = {{"10/12/2024", "0,00"}, {"11/12/2024", "0,00"}, {"12/12/2024", "0,00"}, {"13/12/2024", "10,00"},
              {"16/12/2024", "-10,00"}};
  double anterior = 0;
  for (const auto &c : dias) {
    SCOPED_TRACE(c.dia);
    // The header's period shows 16/12 too, higher up.
    QList<LeitorPdf::Palavra> rotulos = d.procura(QLatin1String(c.dia));
    ASSERT_FALSE(rotulos.isEmpty());
    std::sort(rotulos.begin(), rotulos.end(),
              [](const auto &a, const auto &b) { return a.caixa.top() < b.caixa.top(); });
    const QRectF r = rotulos.last().caixa;
    EXPECT_GT(r.left(), anterior);
    anterior = r.right();
    bool marcada = false;
    for (const LeitorPdf::Palavra &w : d.procura(QLatin1String(c.marca)))
      marcada |= std::abs(w.caixa.center().x() - r.center().x()) < 20 && w.caixa.top() < r.bottom();
    EXPECT_TRUE(marcada) << c.marca;
  }

  // The period's value and the header's stock text in red.
  const int dpi = 100;
  const QImage img = paginaPdf(arquivo, dpi);
  ASSERT_FALSE(img.isNull());
  for (const char *palavra : {"-1,00%", "TODAS"}) {
    SCOPED_TRACE(palavra);
    const QRect c = caixa(arquivo, QLatin1String(palavra), dpi);
    EXPECT_FALSE(areaCor(img, QColor(255, 0, 0), c, 40).isEmpty());
    EXPECT_TRUE(areaCor(img, QColor(0, 128, 0), c, 40).isEmpty());
  }

  // One stock adds its first and last closes.
  m_dialogos->clear();
  const QString umaAcao = pdf(executa(QStringLiteral("AAAA3")), QStringLiteral("rel07acao"));
  EXPECT_TRUE(textoPdf(umaAcao).contains(QStringLiteral("Variação no Período : -1,00% (10,00 => 9,90)")))
      << textoPdf(umaAcao).toStdString();
}

TEST_F(VariacaoMedia, Rel07ChartSpansThePageAtEveryZoomAndColoursItsBarsBySign)
{
  subidaEQueda();
  abre();
  defineNro(QStringLiteral("5"));
  const t_rel_variacao r = executa(QStringLiteral("TODAS"));
  QList<BarrasGrafico> porZoom;
  ASSERT_NO_FATAL_FAILURE(barrasPorZoom(
      {100, 125, 150, 90}, [&](int zoom) { return pdf(r, QStringLiteral("zoom%1").arg(zoom)); }, Verde, Vermelho,
      QStringLiteral("rel07"), porZoom));
  QList<int> larguras;
  for (const BarrasGrafico &b : porZoom) {
    SCOPED_TRACE(b.zoom);
    // 13/12 rises, 16/12 after it falls below the axis.
    EXPECT_LT(b.verdes.right(), b.vermelhas.left());
    EXPECT_GT(b.vermelhas.bottom(), b.verdes.bottom());
    confereUltimaBarraNaMargem(b);
    larguras << b.vermelhas.right() - b.verdes.left();
  }
  // The larger zooms' designs, wider than the page, are shrunk to its
  // width: they take about the room of 100's, which spans the page.
  EXPECT_NEAR(double(larguras[1]) / larguras[0], 1.0, 0.08);
  EXPECT_NEAR(double(larguras[2]) / larguras[0], 1.0, 0.08);
  EXPECT_EQ(larguras[3], larguras[0]);

  // The day charts' plot rectangles, with this report's title positions.
  const struct {
    int zoom;
    QRect plotagem;
    QPoint titulo;
    int fonte;
  } casos[] = {
      {100, QRect(QPoint(10, 60), QPoint(1035, 560)), QPoint(375, 5), 6},
      {125, QRect(QPoint(10, 60), QPoint(1290, 690)), QPoint(505, 5), 7},
      {150, QRect(QPoint(10, 60), QPoint(1550, 820)), QPoint(635, 5), 8},
      {90, QRect(QPoint(10, 60), QPoint(1035, 560)), QPoint(375, 5), 6},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.zoom);
    g_parame.vlr_zoom_graficos = static_cast<SmallInt>(c.zoom);
    const t_medidas_grafico m = MedidasGrafico(GraficoRelVariacao(r));
    EXPECT_EQ(m.plotagem, c.plotagem);
    EXPECT_EQ(m.titulo, c.titulo);
    EXPECT_EQ(m.fonte_rotulos, c.fonte);
  }
}

TEST(RelVariacaoMedia, PeriodValueFormatAndColours)
{
  const struct {
    int64_t raw;  // four decimals
    const char *texto;
    QColor cor;   // at zero: the one given
  } casos[] = {
      {-10000, "-1,00", QColor(255, 0, 0)},
      {0, "0,00", QColor(1, 2, 3)},
      {217000, "21,70", QColor(0, 128, 0)},
      {12345678901, "1.234.567,89", QColor(0, 128, 0)},
      {9223372036854770000, "922.337.203.685.477,00", QColor(0, 128, 0)},
      {-9223372036854770000, "-922.337.203.685.477,00", QColor(255, 0, 0)},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(FormataDuasCasas(Currency::fromRaw(c.raw)), QLatin1String(c.texto));
    EXPECT_EQ(CorVariacao(Currency::fromRaw(c.raw), QColor(1, 2, 3)), c.cor);
  }
}

TEST_F(VariacaoMedia, RegisteredUnderMenuItem17)
{
  LimpaRegistro();
  RegistraRelatorios();
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmVariacaoMedia")));
  EXPECT_EQ(ClasseAcao(17), QStringLiteral("TfrmVariacaoMedia"));
  LiberaTelas();
  LimpaRegistro();
}

}  // namespace
