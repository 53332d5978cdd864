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

void RegistraTelasCadastros()
{
  RegistraTela(QStringLiteral("TfrmFeriados"), [] { return new TfrmFeriados(); });
  // The holiday register: from the menu (item 8) and from the start-up.
  RegistraAcao(8, QStringLiteral("TfrmFeriados"), [] {
    if (frmMenuPrincipal)
      frmMenuPrincipal->ExecutaAbrirFeriados(QStringLiteral("N"));
  });

  // Stocks without a sector (the stock register and the quote import open
  // it by name) and the sector move of the stock register.
  RegistraTela(QStringLiteral("TfrmAcaoSemSetor"), [] { return new TfrmAcaoSemSetor(); });
  RegistraTela(QStringLiteral("TfrmTrocaSetor"), [] { return new TfrmTrocaSetor(); });
  // Opened by the stock register for its selected stock (g_cod_acao_sel).
  RegistraTela(QStringLiteral("TfrmDesdobraAgrupa"), [] { return new TfrmDesdobraAgrupa(); });
  RegistraTela(QStringLiteral("TfrmAlteraCodigo"), [] { return new TfrmAlteraCodigo(); });
  // The stock register and the sector register.
  RegistraTela(QStringLiteral("TfrmAcoes"), [] { return new TfrmAcoes(); });
  RegistraAcao(4, QStringLiteral("TfrmAcoes"), ExecutaAbrirAcoes);
  RegistraTela(QStringLiteral("TfrmSetores"), [] { return new TfrmSetores(); });
  RegistraAcao(5, QStringLiteral("TfrmSetores"), ExecutaAbrirSetores);

  // The pasted-page import of recommended portfolios, opened by the
  // portfolio register for maintainers.
  RegistraTela(QStringLiteral("TfrmImportaAcoes"), [] { return new TfrmImportaAcoes(); });
  // The recommended portfolios register (menu item 9).
  RegistraTela(QStringLiteral("TfrmCarteiras"), [] { return new TfrmCarteiras(); });
  RegistraAcao(9, QStringLiteral("TfrmCarteiras"), ExecutaAbrirCarteiras);
  // Portfolio stocks: opened by the portfolio register for its current
  // portfolio (g_acocar), never from the menu.
  RegistraTela(QStringLiteral("TfrmAcoesCarteira"), [] { return new TfrmAcoesCarteira(); });
  // The stock links register (menu item 2; the link-parameter check opens
  // it by name) and the per-stock parameters of a link, opened by its Param.
  RegistraTela(QStringLiteral("TfrmLinksAcoes"), [] { return new TfrmLinksAcoes(); });
  RegistraAcao(2, QStringLiteral("TfrmLinksAcoes"), ExecutaAbrirLinksAcoes);
  RegistraTela(QStringLiteral("TfrmParLinksAcoes"), [] { return new TfrmParLinksAcoes(); });
  // The black list.
  RegistraTela(QStringLiteral("TfrmAcoesListaNegra"), [] { return new TfrmAcoesListaNegra(); });
  RegistraAcao(7, QStringLiteral("TfrmAcoesListaNegra"), ExecutaAbrirListaNegra);
  // The administrator's change scripts and the central error log.
  RegistraTela(QStringLiteral("TfrmAlteraBanco"), [] { return new TfrmAlteraBanco(); });
  RegistraAcao(28, QStringLiteral("TfrmAlteraBanco"), ExecutaAbrirAlteraBanco);
  RegistraTela(QStringLiteral("TfrmErrosSistema"), [] { return new TfrmErrosSistema(); });
  RegistraAcao(33, QStringLiteral("TfrmErrosSistema"), ExecutaAbrirErrosSistema);
  // Administration: the password reset, the user removal, the system
  // parameters (the start-up makes it ahead) and the backup copy, which the
  // post-login reminder opens by name too.
  RegistraTela(QStringLiteral("TfrmZerarSenha"), [] { return new TfrmZerarSenha(); });
  RegistraAcao(25, QStringLiteral("TfrmZerarSenha"), ExecutaAbrirZerarSenha);
  RegistraTela(QStringLiteral("TfrmRemoverUsuario"), [] { return new TfrmRemoverUsuario(); });
  RegistraAcao(27, QStringLiteral("TfrmRemoverUsuario"), ExecutaAbrirRemoverUsuario);
  RegistraTela(QStringLiteral("TfrmParSistema"), [] { return new TfrmParSistema(); });
  RegistraAcao(35, QStringLiteral("TfrmParSistema"), ExecutaAbrirParSistema);
  RegistraTela(QStringLiteral("TfrmBackupRestore"), [] { return new TfrmBackupRestore(); });
  RegistraAcao(34, QStringLiteral("TfrmBackupRestore"), ExecutaAbrirBackupRestore);
}
