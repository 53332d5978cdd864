#pragma once
// The main window's quote actions: "Download Cotações" (item 10),
// "Importar Cotações" (11), "Indicadores das Ações" (12) and "Indicadores dos
// Setores" (13), registered under their numbers by RegistraCotacoes.

void ExecutaAbrirDownload();
void ExecutaAbrirCotacoes();
void ExecutaAbrirCotacoesSetores();
