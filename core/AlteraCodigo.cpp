/*
 * Defines the routine with an empty body: a call changes no row.
 */
#include "core/AlteraCodigo.h"

void AlteraCodigo(const QString &, const QString &, const QString &) {}
