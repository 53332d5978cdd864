/*
 * Connects the quotes subsystem to the core. One function fills a table of service functions and
 * hands it over, then registers screen factories by name and numbered actions with their handlers.
 * Each screen name given to an action here must match the name of a registered factory, so rename
 * both together.
 */
#include "quotes/screens/Registro.h"

#include "core/widgets/ServicosCotacoes.h"
#include "core/widgets/Telas.h"
#include "quotes/engine/Indicadores.h"
#include "quotes/import/Importacao.h"
#include "quotes/screens/AcoesCotacoes.h"
#include "quotes/screens/Cotacoes.h"
#include "quotes/screens/CotacoesSetores.h"
#include "quotes/screens/Destaques.h"
#include "quotes/screens/Parametros.h"
#include "quotes/screens/SeriesHistoricas.h"

void RegistraCotacoes()
{
  // The core calls these quotes functions through the table, which is filled completely before it
  // is handed over.
  ServicosCotacoes s;
  s.SemArquivoCotahist = SemArquivoCotahist;
  s.TemCotacao = TemCotacao;
  s.DownloadCotacoes = DownloadCotacoes;
  s.ExecutaAbrirImporta = ExecutaAbrirImporta;
  s.CarregaCotMax = CarregaCotMax;
  s.EnviaArquivosPendentes = EnviaArquivosPendentes;
  RegistraServicosCotacoes(s);
  RegistraTela(QStringLiteral("TfrmCotacoes"), [] { return new TfrmCotacoes(); });
  RegistraTela(QStringLiteral("TfrmSeriesHistoricas"), [] { return new TfrmSeriesHistoricas(); });
  RegistraAcao(10, QStringLiteral("TfrmSeriesHistoricas"), ExecutaAbrirDownload);
  // The lambda fixes the argument "N", because the other handlers registered here are called
  // without arguments.
  RegistraAcao(11, QString(), [] { ExecutaAbrirImporta(QStringLiteral("N")); });
  RegistraAcao(12, QStringLiteral("TfrmCotacoes"), ExecutaAbrirCotacoes);
  RegistraTela(QStringLiteral("TfrmCotacoesSetores"), [] { return new TfrmCotacoesSetores(); });
  RegistraAcao(13, QStringLiteral("TfrmCotacoesSetores"), ExecutaAbrirCotacoesSetores);
  RegistraTela(QStringLiteral("TfrmParametros"), [] { return new TfrmParametros(); });
  RegistraAcao(1, QStringLiteral("TfrmParametros"), ExecutaAbrirParametros);
  RegistraTela(QStringLiteral("TfrmDestaques"), [] { return new TfrmDestaques(); });
  RegistraAcao(3, QStringLiteral("TfrmDestaques"), ExecutaAbrirDestaques);
}
