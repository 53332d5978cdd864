#include "companions/launcher/AlteracoesBanco.h"

void AplicaAlteracoesBanco() {}
