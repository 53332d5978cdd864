#include "registers/common/TelaGradeEditavel.h"

#include "core/widgets/FechaComEsc.h"
#include "core/widgets/LimiteColunas.h"
#include "platform/Desktop.h"
#include "registers/common/MaiusculasDigitadas.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Fixed cells (the Item column) in the grid's button face.
const QColor kCorFixa(240, 240, 240);
// The cursor's cell frame: the grid has no range selection, so the current
// cell is marked by a frame instead of a highlight that would hide colours.
const QColor kCorCursor(0, 0, 0);

constexpr int kAlturaLinha = 18;
constexpr int kTamanhoFonte = 13;

QChar brancoMascara(const QString &mascara)
{
  const QString branco = mascara.section(QLatin1Char(';'), 2, 2);
  return branco.isEmpty() ? QLatin1Char('_') : branco.at(0);
}

bool teclaDeSeta(int tecla)
{
  return tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Left || tecla == Qt::Key_Right;
}

bool teclaEnter(int tecla)
{
  return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

}  // namespace

QString MascaraEntrada(const QString &mascara)
{
  if (mascara.isEmpty())
    return QString();
  const QString formato = mascara.section(QLatin1Char(';'), 0, 0);
  // The grid's places are optional where Qt's are required and the other
  // way round; its case marks are Qt's too.
  QString qt;
  for (int i = 0; i < formato.size(); ++i) {
    const QChar c = formato.at(i);
    switch (c.unicode()) {
    case '9': qt += QLatin1Char('0'); break;
    case '0': qt += QLatin1Char('9'); break;
    case '#': qt += QLatin1Char('#'); break;
    case 'L': qt += QLatin1Char('A'); break;
    case 'l': qt += QLatin1Char('a'); break;
    case 'A': qt += QLatin1Char('N'); break;
    case 'a': qt += QLatin1Char('n'); break;
    case 'C': qt += QLatin1Char('X'); break;
    case 'c': qt += QLatin1Char('x'); break;
    case '>': qt += QLatin1Char('>'); break;
    case '<': qt += QLatin1Char('<'); break;
    case '!': break;
    case '\\':
      if (i + 1 < formato.size())
        qt += QLatin1Char('\\') + formato.at(++i);
      break;
    default:
      if (QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\").contains(c))
        qt += QLatin1Char('\\');
      qt += c;
    }
  }
  return qt + QLatin1Char(';') + brancoMascara(mascara);
}

// ================================================================== model

TModeloGradeEditavel::TModeloGradeEditavel(TGradeEditavel &grade, QObject *parent)
    : TModeloLinhasGrade(parent), m_grade(grade)
{
  m_linhas = std::max(0, grade.RowCount() - 1);
}

int TModeloGradeEditavel::rowCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : m_linhas;
}

int TModeloGradeEditavel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : m_grade.ColCount();
}

QVariant TModeloGradeEditavel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= m_linhas || index.column() >= m_grade.ColCount())
    return {};
  const int linha = index.row() + 1;
  const int coluna = index.column();
  const bool existe = linha < m_grade.RowCount();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return m_grade.Celula(linha, coluna);
  case Qt::TextAlignmentRole:
    if (coluna == 0 || m_grade.Descricao().colunas.value(coluna).esquerda)
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
  case Qt::BackgroundRole: {
    if (coluna == 0)
      return kCorFixa;
    const QColor fundo = existe ? m_grade.CorCelula(linha, coluna).fundo : QColor();
    return fundo.isValid() ? QVariant(fundo) : QVariant();
  }
  case Qt::ForegroundRole: {
    const QColor fonte = existe && coluna > 0 ? m_grade.CorCelula(linha, coluna).fonte : QColor();
    return fonte.isValid() ? QVariant(fonte) : QVariant();
  }
  default:
    return {};
  }
}

QVariant TModeloGradeEditavel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= m_grade.ColCount())
      return {};
    if (role == Qt::DisplayRole)
      return m_grade.Celula(0, section);
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(Qt::AlignCenter);
    return {};
  }
  if (role == Qt::DisplayRole && section >= 0 && section < m_linhas)
    return section + 1;
  return {};
}

Qt::ItemFlags TModeloGradeEditavel::flags(const QModelIndex &index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the cell SelectCell switched the grid's editing on for.
  if (m_grade.EdicaoGrade() && index.row() + 1 == m_grade.Linha() && index.column() == m_grade.Coluna())
    f |= Qt::ItemIsEditable;
  return f;
}

bool TModeloGradeEditavel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (!index.isValid() || role != Qt::EditRole || index.row() + 1 >= m_grade.RowCount())
    return false;
  m_grade.DefineCelula(index.row() + 1, index.column(), value.toString());
  emit dataChanged(index, index);
  return true;
}

void TModeloGradeEditavel::Atualiza()
{
  AjustaLinhas(std::max(0, m_grade.RowCount() - 1), m_grade.ColCount());
  if (m_grade.ColCount() > 0)
    emit headerDataChanged(Qt::Horizontal, 0, m_grade.ColCount() - 1);
}

// ================================================================= editor

TDelegadoGradeEditavel::TDelegadoGradeEditavel(TfrmGradeEditavel &tela) : QStyledItemDelegate(&tela), m_tela(tela) {}

QWidget *TDelegadoGradeEditavel::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &index) const
{
  const TColunaGrade coluna = m_tela.Grade().Descricao().colunas.value(index.column());
  auto *editor = new QLineEdit(parent);
  editor->setFrame(false);
  editor->setAlignment(coluna.esquerda ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
  if (!coluna.mascara.isEmpty())
    editor->setInputMask(MascaraEntrada(coluna.mascara));
  if (coluna.mascara.isEmpty())
    LimitaCaracteres(editor, coluna.Limite());
  editor->installEventFilter(const_cast<TDelegadoGradeEditavel *>(this));
  m_tela.PreparaEditor(editor, index.column());
  m_tela.Grade().IniciaEdicao();
  return editor;
}

void TDelegadoGradeEditavel::setEditorData(QWidget *editor, const QModelIndex &index) const
{
  auto *linha = static_cast<QLineEdit *>(editor);
  // Only when it opens: the grid repaints its cells after every event and
  // must not take back what is being typed.
  if (linha->property("velbrookAberto").toBool())
    return;
  linha->setProperty("velbrookAberto", true);
  QString texto = index.data(Qt::EditRole).toString();
  const QString mascara = m_tela.Grade().Descricao().colunas.value(index.column()).mascara;
  // Blank places go back in as the mask's blank, so they stay where they were.
  if (!mascara.isEmpty())
    texto.replace(QLatin1Char(' '), brancoMascara(mascara));
  linha->setText(texto);
  // As the grid's editor: the text selected, so a typed key replaces it.
  linha->selectAll();
}

void TDelegadoGradeEditavel::setModelData(QWidget *editor, QAbstractItemModel *model,
                                          const QModelIndex &index) const
{
  auto *linha = static_cast<QLineEdit *>(editor);
  const QString mascara = m_tela.Grade().Descricao().colunas.value(index.column()).mascara;
  QString texto = linha->text();
  // The cell keeps the mask's literals and a blank in each empty place, as
  // the row checks and the masks' own texts expect ("02/24  ").
  if (!mascara.isEmpty())
    texto = linha->displayText().replace(brancoMascara(mascara), QLatin1Char(' '));
  model->setData(index, texto, Qt::EditRole);
  m_tela.Grade().TerminaEdicao();
}

void TDelegadoGradeEditavel::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
  m_tela.Grade().TerminaEdicao();
  QStyledItemDelegate::destroyEditor(editor, index);
}

void TDelegadoGradeEditavel::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
  QStyleOptionViewItem opcao(option);
  opcao.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  QStyledItemDelegate::paint(painter, opcao, index);
  if (index.row() + 1 == m_tela.Grade().Linha() && index.column() == m_tela.Grade().Coluna()) {
    painter->save();
    painter->setPen(kCorCursor);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }
}

bool TDelegadoGradeEditavel::eventFilter(QObject *objeto, QEvent *evento)
{
  auto *editor = qobject_cast<QLineEdit *>(objeto);
  if (editor && evento->type() == QEvent::KeyPress) {
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Up, Down and Enter leave the editor and reach the grid, as the grid's
    // own editor handed them on.
    if (tecla->key() == Qt::Key_Up || tecla->key() == Qt::Key_Down || teclaEnter(tecla->key())) {
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      QKeyEvent copia(QEvent::KeyPress, tecla->key(), tecla->modifiers(), tecla->text());
      QCoreApplication::sendEvent(m_tela.stgrGrade, &copia);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(objeto, evento);
}

// =================================================================== view

TVisaoGradeEditavel::TVisaoGradeEditavel(TfrmGradeEditavel &tela) : QTableView(&tela), m_tela(tela) {}

void TVisaoGradeEditavel::mousePressEvent(QMouseEvent *evento)
{
  m_celulaPressionada = currentIndex();
  // The grid moves its cursor first (SelectCell), then MouseDown runs; only
  // the left button moves it (the right one opens the popup, which selects
  // the cell itself when the row has a key).
  // The Item column is fixed: the cursor never goes there.
  if (evento->button() == Qt::LeftButton && indexAt(evento->position().toPoint()).column() != 0)
    QTableView::mousePressEvent(evento);
  m_tela.pressionaGrade(evento);
}

void TVisaoGradeEditavel::mouseReleaseEvent(QMouseEvent *evento)
{
  QTableView::mouseReleaseEvent(evento);
  m_tela.soltaGrade(evento);
  // A click on the cell that already had the cursor opens the grid's editor
  // where the grid edits that cell.
  const QModelIndex celula = indexAt(evento->position().toPoint());
  if (evento->button() == Qt::LeftButton && celula.isValid() && celula == m_celulaPressionada &&
      celula == currentIndex() && (model()->flags(celula) & Qt::ItemIsEditable) && state() != EditingState)
    edit(celula);
}

void TVisaoGradeEditavel::keyPressEvent(QKeyEvent *evento)
{
  if (m_tela.teclaGrade(evento))
    return;
  QTableView::keyPressEvent(evento);
  // Enter stays in the grid: the dialog's default button must not take it.
  if (teclaEnter(evento->key()))
    evento->accept();
  m_tela.Sincroniza();
}

void TVisaoGradeEditavel::keyReleaseEvent(QKeyEvent *evento)
{
  QTableView::keyReleaseEvent(evento);
  m_tela.TeclaSolta(evento);
  m_tela.Sincroniza();
}

void TVisaoGradeEditavel::wheelEvent(QWheelEvent *evento)
{
  m_tela.Grade().RodaMouse();
  m_tela.Sincroniza();
  QTableView::wheelEvent(evento);
}

void TVisaoGradeEditavel::contextMenuEvent(QContextMenuEvent *evento)
{
  m_tela.ContextPopup(viewport()->mapFrom(this, evento->pos()), evento->globalPos());
  evento->accept();
}

void TVisaoGradeEditavel::currentChanged(const QModelIndex &atual, const QModelIndex &anterior)
{
  QTableView::currentChanged(atual, anterior);
  m_tela.mudaCelula(atual);
}

QModelIndex TVisaoGradeEditavel::moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores)
{
  const QModelIndex destino = QTableView::moveCursor(acao, modificadores);
  if (destino.isValid() && destino.column() == 0)
    return model()->index(destino.row(), 1);
  return destino;
}

void TVisaoGradeEditavel::LargaEditor()
{
  if (state() != EditingState)
    return;
  // closeEditor takes the delegate's filter off first: the focus leaving the
  // editor commits nothing on the way out.
  if (QWidget *editor = indexWidget(currentIndex()))
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool TVisaoGradeEditavel::viewportEvent(QEvent *evento)
{
  if (evento->type() == QEvent::Enter)
    m_tela.DefineDica(QString());
  return QTableView::viewportEvent(evento);
}

// ================================================================= dialog

TfrmGradeEditavel::TfrmGradeEditavel(TDescricaoGrade descricao, const QString &nomeGrade,
                                     const QString &nomeCombo, int larguraCombo, QWidget *parent)
    : QDialog(parent), m_tabela(QStringLiteral("clids") + descricao.classe.mid(4))
{
  setObjectName(descricao.classe.mid(1));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  const bool atualiza = descricao.colunaAtualizacao >= 0;
  const bool lista = bool(descricao.lista);
  const QString tituloAtualizacao = descricao.colunas.value(descricao.colunaAtualizacao).titulo;
  m_grade = std::make_unique<TGradeEditavel>(std::move(descricao), m_tabela);

  QFont fonte = font();
  fonte.setPixelSize(kTamanhoFonte);

  // ----- tool buttons and popup menu
  auto botao = [this](const char *nome, const QStringList &icones, const QString &dica) {
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFixedSize(65, 25);
    b->setIcon(Desktop::Icone(icones));
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  const QStringList iconeIncluir{QStringLiteral("list-add")};
  const QStringList iconeExcluir{QStringLiteral("list-remove")};
  const QStringList iconeAtualizar{QStringLiteral("view-refresh"), QStringLiteral("edit-find-replace")};
  const QStringList iconeListar{QStringLiteral("document-print-preview"), QStringLiteral("document-print")};
  const QString legendaAtualizar = QStringLiteral("Atualizar a coluna \"") + tituloAtualizacao + QLatin1Char('"');
  btnIncluirAcao = botao("btnIncluirAcao", iconeIncluir, QStringLiteral("Incluir"));
  btnExcluirAcao = botao("btnExcluirAcao", iconeExcluir, QStringLiteral("Excluir"));
  if (atualiza)
    btnAtualizarAcao = botao("btnAtualizarAcao", iconeAtualizar, legendaAtualizar);
  if (lista)
    btnListarAcoes = botao("btnListarAcoes", iconeListar, QStringLiteral("Listar"));

  ppupGrade = new QMenu(this);
  ppupGrade->setObjectName(QStringLiteral("ppup") + objectName().mid(3));
  auto item = [this](const char *nome, const QStringList &icones, const QString &legenda) {
    QAction *a = ppupGrade->addAction(Desktop::Icone(icones), legenda);
    a->setObjectName(QString::fromLatin1(nome));
    return a;
  };
  miteIncluirAcao = item("miteIncluirAcao", iconeIncluir, QStringLiteral("&Incluir"));
  miteExcluirAcao = item("miteExcluirAcao", iconeExcluir, m_grade->Descricao().legendaExcluir);
  if (atualiza)
    miteAtualizarAcao = item("miteAtualizarAcao", iconeAtualizar, QLatin1Char('&') + legendaAtualizar);
  if (lista)
    miteListarAcoes = item("miteListarAcoes", iconeListar, QStringLiteral("&Listar"));
  connect(ppupGrade, &QMenu::aboutToShow, this, &TfrmGradeEditavel::ppupGradePopup);

  // ----- grid
  m_modelo = new TModeloGradeEditavel(*m_grade, this);
  m_delegado = new TDelegadoGradeEditavel(*this);
  stgrGrade = new TVisaoGradeEditavel(*this);
  stgrGrade->setObjectName(nomeGrade);
  stgrGrade->setFont(fonte);
  stgrGrade->setModel(m_modelo);
  stgrGrade->setItemDelegate(m_delegado);
  stgrGrade->setSelectionMode(QAbstractItemView::NoSelection);
  stgrGrade->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
  stgrGrade->setShowGrid(true);
  stgrGrade->setGridStyle(Qt::SolidLine);
  stgrGrade->setWordWrap(false);
  stgrGrade->setCornerButtonEnabled(false);
  stgrGrade->setTabKeyNavigation(false);
  stgrGrade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stgrGrade->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  stgrGrade->verticalHeader()->hide();
  stgrGrade->verticalHeader()->setMinimumSectionSize(kAlturaLinha);
  stgrGrade->verticalHeader()->setDefaultSectionSize(kAlturaLinha);
  stgrGrade->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView *titulos = stgrGrade->horizontalHeader();
  titulos->setFont(fonte);
  titulos->setHighlightSections(false);
  titulos->setSectionsClickable(false);
  titulos->setSectionResizeMode(QHeaderView::Fixed);
  titulos->setMinimumSectionSize(10);
  titulos->setFixedHeight(kAlturaLinha + 2);
  titulos->viewport()->installEventFilter(this);
  int largura = 0;
  for (int c = 0; c < m_grade->ColCount(); ++c) {
    const int w = m_grade->Descricao().colunas[c].largura;
    stgrGrade->setColumnWidth(c, w);
    largura += w;
  }
  stgrGrade->setToolTipDuration(-1);
  // The title row and 15 data rows, no horizontal scrolling.
  const int moldura = 2 * stgrGrade->frameWidth();
  stgrGrade->setFixedSize(largura + moldura + stgrGrade->verticalScrollBar()->sizeHint().width(),
                          titulos->height() + (kLinhasMinimasGrade - 1) * kAlturaLinha + moldura);

  // ----- in-place combo box (a child of the dialog, over the grid)
  cboxGrade = new QComboBox(this);
  cboxGrade->setObjectName(nomeCombo);
  cboxGrade->setFont(fonte);
  cboxGrade->setEditable(true);
  cboxGrade->setInsertPolicy(QComboBox::NoInsert);
  cboxGrade->setCompleter(nullptr);
  MaiusculasAoDigitar(cboxGrade);
  cboxGrade->resize(larguraCombo, cboxGrade->sizeHint().height());
  cboxGrade->hide();
  cboxGrade->installEventFilter(this);
  connect(cboxGrade, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_preenchendoCombo && m_comboAberto)
      m_grade->DefineAlterou();
  });

  // ----- OK and the footer
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setToolTip(QStringLiteral("Confirma..."));
  // Enter belongs to the grid and the combo box, never to a default button.
  btnOK->setAutoDefault(false);
  btnOK->setDefault(false);

  auto *botoes = new QHBoxLayout;
  botoes->setSpacing(2);
  for (QToolButton *b : {btnIncluirAcao, btnExcluirAcao, btnAtualizarAcao, btnListarAcoes})
    if (b)
      botoes->addWidget(b);
  botoes->addStretch();
  m_rodape = new QHBoxLayout;
  auto *baixo = new QHBoxLayout;
  baixo->addLayout(m_rodape);
  baixo->addStretch();
  baixo->addWidget(btnOK);
  auto *principal = new QVBoxLayout(this);
  principal->addLayout(botoes);
  principal->addWidget(stgrGrade);
  principal->addLayout(baixo);
  principal->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnIncluirAcao, &QToolButton::clicked, this, &TfrmGradeEditavel::btnIncluirAcaoClick);
  connect(btnExcluirAcao, &QToolButton::clicked, this, &TfrmGradeEditavel::btnExcluirAcaoClick);
  if (btnAtualizarAcao)
    connect(btnAtualizarAcao, &QToolButton::clicked, this, &TfrmGradeEditavel::btnAtualizarAcaoClick);
  if (btnListarAcoes)
    connect(btnListarAcoes, &QToolButton::clicked, this, &TfrmGradeEditavel::btnListarAcoesClick);
  connect(btnOK, &QPushButton::clicked, this, &TfrmGradeEditavel::btnOKClick);
  connect(miteIncluirAcao, &QAction::triggered, this, [this] {
    m_grade->Incluir();
    Sincroniza();
  });
  connect(miteExcluirAcao, &QAction::triggered, this, [this] { excluir(false); });
  if (miteAtualizarAcao)
    connect(miteAtualizarAcao, &QAction::triggered, this, [this] {
      m_grade->AtualizaColuna();
      Sincroniza();
    });
  if (miteListarAcoes)
    connect(miteListarAcoes, &QAction::triggered, this, [this] {
      m_grade->ListaRegistros();
      Sincroniza();
    });

  FechaComEsc(*this, [this] { FechaPorEsc(); });

  // FormCreate: no cell selected until the first showing.
  stgrGrade->selectionModel()->clear();
}

TfrmGradeEditavel::~TfrmGradeEditavel()
{
  // The view goes before the grid model it reads; the combo's focus loss on
  // the way out must not reach a grid model that is gone.
  cboxGrade->removeEventFilter(this);
  delete stgrGrade;
  stgrGrade = nullptr;
}

void TfrmGradeEditavel::DefineDica(const QString &dica)
{
  stgrGrade->setToolTip(dica);
}

QModelIndex TfrmGradeEditavel::indiceDaCelula(int linha, int coluna) const
{
  return m_modelo->index(linha - 1, coluna);
}

// ---------------------------------------------------------------- sync

void TfrmGradeEditavel::Sincroniza()
{
  if (!stgrGrade)
    return;
  m_modelo->Atualiza();
  const QModelIndex alvo = indiceDaCelula(m_grade->Linha(), m_grade->Coluna());
  if (alvo.isValid() && stgrGrade->currentIndex() != alvo && !stgrGrade->Editando())
    stgrGrade->setCurrentIndex(alvo);
  if (alvo.isValid())
    stgrGrade->scrollTo(alvo);

  // The grid's focus first, so a combo box the same step opened keeps it.
  if (m_grade->FocosGrade() != m_focosVistos) {
    m_focosVistos = m_grade->FocosGrade();
    stgrGrade->setFocus();
  }

  // Open, or asked for on another cell (a duplicate found while it was open).
  const QPoint celulaCombo(m_grade->ColunaCombo(), m_grade->LinhaCombo());
  if (m_grade->LinhaCombo() > 0 && (!m_comboAberto || celulaCombo != m_celulaCombo)) {
    m_comboAberto = true;
    m_celulaCombo = celulaCombo;
    m_preenchendoCombo = true;
    PreencheCombo(cboxGrade, m_grade->ColunaCombo());
    m_preenchendoCombo = false;
    LimitaCaracteres(cboxGrade->lineEdit(), m_grade->Descricao().colunas.value(m_grade->ColunaCombo()).Limite());
    PosicionaCombo();
    ComboEntra();
  } else if (m_grade->LinhaCombo() == 0 && m_comboAberto) {
    m_comboAberto = false;
    cboxGrade->hide();
  }
  stgrGrade->viewport()->update();
}

void TfrmGradeEditavel::mudaCelula(const QModelIndex &atual)
{
  if (!atual.isValid())
    return;
  m_grade->SelecionaCelula(atual.row() + 1, atual.column());
}

// --------------------------------------------------------------- events

void TfrmGradeEditavel::pressionaGrade(QMouseEvent *evento)
{
  const QModelIndex celula = stgrGrade->indexAt(evento->position().toPoint());
  if (celula.isValid() && evento->button() == Qt::LeftButton)
    m_grade->PressionaCelula(celula.row() + 1, celula.column());
  Sincroniza();
}

void TfrmGradeEditavel::soltaGrade(QMouseEvent *evento)
{
  const QModelIndex celula = stgrGrade->indexAt(evento->position().toPoint());
  const int linha = celula.isValid() ? celula.row() + 1 : 0;
  SoltaMouse(linha, celula.isValid() ? celula.column() : -1, evento->button());
  m_grade->SoltaMouse(linha, evento->button() == Qt::LeftButton);
  Sincroniza();
}

bool TfrmGradeEditavel::teclaGrade(QKeyEvent *evento)
{
  m_grade->Tecla(evento->key());
  if (TeclaDigitada(evento)) {
    Sincroniza();
    return true;
  }
  // The combo box opened on Enter: the grid neither edits nor moves.
  if (m_grade->LinhaCombo() > 0 && teclaEnter(evento->key())) {
    Sincroniza();
    return true;
  }
  // The row check moved the cursor (a failed check): the key goes no further.
  const QModelIndex alvo = indiceDaCelula(m_grade->Linha(), m_grade->Coluna());
  if ((teclaDeSeta(evento->key()) || teclaEnter(evento->key())) && alvo != stgrGrade->currentIndex()) {
    Sincroniza();
    return true;
  }
  return false;
}

bool TfrmGradeEditavel::eventFilter(QObject *objeto, QEvent *evento)
{
  if (stgrGrade && objeto == stgrGrade->horizontalHeader()->viewport() &&
      evento->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(evento);
    if (mouse->button() == Qt::LeftButton) {
      m_grade->ClicaTitulo(stgrGrade->horizontalHeader()->logicalIndexAt(mouse->position().toPoint()));
      Sincroniza();
    }
    return true;
  }
  if (objeto == cboxGrade) {
    if (evento->type() == QEvent::KeyPress && teclaEnter(static_cast<QKeyEvent *>(evento)->key())) {
      ComboSai();
      return true;
    }
    // Exit is focus moving to another control of the screen: not the combo's
    // own list opening, nor another window taking the focus.
    if (evento->type() == QEvent::FocusOut && m_comboAberto) {
      const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
      if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason && !cboxGrade->view()->isVisible())
        ComboSai();
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmGradeEditavel::ComboEntra()
{
  const int linha = m_grade->LinhaCombo() > 0 ? m_grade->LinhaCombo() : m_grade->Linha();
  const int coluna = m_grade->ColunaCombo() > 0 ? m_grade->ColunaCombo() : m_grade->Coluna();
  const QString texto = m_grade->Celula(linha, coluna).trimmed();
  int item = 0;
  if (m_grade->Coluna() == coluna && !texto.isEmpty()) {
    const int achado = cboxGrade->findText(texto, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (achado >= 0)
      item = achado;
  }
  m_preenchendoCombo = true;
  cboxGrade->setCurrentIndex(cboxGrade->count() > 0 ? item : -1);
  m_preenchendoCombo = false;
  // As a combo box entered: its text selected, so that a typed code
  // replaces the item shown instead of following it.
  if (cboxGrade->lineEdit())
    cboxGrade->lineEdit()->selectAll();
}

void TfrmGradeEditavel::ComboSai()
{
  if (!m_comboAberto)
    return;
  const int linha = m_grade->LinhaCombo();
  const int coluna = m_grade->ColunaCombo();
  if (linha > 0 && !AceitaCombo(linha, coluna, cboxGrade->currentText().trimmed())) {
    cboxGrade->setFocus();
    Sincroniza();
    return;
  }
  m_comboAberto = false;
  m_grade->FechaCombo();
  cboxGrade->hide();
  m_grade->FocaGrade();
  // A new row the box completed is checked at once, as leaving it would
  // check it: counted, it has its Item and nothing that follows drops it.
  if (linha > 0 && m_grade->Inserindo() && m_grade->Completa(linha) && linha == m_grade->Linha())
    m_grade->ValidaLinhas();
  Sincroniza();
}

void TfrmGradeEditavel::btnIncluirAcaoClick()
{
  m_grade->Incluir();
  Sincroniza();
}

void TfrmGradeEditavel::btnExcluirAcaoClick()
{
  excluir(true);
}

void TfrmGradeEditavel::largaEditores()
{
  stgrGrade->LargaEditor();
  if (m_comboAberto || m_grade->LinhaCombo() > 0) {
    // Closed before it is hidden, so its focus loss is no Exit.
    m_comboAberto = false;
    m_grade->FechaCombo();
    cboxGrade->hide();
  }
}

void TfrmGradeEditavel::excluir(bool peloBotao)
{
  // The row goes, and with it what was being typed over it: an editor left
  // open would hand its text to the row that moves up into its place.
  largaEditores();
  if (peloBotao)
    m_grade->ExcluirPeloBotao();
  else
    m_grade->Excluir();
  Sincroniza();
}

void TfrmGradeEditavel::btnAtualizarAcaoClick()
{
  m_grade->AtualizaColuna();
  Sincroniza();
}

void TfrmGradeEditavel::btnListarAcoesClick()
{
  m_grade->ListaRegistros();
  m_grade->FocaGrade();
  Sincroniza();
}

void TfrmGradeEditavel::btnOKClick()
{
  const bool fecha = m_grade->OK();
  Sincroniza();
  if (fecha)
    close();
}

bool TfrmGradeEditavel::ContextPopup(const QPoint &ponto, const QPoint &global)
{
  const QModelIndex celula = stgrGrade->indexAt(ponto);
  if (!celula.isValid())
    return false;
  const QStringList dados = m_grade->CelulasDados(celula.row() + 1);
  if (m_grade->Descricao().chave(dados).trimmed().isEmpty())
    return false;
  stgrGrade->setCurrentIndex(celula);
  Sincroniza();
  PopupAberto(celula.row() + 1);
  ppupGrade->popup(global);
  return true;
}

void TfrmGradeEditavel::ppupGradePopup()
{
  QString legenda;
  miteExcluirAcao->setEnabled(m_grade->PreparaPopup(legenda));
  miteExcluirAcao->setText(legenda);
}

// ------------------------------------------------------------ lifecycle

void TfrmGradeEditavel::FormShow()
{
  m_grade->Mostra();
  m_comboAberto = false;
  cboxGrade->hide();
  m_modelo->Atualiza();
  Sincroniza();
  stgrGrade->setFocus();
}

void TfrmGradeEditavel::FormClose()
{
  m_grade->Fecha();
  m_comboAberto = false;
  cboxGrade->hide();
  m_preenchendoCombo = true;
  if (cboxGrade->count() > 0)
    cboxGrade->setCurrentIndex(0);
  m_preenchendoCombo = false;
  DefineDica(QString());
  btnOK->setFocus();
}

void TfrmGradeEditavel::showEvent(QShowEvent *evento)
{
  QDialog::showEvent(evento);
  if (!evento->spontaneous()) {
    m_fechando = false;
    FormShow();
  }
}

void TfrmGradeEditavel::done(int resultado)
{
  // The close box and OK both end here; the frame's steps run once.
  if (isVisible() && !m_fechando) {
    m_fechando = true;
    FormClose();
  }
  QDialog::done(resultado);
}

void TfrmGradeEditavel::FechaPorEsc()
{
  // Nothing to lose: Esc leaves as the close box does. Otherwise it is OK,
  // whose question comes before anything is stored or dropped.
  if (Grade().TemAlteracao())
    btnOK->click();
  else
    reject();
}

// ------------------------------------------------------------ member hooks

void TfrmGradeEditavel::PreencheCombo(QComboBox *combo, int coluna)
{
  const QStringList itens = m_grade->Descricao().colunas.value(coluna).itens;
  if (itens.isEmpty())
    return;
  QStringList atuais;
  for (int i = 0; i < combo->count(); ++i)
    atuais << combo->itemText(i);
  if (atuais != itens) {
    combo->clear();
    combo->addItems(itens);
  }
}

void TfrmGradeEditavel::PosicionaCombo()
{
  const QModelIndex celula = indiceDaCelula(m_grade->LinhaCombo(), m_grade->ColunaCombo());
  stgrGrade->scrollTo(celula);
  const QRect area = stgrGrade->visualRect(celula);
  const QPoint canto = stgrGrade->viewport()->mapTo(this, area.topLeft());
  cboxGrade->setGeometry(QRect(canto, QSize(area.width() + 1, area.height() + 1)));
  cboxGrade->raise();
  cboxGrade->show();
  cboxGrade->setFocus();
}

bool TfrmGradeEditavel::AceitaCombo(int linha, int coluna, const QString &valor)
{
  m_grade->DefineCelula(linha, coluna, valor);
  return true;
}

void TfrmGradeEditavel::PopupAberto(int) {}

bool TfrmGradeEditavel::TeclaDigitada(QKeyEvent *)
{
  return false;
}

void TfrmGradeEditavel::TeclaSolta(QKeyEvent *) {}

void TfrmGradeEditavel::SoltaMouse(int, int, Qt::MouseButton) {}

void TfrmGradeEditavel::PreparaEditor(QLineEdit *, int) {}
