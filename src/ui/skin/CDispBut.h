#pragma once
#include <QAbstractButton>

namespace kx {

// Floating on/off button over the video, 88 x 30, drawn at alpha 120 of 255. A click toggles it
// and posts WM_USER + 103 with wParam -1 and lParam = the new state to its owner.
class CDispBut : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CDispBut(QObject* owner, QWidget* parent = nullptr);

    void SetState(bool on);
    bool State() const { return isChecked(); }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

  private:
    QObject* owner_;
    int scale_;
};

}  // namespace kx
