/*
 * Drives the report parameter dialogs, mainly the stock ranking one, and checks how the report
 * date D, the quote count N and the window start S limit one another, what is stored and how a run
 * ends. The fixture keeps the ranking dialog in m_tela; a test shows it with abre(), calls its
 * handlers or sends it keys, and reads D, N and S back through campos(). Messages and modal runs
 * are read from m_dialogos, and the answer to a modal has to be set before the click that opens
 * it. The dialogs also read and write globals such as g_parame and g_dat_calendario, so changes to
 * these must come before the step that uses them.
 */
#include "reports/common/TelaParamRelatorio.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Spreadsheet.h"
#include "reports/RankingAcoes.h"
#include "reports/RankingSetores.h"
#include "reports/Registro.h"
#include "tests/reports/MercadoRanking.h"
#include "tests/support/Imagens.h"
#include "tests/support/PreviaImpressao.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The title bar as the style draws it over a window `largura` wide, its
// caption in the system's title font made bold as window managers draw it,
// and the room the caption has in it.
QImage barraTitulo(const QWidget &janela, int largura, QRect *rotulo = nullptr)
{
  QStyleOptionTitleBar barra;
  barra.initFrom(&janela);
  barra.text = janela.windowTitle();
  barra.titleBarFlags = janela.windowFlags();
  barra.subControls = QStyle::SC_All;
  // initFrom() copies the window's active state; clearing it makes the bar look the same whether
  // or not the window has the focus.
  barra.state &= ~QStyle::State_Active;
  const QStyle *estilo = janela.style();
  // The style gives the height, and the rectangle must be set before the drawing and the
  // subControlRect() call below, which both lay the bar out inside it.
  barra.rect = QRect(0, 0, largura, estilo->pixelMetric(QStyle::PM_TitleBarHeight, &barra, &janela));
  QImage img(barra.rect.size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels; on white, whatever the style leaves unpainted counts as
  // light in larguraLegenda().
  img.fill(Qt::white);
  QPainter p(&img);
  QFont fonte = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  fonte.setBold(true);
  p.setFont(fonte);
  estilo->drawComplexControl(QStyle::CC_TitleBar, &barra, &p, &janela);
  if (rotulo)
    *rotulo = estilo->subControlRect(QStyle::CC_TitleBar, &barra, QStyle::SC_TitleBarLabel, &janela);
  return img;
}

// How many pixel columns of the caption's room the caption's dark text takes.
int larguraLegenda(const QImage &barra, const QRect &rotulo)
{
  // Starts with the edges crossed, so that the first dark pixel sets both. With no dark pixel the
  // result is left - right: a room from 10 to 109 gives -99, never a positive width.
  int esquerda = rotulo.right(), direita = rotulo.left() - 1;
  for (int x = rotulo.left(); x <= rotulo.right(); ++x)
    for (int y = rotulo.top(); y <= rotulo.bottom(); ++y)
      if (qGray(barra.pixel(x, y)) < 110) {
        esquerda = std::min(esquerda, x);
        direita = std::max(direita, x);
      }
  // The span from the first dark column to the last, gaps between letters included: dark pixels at
  // 20 and 59 give 40.
  return direita - esquerda + 1;
}

// One dialog per test over the ranking market's data. Tests hide it and show it again to check
// what a new showing keeps, and replace it to check what comes back from the database.
class TelaRanking : public MercadoRankingTeste {
protected:
  void TearDown() override
  {
    // The dialog goes first, so that it does not outlive what the base class tears down.
    m_tela.reset();
    // The folder list is static: left as the export test sets it, it would reach the tests that
    // follow.
    Spreadsheet::usaPastasDados({});
    MercadoRankingTeste::TearDown();
  }

  // Shows the dialog held in m_tela. A later call reuses it, which is why tests go on using the
  // reference from their first call after hide() and abre().
  TfrmRankingAcoes &abre() { return abreTela(m_tela); }

  // The texts of D, N and S, and D's colour.
  QString campos() const
  {
    const TfrmRankingAcoes &t = *m_tela;
    // Only pure red reads as "vermelha"; any other colour reads as "verde". The expected strings
    // pair red with a D before the latest quote, 16/12/2024, and green with D on it.
    const QColor cor = t.medtData->palette().color(QPalette::Text);
    return t.medtData->text() + QLatin1Char(' ') + t.editDiasCotacoes->text() + QLatin1Char(' ')
           + t.medtDatNroCotacoes->text() + (cor == QColor(255, 0, 0) ? QStringLiteral(" vermelha") : QStringLiteral(" verde"));
  }

  // The stored row with its columns joined by "|", or an empty string while there is no row.
  // R02_NRO_COTACOES is read too, to show that storing the ranking's values leaves it empty:
  // "7|2|1|" ends with that empty column.
  QString parametros()
  {
    return consultaLocal(QStringLiteral("select R01_NRO_COTACOES, R01_INDICADOR, R01_ACOES, R02_NRO_COTACOES"
                                        " from PARAM_RELATORIO where IDF_USUARIO = 1 and IDF_PERFIL = 1"));
  }

  // Answers the preview with a look at it.
  void respondePrevia(const QString &imagem = {}) { m_dialogos->onModal(OlhaPrevia(imagem, QSize(900, 700))); }

  std::unique_ptr<TfrmRankingAcoes> m_tela;
};

TEST_F(TelaRanking, FirstShowingPutsTheLatestDateTheDefaultNAndTheWindowStart)
{
  TfrmRankingAcoes &t = abre();
  EXPECT_EQ(t.windowTitle(), QStringLiteral("Ranking das Ações - Mercado à Vista"));
  // N from the profile's NRO_DIAS_INDICES: five business days back is 09/12.
  EXPECT_EQ(campos(), QStringLiteral("16/12/2024 5 09/12/2024 verde"));
  EXPECT_EQ(t.cboxCodIndicador->currentText(), QStringLiteral("TODOS"));
  EXPECT_EQ(t.grupoAcoes->checkedId(), 0);
  ASSERT_NE(t.cboxExportar, nullptr);
  EXPECT_FALSE(t.cboxExportar->isChecked());
  // The new-stock threshold: five business days before the latest quote.
  EXPECT_EQ(DateToStr(g_dat_acao_nova), QStringLiteral("09/12/2024"));
  // The step buttons, "Última" and S are outside the tab order.
  const QList<QWidget *> semTab = {t.btnDataCima, t.btnDataBaixo, t.btnUltima, t.btnNroCotacoesCima,
                                   t.btnNroCotacoesBaixo};
  for (QWidget *w : semTab)
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
  // S can still be reached with the mouse, since a click on it opens the date picker.
  EXPECT_EQ(t.medtDatNroCotacoes->focusPolicy(), Qt::ClickFocus);
  SalvaImagemTela(&t, QStringLiteral("ranking_acoes"));

  // Without an import D stays where the user left it; an import moves it.
  t.btnDataBaixoClick();
  // The fields are refreshed on showing, hence the hide() before each abre(). With D on 13/12 the
  // five days back are 12, 11, 10, 09 and 06/12, the weekend of 07 and 08/12 being skipped.
  t.hide();
  abre();
  EXPECT_EQ(campos(), QStringLiteral("13/12/2024 5 06/12/2024 vermelha"));
  t.hide();
  // Set by hand in place of a real import.
  g_idc_nova_importacao[0] = true;
  abre();
  EXPECT_EQ(campos(), QStringLiteral("16/12/2024 5 09/12/2024 verde"));
  // The showing uses the flag up; if it stayed set, the next showing would move D again and lose
  // the user's date.
  EXPECT_FALSE(g_idc_nova_importacao[0]);
}

// With no quote at all the dialog says which date is missing and leaves its
// date fields empty, not on day 0 of the calendar (30/12/1899).
TEST_F(TelaRanking, AnEmptyDatabaseLeavesTheDatesEmpty)
{
  // Must come before abre(), because the dates are looked up when the dialog is shown.
  executaLocal({QStringLiteral("delete from COTACAO")});
  TfrmRankingAcoes &t = abre();
  EXPECT_TRUE(m_dialogos->texts().join(QLatin1Char('|')).contains(
      QStringLiteral("importe as cotações primeiro (menu \"Operações\", \"Importar Cotações\").\nVariável "
                     "\"g_dat_cot_maxima\" não inicializada.")))
      << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  static const QRegularExpression digito(QStringLiteral("[0-9]"));
  // Looks for digits rather than for an empty text, so a field that shows just its date separators
  // passes too.
  for (QLineEdit *campo : {t.medtData, t.medtDatNroCotacoes})
    EXPECT_FALSE(campo->text().contains(digito)) << campo->objectName().toStdString() << " "
                                                 << campo->text().toStdString();
}

TEST_F(TelaRanking, ButtonsSkipWeekendsAndHolidaysAndStopAtTheBounds)
{
  TfrmRankingAcoes &t = abre();
  using Botao = void (TfrmParamRelatorio::*)();
  // Each row presses one button and gives the D, N, S and colour expected after it. In the first,
  // Monday 18/11 goes back over the weekend and the holiday to 14/11, and five business days
  // before that (13, 12, 11, 08, 07) put S on 07/11.
  const struct {
    const char *inicio;  // D typed and left first; null: as it is
    Botao botao;
    const char *esperado;
  } passos[] = {
      {"18/11/2024", &TfrmParamRelatorio::btnDataBaixoClick, "14/11/2024 5 07/11/2024 vermelha"},  // over 15/11
      {nullptr, &TfrmParamRelatorio::btnDataCimaClick, "18/11/2024 5 08/11/2024 vermelha"},
      {nullptr, &TfrmParamRelatorio::btnUltimaClick, "16/12/2024 5 09/12/2024 verde"},
      {nullptr, &TfrmParamRelatorio::btnDataCimaClick, "16/12/2024 5 09/12/2024 verde"},  // the latest quote
      {"13/12/2024", &TfrmParamRelatorio::btnDataCimaClick, "16/12/2024 5 09/12/2024 verde"},  // over the weekend
      // Down to one business day after the earliest quote, N shrinking with it.
      {"08/11/2024", &TfrmParamRelatorio::btnDataBaixoClick, "07/11/2024 3 04/11/2024 vermelha"},
      {nullptr, &TfrmParamRelatorio::btnDataBaixoClick, "06/11/2024 2 04/11/2024 vermelha"},
      {nullptr, &TfrmParamRelatorio::btnDataBaixoClick, "05/11/2024 1 04/11/2024 vermelha"},
      {nullptr, &TfrmParamRelatorio::btnDataBaixoClick, "05/11/2024 1 04/11/2024 vermelha"},
      {nullptr, &TfrmParamRelatorio::btnNroCotacoesBaixoClick, "05/11/2024 1 04/11/2024 vermelha"},
      {nullptr, &TfrmParamRelatorio::btnNroCotacoesCimaClick, "05/11/2024 1 04/11/2024 vermelha"},
      {"12/11/2024", &TfrmParamRelatorio::btnNroCotacoesCimaClick, "12/11/2024 2 08/11/2024 vermelha"},
      {nullptr, &TfrmParamRelatorio::btnNroCotacoesCimaClick, "12/11/2024 3 07/11/2024 vermelha"},
  };
  // The rows share one dialog and run in order: a row with a null start goes on from the state the
  // row before it left, so rows cannot be moved or removed freely.
  for (const auto &p : passos) {
    SCOPED_TRACE(p.esperado);
    if (p.inicio) {
      // setText() moves no focus, so the enter and exit handlers are called directly around it, as
      // leaving the field would.
      t.medtDataEnter();
      t.medtData->setText(QLatin1String(p.inicio));
      t.medtDataExit();
    }
    (t.*p.botao)();
    EXPECT_EQ(campos(), QLatin1String(p.esperado));
  }
  // Reaching a bound is silent: the buttons stop there without a message, unlike a typed value out
  // of range.
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'\n').toStdString();

  // N up stops at the profile's nro_dias_cotacoes too.
  g_parame.nro_dias_cotacoes = 3;
  // N is already 3 here, with D on 12/11. The quotes would allow up to 6 (11, 08, 07, 06, 05 and
  // 04/11), so it is the profile's limit that stops the button.
  t.btnNroCotacoesCimaClick();
  EXPECT_EQ(t.editDiasCotacoes->text(), QStringLiteral("3"));
}

TEST_F(TelaRanking, LeavingAFieldChecksItAndPutsAValidValueBack)
{
  TfrmRankingAcoes &t = abre();
  // The rows run in order on one dialog, so an expected string can carry values over. A refused
  // "0" turns N into 1 but leaves S on 09/12; the "10" after it then moves S to 02/12.
  const struct {
    QLineEdit *TfrmParamRelatorio::*campo;
    const char *texto;
    const char *mensagem;  // null: valid
    // For S = 18/11 and D = 16/12, N is four weeks of five business days, 18/11 to 13/12, which
    // makes 20. The refused S = 16/12 is pulled back to 13/12 while N stays 20.
    const char *esperado;
  } casos[] = {
      {&TfrmParamRelatorio::medtData, "15/11/2024", "Campo \"Data Cotação\" inválido.", "16/12/2024 5 09/12/2024 verde"},
      {&TfrmParamRelatorio::medtData, "17/12/2024", "Campo \"Data Cotação\" maior que o limite máximo (16/12/2024).",
       "16/12/2024 5 09/12/2024 verde"},
      {&TfrmParamRelatorio::editDiasCotacoes, "1.5", "Campo \"Nro. Cotações\" vazio ou inválido.",
       "16/12/2024 5 09/12/2024 verde"},
      {&TfrmParamRelatorio::editDiasCotacoes, "0", "Campo \"Nro. Cotações\" não pode ser zero ou negativo.",
       "16/12/2024 1 09/12/2024 verde"},
      {&TfrmParamRelatorio::editDiasCotacoes, "10", nullptr, "16/12/2024 10 02/12/2024 verde"},
      // S recomputes N as the business days from S up to the day before D.
      {&TfrmParamRelatorio::medtDatNroCotacoes, "18/11/2024", nullptr, "16/12/2024 20 18/11/2024 verde"},
      {&TfrmParamRelatorio::medtDatNroCotacoes, "16/12/2024",
       "Data do campo \"Nro. Cotações\" maior que o limite máximo (13/12/2024).", "16/12/2024 20 13/12/2024 verde"},
      // D near the earliest quote brings N down to the days that exist.
      {&TfrmParamRelatorio::medtData, "07/11/2024", nullptr, "07/11/2024 3 04/11/2024 vermelha"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    // Cleared for each row, because the messages are compared as a whole list and a leftover one
    // would fail the next row.
    m_dialogos->clear();
    // The table names the field by member pointer; once resolved, the widget's address tells which
    // enter and exit handlers to call.
    QLineEdit *campo = t.*c.campo;
    if (campo == t.medtData) {
      t.medtDataEnter();
      campo->setText(QLatin1String(c.texto));
      t.medtDataExit();
    } else if (campo == t.editDiasCotacoes) {
      t.editDiasCotacoesEnter();
      campo->setText(QLatin1String(c.texto));
      t.editDiasCotacoesExit();
    } else {
      t.medtDatNroCotacoesEnter();
      campo->setText(QLatin1String(c.texto));
      t.medtDatNroCotacoesExit();
    }
    EXPECT_EQ(m_dialogos->texts(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
    EXPECT_EQ(campos(), QLatin1String(c.esperado));
    // On a refusal the focus goes back to the field.
    if (c.mensagem) {
      // The dialog's own focusWidget() is asked, not the application's, so the window need not be
      // active.
      EXPECT_EQ(t.focusWidget(), campo);
    }
  }
}

TEST_F(TelaRanking, ClickingADateOpensThePickerInTheFieldsMode)
{
  TfrmRankingAcoes &t = abre();
  QStringList modos;
  const auto escolhe = [&modos](TDateTime dia, bool aceita) {
    return [&modos, dia, aceita](QDialog &) {
      // Noted before the next line overwrites g_dat_calendario, which carries the starting date in
      // and the chosen date out.
      modos << g_cod_calendario + QString::number(g_nro_cot_calendario) + QLatin1Char(' ') + DateToStr(g_dat_calendario);
      // Written on a refusal too, so the third click shows that a date left by a cancelled picker
      // is ignored.
      g_dat_calendario = dia;
      return int(aceita ? QDialog::Accepted : QDialog::Rejected);
    };
  };
  m_dialogos->onModal(escolhe(dia(12), true));
  t.medtDataClick();
  EXPECT_EQ(t.medtData->text(), QStringLiteral("12/12/2024"));
  // The caret is after the last of the ten characters of dd/mm/yyyy.
  EXPECT_EQ(t.medtData->cursorPosition(), 10);
  m_dialogos->onModal(escolhe(dia(2), true));
  // The picker opens on 09/12, the S the dialog started with: choosing 12/12 for D has not
  // recomputed it, as five business days before 12/12 would be 05/12.
  t.medtDatNroCotacoesClick();
  EXPECT_EQ(t.medtDatNroCotacoes->text(), QStringLiteral("02/12/2024"));
  m_dialogos->onModal(escolhe(dia(3), false));
  t.medtDataClick();
  EXPECT_EQ(t.medtData->text(), QStringLiteral("12/12/2024"));
  EXPECT_EQ(t.medtData->selectedText(), QStringLiteral("12/12/2024"));
  // The report date with its minimum of quotes before it; the window start
  // with none, from the date it holds.
  EXPECT_EQ(modos, QStringList({"DR1 16/12/2024", "CR0 09/12/2024", "DR1 12/12/2024"}));
}

TEST_F(TelaRanking, EnterAndDownMoveToTheNextField)
{
  TfrmRankingAcoes &t = abre();
  t.activateWindow();
  // QApplication::focusWidget() is null while no window of the program is active, so the checks
  // below would mean nothing without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
  t.medtData->setFocus();
  QTest::keyClick(t.medtData, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), t.editDiasCotacoes);
  QTest::keyClick(t.editDiasCotacoes, Qt::Key_Down);
  // The focus may rest on the combo box or on the line edit inside it; either counts as the field.
  EXPECT_TRUE(t.cboxCodIndicador->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == t.cboxCodIndicador);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Only that the focus left the combo box is checked, not which widget takes it next.
  EXPECT_FALSE(t.cboxCodIndicador->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(TelaRanking, TabAndEnterIntoNroCotacoesPutTheCaretAtTheEnd)
{
  TfrmRankingAcoes &t = abre();
  t.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
  for (const Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Return}) {
    SCOPED_TRACE(tecla);
    t.medtData->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), t.medtData);
    QTest::keyClick(t.medtData, tecla);
    ASSERT_EQ(QApplication::focusWidget(), t.editDiasCotacoes);
    EXPECT_EQ(t.editDiasCotacoes->text(), QStringLiteral("5"));
    // Qt selects a line edit's whole text when Tab brings the focus in, so the dialog has to undo
    // that; otherwise the 0 typed below would replace the 5.
    EXPECT_EQ(t.editDiasCotacoes->selectedText(), QString());
    EXPECT_EQ(t.editDiasCotacoes->cursorPosition(), 1);
    // Typing then adds to N instead of replacing it.
    QTest::keyClick(t.editDiasCotacoes, Qt::Key_0);
    EXPECT_EQ(t.editDiasCotacoes->text(), QStringLiteral("50"));
    // The next pass begins by leaving this field and expects to find 5 in it again.
    t.editDiasCotacoes->setText(QStringLiteral("5"));
  }
}

TEST_F(TelaRanking, EveryDialogIsWideEnoughForItsWholeCaption)
{
  // The registry is shared by the whole program, so the test starts from an empty one and clears
  // it again at the end.
  LimpaRegistro();
  RegistraRelatorios();
  for (const char *classe :
       {"TfrmRankingAcoes", "TfrmRankingSetores", "TfrmAcoesAltaBaixa", "TfrmVariacaoMedia", "TfrmPontoEntrada"}) {
    SCOPED_TRACE(classe);
    QDialog *tela = ObtemTela(QString::fromLatin1(classe));
    ASSERT_NE(tela, nullptr);
    // Shown first, so that the width and positions measured below are those of the laid-out
    // window.
    tela->show();
    EXPECT_TRUE(tela->windowTitle().endsWith(QStringLiteral(" - Mercado à Vista")));
    // The bar over the dialog shows as much of the caption as a bar with
    // room to spare: nothing is cut.
    QRect rotulo, rotuloLargo;
    const QImage barra = barraTitulo(*tela, tela->width(), &rotulo);
    // With 1000 pixels more the caption fits in full; a caption shortened in the dialog's own bar
    // would come out narrower than this one.
    const QImage larga = barraTitulo(*tela, tela->width() + 1000, &rotuloLargo);
    EXPECT_EQ(larguraLegenda(barra, rotulo), larguraLegenda(larga, rotuloLargo));
    // The fields and the buttons inside the window, OK and "Fechar" centred.
    TfrmParamRelatorio *p = qobject_cast<TfrmParamRelatorio *>(tela);
    ASSERT_NE(p, nullptr);
    EXPECT_LE(p->medtDatNroCotacoes->geometry().right(), tela->width());
    // Centred means equal gaps on both sides, so left edge plus right edge comes to about the
    // width: with 400, edges at 120 and 279 add up to 399, within the 2 allowed.
    EXPECT_NEAR(p->btnOK->geometry().left() + p->btnFechar->geometry().right(), tela->width(), 2);
    // The pictures are saved only when this variable names a folder; the checks above do not
    // depend on it.
    if (const QString dir = qEnvironmentVariable("VELBROOK_SCREENSHOT_DIR"); !dir.isEmpty()) {
      // The window as the desktop shows it: its title bar over it.
      QCoreApplication::processEvents();
      const QImage corpo = tela->grab().toImage();
      QImage janela(corpo.width(), barra.height() + corpo.height(), QImage::Format_RGB32);
      QPainter pintor(&janela);
      pintor.drawImage(0, 0, barra);
      pintor.drawImage(0, barra.height(), corpo);
      // Painting has to be finished before the image is saved.
      pintor.end();
      QDir().mkpath(dir);
      janela.save(QDir(dir).filePath(QStringLiteral("titulo_%1.png").arg(QLatin1String(classe))));
    }
    tela->hide();
  }
  // These dialogs come from ObtemTela(), not from m_tela, so the fixture's TearDown() does not
  // free them.
  LiberaTelas();
  LimpaRegistro();
}

TEST_F(TelaRanking, OnlyFecharStoresTheParametersInsertingThenUpdatingTheRow)
{
  TfrmRankingAcoes &t = abre();
  t.editDiasCotacoesEnter();
  t.editDiasCotacoes->setText(QStringLiteral("7"));
  t.editDiasCotacoesExit();
  t.cboxCodIndicador->setCurrentIndex(2);
  t.grupoAcoes->button(1)->setChecked(true);

  // Set before the click, since OK opens the preview as a modal dialog.
  respondePrevia();
  t.btnOKClick();
  EXPECT_EQ(m_dialogos->modalsRun(), 1);
  EXPECT_EQ(parametros(), QString());
  t.close();  // the window's close button
  EXPECT_EQ(parametros(), QString());

  abre();
  t.btnFecharClick();
  EXPECT_EQ(parametros(), QStringLiteral("7|2|1|"));
  EXPECT_EQ(t.result(), int(QDialog::Rejected));

  abre();
  t.editDiasCotacoesEnter();
  t.editDiasCotacoes->setText(QStringLiteral("8"));
  t.editDiasCotacoesExit();
  t.cboxCodIndicador->setCurrentIndex(1);
  t.btnFecharClick();
  // The option button was not touched this time: its 1 is carried over from the first change, and
  // the row is updated in place.
  EXPECT_EQ(parametros(), QStringLiteral("8|1|1|"));

  // A text that is not a whole number is never stored: the last valid N is.
  abre();
  // Set without the enter and exit handlers, so the bad text is still in the field when "Fechar"
  // is pressed.
  t.editDiasCotacoes->setText(QStringLiteral("x"));
  t.btnFecharClick();
  EXPECT_EQ(parametros(), QStringLiteral("8|1|1|"));

  // A new dialog (the next program run) reads them back.
  m_tela = std::make_unique<TfrmRankingAcoes>();
  // From here on t refers to a destroyed dialog; the new one must be reached through m_tela.
  abre();
  // Eight business days back from 16/12 are 13, 12, 11, 10, 09, 06, 05 and 04/12.
  EXPECT_EQ(campos(), QStringLiteral("16/12/2024 8 04/12/2024 verde"));
  EXPECT_EQ(m_tela->cboxCodIndicador->currentText(), QStringLiteral("VAR%(N)"));
  EXPECT_EQ(m_tela->grupoAcoes->checkedId(), 1);
}

TEST_F(TelaRanking, ExportBoxNeedsASpreadsheetProgram)
{
  QTemporaryDir semProgramas;
  // An empty folder takes the place of the system's data folders, so the result does not depend on
  // the programs installed on the machine.
  Spreadsheet::usaPastasDados({semProgramas.path()});
  TfrmRankingAcoes &t = abre();
  t.cboxExportar->click();
  EXPECT_FALSE(t.cboxExportar->isChecked());
  EXPECT_EQ(m_dialogos->texts(), QStringList{MsgSemProgramaPlanilhas()});

  QDir(semProgramas.path()).mkpath(QStringLiteral("applications"));
  QFile f(semProgramas.filePath(QStringLiteral("applications/calc.desktop")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Desktop Entry]\nType=Application\nMimeType=" + QByteArray(Spreadsheet::XlsxMimeType) + ";\n");
  // Closing writes out the buffered text, which the click below needs to find on disk.
  f.close();
  // Same dialog, not reopened: the programs are looked for at each click, so one installed
  // meanwhile is found.
  t.cboxExportar->click();
  EXPECT_TRUE(t.cboxExportar->isChecked());
}

TEST_F(TelaRanking, WorkTablesAreEmptyAfterEveryRunRefusedOnesToo)
{
  TfrmRankingAcoes &t = abre();
  // Each run is prepared after the dialog is shown again, so that the refresh on showing cannot
  // undo the preparation.
  const struct {
    const char *nome;
    std::function<void()> prepara;
    const char *mensagem;  // null: the report is previewed
  } execucoes[] = {
      {"TODOS", [] {}, nullptr},
      {"indicador", [&t] { t.cboxCodIndicador->setEditText(QStringLiteral("XYZ")); },
       "Campo \"Indicador\" vazio ou inválido."},
      {"filtro",
       [&t] {
         // The limit of 1000 is above the closes in the test data, so the filter selects no stock.
         // The value travels apart from the text, for the parameter it names.
         t.Param().filtro.texto = QStringLiteral("a.VLR_FECHAMENTO > :VlrCriterio1");
         t.Param().filtro.valores = {Currency::fromInt(1000)};
       },
       "Nenhuma ação encontrada para o Mercado à Vista."},
      {"data", [&t] { t.medtData->setText(QStringLiteral("16/11/2024")); }, "Campo \"Data Cotação\" inválido."},
  };
  for (const auto &e : execucoes) {
    SCOPED_TRACE(e.nome);
    t.hide();
    abre();
    m_dialogos->clear();
    e.prepara();
    if (!e.mensagem)
      respondePrevia(QStringLiteral("ranking_acoes_previa"));
    // The difference between two readings is checked, so earlier runs in the loop do not count.
    const int antes = m_dialogos->modalsRun();
    t.btnOKClick();
    EXPECT_EQ(m_dialogos->texts(), e.mensagem ? QStringList{QString::fromUtf8(e.mensagem)} : QStringList());
    EXPECT_EQ(m_dialogos->modalsRun() - antes, e.mensagem ? 0 : 1);
    EXPECT_EQ(linhas("T_ACAO_INDICADOR"), 0);
    EXPECT_EQ(linhas("T_REL_INDICADOR"), 0);
    // OK and "Fechar" must be usable again after a refusal as well as after a preview, or the user
    // could not correct the field.
    EXPECT_TRUE(t.btnOK->isEnabled());
    EXPECT_TRUE(t.btnFechar->isEnabled());
  }
  // A refused indicator gives "TODOS" back.
  EXPECT_EQ(t.cboxCodIndicador->currentText(), QStringLiteral("TODOS"));
}

TEST_F(TelaRanking, ALongCountShowsItsProgressWithOkAndFecharOff)
{
  // 760 more stocks quoted on 16/12 only: 772 quotes on D, of which the
  // eleven stable stocks count (the new ones and LLLL3 miss the window).
  QStringList sql;
  // Codes run from N0000 to N0759. With a single quote each, on 16/12, they add to the quotes on D
  // without passing the stable-stocks rule.
  for (int i = 0; i < 760; ++i) {
    const QString codigo = QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0'));
    sql << QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO) values ('%1', 'NOVA', 'ON', '010')")
               .arg(codigo)
        << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO, VLR_FECHAMENTO,"
                          " QTD_TITULOS, VLR_VOLUME) values ('%1', '2024-12-16', 1, 1, 1, 1, 1, 1)")
               .arg(codigo);
  }
  executaLocal(sql);
  TfrmRankingAcoes &t = abre();
  // The count is called directly here, not through OK, so the start of its window is set by hand.
  g_dat_ini_nro_cotacoes = dia(9);
  QStringList passos;
  const t_filaco semFiltro;
  // The first callback writes the selection, the second binds its values and the third turns the
  // buttons on or off. Each leaves a trace in passos where it matters, which is how the order of
  // the steps is checked.
  const int contadas = t.Param().ContaCotacoesValidas(
      [&](TQuery &q) {
        passos << (frmMensGauge ? frmMensGauge->lblMensGauge->text() : QStringLiteral("sem caixa"));
        AcrescentaSelecaoRanking(q, semFiltro);
      },
      [&](TQuery &q) { AtribuiSelecaoRanking(q, dia(16), semFiltro); },
      [&](bool h) { passos << (h ? QStringLiteral("liga") : QStringLiteral("desliga")); });
  EXPECT_EQ(g_qtd_itens, 772);
  EXPECT_EQ(contadas, 11);
  // The first read sizes the job with no progress box up; then the buttons go off, the box
  // appears, the second read applies the rule and the buttons come back on.
  EXPECT_EQ(passos, QStringList({"sem caixa", "desliga", "Aguarde. Contando as cotações...", "liga"}));
  EXPECT_EQ(frmMensGauge, nullptr);

  // Without the rule the count is the quotes on D, read once.
  defineRegraEstavel(QStringLiteral("N"));
  // The lambda below writes to the same list, so the steps of the first count must go.
  passos.clear();
  EXPECT_EQ(t.Param().ContaCotacoesValidas([&](TQuery &q) { passos << QStringLiteral("leitura"); AcrescentaSelecaoRanking(q, semFiltro); },
                                           [&](TQuery &q) { AtribuiSelecaoRanking(q, dia(16), semFiltro); }),
            772);
  EXPECT_EQ(passos, QStringList{QStringLiteral("leitura")});
}

TEST_F(TelaRanking, BothRankingsAreRegisteredWithTheirMenuItems)
{
  LimpaRegistro();
  RegistraRelatorios();
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmRankingAcoes")));
  EXPECT_TRUE(TelaRegistrada(QStringLiteral("TfrmRankingSetores")));
  EXPECT_EQ(ClasseAcao(14), QStringLiteral("TfrmRankingAcoes"));
  EXPECT_EQ(ClasseAcao(15), QStringLiteral("TfrmRankingSetores"));

  auto *setores = qobject_cast<TfrmRankingSetores *>(ObtemTela(QStringLiteral("TfrmRankingSetores")));
  ASSERT_NE(setores, nullptr);
  setores->show();
  EXPECT_EQ(setores->windowTitle(), QStringLiteral("Ranking dos Setores - Mercado à Vista"));
  SalvaImagemTela(setores, QStringLiteral("ranking_setores"));
  // Its whole run: the report previewed, the work tables left empty.
  setores->cboxCodIndicador->setCurrentIndex(1);
  // The answer covers this one preview and must be in place before OK is pressed.
  respondePrevia(QStringLiteral("ranking_setores_previa"));
  setores->btnOKClick();
  EXPECT_EQ(m_dialogos->modalsRun(), 1);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'\n').toStdString();
  EXPECT_EQ(linhas("T_ACAO_INDICADOR"), 0);
  EXPECT_EQ(linhas("T_REL_INDICADOR"), 0);
  setores->hide();
  LiberaTelas();
  LimpaRegistro();
}

}  // namespace
