// The map panel's costs (driven by bench/map): the time from the panel's creation to the
// page's "LoadComplete" against a tile server on 127.0.0.1, and one Update that moves the
// marker: the C++ side in processor time of the calling thread, the page's side from its own
// timestamps. Prints one JSON line per figure.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QWebEnginePage>
#include <algorithm>
#include <ctime>
#include <vector>

#include "../tests/map/TileServer.h"
#include "base/LanguageTable.h"
#include "platform/ProgramPath.h"
#include "platform/qt/InterfaceFonts.h"
#include "ui/map/CGpsMapDlg.h"
#include "ui/map/CMapView.h"
#include "ui/skin/SkinImages.h"

namespace {

using namespace kx;

constexpr int kUpdates = 200;

// Flushes after each line so every figure reaches stdout as soon as it is reported, not only at
// exit.
void Report(const char* name, double value, const char* unit) {
    static QTextStream out(stdout);
    out << "{\"name\":\"" << name << "\",\"value\":" << QString::number(value, 'f', 3)
        << ",\"unit\":\"" << unit << "\"}\n";
    out.flush();
}

double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs the event loop in slices of at most 5 ms until done() holds or timeoutMs passes. It does
// not say which happened, so callers test again afterwards, as the load check below does.
void WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// runJavaScript answers asynchronously, so this waits up to 5 s for the callback. On timeout it
// returns an invalid QVariant, and its toInt() is 0.
QVariant RunJs(CMapView& view, const QString& script) {
    bool done = false;
    QVariant value;
    view.page()->runJavaScript(script, [&](const QVariant& v) {
        value = v;
        done = true;
    });
    WaitUntil([&] { return done; }, 5000);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // Set before the QApplication is constructed, which Qt WebEngine requires for this attribute.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    ViewerLanguage().Select(kViewerLanguage, RunningProgramFolder());
    ViewerFonts().Select(ViewerLanguage().name(), 1);
    skin::SetSkinScale(1);
    test::TileServer server;

    MapPageOptions options;
    options.tileUrl = server.UrlTemplate();
    QElapsedTimer clock;
    // Started before the panel is constructed, so map_load_complete includes creation as well as
    // the page load.
    clock.start();
    CGpsMapDlg panel(options, nullptr, nullptr);
    panel.resize(224, 300);
    panel.show();
    WaitUntil([&] { return panel.loadingFrame() == 0; }, 20000);
    // A page that does not finish loading within 20 s ends the run with exit code 1 and reports no
    // figure.
    if (panel.loadingFrame() != 0) return 1;
    Report("map_load_complete", clock.elapsed(), "ms");
    // Waits for the panel's timer to stop, so its work does not land inside the timed updates.
    WaitUntil([&] { return !panel.timerActive(); }, 2000);

    std::vector<double> cpp;
    for (int i = 0; i < kUpdates; ++i) {
        // Each sample moves 0.0002 degrees in both coordinates, and the third value cycles through
        // 20 to 26.
        MapSample sample{35.6812 + i * 0.0002, 139.7671 + i * 0.0002, 20.0 + i % 7, true, false};
        const double start = ThreadMs();
        panel.Update(sample);
        cpp.push_back(ThreadMs() - start);
        // Events are processed outside the timed span, so only Update's own C++ cost is counted.
        QCoreApplication::processEvents();
    }
    const int count = kUpdates + 1;  // and the first draw of the car
    WaitUntil(
        [&] {
            return RunJs(*panel.mapView(), QStringLiteral("setplayStats.count")).toInt() >= count;
        },
        10000);
    const QVariantMap stats = RunJs(*panel.mapView(), QStringLiteral("setplayStats")).toMap();
    std::sort(cpp.begin(), cpp.end());
    // max(1, ...) keeps the division defined when the page reports no count, which toInt turns
    // into 0.
    const double pageMean = stats.value(QStringLiteral("totalMs")).toDouble() /
                            std::max(1, stats.value(QStringLiteral("count")).toInt());
    // With 200 sorted times this is index 100, the upper of the two middle values.
    Report("map_update_cpp_median", cpp[cpp.size() / 2], "ms");
    Report("map_update_page_mean", pageMean, "ms");
    Report("map_update_total", cpp[cpp.size() / 2] + pageMean, "ms");
    return 0;
}
