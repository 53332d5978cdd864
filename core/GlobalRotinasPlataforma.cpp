// Shared routines of unit Global that work on widgets, files, drives and the
// desktop: report labels, grids, the month/year dialog, the clipboard, the
// administrator tests and the spreadsheet check.

#include "core/Global.h"

#include "platform/Dialogs.h"
#include "platform/Drives.h"
#include "platform/Spreadsheet.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <cmath>

// ------------------------------------------------------- labels and screen

QString ObtemTituloRanking(SmallInt tipo, QLabel *label)
{
  // An unknown type returns an empty title before the label is touched, so its colour stays as it
  // was; a null label just skips the colouring.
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
    return QString();
  }
  if (label) {
    QPalette paleta = label->palette();
    paleta.setColor(QPalette::WindowText, cor);
    label->setPalette(paleta);
  }
  return titulo;
}

double ObtemFatorEscala()
{
  // With no primary screen the factor is 1.0, so a caller can multiply by it unconditionally.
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
  // This routine takes column before row, but setCurrentCell wants the row first, hence the
  // swapped order.
  grade->setCurrentCell(linha, coluna, QItemSelectionModel::ClearAndSelect);
}

void LimpaSelecaoGrade(QTableWidget *grade)
{
  // Clearing the selection model also drops the current cell, so PosicionaComboGrade does nothing
  // until another cell becomes current.
  grade->selectionModel()->clear();
}

void LimpaGrade(QTableWidget *grade)
{
  // Row 0 keeps its text. The items stay in place with their formatting, and cells that never
  // received an item are skipped.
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
  // mapTo requires `form` to be an ancestor of the grid. setGeometry counts from the combo's own
  // parent, so a combo nested in another container needs the second mapping below, or it would be
  // off by that container's position.
  QPoint canto = grade->viewport()->mapTo(form, celula.topLeft());
  if (QWidget *pai = combo->parentWidget(); pai && pai != form)
    canto = pai->mapFrom(form, canto);
  // A cell of 80 by 20 pixels gives a combo of 81 by 21.
  combo->setGeometry(QRect(canto, QSize(celula.width() + 1, celula.height() + 1)));
  // Raising puts the combo above its sibling widgets, so the grid cannot cover it when both share
  // a parent.
  combo->raise();
  combo->show();
  combo->setFocus();
}

void SimulaCliqueGrade(QTableWidget *grade, int coluna, int linha)
{
  // A row or column outside the grid yields an invalid index, and no event is sent.
  const QModelIndex celula = grade->model()->index(linha, coluna);
  if (!celula.isValid())
    return;
  QWidget *area = grade->viewport();
  const QPointF local = grade->visualRect(celula).topLeft();
  const QPointF global = area->mapToGlobal(local);
  // Mouse events of an item view go to its viewport, so the position is in viewport coordinates.
  // sendEvent delivers at once and takes no ownership, which is why both events can live on the
  // stack.
  QMouseEvent pressiona(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area, &pressiona);
  // The last argument but one lists the buttons still held: the left one during the press, none
  // after the release.
  QMouseEvent solta(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(area, &solta);
}

Word ObtemIndiceCombo(QComboBox *combo, const QString &texto)
{
  // The match is exact, including case, and the first of several equal entries wins. A missing
  // text gives 65535, so callers must test for that value and not for a negative one.
  const int indice = combo->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
  return indice < 0 ? Word{65535} : static_cast<Word>(indice);
}

// -------------------------------------------------------------------- files

QString ExtraiNomeArquivo(const QString &caminho)
{
  // Both separators count, whichever comes last: "C:\dados/a.txt" gives "a.txt". Without a
  // separator lastIndexOf returns -1, so mid(0) keeps the whole text; a path ending in a separator
  // gives an empty name.
  const qsizetype barra = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
  return caminho.mid(barra + 1);
}

QString ExtraiCaminhoArquivo(const QString &caminho)
{
  // The separator stays at the end of the folder, so this result followed by ExtraiNomeArquivo's
  // rebuilds the path. A bare file name gives an empty folder.
  const qsizetype barra = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
  return caminho.left(barra + 1);
}

int ObtemNroLinhasArquivo(const QString &arquivo)
{
  QFile entrada(arquivo);
  if (!entrada.open(QIODevice::ReadOnly))
    return 0;
  // Quote files run to millions of lines: count line ends block by block.
  int linhas = 0;
  // Starting as a line end makes an empty file count 0 lines. For "a", line end, "b" the loop
  // counts 1, the last byte is "b", and the final test makes it 2.
  char ultimo = '\n';
  for (QByteArray bloco = entrada.read(1 << 16); !bloco.isEmpty();
       bloco = entrada.read(1 << 16)) {
    linhas += static_cast<int>(bloco.count('\n'));
    ultimo = bloco.back();
  }
  if (ultimo != '\n')
    ++linhas;  // a last line without its line end
  return linhas;
}

bool VerArquivoValido(const QString &arquivo)
{
  // An unopenable file raises EInOutError, while false means the file opened but is empty; callers
  // have to handle both outcomes.
  QFile entrada(arquivo);
  if (!entrada.open(QIODevice::ReadOnly))
    throw EInOutError(arquivo + QLatin1String(": ") + entrada.errorString());
  const qint64 tamanho = entrada.size();
  entrada.close();
  return tamanho > 0;
}

void AlteraModoExibicaoArquivos(QFileDialog *dialogo, const QString &modo)
{
  // The file dialog knows two views: the detailed one and the plain list,
  // which stands in for the icon, tile and thumbnail views.
  if (modo == u"Detalhes")
    dialogo->setViewMode(QFileDialog::Detail);
  else if (modo == u"Lista" || modo == u"Ícones" || modo == u"Lado a lado"
           || modo == u"Miniaturas")
    dialogo->setViewMode(QFileDialog::List);
}

// ------------------------------------------------------------------- drives

namespace {

// The size test keeps the root folder as "/", while "/media/x//" becomes "/media/x". Both sides of
// a folder comparison pass through here, so a trailing slash makes no difference.
QString SemBarraFinal(const QString &pasta)
{
  QString resultado = pasta;
  while (resultado.size() > 1 && resultado.endsWith(u'/'))
    resultado.chop(1);
  return resultado;
}

// A folder mounted on more than once shows the last filesystem mounted on it.
int TipoBarramentoPasta(const QList<Drives::Montagem> &montagens, const QString &pasta)
{
  const QString alvo = SemBarraFinal(pasta);
  const Drives::Montagem *visivel = nullptr;
  // The loop must run to the end without a break, because a later match replaces an earlier one.
  // Only the mount folder itself matches; a subfolder of it gives the unknown type.
  for (const Drives::Montagem &m : montagens)
    if (SemBarraFinal(m.pasta) == alvo)
      visivel = &m;
  return visivel ? Drives::TipoBarramento(visivel->dispositivo) : Drives::BusTypeUnknown;
}

}  // namespace

int ObtemTipoBarramento(const QString &pasta)
{
  if (pasta.isEmpty())
    return Drives::BusTypeUnknown;
  return TipoBarramentoPasta(Drives::Montagens(), pasta);
}

QString ObtemDriveUsb()
{
  const QList<Drives::Montagem> montagens = Drives::Montagens();
  // The type is looked up by folder instead of from the entry's own device, so a USB drive hidden
  // under a later mount is not reported. The first match in list order wins, with a slash at its
  // end; the root already has one and is returned unchanged.
  for (const Drives::Montagem &m : montagens)
    if (TipoBarramentoPasta(montagens, m.pasta) == Drives::BusTypeUsb)
      return SemBarraFinal(m.pasta) == u"/" ? m.pasta : SemBarraFinal(m.pasta) + u'/';
  return QString();
}

// ------------------------------------------------------ administrator tests

namespace {

// Guards both tests below: without a user CPF it shows the error and answers false.
bool CpfUsuarioIniciado()
{
  if (g_cpf_usuario.isEmpty()) {
    Dialogs::Erro(QStringLiteral("Variável \"g_cpf_usuario\" não inicializada."));
    return false;
  }
  return true;
}

}  // namespace

bool VerUsuarioAdmin()
{
  // The guard must come first: if both CPFs were empty, the comparison alone would be true.
  return CpfUsuarioIniciado() && g_cpf_usuario == g_cpf_administrador;
}

bool VerUsuarioAdministrador()
{
  // Broader than VerUsuarioAdmin: while g_idc_atraso_atualizacao is set, a filled-in user CPF is
  // enough and the comparison is skipped.
  return CpfUsuarioIniciado()
         && (g_idc_atraso_atualizacao || g_cpf_usuario == g_cpf_administrador);
}

// -------------------------------------------------------------- spreadsheet

bool VerProgIdRegistrado(const QString &prog_id)
{
  // An automation class stands for the program that opens its documents;
  // the spreadsheet is the only one the programs drive.
  if (prog_id.compare(QLatin1String("Excel.Application"), Qt::CaseInsensitive) == 0)
    return Spreadsheet::ProgramaAssociado(QLatin1String(Spreadsheet::XlsxMimeType));
  return false;
}

// Unlike VerProgIdRegistrado, which only answers, this one also tells the user when the
// spreadsheet is missing.
bool VerExcelInstalado()
{
  if (VerProgIdRegistrado(QStringLiteral("Excel.Application")))
    return true;
  Dialogs::Erro(QStringLiteral("Microsoft Excel não encontrado."));
  return false;
}

// --------------------------------------------------------- month/year dialog

bool EditaMesAno(QString &texto)
{
  constexpr int largura = 200, altura = 150, larguraBotao = 85, espaco = 3;
  QDialog dialogo;
  dialogo.setWindowTitle(QStringLiteral("Alterar"));
  QFont fonte = dialogo.font();
  fonte.setPointSize(10);
  // Set before the widgets are created, so that the size hints used for their heights already
  // reflect this font.
  dialogo.setFont(fonte);
  dialogo.setFixedSize(largura, altura);

  auto *rotulo = new QLabel(QStringLiteral("Entre com o novo valor:"), &dialogo);
  rotulo->move(10, 10);
  rotulo->adjustSize();

  auto *mesAno = new QLineEdit(&dialogo);
  // The mask goes in before the text, so the incoming value is fitted to two digits, a slash and
  // four digits, with "_" shown in blank positions.
  mesAno->setInputMask(QStringLiteral("99/9999;_"));
  mesAno->setText(texto);
  mesAno->setGeometry(10, 30, largura - 20, mesAno->sizeHint().height());

  // Centres the two buttons as a pair: (200 - 170 - 3) / 2 is 13.5, which nearbyint rounds to the
  // even 14 in the default rounding mode. Cancel then starts at 14 + 85 + 3 = 102. Dividing by 2.0
  // keeps the half that integer division would drop.
  const int esquerda =
      static_cast<int>(std::nearbyint((largura - 2 * larguraBotao - espaco) / 2.0));
  auto *ok = new QPushButton(QStringLiteral("OK"), &dialogo);
  ok->setGeometry(esquerda, 70, larguraBotao, ok->sizeHint().height());
  ok->setDefault(true);
  auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), &dialogo);
  cancelar->setGeometry(esquerda + larguraBotao + espaco, 70, larguraBotao,
                        cancelar->sizeHint().height());
  QObject::connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);
  QObject::connect(cancelar, &QPushButton::clicked, &dialogo, &QDialog::reject);

  if (const QScreen *tela = QGuiApplication::primaryScreen())
    dialogo.move(tela->availableGeometry().center() - dialogo.rect().center());
  mesAno->setFocus();

  // `texto` is written only after acceptance; on cancel the caller's value is unchanged. The child
  // widgets belong to `dialogo` and go with it on return, so the text is read before that.
  if (Dialogs::Executa(dialogo) != QDialog::Accepted)
    return false;
  texto = mesAno->text();
  return true;
}
