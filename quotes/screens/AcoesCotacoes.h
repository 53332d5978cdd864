#pragma once
// The main window's quote actions: "Download Cotações" (item 10),
// "Importar Cotações" (11) and "Indicadores das Ações" (12), registered under
// their numbers by RegistraCotacoes.

void ExecutaAbrirDownload();
void ExecutaAbrirCotacoes();
