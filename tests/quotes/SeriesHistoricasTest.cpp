/*
 * The download dialog is driven like a user would drive it, with the clock, the quote dates and
 * the holidays fixed beforehand. Those values must be in place before the dialog is shown, because
 * showing it fills the lists and picks the defaults. The tests then type, move the focus or click
 * OK, and look at three results: the combos' texts, the messages collected by m_dialogos and the
 * links collected in m_abertos. No browser is started, since the fixture replaces the function
 * that opens links. Clock, opener and environment outlive a test, so TearDown puts them back.
 */
#include "quotes/screens/SeriesHistoricas.h"

#include "core/base/Global.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "tests/support/Imagens.h"
#include "tests/support/DataModuleFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// Reads the offered items in their order; the text typed in the edit field is not among them.
QStringList itens(const QComboBox *c)
{
  QStringList l;
  for (int i = 0; i < c->count(); ++i)
    l << c->itemText(i);
  return l;
}

// Builds the expected day list with two digits, so 3 becomes "03". The order given is kept, and
// the dialog lists the newest day first.
QStringList dias(std::initializer_list<int> numeros)
{
  QStringList l;
  for (int n : numeros)
    l << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
  return l;
}

// Stored as the system's link by preparaTeste; an opened address must be this text followed by the
// file name.
const QString kLink = QStringLiteral("https://cotacoes.exemplo/SerHist/");
// A wrong month and a wrong day share this message, so the tests tell them apart by the combo that
// is emptied and focused.
const QString kDiaria = QStringLiteral("Campo \"Série Diária (Ano Corrente)\" inválido.");
const QString kMensal = QStringLiteral("Campo \"Série Mensal (Últimos 12 Meses)\" inválido.");
const QString kAnual = QStringLiteral("Campo \"Série Anual\" inválido.");

// March 2031: Saturdays 1, 8, 15, 22, 29; Wednesday the 12th.
const QDateTime kQuartaManha(QDate(2031, 3, 12), QTime(10, 0));

// Holds one dialog at a time together with what it tried to open, and isolates it from the real
// clock, desktop and Downloads folder.
class SeriesHistoricas : public DataModuleTest {
protected:
  void preparaTeste() override
  {
    // The Downloads folder must be the private HOME's, whatever the caller's
    // desktop settings say.
    m_xdgConfig = qgetenv("XDG_CONFIG_HOME");
    // Must come after the value was saved for TearDown and before any dialog exists.
    qunsetenv("XDG_CONFIG_HOME");
    conecta();
    // The link is written before a dialog is built, so that the addresses expected by the tests
    // come from a known base.
    executaCentral(QStringLiteral("update parametro_sistema set link_cotacoes = '%1'").arg(kLink));
    // Records the address instead of opening it and returns true, which tells the caller that the
    // opening worked. The lambda captures this fixture, so it must not stay installed after the
    // test.
    ShellOpen::setOpener([this](const QString &endereco) {
      m_abertos << endereco;
      return true;
    });
    // A date here means that quotes were already imported; the test of the first import sets it
    // back to 0.
    g_dat_cot_minima = FromQDate(QDate(2025, 1, 2));
  }
  void TearDown() override
  {
    // The dialog goes first, while the opener, the fixed clock and the base fixture are still
    // there for whatever its destruction does.
    m_form.reset();
    // Drops the lambda, which would otherwise keep a pointer to a destroyed fixture.
    ShellOpen::setOpener({});
    // Ends the fixed time, so that later tests do not run in 2031. The variable below is removed
    // again if it was unset before, and otherwise gets its old value, even an empty one.
    Clock::libera();
    if (m_xdgConfig.isNull())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", m_xdgConfig);
    // The base class cleans up last, after everything that was built on top of it.
    DataModuleTest::TearDown();
  }

  // A new dialog (first showing), shown at `agora` with the latest local
  // quote on `maxima`.
  TfrmSeriesHistoricas &abre(const QDateTime &agora, const QDate &maxima)
  {
    // Clock and latest quote date are set before show(), which works out the month, the days and
    // the chosen day from them.
    Clock::fixa(agora);
    g_dat_cot_maxima = FromQDate(maxima);
    // The assignment destroys the dialog of an earlier call, so a reference returned by that call
    // must not be used any more.
    m_form = std::make_unique<TfrmSeriesHistoricas>();
    m_form->show();
    return *m_form;
  }
  // Focus events reach the combos only in the active window. Under a shared
  // X server another test program may take the focus for a moment.
  static bool ativa(QWidget &janela)
  {
    // Up to three tries of two seconds each, so a window that never becomes active costs about six
    // seconds before false is returned.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
      janela.activateWindow();
      if (QTest::qWaitForWindowActive(&janela, 2000))
        return true;
    }
    return false;
  }

  // The four texts as left by the user, without entering any combo.
  static void preenche(TfrmSeriesHistoricas &f, const QString &mes, const QString &dia, const QString &mensal,
                       const QString &anual)
  {
    // The month goes first: changing it rebuilds the days and chooses one, which would overwrite a
    // day set earlier.
    f.cboxMesSerieDiaria->setEditText(mes);
    f.cboxDiaSerieDiaria->setEditText(dia);
    f.cboxSerieMensal->setEditText(mensal);
    f.cboxSerieAnual->setEditText(anual);
  }

  // Lies under the private home directory of the test, so no real file can affect a result.
  QString downloads() const { return m_home.filePath(QStringLiteral("Downloads")); }
  // Makes an empty file, creating its folder if needed; the dialog is tested on the file's
  // existence, not on its content.
  void criaArquivo(const QString &caminho)
  {
    QDir().mkpath(QFileInfo(caminho).path());
    QFile arquivo(caminho);
    // A failed ASSERT leaves this helper only; the calling test goes on, marked as failed.
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  }

  // Owned here so that a test can go on using the last dialog after its loop.
  std::unique_ptr<TfrmSeriesHistoricas> m_form;
  // Addresses in the order they were opened. Tests that click several times clear it before each
  // click.
  QStringList m_abertos;
  // A null array means that the variable was not set, which differs from set but empty.
  QByteArray m_xdgConfig;
};

TEST_F(SeriesHistoricas, DaysEndAtTheLatestPublishedBusinessDayWithoutWeekendsOrHolidays)
{
  // Input is the time, the holidays and the latest local quote; expected are the month shown, the
  // days offered and the day chosen.
  struct Caso {
    const char *nome;
    QDateTime agora;
    QStringList feriados;
    QDate maxima;
    QString mes;  // the month shown: the next expected quote's
    QStringList dias;
    QString dia;
  };
  // The list ends today from 21:30 on and the day before until then, skipping weekends and
  // holidays. On Monday the 17th at 9:00, the 14th being a holiday, it ends on the 13th. The month
  // follows the next expected quote instead of the clock: on 2 March with the latest quote on 27
  // February, February is shown, with its 20 weekdays less the holiday on the 17th.
  const Caso casos[] = {
      {"before 21:30 the list ends the day before", QDateTime(QDate(2031, 3, 12), QTime(21, 29, 59)), {},
       QDate(2031, 3, 10), QStringLiteral("MARÇO"), dias({11, 10, 7, 6, 5, 4, 3}), QStringLiteral("11")},
      {"from 21:30 today is offered", QDateTime(QDate(2031, 3, 12), QTime(21, 30)), {}, QDate(2031, 3, 11),
       QStringLiteral("MARÇO"), dias({12, 11, 10, 7, 6, 5, 4, 3}), QStringLiteral("12")},
      {"holidays are left out, also as the day before", QDateTime(QDate(2031, 3, 17), QTime(9, 0)),
       {QStringLiteral("14/03/2031"), QStringLiteral("04/03/2031")}, QDate(2031, 3, 12), QStringLiteral("MARÇO"),
       dias({13, 12, 11, 10, 7, 6, 5, 3}), QStringLiteral("13")},
      {"a Saturday evening offers the Friday", QDateTime(QDate(2031, 3, 15), QTime(22, 0)), {}, QDate(2031, 3, 13),
       QStringLiteral("MARÇO"), dias({14, 13, 12, 11, 10, 7, 6, 5, 4, 3}), QStringLiteral("14")},
      {"an earlier month is offered whole", QDateTime(QDate(2031, 3, 2), QTime(10, 0)),
       {QStringLiteral("17/02/2031")}, QDate(2031, 2, 27), QStringLiteral("FEVEREIRO"),
       dias({28, 27, 26, 25, 24, 21, 20, 19, 18, 14, 13, 12, 11, 10, 7, 6, 5, 4, 3}), QStringLiteral("28")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // Set before the dialog is opened, because the days are worked out during showing.
    g_lis_feriados = c.feriados;
    TfrmSeriesHistoricas &f = abre(c.agora, c.maxima);
    EXPECT_EQ(f.cboxMesSerieDiaria->currentText(), c.mes);
    EXPECT_EQ(itens(f.cboxDiaSerieDiaria), c.dias);
    EXPECT_EQ(f.cboxDiaSerieDiaria->currentText(), c.dia);
    // OK has the focus from the start, so entering a combo is a deliberate step; that matters
    // because entering one empties the others.
    EXPECT_EQ(f.focusWidget(), f.btnOK);
  }
  // Opening the dialog must not raise a message in any of the cases.
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();

  // The current month on the 2nd before 21:30: nothing published yet this month.
  m_form->cboxMesSerieDiaria->setEditText(QStringLiteral("MARÇO"));
  // The dialog and clock of the last case still apply: Sunday 2 March at 10:00, with no weekday of
  // March gone by yet.
  EXPECT_EQ(itens(m_form->cboxDiaSerieDiaria), QStringList());
}

// Before the first import there is no quote date: the dialog opens without
// a word on it, on the newest file published.
TEST_F(SeriesHistoricas, BeforeTheFirstImportTheNewestFileIsOffered)
{
  const struct {
    const char *nome;
    QDateTime agora;
    QString mes, dia;
  } casos[] = {
      {"a Thursday before 21:30", QDateTime(QDate(2031, 3, 13), QTime(10, 0)), QStringLiteral("MARÇO"), QStringLiteral("12")},
      {"a Thursday evening", QDateTime(QDate(2031, 3, 13), QTime(22, 0)), QStringLiteral("MARÇO"), QStringLiteral("13")},
      {"a Sunday", QDateTime(QDate(2031, 3, 16), QTime(22, 0)), QStringLiteral("MARÇO"), QStringLiteral("14")},
  };
  g_lis_feriados.clear();
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    // Zero stands for having no quotes at all and undoes the date set by preparaTeste; the latest
    // date is passed as a null QDate for the same reason.
    g_dat_cot_minima = 0;
    TfrmSeriesHistoricas &f = abre(c.agora, QDate());
    EXPECT_EQ(f.cboxMesSerieDiaria->currentText(), c.mes);
    EXPECT_EQ(f.cboxDiaSerieDiaria->currentText(), c.dia);
    // value(0) gives an empty text if the list is empty, so the check fails cleanly where first()
    // would be invalid. On Sunday the 16th the newest day is Friday the 14th, although it is past
    // 21:30.
    EXPECT_EQ(itens(f.cboxDiaSerieDiaria).value(0), c.dia);
  }
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
}

TEST_F(SeriesHistoricas, MonthsRunBackToJanuaryAndTheSeriesListsStartEmpty)
{
  struct Caso {
    QDate hoje;
    QStringList meses;
    QString primeiroMensal, ultimoMensal;
  };
  // The months of the daily series run from the current one back to January. The monthly series
  // covers the twelve months before the current one: in March 2031 that is February 2031 back to
  // March 2030, and in January it lies wholly in the year before.
  const Caso casos[] = {
      {QDate(2031, 1, 20), {QStringLiteral("JANEIRO")}, QStringLiteral("DEZEMBRO/2030"),
       QStringLiteral("JANEIRO/2030")},
      {QDate(2031, 3, 12), {QStringLiteral("MARÇO"), QStringLiteral("FEVEREIRO"), QStringLiteral("JANEIRO")},
       QStringLiteral("FEVEREIRO/2031"), QStringLiteral("MARÇO/2030")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.hoje.toString(Qt::ISODate).toStdString());
    TfrmSeriesHistoricas &f = abre(QDateTime(c.hoje, QTime(10, 0)), c.hoje.addDays(-3));
    EXPECT_EQ(itens(f.cboxMesSerieDiaria), c.meses);
    const QStringList mensais = itens(f.cboxSerieMensal);
    // Stops the test here if the size is wrong, because first() and last() need a list that is not
    // empty.
    ASSERT_EQ(mensais.size(), 12);
    EXPECT_EQ(mensais.first(), c.primeiroMensal);
    EXPECT_EQ(mensais.last(), c.ultimoMensal);
    EXPECT_EQ(f.cboxSerieMensal->currentText(), QString());
    const QStringList anuais = itens(f.cboxSerieAnual);
    // Both ends count, from 2031 down to 1986, which makes 46 years.
    EXPECT_EQ(anuais.size(), 2031 - 1986 + 1);
    EXPECT_EQ(anuais.first(), QStringLiteral("2031"));
    EXPECT_EQ(anuais.last(), QStringLiteral("1986"));
    EXPECT_EQ(f.cboxSerieAnual->currentText(), QString());
  }
  // Uses the dialog of the March case. Item 0 is February 2031, so items 1 to 3 cross the change
  // of year, where the year in the text must drop by one.
  EXPECT_EQ(itens(m_form->cboxSerieMensal).mid(1, 3),
            (QStringList{QStringLiteral("JANEIRO/2031"), QStringLiteral("DEZEMBRO/2030"),
                         QStringLiteral("NOVEMBRO/2030")}));
}

TEST_F(SeriesHistoricas, TypedTextTurnsUpperCaseAndTheMonthRebuildsTheDays)
{
  TfrmSeriesHistoricas &f = abre(kQuartaManha, QDate(2031, 3, 10));
  f.cboxMesSerieDiaria->setFocus(Qt::TabFocusReason);
  // With the old text selected, the typed keys replace it instead of being added to it.
  f.cboxMesSerieDiaria->lineEdit()->selectAll();
  QTest::keyClicks(f.cboxMesSerieDiaria, QStringLiteral("fevereiro"));
  EXPECT_EQ(f.cboxMesSerieDiaria->currentText(), QStringLiteral("FEVEREIRO"));
  // February 2031 has 28 days and 8 of them fall on weekends, which leaves 20.
  EXPECT_EQ(f.cboxDiaSerieDiaria->count(), 20);
  EXPECT_EQ(f.cboxDiaSerieDiaria->currentText(), QStringLiteral("28"));  // not the expected month: the latest

  // Not a month: no days at all.
  QTest::keyClick(f.cboxMesSerieDiaria, Qt::Key_Backspace);
  // One letter less is no month name, and the days vanish at that keystroke, without leaving the
  // field.
  EXPECT_EQ(f.cboxMesSerieDiaria->currentText(), QStringLiteral("FEVEREIR"));
  EXPECT_EQ(f.cboxDiaSerieDiaria->count(), 0);

  // Back to the expected month: its day is chosen again.
  f.cboxMesSerieDiaria->lineEdit()->selectAll();
  // The name is typed in three parts because of the cedilla in its middle.
  QTest::keyClicks(f.cboxMesSerieDiaria, QStringLiteral("mar"));
  // In UTF-8 the letter takes more than one byte and does not fit the char that keyClick accepts,
  // so the event is sent with its text. It must come out as a capital too.
  QTest::sendKeyEvent(QTest::Click, f.cboxMesSerieDiaria, Qt::Key_Ccedilla, QStringLiteral("ç"), Qt::NoModifier);
  QTest::keyClick(f.cboxMesSerieDiaria, 'o');
  EXPECT_EQ(f.cboxMesSerieDiaria->currentText(), QStringLiteral("MARÇO"));
  EXPECT_EQ(itens(f.cboxDiaSerieDiaria), dias({11, 10, 7, 6, 5, 4, 3}));
  // The latest quote is from the 10th, so the 11th is expected next and is chosen again.
  EXPECT_EQ(f.cboxDiaSerieDiaria->currentText(), QStringLiteral("11"));

  f.cboxSerieMensal->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(f.cboxSerieMensal, QStringLiteral("dezembro/2030"));
  // The monthly field turns to capitals as well, while slash and digits stay as typed.
  EXPECT_EQ(f.cboxSerieMensal->currentText(), QStringLiteral("DEZEMBRO/2030"));
}

TEST_F(SeriesHistoricas, EnteringASeriesEmptiesTheOthersAndEnterMovesOn)
{
  TfrmSeriesHistoricas &f = abre(kQuartaManha, QDate(2031, 3, 10));
  // Without an active window no focus event arrives and the checks below would say nothing about
  // the dialog, so the test stops here.
  ASSERT_TRUE(ativa(f));
  QComboBox *const todos[] = {f.cboxMesSerieDiaria, f.cboxDiaSerieDiaria, f.cboxSerieMensal, f.cboxSerieAnual};
  const QStringList cheios{QStringLiteral("MARÇO"), QStringLiteral("11"), QStringLiteral("JANEIRO/2031"),
                           QStringLiteral("2020")};
  struct Caso {
    QComboBox *entra;
    QStringList ficam;
  };
  // Month and day belong to the same daily series, so entering either keeps both and empties the
  // monthly and yearly texts. Entering one of those two empties everything but itself.
  const Caso casos[] = {
      {f.cboxMesSerieDiaria, {cheios[0], cheios[1], QString(), QString()}},
      {f.cboxDiaSerieDiaria, {cheios[0], cheios[1], QString(), QString()}},
      {f.cboxSerieMensal, {QString(), QString(), cheios[2], QString()}},
      {f.cboxSerieAnual, {QString(), QString(), QString(), cheios[3]}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.entra->objectName().toStdString());
    // The focus leaves the combos before they are filled again, so that the setFocus below is a
    // real entry in each case.
    f.btnOK->setFocus(Qt::OtherFocusReason);
    preenche(f, cheios[0], cheios[1], cheios[2], cheios[3]);
    c.entra->setFocus(Qt::TabFocusReason);
    QStringList textos;
    for (QComboBox *cb : todos)
      textos << cb->currentText();
    EXPECT_EQ(textos, c.ficam);
    // Only the texts go: the days of the month stay offered.
    EXPECT_EQ(f.cboxDiaSerieDiaria->count(), 7);
  }

  // Enter moves on as Tab does, adds nothing to a list and presses no button.
  f.cboxMesSerieDiaria->setFocus(Qt::TabFocusReason);
  // The order Enter must follow, starting from the month. The last step lands on OK without
  // pressing it.
  const QWidget *seguintes[] = {f.cboxDiaSerieDiaria, f.cboxSerieMensal, f.cboxSerieAnual, f.btnOK};
  for (const QWidget *seguinte : seguintes) {
    // The key goes to whatever has the focus now, so one wrong step also spoils the steps after
    // it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), seguinte);
  }
  // An editable QComboBox may by default insert typed text on Enter. The count must stay at the 46
  // years, and this time the keypad's Enter is used instead of Return.
  f.cboxSerieAnual->setEditText(QStringLiteral("1999"));
  f.cboxSerieAnual->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(f.cboxSerieAnual, Qt::Key_Enter);
  EXPECT_EQ(f.cboxSerieAnual->count(), 46);
  EXPECT_TRUE(m_abertos.isEmpty()) << m_abertos.join(u'|').toStdString();
  EXPECT_TRUE(f.isVisible());
}

TEST_F(SeriesHistoricas, InvalidEntriesAreRefusedEmptiedAndFocused)
{
  TfrmSeriesHistoricas &f = abre(kQuartaManha, QDate(2031, 3, 10));
  // campo points into the dialog opened above, which is why the dialog must exist before the
  // table.
  struct Caso {
    const char *nome;
    QString mes, dia, mensal, anual;
    QString mensagem;
    QComboBox *campo;
  };
  // The checks run in order and stop at the first error: "X" with day 99 and year 1985 gives just
  // the month's message. Today, the 12th, may be typed though it is not listed yet, but only as
  // plain digits, so "12A" and "+12" are refused. February 2030 is one month older than the
  // monthly list, and a single blank counts as an entry, not as an empty field.
  const Caso casos[] = {
      {"month without its cedilla", QStringLiteral("MARCO"), QStringLiteral("11"), {}, {}, kDiaria,
       f.cboxMesSerieDiaria},
      {"a month still to come", QStringLiteral("ABRIL"), {}, {}, {}, kDiaria, f.cboxMesSerieDiaria},
      {"month checked first", QStringLiteral("X"), QStringLiteral("99"), {}, QStringLiteral("1985"), kDiaria,
       f.cboxMesSerieDiaria},
      {"day past the month", QStringLiteral("MARÇO"), QStringLiteral("32"), {}, {}, kDiaria, f.cboxDiaSerieDiaria},
      {"a Saturday", QStringLiteral("MARÇO"), QStringLiteral("08"), {}, {}, kDiaria, f.cboxDiaSerieDiaria},
      {"tomorrow", QStringLiteral("MARÇO"), QStringLiteral("13"), {}, {}, kDiaria, f.cboxDiaSerieDiaria},
      {"today with a letter", QStringLiteral("MARÇO"), QStringLiteral("12A"), {}, {}, kDiaria,
       f.cboxDiaSerieDiaria},
      {"today as a signed number", QStringLiteral("MARÇO"), QStringLiteral("+12"), {}, {}, kDiaria,
       f.cboxDiaSerieDiaria},
      {"the current month", {}, {}, QStringLiteral("MARÇO/2031"), {}, kMensal, f.cboxSerieMensal},
      {"thirteen months back", {}, {}, QStringLiteral("FEVEREIRO/2030"), {}, kMensal, f.cboxSerieMensal},
      {"month without year", {}, {}, QStringLiteral("JANEIRO"), {}, kMensal, f.cboxSerieMensal},
      {"before the first year", {}, {}, {}, QStringLiteral("1985"), kAnual, f.cboxSerieAnual},
      {"next year", {}, {}, {}, QStringLiteral("2032"), kAnual, f.cboxSerieAnual},
      {"a blank", {}, {}, {}, QStringLiteral(" "), kAnual, f.cboxSerieAnual},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case must see its own message only.
    m_dialogos->clear();
    preenche(f, c.mes, c.dia, c.mensal, c.anual);
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
    // Exactly one message; a second one for another field would fail the comparison.
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
    // The refused field is emptied and gets the focus, ready for new typing.
    EXPECT_EQ(c.campo->currentText(), QString());
    EXPECT_EQ(f.focusWidget(), c.campo);
    EXPECT_TRUE(f.isVisible());
  }
  EXPECT_TRUE(m_abertos.isEmpty()) << m_abertos.join(u'|').toStdString();
}

TEST_F(SeriesHistoricas, OkOpensTheLinkOfTheLastSeriesFilledAndStaysOpen)
{
  TfrmSeriesHistoricas &f = abre(kQuartaManha, QDate(2031, 3, 10));
  struct Caso {
    const char *nome;
    QString mes, dia, mensal, anual;
    QString arquivo;
  };
  const QString marco = QStringLiteral("MARÇO");
  // File names carry D with day, month and year, M with month and year, or A with the year. On the
  // 12th at 10:00 the list ends on the 11th, yet the 12th typed by hand is accepted. If several
  // series are filled, yearly wins over monthly and monthly over daily.
  const Caso casos[] = {
      {"a listed day", marco, QStringLiteral("11"), {}, {}, QStringLiteral("COTAHIST_D11032031.ZIP")},
      {"today, typed before it is listed", marco, QStringLiteral("12"), {}, {},
       QStringLiteral("COTAHIST_D12032031.ZIP")},
      {"a day of an earlier month", QStringLiteral("JANEIRO"), QStringLiteral("31"), {}, {},
       QStringLiteral("COTAHIST_D31012031.ZIP")},
      {"a month of last year", {}, {}, QStringLiteral("DEZEMBRO/2030"), {}, QStringLiteral("COTAHIST_M122030.ZIP")},
      {"the oldest month offered", {}, {}, QStringLiteral("MARÇO/2030"), {}, QStringLiteral("COTAHIST_M032030.ZIP")},
      {"a year", {}, {}, {}, QStringLiteral("1986"), QStringLiteral("COTAHIST_A1986.ZIP")},
      {"monthly after daily", marco, QStringLiteral("11"), QStringLiteral("JANEIRO/2031"), {},
       QStringLiteral("COTAHIST_M012031.ZIP")},
      {"yearly after monthly", {}, {}, QStringLiteral("JANEIRO/2031"), QStringLiteral("2030"),
       QStringLiteral("COTAHIST_A2030.ZIP")},
      {"yearly after all", marco, QStringLiteral("11"), QStringLiteral("JANEIRO/2031"), QStringLiteral("2029"),
       QStringLiteral("COTAHIST_A2029.ZIP")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    m_abertos.clear();
    preenche(f, c.mes, c.dia, c.mensal, c.anual);
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
    // One link per click, also when two or three series are filled.
    EXPECT_EQ(m_abertos, QStringList{kLink + c.arquivo});
    EXPECT_TRUE(f.isVisible());
    // After a successful opening the entries stay, so the user can change one and go on.
    EXPECT_EQ(f.cboxSerieAnual->currentText(), c.anual);
  }
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
}

TEST_F(SeriesHistoricas, TodaysDayWithoutItsZeroNamesTheFileWithTwoDigits)
{
  // Friday the 7th before 21:30, so that today is a day of one digit and not in the list yet.
  TfrmSeriesHistoricas &f = abre(QDateTime(QDate(2031, 3, 7), QTime(10, 0)), QDate(2031, 3, 5));
  // The case means something only while the 7th is missing from the list; otherwise it would test
  // a listed day.
  ASSERT_EQ(itens(f.cboxDiaSerieDiaria), dias({6, 5, 4, 3}));
  preenche(f, QStringLiteral("MARÇO"), QStringLiteral("7"), {}, {});
  QTest::mouseClick(f.btnOK, Qt::LeftButton);
  // The "7" typed must reach the file name as "07", or the address would name a file of another
  // form.
  EXPECT_EQ(m_abertos, QStringList{kLink + QStringLiteral("COTAHIST_D07032031.ZIP")});
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
}

TEST_F(SeriesHistoricas, AFileAlreadyInDownloadsIsRefused)
{
  // The files are in place before the dialog opens. The third one lies beside the Downloads folder
  // and must not count.
  criaArquivo(downloads() + QStringLiteral("/COTAHIST_A2020.ZIP"));
  criaArquivo(downloads() + QStringLiteral("/COTAHIST_D11032031.ZIP"));
  criaArquivo(m_home.filePath(QStringLiteral("COTAHIST_A2019.ZIP")));  // not the Downloads folder
  TfrmSeriesHistoricas &f = abre(kQuartaManha, QDate(2031, 3, 10));
  struct Caso {
    const char *nome;
    QString mes, dia, anual;
    QString mensagem, aberto;
  };
  // In the second case the year 2021 would supply the link, yet the daily file that already exists
  // stops the whole click, so nothing is opened.
  const Caso casos[] = {
      {"the yearly file", {}, {}, QStringLiteral("2020"), QStringLiteral("Arquivo \"COTAHIST_A2020.ZIP\" já existe."),
       {}},
      {"the daily file, though a year follows", QStringLiteral("MARÇO"), QStringLiteral("11"), QStringLiteral("2021"),
       QStringLiteral("Arquivo \"COTAHIST_D11032031.ZIP\" já existe."), {}},
      {"outside Downloads it does not count", {}, {}, QStringLiteral("2019"), {},
       kLink + QStringLiteral("COTAHIST_A2019.ZIP")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    m_dialogos->clear();
    m_abertos.clear();
    preenche(f, c.mes, c.dia, {}, c.anual);
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
    // An empty expectation means no message at all; a list holding one empty text would not equal
    // an empty list.
    EXPECT_EQ(m_dialogos->texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    EXPECT_EQ(m_abertos, c.aberto.isEmpty() ? QStringList() : QStringList{c.aberto});
    EXPECT_EQ(f.cboxSerieAnual->currentText(), c.anual);  // nothing emptied
  }
}

TEST_F(SeriesHistoricas, OkWithoutASeriesAndEveryShowingPutTheDefaultsBack)
{
  TfrmSeriesHistoricas &f = abre(kQuartaManha, QDate(2031, 3, 10));
  struct Caso {
    const char *nome;
    QString mes, dia;
  };
  // A valid month with an empty day counts as no series, so the click restores the defaults, back
  // to March, instead of complaining about the day.
  const Caso casos[] = {
      {"all empty", {}, {}},
      {"another month, its day emptied", QStringLiteral("FEVEREIRO"), {}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    preenche(f, c.mes, c.dia, {}, {});
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
    EXPECT_EQ(f.cboxMesSerieDiaria->currentText(), QStringLiteral("MARÇO"));
    EXPECT_EQ(itens(f.cboxDiaSerieDiaria), dias({11, 10, 7, 6, 5, 4, 3}));
    EXPECT_EQ(f.cboxDiaSerieDiaria->currentText(), QStringLiteral("11"));
    EXPECT_EQ(f.cboxSerieMensal->currentText(), QString());
    EXPECT_EQ(f.cboxSerieAnual->currentText(), QString());
    // The focus returns to OK as well, just as after opening.
    EXPECT_EQ(f.focusWidget(), f.btnOK);
  }
  EXPECT_TRUE(m_abertos.isEmpty()) << m_abertos.join(u'|').toStdString();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();

  // Fechar closes with Cancel; the next showing takes the new expected date.
  preenche(f, QStringLiteral("JANEIRO"), QStringLiteral("31"), QStringLiteral("JANEIRO/2031"), {});
  // Values are left in the fields on purpose, to show that the next showing discards them.
  f.btnFechar->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Rejected);
  // The latest quote moves back to the 6th while the clock stays on the 12th, so only this value
  // can change the chosen day.
  g_dat_cot_maxima = FromQDate(QDate(2031, 3, 6));
  // The same dialog object is shown again, so the defaults must be worked out at each showing and
  // not just once at construction.
  f.show();
  EXPECT_EQ(f.cboxMesSerieDiaria->currentText(), QStringLiteral("MARÇO"));
  // The day after the latest quote is chosen, not the newest one offered.
  EXPECT_EQ(f.cboxDiaSerieDiaria->currentText(), QStringLiteral("07"));
  EXPECT_EQ(f.cboxSerieMensal->currentText(), QString());
  // Still twelve: showing again must refill the list, not append to it.
  EXPECT_EQ(f.cboxSerieMensal->count(), 12);
}

TEST_F(SeriesHistoricas, CaptionLabelsAndButtons)
{
  TfrmSeriesHistoricas &f = abre(kQuartaManha, QDate(2031, 3, 10));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Download Cotações"));
  // The three captions also appear inside the messages for invalid entries, so a change here
  // concerns those texts too.
  EXPECT_EQ(f.lblSerieDiaria->text(), QStringLiteral("Série Diária (Ano Corrente)"));
  EXPECT_EQ(f.lblSerieMensal->text(), QStringLiteral("Série Mensal (Últimos 12 Meses)"));
  EXPECT_EQ(f.lblSerieAnual->text(), QStringLiteral("Série Anual"));
  EXPECT_EQ(f.btnOK->text(), QStringLiteral("OK"));
  EXPECT_EQ(f.btnFechar->text(), QStringLiteral("Fechar"));
  ativa(f);  // only for the picture's focus mark
  SalvaImagemTela(&f, QStringLiteral("series_historicas"));
}

}  // namespace
