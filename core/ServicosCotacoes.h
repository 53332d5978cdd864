#pragma once
// The quote import and the indicator engine live above the core (quotes/),
// yet the core's start-up and main window call them. They hand the core their
// entry points at program start (RegistraCotacoes); until then each entry
// does what a database with nothing to import would.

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
  // The indicator screens' guard: there are quotes and they are up to date.
  std::function<bool()> VerificaCotacoes;
  // Reloads the engine's first-quote references for the current market.
  std::function<void()> CarregaCotMax;
};

// The registered entries (never empty: defaults stand in).
ServicosCotacoes &Cotacoes();
// Replaces the entries that `servicos` fills; the others stay.
void RegistraServicosCotacoes(const ServicosCotacoes &servicos);
