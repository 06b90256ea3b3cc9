// The rules of the sensitivity dialog's list and its acceleration samples.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera/advanced/SenFixture.h"
#include "support/TempDir.h"
#include "ui/camera/sensitivity/SenListRules.h"
#include "ui/camera/sensitivity/SenSampleList.h"

namespace kx::test {
namespace {

// Names are fed one at a time into an empty list, so the result shows only what
// InsertRecordingName's rule makes of that input order.
std::vector<std::string> Inserted(std::vector<std::string> order) {
    std::vector<std::string> names;
    for (const std::string& name : order) InsertRecordingName(names, name);
    return names;
}

TEST(SenListRules, NewestFirstAndFrontBeforeRearWhateverTheFolderOrder) {
    struct Case {
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"20240102_030405_NF", "20240102_030405_NR", "20240101_000000_EF"}},
        // A shorter name of one moment first; of equal length the front before the rear,
        // also for names ending in "S".
        {{"20240102_030405_NFS", "20240102_030405_NRS", "20240102_030405_NFSX"}},
        {{"20240103_000000_PF", "20240102_235959_IR", "20240102_000000_MF", "20240102_000000_MR"}},
    };
    // Each case is written in the expected order. A sorted copy is then run through every
    // permutation, so the insertion must give that order from any starting arrangement.
    for (const Case& c : cases) {
        std::vector<std::string> order = c.expected;
        std::sort(order.begin(), order.end());
        do {
            EXPECT_EQ(Inserted(order), c.expected);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST(SenListRules, ListsOnlyMp4FilesOfTheFolder) {
    TempDir dir;
    for (const char* file :
         {"20240101_000000_EF.mp4", "20240102_030405_NR.MP4", "20240102_030405_NF.mp4",
          "20240102_030405_N.3gf", ".mp4", "notes.txt"})
        WriteFileBytes(dir / file, "x");
    std::filesystem::create_directory(dir / "20250101_000000_NF.mp4");
    // Only files with an mp4 extension, in either case, are listed, by name without the extension
    // and newest first. The .3gf and .txt files, the bare .mp4 and the folder named like a
    // recording are left out.
    EXPECT_EQ(ListRecordingNames(dir.path().string()),
              (std::vector<std::string>{"20240102_030405_NF", "20240102_030405_NR",
                                        "20240101_000000_EF"}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListRecordingNames((dir / "missing").string()).empty());
}

TEST(SenListRules, KindLetterAndFilters) {
    struct Case {
        const char* name;
        char letter;
        bool shownAll;
        bool shownWithoutNormal;
    };
    // In these names, the letter after the second underscore is returned, even with an S after it.
    // X and the empty name are never shown.
    const Case cases[] = {
        {"20240102_030405_NF", 'N', true, false},  {"20240102_030405_NRS", 'N', true, false},
        {"20240102_030405_EF", 'E', true, true},   {"20240102_030405_IR", 'I', true, true},
        {"20240102_030405_PF", 'P', true, true},   {"20240102_030405_MFS", 'M', true, true},
        {"20240102_030405_XF", 'X', false, false}, {"", 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordingKindLetter(c.name), c.letter) << c.name;
        EXPECT_EQ(RecordingShown(c.name, {true, true, true, true}), c.shownAll) << c.name;
        EXPECT_EQ(RecordingShown(c.name, {false, true, true, true}), c.shownWithoutNormal)
            << c.name;
    }
    EXPECT_FALSE(RecordingShown("20240102_030405_IR", {true, false, true, true}));
    // The title puts a space inside each bracket around the count.
    EXPECT_EQ(RecordingCountTitle(3), "Total ( 3 )");
}

TEST(SenListRules, ThresholdNumbers) {
    // value -> handle row -> number shown at step 10
    struct Case {
        int value, row, number;
    };
    // 57 maps to row 28, which shows 5 at step 10. 54 maps to row 27, also 5, and 100 maps to row
    // 50, which shows 10.
    for (Case c : {Case{0, 0, 0}, Case{57, 28, 5}, Case{54, 27, 5}, Case{100, 50, 10}}) {
        EXPECT_EQ(HandleRowOfValue(c.value), c.row);
        EXPECT_EQ(NumberOfHandleRow(c.row, 10), c.number);
    }
    EXPECT_EQ(NumberOfHandleRow(27, 10) * 10, 50);
}

TEST(SenSampleList, ClampsAxesFromEmbeddedDataAndSidecar) {
    const std::vector<AccelRecord> records = {
        {0, {300, -300, 12}}, {100, {250, -250, -1}}, {200, {32767, -32768, 0}}};
    const std::string bytes = AccelBytes(records);
    TempDir dir;
    // The sidecar ends with a short record; the embedded data with a partial one.
    WriteFileBytes(dir / "a.3gf", bytes + "\x01\x02\x03");
    SenSampleList fromSidecar, fromRecording;
    ASSERT_TRUE(fromSidecar.AppendSidecar(dir / "a.3gf"));
    const std::string partial = bytes + "\x01\x02";
    fromRecording.AppendRecords(
        std::span(reinterpret_cast<const std::uint8_t*>(partial.data()), partial.size()));
    for (const SenSampleList* list : {&fromSidecar, &fromRecording}) {
        std::vector<AccelSample> samples = list->samples();
        ASSERT_EQ(samples.size(), 3u);
        const std::int16_t expected[3][3] = {{250, -250, 12}, {250, -250, -1}, {250, -250, 0}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(samples[i].time, records[i].time);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(samples[i].axis[axis], expected[i][axis]) << i << " " << axis;
        }
    }
    SenSampleList missing;
    // A missing sidecar returns false and adds nothing.
    EXPECT_FALSE(missing.AppendSidecar(dir / "missing.3gf"));
    EXPECT_EQ(missing.size(), 0u);
}

TEST(SenSampleList, HandsDueSamplesOnceAndSeeks) {
    const std::string bytes =
        AccelBytes({{0, {1, 0, 0}}, {100, {2, 0, 0}}, {200, {3, 0, 0}}, {300, {4, 0, 0}}});
    SenSampleList list;
    list.AppendRecords(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    std::vector<int> shown;
    auto show = [&](const AccelSample& sample) { shown.push_back(sample.axis[0]); };
    list.TakeDue(150, show);
    list.TakeDue(150, show);
    // Times up to 150 hand over the samples at 0 and 100. The second call at 150 hands nothing
    // new, because each sample is handed only once.
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
    list.TakeDue(200, show);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
    list.SeekTo(100);
    // SeekTo puts the cursor on the first sample not earlier than the time. So 100 lands on index
    // 1, 150 on index 2 (time 200), and 5000 on 4, one past the last.
    EXPECT_EQ(list.cursor(), 1u);
    list.SeekTo(150);
    EXPECT_EQ(list.cursor(), 2u);
    list.SeekTo(5000);
    EXPECT_EQ(list.cursor(), 4u);
    list.SeekTo(0);
    shown.clear();
    // After seeking back to 0, the first sample is handed again.
    list.TakeDue(0, show);
    EXPECT_EQ(shown, (std::vector<int>{1}));
}

}  // namespace
}  // namespace kx::test
