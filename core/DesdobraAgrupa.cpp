/*
 * The four routines have empty bodies: calling them changes no data and shows nothing.
 */
#include "core/DesdobraAgrupa.h"

void AplicaDesdobraAgrupa(const QString &, const QString &, const QString &, const QString &, const QString &,
                          const QString &)
{
}
void DetectaDesdobraAgrupa() {}
void GravaDesdobraAgrupa(const QString &) {}
void MostraDesdobraAgrupa() {}
