#include "core/sql/Leitor.h"

#include "core/sql/BancoDados.h"
#include "core/sql/ClienteFirebird.h"
#include "core/sql/ErrosBanco.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>

#include <cstring>

// -------------------------------------------------------------------- TCampo

QString TCampo::AsString() const
{
  if (IsNull())
    return QString();
  if (m_v.typeId() == QMetaType::QDate)
    return DateToStr(FromQDate(m_v.toDate()));
  if (m_v.typeId() == QMetaType::QDateTime)
    return DateTimeToStr(FromQDateTime(m_v.toDateTime()));
  return m_v.toString();
}

qint64 TCampo::AsInteger() const
{
  if (IsNull())
    return 0;
  bool ok = false;
  qint64 v = m_v.toLongLong(&ok);
  if (ok)
    return v;
  return AsCurrency().trunc();
}

double TCampo::AsFloat() const { return IsNull() ? 0.0 : m_v.toDouble(); }

Currency TCampo::AsCurrency() const
{
  if (IsNull())
    return {};
  switch (m_v.typeId()) {
  case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
  case QMetaType::Short: case QMetaType::UShort:
    return Currency::fromInt(m_v.toLongLong());
  case QMetaType::Double: case QMetaType::Float:
    return Currency::fromDouble(m_v.toDouble());
  default:
    break;
  }
  if (auto c = Currency::parse(m_v.toString()))
    return *c;
  // The local driver hands numerics over as binary floating point (texts
  // such as "1e-04"); four decimals survive the round trip to the nearest.
  bool ok = false;
  const double d = m_v.toDouble(&ok);
  return ok ? Currency::fromDouble(d) : Currency();
}

TDateTime TCampo::AsDateTime() const
{
  if (IsNull())
    return 0;
  if (m_v.typeId() == QMetaType::QDate)
    return FromQDate(m_v.toDate());
  if (m_v.typeId() == QMetaType::QDateTime)
    return FromQDateTime(m_v.toDateTime());
  const QDateTime dt = m_v.toDateTime();
  if (dt.isValid())
    return FromQDateTime(dt);
  return FromQDate(m_v.toDate());
}

// ------------------------------------------------------------------- TLeitor

void TLeitor::abre(TPreparacao &p)
{
  m_p = &p;
  m_geracao = m_conexao.Geracao();
  // The local driver reads the field descriptions from the catalogue on every
  // record() call: read them once per preparation.
  const bool local = m_conexao.EhFirebird();
  if (!p.registroLido) {
    p.registro = p.q->record();
    p.textoFixo.assign(static_cast<size_t>(p.registro.count()), false);
    if (local)
      for (int i = 0; i < p.registro.count(); ++i)
        p.textoFixo[static_cast<size_t>(i)] = (p.registro.field(i).typeID() & ~1) == 452 /* SQL_TEXT */;
    p.registroLido = true;
  }
  // The local driver reads decimals through binary floating point: the
  // rows of a select are fetched by its statement handle instead.
  m_usaCursor = false;
  if (local) {
    const QVariant comando = p.q->result() ? p.q->result()->handle() : QVariant();
    unsigned int stmt = 0;
    if (comando.isValid() && comando.metaType().sizeOf() == sizeof stmt)
      std::memcpy(&stmt, comando.constData(), sizeof stmt);
    if (!p.cursor || p.cursor->Handle() != stmt)
      p.cursor = TCursorFb::Para(comando);
    m_usaCursor = p.cursor != nullptr;
  }
  m_aberta = true;
  p.emLeitura = true;
  m_total = -1;
  m_linha = -1;
  if (m_usaCursor) {
    m_lidas.clear();
    m_lidasFim = false;
    m_eof = !leProxima();
    m_linha = m_eof ? -1 : 0;
    return;
  }
  m_eof = !p.q->next();
  m_linha = m_eof ? -1 : 0;
  verificaLeitura();
}

void TLeitor::fecha()
{
  if (m_aberta && m_p && m_p->q)
    m_p->q->finish();
  if (m_p)
    m_p->emLeitura = false;
  m_lidas.clear();
  m_lidasFim = false;
  m_aberta = false;
  m_eof = true;
  m_linha = -1;
  m_total = -1;
}

bool TLeitor::Active() const { return m_aberta && m_conexao.Geracao() == m_geracao; }

void TLeitor::exigeRolavel(const char *operacao) const
{
  if (m_unidirecional)
    throw EDatabaseError(QStringLiteral("%1 não disponível numa consulta unidirecional (%2).")
                             .arg(QLatin1String(operacao), m_nome));
}

// One more row from the cursor: appended, or in place of the current one
// on a one-way reading. A failed fetch closes the query and raises, as a
// failed execution does.
bool TLeitor::leProxima()
{
  if (m_lidasFim)
    return false;
  QVariantList linha;
  bool ha = false;
  try {
    ha = m_p->cursor->Proxima(linha);
  } catch (const EDatabaseError &) {
    fecha();
    throw;
  }
  if (!ha) {
    m_lidasFim = true;
    return false;
  }
  if (m_unidirecional)
    m_lidas.assign(1, std::move(linha));
  else
    m_lidas.push_back(std::move(linha));
  return true;
}

void TLeitor::leTodas()
{
  while (leProxima()) {
  }
}

// The engine computes a row when it is fetched: a division by zero or a
// failed cast on some row fails that fetch, and the driver then reads as if
// the rows had ended. Such a result is a failed query, never a shorter one:
// it raises as a failed execution does, and the query is closed so that the
// rows before cannot be taken for the whole result.
void TLeitor::verificaLeitura()
{
  if (!m_p || !m_p->q || !m_p->q->lastError().isValid())
    return;
  const QString detalhe = m_p->q->lastError().text();
  fecha();
  FalhaBanco(m_conexao, QStringLiteral("Falha ao ler a consulta."), QSqlError(detalhe));
}

bool TLeitor::Eof() const { return !Active() || m_eof; }

void TLeitor::First()
{
  if (!Active())
    return;
  if (m_unidirecional) {
    // Only where it already stands: on the first row or on an empty result.
    if (m_linha > 0 || (m_eof && m_linha == 0))
      exigeRolavel("First");
    return;
  }
  if (m_usaCursor) {
    m_eof = m_lidas.empty();
    m_linha = m_eof ? -1 : 0;
    return;
  }
  m_eof = !m_p->q->first();
  m_linha = m_eof ? -1 : 0;
  verificaLeitura();
}

void TLeitor::Next()
{
  if (!Active() || m_eof)
    return;
  if (m_usaCursor) {
    const bool guardada = !m_unidirecional && static_cast<size_t>(m_linha + 1) < m_lidas.size();
    m_eof = !(guardada || leProxima());
    if (!m_eof)
      ++m_linha;
    return;
  }
  m_eof = !m_p->q->next();
  if (!m_eof)
    ++m_linha;
  verificaLeitura();
}

void TLeitor::Last()
{
  exigeRolavel("Last");
  if (!Active())
    return;
  if (m_usaCursor) {
    leTodas();
    if (!m_lidas.empty()) {
      m_linha = static_cast<int>(m_lidas.size()) - 1;
      m_eof = false;
    }
    return;
  }
  if (m_p->q->last()) {
    m_linha = m_p->q->at();
    m_eof = false;
  }
  verificaLeitura();
}

void TLeitor::MoveTo(int recNo)
{
  exigeRolavel("MoveTo");
  if (!Active())
    return;
  if (m_usaCursor) {
    while (recNo >= 1 && m_lidas.size() < static_cast<size_t>(recNo) && leProxima()) {
    }
    m_eof = recNo < 1 || static_cast<size_t>(recNo) > m_lidas.size();
    m_linha = m_eof ? -1 : recNo - 1;
    return;
  }
  m_eof = !m_p->q->seek(recNo - 1);
  m_linha = m_eof ? -1 : recNo - 1;
  verificaLeitura();
}

int TLeitor::RecordCount() const
{
  exigeRolavel("RecordCount");
  if (!Active())
    return 0;
  if (m_total < 0 && m_usaCursor) {
    const_cast<TLeitor *>(this)->leTodas();
    m_total = static_cast<int>(m_lidas.size());
  }
  if (m_total < 0) {
    const int at = m_p->q->at();
    m_total = m_p->q->last() ? m_p->q->at() + 1 : 0;
    if (at >= 0)
      m_p->q->seek(at);
    else
      m_p->q->first();
    // The error stays on the result, so the next move raises and closes.
    if (m_p->q->lastError().isValid()) {
      m_total = -1;
      FalhaBanco(m_conexao, QStringLiteral("Falha ao ler a consulta."), QSqlError(m_p->q->lastError().text()));
    }
  }
  return m_total;
}

int TLeitor::FieldCount() const
{
  return m_aberta ? m_p->registro.count() : (m_p && m_p->q ? m_p->q->record().count() : 0);
}

TCampo TLeitor::FieldByName(const QString &nome) const
{
  if (!Active())
    return TCampo();
  const QSqlRecord &r = m_p->registro;
  int i = r.indexOf(nome);
  if (i < 0) {
    for (int k = 0; k < r.count(); ++k)
      if (r.fieldName(k).compare(nome, Qt::CaseInsensitive) == 0)
        i = k;
  }
  if (i < 0)
    throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(nome));
  return m_eof ? TCampo() : valor(i);
}

// Fixed-length texts of the local engine come padded to their byte length
// (four bytes a character in UTF8): the padding is no part of the value.
TCampo TLeitor::valor(int indice) const
{
  QVariant v;
  if (m_usaCursor) {
    const size_t linha = m_unidirecional ? 0 : static_cast<size_t>(m_linha);
    if (linha < m_lidas.size() && indice >= 0 && indice < m_lidas[linha].size())
      v = m_lidas[linha][indice];
  } else {
    v = m_p->q->value(indice);
  }
  if (v.typeId() == QMetaType::QString && indice >= 0 && static_cast<size_t>(indice) < m_p->textoFixo.size()
      && m_p->textoFixo[static_cast<size_t>(indice)]) {
    QString text = v.toString();
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
      --end;
    text.truncate(end);
    v = text;
  }
  return TCampo(std::move(v));
}

TCampo TLeitor::Fields(int indice) const
{
  if (!Active() || m_eof)
    return TCampo();
  return valor(indice);
}
