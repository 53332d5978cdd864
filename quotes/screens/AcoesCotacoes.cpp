#include "quotes/screens/AcoesCotacoes.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/data/ItensMenu.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/ServicosCotacoes.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "quotes/import/Importacao.h"

void ExecutaAbrirDownload()
{
  GravaAcessoItemMenu(10);
  if (!Cotacoes().SemArquivoCotahist()) {
    Dialogs::Erro(QStringLiteral("Importação em andamento."));
    return;
  }
  bool servido = false;
  // Without any local quote there is nothing to be up to date with.
  if (g_dat_cot_maxima == 0 || VerCotacoesAtrasadas()) {
    if (frmMenuPrincipal)
      frmMenuPrincipal->setEnabled(false);
    if (Cotacoes().TemCotacao()) {
      bool baixou = false;
      {
        TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Verificando as cotações..."));
        baixou = Cotacoes().DownloadCotacoes();
      }
      if (baixou) {
        if (!Cotacoes().ExecutaAbrirImporta(QStringLiteral("I")))
          Dialogs::Erro(QStringLiteral("Não foi possível importar as cotações."));
        servido = true;
      }
    }
    HabilitaMenuPrincipal();
  }
  if (servido)
    return;
  // The exchange's page gets the dialog that names its files; any other page
  // is opened as it is.
  const QString pagina = ObtemLinkCotacoes();
  const QString host = Settings::value(Settings::PaginaHostCotacoesHistoricas);
  if (!host.isEmpty() && pagina.contains(host, Qt::CaseInsensitive))
    MostraTela(QStringLiteral("TfrmSeriesHistoricas"));
  else
    ShellOpen::AbreEndereco(pagina);
}

void ExecutaAbrirCotacoes()
{
  GravaAcessoItemMenu(12);
  // Without quotes, or with out-of-date ones the user chose to fetch, the
  // download comes instead of the screen.
  if (!VerificaCotacoes()) {
    ExecutaAbrirDownload();
    return;
  }
  MostraTela(QStringLiteral("TfrmCotacoes"));
  if (frmMenuPrincipal)
    frmMenuPrincipal->MostraChaveFiltros(ObtemIdcFiltroAcoes());
}

void ExecutaAbrirCotacoesSetores()
{
  GravaAcessoItemMenu(13);
  // Without current quotes the sector screen just stays closed.
  if (!VerificaCotacoes())
    return;
  MostraTela(QStringLiteral("TfrmCotacoesSetores"));
  if (frmMenuPrincipal)
    frmMenuPrincipal->MostraChaveFiltros(ObtemIdcFiltroAcoes());
}
