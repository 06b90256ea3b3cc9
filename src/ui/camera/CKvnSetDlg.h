#pragma once
// The base of the camera settings pages: a child dialog whose content scrolls vertically when
// it is taller than the page, by a line step of 26 s (scroll bar and mouse wheel), and the
// operations the frame asks of every page.
#include <QDialog>

#include "camera/CameraConfig.h"
#include "camera/CameraIdentification.h"

class QScrollBar;
class QVBoxLayout;

namespace kx {

inline constexpr int kPageLineStep = 26;               // times the scale
inline constexpr int kPageInitialVisibleHeight = 538;  // until the page is first sized

class CKvnSetDlg : public QDialog {
    Q_OBJECT
  public:
    CKvnSetDlg(const ModelDescriptor& model, int scale, QWidget* parent);

    // Sets the controls from the record; the page keeps the record to compare and copy to.
    void Fill(CameraConfig& record);
    bool HasRecord() const { return record_ != nullptr; }
    // The record the page was filled from (only with HasRecord()).
    const CameraConfig& StoredRecord() const { return *record_; }
    // True when the controls equal the record (and always before Fill).
    bool IsUnchanged() const { return !record_ || ControlsEqualRecord(*record_); }
    // Copies the controls into the record.
    void CopyToRecord() {
        if (record_) ControlsToRecord(*record_);
    }
    // The "initsetup" button while the page is shown.
    virtual void ResetToDefaults() = 0;

    // Scrolling.
    int contentHeight() const { return contentHeight_; }
    int visibleHeight() const { return visibleHeight_; }
    int scrollPosition() const { return scrollPosition_; }
    int largestScrollPosition() const { return largestScroll_; }
    int lineStep() const { return kPageLineStep * scale_; }
    QScrollBar* scrollBar() const { return bar_; }
    QWidget* body() const { return body_; }
    void ScrollTo(int position);

  protected:
    virtual void RecordToControls(const CameraConfig& record) = 0;
    virtual bool ControlsEqualRecord(const CameraConfig& record) const = 0;
    virtual void ControlsToRecord(CameraConfig& record) const = 0;

    // The column the page's groups are added to.
    QVBoxLayout* column() const { return column_; }
    // Called by a page once its controls are laid out: the content height in design units.
    void FinishLayout();

    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    const ModelDescriptor& model_;
    int scale_;

    void showEvent(QShowEvent* event) override;

  private:
    // The content height from the laid-out controls (fonts and styles may change it after
    // the page was built).
    void MeasureContent();
    void UpdateScrollBar();
    void PlaceBody();

    CameraConfig* record_ = nullptr;
    QWidget* body_;
    QVBoxLayout* column_;
    QScrollBar* bar_;
    int contentHeight_ = 0;
    int visibleHeight_ = kPageInitialVisibleHeight;
    int scrollPosition_ = 0;
    int largestScroll_ = 0;
};

}  // namespace kx
