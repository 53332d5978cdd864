#include "registers/Registro.h"

#include "core/app/MenuPrincipal.h"
#include "core/widgets/Telas.h"
#include "registers/AcaoSemSetor.h"
#include "registers/Acoes.h"
#include "registers/AcoesCarteira.h"
#include "registers/AcoesListaNegra.h"
#include "registers/AlteraBanco.h"
#include "registers/AlteraCodigo.h"
#include "registers/BackupRestore.h"
#include "registers/Carteiras.h"
#include "registers/DesdobraAgrupa.h"
#include "registers/ErrosSistema.h"
#include "registers/Feriados.h"
#include "registers/ImportaAcoes.h"
#include "registers/LinksAcoes.h"
#include "registers/ParLinksAcoes.h"
#include "registers/ParSistema.h"
#include "registers/RemoverUsuario.h"
#include "registers/Setores.h"
#include "registers/TrocaSetor.h"
#include "registers/ZerarSenha.h"

#include <utility>

namespace {

// A screen the registry creates on first use, and the action of its menu
// item when it has one.
template <typename Tela>
void registra(const QString &classe, int item = 0, AcaoMenu acao = {})
{
  RegistraTela(classe, [] { return new Tela(); });
  if (acao)
    RegistraAcao(item, classe, std::move(acao));
}

}  // namespace

void RegistraTelasCadastros()
{
  registra<TfrmFeriados>(QStringLiteral("TfrmFeriados"));
  // The holiday register: from the menu (item 8) and from the start-up.
  RegistraAcao(8, QStringLiteral("TfrmFeriados"), [] {
    if (frmMenuPrincipal)
      frmMenuPrincipal->ExecutaAbrirFeriados(QStringLiteral("N"));
  });

  // Stocks without a sector (the stock register and the quote import open
  // it by name) and the sector move of the stock register.
  registra<TfrmAcaoSemSetor>(QStringLiteral("TfrmAcaoSemSetor"));
  registra<TfrmTrocaSetor>(QStringLiteral("TfrmTrocaSetor"));
  // Opened by the stock register for its selected stock (g_cod_acao_sel).
  registra<TfrmDesdobraAgrupa>(QStringLiteral("TfrmDesdobraAgrupa"));
  registra<TfrmAlteraCodigo>(QStringLiteral("TfrmAlteraCodigo"));
  // The stock register and the sector register.
  registra<TfrmAcoes>(QStringLiteral("TfrmAcoes"), 4, ExecutaAbrirAcoes);
  registra<TfrmSetores>(QStringLiteral("TfrmSetores"), 5, ExecutaAbrirSetores);

  // The pasted-page import of recommended portfolios, opened by the
  // portfolio register for maintainers.
  registra<TfrmImportaAcoes>(QStringLiteral("TfrmImportaAcoes"));
  // The recommended portfolios register (menu item 9).
  registra<TfrmCarteiras>(QStringLiteral("TfrmCarteiras"), 9, ExecutaAbrirCarteiras);
  // Portfolio stocks: opened by the portfolio register for its current
  // portfolio (g_acocar), never from the menu.
  registra<TfrmAcoesCarteira>(QStringLiteral("TfrmAcoesCarteira"));
  // The stock links register (menu item 2; the link-parameter check opens
  // it by name) and the per-stock parameters of a link, opened by its Param.
  registra<TfrmLinksAcoes>(QStringLiteral("TfrmLinksAcoes"), 2, ExecutaAbrirLinksAcoes);
  registra<TfrmParLinksAcoes>(QStringLiteral("TfrmParLinksAcoes"));
  // The black list.
  registra<TfrmAcoesListaNegra>(QStringLiteral("TfrmAcoesListaNegra"), 7, ExecutaAbrirListaNegra);
  // The administrator's change scripts and the central error log.
  registra<TfrmAlteraBanco>(QStringLiteral("TfrmAlteraBanco"), 28, ExecutaAbrirAlteraBanco);
  registra<TfrmErrosSistema>(QStringLiteral("TfrmErrosSistema"), 33, ExecutaAbrirErrosSistema);
  // Administration: the password reset, the user removal, the system
  // parameters (the start-up makes it ahead) and the backup copy, which the
  // post-login reminder opens by name too.
  registra<TfrmZerarSenha>(QStringLiteral("TfrmZerarSenha"), 25, ExecutaAbrirZerarSenha);
  registra<TfrmRemoverUsuario>(QStringLiteral("TfrmRemoverUsuario"), 27, ExecutaAbrirRemoverUsuario);
  registra<TfrmParSistema>(QStringLiteral("TfrmParSistema"), 35, ExecutaAbrirParSistema);
  registra<TfrmBackupRestore>(QStringLiteral("TfrmBackupRestore"), 34, ExecutaAbrirBackupRestore);
}
