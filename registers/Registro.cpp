#include "registers/Registro.h"

#include "core/app/MenuPrincipal.h"
#include "core/widgets/Telas.h"
#include "registers/AcaoSemSetor.h"
#include "registers/Acoes.h"
#include "registers/AlteraBanco.h"
#include "registers/AlteraCodigo.h"
#include "registers/DesdobraAgrupa.h"
#include "registers/ErrosSistema.h"
#include "registers/Feriados.h"
#include "registers/Setores.h"
#include "registers/TrocaSetor.h"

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

  // The administrator's change scripts and the central error log.
  RegistraTela(QStringLiteral("TfrmAlteraBanco"), [] { return new TfrmAlteraBanco(); });
  RegistraAcao(28, QStringLiteral("TfrmAlteraBanco"), ExecutaAbrirAlteraBanco);
  RegistraTela(QStringLiteral("TfrmErrosSistema"), [] { return new TfrmErrosSistema(); });
  RegistraAcao(33, QStringLiteral("TfrmErrosSistema"), ExecutaAbrirErrosSistema);
}
