#pragma once
// A statement of the query components: its text written line by line, read
// once into its positional form ("?" for each ":Name") and its parameters,
// and what its text says it is (a change of the schema, a write whose rows
// the drivers count).

#include "core/base/Currency.h"
#include "core/base/DateTime.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <map>
#include <vector>

class QSqlQuery;

class TParametro {
public:
  void Clear() { m_valor = QVariant(); }
  // An empty text is bound as an empty text, never as no value.
  void AsString(const QString &v) { m_valor = v.isNull() ? QStringLiteral("") : v; }
  void AsInteger(qint64 v) { m_valor = v; }
  void AsInt64(qint64 v) { m_valor = v; }
  void AsFloat(double v) { m_valor = v; }
  void AsCurrency(Currency v);
  void AsDate(TDateTime v);
  void AsDateTime(TDateTime v);
  void AsBytes(const QByteArray &v) { m_valor = v; }
  // A value of the statement's own kind, as read from another statement.
  void AsVariant(const QVariant &v) { m_valor = v; }
  const QVariant &Valor() const { return m_valor; }

private:
  QVariant m_valor;
};

class TComando {
public:
  void Limpa();
  void Acrescenta(const QString &linha);
  QString Texto() const { return m_linhas.join(QLatin1Char('\n')); }

  // The text with "?" in place of each parameter, read at the first use
  // after the last line added, not at every line.
  const QString &Posicional()
  {
    analisa();
    return m_posicional;
  }
  // Whether the text changes the schema (follows the text).
  bool MudaEsquema()
  {
    analisa();
    return m_alteraEsquema;
  }
  // The parameter named in the text (without the colon; any case), or the
  // `indice`-th distinct one (from 0); both raise when there is none.
  TParametro &PorNome(const QString &nome);
  TParametro &PorOrdem(int indice);
  // The distinct names as written, in order.
  const QStringList &Nomes()
  {
    analisa();
    return m_ordem;
  }
  // Binds every occurrence, in order, to a query prepared with Posicional().
  void Vincula(QSqlQuery &q) const;
  // The value of every occurrence, in order.
  QVariantList Valores();

  // Whether a statement text changes the schema (create, alter, drop,
  // recreate, ...): before it runs, every preparation of the connection
  // goes.
  static bool AlteraEsquema(const QString &sql);
  // Whether a statement text is one whose affected rows the drivers count:
  // an insert, update, delete or merge. The local driver warns on the
  // terminal when asked about any other (a generator, "set statistics", an
  // "execute block").
  static bool ContaLinhasAfetadas(const QString &sql);
  // The statement's first word (its kind), and whether a text names a word
  // whole (not as part of a longer name).
  static QStringView PrimeiraPalavra(const QString &sql);
  static bool ContemPalavra(const QString &texto, QLatin1String palavra);

private:
  void analisa()
  {
    if (!m_analisada)
      parseSql();
  }
  void parseSql();

  QStringList m_linhas;
  bool m_analisada = true;  // what follows m_linhas is up to date
  QString m_posicional;
  bool m_alteraEsquema = false;
  QStringList m_ordem;                        // distinct names as written, in order
  std::map<QString, TParametro> m_params;     // by upper-case name
  std::vector<TParametro *> m_porOrdem;       // of m_params, as m_ordem
  std::vector<TParametro *> m_porOcorrencia;  // of m_params, per "?" in order
};
