/*
 * Loads a workbook whole and then answers questions about it from memory. The Pasta constructor
 * fetches the parts through membro, one unzip process for each, and parses the workbook, the
 * styles, the shared strings and the sheet in that order. The strings must come before the sheet,
 * whose cells take their text from them by index, while a cell's style index is looked up when
 * estilo is called. Failures are put in an erro string instead of being thrown, so a caller checks
 * it before drawing anything from an empty answer.
 */
#pragma once
// Reads back the first sheet of an .xlsx file for the tests: cells with their
// stored type and value, the style of each cell (number format, bold, font
// colour, fill, alignment) and the column widths. The parts come out of the
// archive through the system "unzip" program.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <cmath>
#include <map>
#include <vector>

namespace LeitorXlsx {

// The text of one member of the archive; empty with `erro` set on failure.
inline QByteArray membro(const QString &arquivo, const QString &nome, QString &erro)
{
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, nome});
  if (!unzip.waitForStarted()) {
    erro = QStringLiteral("o programa unzip não pôde ser executado");
    return {};
  }
  unzip.waitForFinished();
  // A member the archive does not have also ends here, as unzip exits with a non-zero code when no
  // name matches.
  if (unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) {
    erro = QStringLiteral("unzip -p %1 %2 falhou: %3")
               .arg(arquivo, nome, QString::fromLocal8Bit(unzip.readAllStandardError()));
    return {};
  }
  return unzip.readAllStandardOutput();
}

// The content type [Content_Types].xml gives the part `parte`
// ("/xl/workbook.xml"); empty with `erro` set when it has none.
inline QString tipoDaParte(const QString &arquivo, const QString &parte, QString &erro)
{
  // unzip reads member names as wildcards: "[[]" is a literal "[".
  QXmlStreamReader r(membro(arquivo, QStringLiteral("[[]Content_Types].xml"), erro));
  // Override elements are the ones looked at, so a part typed by its extension's Default entry
  // counts as having no type. The name must match with its leading slash.
  while (erro.isEmpty() && !r.atEnd())
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Override"
        && r.attributes().value(QStringLiteral("PartName")) == parte)
      return r.attributes().value(QStringLiteral("ContentType")).toString();
  if (erro.isEmpty())
    erro = QStringLiteral("[Content_Types].xml não dá o tipo da parte %1").arg(parte);
  return {};
}

// "A1" for (1, 1), "T5" for (5, 20).
inline QString referencia(int linha, int coluna)
{
  QString letras;
  // The letters count from 1 with no zero digit, hence the c - 1 in both places: 28 gives 'B',
  // then 27 / 26 = 1 gives 'A', so "AB"; 26 gives 'Z' and ends.
  for (int c = coluna; c > 0; c = (c - 1) / 26)
    letras.prepend(QChar(u'A' + (c - 1) % 26));
  return letras + QString::number(linha);
}

// One cellXfs entry with its font, fill and format indexes already resolved. The defaults also
// answer for a style index past the table.
struct Estilo {
  QString formato = QStringLiteral("General");
  bool negrito = false;
  QString corFonte;     // "RRGGBB", empty when automatic
  QString corInterior;  // "RRGGBB", empty without a solid fill
  QString alinhamento;  // "left", "center", ..., empty for general
};

struct Celula {
  QString tipo;  // the c element's t: "s" shared string, "inlineStr", "str", empty for a number
  QString valor;  // the v text (a shared string's index for "s")
  QString texto;  // the shown text for strings
  bool formula = false;
  int estilo = 0;
  // Reads with a decimal point whatever the locale; a valor that is not a number gives 0.
  double numero() const { return valor.toDouble(); }
  bool ehTexto() const { return tipo == u"s" || tipo == u"inlineStr" || tipo == u"str"; }
};

class Pasta {
public:
  explicit Pasta(const QString &arquivo)
  {
    const QByteArray livro = membro(arquivo, QStringLiteral("xl/workbook.xml"), erro);
    const QByteArray estilos = membro(arquivo, QStringLiteral("xl/styles.xml"), erro);
    const QByteArray folha = membro(arquivo, QStringLiteral("xl/worksheets/sheet1.xml"), erro);
    // A workbook need not have shared strings, so a failure here goes to a string of its own and
    // does not stop the load.
    QString semTextos;
    const QByteArray textos = membro(arquivo, QStringLiteral("xl/sharedStrings.xml"), semTextos);
    // With a required part missing nothing is parsed, and erro tells the last failure.
    if (!erro.isEmpty())
      return;
    leLivro(livro);
    leEstilos(estilos);
    leTextos(textos);
    leFolha(folha);
  }

  QString erro;
  QStringList folhas;
  std::map<QString, Celula> celulas;
  std::map<int, double> largurasGravadas;

  const Celula *celula(int linha, int coluna) const
  {
    const auto it = celulas.find(referencia(linha, coluna));
    return it == celulas.end() ? nullptr : &it->second;
  }
  QString texto(int linha, int coluna) const
  {
    const Celula *c = celula(linha, coluna);
    return c && c->ehTexto() ? c->texto : QString();
  }
  Estilo estilo(int linha, int coluna) const
  {
    const Celula *c = celula(linha, coluna);
    const int i = c ? c->estilo : 0;
    return i < int(m_estilos.size()) ? m_estilos[i] : Estilo();
  }
  // The width as the program shows it (the file keeps it with the cell
  // margins added, in 1/256 of a character).
  double largura(int coluna) const
  {
    const auto it = largurasGravadas.find(coluna);
    if (it == largurasGravadas.end())
      return 8.43;
    // Seven pixels to a character and five for the margins: 10.7109375 is stored for 75 pixels,
    // and (75 - 5) / 7 = 10. Up to 12 pixels the width is a fraction of one character; both
    // formulas give 1 at 12.
    const double pixels = std::round(it->second * 7);
    return pixels <= 12 ? pixels / 12 : (pixels - 5) / 7;
  }
  int ultimaLinha() const
  {
    // The map is in text order, "A10" before "A2", so its last key need not be on the last row and
    // each is read: "AB12" skips two letters and gives 12. No cells give 0.
    int maior = 0;
    for (const auto &[ref, c] : celulas) {
      qsizetype i = 0;
      while (i < ref.size() && ref.at(i).isLetter())
        ++i;
      maior = std::max(maior, ref.mid(i).toInt());
    }
    return maior;
  }

private:
  static QString rgb(const QXmlStreamAttributes &a)
  {
    // "FF1F4E78" loses its alpha pair and gives "1F4E78"; a colour given by theme or index has no
    // rgb and comes out empty.
    const QString argb = a.value(QStringLiteral("rgb")).toString();
    return argb.size() == 8 ? argb.mid(2) : argb;
  }

  void leLivro(const QByteArray &xml)
  {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
      r.readNext();
      if (r.isStartElement() && r.name() == u"sheet")
        folhas << r.attributes().value(QStringLiteral("name")).toString();
    }
  }

  // One pass is enough because a stylesheet lists its formats, fonts and fills before cellXfs, so
  // each xf can be resolved as it is met. secao keeps same-named elements elsewhere out, such as
  // the xf of cellStyleXfs or the font of dxfs, which would shift the indexes.
  void leEstilos(const QByteArray &xml)
  {
    // Built-in formats, which a file uses by id without spelling them out; an id found neither
    // here nor in a numFmt gives an empty formato.
    QMap<int, QString> formatos{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                                {2, QStringLiteral("0.00")},    {3, QStringLiteral("#,##0")},
                                {4, QStringLiteral("#,##0.00")}, {9, QStringLiteral("0%")},
                                {10, QStringLiteral("0.00%")}};
    struct Fonte { bool negrito = false; QString cor; };
    std::vector<Fonte> fontes;
    std::vector<QString> preenchimentos;
    bool solido = false;
    QString secao;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
      r.readNext();
      if (r.isEndElement() && (r.name() == u"fonts" || r.name() == u"fills" || r.name() == u"cellXfs"))
        secao.clear();
      if (!r.isStartElement())
        continue;
      const QStringView nome = r.name();
      const QXmlStreamAttributes a = r.attributes();
      if (nome == u"fonts" || nome == u"fills" || nome == u"cellXfs") {
        secao = nome.toString();
      } else if (nome == u"numFmt") {
        formatos[a.value(QStringLiteral("numFmtId")).toInt()] =
            a.value(QStringLiteral("formatCode")).toString();
      } else if (secao == u"fonts") {
        if (nome == u"font")
          fontes.emplace_back();
        else if (nome == u"b" && !fontes.empty())
          fontes.back().negrito = true;
        else if (nome == u"color" && !fontes.empty())
          fontes.back().cor = rgb(a);
      } else if (secao == u"fills") {
        if (nome == u"fill")
          preenchimentos.emplace_back();
        else if (nome == u"patternFill")
          solido = a.value(QStringLiteral("patternType")) == u"solid";
        else if (nome == u"fgColor" && solido && !preenchimentos.empty())
          preenchimentos.back() = rgb(a);
      } else if (secao == u"cellXfs") {
        if (nome == u"xf") {
          Estilo e;
          e.formato = formatos.value(a.value(QStringLiteral("numFmtId")).toInt());
          const int fonte = a.value(QStringLiteral("fontId")).toInt();
          if (fonte < int(fontes.size())) {
            e.negrito = fontes[fonte].negrito;
            e.corFonte = fontes[fonte].cor;
          }
          const int fill = a.value(QStringLiteral("fillId")).toInt();
          if (fill < int(preenchimentos.size()))
            e.corInterior = preenchimentos[fill];
          m_estilos.push_back(e);
        } else if (nome == u"alignment" && !m_estilos.empty()) {
          m_estilos.back().alinhamento = a.value(QStringLiteral("horizontal")).toString();
        }
      }
    }
  }

  void leTextos(const QByteArray &xml)
  {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
      r.readNext();
      // Each si adds an entry, even an empty one, to keep positions equal to the indexes the cells
      // hold. Rich text splits an item into several t, which are joined.
      if (r.isStartElement() && r.name() == u"si")
        m_textos << QString();
      else if (r.isStartElement() && r.name() == u"t" && !m_textos.isEmpty())
        m_textos.last() += r.readElementText();
    }
  }

  void leFolha(const QByteArray &xml)
  {
    QXmlStreamReader r(xml);
    // Points into celulas, whose nodes stay put as later cells are added.
    Celula *atual = nullptr;
    while (!r.atEnd()) {
      r.readNext();
      if (!r.isStartElement())
        continue;
      const QStringView nome = r.name();
      const QXmlStreamAttributes a = r.attributes();
      if (nome == u"col") {
        // One col element can cover a range: min 2 and max 4 set columns 2, 3 and 4.
        for (int c = a.value(QStringLiteral("min")).toInt(); c <= a.value(QStringLiteral("max")).toInt(); ++c)
          largurasGravadas[c] = a.value(QStringLiteral("width")).toDouble();
      } else if (nome == u"c") {
        atual = &celulas[a.value(QStringLiteral("r")).toString()];
        atual->tipo = a.value(QStringLiteral("t")).toString();
        atual->estilo = a.value(QStringLiteral("s")).toInt();
      } else if (nome == u"f" && atual) {
        atual->formula = true;
      } else if (nome == u"v" && atual) {
        atual->valor = r.readElementText();
        if (atual->tipo == u"s") {
          const int i = atual->valor.toInt();
          atual->texto = i < m_textos.size() ? m_textos.at(i) : QString();
        } else if (atual->tipo == u"str") {
          atual->texto = atual->valor;
        }
      } else if (nome == u"t" && atual && atual->tipo == u"inlineStr") {
        atual->texto += r.readElementText();
      }
    }
  }

  std::vector<Estilo> m_estilos;
  QStringList m_textos;
};

}  // namespace LeitorXlsx
