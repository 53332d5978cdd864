/*
 * Sends each registry fault to the collector alive at that moment, or turns it into a test failure
 * when none is. The installed handler looks at the shared pointer on every fault, so one
 * installation serves collectors that come and go.
 */
#include "tests/support/FalhasRegistro.h"

#include "core/widgets/ServicosCotacoes.h"
#include "core/widgets/Telas.h"

#include <gtest/gtest.h>

namespace {

FalhasRegistroEsperadas *g_esperadas = nullptr;

}  // namespace

void InstalaVigiaRegistroTestes()
{
  DefineVigiaRegistro([](const QString &falha) {
    if (g_esperadas)
      g_esperadas->falhas << falha;
    else
      ADD_FAILURE() << falha.toStdString();
  });
}

void RegistraCotacoesSemImportacao()
{
  ServicosCotacoes s;
  s.SemArquivoCotahist = [] { return true; };
  s.TemCotacao = [] { return false; };
  s.DownloadCotacoes = [] { return false; };
  s.ExecutaAbrirImporta = [](const QString &) { return false; };
  s.CarregaCotMax = [] {};
  s.EnviaArquivosPendentes = [] {};
  RegistraServicosCotacoes(s);
}

FalhasRegistroEsperadas::FalhasRegistroEsperadas() { g_esperadas = this; }

// The pointer goes back to null, not to an earlier holder: one collector lives at a time.
FalhasRegistroEsperadas::~FalhasRegistroEsperadas() { g_esperadas = nullptr; }
