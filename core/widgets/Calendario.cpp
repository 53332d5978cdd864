/*
 * Runs one modal month calendar for all its callers and checks the chosen day before handing it
 * back. AbreCalendario puts the request in globals and executes the dialog; FormShow selects the
 * day found there. Single clicks and the "Hoje" button only move the remembered day, while a
 * double click or Enter goes through calvCalendarioDblClick, which applies the mode's limits. A
 * refused day leaves the dialog open; an accepted one is written to g_dat_calendario before the
 * dialog closes.
 */
#include "core/widgets/Calendario.h"

#include "core/base/DiasUteis.h"
#include "core/data/GlobalValidacao.h"
#include "core/data/Global_DB.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QCalendarWidget>
#include <QCursor>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QToolTip>

TfrmCalendario *frmCalendario = nullptr;

namespace {

// Background of the marked days ($8080F0, a light red).
const QColor corDiaDestacado(0xF0, 0x80, 0x80);
// How long a clicked holiday's name stays on the screen.
constexpr int tempoDicaFeriado = 1500;

}  // namespace

// DayOfWeek counts from Sunday, so 1 is Sunday and 7 Saturday. The test for today comes first: a
// Saturday that is also today stays unmarked. Both sides lose their time of day, so a `hoje` with
// a time still matches.
bool VerDiaDestacado(TDateTime dia, TDateTime hoje)
{
  if (DateOf(dia) == DateOf(hoje))
    return false;
  const int semana = DayOfWeek(dia);
  return semana == 1 || semana == 7 || VerFeriado(dia);
}

TfrmCalendario::TfrmCalendario() : TDialogoCentrado(nullptr, Centro::Tela)
{
  fixaDialogo(QStringLiteral("frmCalendario"), QStringLiteral("Calendário"), 244, 293);

  calvCalendario = new QCalendarWidget(this);
  calvCalendario->setObjectName(QStringLiteral("calvCalendario"));
  calvCalendario->setGeometry(4, 4, 235, 245);
  calvCalendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calvCalendario->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  calvCalendario->setGridVisible(false);
  QFont dias(QStringLiteral("DejaVu Sans"));
  dias.setPixelSize(13);
  calvCalendario->setFont(dias);
  // The bar and the grid below are Qt's internal children, reachable only by object name; if a
  // name is not found, the calendar keeps its default behaviour there.
  if (QWidget *barra = calvCalendario->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"))) {
    QFont cabecalho = dias;
    cabecalho.setPixelSize(16);
    for (QToolButton *b : barra->findChildren<QToolButton *>())
      b->setFont(cabecalho);
  }
  // Weekends are told by their background alone, as the holidays are.
  QTextCharFormat fimDeSemana;
  fimDeSemana.setForeground(palette().color(QPalette::Text));
  calvCalendario->setWeekdayTextFormat(Qt::Saturday, fimDeSemana);
  calvCalendario->setWeekdayTextFormat(Qt::Sunday, fimDeSemana);

  btnHoje = new QPushButton(QStringLiteral("Hoje"), this);
  btnHoje->setObjectName(QStringLiteral("btnHoje"));
  btnHoje->setGeometry(84, 261, 75, 25);
  // Push buttons in a QDialog are auto-default, so Enter could press "Hoje" instead of accepting
  // the selected day.
  btnHoje->setAutoDefault(false);

  // The view's day grid: a double click on its day names has no day.
  m_dias = calvCalendario->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
  if (m_dias)
    m_dias->viewport()->installEventFilter(this);

  connect(calvCalendario, &QCalendarWidget::clicked, this, [this] { calvCalendarioClick(); });
  // Qt emits this for Enter as well as for a double click on a day, so the keyboard passes the
  // same checks.
  connect(calvCalendario, &QCalendarWidget::activated, this, [this] { calvCalendarioDblClick(true); });
  connect(calvCalendario, &QCalendarWidget::currentPageChanged, this, [this] { calvCalendarioDrawDayItem(); });
  connect(btnHoje, &QPushButton::clicked, this, [this] { btnHojeClick(); });
}

// Catches double clicks on the grid that hit no day, which would not raise `activated`. Those on
// days go on to the calendar and arrive through that signal, so no double click is handled twice.
bool TfrmCalendario::eventFilter(QObject *objeto, QEvent *evento)
{
  if (m_dias && objeto == m_dias->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
    const QPoint ponto = static_cast<QMouseEvent *>(evento)->position().toPoint();
    const QModelIndex celula = m_dias->indexAt(ponto);
    // With a horizontal header the grid's row 0 holds the day names and the days start at row 1.
    const int primeiraLinha = calvCalendario->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    if (!celula.isValid() || celula.row() < primeiraLinha) {
      calvCalendarioDblClick(false);
      return true;
    }
  }
  return TDialogoCentrado::eventFilter(objeto, evento);
}

// Accepting, Esc and closing the dialog all end here, so the holiday hint is removed whichever way
// it closes.
void TfrmCalendario::done(int resultado)
{
  FormClose();
  QDialog::done(resultado);
}

void TfrmCalendario::FormShow()
{
  calvCalendario->setSelectedDate(Clock::hoje());
  // Opens on the caller's day, and so on that day's month.
  calvCalendario->setSelectedDate(ToQDate(g_dat_calendario));
  // The opening year stays fixed until the next opening, whatever is clicked meanwhile, because
  // mode "FE" compares against it.
  m_dat_lembrada = FromQDate(calvCalendario->selectedDate());
  m_ano_abertura = YearOf(m_dat_lembrada);
  // The holidays or today may have changed since the last opening.
  calvCalendarioDrawDayItem();
  calvCalendario->setToolTip(QString());
  calvCalendario->setFocus();
}

void TfrmCalendario::FormClose()
{
  calvCalendario->setToolTip(QString());
  QToolTip::hideText();
}

void TfrmCalendario::btnHojeClick()
{
  calvCalendario->setSelectedDate(Clock::hoje());
  // Selecting by code does not emit `clicked`, so the remembered day has to be updated here.
  m_dat_lembrada = FromQDate(calvCalendario->selectedDate());
}

void TfrmCalendario::calvCalendarioClick()
{
  const TDateTime dia = FromQDate(calvCalendario->selectedDate());
  m_dat_lembrada = dia;
  if (VerFeriado(dia)) {
    const QString descricao = ObtemDesFeriado(dia);
    calvCalendario->setToolTip(descricao);
    // At once, where the pointer is, instead of after the hover delay.
    QToolTip::showText(QCursor::pos(), descricao, calvCalendario, QRect(), tempoDicaFeriado);
  } else {
    calvCalendario->setToolTip(QString());
    QToolTip::hideText();
  }
}

// Off a day, the remembered day is selected again and then judged like any other, so a double
// click on the day names can accept it. Each refusal returns before g_dat_calendario is written,
// which keeps the caller's day there.
void TfrmCalendario::calvCalendarioDblClick(bool naData)
{
  if (naData)
    m_dat_lembrada = FromQDate(calvCalendario->selectedDate());
  else
    calvCalendario->setSelectedDate(ToQDate(m_dat_lembrada));
  const TDateTime dia = FromQDate(calvCalendario->selectedDate());
  const QString &modo = g_cod_calendario;
  const QString N = QStringLiteral("N");

  if (modo == QLatin1String("FE")) {
    const int semana = DayOfWeek(dia);
    // Unlike the red marking, this makes no exception for today: a picker used on a Sunday refuses
    // that Sunday.
    if (semana == 1 || semana == 7 || VerFeriado(dia)) {
      Dialogs::Erro(QStringLiteral("Data inválida."));
      return;
    }
  } else if (modo == QLatin1String("DC")) {
    // The lower limit is counted one step on from g_dat_cot_minima, which is itself below it;
    // g_dat_cot_maxima is still accepted.
    g_dat_cot_lim_minima = SomaDiasUteis(1, N, g_dat_cot_minima, g_dat_cot_maxima, g_dat_cot_minima);
    if (dia < g_dat_cot_lim_minima) {
      Dialogs::Erro(QStringLiteral("Data menor que o limite mínimo (%1).").arg(DateToStr(g_dat_cot_lim_minima)));
      return;
    }
    if (dia > g_dat_cot_maxima) {
      Dialogs::Erro(QStringLiteral("Data maior que o limite máximo (%1).").arg(DateToStr(g_dat_cot_maxima)));
      return;
    }
  } else if (modo == QLatin1String("CC")) {
    if (dia < g_dat_cot_minima) {
      Dialogs::Erro(QStringLiteral("Data menor que o limite mínimo (%1).").arg(DateToStr(g_dat_cot_minima)));
      return;
    }
    // The mirror of "DC": g_dat_cot_minima is accepted and the upper limit is counted one step
    // back from g_dat_cot_maxima. In this mode g_dat_cot_lim_minima therefore holds the upper
    // limit.
    g_dat_cot_lim_minima = SomaDiasUteis(-1, N, g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
    if (dia > g_dat_cot_lim_minima) {
      Dialogs::Erro(QStringLiteral("Data maior que o limite máximo (%1).").arg(DateToStr(g_dat_cot_lim_minima)));
      return;
    }
  } else if (modo == QLatin1String("DR")) {
    // The validation receives no day as an argument, so the text must be in its global before the
    // call.
    g_des_dat_cotacao = DateToStr(dia);
    if (!ValidaDataCotacao(g_nro_cot_calendario)) {
      Dialogs::Erro(g_des_msg_validacao);
      return;
    }
  } else if (modo == QLatin1String("CR")) {
    g_des_dat_nro_cotacoes = DateToStr(dia);
    TDateTime relatorio = 0;
    TryStrToDate(g_des_dat_cotacao.trimmed(), relatorio);
    // Both limits are counted back from the date in g_des_dat_cotacao: one step for the latest day
    // and nro_dias_cotacoes steps for the earliest, so a setting of 30 gives -1 and -30. They must
    // be set before the validation below.
    g_dat_lim_maxima = SomaDiasUteis(-1, N, relatorio, g_dat_cot_maxima, g_dat_cot_minima);
    g_dat_lim_minima = SomaDiasUteis(static_cast<SmallInt>(-g_parame.nro_dias_cotacoes), N, relatorio,
                                     g_dat_cot_maxima, g_dat_cot_minima);
    if (!ValidaDataNroCotacoes()) {
      Dialogs::Erro(g_des_msg_validacao);
      return;
    }
  }

  // Opened on a January day, the picker refuses a working day of the previous December, although
  // one page back reaches it.
  if (modo == QLatin1String("FE") && YearOf(dia) != m_ano_abertura) {
    Dialogs::Erro(QStringLiteral("Datas com anos diferentes."));
    return;
  }
  g_dat_calendario = dia;
  done(QDialog::Accepted);
}

// Formats stay attached to their dates, so the old ones are cleared before the page is marked
// again; otherwise a day no longer marked would stay red. For April the loop covers 25 March to 15
// May.
void TfrmCalendario::calvCalendarioDrawDayItem()
{
  const QDate primeiro(calvCalendario->yearShown(), calvCalendario->monthShown(), 1);
  const TDateTime hoje = FromQDate(Clock::hoje());
  calvCalendario->setDateTextFormat(QDate(), QTextCharFormat());  // a null date clears them all
  QTextCharFormat destaque;
  destaque.setBackground(corDiaDestacado);
  // The page shows less than a week of the month before and two weeks of the
  // month after.
  const QDate ultimo = primeiro.addMonths(1).addDays(14);
  for (QDate dia = primeiro.addDays(-7); dia <= ultimo; dia = dia.addDays(1))
    if (VerDiaDestacado(FromQDate(dia), hoje))
      calvCalendario->setDateTextFormat(dia, destaque);
}

// The globals are filled before the dialog runs because FormShow and the mode checks read them. On
// false, g_dat_calendario still holds `data`.
bool AbreCalendario(const QString &modo, Byte nroCotacoes, TDateTime data)
{
  if (!frmCalendario)
    frmCalendario = new TfrmCalendario();
  g_idc_calendario = true;
  g_dat_calendario = data;
  g_cod_calendario = modo;
  g_nro_cot_calendario = nroCotacoes;
  return Dialogs::Executa(*frmCalendario) == QDialog::Accepted;
}
