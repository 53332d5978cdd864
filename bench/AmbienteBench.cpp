#include "bench/AmbienteBench.h"

#include "core/base/Global.h"
#include "core/data/Tabelas.h"
#include "platform/Exception.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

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

int ExecutaProgramaBench(int argc, char **argv, const char *nome,
                         const std::function<int(const QCoreApplication &)> &corpo)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    return corpo(app);
  } catch (const Falha &e) {
    std::fprintf(stderr, "%s: %s\n", nome, e.what());
  } catch (const Exception &e) {
    std::fprintf(stderr, "%s: %s\n", nome, qPrintable(e.Message()));
  } catch (const ProgramEnd::Encerrado &) {
    std::fprintf(stderr, "%s: o programa seria encerrado\n", nome);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s: %s\n", nome, e.what());
  }
  return 1;
}
