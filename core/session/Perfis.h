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
