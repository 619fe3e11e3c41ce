// The drive list's volumes, read from a mount table.

#include <QTest>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>

#include "host/linux/MountedVolumes.h"
#include "support/TreeBuilder.h"

using vorandelix::host::MountedVolumes;
using vorandelix::host::Volume;

class MountTableTests : public QObject {
  Q_OBJECT

 private slots:
  void parse();
  void realFileSystems_data();
  void realFileSystems();
  void volumes();
  void mountThatHangs();
};

void MountTableTests::parse() {
  const auto entries = vorandelix::host::ParseMountTable(
      "/dev/sda1 / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw 0 0\n"
      "\n"
      "broken-line\n"
      "/dev/sdb1 /media/My\\040Stick vfat rw 0 0\n"
      "//server/share /mnt/back\\134slash cifs rw 0 0");
  QCOMPARE(entries.size(), std::size_t{4});
  QCOMPARE(QString::fromStdString(entries[0].root), QStringLiteral("/"));
  QCOMPARE(QString::fromStdString(entries[1].type), QStringLiteral("proc"));
  QCOMPARE(QString::fromStdString(entries[2].root), QStringLiteral("/media/My Stick"));
  QCOMPARE(QString::fromStdString(entries[3].root), QStringLiteral("/mnt/back\\slash"));
  QCOMPARE(QString::fromStdString(entries[3].device), QStringLiteral("//server/share"));
}

void MountTableTests::realFileSystems_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<bool>("real");
  for (const char* type : {"ext4", "xfs", "btrfs", "vfat", "exfat", "ntfs3", "fuseblk", "nfs4",
                           "cifs", "overlay", "zfs", "iso9660"}) {
    QTest::newRow(type) << type << true;
  }
  for (const char* type : {"proc", "sysfs", "tmpfs", "devtmpfs", "devpts", "cgroup2",
                           "securityfs", "mqueue", "debugfs", "autofs", ""}) {
    QTest::newRow(*type != '\0' ? type : "(empty)") << type << false;
  }
}

void MountTableTests::realFileSystems() {
  QFETCH(QString, type);
  QFETCH(bool, real);
  QCOMPARE(vorandelix::host::IsRealFileSystem(type.toStdString()), real);
}

void MountTableTests::volumes() {
  vorandelix::testing::TreeBuilder dir;
  dir.Folder("stick one").Folder("data").Folder("share").File("hosts");
  const std::string base = dir.Root();
  const std::string table = base + "/mounts";
  {
    std::ofstream out(table);
    out << "/dev/sda1 / ext4 rw 0 0\n"
        << "proc /proc proc rw 0 0\n"
        << "tmpfs " << base << "/data tmpfs rw 0 0\n"
        // Mounted over again: the later mount counts.
        << "/dev/sdc1 " << base << "/data xfs rw 0 0\n"
        << "/dev/sdb1 " << base << "/stick\\040one vfat rw 0 0\n"
        << "server:/photos " << base << "/share nfs4 rw 0 0\n"
        // A single file bound into place, as containers do.
        << "/dev/sda1 " << base << "/hosts ext4 rw 0 0\n"
        << "/dev/sdd1 " << base << "/gone ext4 rw 0 0\n"
        << "tmpfs /run/user/1000 tmpfs rw 0 0\n";
  }
  MountedVolumes mounted(table);
  // What kind of drive a volume is on is told by its file system where it
  // can be: a network share here.
  const std::vector<Volume> expected = {{"/", "ext4"},
                                        {base + "/data", "xfs"},
                                        {base + "/share", "nfs4", vorandelix::host::VolumeKind::Network},
                                        {base + "/stick one", "vfat"}};
  QVERIFY(mounted.RealVolumes() == expected);

  // The volume holding a folder, whatever its type.
  const auto holding = [&](const std::string& path) {
    return QString::fromStdString(mounted.VolumeHolding(path).root);
  };
  QCOMPARE(holding(base + "/stick one/DCIM"), QString::fromStdString(base + "/stick one"));
  QCOMPARE(holding(base + "/stick"), QStringLiteral("/"));
  QCOMPARE(holding("/run/user/1000/x"), QStringLiteral("/run/user/1000"));
  QCOMPARE(holding("/proc"), QStringLiteral("/proc"));
  QCOMPARE(holding("/home/user"), QStringLiteral("/"));

  // Without a table to read there are no volumes, and "/" holds everything.
  MountedVolumes none(base + "/no-such-table");
  QVERIFY(none.RealVolumes().empty());
  QCOMPARE(QString::fromStdString(none.VolumeHolding("/home").root), QStringLiteral("/"));
}

// A mount whose root does not answer (a share gone away) holds up neither
// the start nor the drive list: it is listed, as a mount root nearly always
// is a folder, and however often the list is read again it keeps one thread
// waiting, not one more each time. Its answer, when it comes, finds the
// volumes gone and touches nothing of theirs. (stat() on every mount root,
// on the window's thread, kept the window from showing for 16 s.)
void MountTableTests::mountThatHangs() {
  vorandelix::testing::TreeBuilder dir;
  dir.Folder("share").Folder("disk");
  const std::string base = dir.Root();
  const std::string table = base + "/mounts";
  {
    std::ofstream out(table);
    out << "server:/photos " << base << "/share fuse.sshfs rw 0 0\n"
        << "/dev/sdb1 " << base << "/disk ext4 rw 0 0\n"
        << "/dev/sdc1 " << base << "/gone ext4 rw 0 0\n";
  }
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> asked{0};
    void Open() {
      const std::lock_guard lock(mutex);
      open = true;
      opened.notify_all();
    }
  };
  auto gate = std::make_shared<Gate>();
  const std::string hung = base + "/share";
  {
    MountedVolumes mounted(table, [gate, hung](const std::string& root) {
      if (root == hung) {
        ++gate->asked;
        std::unique_lock lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
      }
      struct stat st {};
      return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    });
    // Were the list to wait for the share, the gate would open only after
    // a minute, and the list would come back after it.
    std::atomic<bool> listed{false};
    std::thread watchdog([&] {
      for (int k = 0; k < 600 && !listed; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      gate->Open();
    });
    const QStringList expected = {QString::fromStdString(base + "/disk"),
                                  QString::fromStdString(hung)};
    for (int k = 0; k < 3; ++k) {
      QStringList roots;
      for (const Volume& volume : mounted.RealVolumes()) {
        roots << QString::fromStdString(volume.root);
      }
      QVERIFY(!gate->open);
      QCOMPARE(roots, expected);
    }
    listed = true;
    watchdog.join();
    QCOMPARE(gate->asked.load(), 1);
  }
  // The volumes are gone; the thread that asked about the share comes back
  // to what it owns.
  gate->Open();
}

QTEST_GUILESS_MAIN(MountTableTests)
#include "MountTableTests.moc"
