/*
 * Ties each report dialog's class name to a factory and to a menu action, so that the core can
 * create and show it by name. Reports with a MembroRelatorio take their menu number and class name
 * from that record; the others pass them directly. The closing entries bypass the helper, which
 * would record a menu access.
 */
#include "reports/Registro.h"

#include "core/app/MenuPrincipal.h"
#include "core/widgets/Telas.h"
#include "reports/EstatisticasAcessos.h"
#include "reports/PontoEntrada.h"
#include "reports/RankingAcoes.h"
#include "reports/RankingSetores.h"
#include "reports/RelDesdobra.h"
#include "reports/TelaAcoesAltaBaixa.h"
#include "reports/TelaMaisRecomendadas.h"
#include "reports/VariacaoMedia.h"

namespace {

// The main window's number of "Estatísticas de Acessos".
constexpr int ItemEstatisticasAcessos = 32;

// A report dialog's action: the menu access, then the dialog, created on
// first use and kept.
template <typename Tela>
void registra(int item, const QString &classe)
{
  RegistraTela(classe, [] { return new Tela(); });
  // The action runs long after registra() has returned, so the name and number are captured by
  // copy. The name must equal the one given to RegistraTela, as MostraTela finds the dialog by it.
  RegistraAcao(item, classe, [classe, item] {
    GravaAcessoItemMenu(item);
    MostraTela(classe);
  });
}

template <typename Tela>
void registra(MembroRelatorio membro)
{
  const t_membro_relatorio &m = ObtemMembroRelatorio(membro);
  registra<Tela>(m.item_menu, QString::fromLatin1(m.classe));
}

}  // namespace

void RegistraRelatorios()
{
  registra<TfrmRankingAcoes>(MembroRelatorio::RankingAcoes);
  registra<TfrmRankingSetores>(MembroRelatorio::RankingSetores);
  registra<TfrmAcoesAltaBaixa>(MembroRelatorio::AcoesAltaBaixa);
  registra<TfrmVariacaoMedia>(MembroRelatorio::VariacaoMedia);
  registra<TfrmPontoEntrada>(MembroRelatorio::PontoEntrada);
  registra<TfrmAcoesMaisRecom>(18, QStringLiteral("TfrmAcoesMaisRecom"));
  registra<TfrmSetoresMaisRecom>(19, QStringLiteral("TfrmSetoresMaisRecom"));
  // Maintenance items: no access is recorded for them.
  const QString estatisticas = QStringLiteral("TfrmEstatisticasAcessos");
  RegistraTela(estatisticas, [] { return new TfrmEstatisticasAcessos(); });
  RegistraAcao(ItemEstatisticasAcessos, estatisticas, [estatisticas] { MostraTela(estatisticas); });
  // No screen is registered under this name: the action runs the report itself.
  RegistraAcao(TfrmMenuPrincipal::kItemRelDesdobra, QStringLiteral("TfrmRelDesdobra"), [] { ExecutaAbrirRelDesdobra(); });
}
