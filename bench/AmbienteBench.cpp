#include "bench/AmbienteBench.h"

#include "core/Global.h"
#include "core/Tabelas.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>

TAmbienteBench::TAmbienteBench(const QString &pasta, const QString &prefixo) : m_pasta(pasta)
{
  if (m_pasta.isEmpty()) {
    m_temporaria = std::make_unique<QTemporaryDir>(QDir::temp().filePath(prefixo + QStringLiteral("-XXXXXX")));
    if (!m_temporaria->isValid())
      throw Falha(QStringLiteral("pasta temporária: ") + m_temporaria->errorString());
    m_pasta = m_temporaria->path();
  }
  QDir().mkpath(m_pasta);
  const QDir dir(m_pasta);
  QDir().mkpath(dir.filePath(QStringLiteral("home/Documents/Velbrook")));
  QDir().mkpath(dir.filePath(QStringLiteral("lock")));
  qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.filePath(QStringLiteral("lock"))));
  qputenv("ISC_USER", "SYSDBA");
  qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
  Settings::usePath(dir.filePath(QStringLiteral("velbrook.ini")));
  ReiniciaGlobal();
  g_dir_usuario = dir.filePath(QStringLiteral("home"));
  PreparaAmbienteFirebird();
  ProgramEnd::setHandler([](int codigo) { throw ProgramEnd::Encerrado(codigo); });
  TdtmTabelas::s_driverRemoto = QStringLiteral("QVELBROOK_SEM_CENTRAL");
}
