// Shared routines of unit Global that work on widgets: report labels, the
// screen's scaling, the clipboard, grids and combo boxes, the file dialog's
// view and the month/year dialog.

#include "core/widgets/GlobalRotinasTela.h"

#include "platform/Dialogs.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cmath>

// ------------------------------------------------------- labels and screen

QString ObtemTituloRanking(SmallInt tipo, QLabel *label)
{
  QString titulo;
  QColor cor;
  switch (tipo) {
  case 0:
    titulo = QStringLiteral("10 Melhores");
    cor = QColor(0, 128, 0);
    break;
  case 1:
    titulo = QStringLiteral("10 Piores");
    cor = QColor(255, 0, 0);
    break;
  default:
    // An unknown kind leaves before the label is touched, so the label keeps its last colour.
    return QString();
  }
  // The colour goes into a copy of the label's own palette, so its other roles stay as they were.
  // A null label is allowed when only the title is wanted.
  if (label) {
    QPalette paleta = label->palette();
    paleta.setColor(QPalette::WindowText, cor);
    label->setPalette(paleta);
  }
  return titulo;
}

double ObtemFatorEscala()
{
  const QScreen *tela = QGuiApplication::primaryScreen();
  return tela ? tela->devicePixelRatio() : 1.0;
}

void CopiaAreaTransferencia(const QString &texto)
{
  // No clipboard without a graphical application; nothing to report then.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return;
  if (QClipboard *area = QGuiApplication::clipboard())
    area->setText(texto.trimmed());
}

// -------------------------------------------------------------------- grids

void SelecionaCelulaGrade(QTableWidget *grade, int coluna, int linha)
{
  grade->setFocus();
  // The arguments swap here: this routine takes column then row, while Qt takes row then column.
  grade->setCurrentCell(linha, coluna, QItemSelectionModel::ClearAndSelect);
}

void LimpaSelecaoGrade(QTableWidget *grade)
{
  // Clearing the selection model drops the current cell too; the grid's clearSelection would leave
  // it in place.
  grade->selectionModel()->clear();
}

void LimpaGrade(QTableWidget *grade)
{
  for (int linha = 1; linha < grade->rowCount(); ++linha)
    for (int coluna = 0; coluna < grade->columnCount(); ++coluna)
      if (QTableWidgetItem *celula = grade->item(linha, coluna))
        celula->setText(QString());
}

void PosicionaComboGrade(QWidget *form, QTableWidget *grade, QComboBox *combo)
{
  const QModelIndex atual = grade->currentIndex();
  if (!atual.isValid())
    return;
  // The cell's rectangle, mapped from the grid's viewport, already accounts
  // for the grid's frame and headers; one more pixel each way covers the
  // grid lines.
  const QRect celula = grade->visualRect(atual);
  // mapTo needs `form` to be an ancestor of the grid. The combo's geometry is relative to its own
  // parent, so when that is another widget inside `form` the corner is mapped once more.
  QPoint canto = grade->viewport()->mapTo(form, celula.topLeft());
  if (QWidget *pai = combo->parentWidget(); pai && pai != form)
    canto = pai->mapFrom(form, canto);
  combo->setGeometry(QRect(canto, QSize(celula.width() + 1, celula.height() + 1)));
  combo->raise();
  combo->show();
  combo->setFocus();
}

void SimulaCliqueGrade(QTableWidget *grade, int coluna, int linha)
{
  // A row or column outside the grid gives an invalid index, and then no event is sent.
  const QModelIndex celula = grade->model()->index(linha, coluna);
  if (!celula.isValid())
    return;
  QWidget *area = grade->viewport();
  const QPointF local = grade->visualRect(celula).topLeft();
  const QPointF global = area->mapToGlobal(local);
  QMouseEvent pressiona(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers at once, so whatever the grid does on the press has run before the release
  // is sent, and both are done when this routine returns.
  QCoreApplication::sendEvent(area, &pressiona);
  // The release reports no button held, since the left one is already up by then.
  QMouseEvent solta(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(area, &solta);
}

Word ObtemIndiceCombo(QComboBox *combo, const QString &texto)
{
  const int indice = combo->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Word has no negative values, so findText's -1 becomes 65535; a caller has to test for that
  // before using the answer as an index.
  return indice < 0 ? Word{65535} : static_cast<Word>(indice);
}

namespace {

// The detail columns as wide as their titles and the folder's entries, the
// dialog widened (up to the screen) until they all show whole.
void ajustaColunas(QFileDialog *dialogo)
{
  // Looks up the detail view inside Qt's own file dialog by its object name; when there is no such
  // child, nothing is fitted.
  auto *lista = dialogo->findChild<QTreeView *>(QStringLiteral("treeView"));
  if (!lista || dialogo->viewMode() != QFileDialog::Detail)
    return;
  // Before it shows, the dialog is laid out at the size it will open with.
  if (!dialogo->isVisible() && !dialogo->testAttribute(Qt::WA_Resized))
    dialogo->resize(dialogo->sizeHint());
  // Brings the child widgets to their final sizes first; otherwise the list width read below could
  // be an outdated one.
  if (QLayout *disposicao = dialogo->layout())
    disposicao->activate();
  QHeaderView *cabecalho = lista->header();
  for (int c = 0; c < cabecalho->count(); ++c)
    if (!cabecalho->isSectionHidden(c))
      lista->resizeColumnToContents(c);
  // For example, columns of 620 pixels, a 16 pixel scroll bar and a frame of 1 on each side need
  // 638. A list 500 wide lacks 138, so a dialog 700 wide grows to 838, or to the screen's
  // available width if that is less.
  const int necessaria = cabecalho->length() + lista->verticalScrollBar()->sizeHint().width()
                         + 2 * lista->frameWidth();
  const int falta = necessaria - lista->width();
  if (falta <= 0)
    return;
  int largura = dialogo->width() + falta;
  if (const QScreen *tela = dialogo->screen())
    largura = std::min(largura, tela->availableGeometry().width());
  dialogo->resize(largura, dialogo->height());
}

}  // namespace

void AlteraModoExibicaoArquivos(QFileDialog *dialogo, const QString &modo)
{
  // The file dialog knows two views: the detailed one and the plain list,
  // which stands in for the icon, tile and thumbnail views.
  if (modo == u"Detalhes") {
    dialogo->setViewMode(QFileDialog::Detail);
    // The entries arrive from a thread after the folder changed: the columns
    // are fitted again each time a folder has loaded.
    auto *modelo = dialogo->findChild<QFileSystemModel *>();
    // The property marks a dialog already connected, so choosing the detail view again does not
    // add a second connection and fit the columns twice for each load.
    if (modelo && !dialogo->property("velbrook_colunas").toBool()) {
      dialogo->setProperty("velbrook_colunas", true);
      // Queued, so the fit runs from the event loop, after the model has finished emitting. With
      // the dialog as context, the connection ends with it and the captured pointer is not used
      // afterwards.
      QObject::connect(modelo, &QFileSystemModel::directoryLoaded, dialogo,
                       [dialogo] { ajustaColunas(dialogo); }, Qt::QueuedConnection);
    }
    // Fits the entries already there, for which no further load signal may come.
    ajustaColunas(dialogo);
  } else if (modo == u"Lista" || modo == u"Ícones" || modo == u"Lado a lado"
           || modo == u"Miniaturas")
    dialogo->setViewMode(QFileDialog::List);
}

// --------------------------------------------------------- month/year dialog

bool EditaMesAno(QString &texto)
{
  constexpr int largura = 200, altura = 150, larguraBotao = 85, espaco = 3;
  QDialog dialogo;
  dialogo.setWindowTitle(QStringLiteral("Alterar"));
  QFont fonte = dialogo.font();
  fonte.setPointSize(10);
  dialogo.setFont(fonte);
  dialogo.setFixedSize(largura, altura);

  auto *rotulo = new QLabel(QStringLiteral("Entre com o novo valor:"), &dialogo);
  rotulo->move(10, 10);
  rotulo->adjustSize();

  auto *mesAno = new QLineEdit(&dialogo);
  // Set before the text, which is then fitted into the mask. The underscores are only shown:
  // text() drops them but keeps the slash, so an emptied field reads "/".
  mesAno->setInputMask(QStringLiteral("99/9999;_"));
  mesAno->setText(texto);
  mesAno->setGeometry(10, 30, largura - 20, mesAno->sizeHint().height());

  // Centres the pair of buttons: (200 - 170 - 3) / 2 is 13.5, which the default rounding takes to
  // the even 14. OK then starts at 14 and Cancel at 102, ending at 187 with 13 pixels left over.
  const int esquerda =
      static_cast<int>(std::nearbyint((largura - 2 * larguraBotao - espaco) / 2.0));
  auto *ok = new QPushButton(QStringLiteral("OK"), &dialogo);
  ok->setGeometry(esquerda, 70, larguraBotao, ok->sizeHint().height());
  // Enter in the edit presses OK.
  ok->setDefault(true);
  auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), &dialogo);
  cancelar->setGeometry(esquerda + larguraBotao + espaco, 70, larguraBotao,
                        cancelar->sizeHint().height());
  QObject::connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);
  QObject::connect(cancelar, &QPushButton::clicked, &dialogo, &QDialog::reject);

  if (const QScreen *tela = QGuiApplication::primaryScreen())
    dialogo.move(tela->availableGeometry().center() - dialogo.rect().center());
  mesAno->setFocus();

  // Esc and the close box count as Cancel here, since anything but Accepted leaves `texto`
  // untouched.
  if (Dialogs::Executa(dialogo) != QDialog::Accepted)
    return false;
  texto = mesAno->text();
  return true;
}

QPushButton *CriaBotao(QWidget *dono, const QString &texto, const QString &nome)
{
  auto *botao = new QPushButton(texto, dono);
  botao->setObjectName(nome);
  return botao;
}

void MontaDialogoFixo(QWidget *dialogo, QLayout *campos, const QList<QWidget *> &botoes, QWidget *aEsquerda)
{
  auto *linha = new QHBoxLayout;
  if (aEsquerda)
    linha->addWidget(aEsquerda);
  // The stretch takes up the spare width, pushing the buttons right and leaving `aEsquerda` at the
  // left edge.
  linha->addStretch();
  for (QWidget *b : botoes)
    linha->addWidget(b);
  // Installs itself on `dialogo`, which must not have a layout yet. The fields and buttons become
  // children of the dialog when their layouts are added below.
  auto *tudo = new QVBoxLayout(dialogo);
  // Ties the dialog's size to the layout's size hint: the user can't resize it, and it follows
  // when fields are shown or hidden.
  tudo->setSizeConstraint(QLayout::SetFixedSize);
  tudo->addLayout(campos);
  tudo->addSpacing(8);
  tudo->addLayout(linha);
}

QToolButton *CriaBotaoSeta(QWidget *dono, const char *nome, Qt::ArrowType direcao, const QString &dica)
{
  auto *b = new QToolButton(dono);
  b->setObjectName(QString::fromLatin1(nome));
  b->setArrowType(direcao);
  b->setToolTip(dica);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void DefineOrdemTab(const QList<QWidget *> &campos)
{
  // Chains neighbours: three fields give the pairs first-second and second-third, each call
  // placing a field right after the one before it. A list of none or one changes nothing.
  for (qsizetype i = 1; i < campos.size(); ++i)
    QWidget::setTabOrder(campos[i - 1], campos[i]);
}
