#include "quotes/import/ArquivoCotahist.h"

#include "platform/Clock.h"
#include "platform/ErrosSistema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

t_cothis g_cothis;

namespace {

std::function<void(const QString &)> s_aoLerNome;

QString aspas(const QString &nome) { return QLatin1Char('"') + nome + QLatin1Char('"'); }

bool soDigitos(QStringView texto)
{
  if (texto.isEmpty())
    return false;
  for (QChar c : texto)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  return true;
}

// The first day of the month (MMYYYY) or year (YYYY) a monthly or yearly

// The first day of the month (MMYYYY) or year (YYYY) a monthly or yearly
// name (without its extension) ends in; an invalid date when it forms none.
QDate inicioPeriodo(const QString &base, TipoCotahist tipo)
{
  const int tamanho = tipo == TipoCotahist::Mensal ? 6 : 4;
  if (base.length() < tamanho)
    return {};
  const QString fim = base.right(tamanho);
  if (!soDigitos(fim))
    return {};
  const int ano = fim.right(4).toInt();
  const int mes = tipo == TipoCotahist::Mensal ? fim.left(2).toInt() : 1;
  return QDate(ano, mes, 1);
}

// The day the last 8 characters of a name without its extension write as
// DDMMYYYY; 0 when they are no date.
TDateTime dataNome(const QString &base)
{
  if (base.length() < 8)
    return 0;
  const QString d = base.right(8);
  if (!soDigitos(d))
    return 0;
  const QDate data(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
  return data.isValid() ? FromQDate(data) : 0;
}

}  // namespace

TArquivoCotahist::TArquivoCotahist(const QString &caminho)
    : m_caminho(caminho), m_nome(QFileInfo(caminho).fileName())
{
  if (s_aoLerNome)
    s_aoLerNome(caminho);
  m_semExtensao = m_nome.length() >= 4 ? m_nome.left(m_nome.length() - 4) : QString();
  const QString maiusculo = caminho.toUpper();
  if (maiusculo.contains(QLatin1String("COTAHIST_D")))
    m_tipo = TipoCotahist::Diario;
  else if (maiusculo.contains(QLatin1String("COTAHIST_M")))
    m_tipo = TipoCotahist::Mensal;
  else if (maiusculo.contains(QLatin1String("COTAHIST_A")))
    m_tipo = TipoCotahist::Anual;
  m_extensaoAceita = maiusculo.contains(QLatin1String(".ZIP")) || maiusculo.contains(QLatin1String(".RAR"));
  m_zip = caminho.right(3).compare(QLatin1String("ZIP"), Qt::CaseInsensitive) == 0;
  static const QRegularExpression forma(QStringLiteral("^COTAHIST_D([0-9]{8})\\.ZIP$"));
  m_formaCentral = forma.match(m_nome).hasMatch();
  m_dataNome = dataNome(m_semExtensao);
  if (m_tipo == TipoCotahist::Mensal || m_tipo == TipoCotahist::Anual)
    m_inicioPeriodo = inicioPeriodo(m_semExtensao, m_tipo);
}

QString TArquivoCotahist::Membro() const { return m_semExtensao + QStringLiteral(".TXT"); }

int TArquivoCotahist::Ano() const
{
  switch (m_tipo) {
  case TipoCotahist::Diario:
    return m_dataNome == 0 ? 0 : YearOf(m_dataNome);
  case TipoCotahist::Mensal:
  case TipoCotahist::Anual:
    return m_inicioPeriodo.isValid() ? m_inicioPeriodo.year() : 0;
  case TipoCotahist::Outro:
    break;
  }
  return 0;
}

// A record outside these days is no record of that file: it would move the
// newest local quote, and with it every later import, to a day that never
// traded.
TPeriodoCotahist TArquivoCotahist::Periodo() const
{
  TPeriodoCotahist p{std::numeric_limits<TDateTime>::lowest(), FromQDate(Clock::hoje())};
  switch (m_tipo) {
  case TipoCotahist::Diario:
    p.inicio = m_dataNome;
    p.fim = std::min(p.fim, p.inicio);
    break;
  case TipoCotahist::Mensal:
  case TipoCotahist::Anual: {
    const QDate fim = m_tipo == TipoCotahist::Mensal ? m_inicioPeriodo.addMonths(1).addDays(-1)
                                                     : QDate(m_inicioPeriodo.year(), 12, 31);
    p.inicio = FromQDate(m_inicioPeriodo);
    p.fim = std::min(p.fim, FromQDate(fim));
    break;
  }
  case TipoCotahist::Outro:
    break;
  }
  return p;
}

QList<TArquivoCotahist> LeArquivosCotahist(const QStringList &caminhos)
{
  QList<TArquivoCotahist> arquivos;
  arquivos.reserve(caminhos.size());
  for (const QString &c : caminhos)
    arquivos.append(TArquivoCotahist(c));
  return arquivos;
}

QStringList CaminhosArquivos(const QList<TArquivoCotahist> &arquivos)
{
  QStringList caminhos;
  caminhos.reserve(arquivos.size());
  for (const TArquivoCotahist &a : arquivos)
    caminhos.append(a.Caminho());
  return caminhos;
}

void usaAoLerNomeArquivo(std::function<void(const QString &)> chamada) { s_aoLerNome = std::move(chamada); }

TDateTime ObtemDataNomeArquivo(const QString &arquivo) { return TArquivoCotahist(arquivo).DataNome(); }

QStringList OrdenaArquivosPorData(QStringList arquivos)
{
  return CaminhosArquivos(OrdenaArquivosPorData(LeArquivosCotahist(arquivos)));
}

QList<TArquivoCotahist> OrdenaArquivosPorData(QList<TArquivoCotahist> arquivos)
{
  struct Chave {
    TDateTime data;  // 0: the name gives none
    int periodo;     // a longer period first on the same day
  };
  const auto chave = [](const TArquivoCotahist &a) -> Chave {
    switch (a.Tipo()) {
    case TipoCotahist::Diario:
      return {a.DataNome(), 2};
    case TipoCotahist::Mensal:
    case TipoCotahist::Anual: {
      const QDate inicio = a.InicioPeriodo();
      return {inicio.isValid() ? FromQDate(inicio) : 0, a.Tipo() == TipoCotahist::Anual ? 0 : 1};
    }
    case TipoCotahist::Outro:
      break;
    }
    return {0, 0};
  };
  std::stable_sort(arquivos.begin(), arquivos.end(), [&](const TArquivoCotahist &a, const TArquivoCotahist &b) {
    const Chave ca = chave(a);
    const Chave cb = chave(b);
    if (ca.data == 0 || cb.data == 0)
      return ca.data != 0 && cb.data == 0;
    if (ca.data != cb.data)
      return ca.data < cb.data;
    return ca.periodo < cb.periodo;
  });
  return arquivos;
}

bool VerNomeArquivoCentral(const QString &nome, TDateTime data)
{
  // A bare name only: with a folder it is no name of the archive.
  const TArquivoCotahist arquivo(nome);
  return arquivo.SemPasta() && VerNomeArquivoCentral(arquivo, data);
}

bool VerNomeArquivoCentral(const TArquivoCotahist &arquivo, TDateTime data)
{
  return arquivo.FormaCentral() && arquivo.DataNome() != 0 && arquivo.DataNome() == data;
}

namespace {

// The fields of one record, 1-based inclusive columns as the layout gives them.
QString campo(const QByteArray &linha, int inicio, int fim)
{
  return QString::fromLatin1(linha.mid(inicio - 1, fim - inicio + 1));
}

QByteArrayView vista(QByteArrayView linha, int inicio, int fim) { return linha.sliced(inicio - 1, fim - inicio + 1); }

// Columns 3-10 of a header, or as much of them as the line has.
QByteArrayView marcaCabecalho(QByteArrayView linha)
{
  return linha.size() <= 2 ? QByteArrayView() : linha.sliced(2, std::min<qsizetype>(8, linha.size() - 2));
}

// The exchange writes its files in printable Latin-1: a control byte (a NUL
// in a code, say), or one of Latin-1's second controls 0x80-0x9F (what a
// text of another encoding, UTF-8 say, shows there), is damage, and would
// reach the stored codes and names.
bool temControle(QByteArrayView linha)
{
  return std::any_of(linha.cbegin(), linha.cend(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || (b >= 0x7F && b <= 0x9F);
  });
}

// The blanks a text's trimming takes from Latin-1 (control bytes never get
// this far): the space and the no-break space.
bool brancoLatin1(char c)
{
  const auto b = static_cast<unsigned char>(c);
  return b == ' ' || b == 0xA0;
}

// A stock's code is written in capital letters (Latin-1's accented ones
// among them) and digits: any other character ("petr4", "PETR 4", "PETR-4")
// would make another stock of the same one.
bool caractereCodigo(char c)
{
  const auto b = static_cast<unsigned char>(c);
  return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || (b >= 0xC0 && b <= 0xDE && b != 0xD7);
}

QByteArrayView aparado(QByteArrayView texto)
{
  while (!texto.isEmpty() && brancoLatin1(texto.front()))
    texto = texto.sliced(1);
  while (!texto.isEmpty() && brancoLatin1(texto.back()))
    texto.chop(1);
  return texto;
}

// The number a field of digits writes; false when it holds anything else.
bool numeroDigitos(QByteArrayView texto, int64_t &numero)
{
  int64_t n = 0;
  for (char c : texto) {
    if (c < '0' || c > '9')
      return false;
    n = n * 10 + (c - '0');
  }
  numero = n;
  return !texto.isEmpty();
}

// An amount in cents that a Currency holds: a larger one would be stored and
// read back as another amount.
bool centavosEmMoeda(QByteArrayView texto, int64_t &centavos)
{
  return numeroDigitos(texto, centavos) &&
         centavos <= std::numeric_limits<int64_t>::max() / (Currency::Scale / 100);
}

// The trading date of columns 3-10. Eight digits are read here; anything
// else goes through the date text "dd/mm/yyyy" as the record's text form
// has it, so a record reads as it always did.
bool dataRegistro(QByteArrayView digitos, TRegistroCotacao &r)
{
  if (r.dataLida != 0 && std::memcmp(r.digitosData, digitos.data(), sizeof r.digitosData) == 0) {
    r.data = r.dataLida;
    return true;
  }
  int64_t n = 0;
  if (numeroDigitos(digitos, n)) {
    const QDate dia(static_cast<int>(n / 10000), static_cast<int>(n / 100 % 100), static_cast<int>(n % 100));
    if (!dia.isValid())
      return false;
    r.data = FromQDate(dia);
  } else {
    const QString texto = QString::fromLatin1(digitos.sliced(6, 2)) + QLatin1Char('/') +
                          QString::fromLatin1(digitos.sliced(4, 2)) + QLatin1Char('/') +
                          QString::fromLatin1(digitos.sliced(0, 4));
    if (!TryStrToDate(texto, r.data))
      return false;
  }
  std::memcpy(r.digitosData, digitos.data(), sizeof r.digitosData);
  r.dataLida = r.data;
  return true;
}

}  // namespace

LeituraCotahist LeRegistroCotahist(QByteArrayView linha, TRegistroCotacao &r)
{
  if (linha.startsWith("00") && marcaCabecalho(linha) != "COTAHIST")
    return LeituraCotahist::CabecalhoInvalido;
  if (!linha.startsWith("01"))
    return LeituraCotahist::Ignorada;
  if (linha.size() != TamanhoRegistro || temControle(linha))
    return LeituraCotahist::Danificada;
  // The code in UTF-8: the ticker trimmed, and the term of a forward
  // contract when there is one.
  r.codigo.clear();
  const QByteArrayView ticker = aparado(vista(linha, 13, 24));
  const QByteArrayView prazo = vista(linha, 50, 52);
  for (QByteArrayView parte : {ticker, prazo != "   " && prazo != "000" ? prazo : QByteArrayView()}) {
    for (char c : parte) {
      if (!caractereCodigo(c))
        return LeituraCotahist::Danificada;
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        r.codigo.append(c);
      } else {
        r.codigo.append(static_cast<char>(0xC0 | (b >> 6)));
        r.codigo.append(static_cast<char>(0x80 | (b & 0x3F)));
      }
    }
  }
  r.tipoMercado = vista(linha, 25, 27);
  r.nome = aparado(vista(linha, 28, 39));
  r.tipoAcao = vista(linha, 40, 42);
  r.data = 0;
  // A price of nothing but nines is filler, never a price: stored, it would
  // be R$ 99.999.999.999,99 at every installation the day reaches.
  for (const int coluna : {57, 70, 83, 109})
    if (vista(linha, coluna, coluna + 12) == "9999999999999")
      return LeituraCotahist::Danificada;
  const bool valida = !r.codigo.isEmpty() && dataRegistro(vista(linha, 3, 10), r) &&
                      numeroDigitos(vista(linha, 148, 152), r.negocios) &&
                      numeroDigitos(vista(linha, 153, 170), r.titulos) &&
                      centavosEmMoeda(vista(linha, 57, 69), r.abertura) &&
                      centavosEmMoeda(vista(linha, 70, 82), r.maximo) &&
                      centavosEmMoeda(vista(linha, 83, 95), r.minimo) &&
                      centavosEmMoeda(vista(linha, 109, 121), r.fechamento) &&
                      centavosEmMoeda(vista(linha, 171, 188), r.volume);
  return valida ? LeituraCotahist::Cotacao : LeituraCotahist::Danificada;
}

namespace {

// The record of a quote line in g_cothis, every field as its text.
bool leLinhaTexto(const QByteArray &linha)
{
  const QString cod_tipo_merc = g_cothis.cod_tipo_merc;
  g_cothis = t_cothis();
  g_cothis.cod_tipo_merc = cod_tipo_merc;
  if (linha.startsWith("00") && linha.mid(2, 8) != "COTAHIST")
    return false;
  if (!linha.startsWith("01") || linha.size() != TamanhoRegistro || temControle(linha))
    return true;
  QString codigo = campo(linha, 13, 24).trimmed();
  const QString prazo = campo(linha, 50, 52);
  if (prazo != QLatin1String("   ") && prazo != QLatin1String("000"))
    codigo += prazo;
  g_cothis.cod_acao = codigo;
  g_cothis.dat_acao = campo(linha, 9, 10) + QLatin1Char('/') + campo(linha, 7, 8) + QLatin1Char('/') +
                      campo(linha, 3, 6);
  g_cothis.cod_tipo_merc = campo(linha, 25, 27);
  g_cothis.des_acao = campo(linha, 28, 39).trimmed();
  g_cothis.cod_tipo_acao = campo(linha, 40, 42);
  g_cothis.vlr_abertura = campo(linha, 57, 69);
  g_cothis.vlr_maximo = campo(linha, 70, 82);
  g_cothis.vlr_minimo = campo(linha, 83, 95);
  g_cothis.vlr_fechamento = campo(linha, 109, 121);
  g_cothis.qtd_negocios = campo(linha, 148, 152);
  g_cothis.qtd_titulos = campo(linha, 153, 170);
  g_cothis.vlr_volume = campo(linha, 171, 188);
  return true;
}

// The header "00COTAHIST.YYYYBOVESPA YYYYMMDD": the file's year (columns
// 12-15) and the day the exchange made the file (columns 24-31). A file is
// made once its sessions are over, and may be made long after them (the
// exchange's own demonstration file of 12/02/2003 was made on 31/05/2004; a
// past year's file is made in a later year), so that day may follow the
// file's records but never precede them, nor follow today; the year is the
// one of the name (`doNome`, 0 when the name gives none).
// A header of another file (a 2016 header on a 2024 file) travels to every
// installation with it.
bool cabecalhoDoArquivo(QByteArrayView cabecalho, int doNome, QByteArrayView maisRecente)
{
  if (cabecalho.size() < 31)
    return false;
  int64_t ano = 0, feito = 0;
  if (!numeroDigitos(vista(cabecalho, 12, 15), ano) || !numeroDigitos(vista(cabecalho, 24, 31), feito))
    return false;
  if (doNome != 0 && ano != doNome)
    return false;
  const QDate feitoEm(static_cast<int>(feito / 10000), static_cast<int>(feito / 100 % 100), static_cast<int>(feito % 100));
  if (!feitoEm.isValid())
    return false;
  // Never made after today: one day of grace for a clock behind the
  // exchange's.
  if (feitoEm > Clock::hoje().addDays(1))
    return false;
  return std::memcmp(vista(cabecalho, 24, 31).data(), maisRecente.data(), 8) >= 0;
}

}  // namespace

Integridade VerificaIntegridadeCotahist(const QString &caminho, int32_t &linhas, const QString &arquivo)
{
  return VerificaIntegridadeCotahist(caminho, linhas, TArquivoCotahist(arquivo.isEmpty() ? caminho : arquivo));
}

Integridade VerificaIntegridadeCotahist(const QString &caminho, int32_t &linhas, const TArquivoCotahist &arquivo)
{
  linhas = 0;
  LeitorLinhas leitor(caminho);
  if (!leitor.Abre())
    return Integridade::Vazio;
  QByteArrayView linha;
  // The last line that is not empty, copied into the same bytes each time.
  QByteArray ultima, cabecalho;
  // The newest trading date of the records, as its digits (YYYYMMDD sorts
  // as the dates do; a record whose date is no digits is refused by its
  // reading).
  char maisRecente[8] = {};
  bool primeira = true;
  int32_t registros = 0;
  while (leitor.Proxima(linha)) {
    if (primeira) {
      if (!linha.startsWith("00"))
        return Integridade::Incompleto;
      if (marcaCabecalho(linha) != "COTAHIST")
        return Integridade::CabecalhoInvalido;
      cabecalho = linha.toByteArray();
      primeira = false;
    }
    ++linhas;
    if (linha.startsWith("01")) {
      ++registros;
      if (linha.size() >= 10 && std::memcmp(linha.data() + 2, maisRecente, sizeof maisRecente) > 0)
        std::memcpy(maisRecente, linha.data() + 2, sizeof maisRecente);
    } else if (temControle(linha)) {
      // The quote records are looked at when read; the header and the
      // trailer travel to the central archive as they are.
      return Integridade::Danificado;
    }
    if (!linha.isEmpty()) {
      ultima.resize(linha.size());
      std::memcpy(ultima.data(), linha.data(), static_cast<size_t>(linha.size()));
    }
  }
  if (leitor.LinhaLonga())
    return Integridade::Danificado;
  if (linhas == 0)
    return Integridade::Vazio;
  if (!ultima.startsWith("99") || ultima.size() < 42)
    return Integridade::Incompleto;
  const QByteArray contagem = ultima.mid(31, 11);
  bool ok = false;
  const qlonglong total = contagem.toLongLong(&ok);
  if (!ok || total != linhas)
    return Integridade::Incompleto;
  if (registros == 0)
    return Integridade::Vazio;
  return cabecalhoDoArquivo(cabecalho, arquivo.Ano(), QByteArrayView(maisRecente, 8))
             ? Integridade::Completo
             : Integridade::CabecalhoInvalido;
}

// The most of the file one line takes: a line of TamanhoMaximoLinha
// characters and its LF, or one character less and its CR LF. A line that
// needs more is long.
constexpr qsizetype TamanhoTrecho = LeitorLinhas::TamanhoMaximoLinha + 1;

bool LeitorLinhas::enche()
{
  // Whole pieces, with room for the longest piece a line may take: a file
  // without line ends costs this much memory, not its size.
  constexpr qsizetype Tamanho = qsizetype(1) << 18;
  if (m_buffer.size() < Tamanho)
    m_buffer.resize(Tamanho);
  if (m_inicio > 0) {
    std::memmove(m_buffer.data(), m_buffer.constData() + m_inicio, static_cast<size_t>(m_fim - m_inicio));
    m_fim -= m_inicio;
    m_inicio = 0;
  }
  const qint64 lidos = m_arquivo.read(m_buffer.data() + m_fim, m_buffer.size() - m_fim);
  if (lidos <= 0)
    return false;
  m_fim += lidos;
  return true;
}

bool LeitorLinhas::Proxima(QByteArrayView &linha)
{
  linha = {};
  if (m_longa || (m_inicio == m_fim && m_arquivo.atEnd()))
    return false;
  // The line's piece: through its line end, or as far as a line may go.
  qsizetype fimTrecho = 0;
  for (;;) {
    const qsizetype disponiveis = std::min(m_fim - m_inicio, TamanhoTrecho);
    const char *inicio = m_buffer.constData() + m_inicio;
    if (const void *fim = std::memchr(inicio, '\n', static_cast<size_t>(disponiveis))) {
      fimTrecho = m_inicio + (static_cast<const char *>(fim) - inicio) + 1;
      break;
    }
    if (disponiveis == TamanhoTrecho || !enche()) {
      fimTrecho = m_inicio + std::min(m_fim - m_inicio, TamanhoTrecho);
      break;
    }
  }
  QByteArrayView trecho(m_buffer.constData() + m_inicio, fimTrecho - m_inicio);
  m_inicio = fimTrecho;
  const bool inteira = trecho.endsWith('\n') || (m_inicio == m_fim && m_arquivo.atEnd());
  if (trecho.endsWith('\n'))
    trecho.chop(1);
  if (trecho.endsWith('\r'))
    trecho.chop(1);
  if (!inteira || trecho.size() > TamanhoMaximoLinha) {
    m_longa = true;
    return false;
  }
  linha = trecho;
  return true;
}

bool LeitorLinhas::Proxima(QByteArray &linha)
{
  QByteArrayView vista;
  if (Proxima(vista)) {
    linha = vista.toByteArray();
    return true;
  }
  if (m_longa)
    linha.clear();
  return false;
}

bool TCotacoesArquivo::Registra(const TRegistroCotacao &r)
{
  const int dia = static_cast<int>(r.data);
  if (!m_marcasDia || dia != m_dia) {
    m_marcasDia = &m_dias[dia];
    m_dia = dia;
  }
  const std::string_view codigo(r.codigo.constData(), static_cast<size_t>(r.codigo.size()));
  auto it = m_codigos.find(codigo);
  if (it == m_codigos.end())
    it = m_codigos.emplace(std::string(codigo), m_codigos.size()).first;
  std::vector<bool> &marcas = *m_marcasDia;
  if (it->second >= marcas.size())
    marcas.resize(m_codigos.size());
  if (marcas[it->second])
    return false;
  marcas[it->second] = true;
  return true;
}

bool LeLinhaCotahist(const QByteArray &linha) { return leLinhaTexto(linha); }

QString ExtraiArquivoZip(const QString &arquivoZip, const QString &pasta, const QString &membro)
{
  const QString nome = QFileInfo(arquivoZip).fileName();
  int erro = 0;
  std::unique_ptr<zip_t, decltype(&zip_discard)> arquivo(
      zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro),
      &zip_discard);
  if (!arquivo)
    throw EArquivoDanificado(QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome)));
  // The exchange's archive holds its quote file and nothing else: one
  // member, of the whole stored name the archive's own name gives, a plain
  // file. Anything more (a folder, "../x", a link) is no such archive.
  const zip_int64_t total = zip_get_num_entries(arquivo.get(), 0);
  if (total != 1)
    throw EArquivoDanificado(QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome)));
  const zip_int64_t indice = 0;
  const char *armazenado = zip_get_name(arquivo.get(), 0, ZIP_FL_ENC_GUESS);
  if (!armazenado || QString::fromUtf8(armazenado).compare(membro, Qt::CaseInsensitive) != 0)
    throw EArquivoDanificado(QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome)));
  zip_uint8_t sistema = 0;
  zip_uint32_t atributos = 0;
  if (zip_file_get_external_attributes(arquivo.get(), 0, 0, &sistema, &atributos) == 0 && sistema == ZIP_OPSYS_UNIX) {
    const mode_t modo = static_cast<mode_t>(atributos >> 16);
    if ((modo & S_IFMT) != 0 && !S_ISREG(modo))
      throw EArquivoDanificado(QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome)));
  }
  // The member unpacks to the size it declares and no more, and never to
  // more than a quote file can be: a small archive that expands without end
  // is refused before it takes the disk.
  zip_stat_t estado;
  zip_stat_init(&estado);
  if (zip_stat_index(arquivo.get(), static_cast<zip_uint64_t>(indice), 0, &estado) != 0 ||
      !(estado.valid & ZIP_STAT_SIZE) || estado.size > static_cast<zip_uint64_t>(TamanhoMaximoMembro))
    throw EArquivoDanificado(QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome)));
  const zip_uint64_t declarado = estado.size;
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entrada(
      zip_fopen_index(arquivo.get(), static_cast<zip_uint64_t>(indice), 0), &zip_fclose);
  if (!entrada)
    throw EArquivoDanificado(QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome)));
  const QString destino = QDir(pasta).filePath(membro);
  QFile saida(destino);
  // What the disk refused, and where: nothing of the member stays.
  const auto falhaGravacao = [&] {
    const QString motivo = ErrosSistema::DescricaoArquivo(saida);
    const int erroSistema = ErrosSistema::ErroArquivo(saida);
    saida.close();
    QFile::remove(destino);
    return EInOutError(FalhaArquivoImportacao(
        QStringLiteral("Não foi possível extrair o arquivo %1 na pasta %2")
            .arg(aspas(membro), aspas(QDir::toNativeSeparators(QFileInfo(pasta).absoluteFilePath()))),
        motivo, erroSistema));
  };
  if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw falhaGravacao();
  QByteArray bloco(1 << 16, Qt::Uninitialized);
  zip_uint64_t escritos = 0;
  for (;;) {
    // One byte past the declared size is enough to tell a member that lies.
    const zip_uint64_t pedidos = std::min<zip_uint64_t>(static_cast<zip_uint64_t>(bloco.size()), declarado - escritos + 1);
    const zip_int64_t lidos = zip_fread(entrada.get(), bloco.data(), pedidos);
    if (lidos > 0)
      escritos += static_cast<zip_uint64_t>(lidos);
    if (lidos < 0 || escritos > declarado || (lidos == 0 && escritos != declarado)) {
      saida.close();
      QFile::remove(destino);
      throw EArquivoDanificado(QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome)));
    }
    if (lidos == 0)
      break;
    if (!ErrosSistema::GravaTudo(saida, bloco.constData(), lidos))
      throw falhaGravacao();
  }
  saida.close();
  return destino;
}

QString FalhaArquivoImportacao(const QString &oQue, const QString &motivo, int erro)
{
  QString texto = oQue + QStringLiteral(": ") + motivo + QLatin1Char('.');
  if (ErrosSistema::DiscoCheio(erro))
    texto += QStringLiteral(" Libere espaço nesse disco e importe o arquivo novamente.");
  return texto;
}

bool MontaArquivoCentral(const QString &texto, const QString &arquivoZip)
{
  LeitorLinhas leitor(texto);
  if (!leitor.Abre())
    return false;
  // The header, the quote records and the trailer, counted again: lines of
  // any other kind were skipped by the import and travel nowhere.
  QByteArray conteudo, linha, cabecalho, trailer;
  int32_t linhas = 0;
  while (leitor.Proxima(linha)) {
    if (cabecalho.isEmpty() && linhas == 0) {
      if (!linha.startsWith("00"))
        return false;
      cabecalho = linha;
      conteudo += linha + "\r\n";
      ++linhas;
    } else if (linha.startsWith("01")) {
      conteudo += linha + "\r\n";
      ++linhas;
    } else if (linha.startsWith("99")) {
      trailer = linha;
    }
  }
  if (leitor.LinhaLonga() || trailer.size() < 42)
    return false;
  trailer.replace(31, 11, QByteArray::number(linhas + 1).rightJustified(11, '0'));
  conteudo += trailer + "\r\n";

  // The member is named after the archive being written.
  const QString nomeZip = QFileInfo(arquivoZip).fileName();
  const QString membro = nomeZip.left(std::max<qsizetype>(0, nomeZip.length() - 4)) + QStringLiteral(".TXT");
  QFile::remove(arquivoZip);
  int erro = 0;
  zip_t *z = zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_CREATE | ZIP_EXCL, &erro);
  if (!z)
    return false;
  zip_source_t *fonte = zip_source_buffer(z, conteudo.constData(), static_cast<zip_uint64_t>(conteudo.size()), 0);
  const zip_int64_t indice = fonte ? zip_file_add(z, membro.toUtf8().constData(), fonte, 0) : -1;
  if (indice < 0) {
    zip_source_free(fonte);
    zip_discard(z);
    return false;
  }
  // The fastest deflate: the user waits for it after every daily import, and
  // the strongest level takes some twenty times as long for a quarter less.
  zip_set_file_compression(z, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 1);
  // The archive is written at close, while `conteudo` still lives.
  if (zip_close(z) != 0) {
    zip_discard(z);
    QFile::remove(arquivoZip);
    return false;
  }
  return true;
}
