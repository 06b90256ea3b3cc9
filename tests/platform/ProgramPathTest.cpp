/*
 * Tests how the program's data folder and its helper programs are found from the executable's
 * path. A lng folder beside the executable wins; otherwise share/kx-tmq4 under the executable's
 * prefix is used; failing both, the executable's own folder is returned. Each case builds a small
 * tree in a fresh temporary folder and compares against paths under it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ProgramPath.h"
#include "support/TempDir.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Lays out the folders a tree has (relative to the temporary root) and an executable in it.
fs::path MakeTree(const fs::path& root, const std::vector<const char*>& folders,
                  const char* executable) {
    // create_directories makes each listed folder along with its parents; the executable is an
    // empty file, since only its location matters.
    for (const char* folder : folders) fs::create_directories(root / folder);
    test::WriteFileBytes(root / executable, "");
    return root / executable;
}

TEST(ProgramFolder, BuildTreeInstalledTreeAndBareFolder) {
    struct Case {
        const char* what;
        std::vector<const char*> folders;
        const char* executable;
        const char* expected;
    };
    for (const Case& c : {
             // Each case lists the folders to create, the executable's path and the folder
             // expected, all relative to the temporary root.
             Case{"build tree: lng beside the program",
                  {"build/bin/lng"},
                  "build/bin/kxcard",
                  "build/bin"},
             Case{"installed under a prefix",
                  {"usr/bin", "usr/share/kx-tmq4/lng"},
                  "usr/bin/KX-TMQ4_Viewer",
                  "usr/share/kx-tmq4"},
             Case{"a moved prefix",
                  {"opt/x/y/bin", "opt/x/y/share/kx-tmq4/lng"},
                  "opt/x/y/bin/kxcard",
                  "opt/x/y/share/kx-tmq4"},
             Case{"lng beside the program wins over a share folder",
                  {"p/bin/lng", "p/share/kx-tmq4/lng"},
                  "p/bin/kxcard",
                  "p/bin"},
             Case{"neither: the executable's folder, lng missing there",
                  {"lone"},
                  "lone/kxcard",
                  "lone"},
         }) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path executable = MakeTree(dir.path(), c.folders, c.executable);
        // A fresh temporary root per case, so folders from one case cannot sway another.
        EXPECT_EQ(ProgramFolder(executable), dir / c.expected);
    }
}

TEST(ProgramFolder, TheViewerUnderAnotherNameKeepsItsFullPath) {
    test::TempDir dir;
    const fs::path viewer =
        MakeTree(dir.path(), {"usr/bin", "usr/share/kx-tmq4/lng"}, "usr/bin/KX-TMQ4_Viewer");
    // Under the installed name, the viewer resolves to the share folder, as ProgramFolder does.
    EXPECT_EQ(ViewerProgramPath(viewer), dir / "usr/share/kx-tmq4");
    const fs::path renamed = dir / "usr/bin/viewer-copy";
    // Under any other name the path comes back unchanged, the executable itself rather than a
    // folder.
    EXPECT_EQ(ViewerProgramPath(renamed), renamed);
}

TEST(HelperProgram, BesideTheProgramOrInTheInstalledHelperFolder) {
    test::TempDir dir;
    const fs::path built = MakeTree(dir.path(), {"build/bin"}, "build/bin/kxcard");
    test::WriteFileBytes(dir / "build/bin/kxcard-media", "");
    // A helper sitting beside the executable is found there.
    EXPECT_EQ(HelperProgramOf(built, "kxcard-media"), dir / "build/bin/kxcard-media");

    const fs::path installed =
        MakeTree(dir.path(), {"usr/bin", "usr/libexec/kx-tmq4"}, "usr/bin/kxcard");
    test::WriteFileBytes(dir / "usr/libexec/kx-tmq4/kxcard-media", "");
    // With no helper beside the program, the libexec/kx-tmq4 folder under the prefix is searched
    // next.
    EXPECT_EQ(HelperProgramOf(installed, "kxcard-media"), dir / "usr/libexec/kx-tmq4/kxcard-media");

    // Missing everywhere: the path beside the program, so the error names a real place.
    EXPECT_EQ(HelperProgramOf(installed, "nothing"), dir / "usr/bin/nothing");
}

// The built programs find the shipped language files by this rule.
TEST(ProgramFolder, TheBuiltProgramsFindTheirLanguageFiles) {
    // Checks the actual build output rather than a temporary tree: english.dat has to be present
    // under lng in the program folder.
    EXPECT_TRUE(fs::is_regular_file(test::ProgramDir() / "lng" / "english.dat"));
}

}  // namespace
}  // namespace kx
