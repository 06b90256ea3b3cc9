#pragma once
// The main view's own title bar: the product logo centred near the top, and from the right
// the close, maximise-or-restore, minimise and About buttons. Double-clicking the bar
// maximises or restores the frame; dragging it more than 5 pixels moves the frame (through
// the window system's move where it offers one).
#include <QPoint>
#include <QWidget>

namespace kx {

class CKvnImgBut;

inline constexpr int kTitleButtonGap = 10;
inline constexpr int kTitleDragThreshold = 5;

class CTitleBar : public QWidget {
    Q_OBJECT
  public:
    // view receives the About command (1201).
    CTitleBar(QObject* view, int scale, QWidget* parent);

    // Shows the maximise or the restore image.
    void SetMaximized(bool maximized);

    CKvnImgBut* closeButton() const { return close_; }
    CKvnImgBut* maximizeButton() const { return maximize_; }
    CKvnImgBut* minimizeButton() const { return minimize_; }
    CKvnImgBut* aboutButton() const { return about_; }
    QRect LogoRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void ToggleMaximized();

    QObject* view_;
    int scale_;
    CKvnImgBut* close_;
    CKvnImgBut* maximize_;
    CKvnImgBut* minimize_;
    CKvnImgBut* about_;
    bool pressed_ = false;
    bool moving_ = false;
    QPoint pressGlobal_;
    QPoint frameAtPress_;
};

}  // namespace kx
