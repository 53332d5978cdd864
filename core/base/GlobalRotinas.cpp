// Shared routines of unit Global without a window: market table, vocabularies,
// rounding, texts, dates and the pasted portfolio line.

#include "core/base/Global.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// One market: its screen name, its ready SQL condition and the codes that condition accepts. The
// codes stand in both `sql` and `codigos`, so a change to one needs the same change in the other.
struct Mercado {
  const char16_t *nome;
  // Starts with a blank so it can be appended to a query, which must give the table holding
  // COD_TIPO_MERCADO the alias b.
  const char *sql;
  std::array<const char *, 4> codigos;  // market-type codes, unused ones null
};

// The position in this table is the market number used as cod_mercado, so reordering or inserting
// rows changes the meaning of numbers already in use.
const Mercado g_mercados[] = {
    {u"Mercado à Vista", " b.COD_TIPO_MERCADO in ('010')", {"010"}},
    {u"Mercado Futuro", " b.COD_TIPO_MERCADO in ('050', '060')", {"050", "060"}},
    {u"Mercado Leilão", " b.COD_TIPO_MERCADO in ('017')", {"017"}},
    {u"Mercado Fracionário", " b.COD_TIPO_MERCADO in ('020')", {"020"}},
    {u"Mercado de Opções", " b.COD_TIPO_MERCADO in ('012', '013', '070', '080')",
     {"012", "013", "070", "080"}},
    {u"Mercado a Termo", " b.COD_TIPO_MERCADO in ('030')", {"030"}},
};
// Taken from the table, so the range checks follow when a market is appended.
constexpr SmallInt g_qtd_mercados = static_cast<SmallInt>(std::size(g_mercados));

// A stored code and the text the screens show for it.
struct Vocabulo {
  const char16_t *codigo;
  const char16_t *texto;
};

const Vocabulo g_operadores[] = {
    {u">", u"MAIOR QUE"},        {u"<", u"MENOR QUE"}, {u">=", u"MAIOR OU IGUAL A"},
    {u"<=", u"MENOR OU IGUAL A"}, {u"=", u"IGUAL A"},   {u"<>", u"DIFERENTE DE"},
};
const Vocabulo g_sim_nao[] = {{u"S", u"SIM"}, {u"N", u"NÃO"}};
const Vocabulo g_tipos_link[] = {{u"G", u"GRÁFICO"}, {u"I", u"INFORMAÇÃO"}};

// The vocabularies compare after upper-casing a..z only: accented letters
// keep their case ("não" stays "NãO").
QString MaiusculaAscii(QString texto)
{
  for (QChar &c : texto)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - (u'a' - u'A'));
  return texto;
}

// Counterpart of MaiusculaAscii: accented capitals stay as they are, so "AÇÃO" becomes "aÇÃo".
QString MinusculaAscii(QString texto)
{
  for (QChar &c : texto)
    if (c >= u'A' && c <= u'Z')
      c = QChar(c.unicode() + (u'a' - u'A'));
  return texto;
}

// The other side of `valor` (compared after MaiusculaAscii) in a
// vocabulary: its text when `doCodigo`, else its code; null when absent.
template <std::size_t N>
QString traduz(const Vocabulo (&vocabulario)[N], const QString &valor, bool doCodigo)
{
  // Only the searched value is folded, so the table entries must themselves be in upper case to be
  // found.
  const QString chave = MaiusculaAscii(valor);
  for (const Vocabulo &v : vocabulario)
    if (chave == QStringView(doCodigo ? v.codigo : v.texto))
      return QString::fromUtf16(doCodigo ? v.texto : v.codigo);
  return QString();
}

}  // namespace

// ---------------------------------------------------- market and vocabularies

QString ObtemDesMercado(SmallInt cod_mercado)
{
  // An index outside the table gives a null text instead of reading past its end.
  if (cod_mercado < 0 || cod_mercado >= g_qtd_mercados)
    return QString();
  return QString::fromUtf16(g_mercados[cod_mercado].nome);
}

QString ObtemSqlTipoMercado(SmallInt cod_mercado)
{
  if (cod_mercado < 0 || cod_mercado >= g_qtd_mercados)
    return QString();
  return QString::fromLatin1(g_mercados[cod_mercado].sql);
}

// Searches the table for the market that lists the code. An unknown code gives 0, the same answer
// as "010", so the caller cannot tell the two apart.
SmallInt ObtemIndiceMercado(const QString &cod_tipo_mercado)
{
  for (SmallInt i = 0; i < g_qtd_mercados; ++i)
    for (const char *codigo : g_mercados[i].codigos)
      if (codigo && cod_tipo_mercado == QLatin1String(codigo))
        return i;
  return 0;
}

// These four share one lookup, with the flag choosing the direction; a value outside the
// vocabulary gives a null text.
QString ConverteOperadorTexto(const QString &operador) { return traduz(g_operadores, operador, true); }
QString ConverteTextoOperador(const QString &texto) { return traduz(g_operadores, texto, false); }
QString ConverteSimNao(const QString &flag) { return traduz(g_sim_nao, flag, true); }
QString ConverteSN(const QString &texto) { return traduz(g_sim_nao, texto, false); }

// Exact comparison, unlike ConverteSN: "sim" in lower case is refused here but converted there.
bool VerSimNao(const QString &texto)
{
  return texto == u"SIM" || texto == u"NÃO";
}

QString ConverteTipoLink(const QString &tipo)
{
  const QString texto = traduz(g_tipos_link, tipo, true);
  // An unknown type comes back unchanged; the null test separates "not found" from a found text.
  return texto.isNull() ? tipo : texto;
}

// ------------------------------------------------------------------- numbers

Extended ArredondaValor(Extended x)
{
  // Works on the absolute value so both signs round alike. The step up begins at 0.499, not 0.5:
  // 2.4995 gives 3, 2.498 gives 2 and -2.4995 gives -3.
  const Extended absoluto = std::fabs(x);
  Extended n = std::trunc(absoluto);
  if (absoluto - n >= 0.499L)
    n += 1;
  // Testing n keeps a small negative value from becoming minus zero.
  return (x < 0 && n != 0) ? -n : n;
}

Extended ArredondaCasas(Byte n, Extended x)
{
  // The power is a single-precision value, as the stored results were made.
  float potencia = 1.0f;
  for (int i = 0; i < n; ++i)
    potencia *= 10.0f;
  const Extended p = potencia;
  const Extended inteiro = std::trunc(x);
  // Only the fraction is scaled, so a large whole part loses no precision to the power. With n =
  // 2, 12.3456 gives 34.56, rounded to 35, hence 12.35.
  return inteiro + ArredondaValor((x - inteiro) * p) / p;
}

// Integer percentage with halves to even. The total must not be zero, and the remainder test
// expects a part of zero or more and a positive total.
SmallInt PercentualArredondado(int64_t parte, int64_t total)
{
  const int64_t numerador = parte * 100;
  int64_t q = numerador / total;
  const int64_t resto = numerador % total;
  // 1 of 8 is 12 with remainder 4, an exact half on an even quotient, so it stays 12; 3 of 8 is 37
  // with the same remainder and goes up to 38.
  if (2 * resto > total || (2 * resto == total && q % 2 != 0))
    ++q;
  return static_cast<SmallInt>(q);
}

// Mean to two decimals in whole-number arithmetic, with the 0.499 threshold of ArredondaValor. The
// count must be positive, since it is the divisor.
Currency MediaDuasCasas(Currency soma, int64_t n)
{
  // In hundredths the mean is |soma.raw| / (100 n): its whole part, and one
  // more when the fraction reaches 0.499.
  const int64_t absoluto = soma.raw() < 0 ? -soma.raw() : soma.raw();
  const int64_t divisor = 100 * n;
  int64_t centesimos = absoluto / divisor;
  // The fraction is compared by cross-multiplying, without floating point. For 10.00 over 3 the
  // divisor is 300, the quotient 333 and the remainder 100; 100000 is below 149700, so the mean is
  // 3.33.
  if ((absoluto % divisor) * 1000 >= 499 * divisor)
    ++centesimos;
  return Currency::fromRaw((soma.raw() < 0 ? -centesimos : centesimos) * 100);
}

QString MsgSemProgramaPlanilhas()
{
  return QStringLiteral("Nenhum programa de planilhas para arquivos .xlsx foi encontrado. "
                        "Instale um, como o LibreOffice Calc ou o Gnumeric, e tente de novo.");
}

// The fixed-point version of ArredondaCasas: `passo` is the raw size of one unit in the last kept
// decimal, 100 for two decimals. Four decimals or more leave the value alone, as the type holds no
// finer digits.
Currency ArredondaCasasMoeda(Byte n, Currency valor)
{
  if (n >= 4)
    return valor;
  int64_t passo = 1;
  for (int i = n; i < 4; ++i)
    passo *= 10;
  const int64_t absoluto = valor.raw() < 0 ? -valor.raw() : valor.raw();
  int64_t unidades = absoluto / passo;
  // With two decimals 1.2350 leaves 50 of 100 and goes up to 1.24, while 1.2349 stays at 1.23.
  // With none, 2.4990 already reaches the threshold and gives 3.
  if ((absoluto % passo) * 1000 >= 499 * passo)
    ++unidades;
  return Currency::fromRaw((valor.raw() < 0 ? -unidades : unidades) * passo);
}

// Searches only the first n characters and answers with a 1-based position. Zero means absent, or
// an n outside the text; the -1 of a failed search becomes 0 through the added one.
int PosicaoUltimoCaractere(QChar c, const QString &texto, int n)
{
  if (n <= 0 || n > texto.size())
    return 0;
  return static_cast<int>(QStringView(texto).left(n).lastIndexOf(c)) + 1;
}

QString NormalizaSeparadorDecimal(const QString &texto, Byte n)
{
  const auto semSeparadores = [](QString s) {
    s.remove(u',');
    s.remove(u'.');
    return s;
  };
  const int tamanho = static_cast<int>(texto.size());
  // The last comma or point is taken as the decimal separator, whichever it is, and the earlier
  // ones as grouping.
  const int p = std::max(PosicaoUltimoCaractere(u',', texto, tamanho),
                         PosicaoUltimoCaractere(u'.', texto, tamanho));
  // Extra decimals are cut, not rounded, and the separator stays as typed: "1.234,567" with n = 2
  // becomes "1234,56". With n = 0 every separator goes and all digits are kept.
  if (p > 0 && n > 0)
    return semSeparadores(texto.left(p - 1)) + texto[p - 1] + texto.mid(p, n);
  return semSeparadores(texto);
}

// --------------------------------------------------------------------- texts

namespace {

// Characters that fill a grid column `largura` pixels wide in the grids'
// font, fitted to the columns the screens use.
int TamanhoAlvo(Word largura)
{
  const long double w = largura;
  // For a width of 100 the sum is about 14.63, so the column takes 15 characters.
  const long double t = -9.27054370606273e-6L * w * w * w + 0.00272746314763253L * w * w
                        - 0.0842717874662573L * w + 5.05717087881296L;
  return static_cast<int>(std::nearbyint(t));  // half to even
}

}  // namespace

QString CentralizaTexto(const QString &texto, Word largura)
{
  const int tamanho = static_cast<int>(texto.size());
  // Taking the larger of the two keeps the count of blanks from going negative when the text is
  // wider than the column.
  const int alvo = std::max(TamanhoAlvo(largura), tamanho);
  // Only the left half of the gap is filled: 5 characters in a 15-character column get 5 blanks in
  // front and none after.
  const int brancos = static_cast<int>(std::nearbyint((alvo - tamanho) / 2.0));
  return QString(brancos, u' ') + texto;
}

QString AlinhaTextoDireita(const QString &texto, Word largura)
{
  // Digits are about twice as wide as a blank.
  const int tamanho = static_cast<int>(texto.size());
  const int alvo = std::max(TamanhoAlvo(largura), tamanho);
  // Two blanks stand for each missing character, so the result is longer than `alvo`: 5 characters
  // in a column of 15 get 20 blanks.
  return QString(2 * (alvo - tamanho), u' ') + texto;
}

// Counts a surrogate pair as one character, where size() would count two; an unpaired half counts
// as one.
qsizetype QtdCaracteres(QStringView texto)
{
  qsizetype n = 0;
  for (qsizetype i = 0; i < texto.size(); ++i, ++n)
    if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
      ++i;
  return n;
}

// Cuts on the same character count as QtdCaracteres, so a surrogate pair is never split. An n
// beyond the end returns the whole text, and zero or less an empty one.
QString PrimeirosCaracteres(const QString &texto, qsizetype n)
{
  qsizetype fim = 0;
  for (qsizetype c = 0; c < n && fim < texto.size(); ++c)
    fim += texto[fim].isHighSurrogate() && fim + 1 < texto.size() && texto[fim + 1].isLowSurrogate() ? 2 : 1;
  return texto.left(fim);
}

// Pads by the two-blanks rule of AlinhaTextoDireita but takes the width in characters: "12" with n
// = 5 gets 6 blanks.
QString PreencheEsquerda(const QString &texto, int n)
{
  if (texto.size() >= n)
    return texto;
  return QString(2 * (n - static_cast<int>(texto.size())), u' ') + texto;
}

QString PreencheTextoEsquerda(const QString &texto, const QString &preenchimento, int largura)
{
  // The length tested is that of the whole text, separators included, so a composite text already
  // `largura` long is returned without padding its parts.
  if (texto.isEmpty() || texto.size() >= largura)
    return texto;
  const auto preenche = [&](const QString &parte) {
    QString resultado;
    // The whole filler is added once per missing position, so only a one-character filler gives
    // exactly `largura`.
    for (qsizetype i = parte.size(); i < largura; ++i)
      resultado += preenchimento;
    return resultado + parte;
  };
  // A bar takes precedence over a colon, and only the chosen one splits the text. "1|5" with
  // filler "0" and width 4 becomes "0001|0005".
  const QChar separador = texto.contains(u'|') ? QChar(u'|')
                          : texto.contains(u':') ? QChar(u':')
                                                 : QChar();
  if (separador.isNull())
    return preenche(texto);
  QStringList partes = texto.split(separador);
  for (QString &parte : partes)
    parte = preenche(parte);
  return partes.join(separador);
}

// Lower-cases the text and raises only its first letter, both for plain a to z: " BANCO NOVO"
// becomes "Banco novo". A first letter with an accent keeps its case.
QString CapitalizaTexto(const QString &texto)
{
  QString resultado = MinusculaAscii(texto.trimmed());
  if (!resultado.isEmpty() && resultado[0] >= u'a' && resultado[0] <= u'z')
    resultado[0] = QChar(resultado[0].unicode() - (u'a' - u'A'));
  return resultado;
}

QString ConverteAscii(const QString &texto)
{
  // Accented letters decompose into a plain letter and combining marks; the
  // marks go, and whatever is still outside ASCII becomes "?".
  const QString decomposto = texto.normalized(QString::NormalizationForm_D);
  QString resultado;
  resultado.reserve(decomposto.size());
  // Going by code points makes a character outside the basic plane a single "?", not one for each
  // half of its pair.
  for (const char32_t c : decomposto.toUcs4()) {
    if (c < 0x80)
      resultado += QChar(static_cast<char16_t>(c));
    else if (QChar::category(c) != QChar::Mark_NonSpacing)
      resultado += u'?';
  }
  return resultado;
}

QChar ConverteMaiuscula(QChar c)
{
  // The two texts are matched by position, so a letter added to one needs its capital at the same
  // place in the other.
  static const QString minusculas = QStringLiteral("àâêôûãõáéíóúçü");
  static const QString maiusculas = QStringLiteral("ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
  if (c >= u'a' && c <= u'z')
    return QChar(c.unicode() - (u'a' - u'A'));
  const qsizetype i = minusculas.indexOf(c);
  return i >= 0 ? maiusculas[i] : c;
}

// Builds a short label of at most six letters from the longer words, keeping their case: "Energia
// de Minas Gerais" gives "EnMiGe".
QString AbreviaDescricao(const QString &descricao)
{
  QString texto = descricao;
  // Points are deleted before the split, so "S.A." becomes the two-letter "SA" and is dropped by
  // the length test below.
  texto.remove(u'.');
  texto.remove(u',');
  const QStringList palavras = texto.split(u' ', Qt::SkipEmptyParts).mid(0, 10);
  QStringList longas;
  for (const QString &palavra : palavras) {
    const QString ascii = ConverteAscii(palavra);
    if (ascii.size() > 2)
      longas << ascii;
  }
  const qsizetype k = longas.size();
  // One long word gives six letters, two give three each, and three or more give two from each of
  // the first three. With no long word the result is empty.
  const qsizetype letras = k == 1 ? 6 : k == 2 ? 3 : 2;
  QString sigla;
  for (qsizetype i = 0; i < std::min<qsizetype>(k, 3); ++i)
    sigla += longas[i].left(letras);
  return sigla;
}

Byte ObtemCodigoCaractere(const QString &caractere)
{
  // Zero is kept for texts that are not exactly one UTF-16 unit, which includes a character stored
  // as a surrogate pair.
  if (caractere.size() != 1)
    return 0;
  // A character of Latin-1 has its Latin-1 value as its code: the digits
  // 48..57, "A".."F" 65..70, every accented letter of a Brazilian keyboard a
  // code of its own. NUL and the characters beyond Latin-1 share code 1, so
  // every character counts in a password code and only "0".."9" pass as
  // digits.
  const char16_t c = caractere[0].unicode();
  return (c >= 1 && c <= 0xFF) ? static_cast<Byte>(c) : Byte{1};
}

// An empty text passes, so a caller that needs at least one digit must test for that itself.
bool VerSoDigitos(const QString &texto)
{
  for (const QChar c : texto) {
    const Byte codigo = ObtemCodigoCaractere(QString(c));
    if (codigo < 48 || codigo > 57)
      return false;
  }
  return true;
}

bool VerMarcaAsterisco(const QString &texto)
{
  // Trimming comes first, so blanks after the mark do not matter, but a text that is only an
  // asterisk loses its leading blank and is not taken as marked.
  return texto.trimmed().endsWith(QLatin1String(" *"));
}

int ObtemQtdOcorrencias(const QString &subtexto, const QString &texto)
{
  if (subtexto.isEmpty() || texto.isEmpty())
    return 0;
  int quantidade = 0;
  // The search resumes after each match, so overlapping ones are not counted: "aa" occurs once in
  // "aaa" and twice in "aaaa".
  for (qsizetype i = texto.indexOf(subtexto); i >= 0;
       i = texto.indexOf(subtexto, i + subtexto.size()))
    ++quantidade;
  return quantidade;
}

bool VerTamanhoCodAcao(const QString &cod_acao)
{
  // Codes of up to 12 characters pass; a longer one also shows the dialog, so callers need no
  // message of their own.
  if (cod_acao.size() >= 13) {
    Dialogs::Erro(QStringLiteral("Código da ação maior que o permitido."));
    return false;
  }
  return true;
}

// --------------------------------------------------------------------- dates

QString NormalizaDataDigitada(const QString &texto)
{
  // Completes a typed date to a four-digit year. An untouched input mask counts as empty.
  if (texto.isEmpty() || texto == u"  /  /    ")
    return QString();
  QString data = texto;
  // Short forms are first brought to the ten-character mask layout, because the tests below go by
  // position: "050324" becomes "05/03/24" and two blanks.
  const bool temBarra = data.contains(u'/');
  if (temBarra && data.size() == 8)
    data += QLatin1String("  ");
  else if (!temBarra && data.size() == 6)
    data = data.left(2) + u'/' + data.mid(2, 2) + u'/' + data.mid(4, 2) + QLatin1String("  ");

  // Characters 8 to 10 (1-based) hold the rest of a three- or four-digit year.
  if (data.mid(7, 3) != u"   " && data.mid(8, 2) != u"  ")
    return data;
  // The inserted zero moves the digit to the second place of the year, so the two characters read
  // below are "04" for a typed 4.
  if (data.mid(7, 3) == u"   ")
    data.insert(6, u'0');  // one digit typed: year 0d

  const QString ano = data.mid(6, 2);
  const QString data19 = data.left(6) + QLatin1String("19") + ano;
  const QString data20 = data.left(6) + QLatin1String("20") + ano;
  bool ok = false;
  const int aa = ano.trimmed().toInt(&ok);
  if (ok) {
    const int atual = Clock::hoje().year();
    const int distancia20 = std::abs(2000 + aa - atual);
    const int distancia19 = std::abs(1900 + aa - atual);
    // The 2000s win only within the window around the current year. If that year is 2025, "24"
    // becomes 2024, while "40" lies 15 years off and becomes 1940.
    if (distancia20 <= g_nro_anos_janela && distancia20 < distancia19)
      return data20;
  }
  return data19;
}

QString ObtemDiaSemana(const QString &modo, TDateTime data)
{
  static const char16_t *const sr[] = {u"Domingo", u"Segunda", u"Terca", u"Quarta",
                                       u"Quinta",  u"Sexta",   u"Sabado"};
  static const char16_t *const cr[] = {u"Domingo", u"Segunda", u"Terça", u"Quarta",
                                       u"Quinta",  u"Sexta",   u"Sábado"};
  static const char16_t *const ab[] = {u"Dom", u"Seg", u"Ter", u"Qua", u"Qui", u"Sex", u"Sab"};
  // Turns the 1-based weekday into an index, so each table must start on Sunday. An unknown `modo`
  // reaches the end and gives a null text.
  const int dia = DayOfWeek(data) - 1;  // Sunday first
  if (modo == u"SR")
    return QString::fromUtf16(sr[dia]);
  if (modo == u"CR")
    return QString::fromUtf16(cr[dia]);
  if (modo == u"AB")
    return QString::fromUtf16(ab[dia]);
  return QString();
}

namespace {

// Shared by both month routines, which use the position plus one as the month number.
const char16_t *const g_meses[] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",
                                   u"Maio",    u"Junho",     u"Julho",    u"Agosto",
                                   u"Setembro", u"Outubro",  u"Novembro", u"Dezembro"};

}  // namespace

// Any `modo` other than "A" or "C" gives the two-digit number. `caixa` "M" raises accented letters
// too, so March comes out as "MARÇO".
QString ObtemNomeMes(const QString &modo, const QString &caixa, TDateTime data)
{
  const int mes = MonthOf(data);
  if (mes < 1 || mes > 12)
    return QString();
  QString nome;
  if (modo == u"A")
    nome = QString::fromUtf16(g_meses[mes - 1]).left(3);
  else if (modo == u"C")
    nome = QString::fromUtf16(g_meses[mes - 1]);
  else
    nome = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
  return caixa == u"M" ? nome.toUpper() : nome;
}

// Inverse of ObtemNomeMes with "C" and "M": it expects the full name in capitals, "MARÇO" giving
// "03". An abbreviation or mixed case gives a null text.
QString ObtemNroMes(const QString &nome)
{
  for (int i = 0; i < 12; ++i)
    if (nome == QString::fromUtf16(g_meses[i]).toUpper())
      return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
  return QString();
}

TDateTime ObtemPrimeiroDiaMesAnterior()
{
  const QDate hoje = Clock::hoje();
  // Moving to day 1 before stepping back avoids month lengths, and in January the step crosses
  // into December of the previous year.
  return FromQDate(QDate(hoje.year(), hoje.month(), 1).addMonths(-1));
}

bool VerData(const QString &texto)
{
  const QString data = texto.trimmed();
  TDateTime valor = 0;
  // The length test is stricter than TryStrToDate alone, which would also take "1/3/2024".
  return data.size() == 10 && TryStrToDate(data, valor);
}

bool VerMesAno(const QString &texto)
{
  const QString mesAno = texto.trimmed();
  TDateTime valor = 0;
  // Adding a first day lets the date parser check month and year together: "03/2024" is tested as
  // 01/03/2024.
  return mesAno.size() == 7 && TryStrToDate(QLatin1String("01/") + mesAno, valor);
}

// ------------------------------------------------------- pasted portfolio line

bool ExtraiAcaoPercentual(const QString &linha, const QString &modo, QString &cod_acao,
                          QString &valor)
{
  // Both results are cleared first, so a refused line cannot leave values from the previous one.
  cod_acao.clear();
  valor.clear();
  // Headings and comments of the pasted pages, not stock lines.
  static const char16_t *const recusadas[] = {u"AÇÕES", u"INCLUÍDA", u"EXCLUÍDA",
                                              u"FECHOU", u"FECHARAM", u"DESTAQUE"};
  // Upper-casing the whole line with its accents lets the headings match in any case, anywhere in
  // the line.
  const QString maiuscula = linha.toUpper();
  for (const char16_t *palavra : recusadas)
    if (maiuscula.contains(QString::fromUtf16(palavra)))
      return false;

  // The text inside the first pair of parentheses that holds no "%". None of
  // the patterns can match an empty text, so every match is non-empty.
  static const QRegularExpression codigo(QStringLiteral("\\(([^%\\)]*?)\\)"));
  static const QRegularExpression percentual(QStringLiteral("[-+]?\\d*[,\\.]?\\d+%"));
  static const QRegularExpression numero(QStringLiteral("[-+]?\\d*[,\\.]?\\d+"));
  const QRegularExpressionMatch achado = codigo.match(linha);
  if (achado.hasMatch())
    cod_acao = achado.captured(1);
  // These two modes need only the code: they return with `valor` empty and before the "BOV:"
  // prefix is taken off.
  if (modo == u"PC" || modo == u"PS")
    return !cod_acao.isEmpty();

  QString resto = linha;
  // The codes are removed before the value is sought, otherwise the digit in "(ABCD3)" would be
  // read as the number. Parentheses holding "%" do not match the pattern and stay, so their
  // percentage can still be found.
  resto.remove(codigo);
  const QRegularExpression &padraoValor =
      (modo == u"CP" || modo == u"CI") ? percentual : numero;
  const QRegularExpressionMatch achadoValor = padraoValor.match(resto);
  // For "Acme (ABCD3) 12,5%" in mode "CP" the code is "ABCD3" and the value "12,5%", percent sign
  // included.
  if (achadoValor.hasMatch())
    valor = achadoValor.captured(0);
  // Done before the final test, so a code that was nothing but the prefix counts as missing.
  cod_acao.remove(QStringLiteral("BOV:"), Qt::CaseInsensitive);
  return !cod_acao.isEmpty() && !valor.isEmpty();
}

// ------------------------------------------------------- black-list review

TDateTime ObtemInicioRevisao()
{
  // Finds the first day of the current three-month review period; the periods start in March,
  // June, September and December.
  const QDate hoje = Clock::hoje();
  const int ano = hoje.year();
  switch (hoje.month()) {
  // January and February belong to the period that began the December before, hence the previous
  // year.
  case 1: case 2: return EncodeDate(ano - 1, 12, 1);
  case 3: case 4: case 5: return EncodeDate(ano, 3, 1);
  case 6: case 7: case 8: return EncodeDate(ano, 6, 1);
  case 9: case 10: case 11: return EncodeDate(ano, 9, 1);
  default: return EncodeDate(ano, 12, 1);
  }
}

// A review is overdue when its month lies before the month in which the current period starts; the
// day is ignored. In January 2025 the start is December 2024, so 30/11/2024 is overdue and
// 01/12/2024 is not.
bool VerRevisaoVencida(TDateTime dat_revisao)
{
  // Compared as "YYYY" + "MM" texts, the way the review month is stored.
  const auto anoMes = [](TDateTime d) {
    // The padded month makes text order equal date order for four-digit years: without it "20249"
    // would sort after "202412".
    return QString::number(YearOf(d)) + QStringLiteral("%1").arg(MonthOf(d), 2, 10, QLatin1Char('0'));
  };
  return anoMes(dat_revisao) < anoMes(ObtemInicioRevisao());
}
