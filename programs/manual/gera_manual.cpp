// Writes the user manual that "Manual do Usuário" opens, as a PDF, from its
// HTML text:  gera_manual ManualUsuario.html ManualUsuario.pdf
// The build runs it on the offscreen platform; no window opens.

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "uso: %s MANUAL.html MANUAL.pdf\n", argv[0]);
    return 2;
  }
  QFile fonte(QString::fromLocal8Bit(argv[1]));
  if (!fonte.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(fonte.errorString()));
    return 1;
  }
  const QString html = QString::fromUtf8(fonte.readAll());

  const QString destino = QString::fromLocal8Bit(argv[2]);
  QFile::remove(destino);
  {
    QPdfWriter pdf(destino);
    pdf.setTitle(QStringLiteral("Velbrook - Manual do Usuário"));
    pdf.setCreator(QStringLiteral("Velbrook"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                  QPageLayout::Millimeter));
    QTextDocument documento;
    documento.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    documento.setHtml(html);
    documento.print(&pdf);
  }
  if (QFile(destino).size() <= 0) {
    std::fprintf(stderr, "%s: o manual não foi gravado\n", argv[2]);
    return 1;
  }
  return 0;
}
