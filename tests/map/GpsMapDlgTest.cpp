// The GPS map panel: loading, the not-connected text, the marker's update rule, parking
// recordings, the full-view button and its look at both scales, with the real web engine.
#include <gtest/gtest.h>

#include <QWebEnginePage>

#include "MapTestSupport.h"
#include "TileServer.h"
#include "base/LanguageTable.h"
#include "platform/qt/InterfaceFonts.h"
#include "skin/SkinTestSupport.h"
#include "ui/map/CGpsMapDlg.h"
#include "ui/map/CMapBut.h"
#include "ui/map/CMapView.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

using test::RunJs;
using test::WaitFor;

constexpr int kLoadTimeoutMs = 15000;

MapSample Sample(double lat, double lng, double knots, bool valid = true, bool parked = false) {
    return MapSample{lat, lng, knots, valid, parked};
}

std::unique_ptr<CGpsMapDlg> MakePanel(const QString& tileUrl, QObject* mainView, int scale = 1) {
    MapPageOptions options;
    options.tileUrl = tileUrl;
    options.scale = scale;
    auto panel = std::make_unique<CGpsMapDlg>(options, mainView, nullptr);
    panel->resize(224 * scale, 300 * scale);
    panel->show();
    return panel;
}

bool WaitReady(CGpsMapDlg& panel) {
    return WaitFor([&] { return panel.loadingFrame() == 0 && !panel.timerActive(); },
                   kLoadTimeoutMs);
}

TEST(CGpsMapDlg, UpdateReportsWhatChanged) {
    test::MsgRecorder view;
    auto panel = MakePanel(test::DeadUrlTemplate(), &view);
    const QString parked = skin::TooltipText("parked");
    // Before the first valid fix nothing is stored.
    EXPECT_EQ(panel->Update(Sample(35, 139, 10, false)), 0);
    EXPECT_EQ(panel->marker().state, -1);
    EXPECT_EQ(panel->Update(Sample(35.12341, 139.5, 10)), kMarkerAll);
    EXPECT_EQ(panel->marker().state, 0);
    EXPECT_EQ(panel->marker().speedText, QStringLiteral("18 km/h"));

    struct Step {
        MapSample sample;
        int bits;
        const char* why;
    } steps[] = {
        {Sample(35.12348, 139.5, 10), 0, "same to four decimals"},
        {Sample(35.12351, 139.5, 10), kMarkerMoved, "latitude crossed a fourth decimal"},
        {Sample(35.12351, 139.50001, 10), 0, "longitude below a fourth decimal"},
        {Sample(35.12351, 139.5001, 10), kMarkerMoved, "longitude moved"},
        {Sample(35.12351, 139.5001, -1), kMarkerSpeedText, "unknown speed"},
        {Sample(40, 141, 20, false), kMarkerSpeedText, "no fix: the speed only"},
        {Sample(35.2, 139.6, 20, true, true), kMarkerMoved | kMarkerSpeedText, "parked"},
    };
    for (const Step& step : steps) EXPECT_EQ(panel->Update(step.sample), step.bits) << step.why;
    CGpsMapDlg::Marker marker = panel->marker();
    EXPECT_DOUBLE_EQ(marker.latitude, 35.2);
    EXPECT_EQ(marker.speedText, parked);

    panel->Reset();
    EXPECT_EQ(panel->marker().state, -1);
    EXPECT_EQ(panel->Update(Sample(35.12349, 139.5, -1)), kMarkerAll);
    EXPECT_EQ(panel->marker().speedText, QStringLiteral("--- km/h"));
}

TEST(CGpsMapDlg, WithoutTheTileServerShowsNotConnectedWithinOnePointTwoSeconds) {
    test::MsgRecorder view;
    auto panel = MakePanel(test::DeadUrlTemplate(), &view);
    EXPECT_EQ(panel->loadingFrame(), 1);
    EXPECT_EQ(panel->timerInterval(), 100);
    ASSERT_TRUE(WaitFor([&] { return !panel->statusText().isEmpty(); }, 5000));
    // The text came with the twelfth frame of 100 ms: 1.2 s of animation, not a full cycle more.
    EXPECT_EQ(panel->loadingFrame(), 12);
    const QString text = skin::TooltipText("map_not_connected");
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("地図に接続できません。\n")))
        << text.toStdString();
    EXPECT_EQ(panel->statusText(), text);
    EXPECT_EQ(panel->accessibleDescription(), text);
    EXPECT_FALSE(panel->timerActive());
    EXPECT_FALSE(panel->mapView()->isVisible());
    // It stays so: the page never reports a load.
    test::Spin(1500);
    EXPECT_FALSE(panel->mapView()->isVisible());
    EXPECT_EQ(panel->statusText(), text);
    // A parking recording while the map never came changes nothing.
    panel->Parking(true);
    EXPECT_EQ(panel->statusText(), text);
    test::Shoot(*panel, QStringLiteral("gpsmap-not-connected-s1"));
}

// With the map turned off no page is made: the panel says so at once and keeps saying so, and
// positions, resets, parking recordings and resizes with a car stored work without a map view.
TEST(CGpsMapDlg, TurnedOffMakesNoMapPage) {
    test::MsgRecorder view;
    MapPageOptions options;
    options.mapOn = false;
    CGpsMapDlg panel(options, &view, nullptr);
    panel.resize(224, 300);
    panel.show();
    EXPECT_EQ(panel.mapView(), nullptr);
    EXPECT_EQ(panel.statusText(), skin::TooltipText("map_not_connected"));
    EXPECT_EQ(panel.loadingFrame(), 0);
    EXPECT_FALSE(panel.timerActive());
    EXPECT_TRUE(panel.mapButton()->isVisible());
    EXPECT_EQ(panel.Update(Sample(35.6812, 139.7671, 10)), kMarkerAll);
    panel.resize(300, 400);  // with a car stored: the redraw timer runs
    test::Spin(300);
    EXPECT_EQ(panel.Update(Sample(35.7, 139.8, 20)), kMarkerMoved | kMarkerSpeedText);
    panel.Parking(true);
    EXPECT_EQ(panel.statusText(), skin::TooltipText("map_not_connected"));
    panel.Reset();
    EXPECT_EQ(panel.marker().state, -1);
}

// Turned off in the settings, the panel says so instead of asking to check the network.
TEST(CGpsMapDlg, TurnedOffInTheSettingsSaysSo) {
    test::MsgRecorder view;
    MapPageOptions options;
    options.mapOn = false;
    options.offBySetting = true;
    CGpsMapDlg panel(options, &view, nullptr);
    EXPECT_EQ(panel.mapView(), nullptr);
    EXPECT_EQ(panel.statusText(), skin::TooltipText("map_turned_off"));
    EXPECT_NE(panel.statusText(), skin::TooltipText("map_not_connected"));
}

TEST(CGpsMapDlg, LoadsShowsTheCarAndHidesTheMapForParking) {
    test::TileServer server;
    test::MsgRecorder view;
    auto panel = MakePanel(server.UrlTemplate(), &view);
    EXPECT_TRUE(panel->notReady());
    // Positions that arrive while loading are stored, not sent.
    EXPECT_EQ(panel->Update(Sample(35.6812, 139.7671, 10)), kMarkerAll);
    ASSERT_TRUE(WaitReady(*panel));
    EXPECT_FALSE(panel->notReady());
    EXPECT_TRUE(panel->statusText().isEmpty());
    EXPECT_TRUE(panel->mapView()->isVisible());
    EXPECT_TRUE(panel->mapButton()->isVisible());
    CMapView& page = *panel->mapView();
    // The car of the stored position appears with its label; the map zoomed to 16.
    ASSERT_TRUE(WaitFor(
        [&] { return RunJs(page, QStringLiteral("carMarkers.length")).toInt() == 1; }, 5000));
    EXPECT_EQ(RunJs(page, QStringLiteral("carMarkers[0].getLabelText()")).toString(),
              QStringLiteral("18 km/h"));
    EXPECT_EQ(RunJs(page, QStringLiteral("map.getZoom()")).toInt(), 16);

    // Updates reach the page at once now.
    EXPECT_EQ(panel->Update(Sample(35.6812, 139.7671, -1)), kMarkerSpeedText);
    ASSERT_TRUE(WaitFor(
        [&] {
            return RunJs(page, QStringLiteral("carMarkers[0].getLabelText()")).toString() ==
                   QStringLiteral("--- km/h");
        },
        5000));
    panel->Update(Sample(35.6812, 139.7671, 3, true, true));
    ASSERT_TRUE(WaitFor(
        [&] {
            return RunJs(page, QStringLiteral("carMarkers[0].getLabelText()")).toString() ==
                   skin::TooltipText("parked");
        },
        5000));

    // A resize redraws the car after 100 ms.
    panel->resize(300, 320);
    EXPECT_TRUE(panel->timerActive());
    EXPECT_EQ(panel->timerInterval(), 100);
    EXPECT_EQ(panel->mapView()->geometry(), panel->rect());
    EXPECT_EQ(panel->mapButton()->geometry().topRight(), QPoint(300 - 9, 8));
    ASSERT_TRUE(WaitFor([&] { return !panel->timerActive(); }, 2000));

    // Reset hides the car and forgets it.
    panel->Reset();
    ASSERT_TRUE(WaitFor(
        [&] { return !RunJs(page, QStringLiteral("map.hasLayer(carMarkers[0])")).toBool(); },
        5000));

    // A parking recording hides the map and its button; the next normal one shows them.
    panel->Parking(true);
    EXPECT_FALSE(panel->mapView()->isVisible());
    EXPECT_FALSE(panel->mapButton()->isVisible());
    EXPECT_EQ(panel->statusText(), skin::TooltipText("map_parking_mode"));
    EXPECT_EQ(panel->accessibleDescription(), panel->statusText());
    test::Shoot(*panel, QStringLiteral("gpsmap-parking-s1"));
    panel->Parking(false);
    EXPECT_TRUE(panel->mapView()->isVisible());
    EXPECT_TRUE(panel->mapButton()->isVisible());
    EXPECT_TRUE(panel->statusText().isEmpty());
}

TEST(CMapBut, AsksForTheMapFullViewAndFlipsItsTooltip) {
    test::MsgRecorder view;
    CMapBut bar(&view, 1, nullptr);
    EXPECT_EQ(bar.size(), QSize(23, 23));
    CKvnImgBut& button = *bar.button();
    EXPECT_EQ(button.toolTip(), skin::TooltipText("full_screen"));
    EXPECT_EQ(button.accessibleName(), button.toolTip());
    button.click();
    EXPECT_TRUE(bar.fullView());
    EXPECT_EQ(button.toolTip(), skin::TooltipText("res_screen"));
    EXPECT_EQ(button.accessibleName(), button.toolTip());
    button.click();
    EXPECT_EQ(button.toolTip(), skin::TooltipText("full_screen"));
    const test::PostedMsg fullView{Msg::FullView, 1, 0};
    EXPECT_EQ(view.Messages(), (std::vector<test::PostedMsg>{fullView, fullView}));
    // The main view left the full view by itself: only the state follows.
    bar.SetFullView(true);
    EXPECT_EQ(button.toolTip(), skin::TooltipText("res_screen"));
    EXPECT_EQ(view.Messages().size(), 2u);
}

TEST(CGpsMapDlg, LooksFinishedAtBothScales) {
    test::TileServer server;
    for (int scale : {1, 2}) {
        ViewerFonts() = InterfaceFonts();
        ViewerFonts().Select(ViewerLanguage().name(), scale);
        skin::SetSkinScale(scale);
        test::MsgRecorder view;
        auto loading = MakePanel(test::DeadUrlTemplate(), &view, scale);
        QImage frame = test::Shoot(*loading, QStringLiteral("gpsmap-loading-s%1").arg(scale));
        // The animation's square is drawn in the middle of the panel background.
        EXPECT_EQ(frame.pixelColor(2, 2), QColor(5, 10, 16));
        EXPECT_EQ(loading->AnimationRect().size(), QSize(100, 100) * scale);

        auto panel = MakePanel(server.UrlTemplate(), &view, scale);
        panel->Update(Sample(35.6812, 139.7671, 22));
        ASSERT_TRUE(WaitReady(*panel));
        test::Spin(1500);  // tiles and the car are drawn
        // The page is zoomed to 200 % at scale 2, as the rest of the interface.
        EXPECT_DOUBLE_EQ(panel->mapView()->zoomFactor(), scale == 2 ? 2.0 : 1.0);
        EXPECT_EQ(panel->mapButton()->size(), QSize(23, 23) * scale);
        test::Shoot(*panel, QStringLiteral("gpsmap-map-s%1").arg(scale));
    }
    ViewerFonts() = InterfaceFonts();
    ViewerFonts().Select(ViewerLanguage().name(), 1);
    skin::SetSkinScale(1);
}

}  // namespace
}  // namespace kx
