#pragma once
// Which presenter a player window gets: the fastest kind that works, tried in order. A kind
// whose Init fails once is not tried again while the process runs.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "player/CDraw.h"

class QWidget;

namespace kx {

class VideoChannel;

// The environment variable that overrides the choice: "opengl" or "raster".
inline constexpr const char* kPresenterVariable = "KX_PRESENTER";

// Whether the OpenGL presenter goes before the raster one. A software renderer (Mesa's
// llvmpipe or softpipe, a virtual machine's fallback) draws the picture and composes the whole
// window on the processor, which costs more than scaling the picture there directly; a forced
// kind wins over the renderer.
bool OpenGlFirst(std::string_view renderer, std::string_view forced);

struct PresenterKind {
    const char* name;
    bool usable;  // cleared for good when an Init of this kind fails
    std::function<std::unique_ptr<CDraw>(QWidget* window, VideoChannel& channel)> make;
};

class PresenterChoice {
  public:
    // OpenGL, then the raster presenter; the probe puts raster first where OpenGL is drawn in
    // software.
    static PresenterChoice& Viewer();
    // The viewer's kinds before any probe.
    static std::vector<PresenterKind> ViewerKinds();

    explicit PresenterChoice(std::vector<PresenterKind> kinds) : kinds_(std::move(kinds)) {}

    // Runs the display probe (the first call decides): whether OpenGL is usable and whether it
    // goes first.
    void Probe();
    // Whether an OpenGL context can be made on this display (runs the probe first).
    bool OpenGlWorks() {
        Probe();
        return openGlWorks_;
    }
    // Gives the channel the first presenter kind whose Init succeeds; the display type.
    int CreatePresenter(QWidget* window, VideoChannel& channel);

    const std::vector<PresenterKind>& kinds() const { return kinds_; }

  private:
    std::vector<PresenterKind> kinds_;
    bool probed_ = false;
    bool openGlWorks_ = false;
};

}  // namespace kx
