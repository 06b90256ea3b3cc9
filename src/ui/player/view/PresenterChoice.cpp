/*
 * Chooses among presenter kinds for the player window. Probe runs once: it asks CGlDraw whether
 * OpenGL works and which renderer it uses, and sets the OpenGL kind's usable flag from that. It
 * moves the raster kind to the front when the renderer draws in software or the environment forces
 * raster. CreatePresenter then walks the kinds in order and hands each usable kind's presenter to
 * the channel until one is accepted.
 */
#include "ui/player/view/PresenterChoice.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

#include "player/VideoChannel.h"
#include "ui/player/view/CGlDraw.h"
#include "ui/player/view/CRasterDraw.h"

namespace kx {
namespace {

constexpr std::array<std::string_view, 5> kSoftwareRenderers = {
    "llvmpipe", "softpipe", "software rasterizer", "swr", "microsoft basic render"};

// Lower-cases byte by byte. The unsigned char parameter keeps tolower defined for bytes above 127.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

bool OpenGlFirst(std::string_view renderer, std::string_view forced) {
    // Any other forced value, including an empty one, falls through to the renderer test.
    if (forced == "opengl") return true;
    if (forced == "raster") return false;
    // Names match as substrings of the lower-cased renderer. A renderer starting "LLVMPIPE ("
    // contains "llvmpipe" and gives false; an empty renderer matches nothing and gives true.
    const std::string name = Lowered(renderer);
    return std::none_of(
        kSoftwareRenderers.begin(), kSoftwareRenderers.end(),
        [&](std::string_view soft) { return name.find(soft) != std::string::npos; });
}

std::vector<PresenterKind> PresenterChoice::ViewerKinds() {
    return {
        {"opengl", false,
         [](QWidget* window, VideoChannel& channel) -> std::unique_ptr<CDraw> {
             return std::make_unique<CGlDraw>(window, channel.displayMutex());
         }},
        {"raster", true,
         [](QWidget* window, VideoChannel&) -> std::unique_ptr<CDraw> {
             return std::make_unique<CRasterDraw>(window);
         }},
    };
}

PresenterChoice& PresenterChoice::Viewer() {
    // One shared instance, built on the first call.
    static PresenterChoice choice(ViewerKinds());
    return choice;
}

void PresenterChoice::Probe() {
    // Only the first probe decides; a kind that failed later stays off.
    if (probed_) return;
    probed_ = true;
    const char* variable = std::getenv(kPresenterVariable);
    const std::string_view forced = variable ? variable : "";
    const CGlDraw::ProbeResult gl = CGlDraw::Probe();
    openGlWorks_ = gl.usable;
    for (PresenterKind& kind : kinds_)
        if (std::string_view(kind.name) == "opengl") kind.usable = gl.usable;
    if (!OpenGlFirst(gl.renderer, forced))
        std::stable_partition(kinds_.begin(), kinds_.end(), [](const PresenterKind& kind) {
            return std::string_view(kind.name) == "raster";
        });
}

int PresenterChoice::CreatePresenter(QWidget* window, VideoChannel& channel) {
    for (PresenterKind& kind : kinds_) {
        if (!kind.usable) continue;
        // On success the channel's display type is returned. A rejected kind is cleared, so later
        // windows skip it.
        if (channel.CreatePresenter(kind.make(window, channel))) return channel.displayType();
        kind.usable = false;
    }
    // Every kind was either disabled or refused by the channel.
    return kDisplayNone;
}

}  // namespace kx
