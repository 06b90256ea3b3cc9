/*
 * Tests index recovery for AVI files whose idx1 is missing, as left by a recording cut short.
 * ValidAVI on such a file rebuilds the index from the movi chunks, writes it and brings the RIFF
 * and movi sizes up to date, or keeps the index in memory when the file is read-only.
 * ReadAviHeaders, RecoverAVI and RebuildAviIndexInMemory are also called directly. Each rebuilt
 * index is compared entry by entry with the one the test-file builder records, across padded and
 * unpadded layouts, key-frame detection, truncated and malformed chunks, counts beyond 16 bits and
 * a repair interrupted at each of its writes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "containers/AviReader.h"
#include "containers/AviRecover.h"
#include "containers/AviTestFiles.h"
#include "platform/AtomicFile.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/WriteProtection.h"

namespace kx {
namespace {

using test::TestAvi;

std::string Id(const AviIndexEntry& e) {
    return std::string(e.chunkId, 4);
}

// Compares id, flags, offset and size of every entry; the size assertion returns first, so the
// loop never indexes past either vector.
void ExpectSameEntries(const std::vector<AviIndexEntry>& actual,
                       const std::vector<AviIndexEntry>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(Id(actual[i]), Id(expected[i])) << what << " entry " << i;
        EXPECT_EQ(actual[i].flags, expected[i].flags) << what << " entry " << i;
        EXPECT_EQ(actual[i].offset, expected[i].offset) << what << " entry " << i;
        EXPECT_EQ(actual[i].size, expected[i].size) << what << " entry " << i;
    }
}

// A cut-short file: no idx1 and the header sizes of an earlier moment.
TestAvi CutShort(int frames) {
    // Leaves out idx1 and writes stale RIFF and movi sizes, 600 and 40, instead of the real ones.
    TestAvi avi = test::TwoCameraAvi(frames);
    avi.withIndex = false;
    avi.riffSize = 600;  // refreshed long ago: ends inside the movi list
    avi.moviSize = 40;
    return avi;
}

TEST(RecoverAvi, RebuildsTheIndexOfACutShortFileAndBringsItsSizesUpToDate) {
    test::TempDir dir;
    // Both the camera's unpadded layout and the padded one must yield the builder's index.
    for (bool padded : {false, true}) {
        TestAvi avi = CutShort(23);
        avi.padOddChunks = padded;
        std::vector<AviIndexEntry> expected;
        const std::string bytes = avi.Build(&expected);
        const auto path = dir / "cut.avi";
        test::WriteFileBytes(path, bytes);

        AVIFILEINFO info;
        ASSERT_EQ(ValidAVI(path, info), 1) << padded;
        EXPECT_TRUE(info.repaired);
        ExpectSameEntries(info.index, expected, padded ? "padded" : "camera");
        // Key frames by the 0x67 rule: every tenth frame of each camera.
        int keys = 0;
        for (const AviIndexEntry& e : info.index) keys += e.flags == kAviKeyFrame;
        // 23 frames per camera give key frames 0, 10 and 20, three for each of two cameras: 6.
        EXPECT_EQ(keys, 6);

        // The data before the index is untouched; the sizes now describe the file.
        const std::string repaired = test::ReadFileBytes(path);
        // moviPosition is the first byte after the 'movi' FourCC, so the movi size field sits 8
        // bytes before it and the list's data ends at moviPosition + moviLength.
        const std::size_t moviEnd = static_cast<std::size_t>(info.moviPosition) + info.moviLength;
        const std::size_t moviSizeField = static_cast<std::size_t>(info.moviPosition) - 8;
        // Everything from byte 12 up to the movi size field, and from after that field to the end
        // of movi, must be byte-identical. Only the RIFF size at byte 4, the movi size field and
        // what follows movi may change.
        EXPECT_EQ(repaired.compare(12, moviSizeField - 12, bytes, 12, moviSizeField - 12), 0);
        EXPECT_EQ(repaired.compare(moviSizeField + 4, moviEnd - moviSizeField - 4, bytes,
                                   moviSizeField + 4, moviEnd - moviSizeField - 4),
                  0);
        EXPECT_EQ(Le32(reinterpret_cast<const std::uint8_t*>(repaired.data()) + 4),
                  repaired.size() - 8);
        // The movi size counts the 4-byte 'movi' FourCC as well as the chunks, hence moviLength +
        // 4.
        EXPECT_EQ(
            Le32(reinterpret_cast<const std::uint8_t*>(repaired.data()) + info.moviPosition - 8),
            info.moviLength + 4);

        // The next open finds the index and writes nothing.
        AVIFILEINFO again;
        ASSERT_EQ(ValidAVI(path, again), 1);
        EXPECT_FALSE(again.repaired);
        ExpectSameEntries(again.index, expected, "reopened");
        EXPECT_EQ(test::ReadFileBytes(path), repaired);
    }
}

TEST(RecoverAvi, OtherPlayersReadTheRepairedFile) {
    test::TempDir dir;
    // ffprobe must read every packet of each stream through the rebuilt index: 31 for each camera
    // and for the sound, and 4 in the last stream.
    TestAvi avi = CutShort(31);
    const auto path = dir / "cut.avi";
    test::WriteFileBytes(path, avi.Build());
    AVIFILEINFO info;
    ASSERT_EQ(ValidAVI(path, info), 1);
    auto probe = test::RunProcess(test::PeerTool("ffprobe"),
                                  {"-v", "error", "-count_packets", "-show_entries",
                                   "stream=nb_read_packets", "-of", "csv=p=0", path.string()});
    EXPECT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_EQ(probe.out, "31\n31\n31\n4\n");
}

TEST(RecoverAvi, AVideoChunkWithoutStartCodeEndsTheIndex) {
    test::TempDir dir;
    TestAvi avi = CutShort(12);
    // Chunk 17 is a video chunk whose data starts with a three-byte start code instead of four, so
    // the rebuilt index keeps only the 17 chunks before it.
    avi.chunks[17].data = std::string("\0\0\1\x41rest", 8);  // a three-byte start code
    ASSERT_EQ(avi.chunks[17].id.substr(2), "dc");
    std::vector<AviIndexEntry> expected;
    const std::string bytes = avi.Build(&expected);
    expected.resize(17);
    const auto path = dir / "bad.avi";
    test::WriteFileBytes(path, bytes);
    AVIFILEINFO info;
    ASSERT_EQ(ValidAVI(path, info), 1);
    ExpectSameEntries(info.index, expected, "up to the bad chunk");
}

TEST(RecoverAvi, KeyFramesFollowTheParameterSetRule) {
    test::TempDir dir;
    TestAvi avi;
    avi.withIndex = false;
    // Only video chunks are judged, and only one starting with the 4-byte start code followed by
    // 0x67 counts as key. The IDR slice alone, the sound chunk carrying that byte and the bare
    // start code all get flags 0.
    avi.streams = {{"vids", "H264", 1, 10, 0, test::BitmapFormat(8, 8)},
                   {"auds", std::string(4, '\0'), 2, 16000, 2, test::PcmFormat(8000)}};
    avi.chunks = {{"00dc", test::VideoData(true, 9)},          {"00dc", test::VideoData(false, 9)},
                  {"00dc", std::string("\0\0\0\1\x65idr", 8)},  // an IDR slice alone: not key
                  {"01wb", std::string("\0\0\0\1\x67pcm", 8)},  // not video: never key
                  {"00dc", std::string("\0\0\0\1", 4)},         // nothing after the start code
                  {"00dc", test::VideoData(true, 5)}};
    const auto path = dir / "keys.avi";
    test::WriteFileBytes(path, avi.Build());
    AVIFILEINFO info;
    ASSERT_EQ(ValidAVI(path, info), 1);
    ASSERT_EQ(info.index.size(), 6u);
    const std::uint32_t flags[] = {kAviKeyFrame, 0, 0, 0, 0, kAviKeyFrame};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(info.index[i].flags, flags[i]) << i;
}

TEST(RecoverAvi, AChunkCutOffByTheEndOfTheFileIsLeftOut) {
    test::TempDir dir;
    TestAvi avi = CutShort(8);
    std::vector<AviIndexEntry> expected;
    std::string bytes = avi.Build(&expected);
    // Removing the last 700 bytes cuts off the final chunk, which must be left out rather than
    // indexed with its full stated size.
    bytes.resize(bytes.size() - 700);  // half of the last sound chunk
    expected.pop_back();
    const auto path = dir / "cut.avi";
    test::WriteFileBytes(path, bytes);
    AVIFILEINFO info;
    ASSERT_EQ(ValidAVI(path, info), 1);
    ExpectSameEntries(info.index, expected, "complete chunks");
}

TEST(RecoverAvi, NothingToIndexFailsWithoutWriting) {
    test::TempDir dir;
    // Zero frames leave nothing to index, so ValidAVI fails and must not change a byte of the
    // file.
    TestAvi avi = CutShort(0);
    const std::string bytes = avi.Build();
    const auto path = dir / "empty.avi";
    test::WriteFileBytes(path, bytes);
    AVIFILEINFO info;
    EXPECT_EQ(ValidAVI(path, info), 0);
    EXPECT_EQ(test::ReadFileBytes(path), bytes);
}

// Recordings of 65,536 chunks and more keep every index entry, in the rebuilt index and when
// the repaired file is opened again.
TEST(RecoverAvi, IndexCountsBeyondSixteenBitsKeepEveryEntry) {
    test::TempDir dir;
    for (const int count : {65536, 70000}) {
        SCOPED_TRACE(count);
        TestAvi avi;
        avi.withIndex = false;
        avi.streams = {{"auds", std::string(4, '\0'), 2, 16000, 2, test::PcmFormat(8000)}};
        // One audio stream of count chunks, each 2 bytes except every thousandth, which is 3, so
        // odd sizes occur; 70000 entries need more than 16 bits to count.
        avi.chunks.assign(static_cast<std::size_t>(count), {"00wb", "ab"});
        for (int i = 0; i < count; i += 1000) avi.chunks[static_cast<std::size_t>(i)].data = "odd";
        std::vector<AviIndexEntry> expected;
        const std::string bytes = avi.Build(&expected);
        const auto path = dir / "many.avi";
        test::WriteFileBytes(path, bytes);

        AVIFILEINFO info;
        ASSERT_EQ(ValidAVI(path, info), 1);
        EXPECT_EQ(info.indexCount, static_cast<std::uint32_t>(count));
        ExpectSameEntries(info.index, expected, "repaired");
        const std::string repaired = test::ReadFileBytes(path);
        // rfind finds the rebuilt idx1 at the end. Its size field must hold 16 bytes per entry,
        // for example 70000 × 16 = 1,120,000, with nothing cut to 16 bits.
        const std::size_t idx1 = repaired.rfind("idx1");
        EXPECT_EQ(Le32(reinterpret_cast<const std::uint8_t*>(repaired.data()) + idx1 + 4),
                  static_cast<std::uint32_t>(count * 16));
        AVIFILEINFO again;
        ASSERT_EQ(ValidAVI(path, again), 1);
        EXPECT_EQ(again.indexCount, static_cast<std::uint32_t>(count));
        ExpectSameEntries(again.index, expected, "reopened");
    }
}

// A repair broken off at any write (the device pulled, the disk full) leaves a file that the
// next open repairs to the same index.
TEST(RecoverAvi, ARepairBrokenOffAtAnyWriteIsRepairedTheSameWayLater) {
    test::TempDir dir;
    // Bit 0 selects the padded layout; bit 1 keeps the movi size current and sets the RIFF size to
    // a large planned value.
    for (int variant = 0; variant < 4; ++variant) {
        const bool padded = variant & 1;
        TestAvi avi = CutShort(400);  // 1240 entries: more than one block of 1024
        avi.padOddChunks = padded;
        if (variant & 2) {  // movi size up to date, RIFF size as planned: idx1 in plain view
            avi.riffSize = 0x7FFFFFF0;
            avi.moviSize.reset();
        }
        std::vector<AviIndexEntry> expected;
        const std::string bytes = avi.Build(&expected);
        const auto path = dir / "cut.avi";
        // Each pass restores the cut file and makes the failAt-th write fail, starting with the
        // first. The loop ends once a pass makes fewer than failAt + 1 writes, which means no
        // write failed.
        for (int failAt = 0;; ++failAt) {
            test::WriteFileBytes(path, bytes);
            int writes = 0;
            // The failing write stores half of its bytes, as a torn write would.
            AviWriteFunction failing = [&](std::FILE* file, std::int64_t position, const void* data,
                                           std::size_t size) {
                // writes counts every call, so failAt picks one write by its order; every other
                // write goes through unchanged.
                if (writes++ != failAt) return WriteAt(file, position, data, size);
                WriteAt(file, position, data, size / 2);
                return false;
            };
            AVIFILEINFO info;
            {
                // The scope closes the file before ValidAVI opens the same path again.
                UniqueFile file = OpenFile(path, "rb+");
                ASSERT_TRUE(file);
                ASSERT_EQ(ReadAviHeaders(file.get(), info), AviHeaderResult::kIndexMissing);
                const int result = RecoverAVI(file.get(), info, failing);
                if (writes <= failAt) {  // every write done: the repair is complete
                    EXPECT_EQ(result, 1);
                    // A complete repair of 1240 entries takes exactly six writes, so the pass with
                    // failAt 6 is the first in which nothing fails.
                    EXPECT_EQ(failAt, 6) << "marker, two blocks of entries, three sizes";
                    break;
                }
                EXPECT_EQ(result, 0) << failAt;
            }
            // Whatever the torn write left, the next open must rebuild the same index, and a third
            // open must find it written and repair nothing.
            AVIFILEINFO later;
            ASSERT_EQ(ValidAVI(path, later), 1) << "failed at write " << failAt;
            ExpectSameEntries(
                later.index, expected,
                "write " + std::to_string(failAt) + " variant " + std::to_string(variant));
            AVIFILEINFO third;
            ASSERT_EQ(ValidAVI(path, third), 1);
            EXPECT_FALSE(third.repaired) << failAt;
        }
    }
}

TEST(RecoverAvi, AFileThatCannotBeWrittenPlaysFromAnIndexBuiltInMemory) {
    test::TempDir dir;
    std::vector<AviIndexEntry> expected;
    const std::string bytes = CutShort(5).Build(&expected);
    const auto path = dir / "ro.avi";
    test::WriteFileBytes(path, bytes);
    test::WriteProtection readOnly(path);
    // The test needs a file that cannot be opened for writing and is skipped where the platform
    // cannot provide one.
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a file read-only here";
    ASSERT_FALSE(OpenFile(path, "rb+")) << "the file still accepts writes";
    AVIFILEINFO info;
    // ValidAVI still succeeds using an index built in memory, so repaired stays false and the file
    // keeps its bytes.
    EXPECT_EQ(ValidAVI(path, info), 1);
    EXPECT_FALSE(info.repaired);
    ExpectSameEntries(info.index, expected, "in memory");
    EXPECT_EQ(test::ReadFileBytes(path), bytes);
}

TEST(RecoverAvi, TheInMemoryIndexEqualsTheWrittenOne) {
    test::TempDir dir;
    std::vector<AviIndexEntry> expected;
    const std::string bytes = CutShort(17).Build(&expected);
    const auto path = dir / "cut.avi";
    test::WriteFileBytes(path, bytes);
    AVIFILEINFO info;
    {
        UniqueFile file = OpenFile(path, "rb");
        // ReadAviHeaders reports the missing index, and then the in-memory rebuild runs on a file
        // opened read-only. Its entries must equal the builder's, just as the written repairs
        // above must.
        ASSERT_EQ(ReadAviHeaders(file.get(), info), AviHeaderResult::kIndexMissing);
        ASSERT_EQ(RebuildAviIndexInMemory(file.get(), info), 1);
    }
    ExpectSameEntries(info.index, expected, "in memory");
    EXPECT_EQ(test::ReadFileBytes(path), bytes);
}

}  // namespace
}  // namespace kx
