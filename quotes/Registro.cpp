/*
 * Hands the core the quote services as callable entry points and registers the two quote screens
 * by name with factories. A factory creates its form only when called, so registering creates no
 * screen.
 */
#include "quotes/Registro.h"

#include "core/ServicosCotacoes.h"
#include "core/Telas.h"
#include "quotes/Cotacoes.h"
#include "quotes/Importacao.h"
#include "quotes/Indicadores.h"
#include "quotes/SeriesHistoricas.h"

void RegistraCotacoes()
{
  ServicosCotacoes s;
  s.SemArquivoCotahist = SemArquivoCotahist;
  s.TemCotacao = TemCotacao;
  s.DownloadCotacoes = DownloadCotacoes;
  s.ExecutaAbrirImporta = ExecutaAbrirImporta;
  s.VerificaCotacoes = VerificaCotacoes;
  s.CarregaCotMax = CarregaCotMax;
  RegistraServicosCotacoes(s);
  RegistraTela(QStringLiteral("TfrmCotacoes"), [] { return new TfrmCotacoes(); });
  RegistraTela(QStringLiteral("TfrmSeriesHistoricas"), [] { return new TfrmSeriesHistoricas(); });
}
