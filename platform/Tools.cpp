/*
 * Finds a database tool, runs it as a child process and polls it until it ends, is given up or
 * runs out of time. Executa asks Caminho for the program first and returns an untouched result
 * when there is none; a scope timer adds the run's wall time to a process-wide counter. The tool
 * folder and the wait cap are plain globals read at each call, so they must be set before the run
 * they should affect.
 */
#include "platform/Tools.h"

#include "platform/Processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>

namespace Tools {

namespace {

QString g_folder;
bool g_folderSet = false;
int g_limiteEspera = 0;
std::atomic<qint64> g_tempoFerramentasNs{0};

// Adds the lifetime of the object to the tools' time.
class TMedeFerramenta {
public:
  TMedeFerramenta() { m_relogio.start(); }
  ~TMedeFerramenta() { g_tempoFerramentasNs += m_relogio.nsecsElapsed(); }

private:
  QElapsedTimer m_relogio;
};

QString nameOf(Ferramenta f)
{
  return f == Ferramenta::Gbak ? QStringLiteral("gbak") : QStringLiteral("gfix");
}

}  // namespace

void usaPastaFerramentas(const QString &folder)
{
  g_folder = folder;
  g_folderSet = !folder.isEmpty();
}

void limitaEspera(int ms) { g_limiteEspera = ms > 0 ? ms : 0; }

qint64 TempoEmFerramentasMs() { return g_tempoFerramentasNs / 1000000; }

QString Caminho(Ferramenta ferramenta)
{
  const QString name = nameOf(ferramenta);
  if (g_folderSet) {
    QFileInfo fi(QDir(g_folder).filePath(name));
    return fi.isExecutable() ? fi.absoluteFilePath() : QString();
  }
  if (QCoreApplication::instance()) {
    QFileInfo fi(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    if (fi.isFile() && fi.isExecutable())
      return fi.absoluteFilePath();
  }
  return QStandardPaths::findExecutable(name);
}

Resultado Executa(Ferramenta ferramenta, const QStringList &argumentos, int timeoutMs,
                  void (*aoEsperar)(), bool (*interromper)())
{
  Resultado r;
  const QString program = Caminho(ferramenta);
  if (program.isEmpty())
    return r;
  const TMedeFerramenta medida;
  QProcess p;
  Processes::PreparaFilho(p);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setStandardInputFile(QProcess::nullDevice());
  // The cap only shortens a wait: with a cap of 1000, a caller's 500 stays 500 and 1800000 becomes
  // 1000.
  if (g_limiteEspera > 0 && g_limiteEspera < timeoutMs)
    timeoutMs = g_limiteEspera;
  p.start(program, argumentos);
  if (!p.waitForStarted(10000))
    return r;
  r.iniciou = true;
  int waited = 0;
  while (!p.waitForFinished(50)) {
    // waitForFinished also returns false when the process is already over; the state tells that
    // from a mere lapse of 50 ms.
    if (p.state() == QProcess::NotRunning)
      break;
    waited += 50;
    if (aoEsperar)
      aoEsperar();
    const bool desistiu = interromper && interromper();
    if (desistiu || waited >= timeoutMs) {
      p.kill();
      p.waitForFinished(5000);
      r.saida = QString::fromLocal8Bit(p.readAll());
      r.codigoSaida = -1;
      (desistiu ? r.interrompido : r.esgotouTempo) = true;
      return r;
    }
  }
  r.saida = QString::fromLocal8Bit(p.readAll());
  // A crash has no usable exit code, so it reads as -1 and ok() stays false.
  r.codigoSaida = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

}  // namespace Tools
