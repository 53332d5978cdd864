/*
 * Holds one table of callbacks, built with harmless defaults on first use and handed out by
 * reference. Registration writes into that same table, so it can be done in parts and later calls
 * see the new entries at once.
 */
#include "core/ServicosCotacoes.h"

namespace {

// Each entry gets a target because calling an empty std::function throws.
ServicosCotacoes padrao()
{
  ServicosCotacoes s;
  s.SemArquivoCotahist = [] { return true; };
  s.TemCotacao = [] { return false; };
  s.DownloadCotacoes = [] { return false; };
  s.ExecutaAbrirImporta = [](const QString &) { return false; };
  s.VerificaCotacoes = [] { return false; };
  s.CarregaCotMax = [] {};
  return s;
}

}  // namespace

ServicosCotacoes &Cotacoes()
{
  static ServicosCotacoes servicos = padrao();
  return servicos;
}

void RegistraServicosCotacoes(const ServicosCotacoes &servicos)
{
  ServicosCotacoes &s = Cotacoes();
  // An empty entry is skipped, so it cannot erase a default or an earlier registration.
  if (servicos.SemArquivoCotahist) s.SemArquivoCotahist = servicos.SemArquivoCotahist;
  if (servicos.TemCotacao) s.TemCotacao = servicos.TemCotacao;
  if (servicos.DownloadCotacoes) s.DownloadCotacoes = servicos.DownloadCotacoes;
  if (servicos.ExecutaAbrirImporta) s.ExecutaAbrirImporta = servicos.ExecutaAbrirImporta;
  if (servicos.VerificaCotacoes) s.VerificaCotacoes = servicos.VerificaCotacoes;
  if (servicos.CarregaCotMax) s.CarregaCotMax = servicos.CarregaCotMax;
}
