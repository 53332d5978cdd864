#include "core/data/AlteracoesCotacoes.h"

#include "core/data/Comando.h"

namespace {

quint64 g_geracao_cotacoes = 0;
int g_conexoes_pendentes = 0;  // connections whose transaction holds such writes

}  // namespace

quint64 TAlteracoesCotacoes::GeracaoCotacoes() { return g_geracao_cotacoes; }

void TAlteracoesCotacoes::NovaGeracaoCotacoes() { ++g_geracao_cotacoes; }

bool TAlteracoesCotacoes::CotacoesPendentes() { return g_conexoes_pendentes > 0; }

bool TAlteracoesCotacoes::AlteraCotacoes(const QString &sql)
{
  const QStringView primeira = TComando::PrimeiraPalavra(sql);
  if (primeira.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0
      || primeira.compare(QLatin1String("with"), Qt::CaseInsensitive) == 0)
    return false;
  return TComando::ContemPalavra(sql, QLatin1String("COTACAO")) || TComando::ContemPalavra(sql, QLatin1String("ACAO"));
}

void TAlteracoesCotacoes::MarcaCotacoesAlteradas()
{
  NovaGeracaoCotacoes();
  if (!m_cotacoesPendentes) {
    m_cotacoesPendentes = true;
    ++g_conexoes_pendentes;
  }
}

void TAlteracoesCotacoes::ConcluiAlteracoesCotacoes(bool desfaz)
{
  if (!desfaz && !m_cotacoesPendentes)
    return;
  NovaGeracaoCotacoes();
  if (m_cotacoesPendentes) {
    m_cotacoesPendentes = false;
    --g_conexoes_pendentes;
  }
}
