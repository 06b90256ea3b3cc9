// The map page with the real web engine against a tile server on 127.0.0.1: its start-up and
// events through the web channel, and the page functions the viewer calls.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTcpSocket>
#include <QWebEnginePage>

#include "MapTestSupport.h"
#include "TileServer.h"
#include "skin/SkinTestSupport.h"
#include "support/TempDir.h"
#include "ui/map/CMapView.h"
#include "ui/map/LocalTileServer.h"
#include "ui/map/MapReachability.h"

namespace kx {
namespace {

using test::RunJs;
using test::WaitFor;

// A first load through the web engine with software drawing can be slow; 15 s bounds every wait
// for the Loaded event.
constexpr int kLoadTimeoutMs = 15000;

// Only MapEvent messages count, and only those whose wParam holds the given code.
int CountOf(test::MsgRecorder& recorder, MapEventCode code) {
    int n = 0;
    for (const auto& m : recorder.Messages())
        if (m.msg == Msg::MapEvent && m.wParam == static_cast<std::intptr_t>(code)) ++n;
    return n;
}

// Each test gets a fresh local tile server from the fixture's constructor, a recorder, and a view
// built in Load with one tile URL.
class MapPage : public testing::Test {
  protected:
    // The view is sized and shown before LoadPage, and the recorder is attached after it. An
    // ASSERT inside this helper returns only from Load, not from the test.
    void Load(const QString& tileUrl) {
        MapPageOptions options;
        options.tileUrl = tileUrl;
        view_ = std::make_unique<CMapView>(options, nullptr);
        view_->resize(480, 360);
        view_->show();
        view_->LoadPage();
        ASSERT_TRUE(view_->Attach(&recorder_));
    }
    bool WaitLoaded() {
        return WaitFor([&] { return CountOf(recorder_, MapEventCode::Loaded) > 0; },
                       kLoadTimeoutMs);
    }
    // Reads the zoom straight from the page's map object through a script.
    int Zoom() { return RunJs(*view_, QStringLiteral("map.getZoom()")).toInt(); }

    test::TileServer server_;
    test::MsgRecorder recorder_;
    std::unique_ptr<CMapView> view_;
};

// Loaded must follow the first tiles and must not fire again when later tiles arrive.
TEST_F(MapPage, LoadCompleteOnceTheTileServerAnswersAndExactlyOnce) {
    Load(server_.UrlTemplate());
    ASSERT_TRUE(WaitLoaded());
    test::Spin(500);  // more tiles arrive, none raises the event again
    EXPECT_GT(server_.requests(), 1);
    EXPECT_EQ(CountOf(recorder_, MapEventCode::Loaded), 1);
    // The start-up view, the controls and the licence's attribution.
    EXPECT_EQ(Zoom(), 3);
    // The start-up centre latitude is compared to within 1e-6.
    EXPECT_NEAR(RunJs(*view_, QStringLiteral("map.getCenter().lat")).toDouble(), 35.6812362, 1e-6);
    EXPECT_TRUE(RunJs(*view_, QStringLiteral("!!document.querySelector('.leaflet-control-zoom')"))
                    .toBool());
    EXPECT_TRUE(RunJs(*view_, QStringLiteral("!!document.querySelector('.leaflet-control-layers')"))
                    .toBool());
    // The attribution text is read from the DOM, so the check covers what the page actually shows.
    EXPECT_TRUE(RunJs(*view_, QStringLiteral("document.querySelector("
                                             "'.leaflet-control-attribution').textContent"))
                    .toString()
                    .contains(QStringLiteral("© OpenStreetMap contributors")));
}

// Nothing listens on the dead port. Waiting for "map !== null" shows that the page script ran, so
// a missing Loaded event is down to the missing tiles.
TEST_F(MapPage, NoLoadCompleteWithoutTheTileServer) {
    Load(test::DeadUrlTemplate());
    // The page itself starts (its map object is made) but no tile ever arrives.
    ASSERT_TRUE(WaitFor([&] { return RunJs(*view_, QStringLiteral("map !== null")).toBool(); },
                        kLoadTimeoutMs));
    test::Spin(2000);
    EXPECT_EQ(CountOf(recorder_, MapEventCode::Loaded), 0);
}

// SetZoom(0) ends at zoom 1. Firing 'dragend' directly stands in for a drag and must add one more
// Changed event to the count taken before it.
TEST_F(MapPage, ZoomAndDragRaiseChangedAndZoomZeroSnapsToOne) {
    Load(server_.UrlTemplate());
    ASSERT_TRUE(WaitLoaded());
    ASSERT_TRUE(view_->SetZoom(5));
    ASSERT_TRUE(WaitFor([&] { return CountOf(recorder_, MapEventCode::Changed) >= 1; }, 5000));
    EXPECT_EQ(Zoom(), 5);
    ASSERT_TRUE(view_->SetZoom(0));
    ASSERT_TRUE(WaitFor([&] { return Zoom() == 1; }, 5000));
    const int changed = CountOf(recorder_, MapEventCode::Changed);
    RunJs(*view_, QStringLiteral("map.fire('dragend'); 0"));
    EXPECT_TRUE(WaitFor([&] { return CountOf(recorder_, MapEventCode::Changed) > changed; }, 5000));
}

// SetPlay's last argument selects what is updated. As the steps below show, 2 changes the label
// only, 1 moves the marker and pans the map, and 15 updates everything, the icon included.
TEST_F(MapPage, SetplayBits) {
    Load(server_.UrlTemplate());
    ASSERT_TRUE(WaitLoaded());
    ASSERT_TRUE(view_->SetZoom(16));
    ASSERT_TRUE(view_->SetPlay(35.5, 139.5, 0, QStringLiteral("18 km/h"), 15));
    // The script answers eight values: the marker's lat and lng, its label text, its icon number,
    // whether it is on the map, the centre's lat and lng, and the label element's text. It answers
    // null when there is no marker.
    const QString state = QStringLiteral(
        "(function(){var m=carMarkers[0];if(!m)return null;var c=map.getCenter();"
        "return [m.getLatLng().lat,m.getLatLng().lng,m.getLabelText(),m.getIcon().number,"
        "map.hasLayer(m),c.lat,c.lng,(m.getLabel().getElement()||{}).textContent];})()");
    auto read = [&] {
        QVariantList values = RunJs(*view_, state).toList();
        values.resize(8);  // an answer that is missing fails the checks, not the program
        return values;
    };
    // Index 4 turns true once the marker has been added to the map.
    ASSERT_TRUE(WaitFor([&] { return read()[4].toBool(); }, 5000));
    QVariantList s = read();
    EXPECT_DOUBLE_EQ(s[0].toDouble(), 35.5);
    EXPECT_EQ(s[2].toString(), QStringLiteral("18 km/h"));
    EXPECT_EQ(s[7].toString(), QStringLiteral("18 km/h"));
    EXPECT_TRUE(s[4].toBool());

    // 2: the label only; neither the marker nor the map moves, the icon stays.
    RunJs(*view_, QStringLiteral("map.panTo([35.0,139.0],{animate:false}); 0"));
    view_->SetPlay(36.0, 140.0, 3, QStringLiteral("20 km/h"), 2);
    s = read();
    EXPECT_DOUBLE_EQ(s[0].toDouble(), 35.5);
    EXPECT_DOUBLE_EQ(s[1].toDouble(), 139.5);
    EXPECT_EQ(s[2].toString(), QStringLiteral("20 km/h"));
    EXPECT_EQ(s[3].toInt(), 0);
    EXPECT_NEAR(s[5].toDouble(), 35.0, 1e-3);

    // 1: moves the marker and pans the map to it; the label stays.
    view_->SetPlay(35.6, 139.6, 3, QStringLiteral("99 km/h"), 1);
    // The pan may be animated, so the test waits for the centre to arrive before reading the rest.
    ASSERT_TRUE(WaitFor([&] { return std::abs(read()[5].toDouble() - 35.6) < 1e-3; }, 5000));
    s = read();
    EXPECT_DOUBLE_EQ(s[0].toDouble(), 35.6);
    EXPECT_NEAR(s[6].toDouble(), 139.6, 1e-3);
    EXPECT_EQ(s[2].toString(), QStringLiteral("20 km/h"));
    EXPECT_EQ(s[3].toInt(), 0);

    // 15: everything, the icon included.
    view_->SetPlay(35.7, 139.7, 3, QStringLiteral("parked \"<b>\""), 15);
    ASSERT_TRUE(WaitFor([&] { return std::abs(read()[5].toDouble() - 35.7) < 1e-3; }, 5000));
    s = read();
    EXPECT_DOUBLE_EQ(s[0].toDouble(), 35.7);
    // Quotes and <b> come back unchanged in both the label text and the element's textContent,
    // which shows the label is set as text.
    EXPECT_EQ(s[2].toString(), QStringLiteral("parked \"<b>\""));  // text, never markup
    EXPECT_EQ(s[7].toString(), QStringLiteral("parked \"<b>\""));
    EXPECT_EQ(s[3].toInt(), 3);

    // clearOvr hides the car; the next setplay shows the same marker again.
    view_->Clear();
    EXPECT_FALSE(read()[4].toBool());
    view_->SetPlay(35.7, 139.7, 0, QStringLiteral("1 km/h"), 2);
    s = read();
    EXPECT_TRUE(s[4].toBool());
    EXPECT_EQ(RunJs(*view_, QStringLiteral("carMarkers.length")).toInt(), 1);
}

TEST_F(MapPage, DoubleClickOnTheCarReportsItsSquare) {
    Load(server_.UrlTemplate());
    ASSERT_TRUE(WaitLoaded());
    view_->SetZoom(16);
    view_->SetPlay(35.5, 139.5, 0, QStringLiteral("0 km/h"), 15);
    // The pan to the car is given time to finish, so the car sits at the centre of the 480 × 360
    // view, at pixel (240, 180).
    test::Spin(1000);  // the pan to the car ends
    RunJs(*view_, QStringLiteral("carMarkers[0].fire('dblclick'); 0"));
    ASSERT_TRUE(
        WaitFor([&] { return CountOf(recorder_, MapEventCode::MarkerDoubleClicked) == 1; }, 5000));
    const auto& m = recorder_.Messages().back();
    // lParam carries the address of the host's last double-click record. The ASSERT checks that
    // address before it is dereferenced.
    const auto* click = reinterpret_cast<const MarkDBClickData*>(m.lParam);
    ASSERT_EQ(click, &view_->host().lastDoubleClick());
    // The map is centred on the car: its pixel is the middle of the view.
    EXPECT_NEAR(click->x, 240, 2);
    EXPECT_NEAR(click->y, 180, 2);
    // The four corners must bracket the car: 0 and 1 lie below its lat and lng, 2 and 3 above
    // them.
    EXPECT_LT(click->corners[0], 35.5);
    EXPECT_LT(click->corners[1], 139.5);
    EXPECT_GT(click->corners[2], 35.5);
    EXPECT_GT(click->corners[3], 139.5);
}

TEST_F(MapPage, AFolderOfTilesWorksAsTheServerDoes) {
    // The start-up view at zoom 3 asks for tiles of 3/x/y; one tile is enough for the event.
    test::TempDir tiles;
    // At zoom 3 there are 2^3 = 8 columns and 8 rows, so these 64 files cover the whole level.
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(200, 220, 200));
    for (int x = 0; x < 8; ++x) {
        QDir().mkpath(QString::fromStdString((tiles / "3").string()) +
                      QStringLiteral("/%1").arg(x));
        for (int y = 0; y < 8; ++y)
            tile.save(QString::fromStdString((tiles / "3").string()) +
                      QStringLiteral("/%1/%2.png").arg(x).arg(y));
    }
    const QString folderTemplate =
        QUrl::fromLocalFile(QString::fromStdString(tiles.path().string())).toString() +
        QStringLiteral("/{z}/{x}/{y}.png");
    // A file template counts as reachable when its folder exists; a missing folder counts as
    // unreachable.
    EXPECT_EQ(MapReachability(folderTemplate, QString(), nullptr).state(),
              MapReachability::State::Reachable);
    EXPECT_EQ(MapReachability(QStringLiteral("file:///no/such/folder/{z}/{x}/{y}.png"), QString(),
                              nullptr)
                  .state(),
              MapReachability::State::Unreachable);
    Load(folderTemplate);
    EXPECT_TRUE(WaitLoaded());

    // The folder's server answers tile paths of three numbers and nothing else.
    LocalTileServer server(folderTemplate, nullptr);
    struct Case {
        const char* request;
        const char* status;
    } cases[] = {
        {"GET /3/1/2 HTTP/1.1", "HTTP/1.1 200 OK"},
        {"HEAD /3/1/2 HTTP/1.1", "HTTP/1.1 200 OK"},
        {"GET /3/1/9 HTTP/1.1", "HTTP/1.1 404 Not Found"},
        {"GET /../../etc/passwd HTTP/1.1", "HTTP/1.1 400 Bad Request"},
        {"GET /3/1/2/../../../x HTTP/1.1", "HTTP/1.1 400 Bad Request"},
        {"GET /3/1/%2e%2e HTTP/1.1", "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        // Each request uses a new connection. Waiting for the unconnected state relies on the
        // server closing the connection after its answer.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(
            WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000));
        socket.write(QByteArray(c.request) + "\r\nHost: x\r\n\r\n");
        WaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
        const QByteArray answer = socket.readAll();
        EXPECT_TRUE(answer.startsWith(c.status)) << c.request << ": " << answer.left(40).data();
        if (QByteArray(c.request).startsWith("GET /3/1/2 ")) {
            // Only the GET for an existing tile carries a body, and it must contain the PNG file
            // signature.
            EXPECT_TRUE(answer.contains("\x89PNG"));
        }
    }
}

// LoadPage is never called, so every page call fails and returns false. Each call must leave its
// method tag and the failure line in the trace file that the test main opened.
TEST(CMapView, CallsWithoutThePageAreTracedAndRefused) {
    CMapView view(MapPageOptions{}, nullptr);
    EXPECT_FALSE(view.SetPlay(1, 2, 0, QStringLiteral("x"), 15));
    EXPECT_FALSE(view.SetZoom(3));
    EXPECT_FALSE(view.Clear());
    const std::string trace = test::TraceText();
    for (const char* tag : {"[CMapView::SetPlay(", "[CMapView::SetZoom(", "[CMapView::Clear("})
        EXPECT_NE(trace.find(tag), std::string::npos) << tag;
    EXPECT_NE(trace.find("Failed to call javascript\n"), std::string::npos);
}

}  // namespace
}  // namespace kx
