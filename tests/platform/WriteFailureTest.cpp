// Naming why a write failed: from the folder's state (a table, since a full card cannot be
// made here), and from real folders for the causes a test can bring about.
#include "platform/WriteFailure.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/WriteProtection.h"

namespace kx {
namespace {

TEST(WriteFailureTest, TheFolderStateNamesTheCause) {
    struct Case {
        const char* name;
        WriteTargetState state;
        WriteFailure cause;
    };
    // A state in which nothing is wrong: there is 1 << 20 bytes of room for a 4096-byte need.
    // Every case changes one field of it, so the order in which causes take precedence goes
    // untested.
    const WriteTargetState fine{true, false, true, true, 1 << 20, 4096};
    auto with = [&](auto change) {
        WriteTargetState state = fine;
        change(state);
        return state;
    };
    const Case cases[] = {
        {"folder gone", with([](auto& s) { s.folderExists = false; }), WriteFailure::kGone},
        {"read-only mount", with([](auto& s) { s.readOnlyMount = true; }),
         WriteFailure::kProtected},
        {"folder refuses", with([](auto& s) { s.folderWritable = false; }),
         WriteFailure::kProtected},
        {"file refuses", with([](auto& s) { s.fileWritable = false; }), WriteFailure::kProtected},
        {"no room", with([](auto& s) { s.availableBytes = 0; }), WriteFailure::kFull},
        {"room for less than the file", with([](auto& s) { s.availableBytes = 4095; }),
         WriteFailure::kFull},
        {"nothing to see", fine, WriteFailure::kOther},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyWriteFailure(c.state), c.cause) << c.name;
}

TEST(WriteFailureTest, RealFoldersAreSeenAsTheyAre) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "config.ini";
    // The folder for the file does not exist, so the diagnosis is kGone before anything else.
    EXPECT_EQ(DiagnoseWriteFailure(dir.path() / "gone" / "config.ini", 10), WriteFailure::kGone);
    // A writable temporary folder with room shows no cause.
    EXPECT_EQ(DiagnoseWriteFailure(file, 10), WriteFailure::kOther);
    const WriteTargetState state = InspectWriteTarget(file, 10);
    EXPECT_GE(state.neededBytes, 10u) << "whole blocks";
    EXPECT_GT(state.availableBytes, 0u);
    // Making the folder read-only may not take effect everywhere, for instance when running with
    // rights that bypass permissions, so the test checks first.
    test::WriteProtection protection(dir.path());
    if (!protection.active()) GTEST_SKIP() << "no way to protect a folder here";
    EXPECT_EQ(DiagnoseWriteFailure(file, 10), WriteFailure::kProtected);
}

}  // namespace
}  // namespace kx
