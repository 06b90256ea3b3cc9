// The viewer runs under the desktop's locale (its application object hands LANG/LC_ALL to the C
// library). Under a comma-decimal locale every number the core reads or writes must still be
// the '.'-form of the files: NMEA text, binary GPS records, GPX/KML/CSV, INI values.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "SensorFixtures.h"
#include "platform/IniFile.h"
#include "sensors/GpsBin.h"
#include "sensors/GpsText.h"
#include "sensors/GpsTrack.h"
#include "sensors/TrackExport.h"
#include "support/TempDir.h"

namespace kx {
namespace {

// Switches the C library to a locale for one test and back to "C" afterwards.
class LocaleGuard {
  public:
    explicit LocaleGuard(const char* name) : active_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, "C"); }
    bool active() const { return active_; }

  private:
    bool active_;
};

TEST(CommaDecimalLocale, SensorsAndTrackFilesKeepThePointForm) {
    LocaleGuard german("de_DE.UTF-8");
    if (!german.active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install adds it)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    GpsTrack track;
    GpsTextParser text(track);
    test::NmeaFix fix;
    fix.latitude = "3541.1234";
    fix.longitude = "13945.6789";
    fix.speed = "12.5";
    text.ParseGpsText(test::NmeaPair(fix));
    test::GpsRecordFields record;
    record.stampMs = 1500000001000;
    record.latWhole = 3541;
    record.latFraction = 2345;
    record.lonWhole = 13945;
    record.lonFraction = 7890;
    record.speedWhole = 3;
    record.speedFraction = 25;
    ParseGpsBin(track, test::GpsRecord(record), 1500000000000, 960000);
    ASSERT_EQ(track.size(), 2u);
    EXPECT_DOUBLE_EQ(track.head()->latitude, 3541.1234);
    EXPECT_DOUBLE_EQ(track.head()->longitude, 13945.6789);
    EXPECT_DOUBLE_EQ(track.head()->speed, 12.5);
    EXPECT_DOUBLE_EQ(track.head()->next->latitude, 3541.2345);
    EXPECT_DOUBLE_EQ(track.head()->next->speed, 3.25);

    const std::vector<TrackPoint> points = TrackPoints(track);
    // 35 degrees 41.1234 minutes = 35.6853900 degrees.
    const std::string gpx = TrackToGpx(points, 20170714, "trip");
    EXPECT_NE(gpx.find("<trkpt lat=\"35.6853900\" lon=\"139.7613150\">"), std::string::npos) << gpx;
    EXPECT_NE(gpx.find("<desc>23."), std::string::npos) << gpx;  // 12.5 knots in km/h
    const std::string kml = TrackToKml(points, 20170714, "trip");
    EXPECT_NE(kml.find("139.7613150,35.6853900,0"), std::string::npos) << kml;
    const std::string csv = TrackToCsv(points, 20170714);
    EXPECT_NE(csv.find(",35.6853900,139.7613150,12.500,23.150\r\n"), std::string::npos) << csv;
    for (const std::string* document : {&gpx, &kml, &csv})
        EXPECT_EQ(document->find("35,68"), std::string::npos) << *document;
}

TEST(CommaDecimalLocale, IniValuesKeepTheirDigits) {
    LocaleGuard german("de_DE.UTF-8");
    if (!german.active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install adds it)";
    test::TempDir dir;
    const auto path = dir / "setup.ini";
    ASSERT_TRUE(WriteProfileString(path, "setup", "volume", "-12"));
    ASSERT_TRUE(WriteProfileString(path, "setup", "position", "1234567.5"));
    EXPECT_EQ(ReadProfileInt(path, "setup", "volume", 0), -12);
    EXPECT_EQ(ReadProfileInt(path, "setup", "position", 0), 1234567);
    EXPECT_EQ(test::ReadFileBytes(path), "[setup]\r\nvolume=-12\r\nposition=1234567.5\r\n");
}

}  // namespace
}  // namespace kx
