#pragma once
// A reading on a shared query closed however the routine that opened it
// ends, after its result is taken: the shared queries keep no selection past
// the call that read it (a screen keeps one on a query of its own).

#include "core/data/BancoDados.h"

class TFechaAoSair {
public:
  explicit TFechaAoSair(TQuery &query) : m_query(query) {}
  ~TFechaAoSair() { m_query.Close(); }
  TFechaAoSair(const TFechaAoSair &) = delete;
  TFechaAoSair &operator=(const TFechaAoSair &) = delete;

private:
  TQuery &m_query;
};
