#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Calendario.h"
#include "platform/Clock.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTextCharFormat>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

namespace {

QDate Q(int d, int m, int y) { return QDate(y, m, d); }
TDateTime D(int d, int m, int y) { return EncodeDate(y, m, d); }

QTableView *gradeDias(TfrmCalendario &f)
{
  return f.calvCalendario->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
}

// Centre of the cell of day `dia` of the month shown; days 8 to 22 appear
// once on every page.
QPoint celulaDia(TfrmCalendario &f, int dia)
{
  QTableView *v = gradeDias(f);
  const QAbstractItemModel *m = v->model();
  for (int r = 1; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->index(r, c).data().toInt() == dia)
        return v->visualRect(m->index(r, c)).center();
  ADD_FAILURE() << "day " << dia << " not on the page";
  return {};
}

// Opens the picker as a caller would, running `usuario` on the shown form;
// returns what AbreCalendario answered. A form the script left open is
// closed, as the user's Escape would.
bool abre(const char *modo, Byte nro, TDateTime data, ScriptedDialogs &dialogos,
          const std::function<void(TfrmCalendario &)> &usuario)
{
  dialogos.onModal([&](QDialog &d) {
    auto &f = dynamic_cast<TfrmCalendario &>(d);
    f.show();
    usuario(f);
    if (f.isVisible())
      f.reject();
    return f.result();
  });
  return AbreCalendario(QString::fromLatin1(modo), nro, data);
}

// Double-clicks `dia` as the view's day; the error shown, "" when none.
QString duploClique(TfrmCalendario &f, ScriptedDialogs &dialogos, QDate dia)
{
  dialogos.clear();
  f.calvCalendario->setSelectedDate(dia);
  f.calvCalendarioDblClick();
  return dialogos.texts().join(u'|');
}

// A day double-clicked in a mode, and the error it gives ("" when taken).
struct CasoDia {
  const char *modo;
  QDate dia;
  const char *erro;
};

std::string nomeCaso(const CasoDia &c) { return std::string(c.modo) + " " + c.dia.toString(Qt::ISODate).toStdString(); }

// Opens the picker in the case's mode and double-clicks its day, checking
// the error and the answer against the case; whether the day was taken.
bool duploCliqueNoDia(const CasoDia &c, Byte nro, TDateTime data, ScriptedDialogs &dialogos)
{
  QString erro;
  const bool aceito =
      abre(c.modo, nro, data, dialogos, [&](TfrmCalendario &f) { erro = duploClique(f, dialogos, c.dia); });
  EXPECT_EQ(erro, QString::fromUtf8(c.erro)) << nomeCaso(c);
  EXPECT_EQ(aceito, *c.erro == 0) << nomeCaso(c);
  return aceito;
}

class Calendario : public ::testing::Test {
protected:
  void SetUp() override
  {
    ReiniciaGlobal();
    // Good Friday and Tiradentes.
    g_lis_feriados = QStringList{QStringLiteral("18/04/2025"), QStringLiteral("21/04/2025")};
    Clock::fixa(QDateTime(Q(12, 4, 2025), QTime(10, 0)));
  }
  void TearDown() override { Clock::libera(); }
  ScriptedDialogs m_dialogos;
};

TEST_F(Calendario, MarksWeekendsAndHolidaysButNeverToday)
{
  struct Caso { QDate dia; QDate hoje; bool marcado; const char *porque; };
  const Caso casos[] = {
      {Q(5, 4, 2025), Q(10, 4, 2025), true, "Saturday"},
      {Q(6, 4, 2025), Q(10, 4, 2025), true, "Sunday"},
      {Q(21, 4, 2025), Q(10, 4, 2025), true, "holiday on a Monday"},
      {Q(22, 4, 2025), Q(10, 4, 2025), false, "plain Tuesday"},
      {Q(12, 4, 2025), Q(12, 4, 2025), false, "today on a Saturday"},
      {Q(18, 4, 2025), Q(18, 4, 2025), false, "today on a holiday"},
      {Q(10, 4, 2025), Q(10, 4, 2025), false, "today on a weekday"},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(VerDiaDestacado(FromQDate(c.dia), FromQDate(c.hoje)), c.marcado) << c.porque;

  // On the page shown, and on the next page, only the marked days get the
  // light red (today is the fixed 12/04/2025, a Saturday).
  TfrmCalendario f;
  g_dat_calendario = D(15, 4, 2025);
  f.show();
  const QColor vermelho(0xF0, 0x80, 0x80);
  struct Celula { QDate dia; bool marcado; };
  const auto confere = [&](const char *pagina, std::initializer_list<Celula> celulas) {
    for (const Celula &c : celulas) {
      const QBrush fundo = f.calvCalendario->dateTextFormat(c.dia).background();
      EXPECT_EQ(fundo.style() != Qt::NoBrush && fundo.color() == vermelho, c.marcado)
          << pagina << " " << c.dia.toString(Qt::ISODate).toStdString();
    }
  };
  confere("April", {{Q(13, 4, 2025), true}, {Q(18, 4, 2025), true}, {Q(21, 4, 2025), true},
                    {Q(30, 3, 2025), true}, {Q(31, 3, 2025), false}, {Q(12, 4, 2025), false},
                    {Q(14, 4, 2025), false}, {Q(3, 5, 2025), true}});
  // Turning the page marks the new one.
  f.calvCalendario->showNextMonth();
  confere("May", {{Q(27, 4, 2025), true}, {Q(3, 5, 2025), true}, {Q(2, 5, 2025), false},
                  {Q(1, 6, 2025), true}});
  f.hide();
}

TEST_F(Calendario, HolidayRegisterModeRefusesWeekendsHolidaysAndOtherYears)
{
  const bool aceito = abre("FE", 0, D(15, 3, 2025), m_dialogos, [&](TfrmCalendario &f) {
    // Opens on the caller's day, not on today.
    EXPECT_EQ(f.calvCalendario->selectedDate(), Q(15, 3, 2025));
    EXPECT_EQ(f.calvCalendario->monthShown(), 3);
    const struct { QDate dia; const char *erro; } casos[] = {
        {Q(2, 1, 2026), "Datas com anos diferentes."},
        {Q(31, 12, 2024), "Datas com anos diferentes."},
        {Q(22, 3, 2025), "Data inválida."},
        {Q(23, 3, 2025), "Data inválida."},
        {Q(21, 4, 2025), "Data inválida."},
        {Q(17, 3, 2025), ""},
    };
    for (const auto &c : casos) {
      EXPECT_EQ(duploClique(f, m_dialogos, c.dia), QString::fromUtf8(c.erro)) << c.dia.toString().toStdString();
      EXPECT_EQ(f.isVisible(), *c.erro != 0) << "a refused day leaves the picker open";
    }
  });
  EXPECT_TRUE(aceito);
  EXPECT_EQ(DateToStr(g_dat_calendario), QStringLiteral("17/03/2025"));
  EXPECT_TRUE(g_idc_calendario);
  EXPECT_EQ(g_cod_calendario, QStringLiteral("FE"));
}

TEST_F(Calendario, QuoteDateModesKeepWithinTheQuoteBounds)
{
  // Quotes from Monday 03/03/2025 to Tuesday 22/04/2025, after two holidays.
  g_dat_cot_minima = D(3, 3, 2025);
  g_dat_cot_maxima = D(22, 4, 2025);
  const CasoDia casos[] = {
      {"DC", Q(3, 3, 2025), "Data menor que o limite mínimo (04/03/2025)."},
      {"DC", Q(23, 4, 2025), "Data maior que o limite máximo (22/04/2025)."},
      {"DC", Q(4, 3, 2025), ""},
      {"DC", Q(22, 4, 2025), ""},
      {"CC", Q(28, 2, 2025), "Data menor que o limite mínimo (03/03/2025)."},
      {"CC", Q(22, 4, 2025), "Data maior que o limite máximo (17/04/2025)."},
      {"CC", Q(3, 3, 2025), ""},
      {"CC", Q(17, 4, 2025), ""},
  };
  for (const CasoDia &c : casos) {
    duploCliqueNoDia(c, 0, D(10, 3, 2025), m_dialogos);
    EXPECT_EQ(g_dat_calendario, *c.erro ? D(10, 3, 2025) : FromQDate(c.dia)) << nomeCaso(c);
  }
}

TEST_F(Calendario, EscapeAnswersFalseAndKeepsTheCallersDate)
{
  const bool aceito = abre("DC", 0, D(15, 4, 2025), m_dialogos, [](TfrmCalendario &f) {
    f.calvCalendario->setSelectedDate(Q(16, 4, 2025));
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_FALSE(aceito);
  EXPECT_EQ(DateToStr(g_dat_calendario), QStringLiteral("15/04/2025"));
  EXPECT_TRUE(m_dialogos.texts().isEmpty());
}

TEST_F(Calendario, DoubleClicksOnADayAndOnTheDayNames)
{
  // A double click on a day accepts that day.
  EXPECT_TRUE(abre("FE", 0, D(15, 4, 2025), m_dialogos, [](TfrmCalendario &f) {
    // A double click arrives as a click followed by the double-click event.
    QTest::mouseClick(gradeDias(f)->viewport(), Qt::LeftButton, {}, celulaDia(f, 16));
    QTest::mouseDClick(gradeDias(f)->viewport(), Qt::LeftButton, {}, celulaDia(f, 16));
  }));
  EXPECT_EQ(DateToStr(g_dat_calendario), QStringLiteral("16/04/2025"));

  // On the day names there is no day: the last one clicked is checked and
  // accepted, not the one the keyboard moved to.
  EXPECT_TRUE(abre("FE", 0, D(15, 4, 2025), m_dialogos, [](TfrmCalendario &f) {
    QTest::mouseClick(gradeDias(f)->viewport(), Qt::LeftButton, {}, celulaDia(f, 9));
    f.calvCalendario->setSelectedDate(Q(11, 4, 2025));
    QTableView *v = gradeDias(f);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 2)).center());
  }));
  EXPECT_EQ(DateToStr(g_dat_calendario), QStringLiteral("09/04/2025"));

  // "Hoje" brings today back and remembers it; a day-names double click then
  // takes it (today here is a Saturday, which the holiday mode refuses).
  EXPECT_FALSE(abre("FE", 0, D(15, 4, 2025), m_dialogos, [&](TfrmCalendario &f) {
    f.btnHoje->click();
    EXPECT_EQ(f.calvCalendario->selectedDate(), Q(12, 4, 2025));
    m_dialogos.clear();
    f.calvCalendarioDblClick(false);
    EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Data inválida.")});
  }));
  EXPECT_EQ(m_dialogos.modalsRun(), 3);
}

// The picker against a local database: holiday names and the report modes.
class CalendarioBanco : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    Clock::fixa(QDateTime(Q(12, 4, 2025), QTime(10, 0)));
    QStringList sql{
        QStringLiteral("insert into FERIADO values ('2025-04-18', 'Paixão de Cristo', 'N', 'S')"),
        QStringLiteral("insert into FERIADO values ('2025-04-21', 'Tiradentes', 'S', 'S')"),
        QStringLiteral("insert into ACAO values ('PETR4', 'PETROBRAS', 'PN', '010', null)"),
    };
    // Quotes on every business day of April 2025 but Thursday 10/04.
    for (QDate d = Q(1, 4, 2025); d <= Q(30, 4, 2025); d = d.addDays(1))
      if (d.dayOfWeek() < 6 && d != Q(18, 4, 2025) && d != Q(21, 4, 2025) && d != Q(10, 4, 2025))
        sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '%1', 10)")
                   .arg(d.toString(Qt::ISODate));
    executaLocal(sql);
    CarregaFeriados();
    g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
    g_dat_cot_minima = ObtemDatCotMinima(g_sql_tipo_mercado);
    g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
  }
  void TearDown() override
  {
    Clock::libera();
    DataModuleTest::TearDown();
  }
};

TEST_F(CalendarioBanco, ClickingAHolidayShowsItsName)
{
  EXPECT_FALSE(abre("DC", 0, D(15, 4, 2025), *m_dialogos, [](TfrmCalendario &f) {
    QTableView *v = gradeDias(f);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, celulaDia(f, 18));
    EXPECT_EQ(f.calvCalendario->toolTip(), QStringLiteral("Paixão de Cristo"));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Paixão de Cristo"));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, celulaDia(f, 22));
    EXPECT_EQ(f.calvCalendario->toolTip(), QString());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, celulaDia(f, 21));
    EXPECT_EQ(f.calvCalendario->toolTip(), QStringLiteral("Tiradentes"));
    f.calvCalendario->setSelectedDate(Q(15, 4, 2025));
    SalvaImagemTela(&f, QStringLiteral("calendario"));
    f.reject();
    EXPECT_EQ(f.calvCalendario->toolTip(), QString()) << "closing clears the hint";
  }));
}

TEST_F(CalendarioBanco, ReportModesRunTheReportFieldChecks)
{
  // Five quotes must lie before a report date: the earliest one is 08/04.
  // The report date 25/04 with a window of 5 allows 16/04 to 24/04.
  g_parame.nro_dias_cotacoes = 5;
  const CasoDia casos[] = {
      {"DR", Q(7, 4, 2025), "Campo \"Data Cotação\" menor que o limite mínimo (08/04/2025)."},
      {"DR", Q(2, 5, 2025), "Campo \"Data Cotação\" maior que o limite máximo (30/04/2025)."},
      {"DR", Q(19, 4, 2025), "Campo \"Data Cotação\" inválido."},
      {"DR", Q(10, 4, 2025), "Campo \"Data Cotação\" inválido."},
      {"DR", Q(8, 4, 2025), ""},
      {"CR", Q(25, 4, 2025), "Data do campo \"Nro. Cotações\" maior que o limite máximo (24/04/2025)."},
      {"CR", Q(15, 4, 2025), "Data do campo \"Nro. Cotações\" menor que o limite mínimo (16/04/2025)."},
      {"CR", Q(18, 4, 2025), "Data do campo \"Nro. Cotações\" inválida."},
      {"CR", Q(16, 4, 2025), ""},
  };
  for (const CasoDia &c : casos) {
    g_des_dat_cotacao = QStringLiteral("25/04/2025");
    const bool aceito = duploCliqueNoDia(c, 5, D(22, 4, 2025), *m_dialogos);
    const QString escolhido = QString(c.modo) == QLatin1String("DR") ? g_des_dat_cotacao : g_des_dat_nro_cotacoes;
    if (aceito) {
      EXPECT_EQ(escolhido, c.dia.toString(QStringLiteral("dd/MM/yyyy"))) << nomeCaso(c);
    }
  }
}

}  // namespace
