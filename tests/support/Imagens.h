#pragma once
// Screenshots for a person to look at: with VELBROOK_SCREENSHOT_DIR set (a
// run under Xvfb), a test saves the widget as "<nome>.png" and the whole
// screen as "<nome>-tela.png"; without it nothing happens.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>

// The folder the screenshots go to, made, once pending paints and the window
// manager's placement have settled; empty, and nothing waited for, without
// VELBROOK_SCREENSHOT_DIR.
inline QString PastaImagensPronta()
{
  const QString dir = qEnvironmentVariable("VELBROOK_SCREENSHOT_DIR");
  if (dir.isEmpty())
    return dir;
  QDir().mkpath(dir);
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(30);
  }
  return dir;
}

inline void SalvaImagemTela(QWidget *w, const QString &nome)
{
  const QString dir = PastaImagensPronta();
  if (dir.isEmpty())
    return;
  w->grab().save(QDir(dir).filePath(nome + QStringLiteral(".png")));
  if (QScreen *s = QGuiApplication::primaryScreen())
    s->grabWindow(0).save(QDir(dir).filePath(nome + QStringLiteral("-tela.png")));
}
