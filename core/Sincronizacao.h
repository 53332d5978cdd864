#pragma once
// Pulling the installation into step with the central database after a quote
// import, and the split detection that follows it.

// Price corrections published centrally, applied once.
void CorrigeCotacao();
// Stock-code changes published centrally, applied once.
void AlteraCodigoAcoes();
// Sector renames and stock-to-sector assignments.
void AtuSetoresAcoes();
// Stocks moved between sectors.
void AtuTrocaSetores();
// The stocks' links and the links' parameters (users without maintenance
// rights only).
void AtuLinksAcoes();
void AtuParamLinksAcoes();
// Checks the link parameters (users with maintenance rights).
void VerificaParamLinks();
