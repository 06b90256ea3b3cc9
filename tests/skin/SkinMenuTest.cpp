// The pop-up menu: its size rule, the notices of item and side-button clicks, the disabled
// mask, the sub-menu, closing without a choice, and what assistive technology sees.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QTest>

#include "SkinTestSupport.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/SkinIndex.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

using namespace skin;
using test::PostedMsg;

// Four plain text items with base id 40001.
TEST(SkinMenu, SizeFollowsTheWidestItem) {
    CKvnMenu menu(nullptr, 4, 40001);
    const char* speeds[] = {"0.5X", " 1 X", " 2 X", " 4 X"};
    for (int i = 0; i < 4; ++i) menu.SetItem(i, QString::fromLatin1(speeds[i]));
    int widest = 0;
    for (const char* speed : speeds)
        widest = std::max(widest, TextWidth(menu.font(), QString::fromLatin1(speed)));
    // With plain text items the width is the widest text plus 25, and each item is 18 + 4 = 22
    // pixels high, 88 for four.
    EXPECT_EQ(menu.MenuWidth(), widest + 25);
    EXPECT_EQ(menu.MenuHeight(), 4 * (18 + 4));
    EXPECT_EQ(menu.size(), QSize(widest + 25, 88));

    CKvnMenu sub(nullptr, 1, 1);
    sub.SetItem(0, QStringLiteral("x"));
    menu.SetItem(1, QStringLiteral(" 1 X"), kListMenuCopy, true, &sub);
    // Giving item 1 an icon, a side button and a sub-menu adds fixed parts to its text width; the
    // menu takes the larger of that item's width and the plain width.
    int withAll = TextWidth(menu.font(), QStringLiteral(" 1 X")) + 18 + 31 + 18 + 2 + 18 - 8;
    EXPECT_EQ(menu.MenuWidth(), std::max(withAll, widest + 25));
}

// An item sized by its text shows all of it at either scale, whatever fraction of a pixel the
// text's advance has (rounded down it used to cost the last characters).
TEST(SkinMenu, ItemsShowTheirWholeTextAtBothScales) {
    struct Case {
        const char* text;
        int icon;
        bool sideButton;
    };
    // One case is a non-Latin text written as escapes; the others mix icons and side buttons with
    // short and long Latin text.
    const Case cases[] = {{"\u30a8\u30af\u30b9\u30dd\u30fc\u30c8", kListMenuExport, false},
                          {"Export", kListMenuExport, false},
                          {"0.5X", kNoImage, false},
                          {"Copy to", kListMenuCopy, true},
                          {"Copy", kListMenuCopy, true},
                          {"Delete the checked recordings", kNoImage, false}};
    for (int s : {1, 2}) {
        // The fonts and skin images of scale s hold until the end of this loop body, then scale 1
        // comes back.
        test::DisplayScaleForTest scale(s);
        for (const Case& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            SCOPED_TRACE(testing::Message() << "scale " << s << ": " << c.text);
            CKvnMenu menu(nullptr, 1, 1);
            menu.SetItem(0, text, c.icon, c.sideButton);
            // The shown text must be the whole text, with nothing elided.
            EXPECT_EQ(menu.Item(0)->ShownText(), text);
        }
    }
}

TEST(SkinMenu, ClicksPostBaseIdPlusIndex) {
    test::MsgRecorder owner;
    // An item click posts MenuCommand with the value passed to Show as wParam and 32771 plus the
    // item's index as lParam.
    CKvnMenu menu(&owner, 3, 32771);
    menu.SetItem(0, QStringLiteral("export"), kListMenuExport);
    menu.SetItem(1, QStringLiteral("copy"), kListMenuCopy, true);
    menu.SetItem(2, QStringLiteral("delete"), kListMenuDelete);
    // Bit 2 of the mask disables item 2 only.
    menu.SetDisabledMask(1u << 2);
    menu.setAttribute(Qt::WA_DontShowOnScreen);

    menu.Show(QPoint(10, 10), 7);
    // Choosing an item closes the menu.
    QTest::mouseClick(menu.Item(0), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_FALSE(menu.isVisible());

    // The side button: wParam 1.
    menu.Show(QPoint(10, 10), 7);
    CKvnMenuItem* item = menu.Item(1);
    // Twelve pixels from the item's right end lies the side button, whose click posts wParam 1 and
    // lParam 32772.
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(item->width() - 12, item->height() / 2));

    // A disabled item does nothing; the menu stays open until it loses the focus.
    menu.Show(QPoint(10, 10), 7);
    QTest::mouseClick(menu.Item(2), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_TRUE(menu.isVisible());
    // Hiding without a choice posts the closing notice, MenuCommand with wParam -1 and lParam 0.
    menu.Hide();

    std::vector<PostedMsg> expected = {
        {Msg::MenuCommand, 7, 32771}, {Msg::MenuCommand, 1, 32772}, {Msg::MenuCommand, -1, 0}};
    EXPECT_EQ(owner.Messages(), expected);
}

TEST(SkinMenu, SubMenuOpensOnHoverAndItsClickClosesBoth) {
    test::MsgRecorder owner, subOwner;
    CKvnMenu sub(&subOwner, 2, 500);
    sub.SetItem(0, QStringLiteral("a"));
    sub.SetItem(1, QStringLiteral("b"));
    CKvnMenu menu(&owner, 2, 100);
    menu.SetItem(0, QStringLiteral("plain"));
    menu.SetItem(1, QStringLiteral("more"), kNoImage, false, &sub);
    menu.setAttribute(Qt::WA_DontShowOnScreen);
    sub.setAttribute(Qt::WA_DontShowOnScreen);

    menu.Show(QPoint(0, 0), 3);
    menu.SetHoverItem(1);
    ASSERT_EQ(menu.OpenSubMenu(), &sub);
    EXPECT_TRUE(sub.isVisible());
    // The sub-menu opens at the menu's right edge, one item height down, in global coordinates.
    EXPECT_EQ(sub.pos(), menu.mapToGlobal(QPoint(menu.width(), MenuItemHeight(1))));
    menu.SetHoverItem(0);  // another item closes it
    EXPECT_EQ(menu.OpenSubMenu(), nullptr);
    EXPECT_FALSE(sub.isVisible());

    menu.SetHoverItem(1);
    // The sub-menu's click reaches its own owner with the parent's Show value 3 as wParam and 500
    // + 1 as lParam, and closes both menus.
    sub.ClickItem(1, false);
    EXPECT_FALSE(sub.isVisible());
    EXPECT_FALSE(menu.isVisible());
    std::vector<PostedMsg> subExpected = {{Msg::MenuCommand, 3, 501}};
    EXPECT_EQ(subOwner.Messages(), subExpected);
    EXPECT_TRUE(owner.Messages().empty());  // a choice, so no closing notice
}

TEST(SkinMenu, AccessibleItems) {
    CKvnMenu menu(nullptr, 2, 1);
    menu.SetItem(0, QStringLiteral("Export"));
    menu.SetItem(1, QStringLiteral("Delete"));
    // Mask 2 is bit 1, so "Delete" is the disabled child.
    menu.SetDisabledMask(2);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::PopupMenu);
    // The menu's accessible name is "CKvnTextMenu", whatever the items' texts are.
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("CKvnTextMenu"));
    ASSERT_EQ(iface->childCount(), 2);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), QStringLiteral("Export"));
    EXPECT_EQ(iface->child(1)->text(QAccessible::Name), QStringLiteral("Delete"));
    EXPECT_TRUE(iface->child(1)->state().disabled);
}

}  // namespace
}  // namespace kx
