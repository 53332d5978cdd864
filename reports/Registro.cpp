#include "reports/Registro.h"

#include "core/app/MenuPrincipal.h"
#include "core/widgets/Telas.h"
#include "reports/EstatisticasAcessos.h"
#include "reports/RankingAcoes.h"
#include "reports/RankingSetores.h"
#include "reports/RelDesdobra.h"
#include "reports/TelaMaisRecomendadas.h"

#include <tuple>

namespace {

// The main window's number of "Estatísticas de Acessos".
constexpr int ItemEstatisticasAcessos = 32;

// A report dialog's action: the menu access, then the dialog, created on
// first use and kept.
template <typename Tela>
void registra(MembroRelatorio membro)
{
  const t_membro_relatorio &m = ObtemMembroRelatorio(membro);
  const QString classe = QString::fromLatin1(m.classe);
  const int item = m.item_menu;
  RegistraTela(classe, [] { return new Tela(); });
  RegistraAcao(item, classe, [classe, item] {
    GravaAcessoItemMenu(item);
    MostraTela(classe);
  });
}

}  // namespace

void RegistraRelatorios()
{
  registra<TfrmRankingAcoes>(MembroRelatorio::RankingAcoes);
  registra<TfrmRankingSetores>(MembroRelatorio::RankingSetores);
  for (const auto &[item, classe, setores] :
       {std::tuple{18, QStringLiteral("TfrmAcoesMaisRecom"), false}, std::tuple{19, QStringLiteral("TfrmSetoresMaisRecom"), true}}) {
    if (setores)
      RegistraTela(classe, [] { return new TfrmSetoresMaisRecom(); });
    else
      RegistraTela(classe, [] { return new TfrmAcoesMaisRecom(); });
    RegistraAcao(item, classe, [classe, item] {
      GravaAcessoItemMenu(item);
      MostraTela(classe);
    });
  }
  // Maintenance items: no access is recorded for them.
  const QString estatisticas = QStringLiteral("TfrmEstatisticasAcessos");
  RegistraTela(estatisticas, [] { return new TfrmEstatisticasAcessos(); });
  RegistraAcao(ItemEstatisticasAcessos, estatisticas, [estatisticas] { MostraTela(estatisticas); });
  RegistraAcao(TfrmMenuPrincipal::kItemRelDesdobra, QStringLiteral("TfrmRelDesdobra"), [] { ExecutaAbrirRelDesdobra(); });
}
