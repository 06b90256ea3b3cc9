/*
 * Tests how removable volumes are found. The mount table is parsed into entries, including the
 * device numbers they carry, and a path is matched to the mount point that holds it. A sysfs tree
 * is read for block devices, partitions, stacking, removable flags and labels. A system provider
 * lists mounted removable file systems from these sources, while a folder list taken from an
 * option or an environment variable can stand in for real cards. Most tests build a fake /sys,
 * /dev and mountinfo in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/MountTable.h"
#include "platform/VolumeProvider.h"
#include "support/FakeSysfs.h"
#include "support/TempDir.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

TEST(MountTable, ParsesMountInfo) {
    // Of seven lines, only three survive: bad drops for having too few fields, x:1 for invalid
    // device numbers, relative for a mount point that is not absolute, and missing for lacking the
    // "-" separator.
    auto mounts = ParseMountInfo(
        "22 1 253:0 / / rw shared:1 - ext4 /dev/mapper/root rw\n"
        "30 22 0:25 / /tmp rw shared:5 master:1 propagate_from:2 - tmpfs tmpfs rw\n"
        "bad\n"
        "31 22 x:1 / /bad rw - ext4 /dev/x rw\n"
        "32 22 8:1 / relative rw - ext4 /dev/x rw\n"
        "33 22 8:1 / /missing rw ext4 /dev/x rw\n"
        "40 22 8:17 / /media/a\\040b\\134c rw - vfat /dev/sdb1 rw");
    // The /tmp line carries several optional fields before the "-", and they do not shift the
    // fields that follow.
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].major, 253u);
    EXPECT_EQ(mounts[0].source, "/dev/mapper/root");
    EXPECT_EQ(mounts[1].fsType, "tmpfs");
    // Mount points use the kernel's octal escapes, so \040 becomes a space and \134 a backslash.
    EXPECT_EQ(mounts[2].mountPoint, "/media/a b\\c");
    EXPECT_EQ(mounts[2].minor, 17u);
}

TEST(MountTable, DeviceNumbersAreTwoNumbersAroundAColon) {
    struct Case {
        std::string_view text;
        bool valid;
        unsigned major, minor;
    };
    // Both sides of the colon must be plain decimal digits and nothing else, so an empty side, a
    // sign, a space or trailing characters all make it invalid.
    const Case cases[] = {{"8:17", true, 8, 17}, {"253:0", true, 253, 0}, {"8:", false, 0, 0},
                          {":1", false, 0, 0},   {"8:1x", false, 0, 0},   {"8 :1", false, 0, 0},
                          {"-8:1", false, 0, 0}, {"8", false, 0, 0},      {"", false, 0, 0}};
    for (const Case& c : cases) {
        unsigned major = 0, minor = 0;
        EXPECT_EQ(ParseDeviceNumbers(c.text, major, minor), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(std::pair(major, minor), std::pair(c.major, c.minor)) << c.text;
        }
    }
}

TEST(MountTable, TheLongestMountPointHoldsAPath) {
    auto mounts = ParseMountInfo(
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "2 1 8:17 / /media/card rw - vfat /dev/sdb1 rw\n"
        "3 1 8:33 / /media/card rw - vfat /dev/sdc1 rw\n"  // mounted over the one before
        "4 1 8:2 / /home rw - ext4 /dev/sda2 rw\n");
    EXPECT_EQ(MountHolding(mounts, "/usr/bin"), 0);
    // Entries 1 and 2 share a mount point; the later one wins, since it is mounted over the
    // earlier.
    EXPECT_EQ(MountHolding(mounts, "/media/card/DCIM"), 2);
    // /media/card2 starts with /media/card but is outside it, since a match has to end at a path
    // boundary; it falls to the root.
    EXPECT_EQ(MountHolding(mounts, "/media/card2"), 0);
    EXPECT_EQ(MountHolding(mounts, "/home"), 3);
    // An empty table holds nothing, so -1 comes back.
    EXPECT_EQ(MountHolding({}, "/home"), -1);
    // A trailing slash on the mount point still matches.
    EXPECT_TRUE(PathIsWithin("/media/card/x", "/media/card/"));
    EXPECT_FALSE(PathIsWithin("/media/card2", "/media/card"));
    EXPECT_FALSE(PathIsWithin("/media", "/media/card"));
}

TEST(SysBlock, ReadsTheTopology) {
    test::TempDir dir;
    test::FakeMachine machine = test::BuildFakeMachine(dir.path());
    // The fake machine comes from the test support; the figures below are the ones it writes.
    BlockTopology topology = ScanBlockTopology(machine.roots);
    const BlockNode* card = topology.Find(8, 17);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->name, "sdb1");
    EXPECT_EQ(card->disk, "sdb");
    EXPECT_EQ(card->partitionNumber, 1u);
    EXPECT_EQ(card->start512, 8192u);
    // Sizes in sysfs count 512-byte sectors, so the byte size is that count times 512.
    EXPECT_EQ(card->sizeBytes, 62513152ull * 512);
    EXPECT_TRUE(card->removable);
    EXPECT_TRUE(topology.HasPartitions("sdb"));
    EXPECT_FALSE(topology.HasPartitions("mmcblk0"));
    // The device-mapper node's base disk is found through its slaves, down to the disk and not the
    // partition.
    EXPECT_EQ(topology.BaseDisks("dm-0"), std::set<std::string>{"sda"});
    EXPECT_TRUE(DiskIsRemovable(machine.roots, "mmcblk0"));   // SD card in a built-in slot
    EXPECT_FALSE(DiskIsRemovable(machine.roots, "mmcblk1"));  // eMMC
    EXPECT_FALSE(DiskIsRemovable(machine.roots, "sda"));
    EXPECT_EQ(DeviceLabel(machine.roots, "mmcblk0"), "MY CARD");
    EXPECT_EQ(DeviceLabel(machine.roots, "sda2"), "");
    // Missing roots give an empty topology, not a failure.
    EXPECT_TRUE(ScanBlockTopology(SysfsRoots{dir / "none", dir / "none"}).nodes.empty());
}

TEST(VolumeProvider, SystemVolumesAreTheMountedRemovableOnes) {
    test::TempDir dir;
    test::FakeMachine machine = test::BuildFakeMachine(dir.path());
    // Built on the fake sysfs roots and the fake mountinfo file, not the machine's own.
    SystemVolumeProvider provider(machine.roots, machine.mountInfo);
    auto volumes = provider.List();
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].root, "/media/user/KX CARD");
    // The device is reported under the fake dev root by its kernel name.
    EXPECT_EQ(volumes[0].device, (machine.roots.dev / "sdb1").string());
    EXPECT_EQ(volumes[0].label, "KX-TMQ4");
    // A readable mountinfo file yields a descriptor to watch for mount changes; a missing file
    // gives -1.
    EXPECT_GE(provider.ChangeDescriptor(), 0);
}

// A file system on a device stacked on removable disks (an encrypted card) is a removable
// volume; one that also rests on a fixed disk is not.
TEST(VolumeProvider, StackedDevicesCountByTheDisksBelow) {
    test::TempDir dir;
    test::FakeMachine machine = test::BuildFakeMachine(dir.path());
    const fs::path block = machine.roots.sys / "block";
    // Creates a block node holding a dev file and a size file, plus a removable flag only when one
    // is given; an empty flag leaves that file out.
    auto node = [&](const fs::path& folder, const std::string& numbers,
                    const std::string& removable) {
        fs::create_directories(folder);
        test::WriteFileBytes(folder / "dev", numbers + "\n");
        test::WriteFileBytes(folder / "size", "1000\n");
        if (!removable.empty()) test::WriteFileBytes(folder / "removable", removable + "\n");
    };
    // A removable disk sdd with partition sdd1.
    node(block / "sdd", "8:48", "1");
    node(block / "sdd" / "sdd1", "8:49", "");
    test::WriteFileBytes(block / "sdd" / "sdd1" / "partition", "1\n");
    // dm-1 rests only on sdd1, so it counts as removable even though its own flag is 0.
    node(block / "dm-1", "253:1", "0");
    fs::create_directories(block / "dm-1" / "slaves" / "sdd1");
    // dm-2 rests on sdd1 and also on sda2, a partition of a fixed disk, so it does not count.
    node(block / "dm-2", "253:2", "0");
    fs::create_directories(block / "dm-2" / "slaves" / "sdd1");
    fs::create_directories(block / "dm-2" / "slaves" / "sda2");
    test::WriteFileBytes(machine.mountInfo,
                         machine.mountInfoText +
                             "50 22 253:1 / /media/user/crypt rw - ext4 /dev/mapper/crypt rw\n"
                             "51 22 253:2 / /media/user/mixed rw - ext4 /dev/mapper/mixed rw\n");
    // The fake table's card comes first, followed by the crypt volume, in mount table order; the
    // mixed volume is dropped.
    auto volumes = SystemVolumeProvider(machine.roots, machine.mountInfo).List();
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].root, "/media/user/KX CARD");
    EXPECT_EQ(volumes[1].root, "/media/user/crypt");
    // The device is named by the mapper node's kernel name, not by the /dev/mapper source in the
    // mount table.
    EXPECT_EQ(volumes[1].device, (machine.roots.dev / "dm-1").string());
}

// A mount table and /sys tree of a machine with a USB card reader, an internal disk and an
// SD slot: the virtual file systems, a bind mount of a card's sub-folder, a loop device and
// a malformed line are no volumes; an SD card in a built-in slot is one.
TEST(VolumeProvider, ReadsTheMountTableAndTheRemovableFlag) {
    test::TempDir dir;
    const SysfsRoots roots{dir / "sys", dir / "dev"};
    // Creates a disk folder under sys/block with a dev file and a removable flag, plus a single
    // partition with a dev file and a partition file.
    auto blockDevice = [&](const std::string& disk, const std::string& diskNumbers,
                           const std::string& partition, const std::string& numbers,
                           const std::string& removable) {
        const fs::path diskDir = roots.sys / "block" / disk;
        fs::create_directories(diskDir / partition);
        test::WriteFileBytes(diskDir / "dev", diskNumbers + "\n");
        test::WriteFileBytes(diskDir / "removable", removable + "\n");
        test::WriteFileBytes(diskDir / partition / "dev", numbers + "\n");
        test::WriteFileBytes(diskDir / partition / "partition", "1\n");
    };
    blockDevice("sda", "8:0", "sda1", "8:1", "0");
    blockDevice("sdb", "8:16", "sdb1", "8:17", "1");
    // The flag of mmcblk0 is 0, but its device type is SD, so it counts as a card in a built-in
    // slot.
    blockDevice("mmcblk0", "179:0", "mmcblk0p1", "179:1", "0");
    fs::create_directories(roots.sys / "block" / "mmcblk0" / "device");
    test::WriteFileBytes(roots.sys / "block" / "mmcblk0" / "device" / "type", "SD\n");
    const fs::path labels = roots.dev / "disk" / "by-label";
    fs::create_directories(labels);
    fs::create_symlink("../../sdb1", labels / "KX-TMQ4");
    // Label links carry udev's escapes, so \x20 in the name is expected to come back as a space.
    fs::create_symlink("../../mmcblk0p1", labels / "MY\\x20CARD");
    const fs::path card = dir / "media card";
    fs::create_directories(card);
    fs::create_directories(dir / "sd");
    const std::string cardEscaped = (dir / "media\\040card").string();
    test::WriteFileBytes(dir / "mountinfo",
                         "22 1 0:21 / /proc rw - proc proc rw\n"
                         "30 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                         "40 30 8:17 /sub /elsewhere rw - vfat /dev/sdb1 rw\n"
                         "41 30 8:17 / " +
                             cardEscaped +
                             " rw,nosuid - vfat /dev/sdb1 rw\n"
                             "42 30 8:17 /sub /elsewhere rw - vfat /dev/sdb1 rw\n"
                             "43 30 179:1 / " +
                             (dir / "sd").string() +
                             " rw - exfat /dev/mmcblk0p1 rw\n"
                             "44 30 7:0 / /snap rw - squashfs /dev/loop0 ro\n"
                             "garbage\n");
    SystemVolumeProvider volumes(roots, dir / "mountinfo");
    std::vector<Volume> listed = volumes.List();
    // Out of the table, only the card reader's partition and the SD card survive; /proc, the fixed
    // root, the bind mounts, the loop device and the garbage line are all left out.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].root, card);
    EXPECT_EQ(listed[0].label, "KX-TMQ4");
    // The card folder is real, so its free space can be read.
    EXPECT_GT(listed[0].freeBytes, 0u);
    EXPECT_EQ(listed[1].root, dir / "sd");
    EXPECT_EQ(listed[1].label, "MY CARD");
    EXPECT_GE(volumes.ChangeDescriptor(), 0);

    // A mountinfo path that does not exist yields no volumes and no descriptor.
    SystemVolumeProvider missing(roots, dir / "none");
    EXPECT_TRUE(missing.List().empty());
    EXPECT_EQ(missing.ChangeDescriptor(), -1);
}

TEST(VolumeProvider, TheRealMachineListsWithoutFailing) {
    SystemVolumeProvider volumes;
    // Whatever the host has mounted, listing must not fail, and each volume must have a root.
    for (const Volume& volume : volumes.List()) EXPECT_FALSE(volume.root.empty());
}

TEST(VolumeProvider, FoldersActAsVolumes) {
    test::TempDir dir;
    fs::create_directory(dir / "cardA");
    fs::create_directory(dir / "cardB");
    // Empty pieces between or after colons are dropped.
    EXPECT_EQ(SplitFolderList("a::b:"), (std::vector<fs::path>{"a", "b"}));
    EXPECT_EQ(SplitFolderList("/a:/b::/c:"), (std::vector<fs::path>{"/a", "/b", "/c"}));

    const std::string list = (dir / "cardB").string() + ":" + (dir / "gone").string() + ":" +
                             (dir / "cardA").string() + "/";
    ::setenv(kVolumesVariable, list.c_str(), 1);
    // The variable is unset straight after the call so that later tests do not see it.
    auto volumes = MakeVolumeProvider()->List();
    ::unsetenv(kVolumesVariable);
    ASSERT_EQ(volumes.size(), 2u);  // a folder that does not exist is a card not inserted
    // Folders keep the order they were listed in, and each takes the folder's name as its label
    // with no device.
    EXPECT_EQ(volumes[0].root, dir / "cardB");
    EXPECT_EQ(volumes[0].label, "cardB");
    EXPECT_EQ(volumes[0].device, "");
    EXPECT_GT(volumes[0].sizeBytes, 0u);
    // The root is kept as written, trailing slash included.
    EXPECT_EQ(volumes[1].root, (dir / "cardA").string() + "/");
    EXPECT_EQ(volumes[1].label, "cardA");  // a trailing slash does not hide the name
}

TEST(VolumeProvider, FolderListFromTheOptionOrTheEnvironment) {
    test::TempDir dir;
    fs::create_directories(dir / "one");
    std::unique_ptr<VolumeProvider> fromOption =
        MakeVolumeProvider((dir / "one").string() + ":" + (dir / "two").string());
    // The option's folder list is used: two is missing, so only one is listed.
    ASSERT_EQ(fromOption->List().size(), 1u);
    EXPECT_EQ(fromOption->List()[0].label, "one");
    // A folder list has nothing to watch, so there is no change descriptor.
    EXPECT_EQ(fromOption->ChangeDescriptor(), -1);

    const char* saved = std::getenv(kVolumesVariable);
    // Copied at once, because a later setenv may overwrite the string that getenv returned.
    std::string previous = saved ? saved : "";
    setenv(kVolumesVariable, (dir / "one").c_str(), 1);
    EXPECT_EQ(MakeVolumeProvider()->List().size(), 1u);
    setenv(kVolumesVariable, "", 1);
    // A variable set to the empty string yields no volumes.
    EXPECT_TRUE(MakeVolumeProvider()->List().empty());
    // Restores the variable to how it was before the test.
    if (saved)
        setenv(kVolumesVariable, previous.c_str(), 1);
    else
        unsetenv(kVolumesVariable);
}

}  // namespace
}  // namespace kx
