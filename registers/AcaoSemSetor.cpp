/*
 * Lists the stocks whose sector is null, lets a combo laid over the grid's last column give each
 * one a sector, and stores the choices on OK. FormShow reads the stocks into the model; a sector
 * enters the model when the combo is left, so OK first makes the combo leave and then gathers the
 * filled rows. The write goes to the local ACAO table alone or, for an administrator, also to
 * acao_setor on the remote connection. Cell clicks and typed letters also feed the clipboard, and
 * the menu turns the clicked cell into a web search. Closing passes through done, which resets the
 * screen's state for the next showing.
 */
#include "registers/AcaoSemSetor.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/ItensMenu.h"
#include "core/data/Tabelas.h"
#include "core/widgets/CombosCotacoes.h"
#include "core/widgets/FechaComEsc.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/LimiteColunas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "registers/TrocaSetor.h"
#include "registers/common/MaiusculasDigitadas.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// The first quote counts under the stock's own market condition, which is
// on its own row: it holds exactly when its market lists its market type.
bool tipoDoMercado(const QString &cod_tipo_mercado)
{
  // Trimmed and wrapped in quotes, the type is found only as a whole code of the condition: 'A'
  // does not match inside 'AB'. A blank type is refused before the lookup.
  const QString tipo = cod_tipo_mercado.trimmed();
  return !tipo.isEmpty()
         && ObtemSqlTipoMercado(ObtemIndiceMercado(tipo)).contains(QLatin1Char('\'') + tipo + QLatin1Char('\''));
}

// Widths in the order of the Coluna enum, 610 in total. The constructor repeats the same four
// numbers for the grid's minimum width and the dialog's size, so a change here must be made there
// too.
const int kLarguras[TModeloAcaoSemSetor::QtdColunas] = {47, 94, 157, 312};
constexpr int kAlturaLinha = 18;
// The grid's even rows, as the system's inactive border colour.
const QColor kCorLinhaPar(212, 208, 200);

}  // namespace

QList<t_linsem> SelecionaAcoesSemSetor()
{
  // The label of every stock in the same statement: its description and
  // kind, and its first quote for the new-stock mark, in place of two
  // statements per stock.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  // The loop below reads these columns by position, 0 to 4, so their order matters. The inner
  // select gives null for a stock that has no quote yet, and the stock is still listed.
  escreve(q, {"select b.COD_ACAO, b.DES_ACAO, b.COD_TIPO_ACAO, b.COD_TIPO_MERCADO,",
              "       (select min(a.DAT_ACAO) from COTACAO a where a.COD_ACAO = b.COD_ACAO) as DAT_ACAO",
              "  from ACAO b",
              " where b.IDF_SETOR is null",
              " order by b.COD_ACAO"});
  // Declared after the query and before Open, so it spans the whole read and is destroyed before
  // the query it was built with.
  const TLeituraUnidirecional umaVia(q);
  q.Open();
  QList<t_linsem> linhas;
  for (; !q.Eof(); q.Next()) {
    t_linsem l;
    l.cod_acao = q.Fields(0).AsString().trimmed();
    // Description EMPRESA and kind ON give "EMPRESA ON", or "EMPRESA ON *" with the mark below.
    // This text is for the grid only; the clipboard and the web search ask ObtemDesAcao instead.
    l.nom_acao = q.Fields(1).AsString().trimmed() + QLatin1Char(' ') + q.Fields(2).AsString().trimmed();
    const TCampo primeira = q.Fields(4);
    // The null test comes first so that a stock without quotes is never compared by date. The
    // limit day itself counts as new: with g_dat_acao_nova on the 10th, a first quote on the 10th
    // is marked and one on the 9th is not.
    if (!primeira.IsNull() && tipoDoMercado(q.Fields(3).AsString()) && primeira.AsDateTime() >= g_dat_acao_nova)
      l.nom_acao += QStringLiteral(" *");
    linhas << l;
  }
  return linhas;
}

namespace {

// Neither opens nor confirms a transaction and lets exceptions through: the caller decides whether
// the whole set of updates stands.
void gravaLocal(const QList<t_escsetor> &escolhas)
{
  // Each distinct sector is looked up once: choices in sectors A, B and A cost two lookups. The
  // key must be trimmed the same way here and in the update loop, because QHash::value answers 0
  // for a missing key.
  QHash<QString, int32_t> ids;
  for (const t_escsetor &e : escolhas)
    if (!ids.contains(e.des_setor.trimmed()))
      ids.insert(e.des_setor.trimmed(), ObtemIdfSetor(e.des_setor.trimmed()));
  // The text is written once and only the two parameters change from one choice to the next.
  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
  escreve(l, {"update ACAO",
              "   set IDF_SETOR = :IdfSetor",
              " where COD_ACAO = :CodAcao"});
  for (const t_escsetor &e : escolhas) {
    l.ParamByName(QStringLiteral("IdfSetor")).AsInteger(ids.value(e.des_setor.trimmed()));
    l.ParamByName(QStringLiteral("CodAcao")).AsString(e.cod_acao.trimmed());
    l.ExecSQL();
  }
}

// Works choice by choice, asking whether the code is already there and then updating or inserting.
// Like gravaLocal, it confirms nothing itself and lets exceptions reach the caller.
void publica(const QList<t_escsetor> &escolhas)
{
  // Two queries, one for the count and one for the write, so that rewriting the text of one leaves
  // the other alone.
  TQuery c{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR1")};
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  // Taken once before the loop, so all the rows of one publication carry the same date even if
  // midnight passes meanwhile.
  const TDateTime hoje = FromQDate(Clock::hoje());
  for (const t_escsetor &e : escolhas) {
    const bool existe = Existe(escreve(c, {"select count(*) as QTD",
                                           "  from acao_setor",
                                           " where cod_acao = :CodAcao"},
                                       "CodAcao", e.cod_acao.trimmed()));
    // The statement may change from update to insert between two choices, and acrescenta adds to
    // the text present, so the previous statement has to go first.
    r.SqlClear();
    if (existe) {
      acrescenta(r, {"update acao_setor",
                     "   set des_setor = :DesSetor, dat_inclusao = :DatInclusao",
                     " where cod_acao = :CodAcao"});
    } else {
      acrescenta(r, {"insert into acao_setor (cod_acao, des_setor, dat_inclusao)",
                     "  values (:CodAcao, :DesSetor, :DatInclusao)"});
    }
    // Both statements name the same three parameters, so one set of assignments serves either
    // branch; they come after the text because the parameters belong to it.
    r.ParamByName(QStringLiteral("CodAcao")).AsString(e.cod_acao.trimmed());
    r.ParamByName(QStringLiteral("DesSetor")).AsString(e.des_setor.trimmed());
    r.ParamByName(QStringLiteral("DatInclusao")).AsDate(hoje);
    r.ExecSQL();
  }
}

}  // namespace

// An administrator's choices go through GravaDoisBancos with both writes in one callback; the
// others need only a local transaction. An empty list is accepted: the loops simply have nothing
// to do.
bool GravaAcoesSemSetor(const QList<t_escsetor> &escolhas, bool publicar)
{
  if (publicar)
    return GravaDoisBancos("AtuAcaoSemSetor", [&] {
      // The local write comes first, so an exception in it stops the callback before the remote
      // table is touched.
      gravaLocal(escolhas);
      publica(escolhas);
    });
  try {
    // Declared inside the try, so on an exception the guard is destroyed unconfirmed before the
    // handler logs and shows its dialog. Confirma is reached only when every update has run.
    TGuardaTransacao local(dtmTabelas->ibtransAcoes());
    gravaLocal(escolhas);
    local.Confirma();
    return true;
  } catch (const Exception &e) {
    // The exception's own message goes to the log; the user gets a fixed text.
    GravaLogErroSistema(QStringLiteral("AtuAcaoSemSetor"), e.Message());
    Dialogs::Erro(QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde."));
    return false;
  }
}

QString LegendaSitePesquisa(const QString &nomeSite, const QString &texto)
{
  // Site name Exemplo and text ABC3 give: Abrir Site do Exemplo com "ABC3".
  return QStringLiteral("Abrir Site do ") + nomeSite + QStringLiteral(" com \"") + texto + QLatin1Char('"');
}

// "A & B" is appended as A%20%26%20B, so an ampersand in a description cannot start another
// argument of the query. The encoded bytes are plain ASCII, so the Latin-1 conversion loses
// nothing.
QString EnderecoPesquisa(const QString &pagina, const QString &texto)
{
  // The stock's text enters the address only percent-encoded.
  return pagina + QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

// ------------------------------------------------------------------ model

void TModeloAcaoSemSetor::Carrega(QList<t_linsem> linhas)
{
  // A full reset rather than row insertions, because the row count can stay at its minimum while
  // the contents change. It also makes the view drop its current cell, which FormShow sets again
  // after loading.
  beginResetModel();
  m_linhas = std::move(linhas);
  endResetModel();
}

void TModeloAcaoSemSetor::DefineSetor(int linha, const QString &setor)
{
  // Padding rows below the stocks are ignored, and an unchanged sector sends no signal. The new
  // value stays in memory until OK writes it.
  if (!Preenchida(linha) || m_linhas[linha].des_setor == setor)
    return;
  m_linhas[linha].des_setor = setor;
  const QModelIndex i = index(linha, ColSetor);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

QStringList TModeloAcaoSemSetor::Codigos() const
{
  // A code's position in this list is its row in the grid; the type-ahead relies on that when it
  // turns a match into a row.
  QStringList codigos;
  codigos.reserve(m_linhas.size());
  for (const t_linsem &l : m_linhas)
    codigos << l.cod_acao;
  return codigos;
}

int TModeloAcaoSemSetor::rowCount(const QModelIndex &pai) const
{
  if (pai.isValid())
    return 0;
  // The constant includes the header, hence the minus one: 5 stocks give 22 rows and 40 stocks
  // give 40.
  return std::max<int>(QtdMinimaLinhas - 1, static_cast<int>(m_linhas.size()));
}

int TModeloAcaoSemSetor::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : QtdColunas; }

QVariant TModeloAcaoSemSetor::data(const QModelIndex &indice, int papel) const
{
  if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= QtdColunas)
    return {};
  const int r = indice.row();
  switch (papel) {
  case Qt::DisplayRole:
  case Qt::EditRole: {
    // The rows that only fill up the grid show nothing, not even an item number.
    if (!Preenchida(r))
      return QString();
    const t_linsem &l = m_linhas.at(r);
    switch (indice.column()) {
    case ColItem:
      return PreencheEsquerda(QString::number(r + 1), 4);
    case ColAcao:
      return l.cod_acao;
    case ColDescricao:
      return l.nom_acao;
    case ColSetor:
      return l.des_setor;
    }
    return {};
  }
  case Qt::TextAlignmentRole:
    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
  // Row 0 counts as 1 and keeps the default colour, row 1 counts as 2 and is coloured. The padding
  // rows take part too, so the stripes run down the whole grid.
  case Qt::BackgroundRole:
    // The header is row 0 of the drawing: the second data row is even.
    if ((r + 1) % 2 == 0)
      return kCorLinhaPar;
    return {};
  }
  return {};
}

QVariant TModeloAcaoSemSetor::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
  // Anything outside the four columns goes to the base class, which also keeps the index into
  // titulos within range.
  if (orientacao != Qt::Horizontal || secao < 0 || secao >= QtdColunas)
    return QAbstractTableModel::headerData(secao, orientacao, papel);
  if (papel == Qt::DisplayRole) {
    // In the order of the Coluna enum: a new column needs a title here, a width in kLarguras and a
    // case in data. The literals are read as UTF-8 because of their accents.
    static const char *const titulos[QtdColunas] = {"Item", "Ação", "Descrição", "Setor"};
    return QString::fromUtf8(titulos[secao]);
  }
  if (papel == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop));
  return {};
}

// ------------------------------------------------------------------ screen

TfrmAcaoSemSetor::TfrmAcaoSemSetor() : TDialogoTela(QStringLiteral("frmAcaoSemSetor"), QStringLiteral("Ações Sem Setor"))
{
  // The widgets are built once, with an empty grid; FormShow loads the stocks and the sectors.
  modelo = new TModeloAcaoSemSetor(this);
  stgrAcaoSemSetor = new QTableView(this);
  stgrAcaoSemSetor->setObjectName(QStringLiteral("stgrAcaoSemSetor"));
  stgrAcaoSemSetor->setModel(modelo);
  stgrAcaoSemSetor->verticalHeader()->hide();
  // The minimum is lowered along with the default, since a style's own minimum height may be above
  // 18.
  stgrAcaoSemSetor->verticalHeader()->setMinimumSectionSize(kAlturaLinha);
  stgrAcaoSemSetor->verticalHeader()->setDefaultSectionSize(kAlturaLinha);
  stgrAcaoSemSetor->horizontalHeader()->setFixedHeight(kAlturaLinha + 2);
  stgrAcaoSemSetor->horizontalHeader()->setSectionsClickable(false);
  for (int c = 0; c < TModeloAcaoSemSetor::QtdColunas; ++c)
    stgrAcaoSemSetor->setColumnWidth(c, kLarguras[c]);
  // The user cannot resize the columns: the combo takes the cell's rectangle once, when it is
  // placed, and would not follow a column that changed width.
  stgrAcaoSemSetor->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  stgrAcaoSemSetor->setSelectionMode(QAbstractItemView::SingleSelection);
  stgrAcaoSemSetor->setSelectionBehavior(QAbstractItemView::SelectItems);
  // The view never opens an editor of its own; a sector changes only through the combo.
  stgrAcaoSemSetor->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stgrAcaoSemSetor->setContextMenuPolicy(Qt::CustomContextMenu);
  stgrAcaoSemSetor->setWordWrap(false);
  // This gives 610 + 24 = 634 by 23 * 18 + 4 = 418, room for the header and the 22 minimum rows.
  stgrAcaoSemSetor->setMinimumSize(47 + 94 + 157 + 312 + 24, 23 * kAlturaLinha + 4);

  // A child of the viewport, not of the dialog, because visualRect answers in viewport coordinates
  // and posicionaCombo uses them unchanged.
  cboxDesSetor = new QComboBox(stgrAcaoSemSetor->viewport());
  cboxDesSetor->setObjectName(QStringLiteral("cboxDesSetor"));
  cboxDesSetor->setEditable(true);
  // Text typed by the user never becomes an item of the list; cboxDesSetorExit decides whether it
  // is a registered sector.
  cboxDesSetor->setInsertPolicy(QComboBox::NoInsert);
  cboxDesSetor->setMaxVisibleItems(16);
  LimitaAsColunas(cboxDesSetor, {u"SETOR.DES_SETOR"});
  cboxDesSetor->hide();
  MaiusculasAoDigitar(cboxDesSetor);

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnClassifica = new QPushButton(QStringLiteral("Classifica"), this);
  btnClassifica->setObjectName(QStringLiteral("btnClassifica"));
  btnClassifica->setToolTip(QStringLiteral("Abre o link de classificação setorial"));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then click
  // one of them.
  btnOK->setAutoDefault(false);
  btnClassifica->setAutoDefault(false);

  pmnuAcaoSemSetor = new QMenu(this);
  pmnuAcaoSemSetor->setObjectName(QStringLiteral("pmnuAcaoSemSetor"));
  // Only the starting caption: stgrAcaoSemSetorMenu replaces it when a code or a description is
  // under the mouse.
  mnuAbrirSite = pmnuAcaoSemSetor->addAction(
      QStringLiteral("Abrir Site do ") + Settings::value(Settings::PaginaPesquisaNome));
  mnuAbrirSite->setObjectName(QStringLiteral("mnuAbrirSite"));

  tmrMontaPalavra = new QTimer(this);
  tmrMontaPalavra->setObjectName(QStringLiteral("tmrMontaPalavra"));
  // Fires once per start, and each accepted key starts it again, so a timeout means that the
  // typing has paused.
  tmrMontaPalavra->setSingleShot(true);
  tmrMontaPalavra->setTimerType(Qt::PreciseTimer);
  tmrMontaPalavra->setInterval(g_vlr_intervalo_digitacao);

  auto *botoes = new QHBoxLayout;
  botoes->addWidget(btnClassifica);
  botoes->addStretch();
  botoes->addWidget(btnOK);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(stgrAcaoSemSetor);
  layout->addLayout(botoes);
  resize(47 + 94 + 157 + 312 + 50, 23 * kAlturaLinha + 70);

  // Each object is watched for its own events: the viewport receives the wheel, the view the keys,
  // and the combo and its line edit the focus changes and Enter.
  stgrAcaoSemSetor->viewport()->installEventFilter(this);
  stgrAcaoSemSetor->installEventFilter(this);
  cboxDesSetor->installEventFilter(this);
  cboxDesSetor->lineEdit()->installEventFilter(this);
  connect(btnOK, &QPushButton::clicked, this, &TfrmAcaoSemSetor::btnOKClick);
  // Esc is OK: the chosen sectors are asked about, never dropped.
  FechaComEsc(*this, [this] { btnOKClick(); });
  connect(btnClassifica, &QPushButton::clicked, this, &TfrmAcaoSemSetor::btnClassificaClick);
  connect(mnuAbrirSite, &QAction::triggered, this, &TfrmAcaoSemSetor::mnuAbrirSiteClick);
  connect(tmrMontaPalavra, &QTimer::timeout, this, &TfrmAcaoSemSetor::tmrMontaPalavraTimer);
  // Pressed comes with the button going down and places the combo; clicked follows on release and
  // copies the text.
  connect(stgrAcaoSemSetor, &QAbstractItemView::pressed, this, &TfrmAcaoSemSetor::stgrAcaoSemSetorMouseDown);
  connect(stgrAcaoSemSetor, &QAbstractItemView::clicked, this, &TfrmAcaoSemSetor::stgrAcaoSemSetorClick);
  connect(stgrAcaoSemSetor, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { stgrAcaoSemSetorMenu(stgrAcaoSemSetor->indexAt(p)); });
  // Connected after setModel, which gives the view a new selection model; a connection made
  // earlier would watch the wrong one.
  connect(stgrAcaoSemSetor->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &atual) {
            if (atual.isValid())
              m_idc_selecionou = true;
          });
}

void TfrmAcaoSemSetor::done(int resultado)
{
  // Accept, reject and closing the window all end in done, so the cleanup sits here. It runs
  // before the base call ends the dialog.
  FormClose();
  QDialog::done(resultado);
}

bool TfrmAcaoSemSetor::eventFilter(QObject *objeto, QEvent *e)
{
  // The event is not consumed: the combo is put away first and the view then scrolls as usual.
  if (objeto == stgrAcaoSemSetor->viewport() && e->type() == QEvent::Wheel)
    stgrAcaoSemSetorWheel();
  else if (objeto == stgrAcaoSemSetor && e->type() == QEvent::KeyPress) {
    // The view's own search by the first letters would move the row under
    // the type-ahead's feet.
    const auto *k = static_cast<QKeyEvent *>(e);
    // Only the press is swallowed; the release still arrives below and feeds the type-ahead.
    // Arrows, and letters pressed with Ctrl or Alt, keep their normal effect.
    const bool digitoLetra = (k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9) || (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z);
    if (digitoLetra && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return true;
  } else if (objeto == stgrAcaoSemSetor && e->type() == QEvent::KeyRelease) {
    const auto *k = static_cast<QKeyEvent *>(e);
    // A key held down counts as one letter, because the releases made by auto-repeat are skipped.
    if (!k->isAutoRepeat())
      stgrAcaoSemSetorKeyUp(k->key());
  } else if (objeto == cboxDesSetor || objeto == cboxDesSetor->lineEdit()) {
    if (e->type() == QEvent::FocusOut) {
      const auto *f = static_cast<QFocusEvent *>(e);
      // The combo's own list takes the focus while it is open, and another
      // window's activation leaves the combo where it was.
      const bool fora = f->reason() != Qt::PopupFocusReason && f->reason() != Qt::ActiveWindowFocusReason;
      // Focus passing between the combo and its own line edit is not an exit, so both are checked.
      if (fora && !cboxDesSetor->hasFocus() && !cboxDesSetor->lineEdit()->hasFocus())
        cboxDesSetorExit();
    } else if (e->type() == QEvent::KeyPress) {
      const auto *k = static_cast<QKeyEvent *>(e);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // Enter never reaches the dialog's buttons from here: it steps
        // right, as the Right arrow does.
        QKeyEvent direita(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        // sendEvent delivers at once, so an event on the stack is enough. It passes through this
        // same filter, but as Right it does not match the Enter test and cannot loop.
        QCoreApplication::sendEvent(cboxDesSetor->lineEdit(), &direita);
        return true;
      }
    }
  }
  return QDialog::eventFilter(objeto, e);
}

void TfrmAcaoSemSetor::FormShow()
{
  modelo->Limpa();
  // Must run before SelecionaAcoesSemSetor, which compares first quotes with this limit. It counts
  // back from the latest quote: a parameter of 30 asks for -30 business days. Without quote dates
  // the limit keeps its previous value.
  if (g_dat_cot_maxima != 0 && g_dat_cot_minima != 0)
    g_dat_acao_nova = SomaDiasUteis(static_cast<SmallInt>(-g_parame.nro_acoes_novas), QStringLiteral("N"),
                                    g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
  modelo->Carrega(SelecionaAcoesSemSetor());
  // The sectors are read only while the list is empty; later showings reuse it.
  if (cboxDesSetor->count() == 0)
    PreencheComboSetores(QStringLiteral("S"), cboxDesSetor);
  stgrAcaoSemSetor->scrollToTop();
  // Row 0 exists even when there are no stocks, because of the padding rows, so the combo always
  // has a cell to stand on; DefineSetor ignores a choice made over padding.
  const QModelIndex primeira = modelo->index(0, TModeloAcaoSemSetor::ColSetor);
  stgrAcaoSemSetor->setCurrentIndex(primeira);
  // No item chosen: the list opens on none of them.
  cboxDesSetor->setCurrentIndex(-1);
  cboxDesSetor->setEditText(QString());
  posicionaCombo(primeira);
}

void TfrmAcaoSemSetor::FormClose()
{
  // A timeout still pending would look for the word in a grid already emptied.
  tmrMontaPalavra->stop();
  m_digitacao.Limpa();
  try {
    // A failing commit is logged and goes no further, so that the flag below is still cleared.
    if (dtmTabelas && dtmTabelas->ibtransAcoes().InTransaction())
      dtmTabelas->ibtransAcoes().CommitRetaining();
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("FormClose"), e.Message());
  }
  // The quote import waits on this flag.
  g_idc_tela_aberta = false;
  // Set before hide: hiding a focused combo makes it lose the focus, and cboxDesSetorExit then
  // returns at once instead of writing to the model.
  m_linha_combo = -1;
  cboxDesSetor->hide();
  stgrAcaoSemSetor->setToolTip(QString());
  modelo->Limpa();
  // Forgotten so that the next showing copies the same code again on its first click.
  m_cod_copiado.clear();
  btnOK->setFocus();
}

void TfrmAcaoSemSetor::posicionaCombo(const QModelIndex &indice)
{
  const QRect r = stgrAcaoSemSetor->visualRect(indice);
  // Remembers which row cboxDesSetorExit will write to, whatever cell is current by then. The
  // extra pixel in the size below covers the cell's grid lines.
  m_linha_combo = indice.row();
  cboxDesSetor->setGeometry(r.left(), r.top(), r.width() + 1, r.height() + 1);
  cboxDesSetor->show();
  cboxDesSetor->raise();
  cboxDesSetor->setFocus();
}

void TfrmAcaoSemSetor::stgrAcaoSemSetorMouseDown(const QModelIndex &indice)
{
  if (!indice.isValid())
    return;
  // The cell used is the view's current one; the argument only tells that the press hit a cell.
  const QModelIndex atual = stgrAcaoSemSetor->currentIndex();
  // The combo appears only on a stock's sector cell, and after a wheel turn only once a cell has
  // been selected again.
  if (!modelo->Preenchida(atual.row()) || !m_idc_selecionou || atual.column() != TModeloAcaoSemSetor::ColSetor)
    return;
  // The cell's sector; over an empty cell the combo stays empty, so that a
  // click, or opening the list, changes nothing until the user picks one.
  const QString setor = modelo->Setor(atual.row());
  const int i = setor.isEmpty() ? -1 : cboxDesSetor->findText(setor, Qt::MatchExactly);
  cboxDesSetor->setCurrentIndex(i);
  if (i < 0)
    cboxDesSetor->setEditText(QString());
  posicionaCombo(atual);
}

void TfrmAcaoSemSetor::cboxDesSetorExit()
{
  // With no row under the combo there is nothing to store. This also ends the repeated calls that
  // its own loss of focus causes.
  if (m_linha_combo < 0)
    return;
  const int linha = m_linha_combo;
  // Cleared before hide and setFocus below, since both can send a FocusOut that comes back here
  // through eventFilter.
  m_linha_combo = -1;
  const QString texto = cboxDesSetor->currentText();
  // A registered sector goes into the row; an erased or unknown text empties it, which is how the
  // user takes back an earlier choice.
  if (!texto.isEmpty() && ExisteSetor(texto))
    modelo->DefineSetor(linha, texto);
  else {
    cboxDesSetor->setCurrentIndex(0);
    modelo->DefineSetor(linha, QString());
  }
  cboxDesSetor->hide();
  stgrAcaoSemSetor->setFocus();
}

void TfrmAcaoSemSetor::stgrAcaoSemSetorWheel()
{
  // Stores the combo's sector in its row before the view scrolls that row away.
  if (cboxDesSetor->isVisible())
    cboxDesSetorExit();
  cboxDesSetor->hide();
  m_idc_selecionou = false;
}

void TfrmAcaoSemSetor::copiaParaPesquisa(int linha, int coluna)
{
  const QString codigo = modelo->Codigo(linha);
  // A padding row or an invalid index has an empty code and leaves the clipboard as it is.
  if (codigo.isEmpty() || codigo == m_cod_copiado)
    return;
  m_cod_copiado = codigo;
  // The description is asked for by code because the grid's label also carries the kind and the
  // new-stock mark.
  if (coluna == TModeloAcaoSemSetor::ColAcao)
    CopiaAreaTransferencia(codigo);
  else if (coluna == TModeloAcaoSemSetor::ColDescricao)
    CopiaAreaTransferencia(ObtemDesAcao(codigo));
}

void TfrmAcaoSemSetor::stgrAcaoSemSetorClick(const QModelIndex &indice)
{
  if (indice.isValid())
    copiaParaPesquisa(indice.row(), indice.column());
}

bool TfrmAcaoSemSetor::stgrAcaoSemSetorMenu(const QModelIndex &indice, bool mostra)
{
  // Code and column are kept in members because popup returns at once and mnuAbrirSiteClick runs
  // later. An invalid index has row -1, which gives an empty code and no menu.
  m_cod_clicado = modelo->Codigo(indice.row());
  m_col_clicada = indice.isValid() ? indice.column() : -1;
  if (m_cod_clicado.isEmpty())
    return false;
  copiaParaPesquisa(indice.row(), m_col_clicada);
  const QString site = Settings::value(Settings::PaginaPesquisaNome);
  if (m_col_clicada == TModeloAcaoSemSetor::ColAcao)
    mnuAbrirSite->setText(LegendaSitePesquisa(site, m_cod_clicado));
  else if (m_col_clicada == TModeloAcaoSemSetor::ColDescricao)
    mnuAbrirSite->setText(LegendaSitePesquisa(site, ObtemDesAcao(m_cod_clicado)));
  if (mostra)
    pmnuAcaoSemSetor->popup(QCursor::pos());
  return true;
}

void TfrmAcaoSemSetor::mnuAbrirSiteClick()
{
  // Works from the remembered cell, not from the caption. On the Item and Setor columns there is
  // nothing to search for and no page opens.
  QString texto;
  if (m_col_clicada == TModeloAcaoSemSetor::ColAcao)
    texto = m_cod_clicado;
  else if (m_col_clicada == TModeloAcaoSemSetor::ColDescricao)
    texto = ObtemDesAcao(m_cod_clicado);
  else
    return;
  ShellOpen::AbreEndereco(EnderecoPesquisa(Settings::value(Settings::PaginaPesquisa), texto));
}

void TfrmAcaoSemSetor::stgrAcaoSemSetorKeyUp(int tecla)
{
  // Starting a running timer sets it back to zero: with an interval of 500, keys accepted at 0,
  // 300 and 600 end the word at 1100.
  if (m_digitacao.Tecla(tecla))
    tmrMontaPalavra->start(g_vlr_intervalo_digitacao);
}

void TfrmAcaoSemSetor::tmrMontaPalavraTimer()
{
  const QString palavra = m_digitacao.ConcluiNoTimer(*tmrMontaPalavra);
  if (palavra.isEmpty())
    return;
  // A negative result means no stock matched, and the current cell stays where it was.
  const int linha = TDigitacaoGrade::Localiza(modelo->Codigos(), palavra);
  if (linha >= 0) {
    const QModelIndex codigo = modelo->index(linha, TModeloAcaoSemSetor::ColAcao);
    stgrAcaoSemSetor->scrollTo(codigo, QAbstractItemView::PositionAtTop);
    stgrAcaoSemSetor->setCurrentIndex(codigo);
    // Set by hand because setCurrentIndex sends no currentChanged when that cell is already the
    // current one.
    m_idc_selecionou = true;
  }
  const QModelIndex atual = stgrAcaoSemSetor->currentIndex();
  copiaParaPesquisa(atual.row(), atual.column());
}

void TfrmAcaoSemSetor::btnClassificaClick()
{
  const QString link = ObtemLinkClasSetor();
  if (!link.isEmpty())
    ShellOpen::AbreEndereco(link);
}

void TfrmAcaoSemSetor::btnOKClick()
{
  // The combo may still hold a choice that has not reached the model; leaving it here puts that
  // choice among the rows read below.
  if (cboxDesSetor->isVisible())
    cboxDesSetorExit();
  bool algum = false;
  QList<t_escsetor> escolhas;
  for (const t_linsem &l : modelo->Linhas()) {
    if (l.des_setor.trimmed().isEmpty())
      continue;
    // Set for any row with a sector, while the list takes only sectors still registered: the
    // question depends on the first, the write on the second.
    algum = true;
    if (ExisteSetor(l.des_setor))
      escolhas << t_escsetor{l.cod_acao, l.des_setor};
  }
  // With nothing chosen the screen closes without a question; answering no closes it too, and
  // nothing is written.
  if (!algum || !Dialogs::Confirmacao(QStringLiteral("Confirma as alterações realizadas?"))) {
    reject();
    return;
  }
  bool gravou = false;
  {
    // The inner block ends the wait message before the screen closes.
    TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Atualizando ações..."));
    gravou = GravaAcoesSemSetor(escolhas, VerUsuarioAdministrador());
  }
  if (!gravou)
    return;  // the choices stay on the grid for another try
  // The stock register refreshes nothing: Cancel either way.
  reject();
}
