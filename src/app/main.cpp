#include <QApplication>

#include "app/COndrixSDApp.h"
#include "ui/skin/SkinGallery.h"

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
    // The display scale is the only scaling of the interface; Qt must not scale again, neither
    // by the screen's density nor by factors set for every Qt program of the desktop.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Decoder chatter is of no use to a driver; failures go to the trace log.
    av_log_set_level(AV_LOG_FATAL);
    QApplication application(argc, argv);
    // The gallery of the skinned controls renders PNG files and ends; it shows no window.
    if (kx::skin::IsGalleryCommand(application.arguments()))
        return kx::skin::GalleryMain(application.arguments());

    kx::COndrixSDApp viewer;
    if (!viewer.InitInstance(application.arguments())) return 0;
    return viewer.ExitInstance(application.exec());
}
