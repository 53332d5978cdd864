#pragma once
// Mounted filesystems and the bus their block device sits on, read from
// /proc/self/mounts and the /sys device tree. Drives have no letters here: a
// drive is known by the folder it is mounted on.

#include <QList>
#include <QString>

namespace Drives {

// The bus types the programs tell apart (numbered as the storage bus types
// the stored data and callers use).
inline constexpr int BusTypeUnknown = 0;
inline constexpr int BusTypeUsb = 7;

struct Montagem {
  QString dispositivo;  // "/dev/sdb1", "tmpfs", ...
  QString pasta;        // "/media/ana/PEN"
};

// The mounted filesystems in mount order; empty when the table is unreadable.
QList<Montagem> Montagens();

// Bus type of a block device given by path ("/dev/sdb1"): BusTypeUsb when
// the device hangs below a USB controller, BusTypeUnknown otherwise (also for
// anything that is not a block device).
int TipoBarramento(const QString &device);

// Tests: read "proc/self/mounts", "dev/..." and "sys/class/block/..." below
// `root` instead of the system's. Empty brings back "/".
void usaRaiz(const QString &root);

}  // namespace Drives
