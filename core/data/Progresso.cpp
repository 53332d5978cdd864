#include "core/data/Progresso.h"

namespace {

AvisosProgresso &avisos()
{
  static AvisosProgresso a;
  return a;
}

// The installed notice, when there is one; false without it.
template <class Aviso, class... Args>
bool avisa(Aviso AvisosProgresso::*aviso, Args &&...args)
{
  const Aviso &f = avisos().*aviso;
  if (!f)
    return false;
  f(std::forward<Args>(args)...);
  return true;
}

}  // namespace

void DefineAvisosProgresso(AvisosProgresso novos) { avisos() = std::move(novos); }

void AvisaSituacao(const QString &texto) { avisa(&AvisosProgresso::Situacao, texto); }
void AvisaRepintura() { avisa(&AvisosProgresso::Repinta); }
void AvisaReexibicao() { avisa(&AvisosProgresso::Reexibe); }
void AvisaEncerramento() { avisa(&AvisosProgresso::Encerra); }

void AvisaAndamento(const QString &texto, int percentual)
{
  if (!avisa(&AvisosProgresso::Andamento, texto, percentual))
    AvisaSituacao(texto);
}
