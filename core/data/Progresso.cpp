#include "core/data/Progresso.h"

namespace {

AvisosProgresso &avisos()
{
  static AvisosProgresso a;
  return a;
}

}  // namespace

void DefineAvisosProgresso(AvisosProgresso novos) { avisos() = std::move(novos); }

void AvisaSituacao(const QString &texto)
{
  if (avisos().Situacao)
    avisos().Situacao(texto);
}

void AvisaRepintura()
{
  if (avisos().Repinta)
    avisos().Repinta();
}

void AvisaReexibicao()
{
  if (avisos().Reexibe)
    avisos().Reexibe();
}

void AvisaEncerramento()
{
  if (avisos().Encerra)
    avisos().Encerra();
}

void AvisaAndamento(const QString &texto, int percentual)
{
  if (avisos().Andamento)
    avisos().Andamento(texto, percentual);
  else
    AvisaSituacao(texto);
}
