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

inline void SalvaImagemTela(QWidget *w, const QString &nome)
{
  const QString dir = qEnvironmentVariable("VELBROOK_SCREENSHOT_DIR");
  if (dir.isEmpty())
    return;
  QDir().mkpath(dir);
  // Let pending paints and the window manager's placement settle first.
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(30);
  }
  w->grab().save(QDir(dir).filePath(nome + QStringLiteral(".png")));
  if (QScreen *s = QGuiApplication::primaryScreen())
    s->grabWindow(0).save(QDir(dir).filePath(nome + QStringLiteral("-tela.png")));
}
