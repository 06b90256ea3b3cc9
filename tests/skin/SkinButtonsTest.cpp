// The buttons: the cell they paint in each state, hover by enter and leave, keyboard, the
// toggle's notice, and what assistive technology sees.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>

#include "SkinTestSupport.h"
#include "base/LanguageTable.h"
#include "ui/skin/CDispBut.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

using namespace skin;
using test::SameImage;

// The widget's own painting, without any background under it.
QImage Painted(QWidget& widget) {
    // Only DrawChildren is passed, not DrawWindowBackground, so the compared pixels are the
    // widget's own painting over transparency.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void Enter(QWidget& widget) {
    // The local, scene and global points are all (2, 2). Sending the event directly changes the
    // hover state without moving a real pointer.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&widget, &enter);
}

void Leave(QWidget& widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

TEST(SkinButtons, ImageButtonPaintsTheCellOfItsState) {
    // After SetImages(b) the button paints cell b + 1 when normal, b + 2 when hovered and b when
    // disabled.
    const ImageStrip& strip = StripImage(Strip::Button, 1);
    CKvnImgBut button;
    button.SetImages(kBtnPlay);
    // The size comes from the strip's cells: 18 by 18 at scale 1, and 36 by 36 at scale 2 below.
    EXPECT_EQ(button.size(), QSize(18, 18));
    EXPECT_TRUE(SameImage(Painted(button), strip.Cell(kBtnPlay + 1)));

    Enter(button);
    EXPECT_TRUE(button.IsHovered());
    EXPECT_TRUE(SameImage(Painted(button), strip.Cell(kBtnPlay + 2)));
    Leave(button);
    EXPECT_FALSE(button.IsHovered());

    // Disabled without a disabled index: the base image.
    button.setEnabled(false);
    // A disabled button with no disabled index shows the base image; once SetDisabledIndex is
    // called, that index replaces it.
    EXPECT_EQ(button.CurrentImage(), kBtnPlay);
    EXPECT_TRUE(SameImage(Painted(button), strip.Cell(kBtnPlay)));
    button.SetDisabledIndex(kBtnStop);
    EXPECT_EQ(button.CurrentImage(), kBtnStop);

    // SetImage: two-state mode, the disabled index cleared. Checked b + 2, hovered b + 1.
    button.SetImage(kBtnFilterEvent);
    EXPECT_EQ(button.CurrentImage(), kBtnFilterEvent);
    button.setEnabled(true);
    button.SetCheck(true);
    EXPECT_EQ(button.CurrentImage(), kBtnFilterEvent + 2);
    EXPECT_TRUE(SameImage(Painted(button), strip.Cell(kBtnFilterEvent + 2)));
    Enter(button);
    EXPECT_EQ(button.CurrentImage(), kBtnFilterEvent + 1);
    // A click toggles a checked two-state button off; the pointer is still over it.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.GetCheck());
    EXPECT_EQ(button.CurrentImage(), kBtnFilterEvent + 2);

    // Twice the size at scale 2, painted from the scale-2 strip.
    SetSkinScale(2);
    // The scale is read when the button is built. Setting it back to 1 afterwards leaves large at
    // 36 by 36 and painted from the scale-2 strip.
    CKvnImgBut large;
    large.SetImages(kBtnPause);
    SetSkinScale(1);
    EXPECT_EQ(large.size(), QSize(36, 36));
    EXPECT_TRUE(SameImage(Painted(large), StripImage(Strip::Button, 2).Cell(kBtnPause + 1)));
}

TEST(SkinButtons, AccessibleNamesRolesAndKeyboard) {
    CKvnImgBut play;
    play.SetImages(kBtnPlay);
    // The key is looked up in the tooltip section of the language table. The accessible name then
    // follows that tooltip text.
    play.SetToolTipKey("play");
    const QString playText = QString::fromStdString(Text("play", kSectionTooltip));
    ASSERT_NE(playText, QStringLiteral("play"));  // the language file gives the text
    EXPECT_EQ(play.toolTip(), playText);
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(&play);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->role(), QAccessible::Button);
    EXPECT_EQ(image->text(QAccessible::Name), playText);

    int clicks = 0;
    QObject::connect(&play, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    // Space and Return each emit clicked once, so keyboard users get the same action as a mouse
    // click.
    QTest::keyClick(&play, Qt::Key_Space);
    QTest::keyClick(&play, Qt::Key_Return);
    EXPECT_EQ(clicks, 2);

    CKvnTextBut text;
    text.SetText(QStringLiteral("Export"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&text)->text(QAccessible::Name),
              QStringLiteral("Export"));

    CKvnChkBut box;
    box.setText(QStringLiteral("N"));
    box.SetCheck(true);
    QAccessibleInterface* check = QAccessible::queryAccessibleInterface(&box);
    EXPECT_EQ(check->role(), QAccessible::CheckBox);
    EXPECT_EQ(check->text(QAccessible::Name), QStringLiteral("N"));
    EXPECT_TRUE(check->state().checked);
    // The checked state read from the same interface afterwards reflects the click.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(check->state().checked);

    // A two-state image button reports itself as checkable and checked, with its tooltip text as
    // its name.
    CKvnImgBut filter;
    filter.SetImage(kBtnFilterRear);
    filter.SetCheck(true);
    filter.SetToolTipText(QStringLiteral("rear"));
    QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(&filter);
    EXPECT_TRUE(toggle->state().checkable);
    EXPECT_TRUE(toggle->state().checked);
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("rear"));
}

TEST(SkinButtons, TextTabAndToolButtonsMeasureAndPaintTheirBars) {
    CKvnTextBut text;
    text.SetText(QStringLiteral("A rather long caption"), kBtnCopyTo);
    int textWidth = TextWidth(text.font(), text.text());
    // The width is the caption's measured width plus 12 and 33 more with an icon given, so a 100
    // px caption gives 145.
    EXPECT_EQ(text.width(), textWidth + 12 + 33);
    EXPECT_EQ(text.Look().icon, kBtnCopyTo + 1);
    text.setDown(true);
    // Pressed shows the hover bar and icon b + 2. Disabled shows the disabled bar and the base
    // icon b.
    EXPECT_EQ(text.Look().barState, kBarHover);
    EXPECT_EQ(text.Look().icon, kBtnCopyTo + 2);
    text.setDown(false);
    text.setEnabled(false);
    EXPECT_EQ(text.Look().barState, kBarDisabled);
    EXPECT_EQ(text.Look().icon, kBtnCopyTo);

    CKvnTabBut tab;
    tab.SetText(QStringLiteral("Wi-Fi"), true);
    EXPECT_EQ(tab.width(), TextWidth(tab.font(), QStringLiteral("Wi-Fi")) + 14);
    tab.SetCheck(true);
    // The checked tab's marker is the bar cell offset by kBarMarkerOffset.
    EXPECT_EQ(tab.Look().marker, kBarTabChecked + kBarMarkerOffset);
    // The marker's cell is what lies at the tab's left edge (short of the text's first pixels).
    QImage painted = Painted(tab);
    // Only the leftmost 6 by 23 pixels are compared, because the caption is drawn further right.
    QImage expected(tab.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        DrawThreeSlice(painter, expected.rect(), kBarTabChecked, 1);
        StripImage(Strip::Bar, 1).Draw(painter, kBarTabChecked + kBarMarkerOffset, QPoint(0, 0));
    }
    EXPECT_TRUE(SameImage(painted.copy(0, 0, 6, 23), expected.copy(0, 0, 6, 23)));

    CKvnToolBut tool;
    tool.SetText(QStringLiteral("E"), kToolCard);
    // The tool button has a fixed 110 by 35 size whatever its text, with a 34 by 29 icon at (10,
    // 3).
    EXPECT_EQ(tool.size(), QSize(110, 35));
    // Its icon at (10, 3) is the normal cell b + 1.
    QImage icon = Painted(tool).copy(10, 3, 34, 29);
    // The icon's opaque pixels are the cell's (the background under it is stretched).
    QImage iconCell = StripImage(Strip::Tool, 1).Cell(kToolCard + 1);
    // Only fully opaque cell pixels are compared, since translucent ones blend with the stretched
    // background. More than 20 matches are required so the loop cannot pass having compared
    // nothing.
    int compared = 0;
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 34; ++x)
            if (qAlpha(iconCell.pixel(x, y)) == 255) {
                EXPECT_EQ(icon.pixel(x, y), iconCell.pixel(x, y));
                ++compared;
            }
    EXPECT_GT(compared, 20);
}

TEST(SkinButtons, DisplayToggleNotifiesItsOwner) {
    test::MsgRecorder owner;
    // Each click flips the state and posts MenuCommand to the owner with -1 and the new state, so
    // two clicks give 1 and then 0.
    CDispBut toggle(&owner);
    EXPECT_EQ(toggle.size(), QSize(88, 30));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    std::vector<test::PostedMsg> expected = {{Msg::MenuCommand, -1, 1}, {Msg::MenuCommand, -1, 0}};
    EXPECT_EQ(owner.Messages(), expected);
    EXPECT_FALSE(toggle.State());
}

}  // namespace
}  // namespace kx
