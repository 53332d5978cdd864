#pragma once
// What every benchmark program sets up before its first database
// attachment: a private work folder, the embedded engine's lock folder and
// user, a HOME and a settings file of its own (the user's files are never
// read), the program's end as an exception, and a central driver that does
// not exist, so that anything reaching for the central database fails.

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <stdexcept>

class Falha : public std::runtime_error {
public:
  explicit Falha(const QString &texto) : std::runtime_error(texto.toStdString()) {}
};

class TAmbienteBench {
public:
  // `pasta` empty: a temporary folder named after `prefixo`, removed at the end.
  TAmbienteBench(const QString &pasta, const QString &prefixo);
  const QString &Pasta() const { return m_pasta; }

private:
  std::unique_ptr<QTemporaryDir> m_temporaria;
  QString m_pasta;
};

// A benchmark program's whole main: the offscreen platform unless another
// is asked for, the application, and any failure printed under the
// program's name with exit code 1.
int ExecutaProgramaBench(int argc, char **argv, const char *nome,
                         const std::function<int(const QCoreApplication &)> &corpo);
