#include "reports/TelaAcoesAltaBaixa.h"

#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "reports/CotacoesPeriodo.h"
#include "reports/RelAcoesAltaBaixa.h"
#include "reports/Registro.h"
#include "reports/VariacaoMedia.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/reports/MercadoRanking.h"
#include "tests/support/Imagens.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The ranking market (every close 10,00 up to 16/12, where seven stocks
// rise, EEEE3 stays and four fall), with the dialog and its report.
class AcoesAltaBaixa : public MercadoRankingTeste {
protected:
  void TearDown() override
  {
    m_tela.reset();
    MercadoRankingTeste::TearDown();
  }

  TfrmAcoesAltaBaixa &abre() { return abreTela(m_tela); }

  void defineNro(const QString &nro)
  {
    TfrmAcoesAltaBaixa &t = *m_tela;
    t.editDiasCotacoesEnter();
    t.editDiasCotacoes->setText(nro);
    t.editDiasCotacoesExit();
  }

  // The preview answered by printing what it shows into `nome`.pdf; the
  // work table's days as "day|up|down" while it is up.
  void gravaPrevia(const QString &nome)
  {
    m_pdf = m_pasta.filePath(nome + QStringLiteral(".pdf"));
    m_dias_previa.clear();
    m_dialogos->onModal([this](QDialog &d) {
      auto *previa = qobject_cast<QPrintPreviewDialog *>(&d);
      EXPECT_NE(previa, nullptr);
      if (!previa)
        return int(QDialog::Rejected);
      m_dias_previa = tabela(QStringLiteral("select extract(day from DAT_ACAO), PER_ACAO_ALTA, PER_ACAO_BAIXA"
                                            " from T_REL_COTACAO order by DAT_ACAO"));
      QPrinter impressora(QPrinter::HighResolution);
      impressora.setOutputFormat(QPrinter::PdfFormat);
      impressora.setOutputFileName(m_pdf);
      impressora.setPageLayout(previa->printer()->pageLayout());
      emit previa->paintRequested(&impressora);
      return int(QDialog::Accepted);
    });
  }

  // OK with N = `nro`, its preview printed into `nome`.pdf.
  void imprime(const QString &nro, const QString &nome)
  {
    defineNro(nro);
    gravaPrevia(nome);
    m_tela->btnOKClick();
    EXPECT_EQ(m_dialogos->modalsRun(), 1);
  }

  std::unique_ptr<TfrmAcoesAltaBaixa> m_tela;
  QTemporaryDir m_pasta;
  QString m_pdf;
  QString m_dias_previa;
};

TEST_F(AcoesAltaBaixa, ADayOfSevenUpTwoUnchangedThreeDownPrints58And25)
{
  // FFFF3 stays at 10,00 on 16/12: 7 up, 2 unchanged, 3 down of 12.
  executaLocal({QStringLiteral("update COTACAO set VLR_FECHAMENTO = 10 where COD_ACAO = 'FFFF3'"
                               " and DAT_ACAO = '2024-12-16'")});
  defineRegraEstavel(QStringLiteral("N"));
  TfrmAcoesAltaBaixa &t = abre();
  // N = 1: 13/12 (all unchanged, closed by 12/12) and 16/12.
  imprime(QStringLiteral("1"), QStringLiteral("dia"));
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'\n').toStdString();
  EXPECT_EQ(m_dias_previa, QStringLiteral("13|0|0;16|58|25"));
  EXPECT_EQ(linhas("T_REL_COTACAO"), 0);
  EXPECT_TRUE(t.btnOK->isEnabled());
  EXPECT_TRUE(t.btnFechar->isEnabled());

  const QString texto = textoPdf(m_pdf);
  // The period: 7 up and 14 unchanged of 24 give 29 % and 100 - 29 - 58.
  for (const char *s : {"Período Cotações : 13/12/2024 a 16/12/2024", "Nro. Cotações : 1",
                        "Em Alta no Período : 29%", "Em Baixa no Período : 13%"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
  // The day's pair of bars carries the values as marks: "Em Alta" first and
  // the taller one, so its mark stands higher.
  QString erro;
  const LeitorPdf::Documento d = LeitorPdf::palavras(m_pdf, erro);
  const QList<LeitorPdf::Palavra> alta = d.procura(QStringLiteral("58")), baixa = d.procura(QStringLiteral("25"));
  ASSERT_EQ(alta.size(), 1);
  ASSERT_EQ(baixa.size(), 1);
  EXPECT_LT(alta[0].caixa.right(), baixa[0].caixa.left());
  EXPECT_LT(alta[0].caixa.bottom(), baixa[0].caixa.top());
}

TEST_F(AcoesAltaBaixa, ZeroQuotesBackReportTheDateAlone)
{
  defineRegraEstavel(QStringLiteral("N"));
  abre();
  imprime(QStringLiteral("0"), QStringLiteral("zero"));
  // S = D: 13/12 is read only to close 16/12, whose search for a previous
  // close ends at S itself.
  EXPECT_EQ(m_dias_previa.section(u'|', 0, 0), QStringLiteral("16"));
  EXPECT_FALSE(m_dias_previa.contains(u';'));
  EXPECT_TRUE(textoPdf(m_pdf).contains(QStringLiteral("Período Cotações : 16/12/2024 a 16/12/2024")));
}

TEST_F(AcoesAltaBaixa, NoCountedStockGivesTheMessageAndNoReport)
{
  // A stable-stocks flag other than "S" or "N" counts no stock on any day,
  // though the period has quotes.
  defineRegraEstavel(QStringLiteral("X"));
  TfrmAcoesAltaBaixa &t = abre();
  t.btnOKClick();
  EXPECT_EQ(m_dialogos->modalsRun(), 0);
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Nenhuma registro encontrado para o relatório.")});
  EXPECT_EQ(linhas("T_REL_COTACAO"), 0);
  EXPECT_TRUE(t.btnOK->isEnabled());
  EXPECT_TRUE(t.btnFechar->isEnabled());
  EXPECT_TRUE(t.isVisible());
}

// Off the stable-stocks rule the OK counts the quotes in the computation's
// own read, before the progress box: a period without a row gives the
// market's message while nothing is shown and nothing written (a row left in
// the work table stays, the buttons never went off), in both day reports.
TEST_F(AcoesAltaBaixa, ADayReportWithoutQuotesGivesTheMessageBeforeShowingOrWritingAnything)
{
  defineRegraEstavel(QStringLiteral("N"));
  const struct {
    const char *nome;
    std::function<std::unique_ptr<TfrmParamRelatorio>()> cria;
  } relatorios[] = {
      {"Ações em Alta e Baixa", [] { return std::make_unique<TfrmAcoesAltaBaixa>(); }},
      {"Variação Média das Ações", [] { return std::make_unique<TfrmVariacaoMedia>(); }},
  };
  for (const auto &r : relatorios) {
    SCOPED_TRACE(r.nome);
    std::unique_ptr<TfrmParamRelatorio> t = r.cria();
    t->show();
    if (auto *v = dynamic_cast<TfrmVariacaoMedia *>(t.get()))
      v->cboxCodAcao->setCurrentText(g_des_todas);
    // Every close of the market is below the filter's value.
    t->Param().filtro.texto = QStringLiteral("a.VLR_FECHAMENTO > :VlrCriterio1");
    t->Param().filtro.valores = {Currency::fromInt(1000)};
    executaLocal({QStringLiteral("insert into T_REL_COTACAO (DAT_ACAO, PER_ACAO_ALTA, PER_ACAO_BAIXA)"
                                 " values ('2024-12-16', 1, 2)")});
    m_dialogos->clear();
    bool caixa = true, botoes = false;
    int linhasNaMensagem = -1;
    m_dialogos->whileShown([&](const ScriptedDialogs::Shown &) {
      caixa = frmMensGauge != nullptr;
      botoes = t->btnOK->isEnabled() && t->btnFechar->isEnabled();
      linhasNaMensagem = linhas("T_REL_COTACAO");
    });
    t->btnOKClick();
    m_dialogos->whileShown({});
    EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Nenhuma ação encontrada para o Mercado à Vista.")});
    EXPECT_FALSE(caixa);
    EXPECT_TRUE(botoes);
    EXPECT_EQ(linhasNaMensagem, 1);
    EXPECT_EQ(m_dialogos->modalsRun(), 0);
    EXPECT_EQ(t->focusWidget(), t->medtData);
    executaLocal({QStringLiteral("delete from T_REL_COTACAO")});
  }
}

TEST_F(AcoesAltaBaixa, NroTakesZeroNotLessAndOnlyFecharStoresIt)
{
  // N = 0 is the report date alone; the down button stops there.
  confereNroCotacoes(abre(), [this](const QString &n) { defineNro(n); }, 0, "16/12/2024",
                     QStringLiteral("Campo \"Nro. Cotações\" não pode ser negativo."), "R03_NRO_COTACOES");
}

TEST_F(AcoesAltaBaixa, RegisteredForItsMenuItemAndRunsTheDefaultPeriod)
{
  LimpaRegistro();
  RegistraRelatorios();
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmAcoesAltaBaixa")));
  EXPECT_EQ(ClasseAcao(16), QStringLiteral("TfrmAcoesAltaBaixa"));

  auto *t = qobject_cast<TfrmAcoesAltaBaixa *>(ObtemTela(QStringLiteral("TfrmAcoesAltaBaixa")));
  ASSERT_NE(t, nullptr);
  t->show();
  EXPECT_EQ(t->windowTitle(), QStringLiteral("Ações em Alta e Baixa - Mercado à Vista"));
  // The default N of 15 quotes back from the newest day.
  EXPECT_EQ(t->medtData->text(), QStringLiteral("16/12/2024"));
  EXPECT_EQ(t->editDiasCotacoes->text(), QStringLiteral("15"));
  EXPECT_EQ(t->medtDatNroCotacoes->text(), QStringLiteral("25/11/2024"));
  SalvaImagemTela(t, QStringLiteral("acoes_alta_baixa"));

  defineRegraEstavel(QStringLiteral("N"));
  gravaPrevia(QStringLiteral("padrao"));
  t->btnOKClick();
  EXPECT_EQ(m_dialogos->modalsRun(), 1);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'\n').toStdString();
  // S to D: sixteen days, all unchanged but 16/12 (7 up, 1 unchanged, 4 down).
  EXPECT_EQ(m_dias_previa.count(u';'), 15);
  EXPECT_TRUE(m_dias_previa.startsWith(QStringLiteral("25|0|0;"))) << m_dias_previa.toStdString();
  EXPECT_TRUE(m_dias_previa.endsWith(QStringLiteral(";13|0|0;16|58|34"))) << m_dias_previa.toStdString();
  EXPECT_EQ(linhas("T_REL_COTACAO"), 0);
  // 187 counted: up 7 of them (4 %), unchanged 176 (94 %).
  const QString texto = textoPdf(m_pdf);
  for (const char *s : {"Período Cotações : 25/11/2024 a 16/12/2024", "Nro. Cotações : 15",
                        "Em Alta no Período : 4%", "Em Baixa no Período : 2%"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
  t->hide();
  LiberaTelas();
  LimpaRegistro();
}

}  // namespace
