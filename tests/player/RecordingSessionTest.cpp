// Opening recordings of a demo card without a window: the file check, the duration, the sensor
// data from the file or its sidecars, the rear partner and the source the player plays from.
#include "player/RecordingSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "demo/DemoCard.h"
#include "demo/DemoSensors.h"
#include "library/FileEntry.h"
#include "player/CNullDraw.h"
#include "player/SyncPlayer.h"
#include "support/RecordingMsgTarget.h"
#include "support/SmallAviRecording.h"
#include "support/TempDir.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

// The card's length in seconds, which is also the duration each test entry lists.
constexpr int kSeconds = 2;
// 2 s × 10 records a second × 10 bytes = 200 bytes.
constexpr std::int64_t kAccelBytes = kSeconds * 10 * 10;  // ten 10-byte records a second

// Builds a file-list entry from a name such as "20261209_081500_NF". Characters 0–7 give date
// 20261209, and characters 9–14 give time 81500, since stoi drops the leading zero. The name must
// start with digits in those places or stoi throws.
FileEntry Mp4Entry(const std::string& name, int duration) {
    FileEntry entry;
    entry.name = name;
    entry.date = std::stoi(name.substr(0, 8));
    entry.time = std::stoi(name.substr(9, 6));
    entry.duration = duration;
    // Three characters are given with no terminator.
    entry.extension = {'m', 'p', '4'};
    return entry;
}

class RecordingSessionTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        card_ = new test::TempDir;
        demo::CardOptions options;
        options.seconds = kSeconds;
        options.frontWidth = 96;
        options.frontHeight = 64;
        options.rearWidth = 48;
        options.rearHeight = 32;
        demo::CardResult result = demo::MakeDemoCard(card_->path(), options);
        ASSERT_TRUE(result.ok) << result.error;
    }
    static void TearDownTestSuite() {
        delete card_;
        card_ = nullptr;
    }
    static std::filesystem::path Folder() { return card_->path() / "KX-TMQ4" / "Record"; }
    // A default StartTarget requests no particular start point.
    SessionRequest Request(bool withRear) const { return {Folder(), withRear, StartTarget{}}; }

    static inline test::TempDir* card_ = nullptr;
    // A test opens several recordings, one after another, on the same session.
    RecordingSession session_;
};

TEST_F(RecordingSessionTest, Mp4SensorDataComesFromTheFileOrItsSidecars) {
    struct Case {
        const char* name;
        bool parking;
        const char* origin;
    };
    const Case cases[] = {
        {"20261209_081500_NF", false, "sidecars"},
        {"20261209_081700_NF", false, "embedded boxes"},
        {"20261210_073400_NF", false, "later layout records"},
        {"20261209_123000_PF", true, "parking: acceleration sidecar only"},
        {"20261210_201500_PF", true, "parking: embedded acceleration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.origin);
        // Request(false) asks for no rear, so HasRear is false in every case.
        const SessionOpening opening = session_.Open(Mp4Entry(c.name, kSeconds), Request(false));
        ASSERT_TRUE(opening.ok);
        EXPECT_FALSE(opening.avi);
        EXPECT_EQ(opening.names.parking, c.parking);
        EXPECT_EQ(opening.duration, kSeconds);
        EXPECT_EQ(opening.minutes, 1);
        // The entry already lists its duration, so the opening does not report one as found. The
        // repaired case below, listed with 0, does.
        EXPECT_FALSE(opening.durationFound);
        ASSERT_TRUE(opening.accel);
        ASSERT_EQ(opening.accel->length, kAccelBytes);
        // The records themselves, held by the session until it makes the source.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(opening.accel->data), kAccelBytes),
                  demo::AccelerationRecords(kSeconds, -1));
        EXPECT_FALSE(opening.HasRear());
        EXPECT_TRUE(session_.IsOpen());
        // Parking recordings get no GPS track; a drive's first fix shows half a second in.
        EXPECT_EQ(session_.FixCount() == 0, c.parking);
        MapSample shown;
        // Asks for the fix 500 ms in. The callback copies the sample out, so the checks below can
        // read it.
        const bool found = session_.ShowFixAt(
            500, [&](const GPS_NODE&, const MapSample& sample) { shown = sample; });
        EXPECT_EQ(found, !c.parking);
        if (found) {
            EXPECT_NEAR(shown.latitude, 35.68, 0.01);
            EXPECT_NEAR(shown.longitude, 139.77, 0.01);
            EXPECT_TRUE(shown.fixValid);
        }
        // A source can be made after each opening.
        EXPECT_NE(session_.MakeSource(true), nullptr);
    }
}

TEST_F(RecordingSessionTest, TheStartAndTheRearPartnerFollowTheRequest) {
    // Only offsetSeconds (120) and minute (17) are read back from the opening.
    const StartTarget target{120, 20261209, 8, 17};
    const SessionOpening opening = session_.Open(Mp4Entry("20261209_081500_NF", kSeconds),
                                                 SessionRequest{Folder(), true, target});
    ASSERT_TRUE(opening.ok);
    // 8 × 3600 + 15 × 60 = 29700 s. This value comes from the name's 081500, not from the target.
    EXPECT_EQ(opening.startSecond, 8 * 3600 + 15 * 60);
    EXPECT_EQ(opening.target.offsetSeconds, 120);
    EXPECT_EQ(opening.target.minute, 17);
    // The partner's name is the front name with NF replaced by NR.
    EXPECT_EQ(opening.partnerName, "20261209_081500_NR");
    EXPECT_TRUE(opening.HasRear());

    // A missing partner is still named: the player finds out and reports it when it starts.
    const SessionOpening alone =
        session_.Open(Mp4Entry("20261210_073400_NF", kSeconds), Request(true));
    ASSERT_TRUE(alone.ok);
    EXPECT_EQ(alone.partnerName, "20261210_073400_NR");
    // The name is given even though no such file exists.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "20261210_073400_NR.mp4"));
    EXPECT_NE(session_.MakeSource(true), nullptr);
}

TEST_F(RecordingSessionTest, ADamagedRecordingIsRepairedAndAnUnreadableOneRefused) {
    // Cut short by a power loss and listed without a length: repaired, the length found.
    const SessionOpening repaired = session_.Open(Mp4Entry("20261210_073600_NF", 0), Request(true));
    ASSERT_TRUE(repaired.ok);
    EXPECT_TRUE(repaired.durationFound);
    EXPECT_GE(repaired.duration, 1);
    EXPECT_LE(repaired.duration, kSeconds);
    EXPECT_EQ(repaired.minutes, 1);
    EXPECT_TRUE(repaired.repaired) << "the file list marks it";
    // Once mended it opens as found.
    const SessionOpening again = session_.Open(Mp4Entry("20261210_073600_NF", 0), Request(true));
    ASSERT_TRUE(again.ok);
    EXPECT_FALSE(again.repaired);

    test::TempDir dir;
    // A temporary stream writes plain text under a recording's name and is closed at the end of
    // the statement.
    std::ofstream(dir.path() / "20261211_090000_NF.mp4") << "not a recording";
    const SessionOpening refused = session_.Open(Mp4Entry("20261211_090000_NF", 0),
                                                 SessionRequest{dir.path(), true, StartTarget{}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.names.front, "20261211_090000_NF") << "named for the warning";
    // A refused opening leaves the session closed, with no fixes and no source.
    EXPECT_FALSE(session_.IsOpen()) << "the repaired recording before it was closed";
    EXPECT_EQ(session_.FixCount(), 0u);
    EXPECT_EQ(session_.MakeSource(true), nullptr);
    EXPECT_FALSE(session_.Open(Mp4Entry("20261211_100000_NF", kSeconds), Request(false)).ok)
        << "a file that is not there";
}

// An AVI cut short before its index is repaired when it is opened, and the opening says so,
// as for an MP4: the file list's tool tip tells the user.
TEST_F(RecordingSessionTest, ARepairedAviRecordingSaysSo) {
    test::TempDir dir;
    const FileEntry entry = test::WriteSmallAviRecording(dir.path(), kSeconds, kSeconds);
    // An ASSERT failing inside the helper only returns from the helper, so the test checks
    // HasFailure and returns itself.
    if (testing::Test::HasFailure()) return;
    const std::filesystem::path file = dir.path() / entry.FileName();
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // rfind finds the last "idx1", the index chunk near the file's end. Cutting the file at that
    // offset drops the index and everything after it.
    const std::size_t index = bytes.rfind("idx1");
    ASSERT_NE(index, std::string::npos);
    std::filesystem::resize_file(file, index);  // the power went before the index was written

    const SessionOpening repaired =
        session_.Open(entry, SessionRequest{dir.path(), false, StartTarget{}});
    ASSERT_TRUE(repaired.ok);
    EXPECT_TRUE(repaired.repaired) << "the file list marks it";
    const SessionOpening again =
        session_.Open(entry, SessionRequest{dir.path(), false, StartTarget{}});
    ASSERT_TRUE(again.ok);
    EXPECT_FALSE(again.repaired);
}

TEST_F(RecordingSessionTest, AviSensorStreamsArriveWhileThePlayerWalksTheFile) {
    test::TempDir dir;
    const FileEntry entry = test::WriteSmallAviRecording(dir.path(), kSeconds, 0);
    if (testing::Test::HasFailure()) return;

    const SessionOpening opening =
        session_.Open(entry, SessionRequest{dir.path(), true, StartTarget{}});
    ASSERT_TRUE(opening.ok);
    EXPECT_TRUE(opening.avi);
    EXPECT_TRUE(opening.durationFound);
    EXPECT_EQ(opening.duration, kSeconds) << "from the main header";
    // An AVI's sensor data arrives only while the player walks the file, so the opening has none
    // yet.
    EXPECT_FALSE(opening.accel) << "nothing before the walk";
    EXPECT_FALSE(opening.HasRear()) << "an AVI holds both cameras itself";
    EXPECT_EQ(session_.FixCount(), 0u);

    SampleIndex frontIndex, rearIndex, audioIndex;
    VideoChannel front{0, frontIndex}, rear{1, rearIndex};
    SilentWaveOut wave;
    test::RecordingMsgTarget messages;
    PlayerEnvironment environment;
    environment.owner = &messages;
    environment.wave = &wave;
    environment.createPresenter = [](VideoChannel& channel) {
        return channel.CreatePresenter(std::make_unique<CNullDraw>());
    };
    // A player local to this test. It is stopped before the session's results are checked.
    SyncPlayer player(front, rear, audioIndex, std::move(environment));
    ASSERT_TRUE(player.StartPlay(session_.MakeSource(false), 0));
    ASSERT_TRUE(messages.WaitFor(PlayCode::Started, 0, 5s, true));
    // Started carries the sensor byte count found by the walk, and this count is handed to the
    // session to deliver.
    const auto accelBytes = static_cast<std::size_t>(messages.Values(PlayCode::Started).back());
    const AccelDelivery accel = session_.DeliverAviSensors(accelBytes);
    player.StopPlay();
    // Two records a frame: seconds x 10 frames x 2 x 10 bytes.
    EXPECT_EQ(accel.length, kSeconds * 10 * 2 * 10);
    EXPECT_NE(accel.data, nullptr);
    EXPECT_GT(session_.FixCount(), 0u);
    EXPECT_TRUE(session_.ShowFixAt(500, [](const GPS_NODE&, const MapSample&) {}));

    // Close drops the recording and its fixes.
    session_.Close();
    EXPECT_FALSE(session_.IsOpen());
    EXPECT_EQ(session_.FixCount(), 0u);
}

}  // namespace
}  // namespace kx
