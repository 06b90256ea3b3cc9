/*
 * Checks how cut-short recordings are repaired: opening one in memory or in place, dropping a torn
 * last record, ending the walk at a bad record, refusing files it cannot repair, cutting a file at
 * any byte, and finishing a repair that was interrupted at any write. Samples are read back
 * through NextSample after ValidMP4. The raw 16-byte sample records are walked straight from the
 * mdat payload, so single fields can be overwritten with Patch. The fixture starts a trace file in
 * its temporary directory, and tests count "Invalid" lines there to learn how many repairs ran.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "Mp4Fixture.h"
#include "containers/MediaFile.h"
#include "containers/Mp4Repair.h"
#include "containers/SampleCursor.h"
#include "platform/ByteOrder.h"
#include "platform/Trace.h"
#include "support/TempDir.h"

namespace kx {
namespace {

using test::ParsedPair;

// A constant handed to RepairMP4 as its clock, so each repair run gets the same time value.
std::uint64_t FixedClock() {
    return 3700000000ull;
}

// The sample bytes of each track in reader order, and the raw sync entries, which are 1-based
// sample numbers.
struct TrackSamples {
    std::vector<std::string> video, audio;
    std::vector<std::uint32_t> videoKeys;  // sample numbers listed in stss
};

// Every sample of both tracks as the reader delivers them.
TrackSamples ReadSamples(const std::filesystem::path& path) {
    TrackSamples samples;
    ParsedPair pair;
    // An empty result means the file did not open as playable. ValidMP4 may repair the file on
    // disk before the samples are read.
    if (ValidMP4(path, pair.files, false) != 1) return samples;
    std::string bytes = test::ReadFileBytes(path);
    MemoryFile file(bytes);
    for (const auto& track : pair.files[0].moov.trak) {
        if (!track) continue;
        // Any handler other than video is collected as audio.
        bool isVideo = track->hdlr.handlerType == FourCC("vide");
        auto& list = isVideo ? samples.video : samples.audio;
        SampleCursor cursor{};
        SampleInfo info;
        for (std::uint32_t i = 0; i < track->stsz.sampleCount; ++i) {
            // Stops at the first sample the cursor cannot deliver, so a short list shows up as a
            // mismatch in the caller's comparison.
            if (!NextSample(cursor, info, file, *track, pair.files[0].moov.mvhd)) break;
            list.push_back(bytes.substr(info.offset, info.size));
        }
        // Reads entryCount words straight from the file, starting 8 bytes past the sync box
        // position.
        for (std::uint32_t i = 0; isVideo && i < track->stss.entryCount; ++i)
            samples.videoKeys.push_back(GetU32(reinterpret_cast<const std::uint8_t*>(
                bytes.data() + track->stss.box.pos + 8 + 4 * i)));
    }
    return samples;
}

// A sample record's offset in the file, with the first two 16-bit fields of its header: type (1 is
// video in these tests) and key flag.
struct Record {
    std::uint64_t at;
    std::uint16_t type, key;
};

// The sample records of a recording, walked from its mdat.
std::vector<Record> Records(const std::filesystem::path& path) {
    std::string bytes = test::ReadFileBytes(path);
    ParsedPair pair;
    ParseMP4Bytes(bytes, pair.files, false);
    std::vector<Record> records;
    // The walk starts at the mdat payload, and each 16-byte header carries two lengths at offsets
    // 8 and 12. Example: lengths 1000 and 0 put the next record at at + 1016. It runs while a
    // whole header fits, so it can go past the mdat into a moov that follows.
    for (std::uint64_t at = pair.files[0].mdat.pos; at + 16 <= bytes.size();) {
        auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        records.push_back({at, GetU16(p), GetU16(p + 2)});
        at += 16 + GetU32(p + 8) + GetU32(p + 12);
    }
    return records;
}

void Patch(const std::filesystem::path& path, std::uint64_t at, std::string_view bytes) {
    std::string all = test::ReadFileBytes(path);
    // Overwrites bytes.size() bytes at the offset.
    all.replace(at, bytes.size(), bytes);
    test::WriteFileBytes(path, all);
}

// Counts overlapping matches too, since each search resumes one byte after the last hit.
int TraceCount(const std::filesystem::path& trace, const std::string& text) {
    std::string all = test::ReadFileBytes(trace);
    int count = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++count;
    return count;
}

class Mp4Repair : public testing::Test {
  protected:
    // Every test's trace goes into trace.txt in the temporary directory, where TraceCount looks
    // for repair messages.
    void SetUp() override { TraceStart(dir / "trace.txt", "test"); }
    // Writes the small recording cut short, with a fixed start time and the given room reserved
    // for the moov, into the same cut.mp4 each time.
    std::filesystem::path CutRecording(std::uint32_t moovReserve, bool withSound = true) {
        auto path = dir / "cut.mp4";
        demo::RecordingSpec spec;
        // A null audio pointer makes a recording with no sound track.
        spec.audio = withSound ? &test::SmallAudio() : nullptr;
        spec.startTimeMs = 1555083010000ull;
        spec.moovReserve = moovReserve;
        spec.cutShort = true;
        test::WriteSmallRecording(path, spec);
        return path;
    }
    test::TempDir dir;
};

// Reservations: none (the moov is appended), room enough (rewritten in place), too little room.
constexpr std::uint32_t kReservations[] = {0, 16384, 64};

// What a parse describes: the duration, then each track's sample and sync counts.
std::vector<std::int64_t> Described(const MP4FILE& mp4) {
    // Each track with a parse adds a pair to the list: its sample count, then its sync count.
    std::vector<std::int64_t> described{GetDurationSeconds(mp4)};
    for (const auto& track : mp4.moov.trak)
        if (track)
            described.insert(described.end(), {track->stsz.sampleCount, track->stss.entryCount});
    return described;
}

// The repair in memory describes exactly what the repair in the file makes, and leaves the
// file byte for byte as found.
TEST_F(Mp4Repair, TheRepairInMemoryDescribesTheRepairWithoutWriting) {
    for (std::uint32_t reserve : kReservations) {
        SCOPED_TRACE(reserve);
        const auto path = CutRecording(reserve);
        const std::string found = test::ReadFileBytes(path);
        ParsedPair inMemory;
        // An in-memory repair reports the file as damaged but must not write: the bytes are
        // compared right after.
        ASSERT_EQ(OpenMP4(path, inMemory.files, false, RepairMode::kInMemory), Mp4State::kDamaged);
        EXPECT_EQ(test::ReadFileBytes(path), found);

        ParsedPair inFile;
        // The same cut file, now repaired in place, must change on disk and give the same
        // description the in-memory parse gave.
        ASSERT_EQ(OpenMP4(path, inFile.files, false, RepairMode::kInFile), Mp4State::kRepaired);
        EXPECT_NE(test::ReadFileBytes(path), found);
        EXPECT_EQ(Described(inMemory.files[0]), Described(inFile.files[0]));
        ParsedPair again;
        // After the in-file repair a plain open finds the file playable, with nothing left to
        // repair.
        EXPECT_EQ(OpenMP4(path, again.files, false, RepairMode::kInMemory), Mp4State::kPlayable);
    }
    // 4096 bytes of 'x' have no boxes at all, so the open reports unplayable rather than damaged.
    test::WriteFileBytes(dir / "foreign.mp4", std::string(4096, 'x'));
    ParsedPair foreign;
    EXPECT_EQ(OpenMP4(dir / "foreign.mp4", foreign.files, false, RepairMode::kInMemory),
              Mp4State::kUnplayable);
}

TEST_F(Mp4Repair, TornLastRecordIsDroppedAndTheRestPlays) {
    KX_REQUIRE_PEERS();
    const auto& video = test::SmallVideo();
    const auto& audio = test::SmallAudio();
    for (std::uint32_t reserve : kReservations) {
        SCOPED_TRACE(reserve);
        auto path = CutRecording(reserve);
        std::uint64_t cutLength = std::filesystem::file_size(path);
        ParsedPair before;
        // Before repair a plain parse of the cut bytes does not succeed.
        EXPECT_EQ(ParseMP4Bytes(test::ReadFileBytes(path), before.files, false), 0);
        ParsedPair pair;
        // ValidMP4 repairs the file and opens it. Exactly one "Invalid" trace line marks that
        // single repair.
        ASSERT_EQ(ValidMP4(path, pair.files, false), 1);
        EXPECT_EQ(pair.files[0].kvnm.version, 2);
        EXPECT_EQ(TraceCount(dir / "trace.txt", "Invalid"), 1);
        // The moov went into the reservation when it fitted.
        if (reserve == 16384) {
            EXPECT_LT(pair.files[0].moov.moov.pos, pair.files[0].mdat.pos);
            EXPECT_LE(std::filesystem::file_size(path), cutLength);
        } else {
            EXPECT_GT(pair.files[0].moov.moov.pos, pair.files[0].mdat.pos);
        }
        // The last record (the last audio frame) was torn; everything before it is kept.
        TrackSamples samples = ReadSamples(path);
        EXPECT_EQ(samples.video, video.samples);
        ASSERT_EQ(samples.audio.size(), audio.frames.size() - 1);
        EXPECT_TRUE(std::equal(samples.audio.begin(), samples.audio.end(), audio.frames.begin()));
        // The rebuilt sync table lists exactly the records flagged as key frames.
        std::vector<std::uint32_t> keys;
        // Converts the per-sample key flags into 1-based sample numbers, the form the sync table
        // uses.
        for (std::size_t i = 0; i < video.keys.size(); ++i)
            if (video.keys[i]) keys.push_back(std::uint32_t(i + 1));
        EXPECT_EQ(samples.videoKeys, keys);
        // Opening again needs no second repair.
        ParsedPair again;
        EXPECT_EQ(ValidMP4(path, again.files, false), 1);
        EXPECT_EQ(again.files[0].kvnm.version, 2);
        // The count is still 1, so the second open did not repair again.
        EXPECT_EQ(TraceCount(dir / "trace.txt", "Invalid"), 1);
        EXPECT_EQ(test::PeerDecodeErrors(path), "");
        EXPECT_EQ(test::PeerFrameCount(path, "v:0"), int(video.samples.size()));
        EXPECT_EQ(test::PeerPacketCount(path, "a:0"), int(audio.frames.size() - 1));
        // Removing the file and emptying the trace lets the next reservation start from a fresh
        // cut and a zero count.
        std::filesystem::remove(path);
        test::WriteFileBytes(dir / "trace.txt", "");
    }
}

TEST_F(Mp4Repair, BadRecordsEndTheWalk) {
    // Offsets inside the record header: 0 is the type, 2 the key flag, 4 the time, 8 the length.
    struct Case {
        const char* name;
        std::string patch;  // written over the 16-byte record
        std::size_t patchOffset;
    } cases[] = {
        {"key flag 2", std::string("\0\x02", 2), 2},
        {"video time backwards", std::string("\0\0\0\0", 4), 4},
        {"unknown type", std::string("\0\x03", 2), 0},
        {"size 0", std::string("\0\0\0\0", 4), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = CutRecording(0);
        std::vector<Record> records = Records(path);
        // The 40th video record (its time is well past 0).
        std::size_t videoSeen = 0, index = 0;
        for (; index < records.size(); ++index)
            if (records[index].type == 1 && ++videoSeen == 40) break;
        Patch(path, records[index].at + c.patchOffset, c.patch);
        ParsedPair pair;
        ASSERT_EQ(ValidMP4(path, pair.files, false), 1);
        TrackSamples samples = ReadSamples(path);
        // The walk stops at the patched record. The 39 earlier video records survive, and every
        // record before the index is kept, so the two counts add up to the index.
        EXPECT_EQ(samples.video.size(), 39u);
        EXPECT_EQ(samples.video.size() + samples.audio.size(), index);
        std::filesystem::remove(path);
    }
}

TEST_F(Mp4Repair, FilesThatCannotBeRepairedAreLeftUntouched) {
    // Each case builds a file the repair must refuse. The open returns 0 and the bytes must stay
    // exactly as they were.
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> make;
    } cases[] = {
        {"sound record without kvso",
         [&] {
             auto path = CutRecording(0, false);
             // Gives the sixth record the sound type in a recording made without sound.
             Patch(path, Records(path)[5].at, std::string("\0\x02", 2));
             return path;
         }},
        {"later layout",
         [&] {
             auto path = dir / "later.mp4";
             demo::RecordingSpec spec;
             spec.audio = &test::SmallAudio();
             spec.laterLayout = true;
             spec.cutShort = true;
             test::WriteSmallRecording(path, spec);
             return path;
         }},
        {"gps2 box in an earlier-layout file",
         [&] {
             auto path = dir / "gps2.mp4";
             demo::RecordingSpec spec;
             // Forty-eight bytes of 0x01 as GPS records in a file of the earlier layout.
             spec.gps2Records = std::string(48, '\x01');
             spec.cutShort = true;
             test::WriteSmallRecording(path, spec);
             return path;
         }},
        {"no sttm",
         [&] {
             auto path = CutRecording(0);
             std::string bytes = test::ReadFileBytes(path);
             // Overwrites the first "sttm" type, so the box is no longer found by its type.
             Patch(path, bytes.find("sttm"), "xxxx");
             return path;
         }},
        {"one configuration string",
         [&] {
             auto path = CutRecording(0);
             std::string bytes = test::ReadFileBytes(path);
             // nConfigNum of kvvi: after track_ID, code, width and height.
             Patch(path, bytes.find("kvvi") + 4 + 10, std::string("\0\x01", 2));
             return path;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = c.make();
        std::string before = test::ReadFileBytes(path);
        ParsedPair pair;
        EXPECT_EQ(ValidMP4(path, pair.files, false), 0);
        EXPECT_EQ(test::ReadFileBytes(path), before);
    }
}

// A complete recording cut at any byte: opening it never fails badly; once a picture is
// whole, the repair keeps exactly the records that are whole.
TEST_F(Mp4Repair, RecordingCutAtAnyByte) {
    // Written without cutShort, so this is the whole recording.
    auto complete = dir / "complete.mp4";
    demo::RecordingSpec spec;
    spec.audio = &test::SmallAudio();
    spec.startTimeMs = 1555083010000ull;
    test::WriteSmallRecording(complete, spec);
    const std::string bytes = test::ReadFileBytes(complete);
    const std::vector<Record> records = Records(complete);
    ParsedPair layout;
    ParseMP4Bytes(bytes, layout.files, false);
    // mdat.pos is the payload start. The box size counts its 8-byte header, so the payload ends at
    // pos + size - 8. Example: pos 48 and size 1008 end at 1048.
    const std::uint64_t mdatPayload = layout.files[0].mdat.pos;
    const std::uint64_t mdatEnd = mdatPayload + layout.files[0].mdat.size - 8;
    const auto& video = test::SmallVideo();
    const auto& audio = test::SmallAudio();
    auto path = dir / "cut.mp4";
    // Steps of 7 bytes cover the headers and the first 64 payload bytes finely, then steps of 499
    // go on to the end. The last step may overshoot bytes.size(), so the exact full length is not
    // always tried.
    for (std::size_t cut = 0; cut <= bytes.size(); cut += cut < mdatPayload + 64 ? 7 : 499) {
        SCOPED_TRACE(cut);
        test::WriteFileBytes(path, bytes.substr(0, cut));
        std::size_t wholeVideo = 0, wholeAudio = 0;
        // Counts the records that are whole at this cut. Counting stops at the mdat end, since the
        // walk reaches into the moov, and at the first record whose header plus the length at
        // offset 8 passes the cut.
        for (const Record& record : records) {
            if (record.at >= mdatEnd) break;
            auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + record.at);
            if (record.at + 16 + GetU32(p + 8) > cut) break;
            (record.type == 1 ? wholeVideo : wholeAudio)++;
        }
        ParsedPair pair;
        int playable = ValidMP4(path, pair.files, false);
        if (cut == bytes.size()) {
            EXPECT_EQ(playable, 1);
            continue;
        }
        // The file is playable exactly when at least one video record is whole. Otherwise the
        // repair must leave the cut bytes untouched.
        ASSERT_EQ(playable, wholeVideo > 0 ? 1 : 0);
        if (!playable) {
            EXPECT_EQ(test::ReadFileBytes(path), bytes.substr(0, cut));
            continue;
        }
        TrackSamples samples = ReadSamples(path);
        ASSERT_EQ(samples.video.size(), wholeVideo);
        ASSERT_EQ(samples.audio.size(), wholeAudio);
        // The kept samples are the leading samples of the source, in order.
        EXPECT_TRUE(std::equal(samples.video.begin(), samples.video.end(), video.samples.begin()));
        EXPECT_TRUE(std::equal(samples.audio.begin(), samples.audio.end(), audio.frames.begin()));
    }
}

// A file whose writes fail from the n-th on, as when the process dies or the card is pulled
// during the repair: of the failing write, nothing, a quarter, half, three quarters or all but
// its last byte reaches the disk.
class FailingFile final : public MediaFile {
  public:
    // Partial modes 0 to 3 let partial/4 of the failing write through. Mode 4 lets all but the
    // last byte through. Example: a 100-byte write passes 0, 25, 50, 75 or 99 bytes.
    static constexpr int kPartialModes = 5;
    FailingFile(MediaFile& file, int failAt, int partial)
        : file_(file), failAt_(failAt), partial_(partial) {}
    std::uint64_t Size() const override { return file_.Size(); }
    bool Read(std::uint64_t offset, void* data, std::size_t size) override {
        return file_.Read(offset, data, size);
    }
    // Write and Truncate share one 0-based counter. The call whose number equals failAt_ fails,
    // and every later write, truncate and sync fails too. A failAt_ of -1 never matches, so the
    // wrapper then only counts.
    bool Write(std::uint64_t offset, const void* data, std::size_t size) override {
        if (dead_) return false;
        if (writes_++ == failAt_) {
            dead_ = true;
            std::size_t written = partial_ == 4 ? size - 1 : size * std::size_t(partial_) / 4;
            if (written) file_.Write(offset, data, written);
            return false;
        }
        return file_.Write(offset, data, size);
    }
    bool Sync() override { return !dead_ && file_.Sync(); }
    bool Truncate(std::uint64_t length) override {
        if (dead_) return false;
        // A failing truncate changes nothing on disk.
        if (writes_++ == failAt_) {
            dead_ = true;
            return false;
        }
        return file_.Truncate(length);
    }
    int writes() const { return writes_; }

  private:
    MediaFile& file_;
    int failAt_;
    int partial_;
    int writes_ = 0;
    bool dead_ = false;
};

TEST_F(Mp4Repair, EveryInterruptedRepairIsCompletedByTheNextOpen) {
    // The three reservations, and a file whose mdat size already ends where the torn record
    // begins (so a moov written after it is found by the walk as soon as its type is there).
    for (int layout = 0; layout < 4; ++layout) {
        // Layout 3 takes no reservation and patches the mdat size afterwards.
        std::uint32_t reserve = layout < 3 ? kReservations[layout] : 0;
        SCOPED_TRACE(layout);
        auto cut = CutRecording(reserve);
        if (layout == 3) {
            std::vector<Record> records = Records(cut);
            ParsedPair pair;
            ParseMP4Bytes(test::ReadFileBytes(cut), pair.files, false);
            // pos is the payload start, so the box header starts 8 bytes earlier. The new size is
            // the distance to the last record, which makes the mdat end where the torn record
            // begins.
            std::uint64_t mdatStart = pair.files[0].mdat.pos - 8;
            std::uint8_t size[4];
            PutU32(size, std::uint32_t(records.back().at - mdatStart));
            Patch(cut, mdatStart, std::string_view(reinterpret_cast<char*>(size), 4));
        }
        const std::string original = test::ReadFileBytes(cut);
        auto reference = dir / "reference.mp4";
        // ReadSamples repairs the copy through ValidMP4, giving the samples a full repair yields,
        // while the cut file stays unrepaired for every run below.
        test::WriteFileBytes(reference, original);
        TrackSamples expected = ReadSamples(reference);
        ASSERT_FALSE(expected.video.empty());

        int totalWrites = 0;
        {
            auto work = dir / "count.mp4";
            test::WriteFileBytes(work, original);
            auto disk = DiskFile::Open(work, DiskFile::Mode::kUpdate);
            ParsedPair pair;
            ParseMP4(*disk, pair.files, false);
            FailingFile counting(*disk, -1, 0);
            // A failAt of -1 lets every write through, so this run only counts the writes and
            // truncates a full repair makes.
            ASSERT_TRUE(RepairMP4(pair.files[0], counting, disk->Size(), FixedClock));
            totalWrites = counting.writes();
        }
        ASSERT_GE(totalWrites, 4);
        // Each write index is combined with each of the five partial modes, starting each time
        // from the unrepaired bytes.
        for (int failAt = 0; failAt < totalWrites; ++failAt) {
            for (int partial = 0; partial < FailingFile::kPartialModes; ++partial) {
                SCOPED_TRACE(testing::Message() << "write " << failAt << " partial " << partial);
                auto work = dir / "work.mp4";
                test::WriteFileBytes(work, original);
                {
                    auto disk = DiskFile::Open(work, DiskFile::Mode::kUpdate);
                    ParsedPair pair;
                    ParseMP4(*disk, pair.files, false);
                    FailingFile failing(*disk, failAt, partial);
                    EXPECT_FALSE(RepairMP4(pair.files[0], failing, disk->Size(), FixedClock));
                }
                // ReadSamples opens through ValidMP4, which must finish the interrupted repair so
                // the samples and sync entries match the reference.
                TrackSamples recovered = ReadSamples(work);
                EXPECT_EQ(recovered.video, expected.video);
                EXPECT_EQ(recovered.audio, expected.audio);
                EXPECT_EQ(recovered.videoKeys, expected.videoKeys);
                // And it stays repaired.
                std::string repaired = test::ReadFileBytes(work);
                ParsedPair again;
                // One more open finds the file playable and leaves its bytes unchanged.
                EXPECT_EQ(ValidMP4(work, again.files, false), 1);
                EXPECT_EQ(test::ReadFileBytes(work), repaired);
            }
        }
        std::filesystem::remove(cut);
    }
}

}  // namespace
}  // namespace kx
