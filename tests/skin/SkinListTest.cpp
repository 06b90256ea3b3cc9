// The report list: notices of check boxes and row buttons, the progress row, the row colours,
// and its rows as accessible items.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "SkinTestSupport.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/ScaledStyle.h"
#include "ui/skin/SkinColors.h"

namespace kx {
namespace {

using namespace skin;
using test::PostedMsg;

// The id the list is built with; a check-box click reaches the owner as the message numbered with
// this id, as CheckBoxAndRowButtonNotices expects.
constexpr int kListId = 1203;

// Three rows ("row 0" to "row 2", state "-") in two 206-pixel columns inside a 412-pixel-wide
// list, shown off-screen so geometry and painting work without a display; owner records every
// message the list posts.
struct ListFixture {
    test::MsgRecorder owner;
    CKvnListCtrl list{&owner, kListId};
    ListFixture() {
        list.InsertColumn(0, QStringLiteral("Total ( 3 )"), Qt::AlignLeft, 206);
        list.InsertColumn(1, QStringLiteral("state"), Qt::AlignCenter, 206);
        // Keeps the last column at its given 206 pixels instead of letting it follow the
        // viewport's width, which the pixel positions in these tests depend on.
        list.Header()->setStretchLastSection(false);
        for (int i = 0; i < 3; ++i) {
            list.InsertItem(i, QStringLiteral("row %1").arg(i), kListIconOffset + i);
            list.SetItemText(i, 1, QStringLiteral("-"));
        }
        list.resize(412, 200);
        list.setAttribute(Qt::WA_DontShowOnScreen);
        list.show();
    }
    // Gives viewport coordinates: the caller's x on the vertical centre of the row, taken from
    // column 0's rectangle.
    QPoint RowPoint(int row, int x) const {
        QRect r = list.visualRect(list.Model()->index(row, 0));
        return QPoint(x, r.center().y());
    }
};

// The viewer's style at scale 2 makes the scroll bars the skin does not paint twice as wide, like
// the skinned controls beside them; at scale 1 they keep the platform style's width.
TEST(SkinList, ScrollBarsFollowTheDisplayScale) {
    // The style's name is kept so the platform style can be put back at the end, because setStyle
    // changes the style of every later test in the same process.
    const QString platformStyle = QApplication::style()->name();
    const int plain = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(ScaledStyle(1).pixelMetric(QStyle::PM_ScrollBarExtent), plain);
    QApplication::setStyle(new ScaledStyle(2));
    {
        ListFixture f;
        // The 37 extra rows overflow the 200-pixel height so the vertical scroll bar appears;
        // processEvents lets the layout run before its width is read.
        for (int i = 3; i < 40; ++i) f.list.InsertItem(i, QStringLiteral("row %1").arg(i), 0);
        QApplication::processEvents();
        ASSERT_TRUE(f.list.verticalScrollBar()->isVisible());
        EXPECT_EQ(f.list.verticalScrollBar()->width(), 2 * plain);
    }
    QApplication::setStyle(platformStyle);
    EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent), plain);
}

TEST(SkinList, CheckBoxAndRowButtonNotices) {
    ListFixture f;
    CKvnListCtrl& list = f.list;
    list.SetCheckBoxes(true);
    list.SetRowButton(true);
    // With check boxes and a row button turned on, a row is still ListRowHeight(1), 21 pixels at
    // scale 1.
    EXPECT_EQ(list.visualRect(list.Model()->index(1, 0)).height(), ListRowHeight(1));

    // x 5 lands on row 1's check box and posts the message numbered kListId; x 405, near the right
    // edge, is row 2's button and posts MenuCommand with wParam 2 and lParam 0.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, f.RowPoint(1, 5));
    EXPECT_TRUE(list.GetCheck(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, f.RowPoint(2, 405));
    // A click beside the check box only selects.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, f.RowPoint(0, 60));
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_TRUE(list.IsRowSelected(0));

    // In pop-up mode a row click posts PopupRowClicked with the row as wParam and the click's
    // screen position packed into lParam.
    list.SetPopupMode(true);
    QPoint at = f.RowPoint(1, 400);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QPoint screen = list.viewport()->mapToGlobal(at);
    // Screen x goes into the high 16 bits and y into the low 16, each masked to 16 bits: (300,
    // 120) packs to 300 * 65536 + 120 = 19660920.
    std::intptr_t packed =
        (static_cast<std::intptr_t>(screen.x() & 0xFFFF) << 16) | (screen.y() & 0xFFFF);
    std::vector<PostedMsg> expected = {{static_cast<Msg>(kListId), 0, 0},
                                       {Msg::MenuCommand, 2, 0},
                                       {Msg::PopupRowClicked, 1, packed}};
    EXPECT_EQ(f.owner.Messages(), expected);

    // Space toggles the current row's check box from the keyboard.
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.GetCheck(0));
}

// Moving over row 2 posts MenuCommand with wParam 2 and lParam 40000; leaving the list posts
// wParam -1 with the same lParam.
TEST(SkinList, HoverNoticeFollowsTheHotRow) {
    ListFixture f;
    f.list.SetHoverNotify(true);
    QPoint at = f.RowPoint(2, 50);
    QMouseEvent move(QEvent::MouseMove, at, f.list.viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.list.viewport(), &move);
    EXPECT_EQ(f.list.HotRow(), 2);
    QEvent leave(QEvent::Leave);
    // The Leave event goes to the list itself, while the move went to its viewport.
    QApplication::sendEvent(&f.list, &leave);
    std::vector<PostedMsg> expected = {{Msg::MenuCommand, 2, 40000}, {Msg::MenuCommand, -1, 40000}};
    EXPECT_EQ(f.owner.Messages(), expected);
}

TEST(SkinList, ProgressRowFillsHalfTheCellAt50Percent) {
    ListFixture f;
    CKvnListCtrl& list = f.list;
    list.SetProgressRow(1);
    list.SetItemText(1, 1, QStringLiteral("50 %"));
    list.SetMarkedRow(2);
    // The viewport is rendered off-screen and converted to RGB32 so its pixels compare with the
    // opaque rgb() values of the skin colours.
    QImage shot = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect cell = list.visualRect(list.Model()->index(1, 1));
    // Count the colours along the track's top line, above the centred text.
    int y = cell.top() + 3, fill = 0, track = 0;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        QRgb pixel = shot.pixel(x, y);
        if (pixel == kProgressFill.rgb()) ++fill;
        if (pixel == kProgressTrack.rgb()) ++track;
    }
    // The 206-pixel cell minus its 6-pixel inset leaves a 200-pixel track, so 50 % fills (206 - 6)
    // / 2 = 100 pixels and the other 100 stay track colour.
    EXPECT_EQ(fill, (cell.width() - 6) / 2);
    EXPECT_EQ(fill + track, cell.width() - 6);
    // The marked row and a normal row have their colours; cells are framed.
    QRect marked = list.visualRect(list.Model()->index(2, 1));
    // Row 2, the marked row, takes markedColor inside, and its right edge pixel is the cell border
    // colour.
    EXPECT_EQ(shot.pixel(marked.center().x(), marked.top() + 2), list.markedColor().rgb());
    EXPECT_EQ(shot.pixel(marked.right(), marked.center().y()), kCellBorder.rgb());
    QRect normal = list.visualRect(list.Model()->index(0, 1));
    EXPECT_EQ(shot.pixel(normal.center().x(), normal.top() + 2), list.normalColor().rgb());

    // Once the list is disabled, the same pixel of the normal row reads kLightText instead of
    // normalColor.
    list.setEnabled(false);
    shot = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(normal.center().x(), normal.top() + 2), kLightText.rgb());
}

TEST(SkinList, RowsAreAccessibleItemsAndNoWidgetsPerRow) {
    ListFixture f;
    CKvnListCtrl& list = f.list;
    list.SetCheckBoxes(true);
    list.SetCheck(1, true);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(iface, nullptr);
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    // Column 0 of row 1 names the row by its text and carries its check state.
    QAccessibleInterface* cell = table->cellAt(1, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("row 1"));
    EXPECT_TRUE(cell->state().checked);

    // The child widget count is taken before 100000 rows are added and must stay unchanged, so
    // rows are painted items and no widget is made per row.
    int widgets = list.findChildren<QWidget*>().size();
    for (int i = 0; i < 100000; ++i) list.InsertItem(list.GetItemCount(), QStringLiteral("r"));
    EXPECT_EQ(list.GetItemCount(), 100003);
    EXPECT_EQ(list.findChildren<QWidget*>().size(), widgets);
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
}

}  // namespace
}  // namespace kx
