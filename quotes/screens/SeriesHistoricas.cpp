/*
 * Fills and runs the dialog that asks the browser for one quote file. FormShow works out the date
 * expected next and makes the month, twelve-month and year lists on the first showing;
 * MostraPadrao then selects that date. The month text drives the day list through
 * MontaDiasSerieDiaria, and the event filter empties the other series when one is entered.
 * btnOKClick checks the typed texts against the lists, turns them into archive names and opens the
 * address of the last one. Changes made by the code block the combos' signals, so the day list
 * must be rebuilt by hand after such a month change.
 */
#include "quotes/screens/SeriesHistoricas.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ItensMenu.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/Maiusculas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ShellOpen.h"
#include "quotes/import/Importacao.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Last entry of the yearly list, which runs from the current year down to and including it.
constexpr int kPrimeiroAnoSerie = 1986;

// Before the first import no quote date bounds the steps: they are counted
// from the calendar alone, not refused as unset dates.
bool semCotacoes() { return g_dat_cot_maxima == 0 || g_dat_cot_minima == 0; }

// Adds business days with the known quote dates as bounds. `limita` counts only when there are
// quotes.
TDateTime somaDias(SmallInt quantidade, const QString &limita, TDateTime data)
{
  // With no quotes both bounds would be 0, so the date itself is handed over in their place and
  // `limita` is forced to "S".
  if (semCotacoes())
    return SomaDiasUteis(quantidade, QStringLiteral("S"), data, data, data);
  return SomaDiasUteis(quantidade, limita, data, g_dat_cot_maxima, g_dat_cot_minima);
}

// The newest file the exchange has published: today's from 21:30, else the
// business day before.
TDateTime ultimoPublicado()
{
  // Adding one day and then going back one business day keeps `d` when it is a business day and
  // otherwise finds the one before it. On a Monday at 10:00 `d` is Sunday, the count starts from
  // Monday and gives Friday; at 22:00 it starts from Tuesday and gives Monday itself, holidays
  // apart.
  TDateTime d = FromQDate(Clock::hoje());
  if (Clock::agora().time() < QTime(21, 30))
    d -= 1;
  return somaDias(-1, QStringLiteral("S"), d + 1);
}

const QString kSerieDiaria = QStringLiteral("Série Diária (Ano Corrente)");
const QString kSerieMensal = QStringLiteral("Série Mensal (Últimos 12 Meses)");
const QString kSerieAnual = QStringLiteral("Série Anual");

// Makes an editable combo, so its text may be something the list lacks: whoever reads it must
// check with temItem. The validator belongs to the combo and goes with it.
QComboBox *caixa(QWidget *dono, const char *nome, int largura)
{
  auto *c = new QComboBox(dono);
  c->setObjectName(QString::fromLatin1(nome));
  c->setEditable(true);
  // Enter moves on; it never adds the typed text to the list.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setValidator(new TMaiusculas(c));
  c->setMaxVisibleItems(12);
  c->setMinimumWidth(largura);
  return c;
}

QString doisDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// MatchFixedString alone ignores case, hence the second flag: a text counts as an item only when
// it is equal in full, capitals included.
constexpr Qt::MatchFlags kTextoExato = Qt::MatchFixedString | Qt::MatchCaseSensitive;

bool temItem(const QComboBox *c, const QString &texto) { return c->findText(texto, kTextoExato) >= 0; }

// The text empty; the list stays. No change handler runs.
void esvazia(QComboBox *c)
{
  // The blocker holds back editTextChanged too, so emptying the month this way leaves the day list
  // as it was.
  const QSignalBlocker bloqueio(c);
  c->setCurrentIndex(-1);
  c->setEditText(QString());
}

void seleciona(QComboBox *c, const QString &texto)
{
  // A text the list lacks gives index -1 and leaves the combo empty, never showing a value that
  // could not be requested.
  const QSignalBlocker bloqueio(c);
  c->setCurrentIndex(c->findText(texto, kTextoExato));
  if (c->currentIndex() < 0)
    c->setEditText(QString());
}

// Today's day of the month, typed before the list offers it.
bool ehDiaDeHoje(const QString &texto)
{
  if (texto.isEmpty())
    return false;
  // Plain digits are required because toInt would also take a sign or spaces. On the 7th both "7"
  // and "07" pass, "+7" does not.
  for (QChar ch : texto)
    if (ch < u'0' || ch > u'9')
      return false;
  return texto.toInt() == Clock::hoje().day();
}

}  // namespace

// Creates and wires the controls; the lists stay empty until FormShow. The label texts double as
// the field names in btnOKClick's error messages.
TfrmSeriesHistoricas::TfrmSeriesHistoricas()
{
  setObjectName(QStringLiteral("frmSeriesHistoricas"));
  setWindowTitle(QStringLiteral("Download Cotações"));

  lblSerieDiaria = new QLabel(kSerieDiaria, this);
  lblSerieDiaria->setObjectName(QStringLiteral("lblSerieDiaria"));
  cboxMesSerieDiaria = caixa(this, "cboxMesSerieDiaria", 150);
  cboxDiaSerieDiaria = caixa(this, "cboxDiaSerieDiaria", 64);
  lblSerieMensal = new QLabel(kSerieMensal, this);
  lblSerieMensal->setObjectName(QStringLiteral("lblSerieMensal"));
  cboxSerieMensal = caixa(this, "cboxSerieMensal", 220);
  lblSerieAnual = new QLabel(kSerieAnual, this);
  lblSerieAnual->setObjectName(QStringLiteral("lblSerieAnual"));
  cboxSerieAnual = caixa(this, "cboxSerieAnual", 100);
  btnOK = CriaBotao(this, QStringLiteral("OK"), QStringLiteral("btnOK"));
  btnFechar = CriaBotao(this, QStringLiteral("Fechar"), QStringLiteral("btnFechar"));
  // OK must not be pressed by an Enter meant to leave a combo.
  btnOK->setAutoDefault(false);
  btnFechar->setAutoDefault(false);

  auto *diaria = new QHBoxLayout;
  diaria->addWidget(cboxMesSerieDiaria);
  diaria->addWidget(cboxDiaSerieDiaria);
  diaria->addStretch();
  auto *mensal = new QHBoxLayout;
  mensal->addWidget(cboxSerieMensal);
  mensal->addStretch();
  auto *anual = new QHBoxLayout;
  anual->addWidget(cboxSerieAnual);
  anual->addStretch();
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnOK);
  botoes->addWidget(btnFechar);

  auto *tudo = new QVBoxLayout(this);
  // The layout holds the dialog at its own size hint, so the user cannot resize it.
  tudo->setSizeConstraint(QLayout::SetFixedSize);
  tudo->addWidget(lblSerieDiaria);
  tudo->addLayout(diaria);
  tudo->addSpacing(8);
  tudo->addWidget(lblSerieMensal);
  tudo->addLayout(mensal);
  tudo->addSpacing(8);
  tudo->addWidget(lblSerieAnual);
  tudo->addLayout(anual);
  tudo->addSpacing(12);
  tudo->addLayout(botoes);

  DefineOrdemTab({cboxMesSerieDiaria, cboxDiaSerieDiaria, cboxSerieMensal, cboxSerieAnual, btnOK, btnFechar});

  // Only what the user does to the month text runs the change handler: every
  // change made here is done with the combo's signals blocked.
  connect(cboxMesSerieDiaria, &QComboBox::editTextChanged, this, [this] { cboxMesSerieDiariaChange(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
  // An editable combo is the focus proxy of its line edit, so focus and key events reach the combo
  // itself and a filter on it sees them.
  for (QComboBox *c : {cboxMesSerieDiaria, cboxDiaSerieDiaria, cboxSerieMensal, cboxSerieAnual})
    c->installEventFilter(this);
}

bool TfrmSeriesHistoricas::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::KeyPress) {
    // An advancing key is swallowed after the focus has moved, so neither the combo nor the dialog
    // acts on it as well.
    if (VerTeclaAvanca(static_cast<QKeyEvent *>(evento), false)) {
      focusNextChild();
      return true;
    }
  } else if (evento->type() == QEvent::FocusIn) {
    // Coming back to the window or from the combo's own list is no entering.
    const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
    // Without this test, closing a combo's list or switching back from another program would wipe
    // the other series although the user entered nothing.
    if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
      if (objeto == cboxMesSerieDiaria)
        cboxMesSerieDiariaEnter();
      else if (objeto == cboxDiaSerieDiaria)
        cboxDiaSerieDiariaEnter();
      else if (objeto == cboxSerieMensal)
        cboxSerieMensalEnter();
      else if (objeto == cboxSerieAnual)
        cboxSerieAnualEnter();
    }
  }
  return TDialogoCentrado::eventFilter(objeto, evento);
}

void TfrmSeriesHistoricas::FormShow()
{
  // With no quote yet, the newest file is the one expected.
  const TDateTime esperada =
      semCotacoes() ? ultimoPublicado() : somaDias(1, QStringLiteral("S"), g_dat_cot_maxima);
  // Both are taken again at each showing, because an import in between moves the latest quote.
  // After a Friday the 5th the expected day is Monday the 8th, kept as "08" to match the list's
  // two digits.
  m_nomMes = ObtemNomeMes(QStringLiteral("C"), QStringLiteral("M"), esperada);
  m_nroDia = doisDigitos(DayOf(esperada));

  // The lists are made once: the dialog is kept for the whole session.
  const QDate hoje = Clock::hoje();
  if (cboxMesSerieDiaria->count() == 0) {
    const QSignalBlocker bloqueio(cboxMesSerieDiaria);
    // Runs from the current month back to January, so the daily series never offers a month still
    // to come.
    for (int mes = hoje.month(); mes >= 1; --mes)
      cboxMesSerieDiaria->addItem(
          ObtemNomeMes(QStringLiteral("C"), QStringLiteral("M"), EncodeDate(hoje.year(), mes, 1)));
    cboxMesSerieDiaria->setCurrentIndex(0);
  }
  if (cboxSerieMensal->count() == 0) {
    // Starting from day 1 keeps addMonths from clipping to a shorter month. In March 2024 the
    // twelve entries go from February 2024 back to March 2023; the running month is not among
    // them.
    QDate mes(hoje.year(), hoje.month(), 1);
    for (int i = 0; i < 12; ++i) {
      mes = mes.addMonths(-1);
      cboxSerieMensal->addItem(ObtemNomeMes(QStringLiteral("C"), QStringLiteral("M"), FromQDate(mes)) + u'/'
                               + QString::number(mes.year()));
    }
    // The first item added to an empty combo becomes the current one, so the text has to be
    // emptied afterwards.
    esvazia(cboxSerieMensal);
  }
  if (cboxSerieAnual->count() == 0) {
    for (int ano = hoje.year(); ano >= kPrimeiroAnoSerie; --ano)
      cboxSerieAnual->addItem(QString::number(ano));
    esvazia(cboxSerieAnual);
  }
  MostraPadrao();
}

void TfrmSeriesHistoricas::MostraPadrao()
{
  // The order matters: the day list is built from the month text, and the day can be selected only
  // once its list exists. An expected month missing from the list leaves month and day empty.
  seleciona(cboxMesSerieDiaria, m_nomMes);
  MontaDiasSerieDiaria();
  seleciona(cboxDiaSerieDiaria, m_nroDia);
  esvazia(cboxSerieMensal);
  esvazia(cboxSerieAnual);
  btnOK->setFocus(Qt::OtherFocusReason);
}

void TfrmSeriesHistoricas::MontaDiasSerieDiaria()
{
  const QSignalBlocker bloqueio(cboxDiaSerieDiaria);
  cboxDiaSerieDiaria->clear();
  const QString nome = cboxMesSerieDiaria->currentText();
  // A month text that is no item leaves the day list empty, and ObtemNroMes is not asked about it.
  if (!temItem(cboxMesSerieDiaria, nome))
    return;
  const QDate hoje = Clock::hoje();
  const int mes = ObtemNroMes(nome).toInt();
  const TDateTime primeiro = EncodeDate(hoje.year(), mes, 1);
  TDateTime ultimo = 0;
  // A past month is offered to its last day. The current one stops at today, or earlier while
  // today's file is not yet out.
  if (mes != hoje.month()) {
    ultimo = EncodeDate(hoje.year(), mes, QDate(hoje.year(), mes, 1).daysInMonth());
  } else {
    ultimo = FromQDate(hoje);
    // The exchange publishes the day's file in the evening.
    if (Clock::agora().time() < QTime(21, 30))
      ultimo = somaDias(-1, QStringLiteral("N"), ultimo);
  }
  // If the last day falls before the 1st, as on the morning of a month's first business day, the
  // loop adds nothing and the list stays empty. DayOfWeek counts from Sunday, so 1 and 7 are the
  // weekend.
  for (TDateTime d = DateOf(ultimo); d >= primeiro; d -= 1) {
    const int semana = DayOfWeek(d);
    if (semana != 1 && semana != 7 && !VerFeriado(d))
      cboxDiaSerieDiaria->addItem(doisDigitos(DayOf(d)));
  }
  // In the expected month the expected day is selected, or none if the list does not reach it yet;
  // in the other months the latest day is.
  if (nome == m_nomMes)
    seleciona(cboxDiaSerieDiaria, m_nroDia);
  else
    cboxDiaSerieDiaria->setCurrentIndex(cboxDiaSerieDiaria->count() > 0 ? 0 : -1);
}

void TfrmSeriesHistoricas::cboxMesSerieDiariaChange()
{
  // Runs at each keystroke in the month, so a half-typed name clears the days until the text is a
  // listed month again.
  if (temItem(cboxMesSerieDiaria, cboxMesSerieDiaria->currentText())) {
    MontaDiasSerieDiaria();
  } else {
    const QSignalBlocker bloqueio(cboxDiaSerieDiaria);
    cboxDiaSerieDiaria->clear();
  }
}

// One series at a time: entering a series empties the others.
void TfrmSeriesHistoricas::cboxMesSerieDiariaEnter()
{
  esvazia(cboxSerieMensal);
  esvazia(cboxSerieAnual);
}

// The day belongs to the same series as the month, so entering it must keep the month's text.
void TfrmSeriesHistoricas::cboxDiaSerieDiariaEnter() { cboxMesSerieDiariaEnter(); }

void TfrmSeriesHistoricas::cboxSerieMensalEnter()
{
  // The month is emptied without its change handler, so the day needs its own call. Both lists
  // remain for when the user comes back.
  esvazia(cboxMesSerieDiaria);
  esvazia(cboxDiaSerieDiaria);
  esvazia(cboxSerieAnual);
}

void TfrmSeriesHistoricas::cboxSerieAnualEnter()
{
  esvazia(cboxMesSerieDiaria);
  esvazia(cboxDiaSerieDiaria);
  esvazia(cboxSerieMensal);
}

void TfrmSeriesHistoricas::btnOKClick()
{
  const QString mes = cboxMesSerieDiaria->currentText();
  const QString dia = cboxDiaSerieDiaria->currentText();
  const QString mensal = cboxSerieMensal->currentText();
  const QString anual = cboxSerieAnual->currentText();

  // When the focus moves to the refused combo, the event filter sees it as an entering, so the
  // other series are emptied too.
  const auto invalido = [](QComboBox *c, const QString &campo) {
    Dialogs::Erro(QStringLiteral("Campo \"%1\" inválido.").arg(campo));
    esvazia(c);
    c->setFocus(Qt::OtherFocusReason);
  };
  if (!mes.isEmpty() && !temItem(cboxMesSerieDiaria, mes)) {
    invalido(cboxMesSerieDiaria, kSerieDiaria);
    return;
  }
  // Today's number is accepted although the list may not offer it before 21:30.
  if (!dia.isEmpty() && !temItem(cboxDiaSerieDiaria, dia) && !ehDiaDeHoje(dia)) {
    invalido(cboxDiaSerieDiaria, kSerieDiaria);
    return;
  }
  if (!mensal.isEmpty() && !temItem(cboxSerieMensal, mensal)) {
    invalido(cboxSerieMensal, kSerieMensal);
    return;
  }
  if (!anual.isEmpty() && !temItem(cboxSerieAnual, anual)) {
    invalido(cboxSerieAnual, kSerieAnual);
    return;
  }

  // In the order daily, monthly, yearly: the last one filled is requested.
  QStringList nomes;
  // A month without a day, or a day without a month, makes no name.
  if (!mes.isEmpty() && !dia.isEmpty()) {
    // Today's day typed as "7" still names the file with two digits.
    const QString dd = temItem(cboxDiaSerieDiaria, dia) ? dia : doisDigitos(dia.toInt());
    // Day, month and year run together: 7 November 2024 gives COTAHIST_D07112024.ZIP.
    nomes << QStringLiteral("COTAHIST_D") + dd + ObtemNroMes(mes) + QString::number(Clock::hoje().year())
                 + QStringLiteral(".ZIP");
  }
  // The item reads month/year: the part before the slash gives the month's number and the last
  // four characters the year, so November 2023 gives COTAHIST_M112023.ZIP.
  if (!mensal.isEmpty())
    nomes << QStringLiteral("COTAHIST_M") + ObtemNroMes(mensal.section(u'/', 0, 0)) + mensal.right(4)
                 + QStringLiteral(".ZIP");
  if (!anual.isEmpty())
    nomes << QStringLiteral("COTAHIST_A") + anual + QStringLiteral(".ZIP");
  // Nothing complete was filled in: the expected date is offered again instead of an error.
  if (nomes.isEmpty()) {
    MostraPadrao();
    return;
  }
  // The folder the import looks in first: a file already there is waiting.
  const QDir downloads(ObtemPastaDownloads());
  // All the names built are checked, not just the last one, and the first file found ends the
  // click before the browser is opened.
  for (const QString &nome : nomes) {
    if (QFileInfo::exists(downloads.filePath(nome))) {
      Dialogs::Erro(QStringLiteral("Arquivo \"%1\" já existe.").arg(nome));
      return;
    }
  }
  // The browser downloads the file into the Downloads folder.
  ShellOpen::AbreEndereco(ObtemLinkCotacoes() + nomes.last());
}

void TfrmSeriesHistoricas::btnFecharClick() { done(QDialog::Rejected); }
