#pragma once
// Check box drawn as one cell of its own strip (base + checked), 23 x 23 by default, with an
// optional text to its right. A QCheckBox, so it reports itself as a check box with its state.
#include <QCheckBox>

#include "ui/skin/SkinIndex.h"
#include "ui/skin/SkinRules.h"

namespace kx {

class CKvnChkBut : public QCheckBox {
    Q_OBJECT
  public:
    explicit CKvnChkBut(QWidget* parent = nullptr);

    // The strip cell of the unchecked look; a disabled box uses disabledBase when set.
    void SetImage(int base, int disabledBase = skin::kNoImage,
                  skin::Strip strip = skin::Strip::Check);
    void SetCheck(bool checked) { setChecked(checked); }
    bool GetCheck() const { return isChecked(); }
    int CurrentImage() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  private:
    int scale_;
    skin::Strip strip_ = skin::Strip::Check;
    int base_ = skin::kCheckBox;
    int disabledBase_ = skin::kCheckBoxDisabled;
};

}  // namespace kx
