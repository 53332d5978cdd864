#pragma once
// Profiles of a user.

#include <QString>
#include <cstdint>

// The profile's name; empty when unknown.
QString ObtemDesPerfil(int32_t idfUsuario, int32_t idfPerfil);
