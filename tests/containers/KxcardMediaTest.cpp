/*
 * Runs the kxcard tool as a separate process and checks its exit codes, its stdout and stderr, and
 * the files it leaves behind. The DemoCard suite runs "mkdemo" once into a temporary card shared
 * by all its tests. Those tests check the Record folder's names, sidecars and config, then run
 * info, samples, repair and export on the recordings, and use the peer tools to confirm that files
 * decode. The standalone tests make their own single HEVC recording or their own damaged or bogus
 * file. They check that reading commands never change a file and that only repair changes a
 * damaged one.
 */
#include <gtest/gtest.h>

#include <regex>

#include "MediaFixture.h"
#include "platform/ByteOrder.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

// Reads an integer member from the tool's one-line JSON with a regex rather than a parser. It
// needs "key": followed directly by an optional minus and digits, with no space after the colon,
// and it takes the first match in the text. A missing or non-integer member gives -999, so a test
// that expects a real value fails visibly. The key goes into the pattern unescaped, so keys must
// be plain words.
long JsonNumber(const std::string& json, const std::string& key) {
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -999;
    return std::stol(match[1]);
}

// A true/false member: 1, 0, or -1 when it is missing or not a boolean.
int JsonFlag(const std::string& json, const std::string& key) {
    // Plain substring search: if the key appeared twice with both values, true would win because
    // it is checked first.
    if (json.find("\"" + key + "\":true") != std::string::npos) return 1;
    if (json.find("\"" + key + "\":false") != std::string::npos) return 0;
    return -1;
}

// The card is built once per suite, not once per test, so every DemoCard test sees the same files.
// Repair runs in place on it, so later tests see those repaired files. The tests that need their
// own scratch files make a separate TempDir.
class DemoCard : public testing::Test {
  protected:
    // Builds a three-second card with a 96x64 front and a 48x32 rear camera. output_ keeps the
    // tool's stdout, which the first test counts line by line.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        auto result = test::RunProcess(kx::test::KxcardPath(),
                                       {"mkdemo", dir_->path().string(), "--seconds", "3", "--size",
                                        "96x64", "--rear-size", "48x32"});
        // A failing ASSERT returns from this static function early, leaving output_ empty.
        ASSERT_EQ(result.exitCode, 0) << result.err;
        output_ = result.out;
    }
    static void TearDownTestSuite() {
        // Resets the pointer after deleting so a later SetUpTestSuite starts from null.
        delete dir_;
        dir_ = nullptr;
    }
    // All recordings and their sidecars sit in KX-TMQ4/Record under the card root; Config is its
    // sibling folder.
    static std::filesystem::path Record() { return dir_->path() / "KX-TMQ4" / "Record"; }
    static test::TempDir* dir_;
    static std::string output_;
};
// Out-of-class definitions that the static members need in order to be linked.
test::TempDir* DemoCard::dir_ = nullptr;
std::string DemoCard::output_;

TEST_F(DemoCard, HoldsEveryKindOverTwoDaysWithSidecarsAndConfig) {
    // Names are gathered into a set first so the partner check below can look up any file whatever
    // the directory iteration order.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Record()))
        names.insert(entry.path().filename().string());
    std::set<char> kinds;
    std::set<std::string> days;
    int front = 0, rear = 0;
    // Groups: 1 is the 8-digit day part, 2 the 6-digit time part, 3 the kind letter (N, E, P or M)
    // and 4 the camera (F or R).
    std::regex pattern("(\\d{8})_(\\d{6})_([NEPM])([FR])\\.mp4");
    for (const std::string& name : names) {
        std::smatch match;
        // Sidecars such as .gps and .3gf fail the full match and are skipped here, but they stay
        // in names for the count below.
        if (!std::regex_match(name, match, pattern)) continue;
        days.insert(match[1]);
        kinds.insert(match[3].str()[0]);
        (match[4] == "F" ? front : rear)++;
        // Every rear file has its front partner.
        if (match[4] == "R") {
            // Rebuilds the partner's name from the same groups with F in place of R.
            EXPECT_TRUE(
                names.count(match[1].str() + "_" + match[2].str() + "_" + match[3].str() + "F.mp4"))
                << name;
        }
    }
    EXPECT_EQ(kinds, (std::set<char>{'N', 'E', 'P', 'M'}));
    EXPECT_EQ(days.size(), 2u);
    EXPECT_GE(front, 8);
    EXPECT_GE(rear, 8);
    // names counts only Record entries; the two extra lines fit the two Config files read at the
    // end of this test.
    EXPECT_EQ(test::OutputLines(output_).size(), names.size() + 2);  // one line per file written

    // Sidecars: NMEA pairs once a second, 10-byte acceleration records with a shock in events.
    std::string gps = test::ReadFileBytes(Record() / "20261209_081900_E.gps");
    auto lines = test::OutputLines(gps);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(std::regex_search(lines[0], std::regex("^\\[1796804340000\\]\\$GPRMC,081900")));
    EXPECT_TRUE(std::regex_search(lines[1], std::regex("^\\[1796804340000\\]\\$GPGGA,")));
    EXPECT_TRUE(std::regex_search(lines[2], std::regex("^\\[1796804341000\\]\\$GPRMC,")));
    std::string acc = test::ReadFileBytes(Record() / "20261209_081900_E.3gf");
    // Thirty records of 10 bytes each for the three-second event.
    ASSERT_EQ(acc.size(), 30u * 10);
    int largest = 0;
    for (std::size_t at = 0; at < acc.size(); at += 10) {
        // Takes the 16-bit field at byte 4 of each record and reinterprets it as signed, so a
        // negative reading counts by its magnitude.
        auto x = std::int16_t(GetU16(reinterpret_cast<const std::uint8_t*>(acc.data() + at + 4)));
        largest = std::max(largest, std::abs(int(x)));
    }
    EXPECT_EQ(largest, 250);
    // Parking recordings carry no GPS.
    EXPECT_FALSE(std::filesystem::exists(Record() / "20261209_123000_P.gps"));
    EXPECT_TRUE(std::filesystem::exists(Record() / "20261209_123000_P.3gf"));

    // The leading "\n" lets the search for "\n" + key match the first line too, and it keeps a key
    // from being satisfied by the tail of a longer key.
    std::string config =
        "\n" + test::ReadFileBytes(dir_->path() / "KX-TMQ4" / "Config" / "config.ini");
    for (const char* key : {"[Tab1]",
                            "TimeZone=",
                            "TimeSet=",
                            "SetTime=",
                            "Daylight=",
                            "GpsSync=",
                            "ImageSetting=",
                            "VideoQuality=",
                            "NightVision=",
                            "FrontBrightness=",
                            "RearBrightness=",
                            "RecordTime=",
                            "LockEvent=",
                            "OverwriteLock=",
                            "NormalRecord=",
                            "VoiceRecord=",
                            "DateDisplay=",
                            "SpeedUnit=",
                            "AutoParking=",
                            "RearRotate=",
                            "FrontRotate=",
                            "[Tab2]",
                            "NORMALSENSOR1=",
                            "NORMALSENSOR2=",
                            "NORMALSENSOR3=",
                            "PARKINGSENSOR1=",
                            "PARKINGSENSOR2=",
                            "PARKINGSENSOR3=",
                            "MOTIONSENSOR=",
                            "[Tab3]",
                            "RECLED=",
                            "NORMALLED=",
                            "PARKINGLED=",
                            "STARTVOICE=",
                            "NORMALSTARTVOICE=",
                            "EVENTSTARTVOICE=",
                            "CHANGERECORDMODEVOICE=",
                            "ENDVOICE=",
                            "PARKINGEVENTVOICE=",
                            "SPEEDALERTVOICE=",
                            "VOLUME=",
                            "SpeedAlert=",
                            "kmLimit=",
                            "mileLimit=",
                            "ScheduledReboot=",
                            "ScheduledRebootTime=",
                            "userString=",
                            "RearLED=",
                            "[Wifi]",
                            "ap_ssid=",
                            "ap_pw=",
                            "WifiSleepMode="})
        EXPECT_NE(config.find(std::string("\n") + key), std::string::npos) << key;
    std::string version = test::ReadFileBytes(dir_->path() / "KX-TMQ4" / "Config" / "version.bin");
    // The model string is searched anywhere in the file, since version.bin is read as raw bytes.
    EXPECT_NE(version.find("model=VO KX-TMQ4A"), std::string::npos);
}

TEST_F(DemoCard, HoldsAviRecordingsOfTheOlderLayout) {
    // One expectation per AVI: whether info reports it playable before any repair.
    struct Expected {
        const char* name;
        bool playableAsIs;  // the cut-short one needs its index rebuilt first
    } expected[] = {{"rec1_0001_20190412_090000_F_N.avi", true},
                    {"evt1_0002_20190412_090500_F_E.avi", true},
                    {"rec0_0003_20190412_091000_R_N.avi", true},
                    {"rec1_0004_20190412_091500_F_N.avi", false}};
    for (const Expected& avi : expected) {
        auto path = Record() / avi.name;
        ASSERT_TRUE(std::filesystem::exists(path)) << avi.name;
        // The cut-short one is described as its repair would leave it, and lists its samples
        // once repaired.
        auto info = test::RunProcess(kx::test::KxcardPath(), {"info", path.string()});
        EXPECT_EQ(info.exitCode, 0) << avi.name << info.err;
        // The two flags must appear adjacent, in this order and without spaces, for the substring
        // to match.
        EXPECT_NE(info.out.find(avi.playableAsIs ? "\"playable\":true,\"damaged\":false"
                                                 : "\"playable\":false,\"damaged\":true"),
                  std::string::npos)
            << avi.name << info.out;
        // Only the cut-short file is repaired before samples, because samples refuses a damaged
        // recording (see OnlyRepairWritesADamagedRecording).
        if (!avi.playableAsIs) {
            EXPECT_EQ(test::RunProcess(kx::test::KxcardPath(), {"repair", path.string()}).exitCode,
                      0);
        }
        auto samples = test::RunProcess(kx::test::KxcardPath(), {"samples", path.string()});
        EXPECT_EQ(samples.exitCode, 0) << avi.name << samples.err;
    }
}

TEST_F(DemoCard, EveryRecordingPlaysAndDecodesCleanly) {
    KX_REQUIRE_PEERS();
    for (const auto& entry : std::filesystem::directory_iterator(Record())) {
        if (entry.path().extension() != ".mp4") continue;
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        // The bytes are read before info so the equality check further down shows that info wrote
        // nothing.
        std::string before = test::ReadFileBytes(entry.path());
        auto info = test::RunProcess(kx::test::KxcardPath(), {"info", entry.path().string()});
        ASSERT_EQ(info.exitCode, 0);
        // The one recording that is cut short: info must report it as not playable and damaged,
        // and its kvnmVersion is expected to be 2.
        bool cut = name == "20261210_073600_NF.mp4";
        // The recording cut short is described as the repair would leave it.
        EXPECT_EQ(JsonFlag(info.out, "playable"), cut ? 0 : 1);
        EXPECT_EQ(JsonFlag(info.out, "damaged"), cut ? 1 : 0);
        EXPECT_EQ(JsonNumber(info.out, "duration"), 3);
        EXPECT_NE(info.out.find("\"model\":\"KX-TMQ4\""), std::string::npos);
        // The one recording in the newer format: newFormat 1, kvnmVersion 4, and a fixed GPS
        // length.
        bool later = name == "20261210_073400_NF.mp4";
        // Recordings whose time part is one of these three are expected to carry embedded GPS and
        // acceleration data.
        bool embedded = name.find("081700") != std::string::npos ||
                        name.find("174500") != std::string::npos ||
                        name.find("073200") != std::string::npos;
        EXPECT_EQ(JsonNumber(info.out, "newFormat"), later ? 1 : 0);
        EXPECT_EQ(JsonNumber(info.out, "kvnmVersion"), later ? 4 : cut ? 2 : 3);
        // Acceleration data is expected for the embedded ones, the newer one and the recording
        // whose time part is 201500, and for no other.
        EXPECT_EQ(JsonNumber(info.out, "accLength") > 0,
                  embedded || later || name.find("201500") != std::string::npos);
        if (later) {
            // 3 * 48 + 8 gives 152 bytes.
            EXPECT_EQ(JsonNumber(info.out, "gpsLength"), 3 * 48 + 8);
        } else if (embedded) {
            EXPECT_GT(JsonNumber(info.out, "gpsLength"), 0);
        }
        // Describing never writes; the cut one is mended by repair.
        EXPECT_EQ(test::ReadFileBytes(entry.path()), before);
        // Repair comes only after the unchanged-bytes check, so that check covers info alone.
        if (cut) {
            auto repair =
                test::RunProcess(kx::test::KxcardPath(), {"repair", entry.path().string()});
            EXPECT_EQ(repair.exitCode, 0) << repair.err;
            EXPECT_EQ(JsonFlag(repair.out, "repaired"), 1);
            EXPECT_EQ(JsonNumber(repair.out, "videoSamples"), 90);
        }
        std::smatch match;
        // info.out was taken before any repair. The lazy .*? takes the first "samples" after the
        // video handler, so the count belongs to the video track even when an audio track is
        // listed later.
        ASSERT_TRUE(std::regex_search(info.out, match,
                                      std::regex("\"handler\":\"vide\".*?\"samples\":([0-9]+)")));
        int videoSamples = std::stoi(match[1]);
        EXPECT_EQ(videoSamples, 90);
        EXPECT_EQ(test::PeerDecodeErrors(entry.path()), "");
        // The peer decoder must count as many frames as the container lists video samples.
        EXPECT_EQ(test::PeerFrameCount(entry.path(), "v:0"), videoSamples);
    }
}

TEST_F(DemoCard, SamplesAndExport) {
    KX_REQUIRE_PEERS();
    auto source = Record() / "20261209_081500_NF.mp4";
    auto samples =
        test::RunProcess(kx::test::KxcardPath(), {"samples", source.string(), "--track", "1"});
    ASSERT_EQ(samples.exitCode, 0);
    auto lines = test::OutputLines(samples.out);
    ASSERT_EQ(lines.size(), 90u);
    EXPECT_EQ(JsonNumber(lines[0], "n"), 1);
    EXPECT_EQ(JsonNumber(lines[0], "time"), 0);
    EXPECT_EQ(JsonNumber(lines[30], "time"), 1000);
    EXPECT_GT(JsonNumber(lines[1], "offset"), JsonNumber(lines[0], "offset"));

    test::TempDir out;
    // method is what the tool reports. The full range 0 to 3 is copied byte for byte, while
    // dropping sound or taking a one-second range goes through the writer.
    struct Case {
        std::vector<std::string> range;
        const char* method;
    } cases[] = {
        {{"--from", "0", "--to", "3"}, "copy"},
        {{"--from", "0", "--to", "3", "--no-sound"}, "writer"},
        {{"--from", "1", "--to", "1"}, "writer"},
    };
    for (const Case& c : cases) {
        // Every case writes the same target, which is why --overwrite is passed.
        auto target = out / "cut.mp4";
        std::vector<std::string> words = {"export", source.string(), target.string(),
                                          "--overwrite"};
        words.insert(words.end(), c.range.begin(), c.range.end());
        auto result = test::RunProcess(kx::test::KxcardPath(), words);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, std::string("{\"ok\":true,\"method\":\"") + c.method + "\"}\n");
        if (std::string(c.method) == "copy") {
            // A copy must be byte-identical to its source.
            EXPECT_EQ(test::ReadFileBytes(target), test::ReadFileBytes(source));
        }
        auto info = test::RunProcess(kx::test::KxcardPath(), {"info", target.string()});
        EXPECT_EQ(JsonFlag(info.out, "playable"), 1);
        EXPECT_EQ(test::PeerDecodeErrors(target), "");
    }

    // Each invocation is invalid: a reversed range, a non-numeric start, a missing source, a track
    // that does not exist, info on a missing file, and a picture too small. Each must fail, write
    // a message to stderr and print nothing to stdout.
    for (auto words : std::vector<std::vector<std::string>>{
             {"export", source.string(), (out / "x.mp4").string(), "--from", "2", "--to", "1"},
             {"export", source.string(), (out / "x.mp4").string(), "--from", "a", "--to", "1"},
             {"export", (out / "missing.mp4").string(), (out / "x.mp4").string(), "--from", "0",
              "--to", "1"},
             {"samples", source.string(), "--track", "9"},
             {"info", (out / "missing.mp4").string()},
             {"mkdemo", (out / "card").string(), "--size", "10x10"}}) {
        auto result = test::RunProcess(kx::test::KxcardPath(), words);
        EXPECT_NE(result.exitCode, 0) << words[0];
        EXPECT_NE(result.err, "") << words[0];
        EXPECT_EQ(result.out, "") << words[0];
    }
}

// The export reported as a failure leaves every file as it was: an output that is the source
// (by name or through a link) and a range outside the recording are refused up front.
TEST_F(DemoCard, RefusedExportsChangeNoFile) {
    test::TempDir dir;
    const auto source = dir / "20261209_081500_NF.mp4";
    // Works on a copy in its own directory so the shared card is never touched.
    std::filesystem::copy_file(Record() / "20261209_081500_NF.mp4", source);
    const std::string original = test::ReadFileBytes(source);
    // A link that resolves to the source, so refusing by name alone would not be enough.
    std::filesystem::create_symlink(source, dir / "link.mp4");
    // An earlier export with known contents, which a refused overwrite must leave intact.
    test::WriteFileBytes(dir / "earlier.mp4", "earlier export");
    const std::string src = source.string(), link = (dir / "link.mp4").string(),
                      earlier = (dir / "earlier.mp4").string();
    // Outputs that are the source or a link to it, and ranges (50 to 60, 0 to 4) that run past the
    // three-second recording.
    for (auto words : std::vector<std::vector<std::string>>{
             {"export", src, src, "--from", "1", "--to", "3"},
             {"export", src, src, "--from", "0", "--to", "3"},  // the whole-file copy
             {"export", src, link, "--from", "1", "--to", "2"},
             {"export", src, link, "--from", "0", "--to", "3"},
             {"export", src, earlier, "--from", "50", "--to", "60"},
             {"export", src, earlier, "--from", "0", "--to", "4"}}) {
        auto result = test::RunProcess(kx::test::KxcardPath(), words);
        // The exit code must be exactly 1, not just nonzero.
        EXPECT_EQ(result.exitCode, 1) << words[2] << " " << words[4] << "-" << words[6];
        EXPECT_NE(result.err, "");
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(test::ReadFileBytes(source) == original) << "the source was changed";
    EXPECT_EQ(test::ReadFileBytes(dir / "earlier.mp4"), "earlier export");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.mp4"));
    // Exactly three entries (source, link and earlier export), so no temporary or partial output
    // is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              3);
}

TEST(DemoCardHevc, SingleRecordingDecodes) {
    KX_REQUIRE_PEERS();
    test::TempDir dir;
    auto result =
        test::RunProcess(kx::test::KxcardPath(), {"mkdemo", dir.path().string(), "--seconds", "2",
                                                  "--size", "128x72", "--hevc", "--single"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto path = dir / "KX-TMQ4" / "Record" / "20261209_081500_NF.mp4";
    auto info = test::RunProcess(kx::test::KxcardPath(), {"info", path.string()});
    EXPECT_NE(info.out.find("\"format\":\"hvc1\""), std::string::npos);
    EXPECT_EQ(JsonFlag(info.out, "playable"), 1);
    EXPECT_EQ(test::PeerDecodeErrors(path), "");
    // Sixty decoded frames are expected from the two-second recording.
    EXPECT_EQ(test::PeerFrameCount(path, "v:0"), 60);
}

// info, samples and export read a damaged recording without writing it; samples and export
// refuse it naming repair, which mends it in place and says what it changed.
TEST(KxcardDamaged, OnlyRepairWritesADamagedRecording) {
    test::TempDir dir;
    const auto path = dir / "cut.mp4";
    // A small recording from the cached test media, marked to be written cut short.
    demo::RecordingSpec spec;
    spec.audio = &test::SmallAudio();
    spec.startTimeMs = 1555083010000ull;
    spec.cutShort = true;
    test::WriteSmallRecording(path, spec);
    const std::string found = test::ReadFileBytes(path);
    // The exact refusal text, with the file's path, that samples and export must print and that
    // info also prints to stderr.
    const std::string refusal = "damaged: run kxcard repair " + path.string();

    auto info = test::RunProcess(kx::test::KxcardPath(), {"info", path.string()});
    // info still succeeds on a damaged file and describes it, unlike samples and export.
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_EQ(JsonFlag(info.out, "playable"), 0);
    EXPECT_EQ(JsonFlag(info.out, "damaged"), 1);
    EXPECT_NE(info.err.find(refusal), std::string::npos) << info.err;
    for (auto words : std::vector<std::vector<std::string>>{
             {"samples", path.string(), "--track", "1"},
             {"export", path.string(), (dir / "out.mp4").string(), "--from", "0", "--to", "1"}}) {
        auto result = test::RunProcess(kx::test::KxcardPath(), words);
        EXPECT_NE(result.exitCode, 0) << words[0];
        EXPECT_NE(result.err.find(refusal), std::string::npos) << words[0] << result.err;
        // A refused export must not create its output at all.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.mp4"));
    }
    EXPECT_EQ(test::ReadFileBytes(path), found);

    auto repair = test::RunProcess(kx::test::KxcardPath(), {"repair", path.string()});
    ASSERT_EQ(repair.exitCode, 0) << repair.err;
    EXPECT_EQ(JsonFlag(repair.out, "repaired"), 1);
    EXPECT_EQ(JsonNumber(repair.out, "videoSamples"), long(test::SmallVideo().samples.size()));
    // The fileLength array must begin with the size the file had before repair.
    EXPECT_NE(repair.out.find("\"fileLength\":[" + std::to_string(found.size()) + ","),
              std::string::npos)
        << repair.out;
    EXPECT_NE(test::ReadFileBytes(path), found);
    // A second repair succeeds but reports that nothing was repaired.
    auto again = test::RunProcess(kx::test::KxcardPath(), {"repair", path.string()});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(JsonFlag(again.out, "repaired"), 0);
    info = test::RunProcess(kx::test::KxcardPath(), {"info", path.string()});
    EXPECT_EQ(JsonFlag(info.out, "playable"), 1);
    EXPECT_EQ(JsonFlag(info.out, "damaged"), 0);
}

// A file that is no recording fails every reading command with its name and the problem.
TEST(KxcardDamaged, InfoOnAFileThatIsNoRecordingFailsNamingIt) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"empty.mp4", "", "empty file"},
        {"random.mp4", std::string(5000, '\x5a'), "not an MP4 recording"},
    };
    for (const Case& c : cases) {
        const auto path = dir / c.name;
        test::WriteFileBytes(path, c.bytes);
        // Both commands must fail, print nothing to stdout and name the path on stderr.
        for (const char* command : {"info", "repair"}) {
            auto result = test::RunProcess(kx::test::KxcardPath(), {command, path.string()});
            EXPECT_NE(result.exitCode, 0) << command << c.name;
            EXPECT_EQ(result.out, "") << command << c.name;
            EXPECT_NE(result.err.find(path.string()), std::string::npos) << command << result.err;
        }
        // Run once more just to read the problem text from stderr.
        auto info = test::RunProcess(kx::test::KxcardPath(), {"info", path.string()});
        EXPECT_NE(info.err.find(c.problem), std::string::npos) << info.err;
        // Neither command may have written the file.
        EXPECT_EQ(test::ReadFileBytes(path), c.bytes);
    }
}

}  // namespace
}  // namespace kx
