// kxcard gps and accel from the outside, with the GPX, KML and CSV read back by other tools.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SensorFixtures.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

using test::ProcessResult;
using test::RunProcess;

// A peer tool by name, as posix_spawn needs its full path.
std::string Program(const std::string& name) {
    // /usr/bin and /bin are searched before PATH.
    std::string path = "/usr/bin:/bin";
    if (const char* environment = std::getenv("PATH")) path += std::string(":") + environment;
    // end is capped at path.size(), so a missing ':' ends the last segment. After that segment,
    // start goes past the size and the loop stops. An empty segment tries the bare name in the
    // working directory.
    for (std::size_t start = 0, end; start <= path.size(); start = end + 1) {
        end = std::min(path.find(':', start), path.size());
        std::filesystem::path candidate =
            std::filesystem::path(path.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    // The failure is recorded, but the bare name is still returned, so the spawn that follows
    // fails and shows the missing tool.
    ADD_FAILURE() << name << " is not installed (scripts/packages.txt lists it)";
    return name;
}

// gpsbabel ends its CSV lines with CR LF.
std::string WithoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

class KxcardSensor : public ::testing::Test {
  protected:
    void SetUp() override {
        // The video is not an MP4, so kxcard must use the sidecars named after the stem without
        // the camera letter.
        video = dir / "20170714_024000_NF.mp4";
        test::WriteFileBytes(video, "no MP4 boxes: the sidecars are used");
        // Three fixes written out of time order, CR LF line ends.
        std::string text;
        // The stamps are 0.123 s, 2 s and 1 s after the first one, and the speeds are 10, 11 and
        // 12 knots. The fixes are therefore out of time order.
        const char* latitudes[] = {"3733.1234", "3733.2234", "3733.1734"};
        const std::int64_t stamps[] = {1500000000123, 1500000002000, 1500000001000};
        for (int i = 0; i < 3; ++i) {
            test::NmeaFix fix;
            fix.stampMs = stamps[i];
            fix.latitude = latitudes[i];
            fix.latRef = 'S';
            fix.speed = std::to_string(10 + i);
            text += test::NmeaPair(fix);
        }
        test::WriteFileBytes(dir / "20170714_024000_N.gps", text);
        // Values of ±400 and −251 lie outside ±250, and AccelPrintsClampedRecords expects them
        // clamped.
        std::vector<std::uint8_t> accel = test::Rec3gfBytes(0, 400, -400, 3);
        test::Append(accel, test::Rec3gfBytes(16, 0, 250, -251));
        // Five trailing zero bytes make an incomplete record, which the accel output must skip:
        // only two lines come out.
        accel.resize(accel.size() + 5, 0);  // a partial record at the end
        test::WriteFileBytes(dir / "20170714_024000_N.3gf",
                             std::string(accel.begin(), accel.end()));
    }

    // The zone is set per call, defaulting to UTC.
    ProcessResult Kxcard(std::vector<std::string> arguments, const std::string& zone = "UTC") {
        return RunProcess(test::KxcardPath(), arguments, {{"TZ", zone}});
    }

    std::string Save(const std::string& name, const std::string& bytes) {
        test::WriteFileBytes(dir / name, bytes);
        return (dir / name).string();
    }

    test::TempDir dir;
    std::filesystem::path video;
};

TEST_F(KxcardSensor, GpsJsonInTimeOrder) {
    ProcessResult result = Kxcard({"gps", video.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> lines = test::OutputLines(result.out);
    ASSERT_EQ(lines.size(), 3u) << result.out;
    // Key 960000 is 02:40:00. 33.1234 minutes south gives −(37 + 33.1234 / 60) = −37.55205667, and
    // longitude 12700.5 gives 127 + 0.5 / 60 = 127.0083333.
    EXPECT_EQ(lines[0],
              "{\"key\":960000,\"lat\":-37.55205667,\"lon\":127.0083333,\"speed\":10,"
              "\"latNmea\":-3733.1234,\"lonNmea\":12700.5}");
    // The lines come out sorted. The stamp 1 s in holds 3733.1734 and takes key 960100.
    EXPECT_NE(lines[1].find("\"key\":960100,"), std::string::npos);
    EXPECT_NE(lines[1].find("\"latNmea\":-3733.1734"), std::string::npos);
    EXPECT_NE(lines[2].find("\"key\":960200,"), std::string::npos);
}

TEST_F(KxcardSensor, GpsAtAPlayPosition) {
    struct Case {
        std::string position;
        std::string expected;
    };
    // The recording starts at 02:40:00 (key 960000); the fixes were accepted with the keys
    // 960000, 960200, 960100. Lookups use the track as accepted: past the last accepted key
    // (960100) there is no fix.
    const Case cases[] = {{"0", "\"key\":960000,"},
                          {"999", "\"key\":960000,"},
                          {"1009", "\"key\":960000,"},
                          {"1010", "{\"fix\":null}"},
                          {"2000", "{\"fix\":null}"}};
    // Each position gives exactly one line: a fix, or {"fix":null}.
    for (const Case& c : cases) {
        ProcessResult result = Kxcard({"gps", video.string(), "--at", c.position});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        ASSERT_EQ(test::OutputLines(result.out).size(), 1u);
        EXPECT_NE(result.out.find(c.expected), std::string::npos) << c.position << result.out;
    }
}

TEST_F(KxcardSensor, GpxIsReadByXmllintAndGpsbabel) {
    // In Tokyo time the GPX times carry +09:00, so 02:40 local is 17:40 UTC on the previous day in
    // gpsbabel's output.
    ProcessResult gpx = Kxcard({"gps", video.string(), "--format", "gpx"}, "Asia/Tokyo");
    ASSERT_EQ(gpx.exitCode, 0) << gpx.err;
    std::string file = Save("track.gpx", gpx.out);
    ProcessResult lint = RunProcess(Program("xmllint"), {"--noout", file});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;

    // The GPX 1.1 structure: namespace, version, one track with its points in time order.
    const char* structure = R"(
import sys, datetime, xml.etree.ElementTree as ET
ns = {'g': 'http://www.topografix.com/GPX/1/1'}
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == '{http://www.topografix.com/GPX/1/1}gpx' and root.get('version') == '1.1'
assert [c.tag.split('}')[1] for c in root] == ['metadata', 'trk']
points = root.findall('g:trk/g:trkseg/g:trkpt', ns)
for p in points:
    assert [c.tag.split('}')[1] for c in p] == ['time', 'desc']
    print(p.get('lat'), p.get('lon'), datetime.datetime.fromisoformat(p.find('g:time', ns).text).isoformat())
)";
    ProcessResult parsed = RunProcess(Program("python3"), {"-c", structure, file});
    ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
    EXPECT_EQ(parsed.out,
              "-37.5520567 127.0083333 2017-07-14T02:40:00+09:00\n"
              "-37.5528900 127.0083333 2017-07-14T02:40:01+09:00\n"
              "-37.5537233 127.0083333 2017-07-14T02:40:02+09:00\n");

    // gpsbabel reads the track and gives its times in UTC: 9 hours before Tokyo time.
    ProcessResult babel = RunProcess(
        Program("gpsbabel"), {"-t", "-i", "gpx", "-f", file, "-o", "unicsv,utc=0", "-F", "-"});
    ASSERT_EQ(babel.exitCode, 0) << babel.err;
    // The notes hold the speed in km/h: 10 knots × 1.852 = 18.52, shown as 18.5.
    EXPECT_EQ(WithoutCr(babel.out),
              "No,Latitude,Longitude,Notes,Date,Time\n"
              "1,-37.552057,127.008333,\"18.5 km/h\",2017/07/13,17:40:00\n"
              "2,-37.552890,127.008333,\"22.2 km/h\",2017/07/13,17:40:01\n"
              "3,-37.553723,127.008333,\"20.4 km/h\",2017/07/13,17:40:02\n");
}

TEST_F(KxcardSensor, KmlIsReadByXmllintAndGpsbabel) {
    ProcessResult kml = Kxcard({"gps", video.string(), "--format", "kml"});
    ASSERT_EQ(kml.exitCode, 0) << kml.err;
    std::string file = Save("track.kml", kml.out);
    ProcessResult lint = RunProcess(Program("xmllint"), {"--noout", file});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    EXPECT_NE(kml.out.find("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"), std::string::npos);
    ProcessResult babel =
        RunProcess(Program("gpsbabel"), {"-i", "kml", "-f", file, "-o", "unicsv,utc=0", "-F", "-"});
    ASSERT_EQ(babel.exitCode, 0) << babel.err;
    std::vector<std::string> rows = test::OutputLines(babel.out);
    // One header row and three points.
    ASSERT_EQ(rows.size(), 4u) << babel.out;
    EXPECT_NE(rows[1].find("1,-37.552057,127.008333,\"2017-07-14T02:40:00+00:00\""),
              std::string::npos)
        << rows[1];
    EXPECT_NE(rows[3].find(",2017/07/14,02:40:02"), std::string::npos) << rows[3];
    // The route line holds the three points in time order.
    EXPECT_NE(kml.out.find("<coordinates>127.0083333,-37.5520567,0 127.0083333,-37.5528900,0 "
                           "127.0083333,-37.5537233,0</coordinates>"),
              std::string::npos);
}

TEST_F(KxcardSensor, CsvIsReadByPythonsCsvModule) {
    ProcessResult csv = Kxcard({"gps", video.string(), "--format", "csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    std::string file = Save("track.csv", csv.out);
    const char* reader = R"(
import sys, csv
with open(sys.argv[1], newline='') as f:
    rows = list(csv.DictReader(f))
for r in rows:
    print(r['time'], float(r['latitude']), float(r['longitude']), float(r['speed_knots']), float(r['speed_kmh']))
)";
    ProcessResult parsed = RunProcess(Program("python3"), {"-c", reader, file});
    ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
    // speed_kmh is knots × 1.852, so 12 knots gives 22.224.
    EXPECT_EQ(parsed.out,
              "2017-07-14T02:40:00+00:00 -37.5520567 127.0083333 10.0 18.52\n"
              "2017-07-14T02:40:01+00:00 -37.55289 127.0083333 12.0 22.224\n"
              "2017-07-14T02:40:02+00:00 -37.5537233 127.0083333 11.0 20.372\n");
}

TEST_F(KxcardSensor, ParkingRecordingsHaveNoTrackButTheirAcceleration) {
    std::filesystem::path parking = dir / "20170714_024000_PF.mp4";
    test::WriteFileBytes(parking, "x");
    // The parking stem gets the same sidecars as the normal one, so the missing track cannot be
    // blamed on missing data.
    std::filesystem::copy_file(dir / "20170714_024000_N.gps", dir / "20170714_024000_P.gps");
    std::filesystem::copy_file(dir / "20170714_024000_N.3gf", dir / "20170714_024000_P.3gf");
    // No track is a failure that names the file, in every format and at any position.
    for (std::vector<std::string> words : {std::vector<std::string>{"gps", parking.string()},
                                           {"gps", parking.string(), "--format", "gpx"},
                                           {"gps", parking.string(), "--at", "0"}}) {
        ProcessResult gps = Kxcard(words);
        EXPECT_EQ(gps.exitCode, 1) << words.back();
        EXPECT_EQ(gps.out, "") << words.back();
        EXPECT_EQ(gps.err, "kxcard: " + parking.string() + ": no GPS data\n");
    }
    ProcessResult accel = Kxcard({"accel", parking.string()});
    // The two complete records of the copied acceleration sidecar.
    EXPECT_EQ(test::OutputLines(accel.out).size(), 2u);
}

TEST_F(KxcardSensor, AccelPrintsClampedRecords) {
    // The rear file of the same recording shares the sidecars.
    std::filesystem::path rear = dir / "20170714_024000_NRS.mp4";
    test::WriteFileBytes(rear, "x");
    ProcessResult result = Kxcard({"accel", rear.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 400 becomes 250, −400 becomes −250 and −251 becomes −250, while 3 and 0 pass through
    // unchanged.
    EXPECT_EQ(result.out,
              "{\"t\":0,\"x\":250,\"y\":-250,\"z\":3}\n"
              "{\"t\":16,\"x\":0,\"y\":250,\"z\":-250}\n");
}

TEST_F(KxcardSensor, Errors) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    std::string avi = Save("REC_2017_20170714_024000_NF.avi", "RIFF");
    std::string odd = Save("holiday.mp4", "x");
    std::string bare = Save("20170714_030000_NF.mp4", "x");  // no sidecars, nothing embedded
    // Exit code 2 covers usage errors: a missing file argument, an unknown format, a bad --at, and
    // --at combined with gpx. Exit code 1 covers files that are missing, unreadable or without
    // data.
    const Case cases[] = {
        {{"gps", bare}, 1},
        {{"accel", bare}, 1},
        {{"gps"}, 2},
        {{"gps", video.string(), "--format", "svg"}, 2},
        {{"gps", video.string(), "--at", "-5"}, 2},
        {{"gps", video.string(), "--at", "12x"}, 2},
        {{"gps", video.string(), "--at", "5", "--format", "gpx"}, 2},
        {{"gps", (dir / "missing.mp4").string()}, 1},
        {{"gps", odd}, 1},
        {{"gps", avi}, 1},  // not a readable AVI
        {{"accel"}, 2},
        {{"accel", (dir / "missing.mp4").string()}, 1},
    };
    for (const Case& c : cases) {
        ProcessResult result = Kxcard(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.back() << ": " << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("kxcard: "), std::string::npos);
    }
    // For accel on a file with no data, the message says "no acceleration data" instead of the GPS
    // wording.
    EXPECT_EQ(Kxcard({"accel", bare}).err, "kxcard: " + bare + ": no acceleration data\n");
}

}  // namespace
}  // namespace kx
