/*
 * Tests the splits and groupings report from its labels up to its menu item. Correction rows are
 * inserted into CORRIGE_COTACAO, read back as a list by ObtemLinhasRelDesdobra, written to a PDF
 * and compared as the text of its single page. The label functions are checked alone, without a
 * database. The last tests open the report as a user would, through its preview dialog, and watch
 * the progress box or the access count on the way.
 */
#include "reports/RelDesdobra.h"

#include "core/widgets/Telas.h"
#include "core/app/MenuPrincipal.h"
#include "core/widgets/Mensagem.h"
#include "reports/Registro.h"
#include "reports/common/PreviaRelatorio.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/support/DataModuleFixture.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid number, with a point for
// its decimals.
Currency moeda(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

TEST(ProporcaoDesdobra, SplitsReadValueToOneAndGroupingsOneToValue)
{
  // Only an exact "D" is a split; every other code here, "X" and a small "d" included, reads as a
  // grouping. The value loses its trailing zeros and takes a comma: 1.5 gives "1,5:1" as a split,
  // 2.5 gives "1:2,5" as a grouping.
  const struct {
    const char *operacao, *valor, *rotulo, *proporcao;
  } casos[] = {
      {"D", "2", "DESDOBRAMENTO", "2:1"},    {"D", "1.5", "DESDOBRAMENTO", "1,5:1"},
      {"D", "4", "DESDOBRAMENTO", "4:1"},    {"D", "1.0025", "DESDOBRAMENTO", "1,0025:1"},
      {"A", "10", "AGRUPAMENTO", "1:10"},    {"A", "2.5", "AGRUPAMENTO", "1:2,5"},
      {"X", "100", "AGRUPAMENTO", "1:100"},  {"d", "3", "AGRUPAMENTO", "1:3"},
  };
  for (const auto &c : casos) {
    const QString op = QString::fromLatin1(c.operacao);
    EXPECT_EQ(ObtemOperacaoDesdobra(op).toStdString(), c.rotulo) << c.operacao;
    EXPECT_EQ(ObtemProporcaoDesdobra(op, moeda(c.valor)).toStdString(), c.proporcao) << c.operacao << " " << c.valor;
  }
}

class RelDesdobra : public LocalDataModuleTest {
protected:
  QStringList texto(const QList<t_linha_desdobra> &linhas)
  {
    const QString caminho = m_pasta.filePath(QStringLiteral("rel11.pdf"));
    QString erro;
    EXPECT_TRUE(GravaPdfRelDesdobra(linhas, caminho, erro)) << erro.toStdString();
    const QStringList paginas = LeitorPdf::paginas(caminho, erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    // The checks here do not stop the test, so value(0) is used below: with no page it gives an
    // empty string where first() would be invalid.
    EXPECT_EQ(paginas.size(), 1);
    return LeitorPdf::linhas(paginas.value(0));
  }
  QTemporaryDir m_pasta;
};

TEST_F(RelDesdobra, NewestDateFirstThenByCodeWithLabelsAndTotal)
{
  // Inserted in exactly the reverse of the expected order, so rows returned as they were stored
  // would fail. VALE3 and ABEV3 share a date, which leaves the code to decide between them.
  executaLocal({
      "insert into CORRIGE_COTACAO (COD_ACAO, COD_OPERACAO, DAT_INICIO, VLR_PROPORCAO) values ('PETR4', 'D', '2024-03-01', 2)",
      "insert into CORRIGE_COTACAO (COD_ACAO, COD_OPERACAO, DAT_INICIO, VLR_PROPORCAO) values ('VALE3', 'A', '2024-06-10', 10)",
      "insert into CORRIGE_COTACAO (COD_ACAO, COD_OPERACAO, DAT_INICIO, VLR_PROPORCAO) values ('ABEV3', 'D', '2024-06-10', 1.5)",
  });
  const QList<t_linha_desdobra> linhas = ObtemLinhasRelDesdobra();
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_EQ(linhas[0].cod_acao, QStringLiteral("ABEV3"));
  EXPECT_EQ(linhas[1].cod_acao, QStringLiteral("VALE3"));
  EXPECT_EQ(linhas[2].cod_acao, QStringLiteral("PETR4"));
  // The auxiliary query belongs to the data module, not to the report, and must be closed again
  // once the rows are copied into the list.
  EXPECT_FALSE(dtmTabelas->ibqeryRelAuxiliar().Active());

  const QString t = texto(linhas).join(u'\n');
  for (const char *l : {"Rel-11", "Velbrook", "Desdobramentos e Agrupamentos", "Data Início Ação Operação Proporção",
                        "10/06/2024 ABEV3 DESDOBRAMENTO 1,5:1", "10/06/2024 VALE3 AGRUPAMENTO 1:10",
                        "01/03/2024 PETR4 DESDOBRAMENTO 2:1", "Total de Itens : 3"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(l))) << l << "\n" << t.toStdString();
  // The lines found above prove presence only; the positions in the joined text prove that the
  // print keeps the list's order.
  EXPECT_LT(t.indexOf(QStringLiteral("ABEV3")), t.indexOf(QStringLiteral("VALE3")));
  EXPECT_LT(t.indexOf(QStringLiteral("VALE3")), t.indexOf(QStringLiteral("PETR4")));
}

TEST_F(RelDesdobra, NoCorrectionsPrintTheHeadersAndAnEmptyCount)
{
  const QStringList l = texto(ObtemLinhasRelDesdobra());
  const QString t = l.join(u'\n');
  EXPECT_TRUE(t.contains(QStringLiteral("Data Início Ação Operação Proporção"))) << t.toStdString();
  // "##,###" prints nothing for 0.
  bool achou = false;
  for (const QString &s : l)
    if (s.startsWith(QStringLiteral("Total de Itens :"))) {
      achou = true;
      EXPECT_EQ(s.trimmed(), QStringLiteral("Total de Itens :"));
    }
  // Without this flag a page with no total line at all would pass, since the comparison in the
  // loop would never run.
  EXPECT_TRUE(achou) << t.toStdString();
}

// The progress box as its bar was painted: the positions, the maximum and
// the text beside it.
class CaixaPintada : public QObject {
public:
  // The filter sits on the whole application because the box does not exist yet when the watcher
  // is created.
  CaixaPintada() { qApp->installEventFilter(this); }
  ~CaixaPintada() override { qApp->removeEventFilter(this); }
  QList<int> valores;
  int maximo = 0;
  QString texto;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override
  {
    // Every paint event of the application passes here, also while no box exists, so the pointer
    // is tested before it is used. Repaints at an unchanged position are recorded once.
    if (evento->type() == QEvent::Paint && frmMensGauge && objeto == frmMensGauge->ggeMensGauge) {
      if (valores.isEmpty() || valores.last() != frmMensGauge->ggeMensGauge->value())
        valores << frmMensGauge->ggeMensGauge->value();
      maximo = frmMensGauge->ggeMensGauge->maximum();
      texto = frmMensGauge->lblMensGauge->text();
    }
    // Returning false lets the bar paint itself as usual.
    return false;
  }
};

// The preview lays every page out before it shows: a long report does it
// under the progress box, which counts its records and is gone when the
// pages are laid; a short one shows no box.
TEST_F(RelDesdobra, ALongReportIsLaidOutUnderTheProgressBox)
{
  // The threshold itself counts as long: exactly RegistrosRelatorioLongo records must show the
  // box.
  for (const int quantos : {RegistrosRelatorioLongo, 3}) {
    SCOPED_TRACE(quantos);
    // Clears the previous pass's rows; otherwise the pass of 3 would still be a long report.
    QStringList sql = {"delete from CORRIGE_COTACAO"};
    for (int i = 0; i < quantos; ++i)
      sql << QStringLiteral("insert into CORRIGE_COTACAO (COD_ACAO, COD_OPERACAO, DAT_INICIO, VLR_PROPORCAO)"
                            " values ('A%1', 'D', '2024-03-01', 2)")
                 .arg(i, 5, 10, QLatin1Char('0'));
    executaLocal(sql);
    CaixaPintada caixa;
    // Both start at the failing value, so a preview that never opens cannot pass.
    bool pintou = false, caixaDepois = true;
    m_dialogos->onModal([&](QDialog &d) {
      auto *previa = qobject_cast<QPrintPreviewDialog *>(&d);
      if (!previa)
        return int(QDialog::Rejected);
      QPrinter impressora(QPrinter::HighResolution);
      impressora.setOutputFormat(QPrinter::PdfFormat);
      impressora.setOutputFileName(m_pasta.filePath(QStringLiteral("previa.pdf")));
      impressora.setPageLayout(previa->printer()->pageLayout());
      // Asks for the pages by hand, on a PDF printer with the preview's own layout. The signal
      // returns when the pages are laid out, so the box can be checked right after it.
      emit previa->paintRequested(&impressora);
      pintou = true;
      caixaDepois = frmMensGauge != nullptr;
      return int(QDialog::Accepted);
    });
    ExecutaAbrirRelDesdobra();
    ASSERT_TRUE(pintou);
    EXPECT_FALSE(caixaDepois);
    if (quantos < RegistrosRelatorioLongo) {
      EXPECT_TRUE(caixa.valores.isEmpty());
      continue;
    }
    ASSERT_FALSE(caixa.valores.isEmpty());
    EXPECT_EQ(caixa.texto, QStringLiteral("Aguarde. Montando o relatório..."));
    EXPECT_EQ(caixa.maximo, quantos);
    // The bar must have been painted at its full count, not merely set to it before the box
    // closed.
    EXPECT_EQ(caixa.valores.last(), quantos);
  }
}

TEST_F(RelDesdobra, MenuItemPreviewsWithoutRecordingAnAccess)
{
  // The registry is shared by the whole program: it is emptied first so that the action found
  // comes from RegistraRelatorios, and again at the end for the tests that follow.
  LimpaRegistro();
  RegistraRelatorios();
  ASSERT_TRUE(AcaoRegistrada(TfrmMenuPrincipal::kItemRelDesdobra));
  const int antes = m_dialogos->modalsRun();
  EXPECT_TRUE(ExecutaAcao(TfrmMenuPrincipal::kItemRelDesdobra));
  EXPECT_EQ(m_dialogos->modalsRun(), antes + 1);
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from acesso_item_menu")), QStringLiteral("0"));
  LimpaRegistro();
}

}  // namespace
