#include "registers/Registro.h"

#include "core/widgets/Telas.h"
#include "registers/Feriados.h"

void RegistraTelasCadastros()
{
  RegistraTela(QStringLiteral("TfrmFeriados"), [] { return new TfrmFeriados(); });
}
