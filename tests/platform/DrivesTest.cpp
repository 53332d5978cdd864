/*
 * Checks mount table parsing and USB detection against a fake system tree rather than the real
 * machine. Each test fills a FakeSysTree, points Drives at its root through usaRaiz, and only then
 * queries.
 */
#include "platform/Drives.h"

#include "tests/platform/FakeSysTree.h"

#include <gtest/gtest.h>

namespace {

class DrivesTest : public ::testing::Test {
protected:
  // The root set by usaRaiz outlasts the test body; resetting it here also covers a test that a
  // failed ASSERT ends early.
  void TearDown() override { Drives::usaRaiz(QString()); }
};

TEST_F(DrivesTest, ReadsTheMountTableWithItsEscapes)
{
  FakeSysTree tree;
  // Octal escapes stand for characters in folder names: \040 is a space, \134 a backslash, \011 a
  // tab. The blank last line adds no entry, hence four.
  tree.setMounts("proc /proc proc rw,nosuid 0 0\n"
                 "/dev/sda2 / ext4 rw,relatime 0 0\n"
                 "/dev/sdb1 /media/ana/MEU\\040PEN vfat rw 0 0\n"
                 "/dev/sdc1 /media/ana/a\\134b\\011c vfat rw 0 0\n"
                 "\n");
  Drives::usaRaiz(tree.root());
  const QList<Drives::Montagem> montagens = Drives::Montagens();
  ASSERT_EQ(montagens.size(), 4);
  EXPECT_EQ(montagens[0].dispositivo.toStdString(), "proc");
  EXPECT_EQ(montagens[1].pasta.toStdString(), "/");
  EXPECT_EQ(montagens[2].dispositivo.toStdString(), "/dev/sdb1");
  EXPECT_EQ(montagens[2].pasta.toStdString(), "/media/ana/MEU PEN");
  EXPECT_EQ(montagens[3].pasta.toStdString(), "/media/ana/a\\b\tc");

  Drives::usaRaiz(tree.root() + QStringLiteral("/nada"));
  EXPECT_TRUE(Drives::Montagens().isEmpty());
}

TEST_F(DrivesTest, TellsUsbDevicesFromTheOthers)
{
  // The root's own name holds "usb": only the device path may count.
  FakeSysTree tree(QStringLiteral("usb-XXXXXX"));
  tree.addBlockDevice(QStringLiteral("sdb1"), kUsbPartition);
  tree.addBlockDevice(QStringLiteral("sda2"), kSataPartition);
  tree.addBlockDevice(QStringLiteral("nvme0n1p2"), kNvmePartition);
  // Relative to dev/disk/by-label, ../../sdb1 leads to dev/sdb1, so the label must answer as USB
  // too.
  tree.link(QStringLiteral("../../sdb1"), QStringLiteral("dev/disk/by-label/PEN"));
  Drives::usaRaiz(tree.root());

  struct Case { const char *dispositivo; int tipo; };
  // sdz9 was never added, and a bare "sdb1" stays unknown although /dev/sdb1 is USB.
  const Case cases[] = {
      {"/dev/sdb1", Drives::BusTypeUsb},     {"/dev/disk/by-label/PEN", Drives::BusTypeUsb},
      {"/dev/sda2", Drives::BusTypeUnknown}, {"/dev/nvme0n1p2", Drives::BusTypeUnknown},
      {"/dev/sdz9", Drives::BusTypeUnknown}, {"tmpfs", Drives::BusTypeUnknown},
      {"sdb1", Drives::BusTypeUnknown},      {"", Drives::BusTypeUnknown},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Drives::TipoBarramento(QString::fromUtf8(c.dispositivo)), c.tipo) << c.dispositivo;
}

}  // namespace
