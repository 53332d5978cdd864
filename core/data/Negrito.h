#pragma once
// The signed-in user's bold marks, loaded into the lists the indicator grids
// look their rows up in. Each change is one statement on the shared local
// query, committed at once; the lists are changed first, so a failing
// statement leaves the change in memory and raises to the caller.

#include <QString>

// Refills g_lis_acoes_negrito with the user's bold stocks, by code.
void CarregaAcoesNegrito();
// Refills g_lis_setores_negrito with the user's bold sectors, by code.
void CarregaSetoresNegrito();

// Adds the stock to g_lis_acoes_negrito and stores its mark. The caller tests
// the list first: a second call for the same code adds it again.
void InsereAcaoNegrito(const QString &cod_acao);
// Takes the stock out of g_lis_acoes_negrito and deletes its mark.
void RemoveAcaoNegrito(const QString &cod_acao);

// Stores or deletes a sector's mark; the caller keeps g_lis_setores_negrito
// up to date itself.
void InsereSetorNegrito(const QString &cod_setor);
void RemoveSetorNegrito(const QString &cod_setor);
