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

// `linhas` added to the end of `q`'s statement, after a part built at run time.
inline void acrescenta(TQuery &q, std::initializer_list<const char *> linhas)
{
  for (const char *l : linhas)
    q.SqlAdd(QString::fromUtf8(l));
}

}  // namespace ComandosSql
