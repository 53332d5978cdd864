#pragma once
// The signed-in user's bold marks, loaded into the lists the indicator grids
// look their rows up in.

// Refills g_lis_acoes_negrito with the user's bold stocks, by code.
void CarregaAcoesNegrito();
// Refills g_lis_setores_negrito with the user's bold sectors, by code.
void CarregaSetoresNegrito();
