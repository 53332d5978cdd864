/*
 * Turns a statement's lines into the positional text and the parameter values a driver binds.
 * Adding a line only marks the parsed state stale; the next call that needs it runs parseSql,
 * which rebuilds the text, the schema flag and the two pointer lists together. The values live
 * once, in m_params, so setting one through PorNome or PorOrdem reaches every place it occurs when
 * Valores or Vincula reads them. The static functions classify a text without parsing its
 * parameters.
 */
#include "core/sql/Comando.h"

#include "platform/Exception.h"

#include <QSet>
#include <QSqlQuery>

namespace {

bool caractereDeNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Where the statement itself begins: after blanks and comments (a change
// script's statement may open with a note).
qsizetype inicioComando(const QString &sql)
{
  qsizetype i = 0;
  // Notes and blanks may alternate, so the loop runs until neither is found. An unclosed comment
  // leads to the end of the text, where mid() yields an empty string and the size is returned.
  for (;;) {
    while (i < sql.size() && sql[i].isSpace())
      ++i;
    if (sql.mid(i, 2) == QLatin1String("--")) {
      const qsizetype fim = sql.indexOf(u'\n', i);
      i = fim < 0 ? sql.size() : fim + 1;
    } else if (sql.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
      i = fim < 0 ? sql.size() : fim + 2;
    } else {
      return i;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- TParametro

void TParametro::AsCurrency(Currency v)
{
  // Exact decimal text: both engines convert it to their numeric type
  // without passing through binary floating point.
  m_valor = v.toPlainString(4);
}

void TParametro::AsDate(TDateTime v) { m_valor = ToQDate(v); }

void TParametro::AsDateTime(TDateTime v) { m_valor = ToQDateTime(v); }

// ------------------------------------------------------------------ TComando

bool TComando::ContemPalavra(const QString &texto, QLatin1String palavra)
{
  // Resumes one character after a rejected hit: for "ab" in "xab ab", the hit at 1 fails because
  // of the x before it, and the one at 4 is accepted.
  for (qsizetype i = texto.indexOf(palavra, 0, Qt::CaseInsensitive); i >= 0;
       i = texto.indexOf(palavra, i + 1, Qt::CaseInsensitive)) {
    const qsizetype fim = i + palavra.size();
    if ((i == 0 || !caractereDeNome(texto[i - 1])) && (fim >= texto.size() || !caractereDeNome(texto[fim])))
      return true;
  }
  return false;
}

QStringView TComando::PrimeiraPalavra(const QString &sql)
{
  qsizetype i = 0;
  while (i < sql.size() && !sql[i].isLetter())
    ++i;
  qsizetype fim = i;
  while (fim < sql.size() && caractereDeNome(sql[fim]))
    ++fim;
  return QStringView(sql).mid(i, fim - i);
}

bool TComando::ContaLinhasAfetadas(const QString &sql)
{
  const QStringView primeira = PrimeiraPalavra(sql);
  for (const char *tipo : {"insert", "update", "delete", "merge"})
    if (primeira.compare(QLatin1String(tipo), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool TComando::AlteraEsquema(const QString &sql)
{
  // The whole first word is compared, so "created" does not count as "create", and an empty text
  // gives an empty word that matches nothing.
  const qsizetype inicio = inicioComando(sql);
  qsizetype fim = inicio;
  while (fim < sql.size() && caractereDeNome(sql[fim]))
    ++fim;
  const QStringView primeira = QStringView(sql).mid(inicio, fim - inicio);
  for (const char *tipo : {"create", "alter", "drop", "recreate", "comment", "declare", "grant", "revoke"})
    if (primeira.compare(QLatin1String(tipo), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// The parameters go with their values, and the pointer lists into m_params must be emptied along
// with it. An empty text has nothing to parse, hence m_analisada is true. References returned by
// PorNome or PorOrdem end here.
void TComando::Limpa()
{
  m_linhas.clear();
  m_params.clear();
  m_porOrdem.clear();
  m_porOcorrencia.clear();
  m_ordem.clear();
  m_posicional.clear();
  m_alteraEsquema = false;
  m_analisada = true;
}

void TComando::Acrescenta(const QString &linha)
{
  m_linhas << linha;
  m_analisada = false;
}

// Turns ":Name" into "?" outside quotes and comments, remembering the order.
void TComando::parseSql()
{
  const QString text = Texto();
  QString out;
  out.reserve(text.size());
  // For ":a + :b + :A" the text becomes "? + ? + ?", occurrences holds A, B, A and order holds a,
  // b: the first spelling is kept.
  QStringList occurrences, order;
  QSet<QString> known;
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    if (c == u'\'' || c == u'"' || c == u'`') {
      qsizetype j = i + 1;
      while (j < text.size()) {
        if (text[j] == c) {
          // A doubled quote stays inside the literal: in 'it''s :x' the colon is still quoted
          // text. An unclosed quote takes the rest of the text.
          if (j + 1 < text.size() && text[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      out += text.mid(i, j - i + 1);
      i = j + 1;
      continue;
    }
    if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
      qsizetype j = text.indexOf(u'\n', i);
      if (j < 0) j = text.size();
      out += text.mid(i, j - i);
      i = j;
      continue;
    }
    if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
      qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
      j = j < 0 ? text.size() : j + 2;
      out += text.mid(i, j - i);
      i = j;
      continue;
    }
    if (c == u':' && i + 1 < text.size() && (text[i + 1].isLetter() || text[i + 1] == u'_')) {
      qsizetype j = i + 1;
      while (j < text.size() && (text[j].isLetterOrNumber() || text[j] == u'_'))
        ++j;
      const QString name = text.mid(i + 1, j - i - 1);
      const QString key = name.toUpper();
      occurrences << key;
      // A batch statement names a thousand parameters: looked up, not scanned.
      if (!known.contains(key)) {
        known.insert(key);
        order << name;
      }
      out += u'?';
      i = j;
      continue;
    }
    // A colon not followed by a letter or underscore lands here too, so an unquoted 12:30 is
    // copied unchanged.
    out += c;
    ++i;
  }
  m_posicional = out;
  m_alteraEsquema = AlteraEsquema(out);
  m_ordem = order;
  // The map's elements stay where they are: each parameter is reached by
  // its position as well as by its name.
  m_porOrdem.clear();
  // try_emplace leaves an existing parameter alone, so values set before more lines were added
  // survive the new parse.
  for (const QString &n : order)
    m_porOrdem.push_back(&m_params.try_emplace(n.toUpper()).first->second);
  m_porOcorrencia.clear();
  for (const QString &k : occurrences)
    m_porOcorrencia.push_back(&m_params.find(k)->second);
  m_analisada = true;
}

TParametro &TComando::PorOrdem(int indice)
{
  analisa();
  if (indice < 0 || static_cast<size_t>(indice) >= m_porOrdem.size())
    throw EDatabaseError(QStringLiteral("Parâmetro %1 não encontrado.").arg(indice));
  return *m_porOrdem[static_cast<size_t>(indice)];
}

TParametro &TComando::PorNome(const QString &nome)
{
  analisa();
  auto it = m_params.find(nome.toUpper());
  if (it == m_params.end())
    throw EDatabaseError(QStringLiteral("Parâmetro '%1' não encontrado.").arg(nome));
  return it->second;
}

QVariantList TComando::Valores()
{
  analisa();
  QVariantList valores;
  valores.reserve(static_cast<qsizetype>(m_porOcorrencia.size()));
  for (const TParametro *p : m_porOcorrencia)
    valores << p->Valor();
  return valores;
}

// Being const, it cannot parse: Posicional() must have been called after the last line added, or
// the pointers match an older text.
void TComando::Vincula(QSqlQuery &q) const
{
  for (size_t i = 0; i < m_porOcorrencia.size(); ++i)
    q.bindValue(static_cast<int>(i), m_porOcorrencia[i]->Valor());
}
