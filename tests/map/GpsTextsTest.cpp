// The GPS panels' texts and the marker's move rule, without a window.
#include <gtest/gtest.h>

#include "base/ViewerSettings.h"
#include "support/TempDir.h"
#include "ui/map/GpsTexts.h"
#include "ui/map/MapPageOptions.h"

namespace kx {
namespace {

// 10 knots × 1.852 = 18.52 km/h, which is cut to 18 and padded to "018". Negative speeds show as
// zero, 0.3 knots (0.55 km/h) cuts to 000, and 600 knots (1111.2 km/h) keeps all four digits.
TEST(GpsTexts, InformationSpeedIsThreeDigitKmh) {
    struct Case {
        double knots;
        const char* text;
    } cases[] = {
        {10, "018 km/h "},                                           // 18.52 km/h, cut
        {0, "000 km/h "},  {-1, "000 km/h "},   {0.3, "000 km/h "},  // 0.55 km/h
        {60, "111 km/h "}, {600, "1111 km/h "},  // wider than three digits: all shown
    };
    for (const Case& c : cases)
        EXPECT_EQ(InfoSpeedText(c.knots), QString::fromUtf8(c.text)) << c.knots;
}

TEST(GpsTexts, CoordinatesInDegreesMinutesSeconds) {
    struct Case {
        double nmea;
        char hemisphere;
        const char* text;
    } cases[] = {
        {3733.2058, 'N', "37° 33’ 12.3480 N "},
        {-3733.2058, 'S', "-37° 33’ 12.3480 S "},  // the degrees keep their sign
        {12700.5, 'E', "127° 0’ 30.0000 E "},
        {-12700.5, 'W', "-127° 0’ 30.0000 W "},
        {0, 'N', "0° 0’ 0.0000 N "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoordinateText(c.nmea, c.hemisphere), QString::fromUtf8(c.text)) << c.nmea;
    // The empty placeholders use their own spacing and a plain 0 for seconds, so they are compared
    // as literal strings.
    EXPECT_EQ(EmptyLatitudeText(), QString::fromUtf8(" 0° 0’   0 N "));
    EXPECT_EQ(EmptyLongitudeText(), QString::fromUtf8(" 0° 0’   0 E "));
}

TEST(GpsTexts, MapLabel) {
    const QString parked = QStringLiteral("P!");
    // The map label has no padding: 18.52 km/h is cut to "18". A negative speed means no reading
    // and shows dashes, and the parked flag replaces the text whatever the speed.
    EXPECT_EQ(MapSpeedText(10, false, parked), QStringLiteral("18 km/h"));
    EXPECT_EQ(MapSpeedText(-1, false, parked), QStringLiteral("--- km/h"));
    EXPECT_EQ(MapSpeedText(0, false, parked), QStringLiteral("0 km/h"));
    EXPECT_EQ(MapSpeedText(10, true, parked), parked);
    EXPECT_EQ(MapSpeedText(-1, true, parked), parked);
}

TEST(GpsTexts, MarkerComparesFourDecimalsCut) {
    // The value is scaled to four decimals and cut: 35.12341 and 35.12348 both give 351234, while
    // 35.12349 gives 351234 and 35.12351 gives 351235.
    EXPECT_EQ(MarkerGridValue(35.12341), MarkerGridValue(35.12348));
    EXPECT_NE(MarkerGridValue(35.12349), MarkerGridValue(35.12351));
    // Cutting goes toward zero: -375520.5 becomes -375520, not -375521.
    EXPECT_EQ(MarkerGridValue(-37.55205), -375520);
    // Damaged values compare as 0 instead of overflowing.
    EXPECT_EQ(MarkerGridValue(1e300), 0);
    EXPECT_EQ(MarkerGridValue(std::nan("")), 0);
}

// In the expected URL, {s} becomes "a" and {r} becomes nothing.
TEST(MapPageOptions, TileUrlOfATemplate) {
    EXPECT_EQ(TileUrl(QStringLiteral("https://{s}.tile.example/{z}/{x}/{y}{r}.png"), 3, 5, 7),
              QUrl(QStringLiteral("https://a.tile.example/3/5/7.png")));
    EXPECT_TRUE(MapUserAgent(QStringLiteral("1.05"), QStringLiteral("Engine/1"))
                    .startsWith(QStringLiteral("KX-TMQ4_Viewer/1.05 ")));
}

// "none" turns the map off; an empty value keeps the default tiles.
TEST(MapPageOptions, TheTileSettingCanTurnTheMapOff) {
    // A null value writes no setup.ini at all, so the loader sees a missing key rather than an
    // empty one.
    struct Case {
        const char* value;  // nullptr: the key is missing
        bool mapOn;
        const char* tileUrl;
    } cases[] = {
        {nullptr, true, kDefaultTileUrl},
        {"", true, kDefaultTileUrl},
        {"none", false, kDefaultTileUrl},
        {" NONE ", false, kDefaultTileUrl},
        {"http://127.0.0.1:8080/{z}/{x}/{y}.png", true, "http://127.0.0.1:8080/{z}/{x}/{y}.png"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so no case reads a file left by another.
        test::TempDir dir;
        std::filesystem::create_directories(dir / "Documents" / "KX-TMQ4");
        if (c.value)
            test::WriteFileBytes(dir / "Documents" / "KX-TMQ4" / "setup.ini",
                                 std::string("[setup]\nmap_tile_url=") + c.value + "\n");
        ViewerSettings settings;
        // The three folders are documents, videos and bin; setup.ini is read from
        // Documents/KX-TMQ4 under the first one.
        settings.Load({dir / "Documents", dir / "Videos", dir / "bin"}, "1.05", 1);
        const MapPageOptions options = MapPageOptions::FromSettings(settings, 1);
        EXPECT_EQ(options.mapOn, c.mapOn) << (c.value ? c.value : "(missing)");
        EXPECT_EQ(options.offBySetting, !c.mapOn);
        // Even when the map is off, the tile URL falls back to the default, as the "none" rows
        // expect.
        EXPECT_EQ(options.tileUrl, QString::fromUtf8(c.tileUrl));
    }
}

}  // namespace
}  // namespace kx
