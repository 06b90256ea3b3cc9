/*
 * Checks ResolveOpenTarget, which turns a path into the record folder to open and, for a recording
 * file, also into its name and extension. A card's root and its camera folder resolve to the
 * Record folder beneath them, and any other folder resolves to itself. Files named unlike a
 * recording, sidecars, missing files and an empty path are refused.
 */
#include "library/OpenTarget.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace kx {
namespace {

TEST(OpenTarget, FoldersAndRecordingsOpenAndAnythingElseDoesNot) {
    test::TempDir dir;
    const std::filesystem::path record = dir / "card" / "KX-TMQ4" / "Record";
    std::filesystem::create_directories(record);
    std::filesystem::create_directories(dir / "videos");
    for (const char* name : {"20190412_153010_NF.mp4", "rec_0001F_20190412_153010_F__.AVI",
                             "holiday.mp4", "20190412_153010_NF.gps"})
        test::WriteFileBytes(record / name, "");
    // One expected outcome per path; recording and extension stay empty when the path is a folder.
    struct Case {
        std::filesystem::path path;
        std::optional<std::filesystem::path> folder;  // empty: refused
        std::string recording = {};
        std::string extension = {};
    };
    const Case cases[] = {
        {dir / "card", record},                 // a card's root
        {dir / "card" / "KX-TMQ4", record},     // its camera folder
        {record, record},                       // the record folder
        {dir / "videos" / "", dir / "videos"},  // any folder, trailing slash
        {record / "20190412_153010_NF.mp4", record, "20190412_153010_NF", "mp4"},
        {record / "rec_0001F_20190412_153010_F__.AVI", record, "rec_0001F_20190412_153010_F__",
         "AVI"},
        {record / "holiday.mp4", std::nullopt},             // not named like a recording
        {record / "20190412_153010_NF.gps", std::nullopt},  // a sidecar
        {record / "20190412_153010_RF.mp4", std::nullopt},  // not there
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::optional<OpenTarget> target = ResolveOpenTarget(c.path);
        // Whether the path is refused must match. The fields are compared only when a target came
        // back.
        ASSERT_EQ(target.has_value(), c.folder.has_value());
        if (!target) continue;
        EXPECT_EQ(target->recordFolder, *c.folder);
        EXPECT_EQ(target->recording, c.recording);
        EXPECT_EQ(target->extension, c.extension);
    }
}

}  // namespace
}  // namespace kx
