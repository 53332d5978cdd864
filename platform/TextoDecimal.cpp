/*
 * Builds decimal texts from digits alone: leading zeros are stripped or added until one digit
 * stands before the point, which goes in last. A negative casas counts as 0.
 */
#include "platform/TextoDecimal.h"

namespace {

// The unsigned digits with at least one before the point, then the point
// and the fraction (trimmed of its trailing zeros when asked).
QString escreve(bool negativo, QStringView digitos, int casas, bool cortaZeros)
{
  while (digitos.size() > casas + 1 && digitos.front() == u'0')
    digitos = digitos.mid(1);
  const qsizetype faltam = casas + 1 - digitos.size();
  QString texto;
  texto.reserve(casas + 3 + (faltam > 0 ? casas + 1 : digitos.size()));
  if (negativo)
    texto += u'-';
  if (faltam > 0)
    texto += QString(faltam, u'0');
  texto += digitos;
  qsizetype fim = texto.size();
  if (cortaZeros)
    while (fim > texto.size() - casas && texto.at(fim - 1) == u'0')
      --fim;
  // Decimals left after the cut. For (5600, 4) the padded "05600" is cut to "056", two remain, and
  // the point gives "0.56"; with none left no point is written.
  const qsizetype decimais = fim - (texto.size() - casas);
  texto.truncate(fim);
  if (decimais > 0)
    texto.insert(texto.size() - decimais, u'.');
  return texto;
}

QString escreve(int64_t mantissa, int casas, bool cortaZeros)
{
  const bool negativo = mantissa < 0;
  // Negated as unsigned, since the lowest int64_t has no positive counterpart and negating it
  // directly would overflow.
  const uint64_t absoluto = negativo ? 0 - static_cast<uint64_t>(mantissa) : static_cast<uint64_t>(mantissa);
  return escreve(negativo, QString::number(absoluto), casas < 0 ? 0 : casas, cortaZeros);
}

}  // namespace

QString TextoDecimalCurto(int64_t mantissa, int casas) { return escreve(mantissa, casas, true); }

QString TextoDecimalFixo(int64_t mantissa, int casas) { return escreve(mantissa, casas, false); }

QString TextoDecimal(QStringView digitos, int casas) { return escreve(false, digitos, casas < 0 ? 0 : casas, false); }
