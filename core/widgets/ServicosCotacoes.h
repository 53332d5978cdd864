#pragma once
// The quote import lives above the core (quotes/), yet the core's post-login
// completion calls it. The quote subsystem hands the core these entry points
// at program start (RegistraCotacoes). An entry used before it was registered
// is a fault of the program: it is reported as the registry reports a missing
// screen (core/widgets/Telas.h) and answers as a failure would.

#include <QString>

#include <functional>

struct ServicosCotacoes {
  // No extracted quote file waits in the Downloads folder.
  std::function<bool()> SemArquivoCotahist;
  // The central archive holds the business day after the latest local quote.
  std::function<bool()> TemCotacao;
  // Saves the missing central archives into the Downloads folder.
  std::function<bool()> DownloadCotacoes;
  // The import driver, mode "N" (files chosen) or "I" (central archives).
  std::function<bool(const QString &modo)> ExecutaAbrirImporta;
  // Reloads the engine's first-quote references for the current market.
  std::function<void()> CarregaCotMax;
  // Uploads the days committed locally that the central archive still lacks.
  std::function<void()> EnviaArquivosPendentes;
};

// The entries; an unregistered one reports the fault and answers false (or
// does nothing).
const ServicosCotacoes &Cotacoes();
// Replaces every entry; each must be filled (an empty one is reported).
void RegistraServicosCotacoes(const ServicosCotacoes &servicos);
// The entries that are registered: all six after RegistraCotacoes.
bool ServicosCotacoesRegistrados();
// Back to nothing registered (tests).
void LimpaServicosCotacoes();
