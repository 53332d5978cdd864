#include "platform/Planilha.h"

#include "platform/ErrosSistema.h"
#include "platform/ShellOpen.h"
#include "platform/TextoDecimal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <tuple>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

// Day 0 of the spreadsheet's date serial numbers (valid from 01/03/1900 on).
const QDate DataBase(1899, 12, 30);

// The program's limits: 1,048,576 rows, 16,384 columns, widths up to 255.
constexpr int MaxLinhas = 1048576;
constexpr int MaxColunas = 16384;
constexpr double MaxLargura = 255;

lxw_color_t corLxw(const QColor &cor)
{
  const lxw_color_t rgb = (lxw_color_t(cor.red()) << 16) | (lxw_color_t(cor.green()) << 8)
                          | lxw_color_t(cor.blue());
  // The library reads 0 as "no colour": black has its own value.
  return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

uint8_t alinhamentoLxw(Planilha::Alinhamento a)
{
  switch (a) {
  case Planilha::Alinhamento::Esquerda: return LXW_ALIGN_LEFT;
  case Planilha::Alinhamento::Centro: return LXW_ALIGN_CENTER;
  case Planilha::Alinhamento::Direita: return LXW_ALIGN_RIGHT;
  case Planilha::Alinhamento::Geral: break;
  }
  return LXW_ALIGN_NONE;
}

bool temFormatacao(const Planilha::Celula &c)
{
  return !c.formato.isEmpty() || c.alinhamento != Planilha::Alinhamento::Geral || c.negrito
         || c.corFonte.isValid() || c.corInterior.isValid();
}

// The format code without its quoted literals, first section only.
QString secaoSemLiterais(const QString &codigo)
{
  QString s;
  bool aspas = false;
  for (qsizetype i = 0; i < codigo.size(); ++i) {
    const QChar ch = codigo.at(i);
    if (ch == u'"') {
      aspas = !aspas;
    } else if (aspas) {
      continue;
    } else if (ch == u'\\') {
      ++i;
    } else if (ch == u';') {
      break;
    } else {
      s += ch;
    }
  }
  return s;
}

QString textoNumero(double valor, const QString &formato)
{
  const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
  const QString codigo = secaoSemLiterais(formato);
  const bool data = codigo.contains(u'y') || codigo.contains(u'd');
  if (data) {
    QString qt = codigo;
    qt.replace(u'm', u'M');
    return DataBase.addDays(static_cast<qint64>(std::floor(valor))).toString(qt);
  }
  if (codigo.isEmpty() || codigo.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
    if (valor == std::trunc(valor) && std::fabs(valor) < 1e11)
      return QString::number(static_cast<qint64>(valor));
    return QString::number(valor, 'g', 10).replace(u'.', u',');
  }
  const bool percentual = codigo.contains(u'%');
  const qsizetype ponto = codigo.indexOf(u'.');
  int decimais = 0;
  if (ponto >= 0)
    for (qsizetype i = ponto + 1; i < codigo.size() && (codigo.at(i) == u'0' || codigo.at(i) == u'#'); ++i)
      ++decimais;
  const bool agrupa = codigo.left(ponto >= 0 ? ponto : codigo.size()).contains(u',');
  QLocale local = ptBr;
  local.setNumberOptions(agrupa ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
  return local.toString(percentual ? valor * 100 : valor, 'f', decimais)
         + (percentual ? QStringLiteral("%") : QString());
}

// Approximate advance in pixels of a character of the program's default
// font (11 points): digits are 7, the unit of the column widths.
double pixelsCaractere(QChar ch)
{
  struct Grupo { int pixels; const char16_t *caracteres; };
  static const Grupo grupos[] = {
      {3, u" '"},          {4, u",.:;`!Iijl"},      {5, u"()[]{}/Jfrt"},
      {6, u"\"\\Lcsz"},     {7, u"0123456789#$*+<=>?^_|~EFSTYZagkvxy"},
      {8, u"BCKPRXbdehnopqu"}, {9, u"ADGHUV"},    {10, u"&NOQ"},
      {11, u"%w"},         {12, u"Mm"},             {13, u"@W"},
  };
  // Accented letters are as wide as their base letter.
  const QString decomposto = ch.decomposition();
  const QChar base = decomposto.isEmpty() ? ch : decomposto.at(0);
  for (const Grupo &g : grupos)
    if (QStringView(g.caracteres).contains(base))
      return g.pixels;
  return 8;
}

// The text a number cell's value gets in the file: the exact decimal it was
// written from, else the shortest text that reads back as the same double.
QByteArray textoArquivo(const Planilha::Celula &c)
{
  if (!c.decimal.isEmpty())
    return c.decimal.toLatin1();
  char texto[64];
  const auto fim = std::to_chars(texto, texto + sizeof texto, c.numero);
  return QByteArray(texto, fim.ptr - texto);
}

// The library writes every number as printf's "%.16G", 16 significant
// digits: the double nearest 0.56 comes out as 0.5600000000000001. The
// sheet's number cells are written again with textoArquivo. The library's
// cells look like <c r="B3" s="2"><v>...</v></c>; those with a t attribute
// (texts) are left alone.
QByteArray reescreveNumeros(const QByteArray &xml,
                            const std::map<std::pair<int, int>, Planilha::Celula> &celulas)
{
  QByteArray saida;
  saida.reserve(xml.size());
  qsizetype pos = 0;
  static const QByteArray inicio("<c r=\"");
  for (qsizetype i = xml.indexOf(inicio); i >= 0; i = xml.indexOf(inicio, pos)) {
    const qsizetype fimTag = xml.indexOf('>', i);
    if (fimTag < 0)
      break;
    qsizetype k = i + inicio.size();
    int coluna = 0, linha = 0;
    while (k < fimTag && xml[k] >= 'A' && xml[k] <= 'Z')
      coluna = coluna * 26 + (xml[k++] - 'A' + 1);
    while (k < fimTag && xml[k] >= '0' && xml[k] <= '9')
      linha = linha * 10 + (xml[k++] - '0');
    const QByteArrayView tag(xml.constData() + i, fimTag - i);
    const qsizetype valor = fimTag + 1;
    const auto c = celulas.find({linha, coluna});
    if (tag.contains(QByteArrayView(" t=\"")) || xml.mid(valor, 3) != "<v>" || c == celulas.end()
        || c->second.tipo != Planilha::Celula::Tipo::Numero) {
      saida += xml.mid(pos, valor - pos);
      pos = valor;
      continue;
    }
    const qsizetype fimValor = xml.indexOf("</v>", valor);
    if (fimValor < 0)
      break;
    saida += xml.mid(pos, valor + 3 - pos);
    saida += textoArquivo(c->second);
    pos = fimValor;
  }
  saida += xml.mid(pos);
  return saida;
}

// The workbook part's content type, as the library writes it and as a
// macro-enabled package (.xlsm) must declare it: a spreadsheet program that
// checks the name against the content may refuse the file otherwise.
const QByteArray TipoLivro("ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"");
const QByteArray TipoLivroMacros("ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\"");

bool nomeComMacros(const QString &caminho)
{
  return caminho.endsWith(QLatin1String(".xlsm"), Qt::CaseInsensitive);
}

// The text of the member `nome` and its index; false when it cannot be read.
bool leMembro(zip_t *arquivo, const char *nome, QByteArray &xml, zip_uint64_t &indice)
{
  const zip_int64_t i = zip_name_locate(arquivo, nome, 0);
  zip_stat_t info;
  zip_stat_init(&info);
  if (i < 0 || zip_stat_index(arquivo, static_cast<zip_uint64_t>(i), 0, &info) != 0
      || !(info.valid & ZIP_STAT_SIZE))
    return false;
  zip_file_t *membro = zip_fopen_index(arquivo, static_cast<zip_uint64_t>(i), 0);
  if (!membro)
    return false;
  xml = QByteArray(static_cast<qsizetype>(info.size), Qt::Uninitialized);
  const zip_int64_t lidos = zip_fread(membro, xml.data(), info.size);
  zip_fclose(membro);
  indice = static_cast<zip_uint64_t>(i);
  return lidos == static_cast<zip_int64_t>(info.size);
}

// `novo` must live until the archive is closed: the source reads it then.
bool substituiMembro(zip_t *arquivo, zip_uint64_t indice, const QByteArray &novo)
{
  zip_source_t *fonte = zip_source_buffer(arquivo, novo.constData(), static_cast<zip_uint64_t>(novo.size()), 0);
  if (fonte && zip_file_replace(arquivo, indice, fonte, 0) == 0)
    return true;
  if (fonte)
    zip_source_free(fonte);
  return false;
}

// Rewrites the written file: the worksheet with its numbers' exact texts
// and, for a name ending in .xlsm, the workbook's macro-enabled type.
bool reescrevePacote(const QString &caminho, const std::map<std::pair<int, int>, Planilha::Celula> &celulas)
{
  int codigo = 0;
  zip_t *arquivo = zip_open(QFile::encodeName(caminho).constData(), 0, &codigo);
  if (!arquivo)
    return false;
  QByteArray folha, tipos;
  zip_uint64_t indiceFolha = 0, indiceTipos = 0;
  bool ok = leMembro(arquivo, "xl/worksheets/sheet1.xml", folha, indiceFolha);
  const QByteArray novaFolha = ok ? reescreveNumeros(folha, celulas) : QByteArray();
  ok = ok && substituiMembro(arquivo, indiceFolha, novaFolha);
  if (ok && nomeComMacros(caminho)) {
    ok = leMembro(arquivo, "[Content_Types].xml", tipos, indiceTipos) && tipos.count(TipoLivro) == 1;
    tipos.replace(TipoLivro, TipoLivroMacros);
    ok = ok && substituiMembro(arquivo, indiceTipos, tipos);
  }
  if (!ok || zip_close(arquivo) < 0) {
    zip_discard(arquivo);
    return false;
  }
  return true;
}

// The library formats its numbers (widths among them) with printf, which
// follows the program's numeric locale: under a Brazilian one "10,45" would
// break the file. Its calls run with the C numeric rules on this thread.
class NumerosC {
public:
  NumerosC() : m_c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)))
  {
    if (m_c)
      m_anterior = uselocale(m_c);
  }
  ~NumerosC()
  {
    if (m_c) {
      uselocale(m_anterior);
      freelocale(m_c);
    }
  }
  NumerosC(const NumerosC &) = delete;
  NumerosC &operator=(const NumerosC &) = delete;

private:
  locale_t m_c;
  locale_t m_anterior = static_cast<locale_t>(nullptr);
};

// Sheet names the program accepts: 1 to 31 characters, none of []:*?/\ and
// no apostrophe at either end.
bool nomeFolhaValido(const QString &nome)
{
  static const QRegularExpression proibidos(QStringLiteral("[\\[\\]:*?/\\\\]"));
  return !nome.isEmpty() && nome.size() <= 31 && !nome.contains(proibidos)
         && !nome.startsWith(u'\'') && !nome.endsWith(u'\'');
}

}  // namespace

Planilha::Planilha(const QString &nomeFolha) : m_nomeFolha(nomeFolha) {}

Planilha::Celula &Planilha::celulaParaEscrita(int linha, int coluna)
{
  return m_celulas[{linha, coluna}];
}

void Planilha::escreveTexto(int linha, int coluna, const QString &texto)
{
  Celula &c = celulaParaEscrita(linha, coluna);
  c.tipo = Celula::Tipo::Texto;
  c.texto = texto;
  c.numero = 0;
  c.decimal.clear();
}

void Planilha::escreveNumero(int linha, int coluna, double valor)
{
  Celula &c = celulaParaEscrita(linha, coluna);
  c.tipo = Celula::Tipo::Numero;
  c.texto.clear();
  c.numero = valor;
  c.decimal.clear();
}

void Planilha::escreveDecimal(int linha, int coluna, qint64 mantissa, int casas)
{
  casas = std::clamp(casas, 0, 18);
  // The nearest double, correctly rounded from the decimal itself (a
  // division such as mantissa / 10000.0 rounds twice once the mantissa
  // passes 2^53).
  const QByteArray cientifico = QByteArray::number(mantissa) + 'e' + QByteArray::number(-casas);
  double valor = 0;
  std::from_chars(cientifico.constData(), cientifico.constData() + cientifico.size(), valor);
  escreveNumero(linha, coluna, valor);
  celulaParaEscrita(linha, coluna).decimal = TextoDecimalCurto(mantissa, casas);
}

void Planilha::escreveData(int linha, int coluna, const QDate &data)
{
  if (!data.isValid()) {
    Celula &c = celulaParaEscrita(linha, coluna);
    c.tipo = Celula::Tipo::Vazia;
    c.texto.clear();
    c.numero = 0;
    c.decimal.clear();
    return;
  }
  escreveNumero(linha, coluna, static_cast<double>(DataBase.daysTo(data)));
}

void Planilha::defineFormatoNumero(int linha, int coluna, const QString &formato)
{
  celulaParaEscrita(linha, coluna).formato = ConverteFormatoNumero(formato);
}

void Planilha::defineAlinhamento(int linha, int coluna, Alinhamento alinhamento)
{
  celulaParaEscrita(linha, coluna).alinhamento = alinhamento;
}

void Planilha::defineNegrito(int linha, int coluna, bool negrito)
{
  celulaParaEscrita(linha, coluna).negrito = negrito;
}

void Planilha::defineCorFonte(int linha, int coluna, const QColor &cor)
{
  celulaParaEscrita(linha, coluna).corFonte = cor;
}

void Planilha::defineCorInterior(int linha, int coluna, const QColor &cor)
{
  celulaParaEscrita(linha, coluna).corInterior = cor;
}

const Planilha::Celula *Planilha::celula(int linha, int coluna) const
{
  const auto it = m_celulas.find({linha, coluna});
  return it == m_celulas.end() ? nullptr : &it->second;
}

void Planilha::defineLarguraColuna(int coluna, double largura)
{
  m_larguras[coluna] = std::clamp(largura, 0.0, MaxLargura);
}

double Planilha::larguraColuna(int coluna) const
{
  const auto it = m_larguras.find(coluna);
  return it == m_larguras.end() ? LarguraPadrao : it->second;
}

QString Planilha::textoExibido(const Celula &celula)
{
  switch (celula.tipo) {
  case Celula::Tipo::Texto: return celula.texto;
  case Celula::Tipo::Numero: return textoNumero(celula.numero, celula.formato);
  case Celula::Tipo::Vazia: break;
  }
  return {};
}

void Planilha::ajustaColunas()
{
  std::map<int, double> larguras;
  for (const auto &[posicao, c] : m_celulas) {
    double pixels = 0;
    for (const QString &linha : textoExibido(c).split(u'\n')) {
      double p = 0;
      for (const QChar ch : linha)
        p += pixelsCaractere(ch);
      pixels = std::max(pixels, p);
    }
    if (pixels == 0)
      continue;
    if (c.negrito)
      pixels *= 1.05;
    // The width unit is one digit (7 pixels); the cell adds 2 pixels of margin.
    double &maior = larguras[posicao.second];
    maior = std::max(maior, (pixels + 2) / 7);
  }
  for (const auto &[coluna, largura] : larguras)
    defineLarguraColuna(coluna, std::round(largura * 100) / 100);
}

namespace {

// What the user reads of the writer's failure (its own texts are English):
// its kind, with the system's reason `erro` (an errno, 0 when unknown)
// where the failure was a file's.
QString motivoFalhaGravacao(lxw_error falha, int erro)
{
  const QString sistema = erro != 0 ? ErrosSistema::Descricao(erro) : QString();
  switch (falha) {
  case LXW_ERROR_CREATING_XLSX_FILE:
    return erro != 0 ? sistema : QStringLiteral("o arquivo não pôde ser criado");
  case LXW_ERROR_CREATING_TMPFILE:
    return QStringLiteral("não foi possível criar um arquivo temporário")
           + (erro != 0 ? QStringLiteral(" (") + sistema + QLatin1Char(')') : QString());
  case LXW_ERROR_MEMORY_MALLOC_FAILED:
    return ErrosSistema::Descricao(ENOMEM);
  case LXW_ERROR_ZIP_FILE_OPERATION:
  case LXW_ERROR_ZIP_PARAMETER_ERROR:
  case LXW_ERROR_ZIP_BAD_ZIP_FILE:
  case LXW_ERROR_ZIP_INTERNAL_ERROR:
  case LXW_ERROR_ZIP_FILE_ADD:
  case LXW_ERROR_ZIP_CLOSE:
    return erro != 0 ? sistema : QStringLiteral("erro de gravação");
  default:
    return QStringLiteral("erro do gravador de planilhas (código %1)").arg(static_cast<int>(falha));
  }
}

}  // namespace

bool Planilha::grava(const QString &caminho, QString &erro) const
{
  const QString prefixo = QStringLiteral("Não foi possível gravar a planilha \"%1\"").arg(caminho);
  if (!nomeFolhaValido(m_nomeFolha)) {
    erro = prefixo + QStringLiteral(": nome de folha inválido \"%1\".").arg(m_nomeFolha);
    return false;
  }
  const NumerosC numerosC;
  const QByteArray arquivo = QFile::encodeName(caminho);
  lxw_workbook *pasta = workbook_new(arquivo.constData());
  if (!pasta) {
    erro = prefixo + QStringLiteral(".");
    return false;
  }
  lxw_worksheet *folha = workbook_add_worksheet(pasta, m_nomeFolha.toUtf8().constData());
  if (!folha) {
    lxw_workbook_free(pasta);
    erro = prefixo + QStringLiteral(": nome de folha inválido \"%1\".").arg(m_nomeFolha);
    return false;
  }

  // One library format per distinct look; the cells without any share none.
  using Chave = std::tuple<QString, int, bool, QRgb, bool, QRgb, bool>;
  std::map<Chave, lxw_format *> formatos;
  auto formatoDe = [&](const Celula &c) -> lxw_format * {
    if (!temFormatacao(c))
      return nullptr;
    const Chave chave{c.formato,          static_cast<int>(c.alinhamento), c.negrito,
                      c.corFonte.rgb(),   c.corFonte.isValid(),            c.corInterior.rgb(),
                      c.corInterior.isValid()};
    lxw_format *&f = formatos[chave];
    if (!f) {
      f = workbook_add_format(pasta);
      if (!c.formato.isEmpty())
        format_set_num_format(f, c.formato.toUtf8().constData());
      if (c.alinhamento != Alinhamento::Geral)
        format_set_align(f, alinhamentoLxw(c.alinhamento));
      if (c.negrito)
        format_set_bold(f);
      if (c.corFonte.isValid())
        format_set_font_color(f, corLxw(c.corFonte));
      if (c.corInterior.isValid()) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, corLxw(c.corInterior));
      }
    }
    return f;
  };

  lxw_error falha = LXW_NO_ERROR;
  auto anota = [&](lxw_error e) {
    if (falha == LXW_NO_ERROR)
      falha = e;
  };
  for (const auto &[posicao, c] : m_celulas) {
    const auto [linha, coluna] = posicao;
    if (linha < 1 || linha > MaxLinhas || coluna < 1 || coluna > MaxColunas) {
      anota(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
      continue;
    }
    const lxw_row_t l = static_cast<lxw_row_t>(linha - 1);
    const lxw_col_t k = static_cast<lxw_col_t>(coluna - 1);
    lxw_format *f = formatoDe(c);
    switch (c.tipo) {
    case Celula::Tipo::Texto:
      if (!c.texto.isEmpty())
        anota(worksheet_write_string(folha, l, k, c.texto.toUtf8().constData(), f));
      else if (f)
        anota(worksheet_write_blank(folha, l, k, f));
      break;
    case Celula::Tipo::Numero:
      anota(worksheet_write_number(folha, l, k, c.numero, f));
      break;
    case Celula::Tipo::Vazia:
      if (f)
        anota(worksheet_write_blank(folha, l, k, f));
      break;
    }
  }
  for (const auto &[coluna, largura] : m_larguras) {
    if (coluna < 1 || coluna > MaxColunas) {
      anota(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
      continue;
    }
    const lxw_col_t k = static_cast<lxw_col_t>(coluna - 1);
    anota(worksheet_set_column(folha, k, k, largura, nullptr));
  }

  errno = 0;
  const lxw_error fechamento = workbook_close(pasta);
  const int erroSistema = errno;
  anota(fechamento);
  if (falha != LXW_NO_ERROR) {
    erro = prefixo + QStringLiteral(": ") + motivoFalhaGravacao(falha, fechamento == falha ? erroSistema : 0)
           + QLatin1Char('.');
    if (fechamento == LXW_NO_ERROR)
      QFile::remove(caminho);
    return false;
  }
  if (!reescrevePacote(caminho, m_celulas)) {
    erro = prefixo + QStringLiteral(".");
    QFile::remove(caminho);
    return false;
  }
  return true;
}

QString Planilha::NomeArquivo(const QString &nomeFolha)
{
  // Accented letters decompose into their letter and combining marks; the
  // marks, like every other character a file name may not carry, go.
  QString base;
  for (const QChar ch : nomeFolha.normalized(QString::NormalizationForm_D))
    if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'_'
        || ch == u'-')
      base += ch;
  return base.isEmpty() ? QStringLiteral("Planilha") : base;
}

QString Planilha::PastaTemporaria()
{
  return QDir::temp().filePath(QStringLiteral("velbrook-planilhas-%1").arg(getuid()));
}

namespace {

// The folder is this user's own, not a link another user put in its place.
bool pastaDoUsuario(const QString &pasta)
{
  const QFileInfo info(pasta);
  return info.isDir() && !info.isSymLink() && info.ownerId() == getuid();
}

// The sheets' folder, made for the user alone; false when it cannot be had
// or another user owns it.
bool preparaPastaTemporaria(const QString &pasta)
{
  return QDir().mkpath(pasta) && pastaDoUsuario(pasta)
         && QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

int Planilha::RemovePlanilhasAntigas(const QDateTime &agora)
{
  const QString pasta = PastaTemporaria();
  if (!pastaDoUsuario(pasta))
    return 0;
  const QDateTime limite = agora.addDays(-1);
  int removidas = 0;
  for (const QFileInfo &arquivo : QDir(pasta).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files | QDir::Hidden))
    if (arquivo.lastModified() < limite && QFile::remove(arquivo.filePath()))
      ++removidas;
  return removidas;
}

bool Planilha::gravaEAbre(QString &caminho, QString &erro) const
{
  const QString pasta = PastaTemporaria();
  QTemporaryFile reserva(QDir(pasta).filePath(NomeArquivo(m_nomeFolha) + QStringLiteral("-XXXXXX.xlsx")));
  // The file outlives us: the spreadsheet program opens it after we return.
  reserva.setAutoRemove(false);
  if (!preparaPastaTemporaria(pasta) || !reserva.open()) {
    caminho.clear();
    erro = QStringLiteral("Não foi possível criar o arquivo temporário da planilha em \"%1\".").arg(pasta);
    return false;
  }
  caminho = reserva.fileName();
  reserva.close();
  if (!grava(caminho, erro)) {
    QFile::remove(caminho);
    return false;
  }
  if (!ShellOpen::AbreArquivo(caminho)) {
    erro = QStringLiteral("Não foi possível abrir a planilha \"%1\" com o programa de planilhas.")
               .arg(caminho);
    return false;
  }
  return true;
}

QString Planilha::ConverteFormatoNumero(const QString &formatoPtBr)
{
  if (formatoPtBr.compare(QLatin1String("Geral"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("General");
  QString codigo;
  bool aspas = false;
  for (qsizetype i = 0; i < formatoPtBr.size(); ++i) {
    const QChar ch = formatoPtBr.at(i);
    if (ch == u'"')
      aspas = !aspas;
    if (aspas || ch == u'"') {
      codigo += ch;
    } else if (ch == u'\\' && i + 1 < formatoPtBr.size()) {
      codigo += ch;
      codigo += formatoPtBr.at(++i);
    } else if (ch == u'.') {
      codigo += u',';
    } else if (ch == u',') {
      codigo += u'.';
    } else if (ch == u'a') {
      codigo += u'y';
    } else {
      codigo += ch;
    }
  }
  // "#,0" groups thousands just as "#,##0" does; write it the usual way.
  static const QRegularExpression milhar(QStringLiteral("(?<![#0,])#,0"));
  codigo.replace(milhar, QStringLiteral("#,##0"));
  return codigo;
}

QColor Planilha::CorExcel(quint32 bgr)
{
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
