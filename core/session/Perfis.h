#pragma once
// Profiles of a user: the routines every screen shares (the profiles screen
// and the profile dialog build on them).

#include <QString>
#include <cstdint>

// The profile's name; empty when unknown.
QString ObtemDesPerfil(int32_t idfUsuario, int32_t idfPerfil);
// The signed-in user's profiles.
int ContaPerfisUsuario();
// The user's first profile (lowest IDF_PERFIL); 0 without any. The
// administrator publishes filters and parameters from it.
int32_t ObtemPrimeiroPerfil(int32_t idfUsuario);
// The main window's caption: "Velbrook - <user> - <PROFILE>", with the
// signed-in user's name unless another is given.
void MostraLegendaPrincipal(const QString &nomUsuario = QString());

// Makes p the current profile: caption, both indicator screens compute again
// (computed dates 0, remembered markets 99) and the profile's parameters. Not
// stored: the last profile reaches the system parameters at exit.
void TrocaPerfil(int32_t idfPerfil);
// With exactly two profiles, the one that is not `idfPerfil`: in mode "M"
// (g_idt_troca_perfil) it becomes current, in any other mode it is the move's
// target (g_idf_perfil_destino).
void SelecionaOutroPerfil(int32_t idfPerfil);
// The profile dialog's protocol for its openers, in mode "M" (switch) or
// "C" (choose the target of a move): fewer than two profiles tell "Nenhum
// outro perfil encontrado."; two take the other one at once; more show
// TfrmTrocaPerfil. True when a profile was switched to or chosen.
bool EscolheOutroPerfil(const QString &modo);
