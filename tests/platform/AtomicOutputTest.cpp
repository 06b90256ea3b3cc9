// Whole-file writes: the target is replaced only by a complete new file, never by a truncated
// one, and never when it is the file being read.
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/PrivateTempFolder.h"
#include "support/TempDir.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Sorted so that comparisons do not depend on the order in which the directory is listed.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// True only when one write call takes every byte into the output's descriptor; a short write
// counts as failure.
bool Write(AtomicOutput& output, std::string_view bytes) {
    return ::write(output.fd(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

TEST(AtomicOutput, TheTargetChangesOnlyAtTheCommit) {
    test::TempDir dir;
    const fs::path target = dir / "out.mp4";
    test::WriteFileBytes(target, "earlier export");
    // Permissions unlike the usual defaults, so the check after the commit shows they carried over
    // to the replacing file.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        AtomicOutput output;
        ASSERT_TRUE(output.Begin(target)) << output.error();
        ASSERT_TRUE(Write(output, "new content"));
        EXPECT_EQ(test::ReadFileBytes(target), "earlier export") << "not before the commit";
        // The temporary file is expected in the target's own folder, not in a system temporary
        // folder.
        EXPECT_EQ(output.temporaryPath().parent_path(), dir.path());
        ASSERT_TRUE(output.Commit()) << output.error();
    }
    EXPECT_EQ(test::ReadFileBytes(target), "new content");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The only name left after the commit is the target's, so the temporary file was renamed or
    // removed, not left behind.
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.mp4"});

    // Dropped without a commit (a failed export): the target as it was, no temporary file.
    {
        AtomicOutput output;
        ASSERT_TRUE(output.Begin(target));
        ASSERT_TRUE(Write(output, "half"));
    }
    EXPECT_EQ(test::ReadFileBytes(target), "new content");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.mp4"});

    // A new file gets the permissions of a freshly created file, not the private ones of a
    // temporary file.
    AtomicOutput fresh;
    ASSERT_TRUE(fresh.Begin(dir / "fresh.bin"));
    ASSERT_TRUE(fresh.Commit());
    // umask can only be read by setting it, so it is set to zero and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "fresh.bin").c_str(), &info), 0);
    // With a usual mask of 022 this expects 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(AtomicOutput, RefusesTheSourceItselfUnderAnyName) {
    test::TempDir dir;
    const fs::path source = dir / "rec.mp4";
    test::WriteFileBytes(source, "the recording");
    fs::create_symlink(source, dir / "link.mp4");
    fs::create_hard_link(source, dir / "hard.mp4");
    fs::create_directory(dir / "sub");
    for (const fs::path& target :
         {source, dir / "link.mp4", dir / "hard.mp4", dir / "sub" / ".." / "rec.mp4"}) {
        SCOPED_TRACE(target);
        AtomicOutput byPath;
        // Each alias is refused three ways: by the source's path, by an open descriptor of the
        // source, and through CopyFileAtomically.
        EXPECT_FALSE(byPath.Begin(target, source));
        EXPECT_NE(byPath.error().find("source"), std::string::npos) << byPath.error();
        const int fd = ::open(source.c_str(), O_RDONLY);
        AtomicOutput byDescriptor;
        EXPECT_FALSE(byDescriptor.Begin(target, fd));
        ::close(fd);
        std::string error;
        EXPECT_FALSE(CopyFileAtomically(source, target, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(test::ReadFileBytes(source), "the recording");
    // Besides keeping the source intact, no refused attempt creates or removes any name in the
    // folder.
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{"hard.mp4", "link.mp4", "rec.mp4", "sub"}));
}

TEST(AtomicOutput, ALinkKeepsPointingAtTheReplacedFile) {
    test::TempDir dir;
    fs::create_directory(dir / "exports");
    test::WriteFileBytes(dir / "exports" / "real.mp4", "old");
    fs::create_symlink(dir / "exports" / "real.mp4", dir / "link.mp4");
    // Replacing through a symbolic link writes the file it points at and leaves the link as a
    // link.
    ASSERT_TRUE(ReplaceFileAtomically(dir / "link.mp4", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.mp4"));
    EXPECT_EQ(test::ReadFileBytes(dir / "exports" / "real.mp4"), "new");
}

// Pulled cards and crashes leave ".config.ini.XXXXXX" files; the next write of the same
// target removes them, but not those of a write still under way, nor other targets' files.
TEST(AtomicOutput, StaleTemporaryFilesOfTheSameTargetAreRemoved) {
    test::TempDir dir;
    const fs::path target = dir / "config.ini";
    test::WriteFileBytes(target, "[Wifi]\r\n");
    for (const char* name : {".config.ini.a1B2c3", ".config.ini.ZZZZZZ", ".other.ini.a1B2c3",
                             ".config.ini.toolong1", ".config.ini.x"})
        test::WriteFileBytes(dir / name, "left over");
    AtomicOutput underWay;
    ASSERT_TRUE(underWay.Begin(target));
    const std::string live = underWay.temporaryPath().filename().string();

    // Of the stale names, only the two with a six-character suffix after ".config.ini." go; a
    // longer or shorter suffix, another target's files and the live temporary file of underWay all
    // stay.
    ASSERT_TRUE(ReplaceFileAtomically(target, "[Wifi]\r\nap_pw=x\r\n"));
    std::vector<std::string> expected = {".config.ini.toolong1", ".config.ini.x",
                                         ".other.ini.a1B2c3", "config.ini", live};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.path()), expected);
    EXPECT_EQ(test::ReadFileBytes(target), "[Wifi]\r\nap_pw=x\r\n");
}

TEST(CopyFileAtomically, KeepsTheTimeAndLeavesTheTargetAloneOnFailure) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "rec.mp4", std::string(3 << 20, 'r'));  // several buffers
    // A time thirty hours back, well away from now, so a copy stamped with the current time would
    // fail the check.
    const auto recorded = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(dir / "rec.mp4", recorded);
    ASSERT_TRUE(CopyFileAtomically(dir / "rec.mp4", dir / "copy.mp4"));
    EXPECT_EQ(test::ReadFileBytes(dir / "copy.mp4"), test::ReadFileBytes(dir / "rec.mp4"));
    // The copy keeps the source's modification time exactly, not just to the second.
    EXPECT_EQ(fs::last_write_time(dir / "copy.mp4"), recorded);

    test::WriteFileBytes(dir / "keep.mp4", "earlier copy");
    std::string error;
    // A missing source fails, and the error names the missing file.
    EXPECT_FALSE(CopyFileAtomically(dir / "missing.mp4", dir / "keep.mp4", &error));
    EXPECT_NE(error.find("missing.mp4"), std::string::npos) << error;
    // A target in a folder that does not exist also fails, without touching the like-named file
    // elsewhere.
    EXPECT_FALSE(CopyFileAtomically(dir / "rec.mp4", dir / "no" / "keep.mp4", &error));
    EXPECT_EQ(test::ReadFileBytes(dir / "keep.mp4"), "earlier copy");
    // No temporary file survives either failure.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"copy.mp4", "keep.mp4", "rec.mp4"}));
}

TEST(PrivateTempFolder, FreshPrivateFoldersAndAClearErrorWithoutATemporaryFolder) {
    test::TempDir dir;
    // TMPDIR points at the test's folder, so the private folder is expected to be created there.
    ASSERT_EQ(::setenv("TMPDIR", dir.path().c_str(), 1), 0);
    std::string error;
    const fs::path first = CreatePrivateTempFolder("kxcard-play-", error);
    const fs::path second = CreatePrivateTempFolder("kxcard-play-", error);
    ASSERT_FALSE(first.empty()) << error;
    // Two calls with the same prefix still give distinct folders, each named with the prefix at
    // its start.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), dir.path());
    EXPECT_EQ(first.filename().string().rfind("kxcard-play-", 0), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(first.c_str(), &info), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_EQ(::setenv("TMPDIR", (dir / "missing").c_str(), 1), 0);
    // A TMPDIR naming a folder that does not exist gives an empty path and an error text rather
    // than a fallback location.
    EXPECT_TRUE(CreatePrivateTempFolder("kxcard-play-", error).empty());
    EXPECT_FALSE(error.empty());
    ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace kx
