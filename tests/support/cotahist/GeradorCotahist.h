#pragma once
// Exchange quote files (COTAHIST layout) made up for tests and benchmarks:
// fixed-width 245-character Latin-1 records, a header "00", one quote record
// "01" per stock and business day, a trailer "99" whose count includes the
// header and the trailer. Every field of the layout is filled the way the
// exchange fills it (blanks and zero padding, currency "R$  ", expiry
// 99991231 outside options, FATCOT, ISIN with its check digit), so a reader
// of the layout cannot tell the files from real ones by their form.
//
// The same parameters give the same bytes on every platform: the generator
// draws from its own integer generator, never from <random> distributions
// or floating point.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// What a generated file must read as, one per quote record in file order:
// the values an importer has to store.
struct CotacaoEsperada {
  QString codAcao;          // trimmed ticker, plus the term when not blanks or "000"
  QDate datAcao;
  QString codTipoMercado;   // "010", "020", "030", "070", "080"
  QString desAcao;          // short name, trimmed
  QString codTipoAcao;      // first three characters of the kind, as written ("ON ", "UNT")
  qint64 vlrAbertura = 0;   // prices and volume in cents, as written
  qint64 vlrMaximo = 0;
  qint64 vlrMinimo = 0;
  qint64 vlrFechamento = 0;
  int qtdNegocios = 0;
  qint64 qtdTitulos = 0;
  qint64 vlrVolume = 0;
  int fatorCotacao = 1;     // 1 or 1000: prices are per lot of this many shares
};

// Faults of the text, for the reader's error paths. The expected records stay
// those of the sound file.
enum class FalhaTexto {
  Nenhuma,
  SemTrailer,              // the "99" line is missing
  ContagemErrada,          // the trailer counts one line more than the file has
  CabecalhoInvalido,       // the header reads "COTAHISX" where "COTAHIST" belongs
  LinhaTruncada,           // the last quote line ends at column 160, inside the quantity
};

// Faults of the archive.
enum class FalhaZip {
  Nenhuma,
  MembroRelativo,          // an extra member "../x.txt" after the quote file
  MembroAbsoluto,          // an extra member "/tmp/x.txt" after the quote file
  MembroOutroNome,         // the single member is "COTACOES.TXT"
  ArquivoCortado,          // the archive ends halfway (no central directory)
  ArquivoCorrompido,       // bytes of the compressed data flipped (CRC fails)
};

enum class FimDeLinha { CrLf, Lf };

struct ParametrosCotahist {
  QDate primeiraData;       // moved forward to a business day when it is none
  int diasUteis = 1;
  int acoes = 100;          // distinct codes, each quoted on every day
  QSet<QDate> feriados{};   // skipped like weekends
  quint64 semente = 1;

  // Market mix, in percent of the codes; the rest is the cash market "010"
  // (kinds ON, PN, UNT). Options are calls "070" and puts "080" on cash
  // stocks; forwards "030" carry the term "030", "060" or "090"; funds are
  // "010" with a short name beginning "FII ".
  int pctFracionario = 10;
  int pctOpcoes = 20;
  int pctTermo = 5;
  int pctFundos = 5;
  // Cash stocks (with their fractional and forward lines) quoted per lot of
  // 1000 shares.
  int pctFatorMil = 0;
  // Price levels of the cash stocks: above R$ 1.000 and below R$ 1,00.
  int pctAcimaDeMil = 5;
  int pctCentavos = 10;

  FalhaTexto falha = FalhaTexto::Nenhuma;
};

class GeradorCotahist {
public:
  explicit GeradorCotahist(const ParametrosCotahist &parametros);

  // The business days quoted, in order.
  const QList<QDate> &datas() const { return m_datas; }
  // The records a reader must get, in file order (sorted by date, ticker, term).
  const QList<CotacaoEsperada> &cotacoes() const { return m_cotacoes; }

  // Every line of the file, without line ends, the text fault applied.
  QList<QByteArray> linhas() const;
  QByteArray texto(FimDeLinha fim = FimDeLinha::CrLf) const;
  // Writes the text file; false with the reason in `erro`.
  bool gravaTxt(const QString &caminho, QString *erro = nullptr,
                FimDeLinha fim = FimDeLinha::CrLf) const;
  // Writes a ZIP whose single member is the text file named like the
  // archive with ".TXT" (COTAHIST_D08112024.ZIP holds COTAHIST_D08112024.TXT).
  bool gravaZip(const QString &caminho, FalhaZip falha = FalhaZip::Nenhuma,
                QString *erro = nullptr) const;

  // "COTAHIST_D" + DDMMYYYY, "COTAHIST_M" + MMYYYY, "COTAHIST_A" + YYYY, ".ZIP".
  static QString nomeDiario(QDate data);
  static QString nomeMensal(QDate data);
  static QString nomeAnual(int ano);
  // The member name of an archive: its file name with ".TXT" for the extension.
  static QString nomeMembro(const QString &caminhoZip);

  static constexpr int TamanhoLinha = 245;

private:
  QByteArray cabecalho() const;
  QByteArray trailer(int linhas) const;

  ParametrosCotahist m_parametros;
  QList<QDate> m_datas;
  QList<CotacaoEsperada> m_cotacoes;
  QList<QByteArray> m_registros;  // the quote lines, sound
};

// A ZIP whose single member `membro` unpacks to `tamanho` blanks and no line
// end, while its headers declare `declarado` bytes. The deflate stream is
// one compressed block of blanks written over and over (a thousand to one),
// so gigabytes cost a few megabytes and no time to write. With `declarado`
// equal to `tamanho` it is an honest archive that expands far beyond any
// quote file; with less, one that lies about its size. `tamanho` is a
// multiple of a million and both stay under 4 GiB.
bool GravaZipExpansivel(const QString &caminho, const QString &membro, quint64 tamanho, quint64 declarado,
                        QString *erro = nullptr);
