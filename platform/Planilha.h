#pragma once
// A one-sheet spreadsheet workbook built cell by cell, the way the exports
// drive the spreadsheet program: write a value, then give that cell its
// number format, alignment, font and interior one attribute at a time, read
// values back, fit or set column widths. The workbook lives in memory until
// it is saved as .xlsx; gravaEAbre saves it to a temporary file and opens it
// with the desktop's program for the user, who decides whether to keep it.
//
// Rows and columns are numbered from 1, as the spreadsheet shows them. Texts
// are always stored as texts: "=1+1" or "0012" stay exactly as written.

#include <QColor>
#include <QDate>
#include <QString>
#include <map>
#include <utility>

class Planilha {
public:
  // The spreadsheet's horizontal alignments 1 (general), 2 (left),
  // 3 (centre) and 4 (right).
  enum class Alinhamento { Geral = 1, Esquerda = 2, Centro = 3, Direita = 4 };

  struct Celula {
    enum class Tipo { Vazia, Texto, Numero };
    Tipo tipo = Tipo::Vazia;
    QString texto;
    double numero = 0;
    QString decimal;  // escreveDecimal's exact text ("-12.5"), empty otherwise
    QString formato;  // spreadsheet format code; empty is "General"
    Alinhamento alinhamento = Alinhamento::Geral;
    bool negrito = false;
    QColor corFonte;     // invalid: the automatic colour
    QColor corInterior;  // invalid: no fill
  };

  // Width of a column nobody set or fitted.
  static constexpr double LarguraPadrao = 8.43;

  explicit Planilha(const QString &nomeFolha = QStringLiteral("Planilha1"));

  void defineNomeFolha(const QString &nome) { m_nomeFolha = nome; }
  const QString &nomeFolha() const { return m_nomeFolha; }

  // Values. A new value keeps the cell's formatting, as in the program.
  void escreveTexto(int linha, int coluna, const QString &texto);
  // A whole number, a date's serial number: a value that double holds as it
  // is. The file gets the shortest text that reads back as the same number.
  void escreveNumero(int linha, int coluna, double valor);
  // The exact decimal mantissa × 10^-casas (casas 0 to 18), as the system's
  // decimal values give it: the cell holds the number nearest to it, and
  // the file that decimal as written ("0.56", never 0.5600000000000001).
  void escreveDecimal(int linha, int coluna, qint64 mantissa, int casas);
  // Stored as the date's serial number; give it a date format to show it.
  void escreveData(int linha, int coluna, const QDate &data);

  // `formato` is written as the pt-BR spreadsheet shows it ("dd/mm/aaaa",
  // "0,00%", "#.0,00"); see ConverteFormatoNumero.
  void defineFormatoNumero(int linha, int coluna, const QString &formato);
  void defineAlinhamento(int linha, int coluna, Alinhamento alinhamento);
  void defineNegrito(int linha, int coluna, bool negrito);
  void defineCorFonte(int linha, int coluna, const QColor &cor);
  void defineCorInterior(int linha, int coluna, const QColor &cor);

  // Null for a cell nothing was written to.
  const Celula *celula(int linha, int coluna) const;

  void defineLarguraColuna(int coluna, double largura);
  double larguraColuna(int coluna) const;
  // Fits every column that holds something to its widest shown text, as the
  // program's AutoFit does; an approximation from typical character widths
  // of the default font (a digit is one unit, bold a little wider). Empty
  // columns keep their width.
  void ajustaColunas();
  // The text a cell shows under its format, in the pt-BR way.
  static QString textoExibido(const Celula &celula);

  // Writes the .xlsx; false with a message in `erro` when it cannot. A name
  // ending in .xlsm gets a macro-enabled workbook's package type (and no
  // macros), so that the content matches the name.
  bool grava(const QString &caminho, QString &erro) const;
  // Writes a new temporary .xlsx named after the sheet (NomeArquivo) in
  // PastaTemporaria() and opens it with the desktop's spreadsheet program.
  // `caminho` gets the file's path.
  bool gravaEAbre(QString &caminho, QString &erro) const;

  // The sheet name as the start of a file name: accents folded to their
  // letters, anything but letters, digits, "_" and "-" left out
  // ("Ranking das Ações" -> "RankingdasAcoes"); "Planilha" when nothing is left.
  static QString NomeArquivo(const QString &nomeFolha);
  // The folder of the program's temporary sheets, one per user inside the
  // system's temporary folder, so that cleaning it touches nobody else's files.
  static QString PastaTemporaria();
  // Removes the temporary sheets last written more than a day before `agora`
  // (the user has long closed them); the number removed. The start-up calls it.
  static int RemovePlanilhasAntigas(const QDateTime &agora);

  // "dd/mm/aaaa" -> "dd/mm/yyyy", "0,00%" -> "0.00%", "#.0,00" -> "#,##0.00",
  // "#.0" -> "#,##0": the pt-BR separators swapped, the year letter "a"
  // made "y", a thousands mark before the first digit made "#,##0".
  // Quoted literals are left alone.
  static QString ConverteFormatoNumero(const QString &formatoPtBr);
  // The spreadsheet's colour values are 0x00BBGGRR: 255 is red, 32768 green.
  static QColor CorExcel(quint32 bgr);

private:
  Celula &celulaParaEscrita(int linha, int coluna);

  QString m_nomeFolha;
  std::map<std::pair<int, int>, Celula> m_celulas;  // (row, column)
  std::map<int, double> m_larguras;
};
