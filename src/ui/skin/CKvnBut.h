#pragma once
// The owner-drawn buttons. All of them are QAbstractButtons, so clicks, keyboard focus, Space
// and Enter and the accessibility of a button work as usual; they only paint their own look.
#include <QAbstractButton>

#include "ui/skin/SkinIndex.h"
#include "ui/skin/SkinRules.h"

namespace kx {

// Base: the hover flag (set on enter, cleared on leave) and the checked flag.
class CKvnBut : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CKvnBut(QWidget* parent = nullptr);

    bool IsHovered() const { return hovered_; }
    // Also used by owners that know the pointer is over the button (and by the gallery).
    void SetHover(bool hovered);
    // The checked flag; a checked button can be toggled by a click.
    void SetCheck(bool checked);
    bool GetCheck() const { return isChecked(); }

    // The tooltip from the language table's "tooltip" section. For a button without visible
    // text this is also its accessible name.
    void SetToolTipKey(const char* key);
    void SetToolTipText(const QString& text);

    skin::ButtonState State() const;
    int scale() const { return scale_; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    int scale_;

  private:
    bool hovered_ = false;
};

// Image-only button: the state picks a cell of a strip (see ImgButImage).
class CKvnImgBut : public CKvnBut {
    Q_OBJECT
  public:
    explicit CKvnImgBut(QWidget* parent = nullptr);

    // Plain mode: normal b + 1, hovered b + 2, disabled d (or b).
    void SetImages(int base, int disabledIndex = skin::kNoImage,
                   skin::Strip strip = skin::Strip::Button);
    // Two-state mode with a new base; clears the disabled index. The size follows the strip.
    void SetImage(int base, skin::Strip strip = skin::Strip::Button, bool redraw = true);
    void SetDisabledIndex(int index);

    int Base() const { return base_; }
    bool IsTwoState() const { return twoState_; }
    skin::Strip StripUsed() const { return strip_; }
    // The cell the button shows now.
    int CurrentImage() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void FitToStrip();

    skin::Strip strip_ = skin::Strip::Button;
    int base_ = 0;
    int disabled_ = skin::kNoImage;
    bool twoState_ = false;
};

// Text button: three-slice background, optional 18 x 18 icon at the left, centred light text.
class CKvnTextBut : public CKvnBut {
    Q_OBJECT
  public:
    explicit CKvnTextBut(QWidget* parent = nullptr);

    // Sets the text (and the icon's base in the button strip) and the width measured from it.
    void SetText(const QString& text, int iconBase = skin::kNoImage);
    int IconBase() const { return iconBase_; }
    skin::TextButLook Look() const { return skin::TextButLookFor(State(), iconBase_); }
    // The width the text asks for.
    int MeasuredWidth() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int iconBase_ = skin::kNoImage;
};

// Tab: three-slice background, optional marker at the left, centred text.
class CKvnTabBut : public CKvnBut {
    Q_OBJECT
  public:
    explicit CKvnTabBut(QWidget* parent = nullptr);

    void SetText(const QString& text, bool marker = false);
    bool HasMarker() const { return marker_; }
    skin::TabLook Look() const { return skin::TabLookFor(State(), marker_); }
    int MeasuredWidth() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool marker_ = false;
};

// Tool-bar button, 35 high: background picture, 34 x 29 icon at (10, 3), text to its right.
class CKvnToolBut : public CKvnBut {
    Q_OBJECT
  public:
    explicit CKvnToolBut(QWidget* parent = nullptr);

    void SetText(const QString& text, int iconBase);
    int IconBase() const { return iconBase_; }
    skin::ToolLook Look() const { return skin::ToolLookFor(State(), iconBase_); }
    int MeasuredWidth() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int iconBase_ = skin::kToolCard;
};

}  // namespace kx
