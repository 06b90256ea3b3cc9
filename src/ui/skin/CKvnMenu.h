#pragma once
// Owner-drawn pop-up menu (window name "CKvnTextMenu"). Items are 18 s + 4 high; an item may
// carry an icon, a side button and one sub-menu. A click hides the menu (and its sub-menu) and
// posts WM_USER + 103 to the owner: lParam = base id + item index, wParam = 1 for a click on the
// side button, otherwise the parameter the menu was shown with. Closing without a choice posts
// wParam -1 and lParam 0.
#include <QAbstractButton>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "ui/skin/SkinRules.h"

namespace kx {

class CKvnMenu;

// One row of a menu: a button, so assistive technology sees each item with its text.
class CKvnMenuItem : public QAbstractButton {
    Q_OBJECT
  public:
    CKvnMenuItem(CKvnMenu* menu, int index);

    bool IsHot() const { return hot_; }
    void SetHot(bool hot);
    // The pointer over the side button (set by mouse moves; also by the gallery).
    void SetSideHot(bool hot);
    // The text as painted: elided only when the item's text room is too narrow for it.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class CKvnMenu;
    QRect SideRect() const;
    QRect SubMenuArrowRect() const;
    QRect TextRect() const;

    CKvnMenu* menu_;
    int index_;
    int icon_ = skin::kNoImage;
    bool sideButton_ = false;
    bool sideHot_ = false;
    CKvnMenu* subMenu_ = nullptr;
    bool hot_ = false;
};

class CKvnMenu : public QWidget {
    Q_OBJECT
  public:
    CKvnMenu(QObject* owner, int itemCount, int baseId, QWidget* parent = nullptr);

    void SetItem(int index, const QString& text, int icon = skin::kNoImage, bool sideButton = false,
                 CKvnMenu* subMenu = nullptr);
    // Bit i set disables item i.
    void SetDisabledMask(std::uint32_t mask);
    std::uint32_t DisabledMask() const { return disabledMask_; }

    // Pops the menu up with its top left at a screen position.
    void Show(QPoint globalTopLeft, std::intptr_t param = 0);
    // Hides the menu and its sub-menu without a choice.
    void Hide();

    // The menu's size by its rules (widest item; items times the item height plus the frame).
    int MenuWidth() const;
    int MenuHeight() const;
    int ItemCount() const { return static_cast<int>(items_.size()); }
    int BaseId() const { return baseId_; }
    CKvnMenuItem* Item(int index) const;
    CKvnMenu* OpenSubMenu() const { return openSub_; }

    // Hover of item index (-1: none); opens its sub-menu to the right or closes the open one.
    void SetHoverItem(int index);
    // What a click on item index does (side: on its side button).
    void ClickItem(int index, bool side);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class CKvnMenuItem;
    void Relayout();
    void CloseSubMenu();
    void HideChain();

    QObject* owner_;
    int baseId_;
    int scale_;
    std::vector<CKvnMenuItem*> items_;
    std::uint32_t disabledMask_ = 0;
    std::intptr_t param_ = 0;
    bool chosen_ = false;
    CKvnMenu* parentMenu_ = nullptr;
    CKvnMenu* openSub_ = nullptr;
};

}  // namespace kx
