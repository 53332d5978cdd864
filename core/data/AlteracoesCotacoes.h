#pragma once
// The quotes and stocks (COTACAO, ACAO) as this process last changed them,
// for the caches of what was read from them: the tables the connections
// watch (TAlteracoesVigiadas), named here, where the program's tables are
// known.

#include "core/sql/AlteracoesVigiadas.h"

#include <QString>
#include <QtGlobal>

class TAlteracoesCotacoes {
public:
  static quint64 GeracaoCotacoes() { return TAlteracoesVigiadas::Geracao(); }
  static void NovaGeracaoCotacoes() { TAlteracoesVigiadas::NovaGeracao(); }
  static bool CotacoesPendentes() { return TAlteracoesVigiadas::Pendentes(); }
  // Whether a statement text changes those tables: anything but a reading
  // that names one of them as a whole word.
  static bool AlteraCotacoes(const QString &sql);
  // Makes those tables the connections' watched ones.
  static bool Vigia();
};

// Every file that reaches the connections through the data level's headers
// installs the watch while the program's static objects are built, so that
// no statement runs unwatched, whichever of the level's files a program or a
// test links.
inline const bool g_cotacoes_vigiadas = TAlteracoesCotacoes::Vigia();
