/*
 * Tests ExportAVI, which copies a second range of a source recording into a new AVI holding the
 * chosen cameras and, optionally, the sound. Each test builds a source with the test-file builder,
 * parses it with ValidAVI and keeps it open read-only. Outputs are parsed again, and their chunk
 * payloads, located through the parsed index, are compared with the builder's own chunk list.
 * Further tests cover ranges and key frames, rejected requests, failed exports leaving every file
 * as it was, and ffprobe and ffmpeg reading an export of an encoded demo recording without errors.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "containers/AviExport.h"
#include "containers/AviReader.h"
#include "containers/AviTestFiles.h"
#include "demo/AviDemo.h"
#include "platform/AtomicFile.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

// The chunk data of one source stream, in file order.
std::vector<std::string> StreamChunks(const test::TestAvi& avi, const std::string& id) {
    std::vector<std::string> out;
    for (const auto& c : avi.chunks)
        if (c.id == id) out.push_back(c.data);
    return out;
}

// Reads payloads straight from the output's bytes. Index offsets count from the 'movi' FourCC, 4
// bytes before moviPosition, so a chunk's data starts at moviPosition + offset + 4, just past its
// 8-byte header.
std::vector<std::string> OutputChunks(const std::filesystem::path& path, const AVIFILEINFO& info,
                                      const std::string& id) {
    const std::string bytes = test::ReadFileBytes(path);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < info.indexCount; ++i) {
        const AviIndexEntry& e = info.index[i];
        if (std::string(e.chunkId, 4) == id)
            out.push_back(
                bytes.substr(static_cast<std::size_t>(info.moviPosition) + e.offset + 4, e.size));
    }
    return out;
}

// Shared fixture: a 40-frame two-camera source written to a temporary directory, its parsed info,
// and the file opened for reading as ExportAVI expects.
struct Source {
    test::TempDir dir;
    test::TestAvi avi = test::TwoCameraAvi(40);
    AVIFILEINFO info;
    UniqueFile file;
    Source() {
        test::WriteFileBytes(dir / "src.avi", avi.Build());
        EXPECT_EQ(ValidAVI(dir / "src.avi", info), 1);
        file = OpenFile(dir / "src.avi", "rb");
    }
};

TEST(ExportAvi, WholeTwoStreamFileWithTheRearChosenWritesTheRearAndTheSound) {
    Source src;
    const auto out = src.dir / "rear.avi";
    // After the file, output path and info come the start and end seconds and three switches:
    // sound, first camera and other camera. Here the call asks for the sound and the rear camera
    // over 0 to 4 s.
    ASSERT_EQ(ExportAVI(src.file.get(), out, src.info, 0, 4, true, false, true), 1);
    AVIFILEINFO info;
    ASSERT_EQ(ValidAVI(out, info), 1);
    EXPECT_EQ(info.streamCount, 2);
    EXPECT_TRUE(IsFourCC(info.streamHeaders[0].fccType, "vids"));
    EXPECT_TRUE(IsFourCC(info.streamHeaders[1].fccType, "auds"));
    // The exported rear camera is renumbered to stream 0 and the sound to stream 1, with payloads
    // unchanged.
    EXPECT_EQ(OutputChunks(out, info, "00dc"), StreamChunks(src.avi, "01dc"));
    EXPECT_EQ(OutputChunks(out, info, "01wb"), StreamChunks(src.avi, "02wb"));
    EXPECT_EQ(info.index[0].flags, kAviKeyFrame);

    // Both cameras and no sound.
    const auto both = src.dir / "both.avi";
    // With both cameras chosen, the streams keep their numbers and no sound stream is written.
    ASSERT_EQ(ExportAVI(src.file.get(), both, src.info, 0, 4, false, true, true), 1);
    AVIFILEINFO bothInfo;
    ASSERT_EQ(ValidAVI(both, bothInfo), 1);
    EXPECT_EQ(bothInfo.streamCount, 2);
    EXPECT_EQ(OutputChunks(both, bothInfo, "00dc"), StreamChunks(src.avi, "00dc"));
    EXPECT_EQ(OutputChunks(both, bothInfo, "01dc"), StreamChunks(src.avi, "01dc"));
}

// 10 frames a second, frame k shown at k x 100 ms. A range is whole seconds and starts at the
// key frame at or before its start, whichever camera gives the time; the sound follows it.
TEST(ExportAvi, RangesStartAtAKeyFrameAndSpanWholeSeconds) {
    // The end is inclusive: a range covers frames start×10 up to (end+1)×10. The start moves back
    // to the last key frame at or before it, and the end is cut at the end of the recording. With
    // a key every 15 frames, 2 to 3 s starts at frame 20, moves back to the key at 15 and runs to
    // frame 39, giving 25 frames.
    struct Case {
        int keyEvery;
        int start, end;
        int firstFrame, frames;  // in the source; 0 frames: the export fails
    } cases[] = {
        {10, 0, 0, 0, 10},   {10, 1, 2, 10, 20}, {10, 2, 2, 20, 10},
        {10, 3, 10, 30, 10}, {15, 1, 1, 0, 20},  // the key frame before 1 s is frame 0
        {15, 2, 3, 15, 25},  {10, 4, 4, 0, 0},   // the recording ends before 4 s
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const test::TestAvi avi = test::TwoCameraAvi(40, c.keyEvery);
        test::WriteFileBytes(dir / "src.avi", avi.Build());
        AVIFILEINFO source;
        ASSERT_EQ(ValidAVI(dir / "src.avi", source), 1);
        UniqueFile file = OpenFile(dir / "src.avi", "rb");
        for (bool rear : {false, true}) {
            SCOPED_TRACE(testing::Message() << "key every " << c.keyEvery << ", " << c.start << "-"
                                            << c.end << (rear ? " rear" : " front"));
            const auto out = dir / "part.avi";
            // The sound is requested together with exactly one camera, which becomes stream 00dc
            // in the output.
            ASSERT_EQ(ExportAVI(file.get(), out, source, c.start, c.end, true, !rear, rear),
                      c.frames > 0 ? 1 : 0);
            if (c.frames == 0) continue;
            AVIFILEINFO info;
            ASSERT_EQ(ValidAVI(out, info), 1);
            const auto all = StreamChunks(avi, rear ? "01dc" : "00dc");
            const std::vector<std::string> expected(all.begin() + c.firstFrame,
                                                    all.begin() + c.firstFrame + c.frames);
            EXPECT_EQ(OutputChunks(out, info, "00dc"), expected);
            EXPECT_EQ(info.index[0].flags, kAviKeyFrame) << "the first frame is a key frame";
            const auto sound = StreamChunks(avi, "02wb");
            const auto soundOut = OutputChunks(out, info, "01wb");
            // These sources hold one sound chunk per frame, so the exported sound must start at
            // the same frame as the picture and match its count.
            ASSERT_EQ(soundOut.size(), static_cast<std::size_t>(c.frames));
            EXPECT_EQ(soundOut.front(), sound[static_cast<std::size_t>(c.firstFrame)]);
        }
    }
}

TEST(ExportAvi, FailuresAreReportedAndNeverReadOutsideTheSource) {
    Source src;
    // An output directory that does not exist, and a request with sound but no camera, both fail.
    EXPECT_EQ(
        ExportAVI(src.file.get(), src.dir / "no" / "x.avi", src.info, 0, 4, true, true, false), 0);
    EXPECT_EQ(ExportAVI(src.file.get(), src.dir / "none.avi", src.info, 0, 4, true, false, false),
              0);

    // The rear camera is requested from info that lists one video stream, with stream 1
    // overwritten by the text stream's header, so there is no second camera to export.
    AVIFILEINFO oneVideo = src.info;
    oneVideo.videoStreamCount = 1;
    oneVideo.streamHeaders[1] = oneVideo.streamHeaders[3];  // the only other stream is text
    EXPECT_EQ(ExportAVI(src.file.get(), src.dir / "o.avi", oneVideo, 0, 4, true, false, true), 0);

    AVIFILEINFO damaged = src.info;
    damaged.index[5].size = 0x7FFFFFF0;  // beyond the file: nothing may be allocated or read
    damaged.index[9].offset = 0xFFFFFFF0;
    EXPECT_EQ(ExportAVI(src.file.get(), src.dir / "d.avi", damaged, 0, 4, true, true, true), 0);
}

// A failed export leaves no file and an earlier file of the output's name as it was; the
// source itself (by name, through a link or a second name) is never an output.
TEST(ExportAvi, AFailedExportChangesNoFile) {
    Source src;
    const std::string original = test::ReadFileBytes(src.dir / "src.avi");
    std::filesystem::create_symlink(src.dir / "src.avi", src.dir / "link.avi");
    std::filesystem::create_hard_link(src.dir / "src.avi", src.dir / "second.avi");
    test::WriteFileBytes(src.dir / "earlier.avi", "earlier export");
    AVIFILEINFO damaged = src.info;
    damaged.index[40].size = 0x7FFFFFF0;  // a read failure half-way
    // Every case must fail: the source by its own name, through a symbolic link or a hard link; no
    // camera chosen; an index entry 40 that fails partway through; and a range starting after the
    // recording ends.
    struct Case {
        const char* output;
        const AVIFILEINFO* info;
        int start, end;
        bool first, other;
    } cases[] = {
        {"src.avi", &src.info, 0, 4, true, false},
        {"link.avi", &src.info, 1, 2, false, true},
        {"second.avi", &src.info, 0, 4, true, true},
        {"earlier.avi", &src.info, 0, 4, false, false},
        {"earlier.avi", &damaged, 0, 4, true, true},
        {"earlier.avi", &src.info, 50, 60, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output << " " << c.start << "-" << c.end);
        EXPECT_EQ(ExportAVI(src.file.get(), src.dir / c.output, *c.info, c.start, c.end, true,
                            c.first, c.other),
                  0);
    }
    EXPECT_TRUE(test::ReadFileBytes(src.dir / "src.avi") == original) << "the source was changed";
    EXPECT_EQ(test::ReadFileBytes(src.dir / "earlier.avi"), "earlier export");
    // Only src, link, second and earlier remain, so no failed export leaves a partial or temporary
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(src.dir.path()),
                            std::filesystem::directory_iterator()),
              4);
}

// The independent check: what ffmpeg makes of an export of a real H.264 recording.
TEST(ExportAvi, FfmpegDecodesAnExportOfAnEncodedRecording) {
    test::TempDir dir;
    AviDemoOptions options;
    options.seconds = 3;
    options.width = 96;
    options.height = 64;
    std::string error;
    const auto source = dir / "rec1_0001_20190412_090000_F_N.avi";
    ASSERT_TRUE(WriteAviDemoRecording(source, options, error)) << error;
    AVIFILEINFO info;
    ASSERT_EQ(ValidAVI(source, info), 1);
    UniqueFile file = OpenFile(source, "rb");
    // The demo writes 30 frames a second with a key frame every 30, so each whole second adds
    // exactly 30 video and 30 sound packets. The 0 to 3 s range of the 3-second recording gives
    // 90; a single second gives 30.
    struct Range {
        int start, end;
        const char* streams;  // what ffprobe reads
    } ranges[] = {
        {0, 3, "h264,96,90\npcm_s16le,90\n"},
        {1, 1, "h264,96,30\npcm_s16le,30\n"},
        {1, 2, "h264,96,60\npcm_s16le,60\n"},
        {2, 2, "h264,96,30\npcm_s16le,30\n"},
    };
    for (const Range& range : ranges)
        for (bool rear : {false, true}) {
            SCOPED_TRACE(testing::Message() << range.start << "-" << range.end);
            const auto out = dir / (rear ? "rear.avi" : "front.avi");
            ASSERT_EQ(ExportAVI(file.get(), out, info, range.start, range.end, true, !rear, rear),
                      1);
            // ffprobe counts the packets of each stream and prints codec, width and count as
            // comma-separated lines; the sound line has no width.
            auto probe = test::RunProcess(
                test::PeerTool("ffprobe"),
                {"-v", "error", "-count_packets", "-show_entries",
                 "stream=codec_name,width,nb_read_packets", "-of", "csv=p=0", out.string()});
            EXPECT_EQ(probe.exitCode, 0);
            EXPECT_EQ(probe.err, "");
            EXPECT_EQ(probe.out, range.streams);
            // Decoding every frame into the null muxer must produce no error output.
            auto decode = test::RunProcess(test::PeerTool("ffmpeg"),
                                           {"-v", "error", "-i", out.string(), "-f", "null", "-"});
            EXPECT_EQ(decode.exitCode, 0);
            EXPECT_EQ(decode.err, "") << "decoding errors in " << out;
        }
}

}  // namespace
}  // namespace kx
