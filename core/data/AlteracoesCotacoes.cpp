/*
 * Tells from a statement's text whether it writes the quote tables, and registers that test.
 */
#include "core/data/AlteracoesCotacoes.h"

#include "core/sql/Comando.h"

bool TAlteracoesCotacoes::AlteraCotacoes(const QString &sql)
{
  const QStringView primeira = TComando::PrimeiraPalavra(sql);
  if (primeira.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0
      || primeira.compare(QLatin1String("with"), Qt::CaseInsensitive) == 0)
    return false;
  return TComando::ContemPalavra(sql, QLatin1String("COTACAO")) || TComando::ContemPalavra(sql, QLatin1String("ACAO"));
}

bool TAlteracoesCotacoes::Vigia()
{
  TAlteracoesVigiadas::InstalaVigia(&TAlteracoesCotacoes::AlteraCotacoes);
  // The result exists so that a static initialiser can make the call.
  return true;
}
