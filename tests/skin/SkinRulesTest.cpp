// The index, size, slider and filter rules of the skinned controls.
#include <gtest/gtest.h>

#include "ui/skin/SkinIndex.h"
#include "ui/skin/SkinRules.h"

namespace kx::skin {
namespace {

// Fields go in the order enabled, hovered, pressed, checked.
ButtonState Make(bool enabled, bool hovered, bool pressed, bool checked) {
    return ButtonState{enabled, hovered, pressed, checked};
}

// From base b = 6: a disabled button shows d when one is given, else b. A plain button shows b + 2
// only on hover. A two-state button shows b + 2 when pressed, hovered or checked, but b + 1 when
// both checked and hovered.
TEST(SkinRules, ImageButtonIndexes) {
    const int b = 6, d = 40;
    struct Case {
        ButtonState state;
        bool twoState;
        int disabledIndex;
        int expected;
    } cases[] = {
        {Make(false, false, false, false), false, kNoImage, b},  // disabled without d: b
        {Make(false, true, false, true), true, kNoImage, b},
        {Make(false, false, false, false), false, d, d},
        {Make(true, false, false, false), false, kNoImage, b + 1},
        {Make(true, true, false, false), false, kNoImage, b + 2},
        {Make(true, false, true, false), false, kNoImage, b + 1},  // plain: only hover counts
        {Make(true, false, false, true), true, kNoImage, b + 2},   // checked
        {Make(true, true, false, true), true, kNoImage, b + 1},    // checked and hovered
        {Make(true, false, false, false), true, kNoImage, b + 1},
        {Make(true, false, true, false), true, kNoImage, b + 2},
        {Make(true, true, false, false), true, kNoImage, b + 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImgButImage(c.state, b, c.disabledIndex, c.twoState), c.expected)
            << "enabled " << c.state.enabled << " hovered " << c.state.hovered << " pressed "
            << c.state.pressed << " checked " << c.state.checked << " two-state " << c.twoState;
}

// Text button: disabled keeps the bare icon; hovered or pressed gives kBarHover and icon + 2;
// checked gives kBarChecked and icon + 1; normal gives kBarNormal and icon + 1.
TEST(SkinRules, TextTabAndToolButtonLooks) {
    const int icon = kBtnCopyTo;
    struct TextCase {
        ButtonState state;
        int bar, iconIndex;
    } texts[] = {
        {Make(false, true, true, true), kBarDisabled, icon},
        {Make(true, true, false, true), kBarHover, icon + 2},
        {Make(true, false, true, false), kBarHover, icon + 2},
        {Make(true, false, false, true), kBarChecked, icon + 1},
        {Make(true, false, false, false), kBarNormal, icon + 1},
    };
    for (const TextCase& c : texts) {
        TextButLook look = TextButLookFor(c.state, icon);
        EXPECT_EQ(look.barState, c.bar);
        EXPECT_EQ(look.icon, c.iconIndex);
    }
    // kNoImage stays kNoImage instead of being offset.
    EXPECT_EQ(TextButLookFor(Make(true, true, false, false), kNoImage).icon, kNoImage);

    // Tabs: disabled is bar 0, dark ink and no marker; hovered is bar 3 with highlight ink and
    // marker 19; normal is bar 4 and marker 20; checked is bar 5 and marker 21; without a marker
    // the marker is kNoImage.
    struct TabCase {
        ButtonState state;
        bool marker;
        int bar;
        TabInk ink;
        int markerIndex;
    } tabs[] = {
        {Make(false, false, false, true), true, 0, TabInk::Dark, kNoImage},
        {Make(true, true, false, true), true, 3, TabInk::Highlight, 19},
        {Make(true, false, false, false), true, 4, TabInk::Light, 20},
        {Make(true, false, false, true), true, 5, TabInk::Light, 21},
        {Make(true, false, false, true), false, 5, TabInk::Light, kNoImage},
    };
    for (const TabCase& c : tabs) {
        TabLook look = TabLookFor(c.state, c.marker);
        EXPECT_EQ(look.barState, c.bar);
        EXPECT_EQ(look.ink, c.ink);
        EXPECT_EQ(look.marker, c.markerIndex);
    }

    // A disabled tool button greys its text and keeps its frame without the highlight fill;
    // hovered gives the fill and icon + 2, normal icon + 1. A checked check box is its base image
    // + 1.
    ToolLook disabled = ToolLookFor(Make(false, true, false, true), kToolSettings);
    EXPECT_TRUE(disabled.greyText);
    EXPECT_FALSE(disabled.highlightFill);
    EXPECT_TRUE(disabled.frame);
    ToolLook hovered = ToolLookFor(Make(true, true, false, false), kToolSettings);
    EXPECT_TRUE(hovered.highlightFill);
    EXPECT_EQ(hovered.icon, kToolSettings + 2);
    EXPECT_EQ(ToolLookFor(Make(true, false, false, false), kToolSettings).icon, kToolSettings + 1);
    EXPECT_EQ(CheckBoxImage(kCheckRadio, true), kCheckRadio + 1);
}

TEST(SkinRules, WidthsAndHeights) {
    // A text of 100 pixels gives 112 and 145 with an icon; a 10-pixel text is raised to the
    // minimum, 60 at scale 1 and 120 at scale 2.
    EXPECT_EQ(TextButWidth(100, false, 1), 112);
    EXPECT_EQ(TextButWidth(100, true, 1), 145);
    EXPECT_EQ(TextButWidth(10, false, 1), 60);
    EXPECT_EQ(TextButWidth(10, false, 2), 120);
    EXPECT_EQ(TabButWidth(50, 1), 64);
    // Ten pixels gives 110, the floor; 100 pixels gives 153 at scale 1 and 206 at scale 2.
    EXPECT_EQ(ToolButWidth(10, 1), 110);  // at least 60 s + 50
    EXPECT_EQ(ToolButWidth(100, 1), 153);
    EXPECT_EQ(ToolButWidth(100, 2), 206);

    // Item height is 22 at scale 1 but 40, not 44, at scale 2.
    EXPECT_EQ(MenuItemHeight(1), 22);
    EXPECT_EQ(MenuItemHeight(2), 40);
    // A 40-pixel text gives 65 plain and 89 with an icon; the last flag adds 10 to the plain 65.
    EXPECT_EQ(MenuItemWidth(40, false, false, false, 1), 65);
    EXPECT_EQ(MenuItemWidth(40, true, false, false, 1), 89);
    EXPECT_EQ(MenuItemWidth(40, true, true, false, 2), 40 + 36 + 31 + 36 + 2);
    EXPECT_EQ(MenuItemWidth(40, false, false, true, 1), 40 + 25 + 10);
    // List rows are 21 pixels at scale 1 and 40 at scale 2.
    EXPECT_EQ(ListRowHeight(1), 21);
    EXPECT_EQ(ListRowHeight(2), 40);

    // A short text in the message box: 388 x 96 at scale 1.
    EXPECT_EQ(MsgBoxClientSize(QSize(20, 15), 1), QSize(388, 96));
    EXPECT_EQ(MsgBoxClientSize(QSize(20, 15), 2), QSize(740, 156));
    // A 310 x 80 text keeps the width 388 and grows the height to 144.
    EXPECT_EQ(MsgBoxClientSize(QSize(310, 80), 1), QSize(388, 144));
}

TEST(SkinRules, ProgressTextAndFill) {
    // The leading number is read and clamped to 0..100: "250 %" gives 100, "-5 %" gives 0, and
    // text without a number gives 0.
    EXPECT_EQ(ProgressPercent("50 %"), 50);
    EXPECT_EQ(ProgressPercent("100 %"), 100);
    EXPECT_EQ(ProgressPercent("250 %"), 100);
    EXPECT_EQ(ProgressPercent("-5 %"), 0);
    EXPECT_EQ(ProgressPercent("copying"), 0);
    // A 4-pixel cell leaves no track inside the inset, so nothing is filled.
    EXPECT_EQ(ProgressFillWidth(206, 50), 100);  // half of the 200-px track inside the inset
    EXPECT_EQ(ProgressFillWidth(206, 0), 0);
    EXPECT_EQ(ProgressFillWidth(4, 50), 0);
}

TEST(SkinRules, SliderRowsStepsAndTrace) {
    // Positions are first divided by the scale; 0 to 50 are kept, higher ones fold back as 101 - y
    // (51 to 50, 74 to 27), 100 and beyond give 1, negatives give 0; at scale 2, 148 gives 74 and
    // so 27.
    struct Fold {
        int y, s, row;
    } folds[] = {{0, 1, 0},   {27, 1, 27}, {50, 1, 50}, {51, 1, 50}, {74, 1, 27},
                 {100, 1, 1}, {150, 1, 1}, {-4, 1, 0},  {54, 2, 27}, {148, 2, 27}};
    for (const Fold& f : folds) EXPECT_EQ(SliderFoldedRow(f.y, f.s), f.row) << f.y << "/" << f.s;

    // Rows of the steps: (150 - t) x 100 / 300 = 46, 43, 40, 36, 33, 30, 26, 23, 20, 16, 13.
    const SensitivityTable table = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
    struct Step {
        int row, step;
    } steps[] = {{50, 0}, {46, 0}, {45, 1}, {29, 6}, {26, 6}, {16, 9}, {15, 10}, {0, 10}};
    // A row picks the first step whose row is at or above it in position, e.g. 45 gives step 1
    // (row 43) and 29 gives step 6 (row 26); below every step, as 0, the last step 10 is kept.
    for (const Step& c : steps) EXPECT_EQ(SliderStepForRow(c.row, table), c.step) << c.row;
    EXPECT_EQ(SliderRowForStep(4, table), 33);
    EXPECT_EQ(SliderRowForStep(10, table), 13);

    // The trace runs linearly from 50 at 0 to 0 at 150 and 100 at -150, and is clamped beyond
    // those ends.
    EXPECT_EQ(SliderTraceRow(0), 50);
    EXPECT_EQ(SliderTraceRow(150), 0);
    EXPECT_EQ(SliderTraceRow(400), 0);
    EXPECT_EQ(SliderTraceRow(-150), 100);
    EXPECT_EQ(SliderTraceRow(-999), 100);
}

// Mode 0 takes printable ASCII, copy and paste; mode 1 also cut and select-all; mode 2 refuses
// quote, percent and backslash but takes non-ASCII; mode 3 takes letters, digits, #, backslash and
// underscore only.
TEST(SkinRules, EditFilterModes) {
    struct Case {
        int mode;
        EditAction action;
        char32_t c;
        bool allowed;
    } cases[] = {
        {0, EditAction::None, 'a', true},    {0, EditAction::None, '~', true},
        {0, EditAction::None, U'é', false},  {0, EditAction::Copy, 0, true},
        {0, EditAction::Paste, 0, true},     {0, EditAction::SelectAll, 0, false},
        {0, EditAction::Cut, 0, false},      {1, EditAction::SelectAll, 0, true},
        {1, EditAction::Cut, 0, true},       {1, EditAction::None, '%', true},
        {2, EditAction::None, '"', false},   {2, EditAction::None, '%', false},
        {2, EditAction::None, '\\', false},  {2, EditAction::None, U'日', true},
        {2, EditAction::SelectAll, 0, true}, {3, EditAction::None, 'Z', true},
        {3, EditAction::None, '7', true},    {3, EditAction::None, '#', true},
        {3, EditAction::None, '\\', true},   {3, EditAction::None, '_', true},
        {3, EditAction::None, ' ', false},   {3, EditAction::None, '!', false},
        {3, EditAction::None, '@', false},   {3, EditAction::None, U'日', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditAllows(c.mode, c.action, c.c), c.allowed)
            << "mode " << c.mode << " action " << static_cast<int>(c.action) << " char "
            << static_cast<unsigned>(c.c);

    // Refused characters are dropped before the limit cuts the rest, so "a\"b%c\\d" gives "abcd"
    // then "abc"; a limit of 0 keeps all.
    EXPECT_EQ(EditSanitize(3, QStringLiteral("my wifi!#1"), 0), QStringLiteral("mywifi#1"));
    EXPECT_EQ(EditSanitize(2, QStringLiteral("a\"b%c\\d"), 3), QStringLiteral("abc"));
    EXPECT_EQ(EditSanitize(0, QStringLiteral("0123456789"), 4), QStringLiteral("0123"));
}

}  // namespace
}  // namespace kx::skin
