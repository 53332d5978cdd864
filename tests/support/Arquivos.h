#pragma once
// Files a test lays out or reads back.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

// The bytes of a file; empty when it cannot be read.
inline QByteArray LeArquivo(const QString &caminho)
{
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The SHA-256 of a file's bytes: whether a step left the file as it was.
inline QByteArray ResumoArquivo(const QString &caminho)
{
  return QCryptographicHash::hash(LeArquivo(caminho), QCryptographicHash::Sha256);
}

// `bytes` as the whole file, its folder made, executable by its owner when
// asked; a file that cannot be written whole fails the test.
inline void GravaArquivo(const QString &caminho, const QByteArray &bytes, bool executavel = false)
{
  ASSERT_TRUE(QDir().mkpath(QFileInfo(caminho).absolutePath())) << caminho.toStdString();
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size()) << caminho.toStdString();
  f.close();
  if (executavel)
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}
