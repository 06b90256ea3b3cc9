/*
 * Tests how the sensor loaders choose where a recording's GPS track and acceleration block come
 * from: data embedded in the file, AVI streams, or the .gps and .3gf sidecars beside it. They also
 * test how SetData reads a sidecar into a fixed buffer. Each case builds a SensorSource and a
 * SensorRecording, and Opened runs LoadGpsTrack and then LoadAccel into its own track and buffers.
 * The fixture writes a two-fix NMEA sidecar and a two-record 3GF sidecar into a temporary folder
 * before every test, so cases can overwrite or delete them to change what is found. SetData's
 * trace lines are checked through captured standard error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SensorFixtures.h"
#include "sensors/GpsBin.h"
#include "sensors/Rec3GF.h"
#include "sensors/SensorFile.h"
#include "sensors/SensorSource.h"
#include "support/TempDir.h"

namespace kx {
namespace {

using test::TempDir;

// One byte per char and no terminator, the form the SensorSource byte fields take.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Members initialise in declaration order, so track must stay above parser, which is built on it.
struct Opened {
    GpsTrack track;
    GpsTextParser parser{track};
    std::vector<std::uint8_t> rawGps = std::vector<std::uint8_t>(kRawGpsBufferSize);
    std::vector<std::uint8_t> accel = std::vector<std::uint8_t>(kAccelBufferSize);
    GpsLoadResult gps;
    AccelBlock block;
    // A second Open reuses the same track, parser and buffers, which is what the re-opening test
    // relies on to see the old state cleared.
    void Open(const SensorSource& source, const SensorRecording& recording) {
        gps = LoadGpsTrack(track, parser, source, recording, rawGps);
        block = LoadAccel(source, recording, accel);
    }
};

class SensorSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // 24000 is the 024000 of the sidecar names (02:40:00) with its leading zero dropped.
        recording.startKey = GpsStartKey(24000);
        recording.gpsSidecar = dir / "20170714_024000_N.gps";
        recording.accelSidecar = dir / "20170714_024000_N.3gf";
        // Two fixes with default fields, the second 1000 ms later, so the sidecar yields a
        // two-point track.
        test::NmeaFix a, b;
        b.stampMs += 1000;
        sidecarText = test::NmeaPair(a) + test::NmeaPair(b);
        test::WriteFileBytes(recording.gpsSidecar, sidecarText);
        // Two records end to end; the sidecar test expects block.length 20 from them, and the
        // single embedded record below gives 10.
        sidecarAccel = test::Rec3gfBytes(0, 1, 2, 3);
        test::Append(sidecarAccel, test::Rec3gfBytes(100, 4, 5, 6));
        test::WriteFileBytes(recording.accelSidecar,
                             std::string(sidecarAccel.begin(), sidecarAccel.end()));
    }
    TempDir dir;
    SensorRecording recording;
    std::string sidecarText;
    std::vector<std::uint8_t> sidecarAccel;
};

// A default SensorSource carries nothing embedded, so both loaders fall back to the fixture's
// sidecars.
TEST_F(SensorSourceTest, Mp4WithoutEmbeddedDataUsesBothSidecars) {
    Opened opened;
    opened.Open(SensorSource{}, recording);
    EXPECT_EQ(opened.gps.origin, SensorOrigin::Sidecar);
    EXPECT_EQ(opened.track.size(), 2u);
    // The loader ends the raw text with a zero byte, at the index equal to the text's length.
    EXPECT_EQ(opened.rawGps[sidecarText.size()], 0);  // the zero byte after the data
    EXPECT_EQ(opened.block.origin, SensorOrigin::Sidecar);
    EXPECT_EQ(opened.block.length, 20);
    EXPECT_EQ(ReadRecords3GF(opened.block.data).size(), 2u);
}

// The fixture's sidecars still exist here, so each case shows embedded data taking precedence over
// them.
TEST_F(SensorSourceTest, EmbeddedDataWinsOverTheSidecars) {
    test::NmeaFix fix;
    fix.latitude = "1111.0000";
    std::vector<std::uint8_t> text = Bytes(test::NmeaPair(fix));
    std::vector<std::uint8_t> accel = test::Rec3gfBytes(0, 400, 0, 0);

    SensorSource embeddedText;
    embeddedText.gpsText = text;
    embeddedText.accelRecords = accel;
    Opened a;
    a.Open(embeddedText, recording);
    EXPECT_EQ(a.gps.origin, SensorOrigin::Embedded);
    ASSERT_EQ(a.track.size(), 1u);
    // The latitude keeps its NMEA ddmm.mmmm form, with 1111.0000 read as 1111.0 and not turned
    // into degrees.
    EXPECT_DOUBLE_EQ(a.track.head()->latitude, 1111.0);
    ASSERT_EQ(a.block.length, 10);
    EXPECT_EQ(ReadRecords3GF(a.block.data)[0].x, 250);

    // Only acceleration inside: no GPS track, and the .gps sidecar is not read either.
    SensorSource accelOnly;
    // Embedded acceleration alone is enough to mark the GPS origin as Embedded, so the .gps
    // sidecar is skipped.
    accelOnly.accelRecords = accel;
    Opened b;
    b.Open(accelOnly, recording);
    EXPECT_EQ(b.gps.origin, SensorOrigin::Embedded);
    EXPECT_TRUE(b.track.empty());

    // Only GPS inside (a "3gf " box without end marker): acceleration length -1, no sidecar.
    test::GpsRecordFields record;
    record.stampMs = 5000;
    std::vector<std::uint8_t> records = test::GpsRecord(record);
    SensorSource gpsOnly;
    gpsOnly.gpsRecords = records;
    gpsOnly.startMs = 4000;
    Opened c;
    c.Open(gpsOnly, recording);
    ASSERT_EQ(c.track.size(), 1u);
    // The record is stamped 5000 ms and the source starts at 4000 ms. The 1000 ms between them
    // become 100 keys, so keys run at 100 a second.
    EXPECT_EQ(c.track.head()->time, recording.startKey + 100);
    EXPECT_EQ(c.block.origin, SensorOrigin::Embedded);
    // -1 means no acceleration block at all, which is distinct from 0, an empty block.
    EXPECT_EQ(c.block.length, -1);
    EXPECT_TRUE(ReadRecords3GF(c.block.data).empty());
}

TEST_F(SensorSourceTest, ParkingRecordingsGetNoTrackButTheirAcceleration) {
    // Parking recordings get no track and a None GPS origin, but their acceleration still loads
    // from the sidecar.
    recording.parking = true;
    Opened opened;
    opened.Open(SensorSource{}, recording);
    EXPECT_EQ(opened.gps.origin, SensorOrigin::None);
    EXPECT_TRUE(opened.track.empty());
    EXPECT_EQ(opened.block.length, 20);
}

// Status 'P' in a fix sets gps.parked. The second Open, over the normal sidecar, must reset the
// flag and replace the track rather than add to it.
TEST_F(SensorSourceTest, OpeningAgainClearsTheTrackAndTheParkedFlag) {
    test::NmeaFix parked;
    parked.status = 'P';
    test::WriteFileBytes(recording.gpsSidecar, test::NmeaPair(parked));
    Opened opened;
    opened.Open(SensorSource{}, recording);
    EXPECT_TRUE(opened.gps.parked);
    test::WriteFileBytes(recording.gpsSidecar, sidecarText);
    opened.Open(SensorSource{}, recording);
    EXPECT_FALSE(opened.gps.parked);
    EXPECT_EQ(opened.track.size(), 2u);
}

// The GPS loader reports a missing sidecar as None. An empty acceleration sidecar counts as found
// (Sidecar, length 0), and a missing one is None with -1.
TEST_F(SensorSourceTest, MissingAndEmptySidecars) {
    test::WriteFileBytes(recording.accelSidecar, "");
    std::filesystem::remove(recording.gpsSidecar);
    Opened opened;
    opened.Open(SensorSource{}, recording);
    EXPECT_EQ(opened.gps.origin, SensorOrigin::None);
    EXPECT_TRUE(opened.track.empty());
    EXPECT_EQ(opened.block.origin, SensorOrigin::Sidecar);
    EXPECT_EQ(opened.block.length, 0);  // an empty block: no curve

    std::filesystem::remove(recording.accelSidecar);
    opened.Open(SensorSource{}, recording);
    EXPECT_EQ(opened.block.origin, SensorOrigin::None);
    EXPECT_EQ(opened.block.length, -1);
}

// With avi set, only the chunk lists are read. The fixture's sidecars exist but are not consulted.
TEST_F(SensorSourceTest, AviUsesItsStreamsOnly) {
    std::vector<std::vector<std::uint8_t>> chunks = {
        Bytes("$GPRMC,024000.00,A,3733.1234,N,12700.5000,E,10.5,0.0,150717,,,A"),
        Bytes("$GPRMC,024001.00,A,3733.1334,N,12700.5000,E,10.5,0.0,150717,,,A")};
    std::vector<std::uint8_t> readings(12, 0);
    SensorSource avi;
    avi.avi = true;
    avi.frameRate = 30;
    for (const auto& chunk : chunks) {
        avi.gpsChunks.push_back(chunk);
        avi.accelChunks.push_back(readings);
    }
    Opened opened;
    opened.Open(avi, recording);
    EXPECT_EQ(opened.gps.origin, SensorOrigin::AviStreams);
    ASSERT_EQ(opened.track.size(), 2u);
    // The second fix is at 024001, one second after the first, so its key lies 100 above the start
    // key.
    EXPECT_EQ(opened.track.tail()->time, recording.startKey + 100);
    EXPECT_EQ(opened.block.origin, SensorOrigin::AviStreams);
    EXPECT_EQ(opened.block.length, 20);

    // An AVI source without chunks gives no GPS but an empty block of length 0, not the -1 of a
    // missing sidecar.
    SensorSource silent;
    silent.avi = true;
    Opened none;
    none.Open(silent, recording);
    EXPECT_EQ(none.gps.origin, SensorOrigin::None);
    EXPECT_EQ(none.block.length, 0);
}

// SetUp starts capturing standard error and Traced ends the capture, so any test that checks a
// second time starts a new capture first.
class SetDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Trace records without a trace file go to standard error.
        ::testing::internal::CaptureStderr();
    }
    std::string Traced() { return ::testing::internal::GetCapturedStderr(); }
    TempDir dir;
};

// The return is the byte count read. One zero follows the data, and the bytes past it keep their
// 0xEE.
TEST_F(SetDataTest, ReadsTheWholeFileAndWritesAZeroAfterIt) {
    test::WriteFileBytes(dir / "a.gps", "abc");
    std::vector<std::uint8_t> buffer(8, 0xEE);
    EXPECT_EQ(SetData(dir / "a.gps", buffer), 3u);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{'a', 'b', 'c', 0, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(Traced(), "");
}

// An 8-byte buffer holds at most 7 data bytes plus the zero, so the 20-byte file is cut to 7 and a
// trace line names the file.
TEST_F(SetDataTest, LongerFilesAreCutToTheBuffer) {
    test::WriteFileBytes(dir / "long.3gf", std::string(20, 'x'));
    std::vector<std::uint8_t> buffer(8, 0xEE);
    EXPECT_EQ(SetData(dir / "long.3gf", buffer), 7u);
    EXPECT_EQ(buffer[7], 0);
    EXPECT_NE(Traced().find("long.3gf: the sensor file is longer than its buffer, cut to 7 bytes"),
              std::string::npos);

    // Exactly the room: not cut.
    ::testing::internal::CaptureStderr();
    test::WriteFileBytes(dir / "fits.3gf", std::string(7, 'x'));
    EXPECT_EQ(SetData(dir / "fits.3gf", buffer), 7u);
    EXPECT_EQ(Traced(), "");
}

TEST_F(SetDataTest, FailuresAreTracedAndAMissingSidecarIsNone) {
    // A missing file and a missing folder both return false without a trace line; only a file that
    // opens but cannot be read is traced.
    std::vector<std::uint8_t> buffer(8);
    // Most recordings have no sidecar: nothing to read, nothing failed.
    EXPECT_FALSE(SetData(dir / "missing.gps", buffer));
    EXPECT_EQ(Traced(), "");

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SetData(dir / "missing" / "a.gps", buffer));  // no folder either
    EXPECT_EQ(Traced(), "");

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SetData(dir.path(), buffer));  // a folder opens but does not read
    const std::string traced = Traced();
    EXPECT_NE(traced.find("[CDispCtrlDlg::SetData("), std::string::npos) << traced;
    EXPECT_NE(traced.find(": the sensor file could not be read"), std::string::npos) << traced;
}

}  // namespace
}  // namespace kx
