#include "core/data/PastaImportacao.h"

#include "core/base/Processos.h"
#include "core/data/Tabelas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString ObtemPastaImportacoes() { return ObtemPastaDados() + QStringLiteral("Importacao/"); }

QString ObtemPastaTemporariaImportacao()
{
  return ObtemPastaImportacoes() + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('/');
}

void LimpaPastaTemporariaImportacao()
{
  const QFileInfoList entradas = QDir(ObtemPastaImportacoes())
                                     .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo &entrada : entradas) {
    const bool pasta = entrada.isDir() && !entrada.isSymLink();
    bool numero = false;
    const qint64 pid = entrada.fileName().toLongLong(&numero);
    if (pasta && numero && VerEsteProgramaExecutando(pid))
      continue;
    if (pasta)
      QDir(entrada.absoluteFilePath()).removeRecursively();
    else
      QFile::remove(entrada.absoluteFilePath());
  }
}
