#pragma once
// The exchange's quote-history files (COTAHIST) and their import: the file
// names and checks, the line reader, the insertion of stocks and quotes, the
// cancel protocol, the central archive of daily files and the guard of the
// indicator screens.

#include "core/base/DateTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// What a line of a quote file is.
enum class LeituraCotahist { Cotacao, Ignorada, CabecalhoInvalido, Danificada };
// Reads one line (without its line end): a quote record ("01"), whose fields
// go to `registro`; a line to skip (any other type); a header ("00") whose
// columns 3-10 are not "COTAHIST"; or a damaged record: not 245 characters,
// a control byte (C1 included), no code or one with other than capital
// letters (Latin-1's accented ones too) and digits, a date that is none, or a number with other than
// digits or too large for a currency amount, or a price of nothing but nines.
LeituraCotahist LeRegistroCotahist(QByteArrayView linha, TRegistroCotacao &registro);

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
// Lines processed (the gauge) and quotes inserted by the running import.
extern int32_t g_qtd_linhas_lidas;
extern int32_t g_qtd_cotacoes_importadas;
// The date the next daily file must have and, after a sequence failure, its text.
extern TDateTime g_dat_prox_cotacao;
extern QString g_des_dat_esperada;

// The folder where the browser saves downloads and the import looks first.
QString ObtemPastaDownloads();
// The file lies in the Downloads folder itself (by their real paths, links
// and ".." resolved), where the program's own download puts its archives:
// only there does the import delete what it read.
bool VerArquivoDownloads(const QString &arquivo);

// Imports quote files: mode "N" lets the user choose them, mode "I" takes the
// central archives that follow the newest local quote. True when the import
// ran to its end (also when the user cancelled it); false when no file was
// listed or a check or an insertion failed.
bool ExecutaAbrirImporta(const QString &modo);

// Parses one line (without its line end) into g_cothis, every field as its
// text. False only for a header that does not read "COTAHIST"; other record
// types, and records of another length or with a control byte, leave the
// fields empty. The import itself reads with LeRegistroCotahist.
bool LeLinhaCotahist(const QByteArray &linha);
// Inserts the stock of g_cothis when new (with the sector its code or name
// suggests) and its quote when absent; false when inserting the stock failed.
// One statement at a time: the import itself goes through a cached path that
// gives the same rows.
bool IncluiAcao();
// A daily file must be the business day after the newest local quote (the
// first of the list) or after the previous daily file, or a day the local
// database already holds (read again, it inserts nothing).
bool VerificaSequenciaImportacao(const QString &arquivo, int posicao);
// The user focused the wait box's Cancel button and confirmed.
bool ConfirmaCancelaImportacao();
// Uploads one archive to the central archive unless one of that name exists.
// Only a name other installations accept for that date (VerNomeArquivoCentral)
// is ever written; any other is logged and left out. True when the central
// archive holds the name afterwards (written now or before).
bool GravaArquivoBanco(const QString &nome, const QString &caminho, TDateTime data);
// Uploads every day committed here and still waiting for the central
// archive (IMPORTACAO_PENDENTE), in date order, under the wait box "Aguarde.
// Finalizando a importação...", and unmarks each one the archive then holds,
// removing its archive from Downloads as the import would have. The archive
// is made by MontaArquivoCentral from the text the import kept
// (ObtemPastaEnvio) or, when that is gone, from the day's local quotes. A
// day that fails stays marked for the next start or import; failures are
// logged, never shown.
void EnviaArquivosPendentes();
// Where the import keeps the text of a day waiting for the central archive
// ("COTAHIST_D" + DDMMYYYY + ".TXT"), with its final separator.
QString ObtemPastaEnvio();
// Writes to `texto` the quote file of day `data` as the local quotes give
// it: a header, one "01" record a quote with every field the import reads,
// and the trailer counting the lines. False when the day has no quote or a
// value does not fit its field.
bool MontaTextoCotacoesLocais(TDateTime data, const QString &texto);
// Writes `arquivoZip` (replaced when present) holding one member, named as
// the archive with ".TXT": the quote file `texto` as the import read it, its
// header, its quote records and its trailer counting them, CR LF ended. False
// when the text has no header or trailer or the archive could not be written.
bool MontaArquivoCentral(const QString &texto, const QString &arquivoZip);
// The largest quote file an archive may unpack to: about twice a whole year
// of today's daily files (some 3 MB a day), so a real yearly file always
// fits and an archive that expands without end never fills the disk.
inline constexpr qint64 TamanhoMaximoMembro = qint64(1536) * 1024 * 1024;
// Extracts the archive's member named `membro` (no other, and never under the
// path the archive stores) into `pasta`; returns the written file. Raises
// EInOutError for a damaged archive, a missing member or one that unpacks to
// more than its declared size or than TamanhoMaximoMembro (nothing of it is
// left in `pasta`).
QString ExtraiArquivoZip(const QString &arquivoZip, const QString &pasta, const QString &membro);

// The central archive holds the business day after the newest local quote.
bool TemCotacao();
// The newest date of the central archive; 0 without one.
TDateTime ObtemDatUltImportacao();
// Saves the central archives after the newest local quote into the Downloads
// folder; true when there was at least one.
bool DownloadCotacoes();
// No extracted quote file waits in the Downloads folder.
bool SemArquivoCotahist();
// The date a quote file's name gives (last 8 characters before the
// extension, DDMMYYYY); 0 when they are no date.
TDateTime ObtemDataNomeArquivo(const QString &arquivo);
// Files chosen together, in the order of the dates their names give (daily
// DDMMYYYY, monthly MMYYYY, yearly YYYY, the period's first day); on one day
// a yearly file comes before a monthly one and that before a daily one.
// Names that give no date follow, in the order they came.
QStringList OrdenaArquivosPorData(QStringList arquivos);
// The indicator screens' guard: there are quotes, and they are up to date or
// the user chose to go on.
bool VerificaCotacoes();

// A central archive name: "COTAHIST_D" + the date as DDMMYYYY + ".ZIP".
bool VerNomeArquivoCentral(const QString &nome, TDateTime data);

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

// Test seam: a call before every cancel check, with the lines read so far.
void usaAntesDeVerificarCancelamento(std::function<void(int32_t linhas)> chamada);
// Test seam: a call after the import's local commit, before its upload.
void usaAntesDoEnvioCentral(std::function<void()> chamada);
