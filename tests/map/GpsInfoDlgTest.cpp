// The GPS information panel: its texts for a fix and without one, what each update refreshes,
// its accessible description and its look at both scales.
#include <gtest/gtest.h>

#include <QImage>

#include "MapTestSupport.h"
#include "base/LanguageTable.h"
#include "platform/qt/InterfaceFonts.h"
#include "sensors/GpsTrack.h"
#include "ui/map/CGpsInfoDlg.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

GPS_NODE Fix(double lat, char latRef, double lon, char lonRef, double knots) {
    GPS_NODE fix;
    fix.latitude = lat;
    fix.lat_ref = latRef;
    fix.longitude = lon;
    fix.lon_ref = lonRef;
    fix.speed = knots;
    return fix;
}

TEST(CGpsInfoDlg, TextsOfAFixAndWithout) {
    CGpsInfoDlg panel(1, nullptr);
    panel.resize(224, 75);
    EXPECT_EQ(panel.accessibleName(), QStringLiteral("CGpsInfoDlg"));
    EXPECT_EQ(panel.speedTitle(), u' ' + skin::TooltipText("driving_speed"));
    EXPECT_EQ(panel.coordinatesTitle(), u' ' + skin::TooltipText("coordinates"));
    // The language file has them (a missing text would read as its key).
    EXPECT_EQ(panel.speedTitle(), QString::fromUtf8(" 速度"));
    EXPECT_EQ(panel.coordinatesTitle(), QString::fromUtf8(" 位置"));
    EXPECT_EQ(panel.speedText(), QStringLiteral("000 km/h "));
    EXPECT_EQ(panel.latitudeText(), QString::fromUtf8(" 0° 0’   0 N "));

    GPS_NODE south = Fix(-3733.2058, 'S', 14457.6, 'E', 10);
    panel.Update(&south, kGpsInfoSpeed | kGpsInfoPosition);
    EXPECT_EQ(panel.speedText(), QStringLiteral("018 km/h "));
    EXPECT_EQ(panel.latitudeText(), QString::fromUtf8("-37° 33’ 12.3480 S "));
    EXPECT_EQ(panel.longitudeText(), QString::fromUtf8("144° 57’ 36.0000 E "));
    // The painted texts are also the panel's description, titles first.
    const QStringList description = panel.accessibleDescription().split(u'\n');
    EXPECT_EQ(description, (QStringList{panel.speedTitle().trimmed(), QStringLiteral("018 km/h"),
                                        panel.coordinatesTitle().trimmed(),
                                        QString::fromUtf8("-37° 33’ 12.3480 S"),
                                        QString::fromUtf8("144° 57’ 36.0000 E")}));

    // Each bit refreshes only its texts.
    GPS_NODE unknown = Fix(3500.0, 'N', 13900.0, 'E', -1);
    panel.Update(&unknown, kGpsInfoSpeed);
    EXPECT_EQ(panel.speedText(), QStringLiteral("000 km/h "));
    EXPECT_EQ(panel.latitudeText(), QString::fromUtf8("-37° 33’ 12.3480 S "));
    panel.Update(&unknown, kGpsInfoPosition);
    EXPECT_EQ(panel.latitudeText(), QString::fromUtf8("35° 0’ 0.0000 N "));

    // Without a fix (the recording stopped) both return to their zero forms.
    panel.Update(nullptr, kGpsInfoSpeed | kGpsInfoPosition);
    EXPECT_EQ(panel.speedText(), QStringLiteral("000 km/h "));
    EXPECT_EQ(panel.latitudeText(), QString::fromUtf8(" 0° 0’   0 N "));
    EXPECT_EQ(panel.longitudeText(), QString::fromUtf8(" 0° 0’   0 E "));
}

TEST(CGpsInfoDlg, LayoutAndLookAtBothScales) {
    GPS_NODE fix = Fix(3541.1234, 'N', 13945.9876, 'E', 27);
    for (int scale : {1, 2}) {
        ViewerFonts() = InterfaceFonts();
        ViewerFonts().Select(ViewerLanguage().name(), scale);
        CGpsInfoDlg panel(scale, nullptr);
        panel.resize(224 * scale, 75 * scale);
        panel.Update(&fix, kGpsInfoSpeed | kGpsInfoPosition);
        // Speed box 22 s high under a 3-pixel margin, the coordinates box 3 below it down to
        // the bottom margin, values 140 s wide at the right, longitude 22 s below latitude.
        EXPECT_EQ(panel.SpeedBox(), QRect(3, 3, 224 * scale - 6, 22 * scale));
        EXPECT_EQ(panel.CoordinatesBox().top(), 22 * scale + 6);
        EXPECT_EQ(panel.CoordinatesBox().bottom(), 75 * scale - 4);
        EXPECT_EQ(panel.SpeedValueRect().width(), 140 * scale);
        EXPECT_EQ(panel.SpeedValueRect().right(), 224 * scale - 4);
        EXPECT_EQ(panel.LongitudeRect().top() - panel.LatitudeRect().top(), 22 * scale);

        QImage shot = test::Shoot(panel, QStringLiteral("gpsinfo-s%1").arg(scale));
        EXPECT_EQ(shot.pixelColor(1, 1), QColor(5, 10, 16));
        EXPECT_EQ(shot.pixelColor(5, 5), QColor(56, 56, 56));
        // Light text lies in the speed value area and in both coordinate rows.
        auto hasText = [&](const QRect& r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (shot.pixelColor(x, y).lightness() > 200) return true;
            return false;
        };
        EXPECT_TRUE(hasText(panel.SpeedValueRect()));
        EXPECT_TRUE(hasText(panel.LatitudeRect()));
        EXPECT_TRUE(hasText(panel.LongitudeRect()));
    }
    ViewerFonts() = InterfaceFonts();
    ViewerFonts().Select(ViewerLanguage().name(), 1);
}

}  // namespace
}  // namespace kx
