#pragma once
// The two small pieces every module writes its statements with: a named
// parameter from a plain name, and a statement replaced by its lines.

#include "core/sql/BancoDados.h"

#include <initializer_list>

namespace ComandosSql {

inline TParametro &par(TQuery &q, const char *nome) { return q.ParamByName(QString::fromLatin1(nome)); }

// `q`'s statement (closed first) replaced by `linhas`.
inline void escreve(TQuery &q, std::initializer_list<const char *> linhas)
{
  q.SqlClear();
  for (const char *l : linhas)
    q.SqlAdd(QString::fromUtf8(l));
}

// A parameter bound by its value's kind: a text (empty, never no value), or
// a whole number.
inline void atribui(TParametro &p, const QString &valor) { p.AsString(valor); }
inline void atribui(TParametro &p, qint64 valor) { p.AsInteger(valor); }

inline TQuery &liga(TQuery &q) { return q; }

// `q`'s parameters bound in name/value pairs: liga(q, "CodAcao", codigo).
template <typename Valor, typename... Resto>
TQuery &liga(TQuery &q, const char *nome, const Valor &valor, const Resto &...resto)
{
  atribui(par(q, nome), valor);
  return liga(q, resto...);
}

// `q`'s statement replaced by `linhas` and its parameters bound, so that a
// small lookup reads as one call: Existe(escreve(q, {...}, "CodAcao", codigo)).
template <typename Valor, typename... Resto>
TQuery &escreve(TQuery &q, std::initializer_list<const char *> linhas, const char *nome, const Valor &valor,
                const Resto &...resto)
{
  escreve(q, linhas);
  return liga(q, nome, valor, resto...);
}

// `linhas` added to the end of `q`'s statement, after a part built at run time.
inline void acrescenta(TQuery &q, std::initializer_list<const char *> linhas)
{
  for (const char *l : linhas)
    q.SqlAdd(QString::fromUtf8(l));
}

}  // namespace ComandosSql
