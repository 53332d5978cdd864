#include "reports/Registro.h"

#include "core/app/MenuPrincipal.h"
#include "core/widgets/Telas.h"
#include "reports/RankingAcoes.h"
#include "reports/RankingSetores.h"
#include "reports/TelaAcoesAltaBaixa.h"
#include "reports/VariacaoMedia.h"

namespace {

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
  registra<TfrmAcoesAltaBaixa>(MembroRelatorio::AcoesAltaBaixa);

  registra<TfrmVariacaoMedia>(MembroRelatorio::VariacaoMedia);
}
