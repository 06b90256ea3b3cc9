/*
 * A pop-up menu made of one button-like item per slot, stacked at a fixed height and as wide as
 * the widest item. Items pass hover, clicks and keys to the menu, which keeps one hot item and
 * opens at most one sub-menu to its right. On a choice the menu hides its whole chain and posts
 * baseId + index to the owner. The parameter given to Show is copied into sub-menus, and chosen_,
 * set before hiding, tells hideEvent whether to post -1.
 */
#include "ui/skin/CKvnMenu.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/qt/PostMsg.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinIndex.h"
#include "ui/skin/SkinPaint.h"

namespace kx {

using namespace skin;

// Item layout (pixels): the text starts 12 from the left, or after the icon at 8.
inline constexpr int kMenuTextLeft = 12;
inline constexpr int kMenuIconLeft = 8;

CKvnMenuItem::CKvnMenuItem(CKvnMenu* menu, int index)
    : QAbstractButton(menu), menu_(menu), index_(index) {
    // Tracking lets mouseMoveEvent follow the side button without a pressed button.
    setMouseTracking(true);
    // Items take focus, so arrow keys reach them first and the keys they ignore go up to the menu.
    setFocusPolicy(Qt::StrongFocus);
}

void CKvnMenuItem::SetHot(bool hot) {
    if (hot_ == hot) return;
    hot_ = hot;
    // Losing the hot state also clears the side-button highlight.
    if (!hot) sideHot_ = false;
    update();
}

void CKvnMenuItem::SetSideHot(bool hot) {
    if (sideHot_ == hot) return;
    sideHot_ = hot;
    update();
}

QRect CKvnMenuItem::SideRect() const {
    int s = menu_->scale_;
    int size = 18 * s;
    // An 18-pixels-per-scale square 6 pixels from the right, centred vertically; at scale 1 on a
    // 200-wide item it spans x 176 to 193.
    return QRect(width() - size - 6, (height() - size) / 2, size, size);
}

void CKvnMenuItem::enterEvent(QEnterEvent* event) {
    // Entering an item makes it the hover item, which may open or close a sub-menu.
    menu_->SetHoverItem(index_);
    QAbstractButton::enterEvent(event);
}

void CKvnMenuItem::mouseMoveEvent(QMouseEvent* event) {
    // Only a change of the side-hot state repaints.
    bool side = sideButton_ && SideRect().contains(event->position().toPoint());
    if (side != sideHot_) {
        sideHot_ = side;
        update();
    }
    // Hover comes back if the menu cleared it while the mouse stayed on this item.
    if (!hot_) menu_->SetHoverItem(index_);
}

void CKvnMenuItem::mouseReleaseEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    // Only a left release inside the item counts, so dragging off cancels; the side flag tells
    // whether it ended on the side button.
    if (event->button() != Qt::LeftButton || !rect().contains(pos)) return;
    menu_->ClickItem(index_, sideButton_ && SideRect().contains(pos));
}

void CKvnMenuItem::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Keyboard activation never means the side button.
            menu_->ClickItem(index_, false);
            return;
        default:
            // Arrows and Escape are the menu's.
            event->ignore();
    }
}

void CKvnMenuItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int s = menu_->scale_;
    bool enabled = isEnabled();
    // Disabled items never show the hover colour.
    painter.fillRect(rect(), hot_ && enabled ? kMenuHover : kMenuFace);
    // The menu's frame runs through its items.
    painter.setPen(kMenuBorder);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    // Only the first item draws the top edge and only the last the bottom, so the stacked items
    // form one outline.
    if (index_ == 0) painter.drawLine(0, 0, width() - 1, 0);
    if (index_ == menu_->ItemCount() - 1)
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);

    const ImageStrip& list = StripImage(Strip::List, s);
    const int icon = 18 * s;
    if (icon_ != kNoImage) {
        // Disabled icons are drawn at 35% opacity, then opacity is reset so the text stays solid.
        painter.setOpacity(enabled ? 1.0 : 0.35);
        list.Draw(painter, icon_, QRect(kMenuIconLeft, (height() - icon) / 2, icon, icon));
        painter.setOpacity(1.0);
    }
    if (sideButton_) {
        painter.setOpacity(enabled ? 1.0 : 0.35);
        // The hot side button uses the next strip cell, with the same dimming as the icon.
        list.Draw(painter, sideHot_ && enabled ? kListSideButton + 1 : kListSideButton, SideRect());
        painter.setOpacity(1.0);
    }
    if (subMenu_) list.Draw(painter, kListSubMenuArrow, SubMenuArrowRect());
    painter.setFont(font());
    painter.setPen(enabled ? kLightText : kDisabledText);
    painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ShownText());
}

QRect CKvnMenuItem::SubMenuArrowRect() const {
    const int icon = 18 * menu_->scale_;
    return QRect(width() - icon - 2, (height() - icon) / 2, icon, icon);
}

QRect CKvnMenuItem::TextRect() const {
    const int icon = 18 * menu_->scale_;
    // The icon starts at 8 and the text 18 past the icon's width, a 10-pixel gap; without an icon
    // the text starts at 12.
    const int textLeft = icon_ != kNoImage ? icon + 18 : kMenuTextLeft;
    int textRight = width() - 13;
    if (sideButton_) textRight = SideRect().left() - 2;
    // The text may run 8 pixels into the arrow's box; the smaller right edge wins.
    if (subMenu_) textRight = std::min(textRight, SubMenuArrowRect().left() + 8);
    // The width is held at 0 or more on a narrow item.
    return QRect(textLeft, 0, std::max(0, textRight - textLeft), height());
}

QString CKvnMenuItem::ShownText() const {
    // Elides to the same rect that paintEvent draws into.
    return QFontMetrics(font()).elidedText(text(), Qt::ElideRight, TextRect().width());
}

CKvnMenu::CKvnMenu(QObject* owner, int itemCount, int baseId, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint),
      owner_(owner),
      baseId_(baseId),
      scale_(SkinScale()) {
    InstallSkinAccessibility();
    setObjectName(QStringLiteral("CKvnTextMenu"));
    setAccessibleName(QStringLiteral("CKvnTextMenu"));
    setFont(DialogFont());
    setMouseTracking(true);
    // A negative count makes no items.
    for (int i = 0; i < std::max(0, itemCount); ++i) {
        auto* item = new CKvnMenuItem(this, i);
        item->setFont(font());
        items_.push_back(item);
    }
    Relayout();
}

CKvnMenuItem* CKvnMenu::Item(int index) const {
    if (index < 0 || index >= ItemCount()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

void CKvnMenu::SetItem(int index, const QString& text, int icon, bool sideButton,
                       CKvnMenu* subMenu) {
    CKvnMenuItem* item = Item(index);
    if (!item) return;
    item->setText(text);
    item->icon_ = icon;
    item->sideButton_ = sideButton;
    item->subMenu_ = subMenu;
    // The sub-menu learns its parent, so HideChain can walk up and hideEvent posts no cancel for
    // it.
    if (subMenu) subMenu->parentMenu_ = this;
    Relayout();
}

void CKvnMenu::SetDisabledMask(std::uint32_t mask) {
    disabledMask_ = mask;
    for (int i = 0; i < ItemCount(); ++i)
        items_[static_cast<std::size_t>(i)]->setEnabled(i >= 32 || !(mask & (1u << i)));
    update();
}

int CKvnMenu::MenuWidth() const {
    int width = 0;
    // Each item's text width and parts give a width; the largest is used for every item.
    for (const CKvnMenuItem* item : items_)
        width =
            std::max(width, MenuItemWidth(TextWidth(font(), item->text()), item->icon_ != kNoImage,
                                          item->sideButton_, item->subMenu_ != nullptr, scale_));
    return width;
}

int CKvnMenu::MenuHeight() const {
    return ItemCount() * MenuItemHeight(scale_);
}

void CKvnMenu::Relayout() {
    int itemHeight = MenuItemHeight(scale_);
    int width = MenuWidth();
    resize(width, MenuHeight());
    // Item i sits at y = i x item height, full menu width.
    for (int i = 0; i < ItemCount(); ++i)
        items_[static_cast<std::size_t>(i)]->setGeometry(0, i * itemHeight, width, itemHeight);
}

void CKvnMenu::Show(QPoint globalTopLeft, std::intptr_t param) {
    param_ = param;
    // A fresh show is not yet chosen, so closing it without a pick posts -1.
    chosen_ = false;
    // Clearing the hover also closes any sub-menu left open.
    SetHoverItem(-1);
    Relayout();
    move(globalTopLeft);
    show();
    raise();
    // Activating and focusing the pop-up makes it receive keys.
    activateWindow();
    setFocus();
}

void CKvnMenu::Hide() {
    CloseSubMenu();
    hide();
}

void CKvnMenu::CloseSubMenu() {
    if (!openSub_) return;
    CKvnMenu* sub = openSub_;
    openSub_ = nullptr;
    sub->chosen_ = true;  // the parent decides what the closing means
    sub->Hide();
}

void CKvnMenu::SetHoverItem(int index) {
    // Exactly one item is hot, or none for -1.
    for (int i = 0; i < ItemCount(); ++i) items_[static_cast<std::size_t>(i)]->SetHot(i == index);
    CKvnMenuItem* item = Item(index);
    // A disabled item opens no sub-menu.
    CKvnMenu* wanted = item && item->isEnabled() ? item->subMenu_ : nullptr;
    // Hovering the item whose sub-menu is open leaves it open.
    if (openSub_ == wanted) return;
    CloseSubMenu();
    if (!wanted) return;
    openSub_ = wanted;
    // The sub-menu opens to the right of its item.
    QPoint topLeft =
        isVisible() ? mapToGlobal(QPoint(width(), item->y())) : QPoint(width(), item->y());
    // The sub-menu takes this menu's parameter, so its commands post the same wParam.
    wanted->param_ = param_;
    wanted->chosen_ = false;
    wanted->Relayout();
    wanted->move(topLeft);
    if (isVisible()) wanted->show();
}

void CKvnMenu::ClickItem(int index, bool side) {
    CKvnMenuItem* item = Item(index);
    if (!item || !item->isEnabled()) return;
    // A click on the body of a sub-menu item only opens the sub-menu; its side button still posts.
    if (item->subMenu_ && !side) {
        SetHoverItem(index);
        return;
    }
    // The side button posts 1 instead of the parameter; lParam is baseId + index, so base 500 and
    // item 3 give 503.
    std::intptr_t wParam = side ? 1 : param_;
    // Hiding before posting marks the chain chosen, so no -1 follows the command.
    HideChain();
    postMsg(owner_, Msg::MenuCommand, wParam, baseId_ + index);
}

void CKvnMenu::HideChain() {
    // Every menu up the chain is marked chosen before any of them hides.
    for (CKvnMenu* menu = this; menu; menu = menu->parentMenu_) menu->chosen_ = true;
    CKvnMenu* top = this;
    while (top->parentMenu_) top = top->parentMenu_;
    // The top menu hides first, closing its open sub-menus through CloseSubMenu; then this menu
    // hides itself.
    top->Hide();
    Hide();
}

void CKvnMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Items cover the menu; this fill shows only where there is none.
    painter.fillRect(rect(), kMenuFace);
}

void CKvnMenu::mousePressEvent(QMouseEvent* event) {
    // Outside the menu a pop-up closes (Qt does that); inside but off every item the hover goes.
    if (!rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    SetHoverItem(-1);
}

void CKvnMenu::leaveEvent(QEvent* event) {
    // With a sub-menu open the hover stays, so moving onto the sub-menu keeps it.
    if (!openSub_) SetHoverItem(-1);
    QWidget::leaveEvent(event);
}

void CKvnMenu::hideEvent(QHideEvent* event) {
    CloseSubMenu();
    // Only a top-level menu closed without a choice, by Escape or by an outside click, posts -1
    // and 0; chosen_ is set, so a second hide posts nothing.
    if (!chosen_ && !parentMenu_) {
        chosen_ = true;
        postMsg(owner_, Msg::MenuCommand, -1, 0);
    }
    QWidget::hideEvent(event);
}

void CKvnMenu::keyPressEvent(QKeyEvent* event) {
    int hot = -1;
    for (int i = 0; i < ItemCount(); ++i)
        if (items_[static_cast<std::size_t>(i)]->IsHot()) hot = i;
    switch (event->key()) {
        case Qt::Key_Escape:
            // Escape hides only this menu; for a top-level menu that posts the cancel.
            Hide();
            return;
        case Qt::Key_Down:
        case Qt::Key_Up: {
            int step = event->key() == Qt::Key_Down ? 1 : -1;
            // Steps around at most once, wrapping and skipping disabled items; with 4 items, Down
            // from item 3 gives 0, and with nothing hot Down starts at 0; if every item is
            // disabled, nothing changes.
            for (int n = 0, i = hot; n < ItemCount(); ++n) {
                i = (i + step + ItemCount()) % ItemCount();
                if (items_[static_cast<std::size_t>(i)]->isEnabled()) {
                    SetHoverItem(i);
                    // Focus moves to the item so that Return, Enter and Space reach its
                    // keyPressEvent.
                    items_[static_cast<std::size_t>(i)]->setFocus();
                    return;
                }
            }
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return or Enter with nothing hot does nothing.
            if (hot >= 0) ClickItem(hot, false);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace kx
