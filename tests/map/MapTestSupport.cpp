/*
 * Test helpers that poll the Qt event loop until a condition holds or time runs out, turn the
 * page's asynchronous script results into plain return values, keep the trace file's path in one
 * static that the test main sets, and save widget grabs as PNG files. RunJs depends on WaitFor:
 * the script's result only arrives while events are being processed.
 */
#include "MapTestSupport.h"

#include <QDir>
#include <QImage>
#include <QWebEnginePage>
#include <QWidget>

#include "support/TempDir.h"
#include "ui/map/CMapView.h"

namespace kx::test {

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // done() is checked before any events are processed, so a condition that already holds returns
    // true at once, even with a timeout of zero.
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        // Each pass waits at most 20 ms, so the timeout is checked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void Spin(int ms) {
    // A condition that never holds turns WaitFor into a fixed pause of ms.
    WaitFor([] { return false; }, ms);
}

QVariant RunJs(CMapView& view, const QString& script) {
    bool done = false;
    QVariant value;
    // The callback runs from the event loop, so value stays an invalid QVariant until WaitFor has
    // processed the answer; after 5 s without one, the caller gets that invalid value.
    view.page()->runJavaScript(script, [&](const QVariant& result) {
        value = result;
        done = true;
    });
    WaitFor([&] { return done; }, 5000);
    return value;
}

std::filesystem::path& MapTraceFile() {
    // The path is a function-local static, so the test main can set it once before any test runs
    // and every helper reads the same file.
    static std::filesystem::path path;
    return path;
}

std::string TraceText() {
    return ReadFileBytes(MapTraceFile());
}

QImage Shoot(QWidget& widget, const QString& name) {
    QImage image = widget.grab().toImage();
    // The folder is resolved from BinDir's parent and created on demand, so the first grab also
    // makes it.
    const QString folder = QString::fromStdString((BinDir() / "../test-shots/map").string());
    QDir().mkpath(folder);
    image.save(folder + u'/' + name + QStringLiteral(".png"));
    return image;
}

}  // namespace kx::test
