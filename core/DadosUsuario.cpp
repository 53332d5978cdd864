/*
 * Defines the removal with an empty body: a call deletes nothing.
 */
#include "core/DadosUsuario.h"

void RemoveUsuarioLocal(const QString &) {}
