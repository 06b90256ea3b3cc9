#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "MediaFixture.h"
#include "Mp4Fixture.h"
#include "containers/MediaFile.h"
#include "containers/Mp4Writer.h"
#include "containers/SampleCursor.h"
#include "platform/ByteOrder.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

using test::ParsedPair;

std::vector<std::uint32_t> Words(const std::string& table) {
    std::vector<std::uint32_t> words;
    for (std::size_t at = 0; at + 4 <= table.size(); at += 4)
        words.push_back(GetU32(reinterpret_cast<const std::uint8_t*>(table.data() + at)));
    return words;
}

// The payload of the first box of the given type found by a plain search.
std::string FindBox(const std::string& bytes, const char (&type)[5]) {
    std::size_t at = bytes.find(type, 4);
    if (at == std::string::npos) return {};
    std::uint32_t size = GetU32(reinterpret_cast<const std::uint8_t*>(bytes.data() + at - 4));
    return bytes.substr(at + 4, size - 8);
}

std::uint64_t FixedClock() {
    return 3700000000ull;
}

TEST(Mp4Writer, TablesOfANode) {
    MP4MBOX_NODE node;
    ASSERT_TRUE(CreateFixedSizeTrak(node, 4, true));
    // 0, 33, 67, 100 ms: two contiguous samples, then each on its own.
    ASSERT_TRUE(AddSample(node, 0, 10, 1000, true, true));
    ASSERT_TRUE(AddSample(node, 33, 20, 1010, false, true));
    ASSERT_TRUE(AddSample(node, 67, 30, 2000, false, true));
    ASSERT_TRUE(AddSample(node, 100, 40, 3000, true, true));
    EXPECT_EQ(Words(node.stsz), (std::vector<std::uint32_t>{10, 20, 30, 40}));
    EXPECT_EQ(Words(node.stco), (std::vector<std::uint32_t>{1000, 2000, 3000}));
    EXPECT_EQ(Words(node.stss), (std::vector<std::uint32_t>{1, 4}));

    MP4FILE description{};
    description.kvrh.kvvi = {
        {}, 1, kCodecAvc1, 64, 48, 2, {{std::string("\x67\x64\x00\x1f", 4)}, {"\x68"}}};
    std::string moov = BuildMoov(node, nullptr, description, std::nullopt, FixedClock());
    // Each sample lasts until the next; the last repeats the delta before it.
    EXPECT_EQ(Words(FindBox(moov, "stts")),
              (std::vector<std::uint32_t>{0, 3, 1, 33, 1, 34, 2, 33}));
    // One chunk run per change of samples per chunk.
    EXPECT_EQ(Words(FindBox(moov, "stsc")), (std::vector<std::uint32_t>{0, 2, 1, 2, 1, 2, 1, 1}));
    EXPECT_EQ(description.moov.mvhd.duration, 133u);
    EXPECT_EQ(description.moov.mvhd.timescale, 1000u);
    // avcC built from the parameter sets, profile and level taken from the SPS.
    EXPECT_EQ(FindBox(moov, "avcC"),
              std::string("\x01\x64\x00\x1f\xff\xe1\x00\x04\x67\x64\x00\x1f\x01\x00\x01\x68", 16));
    EXPECT_EQ(FindBox(moov, "edts"), "");

    // Fewer than two configuration strings cannot make an avcC.
    description.kvrh.kvvi.configs.pop_back();
    EXPECT_EQ(BuildMoov(node, nullptr, description, std::nullopt, FixedClock()), "");
}

TEST(Mp4Writer, SingleSampleTracksAndLateAudio) {
    MP4MBOX_NODE video, audio;
    ASSERT_TRUE(CreateFixedSizeTrak(video, 1, true));
    ASSERT_TRUE(CreateFixedSizeTrak(audio, 1, false));
    AddSample(video, 0, 10, 100, true, true);
    AddSample(audio, 20, 10, 200, false, false);
    MP4FILE description{};
    description.kvrh.kvvi = {{}, 1, kCodecHvc1, 64, 48, 3, {{"\x40\x01"}, {"\x42\x01"}, {""}}};
    description.kvrh.kvso = {{}, 2, kCodecMp4a, 1, 16, 22050, 0, {}};
    std::string moov = BuildMoov(video, &audio, description, std::nullopt, FixedClock());
    std::size_t audioTrak = moov.find("soun");
    ASSERT_NE(audioTrak, std::string::npos);
    EXPECT_EQ(Words(FindBox(moov, "stts")), (std::vector<std::uint32_t>{0, 1, 1, 33}));
    std::string audioPart = moov.substr(audioTrak);
    EXPECT_EQ(Words(FindBox(audioPart, "stts")), (std::vector<std::uint32_t>{0, 1, 1, 128}));
    // The audio starts 20 ms after the origin: an empty edit says so.
    EXPECT_EQ(Words(FindBox(moov.substr(moov.find("trak", moov.find("trak") + 4)), "elst")),
              (std::vector<std::uint32_t>{0, 2, 20, 0xFFFFFFFF, 0x10000, 128, 0, 0x10000}));
    // hvcC: the fixed head, three arrays (VPS 32, SPS 33, empty string typed 32).
    std::string hvcc = FindBox(moov, "hvcC");
    ASSERT_EQ(hvcc.size(), 22u + 1 + 7 + 7 + 5);
    EXPECT_EQ(hvcc[22], 3);
    EXPECT_EQ(std::uint8_t(hvcc[23]), 32);
    EXPECT_EQ(std::uint8_t(hvcc[30]), 33);
    EXPECT_EQ(std::uint8_t(hvcc[37]), 32);
    // esds: AAC-LC, 22050 Hz (index 7), one channel.
    std::string esds = FindBox(moov, "esds");
    ASSERT_EQ(esds.size(), 31u);
    EXPECT_EQ(esds.substr(4, 3), std::string("\x03\x19\x00", 3));
    EXPECT_EQ(esds.substr(24, 4), std::string("\x05\x02\x13\x88", 4));
    EXPECT_EQ(esds.substr(28, 3), std::string("\x06\x01\x02", 3));
    EXPECT_EQ(moov.find("stss", audioTrak), std::string::npos);
}

TEST(Mp4Writer, KeyFramesPerCodec) {
    struct Case {
        std::uint32_t codec;
        std::string sample;
        bool key;
    } cases[] = {
        {kCodecAvc1, std::string("\0\0\0\x10\x65", 5), true},
        {kCodecAvc1, std::string("\0\0\0\x10\x41", 5), false},
        {kCodecAvc1, std::string("\0\0\0\x10", 4), false},
        {kCodecHvc1, std::string("\0\0\0\x10\x26\x01", 6), true},
        {kCodecHvc1, std::string("\0\0\0\x10\x28\x01", 6), false},
        {kCodecMp4v, std::string("\0\0\0\0\x01\xB6\x10\0\0\0\0\0", 12), false},  // not aligned
        {kCodecMp4v, std::string("\0\0\x01\xB6\x10\0\0\0", 8), true},
        {kCodecMp4v, std::string("\0\0\x01\xB6\x50\0\0\0", 8), false},
        {kCodecS263, std::string("\0\0\x01\xB6\x10\0\0\0", 8), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsKeyFrame(c.codec, c.sample), c.key) << c.codec;
}

// The writer's recording is read back by our reader with the sample tables it wrote, and by
// ffprobe/ffmpeg without a single error.
TEST(Mp4Writer, RecordingReadsBackAndDecodesCleanly) {
    KX_REQUIRE_PEERS();
    for (bool hevc : {false, true}) {
        test::TempDir dir;
        auto path = dir / "rec.mp4";
        demo::RecordingSpec spec;
        spec.video = &test::SmallVideo(hevc);
        spec.audio = &test::SmallAudio();
        spec.startTimeMs = 1555083010000ull;
        test::WriteSmallRecording(path, spec);
        ParsedPair pair;
        ASSERT_EQ(ValidMP4(path, pair.files, false), 1);
        const MP4FILE& mp4 = pair.files[0];
        EXPECT_EQ(mp4.sttm.startTime, 1555083010000ull);
        EXPECT_EQ(mp4.kvnm.version, 3);
        EXPECT_EQ(mp4.kvrh.kvvi.codecId, hevc ? kCodecHvc1 : kCodecAvc1);
        EXPECT_EQ(mp4.kvrh.kvso.codecId, kCodecMp4a);
        EXPECT_EQ(GetDurationSeconds(mp4), 3);
        const TRAKBOX& video = *mp4.moov.trak[0];
        ASSERT_EQ(video.stsz.sampleCount, spec.video->samples.size());
        EXPECT_EQ(video.stss.entryCount, 3u);
        auto file = DiskFile::Open(path, DiskFile::Mode::kRead);
        std::string bytes = test::ReadFileBytes(path);
        SampleCursor cursor{};
        for (std::size_t i = 0; i < spec.video->samples.size(); ++i) {
            SampleInfo info;
            ASSERT_EQ(NextSample(cursor, info, *file, video, mp4.moov.mvhd), 1);
            ASSERT_EQ(bytes.substr(info.offset, info.size), spec.video->samples[i]) << i;
            ASSERT_EQ(info.time, spec.video->timesMs[i]) << i;
            // The sample record in front of it.
            ASSERT_EQ(GetU32(reinterpret_cast<const std::uint8_t*>(bytes.data() + info.offset - 8)),
                      info.size);
        }
        EXPECT_EQ(test::PeerDecodeErrors(path), "");
        EXPECT_EQ(test::PeerFrameCount(path, "v:0"), int(spec.video->samples.size()));
        EXPECT_EQ(test::PeerPacketCount(path, "a:0"), int(spec.audio->frames.size()));
    }
}

struct ExportResult {
    int ok = 0;
    int videoSamples = 0, audioSamples = 0;
    std::uint64_t firstAudioTime = 0;
    std::string firstAudio;  // bytes of the first exported audio sample
    std::string bytes;
};

ExportResult RunExport(const std::filesystem::path& source, const std::filesystem::path& out,
                       int start, int end, bool withSound) {
    ExportResult result;
    ParsedPair pair;
    if (ValidMP4(source, pair.files, true) != 1) return result;
    auto file = DiskFile::Open(source, DiskFile::Mode::kRead);
    result.ok = ExportMP4(*file, start, out, pair.files[0], end, withSound, 0, FixedClock);
    if (!result.ok) return result;
    ParsedPair written;
    if (ValidMP4(out, written.files, false) != 1) {
        result.ok = 0;
        return result;
    }
    for (const auto& track : written.files[0].moov.trak) {
        if (!track) continue;
        if (track->hdlr.handlerType == FourCC("vide"))
            result.videoSamples = int(track->stsz.sampleCount);
        if (track->hdlr.handlerType == FourCC("soun")) {
            result.audioSamples = int(track->stsz.sampleCount);
            auto outFile = DiskFile::Open(out, DiskFile::Mode::kRead);
            SampleCursor cursor{};
            SampleInfo info;
            NextSample(cursor, info, *outFile, *track, written.files[0].moov.mvhd);
            result.firstAudioTime = info.time;
            result.firstAudio = test::ReadFileBytes(out).substr(info.offset, info.size);
        }
    }
    result.bytes = test::ReadFileBytes(out);
    return result;
}

TEST(Mp4Export, Ranges) {
    KX_REQUIRE_PEERS();
    test::TempDir dir;
    auto source = dir / "src.mp4";
    demo::RecordingSpec spec;
    spec.audio = &test::SmallAudio();
    spec.startTimeMs = 1000000;
    test::WriteSmallRecording(source, spec);
    const auto& video = test::SmallVideo();
    const auto& audio = test::SmallAudio();
    struct Case {
        int start, end;
        int videoSamples;
        int firstAudio;  // index in the source of the first exported audio frame
    } cases[] = {
        {0, 100, 90, 0},   // the whole recording: the end past it stops at the last sample
        {0, 0, 30, 0},     // the first second: samples up to 999 ms, none past it
        {1, 100, 60, 16},  // from the key frame at 1000 ms; audio before it (< 1024 ms) skipped
        {2, 2, 30, 32},    // from 2000 ms to the last sample (2966 ms)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end);
        auto out = dir / "out.mp4";
        ExportResult result = RunExport(source, out, c.start, c.end, true);
        ASSERT_EQ(result.ok, 1);
        EXPECT_EQ(result.videoSamples, c.videoSamples);
        // Sound starts at the first frame at or after the first picture, at its own distance.
        EXPECT_EQ(result.firstAudio, audio.frames[c.firstAudio]);
        EXPECT_EQ(result.firstAudioTime,
                  audio.timesMs[c.firstAudio] - 1000u * std::min(c.start, 2));
        // The exported start time is the source's plus the first key frame's time.
        ParsedPair pair;
        ValidMP4(out, pair.files, false);
        EXPECT_EQ(pair.files[0].sttm.startTime, 1000000u + 1000u * std::min(c.start, 2));
        EXPECT_STREQ(pair.files[0].kvnm.name, "KX-TMQ4");
        EXPECT_EQ(pair.files[0].kvrh.kvvi.configs.size(), video.parameterSets.size());
        EXPECT_EQ(test::PeerDecodeErrors(out), "");
        EXPECT_EQ(test::PeerFrameCount(out, "v:0"), result.videoSamples);
    }
    // Without sound: one track, no kvso.
    ExportResult silent = RunExport(source, dir / "silent.mp4", 0, 1, false);
    ASSERT_EQ(silent.ok, 1);
    EXPECT_EQ(silent.audioSamples, 0);
    EXPECT_EQ(silent.bytes.find("kvso"), std::string::npos);
}

// The vendor text keeps its one leading space through exports of exports.
TEST(Mp4Export, TheVendorTextKeepsOneLeadingSpace) {
    KX_REQUIRE_PEERS();
    test::TempDir dir;
    std::filesystem::path source = dir / "src.mp4";
    test::WriteSmallRecording(source, demo::RecordingSpec{});
    ParsedPair original;
    ASSERT_EQ(ValidMP4(source, original.files, false), 1);
    const std::string text = original.files[0].cprt.text;
    ASSERT_EQ(text.rfind(" ", 0), 0u) << text;
    for (int round = 1; round <= 3; ++round) {
        std::filesystem::path out = dir / ("out" + std::to_string(round) + ".mp4");
        ASSERT_EQ(RunExport(source, out, 0, 1, false).ok, 1);
        ParsedPair written;
        ASSERT_EQ(ValidMP4(out, written.files, false), 1);
        EXPECT_EQ(std::string(written.files[0].cprt.text), text) << "export " << round;
        source = out;
    }
}

TEST(Mp4Export, LaterLayoutSourceAndSecondMovie) {
    KX_REQUIRE_PEERS();
    test::TempDir dir;
    auto source = dir / "later.mp4";
    demo::RecordingSpec spec;
    spec.audio = &test::SmallAudio();
    spec.laterLayout = true;
    spec.gps2Records = std::string(96, '\x01');
    test::WriteSmallRecording(source, spec);
    auto out = dir / "out.mp4";
    ExportResult result = RunExport(source, out, 0, 1, true);
    ASSERT_EQ(result.ok, 1);
    // No sample records and no kvrh; kvnm of version 4; the avcC copied from the source.
    EXPECT_EQ(result.bytes.find("kvrh"), std::string::npos);
    ParsedPair pair;
    ASSERT_EQ(ValidMP4(out, pair.files, false), 1);
    EXPECT_EQ(pair.files[0].kvnm.version, 4);
    EXPECT_EQ(pair.files[0].newFormat, 1);
    ParsedPair sourcePair;
    ValidMP4(source, sourcePair.files, false);
    // The same configuration (the copies differ only in the 8 bytes that follow the box).
    const auto& written = pair.files[0].moov.trak[0]->stsd.PSampleEntry[0].config;
    const auto& original = sourcePair.files[0].moov.trak[0]->stsd.PSampleEntry[0].config;
    ASSERT_EQ(written.box.size, original.box.size);
    EXPECT_TRUE(std::equal(written.pParameterSetNALUnit.begin(),
                           written.pParameterSetNALUnit.end() - 8,
                           original.pParameterSetNALUnit.begin()));
    auto file = DiskFile::Open(out, DiskFile::Mode::kRead);
    SampleCursor cursor{};
    SampleInfo info;
    NextSample(cursor, info, *file, *pair.files[0].moov.trak[0], pair.files[0].moov.mvhd);
    EXPECT_EQ(result.bytes.substr(info.offset, info.size), test::SmallVideo().samples[0]);
    EXPECT_EQ(test::PeerDecodeErrors(out), "");

    // A file holding two movies: the second one is exported by appending it to the output.
    auto twoMovies = dir / "two.mp4";
    std::string first = test::ReadFileBytes(out);
    test::WriteFileBytes(twoMovies, first + first);
    ParsedPair both;
    ASSERT_EQ(ValidMP4(twoMovies, both.files, true), 1);
    ASSERT_EQ(both.files[1].moov.moov.pos, first.size() + pair.files[0].moov.moov.pos);
    auto appended = dir / "appended.mp4";
    auto twoFile = DiskFile::Open(twoMovies, DiskFile::Mode::kRead);
    ASSERT_EQ(ExportMP4(*twoFile, 0, appended, both.files[0], 100, true, 0, FixedClock), 1);
    std::uint64_t firstLength = std::filesystem::file_size(appended);
    ASSERT_EQ(ExportMP4(*twoFile, 0, appended, both.files[1], 100, true, first.size(), FixedClock),
              1);
    ParsedPair check;
    ASSERT_EQ(ValidMP4(appended, check.files, true), 1);
    ASSERT_TRUE(check.files[1].moov.trak[0]);
    // The second movie's chunk offsets count from its own ftyp.
    std::string all = test::ReadFileBytes(appended);
    MemoryFile memory(all);
    SampleCursor second{};
    NextSample(second, info, memory, *check.files[1].moov.trak[0], check.files[1].moov.mvhd);
    EXPECT_EQ(all.substr(firstLength + info.offset, info.size), test::SmallVideo().samples[0]);
}

// An export onto its own source, a range outside the recording and a failed write never
// touch a file that is there: the output is written aside and put in place only when whole.
TEST(Mp4Export, FailuresLeaveTheSourceAndAnEarlierOutputAsTheyWere) {
    test::TempDir dir;
    auto source = dir / "src.mp4";
    demo::RecordingSpec spec;
    spec.audio = &test::SmallAudio();
    test::WriteSmallRecording(source, spec);
    const std::string original = test::ReadFileBytes(source);
    std::filesystem::create_symlink(source, dir / "link.mp4");
    test::WriteFileBytes(dir / "earlier.mp4", "earlier export");
    ParsedPair pair;
    ASSERT_EQ(ValidMP4(source, pair.files, true), 1);
    auto file = DiskFile::Open(source, DiskFile::Mode::kRead);
    struct Case {
        const char* output;
        int start, end;
    } cases[] = {
        {"src.mp4", 1, 2},      // the source itself
        {"link.mp4", 0, 2},     // the source through a link
        {"earlier.mp4", 4, 5},  // starts after the 3-second recording has ended
        {"earlier.mp4", 50, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output << " " << c.start << "-" << c.end);
        EXPECT_EQ(
            ExportMP4(*file, c.start, dir / c.output, pair.files[0], c.end, true, 0, FixedClock),
            0);
    }
    // A movie whose video cannot start (its sync table lists no sample) fails late, after
    // the output was opened.
    ParsedPair noKey;
    ASSERT_EQ(ValidMP4(source, noKey.files, true), 1);
    noKey.files[0].moov.trak[0]->stss.entryCount = 0;
    EXPECT_EQ(ExportMP4(*file, 0, dir / "earlier.mp4", noKey.files[0], 2, true, 0, FixedClock), 0);

    EXPECT_TRUE(test::ReadFileBytes(source) == original) << "the source was changed";
    EXPECT_EQ(test::ReadFileBytes(dir / "earlier.mp4"), "earlier export");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"earlier.mp4", "link.mp4", "src.mp4"}));
}

// The dialog's export of a recording: ranges inside the recording only, the whole one with
// sound copied as it is, any other written; the result always a file FFmpeg reads.
TEST(Mp4Export, RecordingRangesAreCheckedBeforeAnythingIsWritten) {
    KX_REQUIRE_PEERS();
    test::TempDir dir;
    auto source = dir / "src.mp4";
    demo::RecordingSpec spec;
    spec.audio = &test::SmallAudio();
    test::WriteSmallRecording(source, spec);
    ParsedPair pair;
    ASSERT_EQ(ValidMP4(source, pair.files, true), 1);
    ASSERT_EQ(GetDurationSeconds(pair.files[0]), 3);
    struct Case {
        int from, to;
        bool withSound;
        bool ok, copied;
    } cases[] = {
        {0, 3, true, true, true},   {0, 3, false, true, false},   {1, 2, true, true, false},
        {2, 2, true, true, false},  {50, 60, true, false, false}, {3, 3, true, false, false},
        {0, 4, true, false, false}, {2, 1, true, false, false},   {-1, 2, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to << (c.withSound ? "" : " silent"));
        const auto out = dir / "out.mp4";
        test::WriteFileBytes(out, "earlier export");
        RecordingExport result =
            ExportMp4Recording(source, pair.files, c.from, c.to, c.withSound, out, FixedClock);
        EXPECT_EQ(result.ok, c.ok) << result.error;
        if (!c.ok) {
            EXPECT_NE(result.error.find("range"), std::string::npos) << result.error;
            EXPECT_EQ(test::ReadFileBytes(out), "earlier export");
            continue;
        }
        EXPECT_EQ(result.copied, c.copied);
        if (c.copied) {
            EXPECT_EQ(test::ReadFileBytes(out), test::ReadFileBytes(source));
        }
        ParsedPair written;
        EXPECT_EQ(ValidMP4(out, written.files, false), 1);
        EXPECT_EQ(test::PeerDecodeErrors(out), "");
    }
}

TEST(Mp4Export, NoKeyFrameInRangeLeavesNoOutput) {
    test::TempDir dir;
    auto source = dir / "src.mp4";
    demo::RecordingSpec spec;
    test::WriteSmallRecording(source, spec);
    ParsedPair pair;
    ASSERT_EQ(ValidMP4(source, pair.files, true), 1);
    pair.files[0].moov.trak[0]->stss.entryCount = 0;  // the sync table lists no sample
    auto file = DiskFile::Open(source, DiskFile::Mode::kRead);
    EXPECT_EQ(ExportMP4(*file, 0, dir / "out.mp4", pair.files[0], 2, true, 0, FixedClock), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mp4"));
}

// A sample table longer than its chunk table places the samples past the last chunk at that
// chunk's offset again: the copy stops once it would hold more bytes than the source file.
TEST(Mp4Export, TablesPlacingMoreBytesThanTheFileLeaveNoOutput) {
    test::TempDir dir;
    auto source = dir / "src.mp4";
    demo::RecordingSpec spec;
    test::WriteSmallRecording(source, spec);
    ParsedPair pair;
    ASSERT_EQ(ValidMP4(source, pair.files, true), 1);
    TRAKBOX& video = *pair.files[0].moov.trak[0];
    video.stsz.sampleSize = 16;
    video.stsz.sampleCount = 200000;
    auto file = DiskFile::Open(source, DiskFile::Mode::kRead);
    EXPECT_EQ(ExportMP4(*file, 0, dir / "out.mp4", pair.files[0], 2, true, 0, FixedClock), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mp4"));
}

// Movies another program wrote (no summary, no sample records, a 1000 timescale) are cut like
// the camera's: from the key frame at or before the start through the end second.
TEST(Mp4Export, ForeignMovieRanges) {
    KX_REQUIRE_PEERS();
    test::TempDir dir;
    auto makeMovie = [&](const std::string& name, int keyInterval, bool withSound) {
        const auto path = dir / name;
        std::vector<std::string> arguments = {
            "-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=30"};
        if (withSound) arguments.insert(arguments.end(), {"-f", "lavfi", "-i", "sine"});
        arguments.insert(arguments.end(),
                         {"-t", "4", "-c:v", "libx264", "-bf", "0", "-g",
                          std::to_string(keyInterval), "-video_track_timescale", "1000"});
        if (withSound) arguments.insert(arguments.end(), {"-c:a", "aac"});
        arguments.push_back(path.string());
        EXPECT_EQ(test::RunProcess("/usr/bin/ffmpeg", arguments).exitCode, 0);
        return path;
    };
    const auto everySecond = makeMovie("second.mp4", 30, false);
    const auto withSound = makeMovie("sound.mp4", 30, true);
    const auto everyOneAndAHalf = makeMovie("longer.mp4", 45, false);
    struct Case {
        std::filesystem::path source;
        int start, end;
        int videoSamples;
    } cases[] = {
        {everySecond, 0, 0, 30},      {everySecond, 1, 2, 60},
        {everySecond, 3, 3, 30},      {withSound, 0, 1, 60},
        {withSound, 2, 3, 60},        {everyOneAndAHalf, 2, 2, 45},  // from the key frame at 1.5 s
        {everyOneAndAHalf, 3, 3, 30},                                // from the key frame at 3 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.filename() << " " << c.start << "-" << c.end);
        const auto out = dir / "out.mp4";
        ExportResult result = RunExport(c.source, out, c.start, c.end, true);
        ASSERT_EQ(result.ok, 1);
        EXPECT_EQ(result.videoSamples, c.videoSamples);
        EXPECT_EQ(result.audioSamples > 0, c.source == withSound);
        EXPECT_EQ(test::PeerDecodeErrors(out), "");
        EXPECT_EQ(test::PeerFrameCount(out, "v:0"), c.videoSamples);
        ParsedPair written;
        ASSERT_EQ(ValidMP4(out, written.files, false), 1);
        const TRAKBOX& video = *written.files[0].moov.trak[0];
        ASSERT_GE(video.stss.entryCount, 1u);
        auto file = DiskFile::Open(out, DiskFile::Mode::kRead);
        std::uint8_t first[4];
        ASSERT_TRUE(file->Read(std::uint64_t(video.stss.box.pos) + 8, first, 4));
        EXPECT_EQ(GetU32(first), 1u) << "the first sample is a key frame";
    }
}

// Each video packet's presentation time less its decode time, in ms, in decode order, with
// whether it is a key frame.
struct PacketOrder {
    std::vector<long> shownLater;
    std::vector<bool> key;
};

PacketOrder ReadPacketOrder(const std::filesystem::path& movie) {
    auto probe = test::RunProcess(
        "/usr/bin/ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                             "packet=pts_time,dts_time,flags", "-of", "csv=p=0", movie.string()});
    PacketOrder order;
    for (const std::string& line : test::OutputLines(probe.out)) {
        double pts = 0, dts = 0;
        char flags[8] = {};
        if (std::sscanf(line.c_str(), "%lf,%lf,%7s", &pts, &dts, flags) != 3) continue;
        order.shownLater.push_back(std::lround((pts - dts) * 1000));
        order.key.push_back(flags[0] == 'K');
    }
    return order;
}

// A movie whose pictures are shown in another order than they are decoded (B-frames) keeps that
// order when cut: every copied picture is shown as long after it is decoded as in the source.
TEST(Mp4Export, PicturesShownOutOfDecodeOrderKeepTheirOrder) {
    KX_REQUIRE_PEERS();
    test::TempDir dir;
    const auto source = dir / "bframes.mp4";
    ASSERT_EQ(test::RunProcess("/usr/bin/ffmpeg", {"-nostdin",
                                                   "-v",
                                                   "error",
                                                   "-f",
                                                   "lavfi",
                                                   "-i",
                                                   "testsrc=size=64x48:rate=30",
                                                   "-t",
                                                   "4",
                                                   "-c:v",
                                                   "libx264",
                                                   "-bf",
                                                   "2",
                                                   "-g",
                                                   "30",
                                                   "-sc_threshold",
                                                   "0",
                                                   "-video_track_timescale",
                                                   "1000",
                                                   source.string()})
                  .exitCode,
              0);
    const PacketOrder original = ReadPacketOrder(source);
    ASSERT_EQ(original.shownLater.size(), 120u);
    ASSERT_NE(std::count(original.shownLater.begin(), original.shownLater.end(), 0L), 120)
        << "the source has no B-frames";
    const auto out = dir / "out.mp4";
    ExportResult result = RunExport(source, out, 1, 2, false);
    ASSERT_EQ(result.ok, 1);
    ASSERT_EQ(result.videoSamples, 60);
    EXPECT_EQ(test::PeerDecodeErrors(out), "");
    const PacketOrder clip = ReadPacketOrder(out);
    ASSERT_EQ(clip.shownLater.size(), 60u);
    // The clip starts at the key frame of 1 s, the 31st packet of the source.
    ASSERT_TRUE(original.key[30]);
    for (std::size_t i = 0; i < clip.shownLater.size(); ++i)
        EXPECT_NEAR(clip.shownLater[i], original.shownLater[30 + i], 1) << "packet " << i;
}

}  // namespace
}  // namespace kx
