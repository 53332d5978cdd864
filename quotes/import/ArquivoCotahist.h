#pragma once
// The exchange's quote-history files (COTAHIST) themselves: what a file's
// name tells, its records, its integrity and the member of its archive.

#include "core/base/DateTime.h"
#include "core/base/GlobalRotinas.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The kind of a quote file, as its path names it.
enum class TipoCotahist { Diario, Mensal, Anual, Outro };

// The trading days a quote file may hold.
struct TPeriodoCotahist {
  TDateTime inicio;
  TDateTime fim;
  bool contem(TDateTime dia) const { return dia >= inicio && dia <= fim; }
};

// A quote file as its name tells it, read once: the kind (the upper-cased
// path holds "COTAHIST_D", "COTAHIST_M" or "COTAHIST_A"), the day, month or
// year the name ends in, and its extension. The import carries this value
// through every step; none of them reads the name again.
class TArquivoCotahist {
public:
  // `caminho`: the file, with or without its folder.
  explicit TArquivoCotahist(const QString &caminho);

  const QString &Caminho() const { return m_caminho; }
  // Without its folder, as the messages show it.
  const QString &Nome() const { return m_nome; }
  // The name without its dot and three-letter extension.
  const QString &NomeSemExtensao() const { return m_semExtensao; }
  // The text file its archive holds: the name with ".TXT" for extension.
  QString Membro() const;
  TipoCotahist Tipo() const { return m_tipo; }
  // The upper-cased path holds ".ZIP" or ".RAR".
  bool ExtensaoAceita() const { return m_extensaoAceita; }
  // The name ends in "ZIP" (any case): an archive to unpack.
  bool Zip() const { return m_zip; }
  // The date the last 8 characters before the extension give (DDMMYYYY);
  // 0 when they are no date.
  TDateTime DataNome() const { return m_dataNome; }
  // A monthly or yearly file: the first day of the month (MMYYYY) or year
  // (YYYY) its name ends in; invalid when they form none, and for the
  // other kinds.
  QDate InicioPeriodo() const { return m_inicioPeriodo; }
  // The year the name gives (of its day, month or year); 0 for a name of no kind.
  int Ano() const;
  // The days its records may have: the day, month or year the name gives
  // (any day for a name of no kind), and none after today.
  TPeriodoCotahist Periodo() const;
  // A central archive name: "COTAHIST_D" + DDMMYYYY + ".ZIP", exactly.
  bool FormaCentral() const { return m_formaCentral; }
  // What was read is the name alone, no folder in it.
  bool SemPasta() const { return m_nome == m_caminho; }

private:
  QString m_caminho;
  QString m_nome;
  QString m_semExtensao;
  TipoCotahist m_tipo = TipoCotahist::Outro;
  bool m_extensaoAceita = false;
  bool m_zip = false;
  bool m_formaCentral = false;
  TDateTime m_dataNome = 0;
  QDate m_inicioPeriodo;
};

// Each name of the list, read once.
QList<TArquivoCotahist> LeArquivosCotahist(const QStringList &caminhos);
QStringList CaminhosArquivos(const QList<TArquivoCotahist> &arquivos);

// Test seam: a call each time a quote file's name is read, with the text read.
void usaAoLerNomeArquivo(std::function<void(const QString &caminho)> chamada);

// The date a quote file's name gives (last 8 characters before the
// extension, DDMMYYYY); 0 when they are no date.
TDateTime ObtemDataNomeArquivo(const QString &arquivo);
// Files chosen together, in the order of the dates their names give (daily
// DDMMYYYY, monthly MMYYYY, yearly YYYY, the period's first day); on one day
// a yearly file comes before a monthly one and that before a daily one.
// Names that give no date follow, in the order they came.
QStringList OrdenaArquivosPorData(QStringList arquivos);
QList<TArquivoCotahist> OrdenaArquivosPorData(QList<TArquivoCotahist> arquivos);
// A central archive name: "COTAHIST_D" + the date as DDMMYYYY + ".ZIP".
bool VerNomeArquivoCentral(const QString &nome, TDateTime data);
bool VerNomeArquivoCentral(const TArquivoCotahist &arquivo, TDateTime data);

// One record of a quote file, every field as the file's text.
struct t_cothis {
  QString cod_acao;
  QString dat_acao;  // "dd/mm/yyyy"
  QString cod_tipo_merc;
  QString des_acao;
  QString cod_tipo_acao;
  QString vlr_abertura;
  QString vlr_maximo;
  QString vlr_minimo;
  QString vlr_fechamento;
  QString qtd_negocios;
  QString qtd_titulos;
  QString vlr_volume;
};

extern t_cothis g_cothis;

// One quote record as the import takes it, read once from the line's bytes
// with no text made of it: the stock's code in UTF-8 (the file's Latin-1
// converted), the trading date, the prices and the volume in cents, and, as
// views of the line (valid while it is), the Latin-1 texts a new stock's row
// takes: the short name trimmed, the kind of share and the market type.
struct TRegistroCotacao {
  QVarLengthArray<char, 32> codigo;
  TDateTime data = 0;
  int64_t abertura = 0;
  int64_t maximo = 0;
  int64_t minimo = 0;
  int64_t fechamento = 0;
  int64_t negocios = 0;
  int64_t titulos = 0;
  int64_t volume = 0;
  QByteArrayView nome;
  QByteArrayView tipoAcao;
  QByteArrayView tipoMercado;

  QByteArrayView Codigo() const { return {codigo.constData(), codigo.size()}; }

  // The date last read, by its digits: the records of a file come a day at
  // a time, so a record reused for a file's lines reads each day once.
  char digitosData[8] = {};
  TDateTime dataLida = 0;
};

// The length of a record line, its line end not counted.
inline constexpr int TamanhoRegistro = 245;

// What a line of a quote file is.
enum class LeituraCotahist { Cotacao, Ignorada, CabecalhoInvalido, Danificada };
// Reads one line (without its line end): a quote record ("01"), whose fields
// go to `registro`; a line to skip (any other type); a header ("00") whose
// columns 3-10 are not "COTAHIST"; or a damaged record: not 245 characters,
// a control byte (C1 included), no code or one with other than capital
// letters (Latin-1's accented ones too) and digits, a date that is none, or a number with other than
// digits or too large for a currency amount, or a price of nothing but nines.
LeituraCotahist LeRegistroCotahist(QByteArrayView linha, TRegistroCotacao &registro);

// Parses one line (without its line end) into g_cothis, every field as its
// text. False only for a header that does not read "COTAHIST"; other record
// types, and records of another length or with a control byte, leave the
// fields empty. The import itself reads with LeRegistroCotahist.
bool LeLinhaCotahist(const QByteArray &linha);

// The stocks one quote file gave on each of its days. The exchange writes
// one record a stock a day: a second one is damage, and which of the two is
// right cannot be told. Each code met gets a number, and each day a mark
// per number, so the work is one look-up a record whatever the order of the
// records, and the memory a bit per code a day.
class TCotacoesArquivo {
public:
  // False when the file already gave the record's stock on the record's day.
  bool Registra(const TRegistroCotacao &registro);

private:
  struct HashCodigo {
    using is_transparent = void;
    size_t operator()(std::string_view codigo) const { return std::hash<std::string_view>{}(codigo); }
  };
  std::unordered_map<std::string, size_t, HashCodigo, std::equal_to<>> m_codigos;
  std::unordered_map<int, std::vector<bool>> m_dias;
  // The records of a file come a day at a time: their day is kept at hand.
  int m_dia = 0;
  std::vector<bool> *m_marcasDia = nullptr;
};

// The lines of a text file, its line ends (CR LF or LF) removed. A line far
// longer than a record is never read whole: Proxima stops at it and
// LinhaLonga tells that apart from the end of the file. The file is read in
// large pieces; a line given as a view lives until the next call.
class LeitorLinhas {
public:
  static constexpr qint64 TamanhoMaximoLinha = 1024;

  explicit LeitorLinhas(const QString &caminho) : m_arquivo(caminho) {}
  bool Abre() { return m_arquivo.open(QIODevice::ReadOnly); }
  bool Proxima(QByteArrayView &linha);
  bool Proxima(QByteArray &linha);
  bool LinhaLonga() const { return m_longa; }

private:
  bool enche();

  QFile m_arquivo;
  QByteArray m_buffer;
  qsizetype m_inicio = 0;  // the unread bytes of m_buffer: [m_inicio, m_fim)
  qsizetype m_fim = 0;
  bool m_longa = false;
};

// What reading a whole quote file ahead of the import found. A file begins
// with its header and ends with a trailer that counts every line, header and
// trailer included: a download cut short (no trailer, fewer lines) must never
// pass as a whole day. `linhas` gets the file's lines. Vazio: no quote record
// at all (nothing, or a header and a trailer only); CabecalhoInvalido: a
// header that is no header of this file (see below); Danificado: a line far
// longer than a record, or a control byte in a line that is no quote record
// (the header, the trailer). The header gives the file's year and the day
// the exchange made it: the year must be the one the name of `arquivo` (the
// file picked; `caminho` when empty) gives, and the day is a date no earlier
// than the file's newest record and no later than tomorrow.
enum class Integridade { Completo, Vazio, CabecalhoInvalido, Incompleto, Danificado };
Integridade VerificaIntegridadeCotahist(const QString &caminho, int32_t &linhas, const QString &arquivo = QString());
Integridade VerificaIntegridadeCotahist(const QString &caminho, int32_t &linhas, const TArquivoCotahist &arquivo);

// A fault of the archive itself, as opposed to one of the disk it is unpacked
// to: only the first makes the downloaded file worthless.
class EArquivoDanificado : public EInOutError {
public:
  using EInOutError::EInOutError;
};

// The largest quote file an archive may unpack to: about twice a whole year
// of today's daily files (some 3 MB a day), so a real yearly file always
// fits and an archive that expands without end never fills the disk.
inline constexpr qint64 TamanhoMaximoMembro = qint64(1536) * 1024 * 1024;
// Extracts the archive's member named `membro` (no other, and never under the
// path the archive stores) into `pasta`; returns the written file. Raises
// EArquivoDanificado (an EInOutError) for a damaged archive, a missing member
// or one that unpacks to more than its declared size or than
// TamanhoMaximoMembro (nothing of it is left in `pasta`), EInOutError when
// the disk refuses it (its message says why, and where, in Portuguese).
QString ExtraiArquivoZip(const QString &arquivoZip, const QString &pasta, const QString &membro);
// The import's message for a file the system refused: "<oQue>: <motivo>."
// and, when `erro` says the disk is full, what to do.
QString FalhaArquivoImportacao(const QString &oQue, const QString &motivo, int erro);
// Writes `arquivoZip` (replaced when present) holding one member, named as
// the archive with ".TXT": the quote file `texto` as the import read it, its
// header, its quote records and its trailer counting them, CR LF ended. False
// when the text has no header or trailer or the archive could not be written.
bool MontaArquivoCentral(const QString &texto, const QString &arquivoZip);
