#pragma once
// A made-up root with the mount table and the /sys links of block devices,
// for the drive lookups (Drives::usaRaiz).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <unistd.h>

class FakeSysTree {
public:
  explicit FakeSysTree(const QString &templateName = QString())
      : m_dir(templateName.isEmpty() ? QDir::tempPath() + QStringLiteral("/sys-XXXXXX")
                                     : QDir::tempPath() + QLatin1Char('/') + templateName)
  {
    QDir(m_dir.path()).mkpath(QStringLiteral("proc/self"));
    QDir(m_dir.path()).mkpath(QStringLiteral("sys/class/block"));
    QDir(m_dir.path()).mkpath(QStringLiteral("dev"));
  }

  QString root() const { return m_dir.path(); }

  void setMounts(const QByteArray &table)
  {
    QFile file(m_dir.filePath(QStringLiteral("proc/self/mounts")));
    file.open(QIODevice::WriteOnly);
    file.write(table);
  }

  // A block device `name` whose device folder is `devicePath` below sys/,
  // linked from sys/class/block the way the kernel links it (relative).
  void addBlockDevice(const QString &name, const QString &devicePath)
  {
    QDir(m_dir.path()).mkpath(QStringLiteral("sys/") + devicePath);
    link(QStringLiteral("../../") + devicePath, QStringLiteral("sys/class/block/") + name);
  }

  // A symbolic link `path` (below the root) pointing at `target`.
  void link(const QString &target, const QString &path)
  {
    const QString full = m_dir.filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(full).constData());
  }

private:
  QTemporaryDir m_dir;
};

// Device folders as the kernel lays them out.
inline const QString kUsbPartition = QStringLiteral(
    "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1");
inline const QString kSataPartition = QStringLiteral(
    "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2");
inline const QString kNvmePartition =
    QStringLiteral("devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p2");
