#pragma once
// The one-value lookups of the shared routines: each keeps its statement's
// text at its call site and leaves the opening, the empty result and the
// closing to LeValor.

#include "core/data/BancoDados.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <type_traits>

// The statement's lines as the caller writes them and the binding of its
// parameters (may be empty); opens it, gives the first row's first column to
// `le` and closes it however the lookup ends. `semLinha` when no row came
// back.
template <class Le, class Resultado = std::decay_t<std::invoke_result_t<Le &, const TCampo &>>>
Resultado LeValor(TQuery &query, const QStringList &linhas, const std::function<void()> &atribui, Le &&le,
                  Resultado semLinha = Resultado())
{
  const TFechaAoSair fecha(query);
  query.SqlClear();
  for (const QString &linha : linhas)
    query.SqlAdd(linha);
  if (atribui)
    atribui();
  query.Open();
  return query.Eof() ? semLinha : static_cast<Resultado>(le(query.Fields(0)));
}
