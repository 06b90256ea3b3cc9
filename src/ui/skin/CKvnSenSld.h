#pragma once
// G-sensor threshold slider with a live trace (window name "CKvnSenSld"): a 274 x 101 canvas,
// the threshold band drawn from row y to row 101 - y, the handle strip at x 260 ... 274.
// Dragging in the handle strip posts WM_USER + 104 with wParam = axis and lParam = the handle
// row (linear mode) or the sensitivity step (table mode).
#include <QWidget>
#include <deque>

#include "ui/skin/SkinRules.h"

namespace kx {

class CKvnSenSld : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTraceLength = 125;  // rows drawn, from x = 12 in steps of 2
    static constexpr int kAverageWindow = 20;
    static constexpr int kHandleLeft = 260;
    static constexpr int kHandleRight = 274;

    CKvnSenSld(QObject* owner, int axis, QWidget* parent = nullptr);

    // Linear mode: the handle row 0 ... 50 is the value.
    void SetHandleRow(int row);
    int HandleRow() const { return handleRow_; }
    // Table mode: the value is a step 0 ... 10 of the axis's sensitivity table.
    void SetTable(const skin::SensitivityTable& table);
    void SetStep(int step);
    int Step() const { return step_; }
    bool TableMode() const { return tableMode_; }

    // A new acceleration value of the axis: its deviation from the moving average becomes a row.
    void AddSample(int value);
    void ClearTrace();
    const std::deque<int>& TraceRows() const { return trace_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void DragTo(int y);
    void Notify();

    QObject* owner_;
    int axis_;
    int scale_;
    int handleRow_ = 0;
    bool tableMode_ = false;
    skin::SensitivityTable table_{};
    int step_ = 0;
    bool dragging_ = false;
    std::deque<int> window_;
    int windowSum_ = 0;
    std::deque<int> trace_;
};

}  // namespace kx
