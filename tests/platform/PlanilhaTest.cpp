/*
 * Checks a spreadsheet writer from cell to file. The first tests stay in memory and cover number
 * formats, colours, shown text and column widths. The next ones write a workbook with grava and
 * read it back through LeitorXlsx, so the file itself is judged and not the object that wrote it.
 * The last ones cover temporary workbooks: their names, their opening and their removal. Those
 * that open one first replace the process-wide opener of ShellOpen, so no desktop program starts,
 * and put the default back at the end.
 */
#include "platform/Planilha.h"

#include "platform/ShellOpen.h"
#include "tests/platform/LeitorXlsx.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

using Alinhamento = Planilha::Alinhamento;

TEST(Planilha, TranslatesThePtBrNumberFormats)
{
  struct Case { const char *ptBr, *codigo; };
  // The point and the comma swap roles, and a short thousands pattern is written out: in "#.0,00"
  // the "#.0" becomes "#,##0" and ",00" becomes ".00", giving "#,##0.00".
  const Case cases[] = {
      {"dd/mm/aaaa", "dd/mm/yyyy"}, {"0,00%", "0.00%"},       {"#.0,00", "#,##0.00"},
      {"#.0", "#,##0"},             {"#.##0,00", "#,##0.00"}, {"##0", "##0"},
      {"0,0", "0.0"},               {"Geral", "General"},     {"", ""},
      // Literals keep their separators and letters.
      {"\"a.b,\"#.0,00", "\"a.b,\"#,##0.00"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Planilha::ConverteFormatoNumero(QString::fromUtf8(c.ptBr)), QString::fromUtf8(c.codigo))
        << c.ptBr;
}

TEST(Planilha, ReadsTheSpreadsheetsBgrColourValues)
{
  struct Case { quint32 bgr; const char *rgb; };
  // Red sits in the lowest byte: 0xF0FBFF is blue F0, green FB and red FF, hence "#fffbf0", and
  // 32768 is 0x008000, a pure green that reads the same both ways.
  const Case cases[] = {{255, "#ff0000"}, {32768, "#008000"}, {0xF0FBFF, "#fffbf0"}, {0, "#000000"}};
  for (const Case &c : cases)
    EXPECT_EQ(Planilha::CorExcel(c.bgr).name(), QString::fromLatin1(c.rgb)) << c.bgr;
}

TEST(Planilha, ShowsNumbersUnderTheirFormatsTheBrazilianWay)
{
  struct Case { double valor; const char *formato, *texto; };
  // A date is a count of days, so 45366 shows as 15/03/2024. A percentage is multiplied by 100 for
  // display, 0.0123 becoming 1,23%. Without a format there is no thousands separator, but the
  // decimal comma stays.
  const Case cases[] = {
      {1234.5, "#.0,00", "1.234,50"},     {-0.5, "#.0,00", "-0,50"},
      {1234567, "#.0", "1.234.567"},      {0.0123, "0,00%", "1,23%"},
      {45366, "dd/mm/aaaa", "15/03/2024"}, {42, "", "42"},
      {2.5, "", "2,5"},
  };
  for (const Case &c : cases) {
    Planilha p;
    p.escreveNumero(1, 1, c.valor);
    // An empty format is not set at all, so those cases show a cell that never had one.
    if (*c.formato)
      p.defineFormatoNumero(1, 1, QString::fromUtf8(c.formato));
    EXPECT_EQ(Planilha::textoExibido(*p.celula(1, 1)), QString::fromUtf8(c.texto)) << c.valor;
  }
}

TEST(Planilha, FitsColumnsToTheirWidestShownText)
{
  Planilha p;
  // The width unit is one digit: ten digits take ten units and the margins.
  p.escreveTexto(1, 1, QStringLiteral("12"));
  p.escreveTexto(2, 1, QStringLiteral("0123456789"));
  p.escreveTexto(1, 2, QStringLiteral("0123456789"));
  // The same ten digits as in column 1, so only the bold face can account for the greater width
  // expected below.
  p.defineNegrito(1, 2, true);
  // A number fits as it is shown, not as it is stored.
  p.escreveNumero(1, 3, 1234567.891);
  p.defineFormatoNumero(1, 3, QStringLiteral("#.0,00"));
  p.escreveTexto(1, 4, QStringLiteral("1.234.567,89"));
  p.escreveTexto(1, 5, QStringLiteral("iiiiiiiiii"));
  p.escreveTexto(1, 6, QStringLiteral("MMMMMMMMMM"));
  p.escreveTexto(1, 7, QStringLiteral("ÁÉÍÓÚ"));
  p.escreveTexto(1, 8, QStringLiteral("AEIOU"));
  p.defineNegrito(1, 9, true);  // formatted but empty
  p.defineLarguraColuna(10, 30);
  p.escreveTexto(1, 10, QStringLiteral("x"));
  p.ajustaColunas();

  // Row 2 decides the width, not the shorter "12" above it: ten units for its digits and 0.29 for
  // the margins.
  EXPECT_NEAR(p.larguraColuna(1), 10.29, 0.01);
  EXPECT_GT(p.larguraColuna(2), p.larguraColuna(1));
  // Exact equality holds because 1234567.891 is shown as 1.234.567,89, the very text of column 4.
  EXPECT_EQ(p.larguraColuna(3), p.larguraColuna(4));
  // Ten letters each, yet far apart in width: the fit measures the glyphs and does not count
  // characters.
  EXPECT_LT(p.larguraColuna(5), 7.0);
  EXPECT_GT(p.larguraColuna(6), 15.0);
  EXPECT_EQ(p.larguraColuna(7), p.larguraColuna(8));
  // Bold alone gives no text to measure, so the column keeps the default width, like column 11,
  // which was never touched.
  EXPECT_EQ(p.larguraColuna(9), Planilha::LarguraPadrao);
  EXPECT_LT(p.larguraColuna(10), 2.0);  // a fit narrows too
  EXPECT_EQ(p.larguraColuna(11), Planilha::LarguraPadrao);
}

// Gives each test a new folder, removed with its contents when the test ends. caminho() only
// composes a name; the file is there once grava has written it.
class PlanilhaArquivo : public ::testing::Test {
protected:
  QTemporaryDir pasta;
  QString caminho() const { return pasta.filePath(QStringLiteral("teste.xlsx")); }
};

TEST_F(PlanilhaArquivo, WritesValuesFormatsFontsFillsAndWidths)
{
  Planilha p(QStringLiteral("Indicadores"));
  p.escreveTexto(1, 1, QStringLiteral("=1+1"));
  // As a number this would lose its leading zeros.
  p.escreveTexto(1, 2, QStringLiteral("0012"));
  p.escreveTexto(1, 3, QStringLiteral("Ação"));
  p.defineNegrito(1, 3, true);
  p.escreveNumero(2, 1, 1234.56);
  p.defineFormatoNumero(2, 1, QStringLiteral("#.0,00"));
  p.defineCorFonte(2, 1, Planilha::CorExcel(255));
  p.escreveNumero(2, 2, 987654321);
  p.defineFormatoNumero(2, 2, QStringLiteral("#.0"));
  p.defineCorFonte(2, 2, Planilha::CorExcel(32768));
  // Stored as the day number 45366, which the table of numbers below expects; the format is what
  // makes it read as a date.
  p.escreveData(3, 1, QDate(2024, 3, 15));
  p.defineFormatoNumero(3, 1, QStringLiteral("dd/mm/aaaa"));
  p.defineAlinhamento(3, 1, Alinhamento::Esquerda);
  p.escreveNumero(3, 2, -0.0125);
  p.defineFormatoNumero(3, 2, QStringLiteral("0,00%"));
  p.defineCorFonte(3, 2, Planilha::CorExcel(0));
  p.escreveTexto(3, 3, QStringLiteral("PETR4"));
  p.defineAlinhamento(3, 3, Alinhamento::Centro);
  p.defineCorInterior(3, 3, Planilha::CorExcel(0xF0FBFF));
  p.defineCorInterior(4, 20, Planilha::CorExcel(0xF0FBFF));  // a fill without a value
  p.defineLarguraColuna(1, 5.4);
  p.defineLarguraColuna(2, 10.45);

  QString erro;
  ASSERT_TRUE(p.grava(caminho(), erro)) << erro.toStdString();
  const LeitorXlsx::Pasta x(caminho());
  ASSERT_TRUE(x.erro.isEmpty()) << x.erro.toStdString();

  EXPECT_EQ(x.folhas, QStringList{QStringLiteral("Indicadores")});
  // Texts stay texts: never a formula, never a number.
  for (int c : {1, 2, 3}) {
    const LeitorXlsx::Celula *cel = x.celula(1, c);
    ASSERT_NE(cel, nullptr) << c;
    EXPECT_TRUE(cel->ehTexto()) << c;
    EXPECT_FALSE(cel->formula) << c;
  }
  EXPECT_EQ(x.texto(1, 1), QStringLiteral("=1+1"));
  EXPECT_EQ(x.texto(1, 2), QStringLiteral("0012"));
  EXPECT_EQ(x.texto(1, 3), QStringLiteral("Ação"));
  EXPECT_TRUE(x.estilo(1, 3).negrito);
  EXPECT_FALSE(x.estilo(1, 1).negrito);

  struct Numero { int linha, coluna; double valor; const char *formato, *cor; };
  // An empty colour means none was set, as for the date. Black set on purpose must still come out
  // as "000000", so colour value 0 is not taken for "no colour".
  const Numero numeros[] = {
      {2, 1, 1234.56, "#,##0.00", "FF0000"}, {2, 2, 987654321, "#,##0", "008000"},
      {3, 1, 45366, "dd/mm/yyyy", ""},       {3, 2, -0.0125, "0.00%", "000000"},
  };
  for (const Numero &n : numeros) {
    const LeitorXlsx::Celula *cel = x.celula(n.linha, n.coluna);
    ASSERT_NE(cel, nullptr) << n.linha << "," << n.coluna;
    EXPECT_FALSE(cel->ehTexto()) << n.linha << "," << n.coluna;
    EXPECT_DOUBLE_EQ(cel->numero(), n.valor) << n.linha << "," << n.coluna;
    EXPECT_EQ(x.estilo(n.linha, n.coluna).formato, QString::fromLatin1(n.formato));
    EXPECT_EQ(x.estilo(n.linha, n.coluna).corFonte, QString::fromLatin1(n.cor));
  }
  EXPECT_EQ(x.estilo(3, 1).alinhamento, QStringLiteral("left"));
  EXPECT_EQ(x.estilo(3, 3).alinhamento, QStringLiteral("center"));
  EXPECT_EQ(x.estilo(3, 3).corInterior, QStringLiteral("FFFBF0"));
  EXPECT_EQ(x.estilo(4, 20).corInterior, QStringLiteral("FFFBF0"));
  // This cell has a font colour only, which must not turn into a fill.
  EXPECT_EQ(x.estilo(2, 1).corInterior, QString());

  EXPECT_NEAR(x.largura(1), 5.4, 0.1);
  EXPECT_NEAR(x.largura(2), 10.45, 0.1);
  EXPECT_NEAR(x.largura(3), Planilha::LarguraPadrao, 0.01);
}

// The file holds each decimal as written, not the 16 significant digits of
// its nearest double (0.56 is no 0.5600000000000001); other numbers take
// their shortest text. The numeric locale of a Brazilian desktop ("10,45")
// changes nothing in the file.
TEST_F(PlanilhaArquivo, ExportedNumbersAreExactDecimals)
{
  // Copied into a string because a later setlocale may overwrite the text behind the returned
  // pointer.
  const std::string localeAnterior = setlocale(LC_NUMERIC, nullptr);
  if (!setlocale(LC_NUMERIC, "pt_BR.UTF-8"))
    ADD_FAILURE() << "locale pt_BR.UTF-8 ausente: o ambiente de testes o gera";
  // The value is the mantissa divided by ten to the power of casas: 5600 with 4 places is 0.5600,
  // written "0.56" without the trailing zeros. The largest qint64 has 19 digits, more than a
  // double can hold, so its text cannot have come from one.
  struct Decimal {
    qint64 mantissa;
    int casas;
    const char *arquivo;
  } decimais[] = {
      {5600, 4, "0.56"},         {80004, 4, "8.0004"},   {56, 6, "0.000056"},
      {-5000, 4, "-0.5"},        {4706172453600, 4, "470617245.36"},
      {123456789012345678, 4, "12345678901234.5678"},
      {9223372036854775807, 4, "922337203685477.5807"}, {12345678, 0, "12345678"},
  };
  Planilha p;
  int linha = 0;
  for (const Decimal &d : decimais) {
    p.escreveDecimal(++linha, 1, d.mantissa, d.casas);
    p.defineFormatoNumero(linha, 1, QStringLiteral("#.0,00"));
  }
  p.escreveNumero(1, 2, 45366);
  p.escreveNumero(2, 2, 0.56);
  p.escreveNumero(3, 2, -0.0125);
  p.defineLarguraColuna(2, 10.45);
  QString erro;
  // The result is kept and the locale restored before the assertion, since a failed ASSERT_TRUE
  // leaves the function and the later tests would run under the Brazilian locale.
  const bool gravou = p.grava(caminho(), erro);
  setlocale(LC_NUMERIC, localeAnterior.c_str());
  ASSERT_TRUE(gravou) << erro.toStdString();

  const LeitorXlsx::Pasta x(caminho());
  ASSERT_TRUE(x.erro.isEmpty()) << x.erro.toStdString();
  linha = 0;
  for (const Decimal &d : decimais) {
    const LeitorXlsx::Celula *c = x.celula(++linha, 1);
    ASSERT_NE(c, nullptr) << d.arquivo;
    EXPECT_FALSE(c->ehTexto()) << d.arquivo;
    // Compares the text stored in the file; comparing numbers would let 0.5600000000000001 pass
    // too easily for a rounding matter.
    EXPECT_EQ(c->valor, QLatin1String(d.arquivo));
    // The cell's number is the double nearest that decimal.
    EXPECT_EQ(p.celula(linha, 1)->numero, QByteArray(d.arquivo).toDouble()) << d.arquivo;
  }
  EXPECT_EQ(x.celula(1, 2)->valor, QStringLiteral("45366"));
  EXPECT_EQ(x.celula(2, 2)->valor, QStringLiteral("0.56"));
  EXPECT_EQ(x.celula(3, 2)->valor, QStringLiteral("-0.0125"));
  EXPECT_NEAR(x.largura(2), 10.45, 0.1);
}

// The package declares the workbook as its name says: an ordinary one for
// .xlsx, a macro-enabled one for .xlsm (whatever the letters' case); the
// sheet is the same either way, its numbers still exact.
TEST_F(PlanilhaArquivo, TheWorkbooksContentTypeMatchesTheFileName)
{
  const QString comum = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
  const QString macros = QStringLiteral("application/vnd.ms-excel.sheet.macroEnabled.main+xml");
  const struct {
    const char *nome;
    QString tipo;
  } casos[] = {{"livro.xlsx", comum}, {"livro.xlsm", macros}, {"LIVRO.XLSM", macros}};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    Planilha p(QStringLiteral("Velbrook"));
    p.escreveTexto(1, 1, QStringLiteral("Velbrook"));
    p.escreveDecimal(2, 1, 56, 2);
    const QString arquivo = pasta.filePath(QString::fromLatin1(c.nome));
    QString erro;
    ASSERT_TRUE(p.grava(arquivo, erro)) << erro.toStdString();
    // Asks for the type declared for the workbook part inside the package, which is where the two
    // kinds of file differ.
    EXPECT_EQ(LeitorXlsx::tipoDaParte(arquivo, QStringLiteral("/xl/workbook.xml"), erro), c.tipo);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    const LeitorXlsx::Pasta x(arquivo);
    ASSERT_TRUE(x.erro.isEmpty()) << x.erro.toStdString();
    EXPECT_EQ(x.texto(1, 1), QStringLiteral("Velbrook"));
    ASSERT_NE(x.celula(2, 1), nullptr);
    EXPECT_EQ(x.celula(2, 1)->valor, QStringLiteral("0.56"));
  }
}

TEST_F(PlanilhaArquivo, RefusesAnInvalidSheetNameWithoutLeavingAFile)
{
  // An empty name, characters that sheet names forbid, and 32 letters, one more than the 31
  // allowed. Every round uses the same path, so a file left by one refusal would show at once.
  for (const QString &nome : {QString(), QStringLiteral("a/b"), QStringLiteral("[x]"),
                              QString(32, u'x')}) {
    Planilha p(nome);
    p.escreveTexto(1, 1, QStringLiteral("x"));
    QString erro;
    EXPECT_FALSE(p.grava(caminho(), erro)) << nome.toStdString();
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar a planilha"))) << erro.toStdString();
    EXPECT_FALSE(QFile::exists(caminho()));
  }
  Planilha p(QStringLiteral("x"));
  QString erro;
  // The sheet name is valid here; the folder "sem" does not exist, so the failure comes from the
  // path.
  EXPECT_FALSE(p.grava(pasta.filePath(QStringLiteral("sem/pasta.xlsx")), erro));
  EXPECT_FALSE(erro.isEmpty());
}

TEST_F(PlanilhaArquivo, OpensATemporaryWorkbookWithTheDesktopProgram)
{
  QStringList abertos;
  bool resposta = true;
  // The lambda holds resposta by reference, so changing the variable later makes the same opener
  // report a failure.
  ShellOpen::setOpener([&](const QString &arquivo) { abertos << arquivo; return resposta; });

  Planilha p(QStringLiteral("Indicadores"));
  p.escreveTexto(1, 1, QStringLiteral("x"));
  QString arquivo, erro;
  ASSERT_TRUE(p.gravaEAbre(arquivo, erro)) << erro.toStdString();
  ASSERT_EQ(abertos, QStringList{arquivo});
  EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(QStringLiteral("Indicadores-")));
  EXPECT_TRUE(arquivo.endsWith(QStringLiteral(".xlsx")));
  EXPECT_EQ(LeitorXlsx::Pasta(arquivo).texto(1, 1), QStringLiteral("x"));
  // The workbook lies in the temporary folder and not in the fixture's, so the test removes it
  // itself.
  QFile::remove(arquivo);

  // The desktop could not open it: the user is told where the file is.
  resposta = false;
  // Even on failure arquivo receives the path, which the message quotes, and the file stays for
  // the user to open by hand.
  EXPECT_FALSE(p.gravaEAbre(arquivo, erro));
  EXPECT_EQ(erro, QStringLiteral("Não foi possível abrir a planilha \"%1\" com o programa de planilhas.")
                      .arg(arquivo));
  EXPECT_TRUE(QFile::exists(arquivo));
  QFile::remove(arquivo);
  ShellOpen::setOpener({});
}

// The reports' names carry accents; the file keeps their letters.
TEST(Planilha, FileNamesFoldAccentsToTheirLetters)
{
  struct Case { const char *folha, *arquivo; };
  // Accented letters lose their marks, while spaces and punctuation are dropped, except the
  // underscore and the hyphen: "Çé/ü:ñ" gives "Ceun". When nothing is left, as with "«»", the name
  // falls back to "Planilha".
  const Case cases[] = {
      {"Ranking das Ações", "RankingdasAcoes"},
      {"Pontos de Entrada e Saída", "PontosdeEntradaeSaida"},
      {"Ações Mais Recomendadas", "AcoesMaisRecomendadas"},
      {"Índice_Lat-2", "Indice_Lat-2"},
      {"Çé/ü:ñ", "Ceun"},
      {"«»", "Planilha"},
      {"", "Planilha"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Planilha::NomeArquivo(QString::fromUtf8(c.folha)), QString::fromUtf8(c.arquivo)) << c.folha;
}

// The sheets go into the user's own folder of the temporary folder; what is
// older than a day there goes, and nothing outside it.
TEST(Planilha, TheTemporarySheetsOfEarlierDaysAreRemoved)
{
  QTemporaryDir tmp;
  const QByteArray anterior = qgetenv("TMPDIR");
  // Moves the temporary folder into one of the test's own, so that the removal below cannot reach
  // the user's real sheets.
  qputenv("TMPDIR", tmp.path().toLocal8Bit());
  ShellOpen::setOpener([](const QString &) { return true; });

  Planilha p(QStringLiteral("Ranking das Ações"));
  p.escreveTexto(1, 1, QStringLiteral("x"));
  QString nova, erro;
  ASSERT_TRUE(p.gravaEAbre(nova, erro)) << erro.toStdString();
  EXPECT_EQ(QFileInfo(nova).absolutePath(), Planilha::PastaTemporaria());
  EXPECT_TRUE(Planilha::PastaTemporaria().startsWith(tmp.path()));
  EXPECT_TRUE(QFileInfo(nova).fileName().startsWith(QStringLiteral("RankingdasAcoes-")));
  // Masks out all but the read bits of group and others; both must be clear, as the sheets may
  // hold private figures.
  EXPECT_EQ(QFile::permissions(Planilha::PastaTemporaria()) & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());

  const QDateTime agora = QDateTime::currentDateTime();
  auto arquivo = [](const QString &caminho, const QDateTime &alterado) {
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write("x");
    // The byte must reach the file before its time is set; written out later, on closing, it would
    // bring the modification time back to now.
    f.flush();
    EXPECT_TRUE(f.setFileTime(alterado, QFileDevice::FileModificationTime));
  };
  const QString velha = QDir(Planilha::PastaTemporaria()).filePath(QStringLiteral("Indicadores-aB12cd.xlsx"));
  const QString ontem = QDir(Planilha::PastaTemporaria()).filePath(QStringLiteral("Indicadores-eF34gh.xlsx"));
  const QString outra = QDir(Planilha::PastaTemporaria()).filePath(QStringLiteral("notas.txt"));
  const QString fora = QDir(tmp.path()).filePath(QStringLiteral("Indicadores-iJ56kl.xlsx"));
  // Only velha meets every condition for removal: ontem is 23 hours old, an hour short of a day,
  // outra does not have a sheet's name, and fora lies outside the folder. Hence the count of 1.
  arquivo(velha, agora.addDays(-3));
  arquivo(ontem, agora.addSecs(-23 * 3600));
  arquivo(outra, agora.addDays(-3));
  arquivo(fora, agora.addDays(-3));

  EXPECT_EQ(Planilha::RemovePlanilhasAntigas(agora), 1);
  EXPECT_FALSE(QFile::exists(velha));
  for (const QString &fica : {nova, ontem, outra, fora})
    EXPECT_TRUE(QFile::exists(fica)) << fica.toStdString();
  // The next day the sheet written today goes as well.
  EXPECT_EQ(Planilha::RemovePlanilhasAntigas(agora.addDays(2)), 2);
  EXPECT_FALSE(QFile::exists(nova));

  ShellOpen::setOpener({});
  // A null value means the variable was not set before, so it is removed again instead of being
  // left as an empty text.
  if (anterior.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", anterior);
}

}  // namespace
