#include "registers/Registro.h"

#include "core/app/MenuPrincipal.h"
#include "core/widgets/Telas.h"
#include "registers/Feriados.h"

void RegistraTelasCadastros()
{
  RegistraTela(QStringLiteral("TfrmFeriados"), [] { return new TfrmFeriados(); });
  // Today's holiday editor, until the holidays register replaces it.
  RegistraAcao(8, QStringLiteral("TfrmFeriados"), [] {
    if (frmMenuPrincipal)
      frmMenuPrincipal->ExecutaAbrirFeriados(QStringLiteral("N"));
  });
}
