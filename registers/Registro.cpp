#include "registers/Registro.h"

#include "core/app/MenuPrincipal.h"
#include "core/widgets/Telas.h"
#include "registers/AlteraCodigo.h"
#include "registers/DesdobraAgrupa.h"
#include "registers/Feriados.h"

void RegistraTelasCadastros()
{
  RegistraTela(QStringLiteral("TfrmFeriados"), [] { return new TfrmFeriados(); });
  // Today's holiday editor, until the holidays register replaces it.
  RegistraAcao(8, QStringLiteral("TfrmFeriados"), [] {
    if (frmMenuPrincipal)
      frmMenuPrincipal->ExecutaAbrirFeriados(QStringLiteral("N"));
  });

  // Opened by the stock register for its selected stock (g_cod_acao_sel).
  RegistraTela(QStringLiteral("TfrmDesdobraAgrupa"), [] { return new TfrmDesdobraAgrupa(); });
  RegistraTela(QStringLiteral("TfrmAlteraCodigo"), [] { return new TfrmAlteraCodigo(); });
}
