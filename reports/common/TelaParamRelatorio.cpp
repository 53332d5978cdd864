/*
 * Puts widgets around TParamRelatorio: the window holds the fields and the focus, while checks,
 * stepping and stored values belong to m_param. Most handlers make the same round trip: LeTextos
 * copies the fields in, one m_param call works on them, and MostraTextos copies the result back.
 * Field entries, exits, clicks and the Enter key arrive through eventFilter, buttons through
 * signals. A derived dialog must call FinalizaLayout before its first showing, because FormShow
 * uses the buttons created there.
 */
#include "reports/common/TelaParamRelatorio.h"

#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/widgets/FechaComEsc.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/JanelaPrincipal.h"
#include "platform/Dialogs.h"
#include "platform/LegendasJanelas.h"
#include "reports/common/CoresRelatorio.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>

namespace {

// The `_` of the mask is only a display blank: text() leaves blanks out, so an emptied field reads
// as "//" and a half-typed date is shorter than ten characters.
QLineEdit *campoData(QWidget *pai, const char *nome)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(QLatin1String(nome));
  e->setInputMask(QStringLiteral("99/99/9999;_"));
  e->setText(g_des_data_projeto);
  return e;
}

// "Nro. Cotações" does not select its text on entry: its entry handler puts
// the caret at the end, and the edit's own focus handling, which runs after
// it and selects everything on Tab (the Enter key sends one too), must not
// undo that.
class EditSemSelecao : public QLineEdit {
public:
  using QLineEdit::QLineEdit;

protected:
  void focusInEvent(QFocusEvent *evento) override
  {
    // The event filter runs before this method, so the caret read here is the one
    // editDiasCotacoesEnter set; the base call can move it by selecting the text.
    const int cursor = cursorPosition();
    QLineEdit::focusInEvent(evento);
    if (hasSelectedText()) {
      deselect();
      setCursorPosition(cursor);
    }
  }
};

}  // namespace

QLabel *TfrmParamRelatorio::Rotulo(QWidget *pai, const char *nome, const QString &texto)
{
  auto *l = new QLabel(texto, pai);
  l->setObjectName(QLatin1String(nome));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

TfrmParamRelatorio::TfrmParamRelatorio(MembroRelatorio membro) : m_param(membro)
{
  // Drops the leading T: "TfrmRankingAcoes" gives the object name "frmRankingAcoes".
  setObjectName(QString::fromLatin1(m_param.Membro().classe).mid(1));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  lblCotacoes = Rotulo(this, "lblCotacoes", QStringLiteral("Data Cotação"));
  medtData = campoData(this, "medtData");
  QFont negrito = medtData->font();
  negrito.setBold(true);
  medtData->setFont(negrito);
  btnDataCima = CriaBotaoSeta(this, "btnDataCima", Qt::UpArrow, QStringLiteral("Aumenta a data das cotações"));
  btnDataBaixo = CriaBotaoSeta(this, "btnDataBaixo", Qt::DownArrow, QStringLiteral("Diminui a data das cotações"));
  btnUltima = new QPushButton(QStringLiteral("Última"), this);
  btnUltima->setObjectName(QStringLiteral("btnUltima"));
  btnUltima->setToolTip(QStringLiteral("Vai para a data da última cotação"));
  // Reached by the mouse only, as the step buttons are.
  btnUltima->setFocusPolicy(Qt::NoFocus);
  // A push button in a QDialog is auto-default unless told otherwise, which would let Enter press
  // this one.
  btnUltima->setAutoDefault(false);

  lblNroCotacoes = Rotulo(this, "lblNroCotacoes", QStringLiteral("Nro. Cotações"));
  editDiasCotacoes = new EditSemSelecao(this);
  editDiasCotacoes->setObjectName(QStringLiteral("editDiasCotacoes"));
  // Three characters keep a typed N to 999 at most.
  editDiasCotacoes->setMaxLength(3);
  btnNroCotacoesCima =
      CriaBotaoSeta(this, "btnNroCotacoesCima", Qt::UpArrow, QStringLiteral("Aumenta o número de cotações"));
  btnNroCotacoesBaixo =
      CriaBotaoSeta(this, "btnNroCotacoesBaixo", Qt::DownArrow, QStringLiteral("Diminui o número de cotações"));
  medtDatNroCotacoes = campoData(this, "medtDatNroCotacoes");
  // Outside the tab order, but a click still edits it.
  medtDatNroCotacoes->setFocusPolicy(Qt::ClickFocus);

  // Design positions inside a 300-pixel field area; AjustaLargura shifts them together when the
  // window is wider.
  lblCotacoes->setGeometry(8, 14, 92, 20);
  medtData->setGeometry(106, 12, 90, 24);
  btnDataCima->setGeometry(198, 11, 18, 13);
  btnDataBaixo->setGeometry(198, 24, 18, 13);
  btnUltima->setGeometry(224, 12, 60, 24);
  lblNroCotacoes->setGeometry(8, 46, 92, 20);
  editDiasCotacoes->setGeometry(106, 44, 40, 24);
  btnNroCotacoesCima->setGeometry(148, 43, 18, 13);
  btnNroCotacoesBaixo->setGeometry(148, 56, 18, 13);
  medtDatNroCotacoes->setGeometry(174, 44, 90, 24);

  for (QObject *o : {static_cast<QObject *>(medtData), static_cast<QObject *>(editDiasCotacoes),
                     static_cast<QObject *>(medtDatNroCotacoes)})
    o->installEventFilter(this);
  connect(btnDataCima, &QToolButton::clicked, this, &TfrmParamRelatorio::btnDataCimaClick);
  connect(btnDataBaixo, &QToolButton::clicked, this, &TfrmParamRelatorio::btnDataBaixoClick);
  connect(btnUltima, &QPushButton::clicked, this, &TfrmParamRelatorio::btnUltimaClick);
  connect(btnNroCotacoesCima, &QToolButton::clicked, this, &TfrmParamRelatorio::btnNroCotacoesCimaClick);
  connect(btnNroCotacoesBaixo, &QToolButton::clicked, this, &TfrmParamRelatorio::btnNroCotacoesBaixoClick);
}

TfrmParamRelatorio::~TfrmParamRelatorio() = default;

void TfrmParamRelatorio::FinalizaLayout(int y)
{
  // Made after the member's fields, so that the tab order runs from the
  // panel through them to the check box and the buttons.
  if (m_param.Membro().exportar) {
    cboxExportar = new QCheckBox(QStringLiteral("Exportar para Excel"), this);
    cboxExportar->setObjectName(QStringLiteral("cboxExportar"));
    cboxExportar->setGeometry(106, y, 170, 22);
    cboxExportar->installEventFilter(this);
    connect(cboxExportar, &QCheckBox::clicked, this, &TfrmParamRelatorio::cboxExportarClick);
    y += 30;
  }
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  // Enter on a focused button presses it; the fields take Enter themselves.
  for (QPushButton *b : {btnOK, btnFechar})
    b->setAutoDefault(true);
  // Called with y = 100, the buttons stand at 104, or at 134 when the check box took 30 pixels
  // above them.
  m_y_botoes = y + 4;
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnFechar, &QPushButton::clicked, this, &TfrmParamRelatorio::btnFecharClick);
  // Esc is Fechar, which stores the inputs as the dialog's own close does.
  FechaComEsc(*this, [this] { btnFecharClick(); });
  AjustaLargura();
}

void TfrmParamRelatorio::AjustaLargura()
{
  // The fields' width, or more when the title bar needs it for the caption
  // (the market's name makes it long); the fields and the buttons stay
  // centred.
  constexpr int LarguraCampos = 300;
  const int largura = std::max(LarguraCampos, LegendasJanelas::Largura(*this));
  const int recuo = (largura - LarguraCampos) / 2;
  // Fields move by the difference from the last shift, so repeated calls do not add up: a width of
  // 360 gives a shift of 30, a second call at 360 moves nothing, and a return to 300 moves them
  // back by 30.
  if (recuo != m_recuo) {
    // Direct children only, since a nested widget already moves with its parent and would
    // otherwise shift twice.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
      if (!w->isWindow())
        w->move(w->x() + recuo - m_recuo, w->y());
    m_recuo = recuo;
  }
  // Placed from the width, which overrides the shift the loop gave the buttons. At 300, OK spans
  // 68 to 143 and "Fechar" 157 to 232, leaving equal margins.
  btnOK->setGeometry(largura / 2 - 82, m_y_botoes, 75, 25);
  btnFechar->setGeometry(largura / 2 + 7, m_y_botoes, 75, 25);
  setFixedSize(largura, m_y_botoes + 36);
}

void TfrmParamRelatorio::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance when a minimized window is
  // restored; running FormShow then would reset what the user had typed.
  if (!event->spontaneous()) {
    FormShow();
    // After the showing, which may widen the window for its caption.
    CentralizaNaJanelaPrincipal(this);
  }
}

void TfrmParamRelatorio::MostraTextos()
{
  // setText moves the caret and drops the selection even for the same text, so an unchanged field
  // is left alone.
  const auto poe = [](QLineEdit *e, const QString &texto) {
    if (e->text() != texto)
      e->setText(texto);
  };
  poe(medtData, m_param.data);
  poe(editDiasCotacoes, m_param.nro);
  poe(medtDatNroCotacoes, m_param.dat_nro);
  QPalette p = medtData->palette();
  p.setColor(QPalette::Text, m_param.data_desatualizada ? CorVermelha : CorVerde);
  medtData->setPalette(p);
}

// Has to come before the m_param call of a handler: otherwise that call works on old strings, and
// the following MostraTextos overwrites what the user typed.
void TfrmParamRelatorio::LeTextos()
{
  m_param.data = medtData->text();
  m_param.nro = editDiasCotacoes->text();
  m_param.dat_nro = medtDatNroCotacoes->text();
}

void TfrmParamRelatorio::FormShow()
{
  LeTextos();
  // The callback shows the panel as it stands midway through Mostra and lets the derived dialog
  // fill its fields; the MostraTextos further down picks up whatever is set after that step.
  const QString titulo = m_param.Mostra([this] {
    MostraTextos();
    MostraCampos();
  });
  setWindowTitle(titulo);
  // Comes after the title is set, because the width needed depends on the caption.
  AjustaLargura();
  MostraTextos();
  if (cboxExportar)
    cboxExportar->setChecked(false);
  // Comes before setFocus, since a disabled button cannot take the focus.
  HabilitaBotoes(true);
  btnOK->setFocus();
}

// The panel's step the handler runs, between the fields read and shown.
void TfrmParamRelatorio::Passo(void (TParamRelatorio::*passo)())
{
  LeTextos();
  (m_param.*passo)();
  MostraTextos();
}

// A field left: its check once (an error dialog it shows takes the focus
// too), the focus back on the field when it fails.
void TfrmParamRelatorio::SaiCampo(bool (TParamRelatorio::*sai)(), QLineEdit *campo)
{
  if (m_saindo)
    return;
  // Stays set through the check, so that eventFilter ignores the focus changes an error dialog
  // causes.
  m_saindo = true;
  LeTextos();
  const bool valido = (m_param.*sai)();
  MostraTextos();
  // Lowered before the focus goes back, so that eventFilter takes the return as a new entry and
  // runs the field's entry handler.
  m_saindo = false;
  if (!valido)
    campo->setFocus();
}

// A click in a date field: the picker's date, or the text selected.
void TfrmParamRelatorio::EscolheCampo(bool (TParamRelatorio::*escolhe)(), QLineEdit *campo)
{
  LeTextos();
  if ((m_param.*escolhe)()) {
    MostraTextos();
    campo->end(false);
  } else {
    // With no date accepted the texts are not rewritten; the selection lets the next typed digit
    // start the date over.
    campo->selectAll();
  }
}

// Entry handlers do not call MostraTextos, so a text changed by EntraData would not appear and
// would be overwritten at the next LeTextos.
void TfrmParamRelatorio::medtDataEnter()
{
  LeTextos();
  m_param.EntraData();
}

void TfrmParamRelatorio::medtDataExit() { SaiCampo(&TParamRelatorio::SaiData, medtData); }

void TfrmParamRelatorio::medtDataClick() { EscolheCampo(&TParamRelatorio::EscolheData, medtData); }

void TfrmParamRelatorio::medtDatNroCotacoesEnter()
{
  LeTextos();
  m_param.EntraDatNro();
}

void TfrmParamRelatorio::medtDatNroCotacoesExit() { SaiCampo(&TParamRelatorio::SaiDatNro, medtDatNroCotacoes); }

void TfrmParamRelatorio::medtDatNroCotacoesClick()
{
  EscolheCampo(&TParamRelatorio::EscolheDatNro, medtDatNroCotacoes);
}

void TfrmParamRelatorio::editDiasCotacoesEnter()
{
  // Moves the caret to the end without selecting; EditSemSelecao then takes this position as the
  // one to keep.
  editDiasCotacoes->end(false);
  LeTextos();
  m_param.EntraNro();
}

void TfrmParamRelatorio::editDiasCotacoesExit() { SaiCampo(&TParamRelatorio::SaiNro, editDiasCotacoes); }

void TfrmParamRelatorio::btnDataCimaClick() { Passo(&TParamRelatorio::DataCima); }

void TfrmParamRelatorio::btnDataBaixoClick() { Passo(&TParamRelatorio::DataBaixo); }

void TfrmParamRelatorio::btnUltimaClick() { Passo(&TParamRelatorio::Ultima); }

void TfrmParamRelatorio::btnNroCotacoesCimaClick() { Passo(&TParamRelatorio::NroCima); }

void TfrmParamRelatorio::btnNroCotacoesBaixoClick() { Passo(&TParamRelatorio::NroBaixo); }

// Connected to clicked, which setChecked does not emit, so unchecking the box here or in FormShow
// does not call this again.
void TfrmParamRelatorio::cboxExportarClick()
{
  // VerExcelInstalado tells the user itself.
  if (cboxExportar && cboxExportar->isChecked() && !VerExcelInstalado())
    cboxExportar->setChecked(false);
}

// No entry check runs on this path: the texts are handed over as they stand. A dialog that does
// not override ValoresParametros passes three zeros.
void TfrmParamRelatorio::btnFecharClick()
{
  LeTextos();
  m_param.GravaParamRelatorio(ValoresParametros());
  reject();
}

void TfrmParamRelatorio::HabilitaBotoes(bool habilita)
{
  btnOK->setEnabled(habilita);
  btnFechar->setEnabled(habilita);
}

bool TfrmParamRelatorio::HaCotacoesValidas(const std::function<void(TQuery &)> &selecao,
                                           const std::function<void(TQuery &)> &atribui)
{
  return HaCotacoes(m_param.ContaCotacoesValidas(selecao, atribui, [this](bool h) { HabilitaBotoes(h); }));
}

bool TfrmParamRelatorio::HaCotacoes(int contadas)
{
  // Any count but zero passes and leaves the buttons in their current state, so a caller that
  // turned them off must turn them on itself.
  if (contadas != 0)
    return true;
  HabilitaBotoes(true);
  Dialogs::Erro(ObtemMsgSemAcoes(g_parame.cod_mercado));
  medtData->setFocus();
  return false;
}

bool TfrmParamRelatorio::VerificaEntrada()
{
  LeTextos();
  const CampoRelatorio campo = m_param.VerificaEntrada();
  // Shown before the result is tested, because a failed check puts a valid value back and the
  // focus should land on the corrected text.
  MostraTextos();
  if (campo == CampoRelatorio::Nenhum)
    return true;
  // Gives the buttons back in case btnOKClick turned them off before the checks.
  HabilitaBotoes(true);
  FocaCampo(campo);
  return false;
}

void TfrmParamRelatorio::FocaCampo(CampoRelatorio campo)
{
  switch (campo) {
  case CampoRelatorio::Data: medtData->setFocus(); break;
  case CampoRelatorio::Nro: editDiasCotacoes->setFocus(); break;
  case CampoRelatorio::DatNro: medtDatNroCotacoes->setFocus(); break;
  case CampoRelatorio::Nenhum: break;
  }
}

bool TfrmParamRelatorio::eventFilter(QObject *objeto, QEvent *evento)
{
  const auto tipo = evento->type();
  if (tipo == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // On the check box Enter toggles it and Down keeps its normal meaning; on the fields both keys
    // move to the next control.
    if (objeto == cboxExportar && cboxExportar) {
      if (enter) {
        cboxExportar->click();
        return true;
      }
    } else if (enter || tecla == Qt::Key_Down) {
      // Moving the focus sends the field a FocusOut, so Enter runs the same exit check as Tab.
      // Returning true keeps the key from also reaching the dialog's default button.
      focusNextChild();
      return true;
    }
  } else if (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut) {
    // A dialog or popup of our own taking the focus is no entry or exit.
    const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
    // Without the reason test, switching to another program with a half-typed date would run the
    // exit check and show its error.
    if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && !m_saindo) {
      const bool entra = tipo == QEvent::FocusIn;
      if (objeto == medtData)
        entra ? medtDataEnter() : medtDataExit();
      else if (objeto == editDiasCotacoes)
        entra ? editDiasCotacoesEnter() : editDiasCotacoesExit();
      else if (objeto == medtDatNroCotacoes)
        entra ? medtDatNroCotacoesEnter() : medtDatNroCotacoesExit();
    }
  } else if (tipo == QEvent::MouseButtonRelease) {
    // The press has already focused the field and run its entry handler, so the picker opens on
    // the release, after EntraData or EntraDatNro.
    if (objeto == medtData)
      medtDataClick();
    else if (objeto == medtDatNroCotacoes)
      medtDatNroCotacoesClick();
  }
  // Focus and mouse events are not consumed, so the field's own handling follows the handlers
  // above, an order EditSemSelecao depends on.
  return QDialog::eventFilter(objeto, evento);
}
