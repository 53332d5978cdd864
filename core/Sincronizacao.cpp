#include "core/Sincronizacao.h"

// The central tables these routines read are filled by the maintenance
// screens; until those exist there is nothing to pull.
void CorrigeCotacao() {}
void AlteraCodigoAcoes() {}
void AtuSetoresAcoes() {}
void AtuTrocaSetores() {}
void AtuLinksAcoes() {}
void AtuParamLinksAcoes() {}
void VerificaParamLinks() {}
