/*
 * Presents decoded 4:2:0 pictures with OpenGL. Draw copies the three planes row by row into
 * tightly packed buffers, marks them dirty and queues an update on the child YuvGlWidget. paintGL
 * then takes the display mutex, uploads dirty planes into three luminance textures, turns the zoom
 * and flips into texture coordinates and draws one quad whose shader converts YUV to RGB. Init
 * creates the child widget, so nothing shows before it runs; Probe stands on its own.
 */
#include "ui/player/view/CGlDraw.h"

#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cstring>

namespace kx {
namespace {

// Positions are already in clip space, so the vertex shader only passes the texture coordinate
// through.
constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec2 textureCoordinate;
varying vec2 pictureCoordinate;
void main() {
    gl_Position = vec4(position, 0.0, 1.0);
    pictureCoordinate = textureCoordinate;
})";

// Limited-range BT.601, as the camera's encoder writes it.
constexpr const char* kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D planeY;
uniform sampler2D planeU;
uniform sampler2D planeV;
varying vec2 pictureCoordinate;
void main() {
    float y = 1.1644 * (texture2D(planeY, pictureCoordinate).r - 0.0627);
    float u = texture2D(planeU, pictureCoordinate).r - 0.5;
    float v = texture2D(planeV, pictureCoordinate).r - 0.5;
    gl_FragColor = vec4(y + 1.5960 * v, y - 0.3918 * u - 0.8130 * v, y + 2.0172 * u, 1.0);
})";

// With the shader's limited-range formula, luma 16 gives y of about 0 and chroma 128 gives u = v =
// 0, so a cleared picture is black.
constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kNeutralChroma = 128;

}  // namespace

CGlDraw::CGlDraw(QWidget* window, std::mutex& displayMutex)
    : window_(window), displayMutex_(displayMutex) {}

// Detaching first stops any late paint from reaching this object before the widget is deleted.
CGlDraw::~CGlDraw() {
    if (widget_) {
        widget_->Detach();
        delete widget_.data();
    }
}

// Uses a throwaway context and offscreen surface. Any failed step returns usable=false, and the
// renderer name is read only while the context is current.
CGlDraw::ProbeResult CGlDraw::Probe() {
    ProbeResult result;
    QOpenGLContext context;
    if (!context.create()) return result;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return result;
    result.usable = true;
    if (const GLubyte* name = context.functions()->glGetString(GL_RENDERER))
        result.renderer = reinterpret_cast<const char*>(name);
    context.doneCurrent();
    return result;
}

// Only records the source size and asks for planar YV12 input; a non-positive size gives
// kDisplayNone.
int CGlDraw::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return kDisplayNone;
    sourceWidth_ = width;
    sourceHeight_ = height;
    return kDisplayYv12;
}

int CGlDraw::Init(int width, int height) {
    if (!window_) return kDisplayNone;
    // The child widget is created once and reused. It ignores the mouse so wheel, drag and clicks
    // reach the player window underneath.
    if (!widget_) {
        widget_ = new YuvGlWidget(*this, window_);  // owned by the window, as every child is
        widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    widget_->setGeometry(window_->rect());
    widget_->show();
    return Resize(width, height);
}

bool CGlDraw::Draw(const Picture* picture, int flip, bool /*repaint*/) {
    flip_ = flip;
    // A null picture changes only the flips and shows the last planes again.
    if (picture) {
        // Pictures that would need conversion are refused so the caller can deal with them.
        if (NeedsConversion(picture->displayType)) return false;
        // Chroma planes are half size, rounded up; for example, 1279x719 gives 640x360.
        int chromaWidth = (picture->width + 1) / 2, chromaHeight = (picture->height + 1) / 2;
        const int widths[3] = {picture->width, chromaWidth, chromaWidth};
        const int heights[3] = {picture->height, chromaHeight, chromaHeight};
        for (int plane = 0; plane < 3; ++plane) {
            // A missing plane makes the draw fail.
            if (!picture->planes[plane]) return false;
            planeWidths_[plane] = widths[plane];
            planeHeights_[plane] = heights[plane];
            planes_[plane].resize(static_cast<std::size_t>(widths[plane]) * heights[plane]);
            // Rows are copied one by one because the source stride can exceed the width. The
            // packed result matches the 1-byte unpack alignment used at upload.
            for (int y = 0; y < heights[plane]; ++y)
                std::memcpy(planes_[plane].data() + static_cast<std::size_t>(y) * widths[plane],
                            picture->planes[plane] +
                                static_cast<std::ptrdiff_t>(y) * picture->strides[plane],
                            static_cast<std::size_t>(widths[plane]));
        }
        sourceWidth_ = picture->width;
        sourceHeight_ = picture->height;
        dirty_ = true;
    }
    Show();
    return true;
}

void CGlDraw::Clear() {
    // Clear keeps the buffer sizes. If nothing was drawn yet the buffers are empty, and
    // UploadLocked then draws nothing.
    for (int plane = 0; plane < 3; ++plane)
        std::fill(planes_[plane].begin(), planes_[plane].end(),
                  plane == 0 ? kBlackLuma : kNeutralChroma);
    dirty_ = true;
    Show();
}

bool CGlDraw::Check() {
    // Check refits the GL child to cover the whole window.
    if (!widget_ || !window_) return false;
    widget_->setGeometry(window_->rect());
    return true;
}

void CGlDraw::Show() {
    // Show is queued so the reader thread can call it, and the widget repaints on its own thread.
    if (widget_) QMetaObject::invokeMethod(widget_.data(), "update", Qt::QueuedConnection);
}

YuvGlWidget::YuvGlWidget(CGlDraw& owner, QWidget* parent) : QOpenGLWidget(parent), owner_(&owner) {}

YuvGlWidget::~YuvGlWidget() {
    // Nothing was allocated if initialisation never finished. The textures belong to the widget's
    // context, so it must be current to free them.
    if (!initialised_) return;
    makeCurrent();
    glDeleteTextures(3, textures_);
    program_.reset();
    doneCurrent();
}

void YuvGlWidget::initializeGL() {
    initializeOpenGLFunctions();
    program_ = std::make_unique<QOpenGLShaderProgram>();
    // A shader failure leaves program_ null and initialised_ false, so paintGL only clears to
    // black.
    if (!program_->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
        !program_->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) ||
        !program_->link()) {
        program_.reset();
        return;
    }
    glGenTextures(3, textures_);
    for (GLuint texture : textures_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering at the picture edge from sampling the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    initialised_ = true;
}

void YuvGlWidget::paintGL() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Clearing comes first so an uninitialised or detached widget still shows black.
    if (!initialised_ || !owner_) return;

    {
        // Paints can be sent from inside a call that already holds the display mutex (a show
        // or a resize of the window); then the textures of the last paint are drawn again and
        // the new picture follows with the next paint.
        std::unique_lock lock(owner_->displayMutex_, std::try_to_lock);
        if (lock.owns_lock()) {
            UploadLocked();
        } else {
            // When the mutex is busy, another update is queued so the new picture follows right
            // after this paint.
            QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
        }
    }
    // Until the first upload only the black clear is shown.
    if (!uploaded_) return;

    GLfloat s0 = coordinates_[0], s1 = coordinates_[1], t0 = coordinates_[2], t1 = coordinates_[3];
    // A flip swaps the coordinate pair. Unzoomed, s runs 1 to 0 across the quad, so the left edge
    // shows the picture's right side.
    if (flip_ & kFlipLeftRight) std::swap(s0, s1);
    if (flip_ & kFlipUpDown) std::swap(t0, t1);

    // Top-left, bottom-left, top-right, bottom-right; picture row 0 is the top.
    const GLfloat positions[] = {-1, 1, -1, -1, 1, 1, 1, -1};
    // Order of the triangle strip: top-left, bottom-left, top-right, bottom-right, matching
    // positions.
    const GLfloat coordinates[] = {s0, t0, s0, t1, s1, t0, s1, t1};
    for (int plane = 0; plane < 3; ++plane) {
        glActiveTexture(GL_TEXTURE0 + plane);
        glBindTexture(GL_TEXTURE_2D, textures_[plane]);
    }
    program_->bind();
    program_->setUniformValue("planeY", 0);
    program_->setUniformValue("planeU", 1);
    program_->setUniformValue("planeV", 2);
    int position = program_->attributeLocation("position");
    int coordinate = program_->attributeLocation("textureCoordinate");
    program_->enableAttributeArray(position);
    program_->enableAttributeArray(coordinate);
    program_->setAttributeArray(position, GL_FLOAT, positions, 2);
    program_->setAttributeArray(coordinate, GL_FLOAT, coordinates, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program_->disableAttributeArray(position);
    program_->disableAttributeArray(coordinate);
    program_->release();
}

// Takes the owner's planes, zoom and flips; the caller holds the display mutex.
void YuvGlWidget::UploadLocked() {
    // An empty luma plane means nothing has been drawn or cleared yet.
    if (owner_->planes_[0].empty()) return;
    // Textures are uploaded only for new planes; zoom and flip are read on every paint.
    if (owner_->dirty_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int plane = 0; plane < 3; ++plane) {
            glActiveTexture(GL_TEXTURE0 + plane);
            glBindTexture(GL_TEXTURE_2D, textures_[plane]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, owner_->planeWidths_[plane],
                         owner_->planeHeights_[plane], 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                         owner_->planes_[plane].data());
        }
        owner_->dirty_ = false;
        uploaded_ = true;
    }
    const PictureRect& zoom = owner_->zoom();
    coordinates_[0] = 0, coordinates_[1] = 1, coordinates_[2] = 0, coordinates_[3] = 1;
    // The zoom rectangle becomes texture fractions. With a 1920x1080 source and zoom left 480,
    // right 1440, top 270, bottom 810, both s and t run from 0.25 to 0.75.
    if (!zoom.empty() && owner_->sourceWidth() > 0 && owner_->sourceHeight() > 0) {
        coordinates_[0] = static_cast<GLfloat>(zoom.left) / owner_->sourceWidth();
        coordinates_[1] = static_cast<GLfloat>(zoom.right) / owner_->sourceWidth();
        coordinates_[2] = static_cast<GLfloat>(zoom.top) / owner_->sourceHeight();
        coordinates_[3] = static_cast<GLfloat>(zoom.bottom) / owner_->sourceHeight();
    }
    // The flips are copied under the mutex because Draw may change them from another thread.
    flip_ = owner_->flip_;
}

}  // namespace kx
