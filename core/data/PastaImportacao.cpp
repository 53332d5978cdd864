#include "core/data/PastaImportacao.h"

#include "core/data/Tabelas.h"

#include <QDir>

QString ObtemPastaTemporariaImportacao() { return ObtemPastaDados() + QStringLiteral("Importacao/"); }

void LimpaPastaTemporariaImportacao()
{
  QDir pasta(ObtemPastaTemporariaImportacao());
  if (pasta.exists())
    pasta.removeRecursively();
}
