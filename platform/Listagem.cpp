/*
 * Lays a listing's bands on A4 pages and sends them to a PDF or to Qt's print preview. Both
 * outputs go through Desenha, which opens the painter and hands it to a Pintor made for that one
 * run. Pintor walks the records once, turns them into bands through the definition's callbacks and
 * puts each below the last, measuring before it draws so that a page can be broken between bands.
 * Its vertical position and page number carry over from band to band, and starting a page resets
 * the position. The preview repeats the whole run whenever it asks for pages, so definition and
 * records must outlive its dialog.
 */
#include "platform/Listagem.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <deque>

namespace Listagem {

namespace {

// The reports' lines are drawn with a pen of 2 screen pixels (96 per inch).
constexpr double EspessuraLinhaMm = 2.0 * 25.4 / 96.0;
// Room between a cell fitted to its text and the next one.
constexpr double FolgaMm = 1.5;
// Room between a horizontal line and the text beside it.
constexpr double EspacoLinhaMm = 0.8;

// The first installed name in the list wins. The lookup is made once and kept for the life of the
// program, so a font added after the first call is not noticed.
QString familiaArial()
{
  static const QString familia = [] {
    const QStringList instaladas = QFontDatabase::families();
    for (const char *nome : {"Arial", "Liberation Sans", "Arimo"}) {
      const QString n = QString::fromLatin1(nome);
      if (instaladas.contains(n, Qt::CaseInsensitive))
        return n;
    }
    return QStringLiteral("Arial");  // fontconfig picks its nearest face
  }();
  return familia;
}

// Lives for a single run of Desenha: page number, position and font cache start fresh with it, and
// the definition, device, painter and progress callback are held by reference. Vertical positions
// count from the top of the printable area, not of the paper.
class Pintor {
public:
  Pintor(const Definicao &definicao, QPagedPaintDevice &dispositivo, QPainter &p, const Progresso &progresso)
      : m_def(definicao), m_dispositivo(dispositivo), m_p(p), m_progresso(progresso),
        m_pontosPorMm(dispositivo.logicalDpiY() / 25.4),
        m_largura(dispositivo.pageLayout().paintRectPixels(dispositivo.logicalDpiX()).width()),
        m_altura(dispositivo.pageLayout().paintRectPixels(dispositivo.logicalDpiY()).height()),
        m_momento(Clock::agora())
  {
  }

  int desenha(const QList<Registro> &registros)
  {
    iniciaPagina();
    Totais totais;
    QString chave;
    bool emGrupo = false;
    int doGrupo = 0;
    const int total = int(registros.size());
    if (m_progresso)
      m_progresso(0, total);
    // A group is a run of equal neighbouring keys, so records must come sorted by key: A, A, B
    // gives two groups, but A, B, A gives three. When the key changes, the footer of the group
    // just ended comes first, with its last record (i - 1) and its count, then the new group's
    // header.
    for (qsizetype i = 0; i < registros.size(); ++i) {
      const Registro &r = registros[i];
      if (m_def.chaveGrupo) {
        const QString k = m_def.chaveGrupo(r);
        if (!emGrupo || k != chave) {
          if (emGrupo && m_def.rodapeGrupo)
            coloca(m_def.rodapeGrupo(registros[i - 1], doGrupo));
          chave = k;
          emGrupo = true;
          doGrupo = 0;
          ++totais.grupos;
          if (m_def.cabecalhoGrupo)
            coloca(m_def.cabecalhoGrupo(r));
        }
        ++doGrupo;
      }
      ++totais.registros;
      // The item number runs on through the whole report; it does not restart with a group.
      coloca(m_def.detalhe ? m_def.detalhe(r, totais.registros) : detalhePadrao(r));
      if (m_progresso)
        m_progresso(totais.registros, total);
    }
    // No key change follows the last group, so its footer is placed here. emGrupo is true only
    // after a record was read, so last() has one to return.
    if (emGrupo && m_def.rodapeGrupo)
      coloca(m_def.rodapeGrupo(registros.last(), doGrupo));

    if (m_def.resumo) {
      for (const Banda &b : m_def.resumo(totais))
        coloca(b);
    } else if (!m_def.rotuloTotal.isEmpty()) {
      // With the default mask a count of zero is formatted as nothing, and an empty listing shows
      // the label alone.
      coloca(BandaTotal(m_def.rotuloTotal, m_def.totalPorGrupos ? totais.grupos : totais.registros,
                        m_def.mascaraTotal));
    }
    // At least 1, since the first page is started before any record is looked at; that leaves 0
    // free for Desenha to mean failure.
    return m_pagina;
  }

private:
  double mm(double v) const { return v * m_pontosPorMm; }

  // A cell's font and its metrics on the device, made once per report: a
  // font resolved anew for every cell costs more than painting the cell.
  struct FonteCelula {
    double pontos;
    bool negrito;
    QFont fonte;
    QFontMetricsF medidas;
  };
  // The reference returned stays valid while other fonts are added, because a deque does not move
  // its elements on push_back; a vector would.
  const FonteCelula &fonte(double pontos, bool negrito) const
  {
    for (const FonteCelula &f : m_fontes)
      if (f.pontos == pontos && f.negrito == negrito)
        return f;
    const QFont f = Fonte(pontos, negrito);
    m_fontes.push_back({pontos, negrito, f, QFontMetricsF(f, &m_dispositivo)});
    return m_fontes.back();
  }
  const FonteCelula &fonte(const Celula &c) const { return fonte(c.pontos, c.negrito); }

  double alturaLinha(const Linha &linha) const
  {
    // Starting from the 10-point height lets a line without cells, or with smaller text, still
    // take a normal line's room, so an empty Linha works as a blank line.
    double h = fonte(10, false).medidas.height();
    for (const Celula &c : linha)
      h = std::max(h, fonte(c).medidas.height());
    return h;
  }

  // Must add up exactly what desenha uses, since coloca decides on page breaks and moves down by
  // this value. A change to the spacing in one has to be made in the other.
  double altura(const Banda &b) const
  {
    double h = 0;
    for (const Linha &l : b.linhas)
      h += alturaLinha(l);
    if (b.linhaAcima)
      h += mm(EspessuraLinhaMm + EspacoLinhaMm);
    if (b.linhaAbaixo)
      h += mm(EspessuraLinhaMm + EspacoLinhaMm);
    return h + mm(b.alturaFiguraMm);
  }

  void desenhaLinha(const Linha &linha, double y, double h)
  {
    double x = 0;
    for (const Celula &c : linha) {
      const FonteCelula &f = fonte(c);
      double w;
      // Resto is tested first because it is -1 and would also pass the Ajusta test, which takes
      // zero and any other negative width.
      if (c.larguraMm == Celula::Resto)
        w = m_largura - x;
      else if (c.larguraMm <= Celula::Ajusta)
        w = f.medidas.horizontalAdvance(c.texto) + mm(FolgaMm);
      else
        w = mm(c.larguraMm);
      // A cell is narrowed to what is left before the right margin. After a Resto cell nothing is
      // left, so cells that follow it in the same line are not drawn.
      w = std::min(w, m_largura - x);
      if (w <= 0)
        break;
      m_p.setFont(f.fonte);
      m_p.setPen(c.cor.isValid() ? c.cor : QColor(Qt::black));
      m_p.drawText(QRectF(x, y, w, h), int(c.alinhamento | Qt::AlignVCenter) | Qt::TextSingleLine,
                   c.texto);
      x += w;
    }
  }

  void desenhaFio(double y)
  {
    QPen caneta(Qt::black);
    caneta.setWidthF(mm(EspessuraLinhaMm));
    caneta.setCapStyle(Qt::FlatCap);
    m_p.setPen(caneta);
    // The pen spreads half its width to each side of the line, so drawing through the middle keeps
    // the stroke between y and y plus its thickness, the room altura counted.
    const double meio = y + mm(EspessuraLinhaMm) / 2;
    m_p.drawLine(QPointF(0, meio), QPointF(m_largura, meio));
  }

  void desenha(const Banda &b, double y)
  {
    if (b.linhaAcima) {
      desenhaFio(y);
      y += mm(EspessuraLinhaMm + EspacoLinhaMm);
    }
    for (const Linha &l : b.linhas) {
      const double h = alturaLinha(l);
      desenhaLinha(l, y, h);
      y += h;
    }
    if (b.alturaFiguraMm > 0 && b.figura) {
      const QRectF area(0, y, m_largura, mm(b.alturaFiguraMm));
      m_p.save();
      b.figura(m_p, area);
      m_p.restore();
      y += area.height();
    }
    if (b.linhaAbaixo)
      desenhaFio(y + mm(EspacoLinhaMm));
  }

  // Puts a band below the last one, on a new page when it does not fit in
  // what is left of this one (a band taller than a whole page is cut).
  void coloca(const Banda &b)
  {
    const double h = altura(b);
    // The second condition keeps a band taller than the page from asking for new pages in vain: at
    // the start of the body it is drawn where it is. A band that ends exactly at the bottom still
    // fits.
    if (m_y + h > m_altura && m_y > m_inicioCorpo) {
      m_dispositivo.newPage();
      iniciaPagina();
    }
    desenha(b, m_y);
    m_y += h;
  }

  // Draws its bands directly rather than through coloca, which itself calls this method when a
  // page is full.
  void iniciaPagina()
  {
    ++m_pagina;
    m_y = 0;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const Linha primeira = {
        {m_momento.date().toString(QStringLiteral("dd/MM/yyyy")), Celula::Resto},
    };
    auto centro = [](const QString &t, double pontos) {
      return Linha{{t, Celula::Resto, Qt::AlignHCenter, pontos, true}};
    };
    auto direita = [](const QString &t) { return Linha{{t, Celula::Resto, Qt::AlignRight}}; };
    // Two strips of three lines each. The three share the same y and the full page width, and only
    // their alignment keeps them apart, so a very long title would run into the texts beside it.
    const Linha linhas[2][3] = {
        {primeira, centro(QStringLiteral("Velbrook"), 13),
         direita(QStringLiteral("Pág. ") + QString::number(m_pagina))},
        {{{br.toString(m_momento.time(), QStringLiteral("HH:mm:ss")), Celula::Resto}},
         centro(m_def.titulo, 12), direita(m_def.codigo)},
    };
    for (const auto &faixa : linhas) {
      double h = 0;
      for (const Linha &l : faixa)
        h = std::max(h, alturaLinha(l));
      for (const Linha &l : faixa)
        desenhaLinha(l, m_y, h);
      m_y += h;
    }
    if (!m_def.cabecalho.isEmpty()) {
      m_y += mm(EspacoLinhaMm);
      Banda extra;
      extra.linhas = m_def.cabecalho;
      desenha(extra, m_y);
      m_y += altura(extra);
    }
    if (!m_def.colunas.isEmpty()) {
      m_y += mm(2 * EspacoLinhaMm);
      Banda titulos;
      titulos.linhaAcima = titulos.linhaAbaixo = true;
      Linha l;
      // Titles and default details use the same column widths, so they line up when these are in
      // millimetres. An Ajusta column is measured on each text, and the columns after it shift
      // from row to row.
      for (const Coluna &c : m_def.colunas)
        l << Celula{c.titulo, c.larguraMm, c.alinhamento, 10, true};
      titulos.linhas << l;
      desenha(titulos, m_y);
      m_y += altura(titulos) + mm(EspacoLinhaMm);
    }
    // Where the first band of this page goes; coloca compares against it to know whether the page
    // is still empty.
    m_inicioCorpo = m_y;
  }

  Banda detalhePadrao(const Registro &r) const
  {
    Linha l;
    for (qsizetype i = 0; i < m_def.colunas.size(); ++i) {
      const Coluna &c = m_def.colunas[i];
      // A record shorter than the columns leaves the remaining cells blank; values beyond the last
      // column are ignored.
      l << Celula{i < r.size() ? r[i].toString() : QString(), c.larguraMm, c.alinhamento};
    }
    Banda b;
    b.linhas << l;
    return b;
  }

  const Definicao &m_def;
  QPagedPaintDevice &m_dispositivo;
  QPainter &m_p;
  const Progresso &m_progresso;
  const double m_pontosPorMm;
  const double m_largura;
  const double m_altura;
  const QDateTime m_momento;
  mutable std::deque<FonteCelula> m_fontes;
  int m_pagina = 0;
  double m_y = 0;
  double m_inicioCorpo = 0;
};

}  // namespace

QFont Fonte(double pontos, bool negrito)
{
  QFont f(familiaArial());
  f.setPointSizeF(pontos);
  f.setBold(negrito);
  return f;
}

QPageLayout LayoutPagina(const Definicao &definicao)
{
  return QPageLayout(QPageSize(QPageSize::A4),
                     definicao.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(10, 10, 10, 5), QPageLayout::Millimeter);
}

int Desenha(const Definicao &definicao, const QList<Registro> &registros,
            QPagedPaintDevice &dispositivo, const Progresso &progresso)
{
  QPainter p;
  if (!p.begin(&dispositivo))
    return 0;
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const int paginas = Pintor(definicao, dispositivo, p, progresso).desenha(registros);
  p.end();
  return paginas;
}

bool GravaPdf(const Definicao &definicao, const QList<Registro> &registros, const QString &caminho,
              QString &erro)
{
  QPdfWriter pdf(caminho);
  pdf.setResolution(600);
  pdf.setTitle(definicao.titulo);
  pdf.setCreator(QStringLiteral("Velbrook"));
  pdf.setPageLayout(LayoutPagina(definicao));
  // The error text is set only on failure; on success the caller's string is left as it was.
  if (Desenha(definicao, registros, pdf) == 0) {
    erro = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(caminho);
    return false;
  }
  return true;
}

namespace {

// The pages at their real size (100 %) rather than fitted to the window.
void mostraEmTamanhoReal(QPrintPreviewDialog &previa)
{
  // Fitting the page would shrink a landscape chart past reading. The
  // toolbar's fit buttons are let go as its own zoom buttons do, so a click
  // on one fits again.
  for (const char *nome : {"fitPageAction", "fitWidthAction"}) {
    // These are the object names Qt gives its own toolbar actions; if one is not found, that
    // button is simply left alone.
    if (auto *ajuste = previa.findChild<QAction *>(QLatin1String(nome))) {
      if (QActionGroup *grupo = ajuste->actionGroup())
        grupo->setExclusive(false);
      ajuste->setChecked(false);
    }
  }
  if (auto *widget = previa.findChild<QPrintPreviewWidget *>())
    widget->setZoomFactor(1.0);
}

// Qt's print dialog opens as wide as its printer pane asks: the pane its
// "Opções >>" button reveals, and a long output file name, come up cut. Shown
// from the preview, it opens as wide as all of it needs (within the screen).
void alargaImpressao(QPrintDialog &dialogo)
{
  QLayout *layout = dialogo.layout();
  if (!layout)
    return;
  const QMargins margens = layout->contentsMargins();
  int largura = layout->sizeHint().width();
  // The layout's hint leaves out hidden widgets, so the direct children are asked one by one, the
  // closed options pane among them. Children that are windows of their own take no room here.
  for (QWidget *parte : dialogo.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (!parte->isWindow())
      largura = std::max(largura, parte->sizeHint().width() + margens.left() + margens.right());
  const auto cabe = [&dialogo](int w) {
    const QScreen *tela = dialogo.screen();
    return tela ? std::min(w, tela->availableGeometry().width()) : w;
  };
  if (largura > dialogo.width())
    dialogo.resize(cabe(largura), dialogo.height());
  if (auto *arquivo = dialogo.findChild<QLineEdit *>(QStringLiteral("filename"))) {
    // Brings the field to its width in the dialog as just resized; the shortfall is measured from
    // it. A 300-pixel name in a 250-pixel field, with characters averaging 7, lacks 300 + 28 - 250
    // = 78.
    layout->activate();
    const QFontMetrics fm = arquivo->fontMetrics();
    const int falta = fm.horizontalAdvance(arquivo->text()) + 4 * fm.averageCharWidth() - arquivo->width();
    if (falta > 0)
      dialogo.resize(cabe(dialogo.width() + falta), dialogo.height());
  }
}

// The preview creates its print dialog itself when the user asks to print, so the dialog is caught
// on its way to being shown by a filter on the whole application, which acts only on a print
// dialog whose parent is this preview. The filter lasts as long as this object.
class TamanhoImpressao : public QObject {
public:
  explicit TamanhoImpressao(QPrintPreviewDialog &previa) : m_previa(previa) { qApp->installEventFilter(this); }
  ~TamanhoImpressao() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject *obj, QEvent *event) override
  {
    if (event->type() == QEvent::Show)
      if (auto *impressao = qobject_cast<QPrintDialog *>(obj); impressao && impressao->parent() == &m_previa)
        alargaImpressao(*impressao);
    return false;
  }

private:
  QPrintPreviewDialog &m_previa;
};

}  // namespace

int Previsualiza(const Definicao &definicao, const QList<Registro> &registros, QWidget *pai,
                 const Progresso &progresso)
{
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setPageLayout(LayoutPagina(definicao));
  impressora.setDocName(definicao.titulo);
  QPrintPreviewDialog dialogo(&impressora, pai);
  dialogo.setWindowTitle(definicao.titulo);
  // Uses the printer's page layout as it is at that moment, so a change of orientation in the
  // preview lays the listing out again for the new page.
  QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                   [&](QPrinter *p) { Desenha(definicao, registros, *p, progresso); });
  dialogo.setWindowState(dialogo.windowState() | Qt::WindowMaximized);
  mostraEmTamanhoReal(dialogo);
  TamanhoImpressao impressao(dialogo);
  return Dialogs::Executa(dialogo);
}

Banda BandaTotal(const QString &rotulo, qint64 valor, const QString &mascara)
{
  Banda b;
  b.linhas << Linha{{rotulo, Celula::Ajusta, Qt::AlignLeft, 10, true},
                    {FormataMascara(valor, mascara), Celula::Resto}};
  return b;
}

// Only the number of '0' and the presence of ',' matter, not where they stand in the mask. Zeros
// are padded before the points go in: 5 in "0,000" becomes "0005", then "0.005".
QString FormataMascara(qint64 valor, const QString &mascara)
{
  const int minimo = int(mascara.count(u'0'));
  if (valor == 0 && minimo == 0)
    return QString();
  const bool milhar = mascara.contains(u',');
  // The magnitude as unsigned, so that the lowest int64 has one too.
  const quint64 absoluto = valor < 0 ? 0 - quint64(valor) : quint64(valor);
  QString digitos = QString::number(absoluto);
  if (digitos.size() < minimo)
    digitos.prepend(QString(minimo - digitos.size(), u'0'));
  // Points go in from the right, so an insertion does not disturb the positions still to come:
  // 1234567 becomes 1234.567, then 1.234.567.
  if (milhar)
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
      digitos.insert(i, u'.');
  return valor < 0 ? QLatin1Char('-') + digitos : digitos;
}

int PrevisualizaMontagem(const Montagem &monta, QWidget *pai)
{
  // The records stay in this frame until the preview closes, as its repaints read them by
  // reference.
  QList<Registro> registros;
  const Definicao definicao = monta(registros);
  return Previsualiza(definicao, registros, pai);
}

bool GravaPdfMontagem(const Montagem &monta, const QString &caminho, QString &erro)
{
  QList<Registro> registros;
  const Definicao definicao = monta(registros);
  return GravaPdf(definicao, registros, caminho, erro);
}

}  // namespace Listagem
