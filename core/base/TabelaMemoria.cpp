/*
 * Keeps a table in memory, its rows sorted by one chosen index. Values are converted to their
 * field's type on the way in, so ComparaValores can compare them by that type. Append only marks
 * the rows as unsorted, and the next Valor or DefineValor sorts them before it uses a row number;
 * choosing an index sorts at once. A row number is therefore a place in the current order and may
 * mean another row after an Append or a change of index.
 */
#include "core/base/TabelaMemoria.h"

#include "core/base/GlobalRotinas.h"

#include "platform/Exception.h"

#include <algorithm>

namespace {

// Goes by the type the value holds: text that does not parse gives a default Currency, and what is
// neither Currency, text nor floating point is read as a whole number.
Currency toCurrency(const QVariant &v)
{
  if (v.canConvert<Currency>() && v.typeId() == qMetaTypeId<Currency>())
    return v.value<Currency>();
  if (v.typeId() == QMetaType::QString)
    return Currency::parse(v.toString()).value_or(Currency());
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
    return Currency::fromDouble(v.toDouble());
  return Currency::fromInt(v.toLongLong());
}

}  // namespace

int ComparaValores(TTabelaMemoria::Tipo tipo, const QVariant &a, const QVariant &b)
{
  // Two nulls are equal and a null comes before any value, so a descending key puts nulls last.
  const bool na = a.isNull(), nb = b.isNull();
  if (na || nb)
    return na == nb ? 0 : (na ? -1 : 1);
  switch (tipo) {
  case TTabelaMemoria::Tipo::Texto: {
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  case TTabelaMemoria::Tipo::Inteiro:
  case TTabelaMemoria::Tipo::Int64: {
    const qint64 x = a.toLongLong(), y = b.toLongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  case TTabelaMemoria::Tipo::Decimal: {
    const Currency x = a.value<Currency>(), y = b.value<Currency>();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  case TTabelaMemoria::Tipo::Data: {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  }
  return 0;
}

void TTabelaMemoria::DefineCampos(const QList<Campo> &campos)
{
  m_campos = campos;
  // The rows go too: their values are stored by position in the old field list.
  m_linhas.clear();
  m_atual = 0;
}

void TTabelaMemoria::DefineIndices(const QList<Indice> &indices, const QString &padrao)
{
  m_indices = indices;
  m_indice = padrao;
  ordena();
}

QStringList TTabelaMemoria::NomesIndices() const
{
  QStringList out;
  for (const Indice &i : m_indices)
    out << i.nome;
  return out;
}

int TTabelaMemoria::IndiceCampo(const QString &nome) const
{
  for (int i = 0; i < m_campos.size(); ++i)
    if (m_campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TTabelaMemoria::EmptyDataSet()
{
  // The count can restart because no row is left to clash with the new numbers.
  m_proximaSequencia = 0;
  m_linhas.clear();
  m_atual = 0;
}

QVariant TTabelaMemoria::normaliza(int campo, const QVariant &valor) const
{
  if (valor.isNull() || !valor.isValid())
    return QVariant();
  const Campo &c = m_campos[campo];
  switch (c.tipo) {
  case Tipo::Texto: {
    QString s = valor.toString();
    // size() counts an emoji as two, PrimeirosCaracteres as one: with tamanho 2, two emoji have
    // size 4, enter here and still come back whole.
    if (c.tamanho > 0 && s.size() > c.tamanho)
      s = PrimeirosCaracteres(s, c.tamanho);
    return s;
  }
  case Tipo::Inteiro:
  case Tipo::Int64:
    return valor.toLongLong();
  case Tipo::Decimal:
    return QVariant::fromValue(toCurrency(valor));
  case Tipo::Data:
    return valor.toDouble();
  }
  return valor;
}

void TTabelaMemoria::Append(const QVector<QVariant> &valores)
{
  QVector<QVariant> row(m_campos.size());
  for (int i = 0; i < m_campos.size(); ++i) {
    // Values missing at the end become null and surplus ones are ignored. A null in a required
    // field raises before the row is stored, so the table stays as it was.
    row[i] = i < valores.size() ? normaliza(i, valores[i]) : QVariant();
    if (m_campos[i].obrigatorio && row[i].isNull())
      throw EDatabaseError(QStringLiteral("Campo '%1' deve ter um valor.").arg(m_campos[i].nome));
  }
  // A hidden last value keeps the order of arrival: rows that tie on every
  // field of the order stay in it.
  row.push_back(m_proximaSequencia++);
  m_linhas.push_back(std::move(row));
  m_desordenada = true;  // sorted once, at the next read
}

QVariant TTabelaMemoria::Valor(int linha, const QString &campo) const
{
  ordenaSePreciso();
  const int c = IndiceCampo(campo);
  if (c < 0 || linha < 0 || linha >= m_linhas.size())
    return QVariant();
  return m_linhas[linha][c];
}

void TTabelaMemoria::DefineValor(int linha, const QString &campo, const QVariant &valor)
{
  ordenaSePreciso();
  const int c = IndiceCampo(campo);
  if (c < 0 || linha < 0 || linha >= m_linhas.size())
    return;
  // No new sort follows: the row keeps its place even when a key field changes, until the next
  // sort.
  m_linhas[linha][c] = normaliza(c, valor);
}

void TTabelaMemoria::setIndexName(const QString &nome)
{
  m_indice = nome;
  ordena();
  m_atual = 0;
}

void TTabelaMemoria::ordenaSePreciso() const
{
  if (m_desordenada)
    const_cast<TTabelaMemoria *>(this)->ordena();
}

void TTabelaMemoria::ordena()
{
  m_desordenada = false;
  const Indice *indice = nullptr;
  // The search runs to the end, so of two indexes with the same name the last one counts. With no
  // match the rows stay as they are.
  for (const Indice &i : m_indices)
    if (i.nome.compare(m_indice, Qt::CaseInsensitive) == 0)
      indice = &i;
  if (!indice)
    return;
  struct Key { int campo; Tipo tipo; bool desc; };
  QList<Key> keys;
  for (const ParteIndice &p : indice->partes) {
    // A part naming an unknown field is skipped; if no part is left, the rows go back to order of
    // arrival.
    const int c = IndiceCampo(p.campo);
    if (c >= 0)
      keys.push_back({c, m_campos[c].tipo, p.decrescente});
  }
  std::stable_sort(m_linhas.begin(), m_linhas.end(),
                   [&](const QVector<QVariant> &a, const QVector<QVariant> &b) {
                     for (const Key &k : keys) {
                       int c = ComparaValores(k.tipo, a[k.campo], b[k.campo]);
                       if (c != 0)
                         return k.desc ? c > 0 : c < 0;
                     }
                     // The hidden last value decides ties. A stable sort alone would leave them in
                     // the order of the index used before, not in that of arrival.
                     return a.last().toLongLong() < b.last().toLongLong();
                   });
}
