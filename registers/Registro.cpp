#include "registers/Registro.h"

#include "core/app/MenuPrincipal.h"
#include "core/widgets/Telas.h"
#include "registers/Acoes.h"
#include "registers/Feriados.h"
#include "registers/Setores.h"

void RegistraTelasCadastros()
{
  RegistraTela(QStringLiteral("TfrmFeriados"), [] { return new TfrmFeriados(); });
  // Today's holiday editor, until the holidays register replaces it.
  RegistraAcao(8, QStringLiteral("TfrmFeriados"), [] {
    if (frmMenuPrincipal)
      frmMenuPrincipal->ExecutaAbrirFeriados(QStringLiteral("N"));
  });

  // The stock register and the sector register.
  RegistraTela(QStringLiteral("TfrmAcoes"), [] { return new TfrmAcoes(); });
  RegistraAcao(4, QStringLiteral("TfrmAcoes"), ExecutaAbrirAcoes);
  RegistraTela(QStringLiteral("TfrmSetores"), [] { return new TfrmSetores(); });
  RegistraAcao(5, QStringLiteral("TfrmSetores"), ExecutaAbrirSetores);
}
