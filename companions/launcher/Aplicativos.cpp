#include "companions/launcher/Aplicativos.h"

void AtualizaAplicativos(const QString &) {}

void GravaAplicativo(const QString &, const QString &, TDateTime) {}
