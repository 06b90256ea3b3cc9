// The map's tests run in one QApplication on the offscreen platform with the real web engine,
// the viewer's language file and fonts, a trace file and a cache folder of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "MapTestSupport.h"
#include "base/LanguageTable.h"
#include "platform/Trace.h"
#include "platform/qt/InterfaceFonts.h"
#include "support/TempDir.h"
#include "ui/skin/SkinImages.h"

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // No graphics card offscreen; the engine draws in software.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    static kx::test::TempDir home;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(QString::fromStdString(home.path().string())));
    kx::test::MapTraceFile() = home.path() / "trace_sd.txt";
    kx::TraceStart(kx::test::MapTraceFile(), "1.05");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    kx::ViewerLanguage().Select(kx::kViewerLanguage, kx::test::BinDir());
    kx::ViewerFonts().Select(kx::ViewerLanguage().name(), 1);
    kx::skin::SetSkinScale(1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
