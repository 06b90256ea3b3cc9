#pragma once
// Helpers of the map's tests: waiting on the event loop, running the page's script and reading
// its answer, the trace file, and pictures of the panels.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariant>
#include <filesystem>
#include <functional>

class QWidget;

namespace kx {
class CMapView;
}

namespace kx::test {

// Runs the event loop until done() or timeoutMs; answers done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for ms.
void Spin(int ms);

// Runs script in the view's page and waits for its value (invalid after 5 s).
QVariant RunJs(CMapView& view, const QString& script);

std::filesystem::path& MapTraceFile();
std::string TraceText();

// Renders a widget into build/test-shots/map/<name>.png and answers the picture.
QImage Shoot(QWidget& widget, const QString& name);

}  // namespace kx::test
