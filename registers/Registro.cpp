#include "registers/Registro.h"

#include "core/app/MenuPrincipal.h"
#include "core/widgets/Telas.h"
#include "registers/AcaoSemSetor.h"
#include "registers/Acoes.h"
#include "registers/AlteraCodigo.h"
#include "registers/BackupRestore.h"
#include "registers/DesdobraAgrupa.h"
#include "registers/Feriados.h"
#include "registers/ParSistema.h"
#include "registers/RemoverUsuario.h"
#include "registers/Setores.h"
#include "registers/TrocaSetor.h"
#include "registers/ZerarSenha.h"

void RegistraTelasCadastros()
{
  RegistraTela(QStringLiteral("TfrmFeriados"), [] { return new TfrmFeriados(); });
  // Today's holiday editor, until the holidays register replaces it.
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
