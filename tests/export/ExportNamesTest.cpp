/*
 * Checks the export naming helpers against tables of inputs and expected outputs.
 * ProposedExportName must move a recording's time stamp forward by the chosen start second and
 * keep its suffix. RearOutputPath must derive the rear clip's path from the file name alone. The
 * text helpers must format times and minute-second values, and RecordingStart must give no value
 * for an impossible stamp.
 */
#include <gtest/gtest.h>

#include "player/ExportNames.h"

namespace kx {
namespace {

TEST(ExportNames, ProposedNamesFollowTheNewStartAndKeepTheSuffix) {
    // RecordingStart returns something that is dereferenced here and tested as false below, so it
    // yields a value only for a valid stamp.
    const std::time_t start = *RecordingStart(20240101, 120000);
    struct Case {
        int container;
        const char* name;
        int startSecond;
        bool front;
        const char* expected;
    };
    // Worked: a start second of 90 moves 120000 to 120130, and 3661 (one hour, one minute, one
    // second) moves it to 130101; the _NF or _ER suffix is kept as it was.
    const Case cases[] = {
        {kContainerMp4, "20240101_120000_NF", 0, true, "20240101_120000_NF"},
        {kContainerMp4, "20240101_120000_NF", 90, true, "20240101_120130_NF"},
        {kContainerMp4, "20240101_120000_NF", 1800, true, "20240101_123000_NF"},
        {kContainerMp4, "20240101_120000_ER", 3661, true, "20240101_130101_ER"},
        // AVI: fourth character to '0', the 10-character prefix, the stamp, camera, last.
        {kContainerAvi, "mov1_0000_20240101_120000_F_N", 0, true, "mov0_0000_20240101_120000_F_N"},
        {kContainerAvi, "mov1_0000_20240101_120000_F_N", 0, false, "mov0_0000_20240101_120000_R_N"},
        {kContainerAvi, "mov1_0000_20240101_120000_F_E", 90, true, "mov0_0000_20240101_120130_F_E"},
    };
    // The streamed name and offset label a failing case, because one loop runs every row.
    for (const Case& c : cases)
        EXPECT_EQ(ProposedExportName(c.container, c.name, start, c.startSecond, c.front),
                  c.expected)
            << c.name << " +" << c.startSecond;
}

// The rear clip is named from the file name only; the folder never takes part.
TEST(ExportNames, RearOutputIsNamedFromTheFileNameOnly) {
    struct Case {
        const char* front;
        const char* rear;
    };
    // Where the file name holds _F_ it becomes _R_; otherwise _R goes before the extension, or at
    // the end when there is none. The extension's case is kept, as with .AVI.
    const Case cases[] = {
        {"/out/mov0_0000_20240101_120000_F_N.avi", "/out/mov0_0000_20240101_120000_R_N.avi"},
        {"mov0_0000_20240101_120000_F_E.avi", "mov0_0000_20240101_120000_R_E.avi"},
        {"out3/Fx.avi", "out3/Fx_R.avi"},  // not "out3RFx.avi" beside the folder
        {"out3/a.avi", "out3/a_R.avi"},
        {"a.avi", "a_R.avi"},
        {"clip.avi", "clip_R.avi"},  // not "cRip.avi"
        {"/o_F_1/clip.mp4", "/o_F_1/clip_R.mp4"},
        {"front_F_N.AVI", "front_R_N.AVI"},
        {"noext", "noext_R"},
        {"x_R_N.avi", "x_R_N.avi"},  // already the rear camera's name: no name of its own
    };
    for (const Case& c : cases) EXPECT_EQ(RearOutputPath(c.front), c.rear) << c.front;
}

TEST(ExportNames, Texts) {
    EXPECT_EQ(StartTimeText(*RecordingStart(20240229, 235959)), "2024-02-29 23:59:59");
    // Month 13 and minute 60 both give no value.
    EXPECT_FALSE(RecordingStart(20241301, 120000));
    EXPECT_FALSE(RecordingStart(20240101, 246000));
    // Worked: 90 seconds is 1 minute 30, written with two digits each and " : " between them.
    EXPECT_EQ(MinuteSecondText(90), "01 : 30");
    // The output folder is the parent path of the chosen file.
    EXPECT_EQ(OutputFolder("/a/b/c.mp4"), std::filesystem::path("/a/b"));
}

}  // namespace
}  // namespace kx
