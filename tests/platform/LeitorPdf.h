#pragma once
// Reads a PDF back for the tests through poppler's tools: the text of each
// page as pdftotext lays it out, every word with its box in points (origin
// at the top left of its page), and the names of the fonts used.

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextDocumentFragment>

namespace LeitorPdf {

// A program's standard output; empty with `erro` set on failure.
inline QString executa(const QString &programa, const QStringList &argumentos, QString &erro)
{
  QProcess p;
  p.start(programa, argumentos);
  if (!p.waitForStarted()) {
    erro = programa + QStringLiteral(" não pôde ser executado");
    return {};
  }
  p.waitForFinished();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    erro = programa + QStringLiteral(" falhou: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page, laid out as on paper.
inline QStringList paginas(const QString &arquivo, QString &erro)
{
  QString texto = executa(QStringLiteral("pdftotext"),
                          {QStringLiteral("-layout"), arquivo, QStringLiteral("-")}, erro);
  QStringList out = texto.split(u'\f');
  if (!out.isEmpty() && out.last().trimmed().isEmpty())
    out.removeLast();
  return out;
}

// The non-empty lines of a page, each trimmed and with its runs of blanks
// made one, so that a check does not depend on the exact column of a word.
inline QStringList linhas(const QString &pagina)
{
  QStringList out;
  for (const QString &l : pagina.split(u'\n')) {
    const QString s = l.simplified();
    if (!s.isEmpty())
      out << s;
  }
  return out;
}

struct Palavra {
  int pagina = 0;  // from 1
  QRectF caixa;    // points
  QString texto;
};

struct Documento {
  QList<QSizeF> paginas;  // points
  QList<Palavra> palavras;

  QList<Palavra> procura(const QString &texto) const
  {
    QList<Palavra> out;
    for (const Palavra &p : palavras)
      if (p.texto == texto)
        out << p;
    return out;
  }
};

inline Documento palavras(const QString &arquivo, QString &erro)
{
  const QString html =
      executa(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")}, erro);
  static const QRegularExpression re(QStringLiteral(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  Documento d;
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (!m.captured(1).isEmpty()) {
      d.paginas << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
      continue;
    }
    Palavra p;
    p.pagina = int(d.paginas.size());
    p.caixa = QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                     QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
    p.texto = QTextDocumentFragment::fromHtml(m.captured(7)).toPlainText();
    d.palavras << p;
  }
  return d;
}

// The fonts' names as pdffonts lists them ("ABCDEF+LiberationSans-Bold").
inline QStringList fontes(const QString &arquivo, QString &erro)
{
  const QString saida = executa(QStringLiteral("pdffonts"), {arquivo}, erro);
  QStringList out;
  const QStringList l = saida.split(u'\n');
  for (qsizetype i = 2; i < l.size(); ++i)  // after the title and the dashes
    if (!l[i].trimmed().isEmpty())
      out << l[i].section(u' ', 0, 0);
  return out;
}

}  // namespace LeitorPdf
