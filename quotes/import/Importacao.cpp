#include "quotes/import/Importacao.h"

#include "core/app/ConcluiInicializacao.h"
#include "core/app/MenuPrincipal.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/CacheCarga.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/PastaImportacao.h"
#include "core/data/Tabelas.h"
#include "core/sync/Desdobramentos.h"
#include "core/sync/Sincronizacao.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "quotes/import/InclusaoCotacoes.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

t_cothis g_cothis;
int32_t g_qtd_linhas_lidas = 0;
int32_t g_qtd_cotacoes_importadas = 0;
TDateTime g_dat_prox_cotacao = 0;
QString g_des_dat_esperada;

namespace {

std::function<void(int32_t)> s_antesDeVerificar;
std::function<void()> s_antesDoEnvio;

// Lines between two looks at the Cancel button (and two repaints): often
// enough to answer at once, rare enough not to slow the loop.
constexpr int32_t LinhasPorVerificacao = 256;

constexpr int TamanhoRegistro = 245;

QString aspas(const QString &nome) { return QLatin1Char('"') + nome + QLatin1Char('"'); }

QString nomeSemPasta(const QString &caminho) { return QFileInfo(caminho).fileName(); }

enum class TipoArquivo { Diario, Mensal, Anual, Outro };

TipoArquivo tipoArquivo(const QString &caminho)
{
  const QString c = caminho.toUpper();
  if (c.contains(QLatin1String("COTAHIST_D")))
    return TipoArquivo::Diario;
  if (c.contains(QLatin1String("COTAHIST_M")))
    return TipoArquivo::Mensal;
  if (c.contains(QLatin1String("COTAHIST_A")))
    return TipoArquivo::Anual;
  return TipoArquivo::Outro;
}

// The name without its dot and three-letter extension.
QString nomeSemExtensao(const QString &nome)
{
  return nome.length() >= 4 ? nome.left(nome.length() - 4) : QString();
}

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
// name ends in; an invalid date when it forms none.
QDate inicioPeriodo(const QString &nome, TipoArquivo tipo)
{
  const QString base = nomeSemExtensao(nome);
  const int tamanho = tipo == TipoArquivo::Mensal ? 6 : 4;
  if (base.length() < tamanho)
    return {};
  const QString fim = base.right(tamanho);
  if (!soDigitos(fim))
    return {};
  const int ano = fim.right(4).toInt();
  const int mes = tipo == TipoArquivo::Mensal ? fim.left(2).toInt() : 1;
  return QDate(ano, mes, 1);
}

bool verNomePeriodo(const QString &nome, TipoArquivo tipo) { return inicioPeriodo(nome, tipo).isValid(); }

// The trading days a quote file may hold: the day, month or year its name
// gives (any day for a name of no kind), and none after today. A record
// outside them is no record of that file: it would move the newest local
// quote, and with it every later import, to a day that never traded.
struct Periodo {
  TDateTime inicio;
  TDateTime fim;
  bool contem(TDateTime dia) const { return dia >= inicio && dia <= fim; }
};

Periodo periodoArquivo(const QString &caminho)
{
  const QString nome = nomeSemPasta(caminho);
  Periodo p{std::numeric_limits<TDateTime>::lowest(), FromQDate(Clock::hoje())};
  switch (const TipoArquivo tipo = tipoArquivo(caminho)) {
  case TipoArquivo::Diario:
    p.inicio = ObtemDataNomeArquivo(nome);
    p.fim = std::min(p.fim, p.inicio);
    break;
  case TipoArquivo::Mensal:
  case TipoArquivo::Anual: {
    const QDate inicio = inicioPeriodo(nome, tipo);
    const QDate fim = tipo == TipoArquivo::Mensal ? inicio.addMonths(1).addDays(-1) : QDate(inicio.year(), 12, 31);
    p.inicio = FromQDate(inicio);
    p.fim = std::min(p.fim, FromQDate(fim));
    break;
  }
  case TipoArquivo::Outro:
    break;
  }
  return p;
}

// A fault of the archive itself, as opposed to one of the disk it is unpacked
// to: only the first makes the downloaded file worthless.
class EArquivoDanificado : public EInOutError {
public:
  using EInOutError::EInOutError;
};

// The files read go, but only from Downloads: one picked elsewhere is the
// user's own copy.
void excluiArquivos(const QStringList &arquivos)
{
  for (const QString &a : arquivos)
    if (VerArquivoDownloads(a))
      QFile::remove(a);
}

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

// The year a quote file's name gives (of its day, month or year); 0 for a
// name of no kind.
int anoNome(const QString &arquivo)
{
  const QString nome = nomeSemPasta(arquivo);
  switch (const TipoArquivo tipo = tipoArquivo(arquivo)) {
  case TipoArquivo::Diario: {
    const TDateTime dia = ObtemDataNomeArquivo(nome);
    return dia == 0 ? 0 : YearOf(dia);
  }
  case TipoArquivo::Mensal:
  case TipoArquivo::Anual: {
    const QDate inicio = inicioPeriodo(nome, tipo);
    return inicio.isValid() ? inicio.year() : 0;
  }
  case TipoArquivo::Outro:
    break;
  }
  return 0;
}

// The header "00COTAHIST.YYYYBOVESPA YYYYMMDD": the file's year (columns
// 12-15) and the day the exchange made the file (columns 24-31). A file is
// made once its sessions are over, and may be made long after them (the
// exchange's own demonstration file of 12/02/2003 was made on 31/05/2004; a
// past year's file is made in a later year), so that day may follow the
// file's records but never precede them, nor follow today; the year is the
// one of the name.
// A header of another file (a 2016 header on a 2024 file) travels to every
// installation with it.
bool cabecalhoDoArquivo(QByteArrayView cabecalho, const QString &arquivo, QByteArrayView maisRecente)
{
  if (cabecalho.size() < 31)
    return false;
  int64_t ano = 0, feito = 0;
  if (!numeroDigitos(vista(cabecalho, 12, 15), ano) || !numeroDigitos(vista(cabecalho, 24, 31), feito))
    return false;
  const int doNome = anoNome(arquivo);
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
  return cabecalhoDoArquivo(cabecalho, arquivo.isEmpty() ? caminho : arquivo, QByteArrayView(maisRecente, 8))
             ? Integridade::Completo
             : Integridade::CabecalhoInvalido;
}

namespace {

// Business day `dias` away from `data`, with the quote-date bounds when there
// are quotes (the calendar refuses to count without them).
TDateTime diasUteis(SmallInt dias, const QString &limita, TDateTime data)
{
  if (g_dat_cot_maxima != 0 && g_dat_cot_minima != 0)
    return SomaDiasUteis(dias, limita, data, g_dat_cot_maxima, g_dat_cot_minima);
  return SomaDiasUteis(dias, QString(), data, data, data);
}

// The local database holds quotes of that day.
bool diaImportado(TDateTime dia)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from COTACAO"));
  q.SqlAdd(QStringLiteral(" where DAT_ACAO = :DatAcao"));
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(dia);
  return Existe(q);
}

// The first business day the installation lacks; 0 without local quotes.
TDateTime proximoDiaCotacao()
{
  if (g_dat_cot_maxima == 0)
    return 0;
  return SomaDiasUteis(1, QStringLiteral("N"), g_dat_cot_maxima, g_dat_cot_maxima + 31,
                       g_dat_cot_minima);
}

QString formataQuantidade(int64_t n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

void focaPainelPrincipal()
{
  if (frmMenuPrincipal && frmMenuPrincipal->pnlMenuPrincipal)
    frmMenuPrincipal->pnlMenuPrincipal->setFocus();
}

// The files the user picks in the main window's open dialog.
QStringList escolheArquivos()
{
  QFileDialog dialogo(frmMenuPrincipal);
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setOption(QFileDialog::ReadOnly);
  dialogo.setFileMode(QFileDialog::ExistingFiles);
  dialogo.setAcceptMode(QFileDialog::AcceptOpen);
  dialogo.setNameFilter(QStringLiteral("Arquivos Cotações (*.zip *.rar *.ZIP *.RAR)"));
  dialogo.setSizeGripEnabled(true);
  // A folder that does not exist would open the dialog in the program's.
  const QString downloads = ObtemPastaDownloads();
  QDir().mkpath(downloads);
  dialogo.setDirectory(downloads);
  dialogo.selectFile(QString());
  AlteraModoExibicaoArquivos(&dialogo, QStringLiteral("Detalhes"));
  QObject::connect(&dialogo, &QFileDialog::directoryEntered, &dialogo,
                   [&dialogo] { AlteraModoExibicaoArquivos(&dialogo, QStringLiteral("Detalhes")); });
  if (Dialogs::Executa(dialogo) != QDialog::Accepted)
    return {};
  // The dialog gives its name order, where days sort before months.
  return OrdenaArquivosPorData(dialogo.selectedFiles());
}

// The central archives from `inicio` to the newest one, in date order.
void abreArquivosCentrais(TQuery &q, TDateTime inicio)
{
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select nom_arquivo, dat_arquivo"));
  q.SqlAdd(QStringLiteral("  from importacao"));
  q.SqlAdd(QStringLiteral(" where dat_arquivo between :DatArquivoIni and :DatArquivoFim"));
  q.SqlAdd(QStringLiteral(" order by dat_arquivo"));
  q.ParamByName(QStringLiteral("DatArquivoIni")).AsDate(inicio);
  q.ParamByName(QStringLiteral("DatArquivoFim")).AsDate(ObtemDatUltImportacao());
  q.Open();
}

// Mode "I": the central archives after the newest local quote, as saved in the
// Downloads folder by DownloadCotacoes. A row whose name is not an archive
// name of its own date stops the import.
bool listaArquivosCentrais(QString &nomeInvalido)
{
  const TDateTime inicio = proximoDiaCotacao();
  if (inicio == 0)
    return true;
  return RotinaRemotaSemResultado("ExecutaAbrirImporta", [&] {
    TQuery &q = dtmTabelas->fdqeryAuxiliarRC;
    abreArquivosCentrais(q, inicio);
    const QDir pasta(ObtemPastaDownloads());
    for (; !q.Eof(); q.Next()) {
      const QString nome = q.FieldByName(QStringLiteral("nom_arquivo")).AsString().trimmed();
      if (!VerNomeArquivoCentral(nome, q.FieldByName(QStringLiteral("dat_arquivo")).AsDateTime())) {
        nomeInvalido = nome;
        g_lis_arquivos_importacao.clear();
        return;
      }
      g_lis_arquivos_importacao.append(pasta.filePath(nome));
    }
  });
}

// The checks every listed file passes before anything is read.
bool verificaArquivos()
{
  bool depoisDePeriodo = false;
  for (int i = 0; i < g_lis_arquivos_importacao.size(); ++i) {
    const QString caminho = g_lis_arquivos_importacao[i];
    const QString nome = nomeSemPasta(caminho);
    const QString maiusculo = caminho.toUpper();
    if (!maiusculo.contains(QLatin1String(".ZIP")) && !maiusculo.contains(QLatin1String(".RAR"))) {
      Dialogs::Erro(QStringLiteral("Arquivo %1 com extensão inválida.").arg(aspas(nome)));
      return false;
    }
    const QFileInfo info(caminho);
    if (!info.isFile() || info.size() == 0) {
      Dialogs::Erro(QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome)));
      return false;
    }
    const TipoArquivo tipo = tipoArquivo(caminho);
    if (tipo == TipoArquivo::Diario) {
      // After a monthly or yearly file of the same selection the dates that
      // precede a daily file are only known once that file is read: the
      // sequence is not checked there. Its name still gives the only day its
      // records may have.
      if (depoisDePeriodo && ObtemDataNomeArquivo(nome) == 0) {
        Dialogs::Erro(QStringLiteral("Arquivo %1 com nome inválido.").arg(aspas(nome)));
        return false;
      }
      // A day after the machine's today: the clock may be what is wrong, so
      // the file stays for when it is mended.
      const TDateTime dia = ObtemDataNomeArquivo(nome);
      const TDateTime hoje = FromQDate(Clock::hoje());
      if (dia > hoje) {
        Dialogs::Erro(QStringLiteral("Arquivo %1 é do dia %2, posterior à data de hoje do sistema (%3). "
                                     "Verifique a data do computador e importe o arquivo novamente.")
                          .arg(aspas(nome), DateToStr(dia), DateToStr(hoje)));
        return false;
      }
      if (!depoisDePeriodo && !VerificaSequenciaImportacao(nome, i)) {
        if (g_des_dat_esperada.isEmpty())
          Dialogs::Erro(QStringLiteral("Arquivo %1 com nome inválido.").arg(aspas(nome)));
        else
          Dialogs::Erro(QStringLiteral("Importação fora de sequência. Importe o arquivo do dia %1.")
                            .arg(g_des_dat_esperada));
        return false;
      }
    } else if (tipo == TipoArquivo::Mensal || tipo == TipoArquivo::Anual) {
      if (!verNomePeriodo(nome, tipo)) {
        Dialogs::Erro(QStringLiteral("Arquivo %1 com nome inválido.").arg(aspas(nome)));
        return false;
      }
      depoisDePeriodo = true;
    }
  }
  return true;
}

// Closes the wait box and gives the main window back, then shows the error.
bool encerraComErro(TGuardaMensagem &caixa, const QString &mensagem)
{
  caixa.Fecha();
  HabilitaMenuPrincipal();
  Dialogs::Erro(mensagem);
  return false;
}

// Unpacks each chosen archive into `pasta` and checks every quote file
// whole before anything is read: the files to read in `textos`, their lines
// in g_qtd_itens; false with the message in `erro`, and `danificado` the
// position of the chosen file whose content is at fault (-1 when the fault
// is the disk's).
bool preparaTextos(const QStringList &arquivos, const QString &pasta, QStringList &textos, QString &erro,
                   int &danificado)
{
  danificado = -1;
  g_qtd_itens = 0;
  for (int i = 0; i < arquivos.size(); ++i) {
    const QString &arquivo = arquivos[i];
    const QString nome = nomeSemPasta(arquivo);
    QString texto = arquivo;
    if (arquivo.right(3).compare(QLatin1String("ZIP"), Qt::CaseInsensitive) == 0) {
      try {
        texto = ExtraiArquivoZip(arquivo, pasta, nomeSemExtensao(nome) + QStringLiteral(".TXT"));
      } catch (const EArquivoDanificado &e) {
        erro = e.Message();
        danificado = i;
        return false;
      } catch (const Exception &e) {
        erro = e.Message();
        return false;
      }
    }
    int32_t linhas = 0;
    switch (VerificaIntegridadeCotahist(texto, linhas, arquivo)) {
    case Integridade::Completo:
      break;
    case Integridade::Vazio:
      linhas = 0;
      break;
    case Integridade::CabecalhoInvalido:
    case Integridade::Danificado:
      erro = QStringLiteral("Arquivo de cotações %1 corrompido.").arg(aspas(nome));
      danificado = i;
      return false;
    case Integridade::Incompleto:
      erro = QStringLiteral("Arquivo de cotações %1 incompleto. Efetue o download novamente.").arg(aspas(nome));
      danificado = i;
      return false;
    }
    textos.append(texto);
    g_qtd_itens += linhas;
  }
  return true;
}

// How the reading of the quote files ended.
enum class Desfecho { Importada, Cancelada, Falhou };

// Reads the quote files into the local database in one transaction,
// committed only once every file went in; a failure (its message in `erro`)
// or the user's Cancel rolls it all back; `danificado` is then the position
// of the file refused for what it holds (-1 for any other failure).
// `registros` gets each file's quote records. When `nomeCentral` is given
// and the file at `central` had records, its day is marked as waiting for
// the central archive in the same transaction and its text kept for the
// upload (`marcado`).
Desfecho incluiCotacoes(const QStringList &arquivos, const QStringList &textos, QString &erro, int &danificado,
                        QList<int32_t> &registros, int central, const QString &nomeCentral, TDateTime dataCentral,
                        bool &marcado)
{
  marcado = false;
  danificado = -1;
  registros.clear();
  ProgressoMensCancela().inicia(g_qtd_itens);
  g_qtd_linhas_lidas = 0;
  g_qtd_cotacoes_importadas = 0;
  // A large load runs on a page cache of its own, put back once both
  // transactions below have ended, whichever way.
  const TCacheCarga cache(g_qtd_itens);
  // Every statement of the insertion runs in the insertion's own
  // transaction, committed just before the local connection's; any other
  // way out rolls both back.
  TInclusaoCotacoes inclusao(CotacoesPorBloco, TInclusaoCotacoes::Via::Cliente);
  TGuardaTransacao transacao(dtmTabelas->ibtransAcoes);
  try {
    inclusao.Inicia();
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("ExecutaAbrirImporta"), e.Message());
    erro = QStringLiteral("Erro ao ler as ações do banco local.");
    return Desfecho::Falhou;
  }
  for (int i = 0; i < textos.size(); ++i) {
    const QString nome = nomeSemPasta(arquivos[i]);
    const Periodo periodo = periodoArquivo(arquivos[i]);
    registros.append(0);
    LeitorLinhas leitor(textos[i]);
    if (!leitor.Abre()) {
      erro = QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome));
      return Desfecho::Falhou;
    }
    QByteArrayView linha;
    // One record for every line: its buffers are reused.
    TRegistroCotacao registro;
    TCotacoesArquivo lidas;
    while (leitor.Proxima(linha)) {
      const LeituraCotahist leitura = LeRegistroCotahist(linha, registro);
      if (leitura == LeituraCotahist::CabecalhoInvalido || leitura == LeituraCotahist::Danificada ||
          (leitura == LeituraCotahist::Cotacao && (!periodo.contem(registro.data) || !lidas.Registra(registro)))) {
        erro = QStringLiteral("Arquivo de cotações %1 corrompido.").arg(aspas(nome));
        danificado = i;
        return Desfecho::Falhou;
      }
      bool incluiu = true;
      QString codigo;
      if (leitura == LeituraCotahist::Cotacao) {
        ++registros.last();
        try {
          incluiu = inclusao.Inclui(registro);
          // A refused block names its own record, read some lines before.
          if (!incluiu)
            codigo = inclusao.CodigoComErro();
        } catch (const Exception &e) {
          GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
          codigo = QString::fromUtf8(registro.Codigo());
          incluiu = false;
        }
      }
      if (!incluiu) {
        erro = QStringLiteral("Erro ao incluir ação %1.").arg(aspas(codigo));
        return Desfecho::Falhou;
      }
      ++g_qtd_linhas_lidas;
      if (g_qtd_linhas_lidas % LinhasPorVerificacao == 0) {
        ProgressoMensCancela().avanca(g_qtd_linhas_lidas);
        if (s_antesDeVerificar)
          s_antesDeVerificar(g_qtd_linhas_lidas);
        if (ConfirmaCancelaImportacao())
          return Desfecho::Cancelada;
      }
    }
    if (leitor.LinhaLonga()) {
      erro = QStringLiteral("Arquivo de cotações %1 corrompido.").arg(aspas(nome));
      danificado = i;
      return Desfecho::Falhou;
    }
  }
  if (!inclusao.Conclui()) {
    erro = QStringLiteral("Erro ao incluir ação %1.").arg(aspas(inclusao.CodigoComErro()));
    return Desfecho::Falhou;
  }
  g_qtd_cotacoes_importadas = inclusao.QuantidadeIncluida();
  if (!nomeCentral.isEmpty() && registros.value(central) > 0) {
    // The program may end between the commit and the upload: the mark, in
    // the quotes' transaction, and the kept text let a later run upload it.
    // Without the table (a change script not applied yet) the import goes
    // on and uploads at once, as before.
    try {
      inclusao.MarcaEnvioCentral(nomeCentral, dataCentral);
      marcado = true;
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"), e.Message());
    }
    if (marcado) {
      const QString guardado = ObtemPastaEnvio() + nomeSemExtensao(nomeCentral) + QStringLiteral(".TXT");
      QDir().mkpath(ObtemPastaEnvio());
      QFile::remove(guardado);
      if (!QFile::rename(textos[central], guardado))
        QFile::copy(textos[central], guardado);
    }
  }
  inclusao.Confirma();
  transacao.Confirma();
  return Desfecho::Importada;
}

// Step after a completed import: what the installation pulls and reports.
void finalizaImportacao()
{
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Finalizando a importação..."));
  const QString mercado0 = ObtemSqlTipoMercado(0);
  g_dat_cot_maxima = ObtemDatCotMaxima(mercado0);
  g_dat_cot_minima = ObtemDatCotMinima(mercado0);
  g_dat_cotacao = 0;

  CorrigeCotacao();
  AlteraCodigoAcoes();
  AtuSetoresAcoes();
  AtuTrocaSetores();
  const bool manutencao = VerUsuarioAdministrador();
  if (!manutencao) {
    AtuLinksAcoes();
    AtuParamLinksAcoes();
  }
  AtualizaDatUltCotacao();

  AtualizaMensagem(QStringLiteral("Aguarde. Efetuando a compactação..."));
  // What the pulls left pending is committed here, as the copy did; the copy
  // and the restore themselves run at the program's end.
  if (dtmTabelas->ibtransAcoes.InTransaction())
    dtmTabelas->ibtransAcoes.Commit();
  MarcaCompactacaoPendente();
  espera.Fecha();

  if (manutencao)
    VerificaParamLinks();
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;

  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from ACAO"));
  q.SqlAdd(QStringLiteral(" where IDF_SETOR is null"));
  const int64_t semSetor = Conta(q);

  if (g_qtd_cotacoes_importadas > 0)
    g_idc_nova_importacao.fill(true);

  if (!manutencao)
    return;
  const QString n = formataQuantidade(g_qtd_cotacoes_importadas);
  const QString k = formataQuantidade(semSetor);
  if (g_qtd_cotacoes_importadas == 0 && semSetor == 0)
    Dialogs::Informacao(QStringLiteral("Nenhuma nova cotação importada."));
  else if (g_qtd_cotacoes_importadas == 0)
    Dialogs::Informacao(
        QStringLiteral("Nenhuma nova cotação importada e %1 ação(ões) sem SETOR correspondente.").arg(k));
  else if (semSetor == 0)
    Dialogs::Informacao(QStringLiteral("%1 nova(s) cotação(ões) importada(s).").arg(n));
  else {
    Dialogs::Informacao(
        QStringLiteral("%1 nova(s) cotação(ões) importada(s) e %2 ação(ões) sem SETOR correspondente.")
            .arg(n, k));
    if (TelaRegistrada(QStringLiteral("TfrmAcaoSemSetor"))) {
      g_idc_tela_aberta = true;
      MostraTela(QStringLiteral("TfrmAcaoSemSetor"));
      g_idc_tela_aberta = false;
    }
  }
  DetectaDesdobraAgrupa();
  const QString calendario = Settings::value(Settings::PaginaCalendarioDesdobramentos);
  if (!calendario.isEmpty())
    ShellOpen::AbreEndereco(calendario);
}

}  // namespace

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

void usaAntesDeVerificarCancelamento(std::function<void(int32_t)> chamada)
{
  s_antesDeVerificar = std::move(chamada);
}

void usaAntesDoEnvioCentral(std::function<void()> chamada) { s_antesDoEnvio = std::move(chamada); }

QString ObtemPastaDownloads()
{
  QString pasta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (pasta.isEmpty())
    pasta = QDir(g_dir_usuario.isEmpty() ? QDir::homePath() : g_dir_usuario).filePath(QStringLiteral("Downloads"));
  return pasta;
}

bool VerArquivoDownloads(const QString &arquivo)
{
  // The folder as the file was picked in it (a link to a file elsewhere is
  // only a link: removing it leaves that file).
  const QString pasta = QFileInfo(ObtemPastaDownloads()).canonicalFilePath();
  const QString doArquivo = QFileInfo(QFileInfo(arquivo).absolutePath()).canonicalFilePath();
  return !pasta.isEmpty() && doArquivo == pasta;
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

bool VerNomeArquivoCentral(const QString &nome, TDateTime data)
{
  static const QRegularExpression forma(QStringLiteral("^COTAHIST_D([0-9]{8})\\.ZIP$"));
  const QRegularExpressionMatch m = forma.match(nome);
  if (!m.hasMatch())
    return false;
  const TDateTime doNome = ObtemDataNomeArquivo(nome);
  return doNome != 0 && doNome == data;
}

TDateTime ObtemDataNomeArquivo(const QString &arquivo)
{
  const QString base = nomeSemExtensao(nomeSemPasta(arquivo));
  if (base.length() < 8)
    return 0;
  const QString d = base.right(8);
  if (!soDigitos(d))
    return 0;
  const QDate data(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
  return data.isValid() ? FromQDate(data) : 0;
}

QStringList OrdenaArquivosPorData(QStringList arquivos)
{
  struct Chave {
    TDateTime data;  // 0: the name gives none
    int periodo;     // a longer period first on the same day
  };
  const auto chave = [](const QString &caminho) -> Chave {
    const QString nome = nomeSemPasta(caminho);
    switch (const TipoArquivo tipo = tipoArquivo(caminho)) {
    case TipoArquivo::Diario:
      return {ObtemDataNomeArquivo(nome), 2};
    case TipoArquivo::Mensal:
    case TipoArquivo::Anual: {
      const QDate inicio = inicioPeriodo(nome, tipo);
      return {inicio.isValid() ? FromQDate(inicio) : 0, tipo == TipoArquivo::Anual ? 0 : 1};
    }
    case TipoArquivo::Outro:
      break;
    }
    return {0, 0};
  };
  std::stable_sort(arquivos.begin(), arquivos.end(), [&](const QString &a, const QString &b) {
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

bool VerificaSequenciaImportacao(const QString &arquivo, int posicao)
{
  const TDateTime data = ObtemDataNomeArquivo(arquivo);
  if (data == 0) {
    g_des_dat_esperada.clear();
    return false;
  }
  // A day of the list that the database already holds moves the series on
  // no further than the newest local quote.
  const TDateTime base = posicao == 0 ? g_dat_cot_maxima : std::max(g_dat_prox_cotacao, g_dat_cot_maxima);
  if (base == 0) {
    // No local quote yet: any day may start the series.
    g_dat_prox_cotacao = data;
    return true;
  }
  // A day already imported (its archive picked again, say after a program
  // that ended between the commit and the deletion): it is read, inserts
  // nothing and the import says so, as for any file imported twice.
  if (data <= base && diaImportado(data)) {
    g_dat_prox_cotacao = data;
    return true;
  }
  g_dat_prox_cotacao = diasUteis(1, QStringLiteral("S"), base);
  if (data == g_dat_prox_cotacao)
    return true;
  g_des_dat_esperada = DateToStr(g_dat_prox_cotacao);
  return false;
}

bool LeLinhaCotahist(const QByteArray &linha) { return leLinhaTexto(linha); }

bool ConfirmaCancelaImportacao()
{
  ProcessaPinturaCancela();
  if (!VerCancelarFocado())
    return false;
  if (Dialogs::Confirmacao(QStringLiteral("Cancela a importação?")))
    return true;
  if (frmMensCancela) {
    frmMensCancela->pnlMensCancela->setFocus();
    frmMensCancela->btnCancelar->repaint();
  }
  return false;
}

bool IncluiAcao()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  const QString codigo = g_cothis.cod_acao;
  if (ContaAcao(codigo) == 0) {
    try {
      q.SqlClear();
      q.SqlAdd(QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)"));
      q.SqlAdd(QStringLiteral("  values (:CodAcao, :DesAcao, :CodTipoAcao, :CodTipoMercado)"));
      q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      q.ParamByName(QStringLiteral("DesAcao")).AsString(g_cothis.des_acao.trimmed());
      q.ParamByName(QStringLiteral("CodTipoAcao")).AsString(g_cothis.cod_tipo_acao);
      q.ParamByName(QStringLiteral("CodTipoMercado")).AsString(g_cothis.cod_tipo_merc);
      q.ExecSQL();
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
      return false;
    }
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select distinct IDF_SETOR"));
    q.SqlAdd(QStringLiteral("  from ACAO"));
    q.SqlAdd(QStringLiteral(" where IDF_SETOR is not null"));
    q.SqlAdd(QStringLiteral("   and COD_ACAO like :CodAcao"));
    q.SqlAdd(QStringLiteral(" order by 1"));
    q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo.left(4) + QLatin1Char('%'));
    q.Open();
    int64_t setor = q.Eof() ? 0 : q.FieldByName(QStringLiteral("IDF_SETOR")).AsInteger();
    q.Close();
    if (setor == 0 && VerNomeFundo(g_cothis.des_acao.trimmed()))
      setor = IdfSetorFundos;
    if (setor != 0) {
      q.SqlClear();
      q.SqlAdd(QStringLiteral("update ACAO"));
      q.SqlAdd(QStringLiteral("  set IDF_SETOR = :IdfSetor"));
      q.SqlAdd(QStringLiteral(" where COD_ACAO = :CodAcao"));
      q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(setor);
      q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      q.ExecSQL();
    }
  }
  TDateTime data = 0;
  TryStrToDate(g_cothis.dat_acao, data);
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from COTACAO"));
  q.SqlAdd(QStringLiteral(" where COD_ACAO = :CodAcao"));
  q.SqlAdd(QStringLiteral("   and DAT_ACAO = :DatAcao"));
  q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(data);
  const bool existe = Existe(q);
  if (!existe) {
    PreparaInsercaoCotacao(q);
    VinculaCotacao(q, g_cothis, data);
    q.ExecSQL();
    ++g_qtd_cotacoes_importadas;
  }
  return true;
}

QString ExtraiArquivoZip(const QString &arquivoZip, const QString &pasta, const QString &membro)
{
  const QString nome = nomeSemPasta(arquivoZip);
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
  if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EInOutError(destino + QLatin1String(": ") + saida.errorString());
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
    if (saida.write(bloco.constData(), lidos) != lidos) {
      const QString motivo = saida.errorString();
      saida.close();
      QFile::remove(destino);
      throw EInOutError(destino + QLatin1String(": ") + motivo);
    }
  }
  saida.close();
  return destino;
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

  const QString membro = nomeSemExtensao(nomeSemPasta(arquivoZip)) + QStringLiteral(".TXT");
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
  zip_set_file_compression(z, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 9);
  // The archive is written at close, while `conteudo` still lives.
  if (zip_close(z) != 0) {
    zip_discard(z);
    QFile::remove(arquivoZip);
    return false;
  }
  return true;
}

bool GravaArquivoBanco(const QString &nome, const QString &caminho, TDateTime data)
{
  if (!VerNomeArquivoCentral(nome, data)) {
    GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"), QStringLiteral("Nome de arquivo inválido: %1").arg(nome));
    return false;
  }
  return RotinaRemotaSemResultado("GravaArquivoBanco", [&] {
    TQuery &q = dtmTabelas->fdqeryAuxiliarR;
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select nom_arquivo"));
    q.SqlAdd(QStringLiteral("  from importacao"));
    q.SqlAdd(QStringLiteral(" where nom_arquivo = :NomArquivo"));
    q.ParamByName(QStringLiteral("NomArquivo")).AsString(nome);
    q.Open();
    const bool existe = !q.Eof();
    q.Close();
    if (existe)
      return;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
      throw EInOutError(caminho + QLatin1String(": ") + arquivo.errorString());
    const QByteArray bytes = arquivo.readAll();
    q.SqlClear();
    q.SqlAdd(QStringLiteral("insert into importacao (nom_arquivo, img_arquivo, dat_arquivo)"));
    q.SqlAdd(QStringLiteral("  values (:NomArquivo, :ImgArquivo, :DatArquivo)"));
    q.ParamByName(QStringLiteral("NomArquivo")).AsString(nome);
    q.ParamByName(QStringLiteral("ImgArquivo")).AsBytes(bytes);
    q.ParamByName(QStringLiteral("DatArquivo")).AsDate(data);
    q.ExecSQL();
  });
}

namespace {

// One fixed-width line of a quote file, blank where nothing is written.
class LinhaCotahist {
public:
  LinhaCotahist() : m_bytes(TamanhoRegistro, ' ') {}
  // `texto` from column `coluna` (1-based), cut or blank-padded to `largura`.
  void Texto(int coluna, int largura, const QByteArray &texto)
  {
    const QByteArray t = texto.left(largura).leftJustified(largura, ' ');
    m_bytes.replace(coluna - 1, largura, t);
  }
  // A number in `largura` digits; false when it does not fit.
  bool Numero(int coluna, int largura, int64_t valor)
  {
    const QByteArray digitos = QByteArray::number(static_cast<qlonglong>(valor));
    if (valor < 0 || digitos.size() > largura)
      return false;
    m_bytes.replace(coluna - 1, largura, digitos.rightJustified(largura, '0'));
    return true;
  }
  const QByteArray &Bytes() const { return m_bytes; }

private:
  QByteArray m_bytes;
};

// The header and trailer of a day's file, as the exchange writes them.
QByteArray marcaArquivo(const char *tipo, TDateTime data)
{
  const QDate dia = ToQDate(data);
  LinhaCotahist l;
  l.Texto(1, 2, tipo);
  l.Texto(3, 13, "COTAHIST." + QByteArray::number(dia.year()));
  l.Texto(16, 8, "BOVESPA ");
  l.Texto(24, 8, dia.toString(QStringLiteral("yyyyMMdd")).toLatin1());
  return l.Bytes();
}

void desmarcaEnvio(const QString &nome)
{
  TGuardaTransacao transacao(dtmTabelas->ibtransAcoes);
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("delete from IMPORTACAO_PENDENTE"));
  q.SqlAdd(QStringLiteral(" where NOM_ARQUIVO = :NomArquivo"));
  q.ParamByName(QStringLiteral("NomArquivo")).AsString(nome);
  q.ExecSQL();
  transacao.Confirma();
}

}  // namespace

QString ObtemPastaEnvio() { return ObtemPastaDados() + QStringLiteral("Envio/"); }

bool MontaTextoCotacoesLocais(TDateTime data, const QString &texto)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select c.COD_ACAO, a.DES_ACAO, a.COD_TIPO_ACAO, a.COD_TIPO_MERCADO,"));
  q.SqlAdd(QStringLiteral("       cast(c.VLR_ABERTURA * 100 as bigint) as ABERTURA,"));
  q.SqlAdd(QStringLiteral("       cast(c.VLR_MAXIMO * 100 as bigint) as MAXIMO,"));
  q.SqlAdd(QStringLiteral("       cast(c.VLR_MINIMO * 100 as bigint) as MINIMO,"));
  q.SqlAdd(QStringLiteral("       cast(c.VLR_FECHAMENTO * 100 as bigint) as FECHAMENTO,"));
  q.SqlAdd(QStringLiteral("       c.QTD_NEGOCIOS, c.QTD_TITULOS,"));
  q.SqlAdd(QStringLiteral("       cast(c.VLR_VOLUME * 100 as bigint) as VOLUME"));
  q.SqlAdd(QStringLiteral("  from COTACAO c"));
  q.SqlAdd(QStringLiteral("  left join ACAO a on a.COD_ACAO = c.COD_ACAO"));
  q.SqlAdd(QStringLiteral(" where c.DAT_ACAO = :DatAcao"));
  q.SqlAdd(QStringLiteral(" order by c.COD_ACAO"));
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(data);
  q.Open();
  const QByteArray dia = ToQDate(data).toString(QStringLiteral("yyyyMMdd")).toLatin1();
  QByteArray conteudo = marcaArquivo("00", data) + "\r\n";
  int64_t linhas = 1;
  bool cabe = true;
  for (; !q.Eof() && cabe; q.Next()) {
    // A forward contract's code already holds its term and fits the ticker
    // column whole (a code has at most its 12 characters): the import reads
    // it back as it is, with the term left blank.
    LinhaCotahist l;
    l.Texto(1, 2, "01");
    l.Texto(3, 8, dia);
    l.Texto(13, 12, q.FieldByName(QStringLiteral("COD_ACAO")).AsString().toLatin1());
    l.Texto(25, 3, q.FieldByName(QStringLiteral("COD_TIPO_MERCADO")).AsString().toLatin1());
    l.Texto(28, 12, q.FieldByName(QStringLiteral("DES_ACAO")).AsString().toLatin1());
    l.Texto(40, 3, q.FieldByName(QStringLiteral("COD_TIPO_ACAO")).AsString().toLatin1());
    cabe = l.Numero(57, 13, q.FieldByName(QStringLiteral("ABERTURA")).AsInt64()) &&
           l.Numero(70, 13, q.FieldByName(QStringLiteral("MAXIMO")).AsInt64()) &&
           l.Numero(83, 13, q.FieldByName(QStringLiteral("MINIMO")).AsInt64()) &&
           l.Numero(109, 13, q.FieldByName(QStringLiteral("FECHAMENTO")).AsInt64()) &&
           l.Numero(148, 5, q.FieldByName(QStringLiteral("QTD_NEGOCIOS")).AsInt64()) &&
           l.Numero(153, 18, q.FieldByName(QStringLiteral("QTD_TITULOS")).AsInt64()) &&
           l.Numero(171, 18, q.FieldByName(QStringLiteral("VOLUME")).AsInt64());
    conteudo += l.Bytes() + "\r\n";
    ++linhas;
  }
  q.Close();
  if (!cabe || linhas == 1)
    return false;
  LinhaCotahist trailer;
  trailer.Texto(1, 31, marcaArquivo("99", data).left(31));
  trailer.Numero(32, 11, linhas + 1);
  conteudo += trailer.Bytes() + "\r\n";
  QFile saida(texto);
  return saida.open(QIODevice::WriteOnly | QIODevice::Truncate) && saida.write(conteudo) == conteudo.size();
}

void EnviaArquivosPendentes()
{
  struct Pendente {
    QString nome;
    TDateTime data;
  };
  QList<Pendente> pendentes;
  try {
    TQuery &q = dtmTabelas->ibqeryAuxiliar;
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select NOM_ARQUIVO, DAT_ARQUIVO"));
    q.SqlAdd(QStringLiteral("  from IMPORTACAO_PENDENTE"));
    q.SqlAdd(QStringLiteral(" order by DAT_ARQUIVO, NOM_ARQUIVO"));
    q.Open();
    for (; !q.Eof(); q.Next())
      pendentes.append({q.FieldByName(QStringLiteral("NOM_ARQUIVO")).AsString().trimmed(),
                        q.FieldByName(QStringLiteral("DAT_ARQUIVO")).AsDateTime()});
    q.Close();
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"), e.Message());
    return;
  }
  // A text kept by an import that never committed has no day waiting.
  QSet<QString> textos;
  for (const Pendente &p : pendentes)
    textos.insert(nomeSemExtensao(p.nome) + QStringLiteral(".TXT"));
  const QDir pastaEnvio(ObtemPastaEnvio());
  for (const QString &arquivo : pastaEnvio.entryList(QDir::Files | QDir::Hidden))
    if (!textos.contains(arquivo))
      QFile::remove(pastaEnvio.filePath(arquivo));
  if (pendentes.isEmpty())
    return;

  // The upload waits on the server, the start-up's as the import's.
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Finalizando a importação..."));
  const QString pastaImportacao = ObtemPastaTemporariaImportacao();
  QDir().mkpath(pastaImportacao);
  QTemporaryDir temporaria(pastaImportacao + QStringLiteral("XXXXXX"));
  for (const Pendente &p : pendentes) {
    try {
      if (!VerNomeArquivoCentral(p.nome, p.data)) {
        GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"), QStringLiteral("Nome de arquivo inválido: %1").arg(p.nome));
        desmarcaEnvio(p.nome);
        continue;
      }
      if (!temporaria.isValid())
        throw EInOutError(QStringLiteral("Não foi possível criar a pasta temporária da importação."));
      const QString guardado = pastaEnvio.filePath(nomeSemExtensao(p.nome) + QStringLiteral(".TXT"));
      const QString central = QDir(temporaria.path()).filePath(p.nome);
      bool montado = QFileInfo::exists(guardado) && MontaArquivoCentral(guardado, central);
      if (!montado) {
        const QString local = QDir(temporaria.path()).filePath(nomeSemExtensao(p.nome) + QStringLiteral(".TXT"));
        if (!MontaTextoCotacoesLocais(p.data, local)) {
          // Neither the text nor the quotes of that day are here any more
          // (or a stored value fits no record): nothing whole is left to
          // upload, now or later.
          GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"),
                              QStringLiteral("Não foi possível montar o arquivo %1 das cotações locais.").arg(p.nome));
          desmarcaEnvio(p.nome);
          continue;
        }
        montado = MontaArquivoCentral(local, central);
        QFile::remove(local);
      }
      if (!montado) {
        GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"),
                            QStringLiteral("Não foi possível montar o arquivo %1.").arg(p.nome));
        continue;
      }
      const bool enviado = GravaArquivoBanco(p.nome, central, p.data);
      QFile::remove(central);
      if (!enviado)
        continue;
      desmarcaEnvio(p.nome);
      QFile::remove(guardado);
      // The archive the day came in, which an import that ended before its
      // deletion left in Downloads: the import would have removed it.
      QFile::remove(QDir(ObtemPastaDownloads()).filePath(p.nome));
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"), e.Message());
    }
  }
}

bool TemCotacao()
{
  const TDateTime proximo = proximoDiaCotacao();
  if (proximo == 0)
    return false;
  return RotinaRemota("TemCotacao", false, [&] {
    TQuery &q = dtmTabelas->fdqeryAuxiliarR;
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select nom_arquivo"));
    q.SqlAdd(QStringLiteral("  from importacao"));
    q.SqlAdd(QStringLiteral(" where dat_arquivo = :DatArquivo"));
    q.ParamByName(QStringLiteral("DatArquivo")).AsDate(proximo);
    q.Open();
    const bool tem = !q.Eof();
    q.Close();
    return tem;
  });
}

TDateTime ObtemDatUltImportacao()
{
  TQuery &q = dtmTabelas->fdqeryAuxiliarR1;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select max(dat_arquivo) as DAT_ARQUIVO"));
  q.SqlAdd(QStringLiteral("  from importacao"));
  q.Open();
  const TDateTime d = q.Eof() ? 0 : q.FieldByName(QStringLiteral("DAT_ARQUIVO")).AsDateTime();
  q.Close();
  return d;
}

bool DownloadCotacoes()
{
  const TDateTime inicio = proximoDiaCotacao();
  if (inicio == 0)
    return false;
  return RotinaRemota("DownloadCotacoes", false, [&] {
    TQuery &q = dtmTabelas->fdqeryAuxiliarRC;
    abreArquivosCentrais(q, inicio);
    const bool achou = !q.Eof();
    QDir pasta(ObtemPastaDownloads());
    pasta.mkpath(QStringLiteral("."));
    for (; !q.Eof(); q.Next()) {
      const QString nome = q.FieldByName(QStringLiteral("nom_arquivo")).AsString().trimmed();
      const TDateTime data = q.FieldByName(QStringLiteral("dat_arquivo")).AsDateTime();
      // The name becomes a file name: only an archive name of its own date
      // is written (the import then refuses the row by name).
      if (!VerNomeArquivoCentral(nome, data)) {
        GravaLogErroSistema(QStringLiteral("DownloadCotacoes"),
                            QStringLiteral("Nome de arquivo inválido: %1").arg(nome));
        continue;
      }
      TQuery &img = dtmTabelas->fdqeryAuxiliarRC1;
      img.SqlClear();
      img.SqlAdd(QStringLiteral("select img_arquivo"));
      img.SqlAdd(QStringLiteral("  from importacao"));
      img.SqlAdd(QStringLiteral(" where dat_arquivo = :DatArquivo"));
      img.ParamByName(QStringLiteral("DatArquivo")).AsDate(data);
      img.Open();
      const QByteArray bytes = img.Eof() ? QByteArray() : img.FieldByName(QStringLiteral("img_arquivo")).AsBytes();
      img.Close();
      QFile saida(pasta.filePath(nome));
      if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(bytes) != bytes.size())
        throw EInOutError(saida.fileName() + QLatin1String(": ") + saida.errorString());
      saida.close();
      ProcessaPintura();
    }
    q.Close();
    return achou;
  });
}

bool SemArquivoCotahist()
{
  const QDir pasta(ObtemPastaDownloads());
  return pasta.entryList({QStringLiteral("COTAHIST*.TXT")}, QDir::Files).isEmpty();
}

bool VerificaCotacoes()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from COTACAO"));
  const int64_t total = Conta(q);
  if (total == 0) {
    Dialogs::Erro(QStringLiteral("Nenhuma cotação encontrada."));
    return false;
  }
  if (g_dat_cotacao == 0)
    g_dat_cotacao = g_dat_cot_maxima;
  g_dat_ult_importacao = DateToStr(g_dat_cot_maxima);
  if (VerCotacoesAtrasadas()) {
    // OK (the default) sends the user to the download; Ignorar goes on.
    QMessageBox caixa(QMessageBox::Information, QStringLiteral("Informação"),
                      QStringLiteral("Efetue o download e a importação das cotações. Última importação: %1.")
                          .arg(g_dat_ult_importacao),
                      QMessageBox::NoButton, frmMenuPrincipal);
    QPushButton *ok = caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton *ignorar = caixa.addButton(QStringLiteral("Ignorar"), QMessageBox::RejectRole);
    caixa.setDefaultButton(ok);
    caixa.setEscapeButton(ignorar);
    Dialogs::Executa(caixa);
    return caixa.clickedButton() != ok;
  }
  return true;
}

bool ExecutaAbrirImporta(const QString &modo)
{
  GravaAcessoItemMenu(11);
  g_lis_arquivos_importacao.clear();

  if (modo == QLatin1String("I")) {
    QString nomeInvalido;
    listaArquivosCentrais(nomeInvalido);
    if (!nomeInvalido.isEmpty()) {
      Dialogs::Erro(QStringLiteral("Arquivo %1 com nome inválido.").arg(aspas(nomeInvalido)));
      focaPainelPrincipal();
      return false;
    }
  } else {
    g_lis_arquivos_importacao = escolheArquivos();
  }
  if (g_lis_arquivos_importacao.isEmpty()) {
    focaPainelPrincipal();
    return false;
  }
  if (!verificaArquivos())
    return false;

  TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensCancela,
                        QStringLiteral("Aguarde. Efetuando a importação das cotações..."));

  // Only the first file of the list, a recent daily one, goes to the central
  // archive, and only once it imported with records of its own day (the
  // reading refuses any other). Every other installation downloads what is
  // there under its stored name, so only a name they import is sent. Days
  // already here that lead the list (picked again) give way to the first
  // day after them.
  int central = 0;
  while (central + 1 < g_lis_arquivos_importacao.size() && g_dat_cot_maxima != 0 &&
         tipoArquivo(g_lis_arquivos_importacao[central]) == TipoArquivo::Diario &&
         ObtemDataNomeArquivo(nomeSemPasta(g_lis_arquivos_importacao[central])) <= g_dat_cot_maxima)
    ++central;
  const QString primeiro = g_lis_arquivos_importacao[central];
  const QString nomePrimeiro = nomeSemPasta(primeiro);
  const TDateTime dataPrimeiro = ObtemDataNomeArquivo(nomePrimeiro);
  const bool enviaPrimeiro =
      VerNomeArquivoCentral(nomePrimeiro, dataPrimeiro) &&
      (g_dat_cot_maxima == 0 || dataPrimeiro >= diasUteis(-5, QStringLiteral("N"), g_dat_cot_maxima));

  // Archives are unpacked into a private folder that disappears with the
  // import, so nothing of a failed or cancelled one is left behind; what a
  // program that ended halfway left there goes at the next start.
  const QString pastaImportacao = ObtemPastaTemporariaImportacao();
  QDir().mkpath(pastaImportacao);
  QFile::setPermissions(pastaImportacao, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QTemporaryDir temporaria(pastaImportacao + QStringLiteral("XXXXXX"));
  if (!temporaria.isValid())
    return encerraComErro(caixa, QStringLiteral("Não foi possível criar a pasta temporária da importação."));
  const QStringList arquivos = g_lis_arquivos_importacao;
  QStringList textos;
  QString erro;
  int danificado = -1;
  // A file refused for what it holds goes from Downloads, or the new download
  // the message asks for would find it there and fetch nothing. The others
  // stay: nothing of them was imported, and they import once it is replaced.
  if (!preparaTextos(arquivos, temporaria.path(), textos, erro, danificado)) {
    if (danificado >= 0)
      excluiArquivos({arquivos[danificado]});
    return encerraComErro(caixa, erro);
  }
  if (g_qtd_itens == 0) {
    excluiArquivos(arquivos);
    caixa.Fecha();
    HabilitaMenuPrincipal();
    Dialogs::Informacao(QStringLiteral("Nenhum registro encontrado."));
    return false;
  }

  QList<int32_t> registros;
  bool marcado = false;
  switch (incluiCotacoes(arquivos, textos, erro, danificado, registros, central,
                         enviaPrimeiro ? nomePrimeiro : QString(), dataPrimeiro, marcado)) {
  case Desfecho::Falhou:
    if (danificado >= 0)
      excluiArquivos({arquivos[danificado]});
    return encerraComErro(caixa, erro);
  case Desfecho::Cancelada:
    excluiArquivos(arquivos);
    return true;
  case Desfecho::Importada:
    break;
  }
  caixa.Fecha();
  HabilitaMenuPrincipal();
  if (s_antesDoEnvio)
    s_antesDoEnvio();
  // The day just marked goes with any an earlier run left waiting.
  EnviaArquivosPendentes();
  if (enviaPrimeiro && registros.value(central) > 0 && !marcado) {
    // Other installations get the text just imported, in an archive of our
    // own making, never the bytes that came in.
    const QString arquivoCentral = QDir(temporaria.path()).filePath(QStringLiteral("central/") + nomePrimeiro);
    QDir().mkpath(QFileInfo(arquivoCentral).absolutePath());
    if (MontaArquivoCentral(textos[central], arquivoCentral))
      GravaArquivoBanco(nomePrimeiro, arquivoCentral, dataPrimeiro);
    else
      GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"),
                          QStringLiteral("Não foi possível montar o arquivo %1.").arg(nomePrimeiro));
  }
  excluiArquivos(arquivos);
  // Nothing unpacked waits through the care step that follows.
  temporaria.remove();

  finalizaImportacao();
  focaPainelPrincipal();
  return true;
}
