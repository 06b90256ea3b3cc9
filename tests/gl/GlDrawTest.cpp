// The OpenGL presenter on a real (virtual) X display.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "player/VideoChannel.h"
#include "ui/player/view/CDrawWnd.h"
#include "ui/player/view/CGlDraw.h"
#include "ui/player/view/CRasterDraw.h"
#include "ui/player/view/PresenterChoice.h"

namespace kx {
namespace {

// A 4:2:0 picture, white on the left half and black on the right, as decoded planes.
struct HalfWhitePicture {
    // 64x32 pixels, shown in a 128x64 window, so each picture pixel covers 2x2 window pixels and
    // the white half fills window x 0 to 63.
    static constexpr int kWidth = 64, kHeight = 32;
    HalfWhitePicture() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) luma[y * kWidth + x] = x < kWidth / 2 ? 235 : 16;
        // 235 and 16 are the ends of the limited luma range, and chroma 128 is neutral, so the
        // picture is pure white and black.
        std::fill(std::begin(chroma), std::end(chroma), 128);
        picture.width = kWidth;
        picture.height = kHeight;
        picture.displayType = kDisplayYv12;
        picture.planes[0] = luma;
        picture.planes[1] = chroma;
        // U and V are both constant 128, so one buffer of 32x16 = 512 bytes serves both planes.
        picture.planes[2] = chroma;
        picture.strides[0] = kWidth;
        picture.strides[1] = picture.strides[2] = kWidth / 2;
    }
    std::uint8_t luma[kWidth * kHeight];
    std::uint8_t chroma[kWidth / 2 * kHeight / 2];
    Picture picture;
};

// Runs the Qt event loop for 300 ms of wall time so the repaint after Draw or a resize can happen
// before the framebuffer is grabbed.
void SettleEvents() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) QApplication::processEvents();
}

TEST(CGlDraw, DrawsPlanarPicturesWithFlipsOnTheGpu) {
    ASSERT_TRUE(CGlDraw::Probe().usable) << "no OpenGL under Xvfb";
    QWidget window;
    window.resize(128, 64);
    window.show();
    std::mutex displayMutex;
    // Draw is called with displayMutex held, as the lock_guard below does.
    CGlDraw draw(&window, displayMutex);
    ASSERT_EQ(draw.Init(HalfWhitePicture::kWidth, HalfWhitePicture::kHeight), kDisplayYv12);
    HalfWhitePicture half;
    for (int flip : {0, kFlipLeftRight}) {
        {
            std::lock_guard lock(displayMutex);
            draw.Draw(&half.picture, flip, false);
        }
        SettleEvents();
        QImage shown = draw.glWidget()->grabFramebuffer();
        ASSERT_EQ(shown.size(), QSize(128, 64));
        // Row 32 is mid-height. Unflipped, x=20 lies in the white half and x=100 in the black
        // half, and a left-right flip swaps them. The 240 and 15 bounds leave room for scaling
        // filters.
        int whiteX = flip ? 100 : 20, blackX = flip ? 20 : 100;
        EXPECT_GT(qGray(shown.pixel(whiteX, 32)), 240) << "flip " << flip;
        EXPECT_LT(qGray(shown.pixel(blackX, 32)), 15) << "flip " << flip;
    }
}

TEST(CDrawWnd, ResizingAWindowWithTheGlPresenterKeepsThePicture) {
    SampleIndex index;
    CDrawWnd window(0, index);
    window.resize(128, 64);
    window.show();
    VideoChannel& channel = window.channel();
    // The codec is opened before CreatePresenter so the channel has picture dimensions for the
    // presenter.
    channel.OpenVCodec(kCodecAvc1, HalfWhitePicture::kWidth, HalfWhitePicture::kHeight, nullptr, 0);
    ASSERT_TRUE(
        channel.CreatePresenter(std::make_unique<CGlDraw>(&window, channel.displayMutex())));
    HalfWhitePicture half;
    {
        std::lock_guard lock(channel.displayMutex());
        channel.display().draw->Draw(&half.picture, 0, false);
    }
    SettleEvents();
    window.resize(256, 128);  // the resize runs Check under the display mutex
    SettleEvents();
    // The cast is valid because the presenter was just created as a CGlDraw.
    auto* draw = static_cast<CGlDraw*>(channel.display().draw.get());
    QImage shown = draw->glWidget()->grabFramebuffer();
    ASSERT_EQ(shown.size(), QSize(256, 128));
    // No new Draw follows the resize, so these pixels show the stored picture rescaled to 256x128:
    // x=40 is white and x=200 is black.
    EXPECT_GT(qGray(shown.pixel(40, 64)), 240);
    EXPECT_LT(qGray(shown.pixel(200, 64)), 15);
}

TEST(PresenterChoice, SoftwareRenderersPutTheRasterPresenterFirst) {
    struct Case {
        const char* renderer;
        const char* forced;
        bool openGlFirst;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "", false},
        {"softpipe", "", false},
        {"Software Rasterizer", "", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "", true},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", "", true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "opengl", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", "raster", false},
    };
    // Software renderer names put the raster presenter first. A forced opengl overrides llvmpipe,
    // and a forced raster overrides hardware.
    for (const Case& c : cases)
        EXPECT_EQ(OpenGlFirst(c.renderer, c.forced), c.openGlFirst)
            << c.renderer << " " << c.forced;
}

// Xvfb's OpenGL is Mesa's llvmpipe: the viewer shows pictures through the raster presenter
// unless OpenGL is asked for.
TEST(PresenterChoice, XvfbGetsTheRasterPresenterUnlessOpenGlIsAskedFor) {
    // This is a precondition of the rest of the test: Xvfb's renderer must count as software.
    ASSERT_FALSE(OpenGlFirst(CGlDraw::Probe().renderer, "")) << CGlDraw::Probe().renderer;
    QWidget window;
    window.resize(64, 48);
    window.show();
    SampleIndex index;
    for (const char* forced : {"", "opengl"}) {
        // The variable is set before the choice is built and probed, so each round sees its own
        // value.
        qputenv(kPresenterVariable, forced);
        PresenterChoice choice(PresenterChoice::ViewerKinds());
        choice.Probe();
        VideoChannel channel(0, index);
        channel.OpenVCodec(kCodecAvc1, 64, 48, nullptr, 0);
        // Only opengl selects GL, because the empty string's first character is 0.
        const bool gl = *forced != 0;
        EXPECT_EQ(choice.CreatePresenter(&window, channel), gl ? kDisplayYv12 : kDisplayBgra32);
        EXPECT_EQ(dynamic_cast<CGlDraw*>(channel.display().draw.get()) != nullptr, gl) << forced;
        EXPECT_EQ(dynamic_cast<CRasterDraw*>(channel.display().draw.get()) != nullptr, !gl);
        // Drops the presenter at the end of each round so the next round starts without one.
        channel.display().draw.reset();
    }
    // Unset so later tests do not inherit the forced presenter.
    qunsetenv(kPresenterVariable);
}

}  // namespace
}  // namespace kx

// Mesa unloads its driver at exit, before the leak checker runs; its own leaks would then be
// reported from an unknown module and could not be told apart. Keeping the drivers loaded lets
// the suppressions name them.
void KeepGlDriversLoaded() {
    // RTLD_NODELETE keeps each library mapped after dlclose. A library that fails to load makes
    // dlopen return null, which is ignored, so the tests still run where one is absent.
    for (const char* library :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
          "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so", "libGLX_mesa.so.0", "libglapi.so.0"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
}

int main(int argc, char** argv) {
    // Runs first, before Qt creates any OpenGL context.
    KeepGlDriversLoaded();
    // With scaling off, window sizes are device pixels, matching the framebuffer sizes asserted.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Qt requires this attribute before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // QApplication is built before InitGoogleTest and may remove the Qt options it recognises from
    // argv.
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
