#pragma once
// The listing and report pages. A listing is described by its bands (page
// header, column header, one detail band per record, group header and
// footer, summary) and painted with QPainter on A4 pages: into a PDF without
// any screen, or into the print preview the user sees. The records come from
// the caller, already read; no SQL here.
//
// Every page starts with the page header: the print date at the top left
// and the time below it, "Pág. " and the page number at the top right and
// the report's code below it, "Velbrook" (bold 13) and the report's title
// (bold 12) centred, then the report's own header lines ("Usuário :" and
// so on), then the column titles in bold between two lines. A band is never
// split between pages: one that does not fit goes whole to the next page.
// The report prints even without records (header and summary).
//
// Measures are in millimetres; fonts are Arial in points, painted with the
// metric-compatible face the machine has (see Fonte).

#include <QColor>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace Listagem {

// One text of a band line. Cells are laid side by side from the left margin.
struct Celula {
  // `larguraMm` values with a meaning of their own.
  static constexpr double Ajusta = 0;   // the text's own width and a small gap
  static constexpr double Resto = -1;   // up to the right margin

  Celula(QString texto_ = {}, double larguraMm_ = Ajusta,
         Qt::Alignment alinhamento_ = Qt::AlignLeft, double pontos_ = 10, bool negrito_ = false,
         QColor cor_ = {})
      : texto(std::move(texto_)), larguraMm(larguraMm_), alinhamento(alinhamento_),
        pontos(pontos_), negrito(negrito_), cor(cor_)
  {
  }

  QString texto;
  double larguraMm;
  Qt::Alignment alinhamento;
  double pontos;
  bool negrito;
  QColor cor;  // invalid: black
};
using Linha = QList<Celula>;

// A block printed whole: its text lines from top to bottom, then a picture
// the caller paints (a chart) in a rectangle of the page's width.
struct Banda {
  Banda() = default;
  Banda(QList<Linha> linhas_) : linhas(std::move(linhas_)) {}

  QList<Linha> linhas;
  bool linhaAcima = false;   // horizontal lines of the column header's kind
  bool linhaAbaixo = false;
  double alturaFiguraMm = 0;
  // Painted in device coordinates; the painter is saved and restored around it.
  std::function<void(QPainter &, const QRectF &)> figura;
};

struct Coluna {
  Coluna(QString titulo_ = {}, double larguraMm_ = Celula::Ajusta,
         Qt::Alignment alinhamento_ = Qt::AlignLeft)
      : titulo(std::move(titulo_)), larguraMm(larguraMm_), alinhamento(alinhamento_)
  {
  }

  QString titulo;
  double larguraMm;
  Qt::Alignment alinhamento;
};

// One record: the values of a query row, in the caller's order.
using Registro = QVariantList;

struct Totais {
  int registros = 0;
  int grupos = 0;
};

struct Definicao {
  QString codigo;  // "Lis-07", "Rel-04"
  QString titulo;  // "Listagem de Perfis"
  bool paisagem = false;
  // Lines under the titles on every page ("Usuário :" and the user's name).
  QList<Linha> cabecalho;
  // Titles of the column header; none: no column header.
  QList<Coluna> colunas;
  // The detail band of a record, `item` counting from 1 since the report
  // started. Unset: the record's values, as text, in the columns in order.
  std::function<Banda(const Registro &, int item)> detalhe;
  // Consecutive records of the same key form a group, with a header band
  // before its first record and a footer band after its last one.
  std::function<QString(const Registro &)> chaveGrupo;
  std::function<Banda(const Registro &primeiro)> cabecalhoGrupo;
  std::function<Banda(const Registro &ultimo, int registrosDoGrupo)> rodapeGrupo;
  // The summary: `rotuloTotal` and the count of records (or of groups) in
  // `mascaraTotal`; `resumo`, when set, gives the summary bands instead.
  QString rotuloTotal;  // "Total de Perfis :"
  QString mascaraTotal = QStringLiteral("##,###");
  bool totalPorGrupos = false;
  std::function<QList<Banda>(const Totais &)> resumo;
};

// A4 in the definition's orientation, margins 10 mm and 5 mm at the bottom.
QPageLayout LayoutPagina(const Definicao &definicao);

// Told how far the pages are laid: with 0 before the first record, then
// after each record with the records placed so far; the last call has
// `feitos` equal to `total` (only the summary is left then).
using Progresso = std::function<void(int feitos, int total)>;

// Paints every page on `dispositivo` (a QPdfWriter or a QPrinter whose layout
// is set) and returns the number of pages. The date and time are read once
// from Clock, so every page shows the same moment.
int Desenha(const Definicao &definicao, const QList<Registro> &registros,
            QPagedPaintDevice &dispositivo, const Progresso &progresso = {});

// Writes the listing as a PDF file; false and a message in `erro` when the
// file cannot be written.
bool GravaPdf(const Definicao &definicao, const QList<Registro> &registros,
              const QString &caminho, QString &erro);

// Shows the listing in the print preview, through Dialogs::Executa (tests
// script it). `progresso` follows each laying of the pages the preview asks
// for. Returns the dialog's result.
int Previsualiza(const Definicao &definicao, const QList<Registro> &registros,
                 QWidget *pai = nullptr, const Progresso &progresso = {});

// The same for a listing whose definition `monta` returns, filling the
// records it is handed.
using Montagem = std::function<Definicao(QList<Registro> &registros)>;
int PrevisualizaMontagem(const Montagem &monta, QWidget *pai = nullptr);
bool GravaPdfMontagem(const Montagem &monta, const QString &caminho, QString &erro);

// The summary line: `rotulo` in bold and `valor` in `mascara`.
Banda BandaTotal(const QString &rotulo, qint64 valor,
                 const QString &mascara = QStringLiteral("##,###"));

// An integer in a number mask of '#', '0' and ',' (thousands), the way the
// report masks show it in pt-BR: "##,###" gives "1.234" and, having no '0',
// nothing for zero; "##,##0" gives "0". More digits than the mask holds are
// all shown.
QString FormataMascara(qint64 valor, const QString &mascara);

// Arial in `pontos` points, or the installed face with Arial's metrics
// (Liberation Sans, Arimo) when Arial itself is not there.
QFont Fonte(double pontos, bool negrito = false);

}  // namespace Listagem
