/*
 * Builds the viewer's presenter list and picks a presenter for each channel. Probe decides once
 * whether the OpenGL kind is usable. CreatePresenter then walks the kinds in list order and skips
 * any kind marked unusable.
 */
#include "player/view/PresenterChoice.h"

#include <QGuiApplication>

#include "player/VideoChannel.h"
#include "player/view/CGlDraw.h"
#include "player/view/CRasterDraw.h"

namespace kx {

PresenterChoice& PresenterChoice::Viewer() {
    // A function-local static gives one list for the whole process, so a kind switched off for one
    // window stays off for every later window. OpenGL starts unusable until Probe sets it; raster
    // starts usable.
    static PresenterChoice choice({
        {"opengl", false,
         [](QWidget* window, VideoChannel& channel) -> std::unique_ptr<CDraw> {
             return std::make_unique<CGlDraw>(window, channel.displayMutex());
         }},
        {"raster", true,
         [](QWidget* window, VideoChannel&) -> std::unique_ptr<CDraw> {
             return std::make_unique<CRasterDraw>(window);
         }},
    });
    return choice;
}

void PresenterChoice::Probe() {
    // Only the first probe decides; a kind that failed later stays off.
    if (probed_) return;
    probed_ = true;
    for (PresenterKind& kind : kinds_)
        if (std::string_view(kind.name) == "opengl") kind.usable = CGlDraw::Probe();
}

int PresenterChoice::CreatePresenter(QWidget* window, VideoChannel& channel) {
    for (PresenterKind& kind : kinds_) {
        if (!kind.usable) continue;
        if (channel.CreatePresenter(kind.make(window, channel))) return channel.displayType();
        // When the channel rejects a presenter of this kind, the kind is cleared for good and the
        // next kind is tried; kDisplayNone comes back once every kind has failed.
        kind.usable = false;
    }
    return kDisplayNone;
}

}  // namespace kx
