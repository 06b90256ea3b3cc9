// The edit field's filters and limit, the message box (size, buttons, results, trace line),
// the slider's handle and trace, and the tooltip.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>

#include "SkinTestSupport.h"
#include "base/LanguageTable.h"
#include "platform/Trace.h"
#include "support/TempDir.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnEdit.h"
#include "ui/skin/CKvnSenSld.h"
#include "ui/skin/CKvnToolTip.h"
#include "ui/skin/CMsgBox.h"

namespace kx {
namespace {

using namespace skin;
using test::PostedMsg;

// Mode 0 keeps everything and mode 2 drops the quote, percent and backslash. Mode 3 keeps letters,
// digits, '-' and '_', dropping the space and '!'.
TEST(SkinFields, EditFiltersTypedTextByMode) {
    struct Case {
        int mode;
        const char* typed;
        const char* kept;
    } cases[] = {
        {0, "Ab 1~", "Ab 1~"},
        {2, "a\"b%c\\d e", "abcd e"},
        {3, "my-ssid_5G! x", "my-ssid_5Gx"},
    };
    for (const Case& c : cases) {
        CKvnEdit edit;
        edit.SetFilter(c.mode);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.kept)) << "mode " << c.mode;
    }

    // Ctrl+A passes from mode 1 on; in mode 0 the selection stays as it was.
    CKvnEdit mode0, mode1;
    // Select-all by Ctrl+A works from mode 1 on; in mode 0 it is swallowed and nothing is
    // selected.
    mode0.SetFilter(0);
    mode1.SetFilter(1);
    for (CKvnEdit* edit : {&mode0, &mode1}) {
        edit->setText(QStringLiteral("abc"));
        edit->setCursorPosition(3);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    }
    EXPECT_FALSE(mode0.hasSelectedText());
    EXPECT_EQ(mode1.selectedText(), QStringLiteral("abc"));
}

// Typing stops at the limit of 8, and Backspace still works once the field is full.
TEST(SkinFields, EditLimitAndPasteCutToIt) {
    CKvnEdit edit;
    edit.SetFilter(3);
    edit.SetLimit(8);
    QTest::keyClicks(&edit, QStringLiteral("abcdefghij"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcdefgh"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("abcdefg"));

    edit.clear();
    QApplication::clipboard()->setText(QStringLiteral("12 34%56\"7890"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Pasted text is filtered before it is cut: "12 34%56\"7890" becomes "1234567890", then the
    // first 8 characters.
    EXPECT_EQ(edit.text(), QStringLiteral("12345678"));
    // Text set by the program is held to the same rules.
    edit.setText(QStringLiteral("x y z"));
    // Text set by the program passes the mode 3 filter, which removes the spaces.
    EXPECT_EQ(edit.text(), QStringLiteral("xyz"));
}

// Runs the box and answers it with action once it is up.
int AnswerBox(CMsgBox& box, const std::function<void(CMsgBox&)>& action) {
    // A zero-time single shot fires once Run's event loop is going. Both lambdas capture box by
    // reference, so it must outlive Run, as it does here.
    QTimer::singleShot(0, &box, [&box, action] { action(box); });
    return box.Run();
}

TEST(SkinFields, MessageBoxSizesButtonsAndResults) {
    CMsgBox info(QStringLiteral("OK"), kMsgBoxInformation);
    // The box is 388 by 96. Its one 98 by 28 button sits 12 px in from the right and bottom edges,
    // at (278, 56).
    EXPECT_EQ(info.size(), QSize(388, 96));
    ASSERT_EQ(info.Buttons().size(), 1u);
    // The information box's single button uses the key str_yes, while the question box uses
    // string_yes and string_no.
    EXPECT_EQ(info.Buttons()[0]->text(), QString::fromStdString(Text("str_yes", kSectionLabel)));
    EXPECT_EQ(info.Buttons()[0]->geometry(), QRect(388 - 12 - 98, 96 - 12 - 28, 98, 28));
    EXPECT_EQ(info.windowTitle(), QStringLiteral("KX-TMQ4_Viewer"));

    CMsgBox question(QStringLiteral("OK"), kMsgBoxQuestion);
    ASSERT_EQ(question.Buttons().size(), 2u);
    EXPECT_EQ(question.Buttons()[0]->text(),
              QString::fromStdString(Text("string_yes", kSectionLabel)));
    EXPECT_EQ(question.Buttons()[1]->text(),
              QString::fromStdString(Text("string_no", kSectionLabel)));
    // The second button keeps the right margin, and the first sits 12 px to its left.
    EXPECT_EQ(question.Buttons()[1]->geometry().right(), 388 - 12 - 1);
    EXPECT_EQ(question.Buttons()[0]->geometry().right(), 388 - 12 - 98 - 12 - 1);

    // A long text wraps in 320 px and makes the box taller, not wider.
    CMsgBox tall(QString(60, QLatin1Char('w')).replace(QLatin1Char('w'), QStringLiteral("word ")),
                 kMsgBoxError);
    // 60 'w's each replaced by "word " make a 300-character text, which wraps and adds height
    // only.
    EXPECT_EQ(tall.width(), 388);
    EXPECT_GT(tall.height(), 96);

    // The dialog's description is the message. Its children include the message label and the
    // buttons.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&question);
    EXPECT_EQ(iface->role(), QAccessible::Dialog);
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("OK"));
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i) names << iface->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains(QStringLiteral("OK")));  // the text's label
    EXPECT_TRUE(names.contains(question.Buttons()[1]->text()));

    // Escape, closing and the second button all yield Cancel, and only the first button, by click
    // or Return, yields OK. WA_DontShowOnScreen lets each box run without a visible window.
    struct Answer {
        const char* how;
        std::function<void(CMsgBox&)> action;
        int result;
    } answers[] = {
        {"Escape", [](CMsgBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, kMsgBoxCancel},
        {"close", [](CMsgBox& b) { b.close(); }, kMsgBoxCancel},
        {"Cancel", [](CMsgBox& b) { b.Buttons()[1]->click(); }, kMsgBoxCancel},
        {"OK", [](CMsgBox& b) { b.Buttons()[0]->click(); }, kMsgBoxOk},
        {"Enter", [](CMsgBox& b) { QTest::keyClick(b.Buttons()[0], Qt::Key_Return); }, kMsgBoxOk},
    };
    for (const Answer& a : answers) {
        CMsgBox box(QStringLiteral("Format?"), kMsgBoxQuestion);
        box.setAttribute(Qt::WA_DontShowOnScreen);
        EXPECT_EQ(AnswerBox(box, a.action), a.result) << a.how;
    }
}

TEST(SkinFields, EveryMessageBoxShownHasItsTraceLine) {
    test::TempDir dir;
    // Tracing goes to the file only between the two TraceStart calls. The newline in the message
    // appears as a space in the traced line.
    TraceStart(dir / "trace_sd.txt", "1.05");
    CMsgBox box(QStringLiteral("This file cannot be played.\n[ 20240101_100000_NF ]"),
                kMsgBoxExclamation);
    box.setAttribute(Qt::WA_DontShowOnScreen);
    AnswerBox(box, [](CMsgBox& b) { b.Buttons()[0]->click(); });
    TraceStart({}, "1.05");
    EXPECT_NE(test::ReadFileBytes(dir / "trace_sd.txt")
                  .find(")] the user is shown: This file cannot be played. "
                        "[ 20240101_100000_NF ]\n"),
              std::string::npos)
        << test::ReadFileBytes(dir / "trace_sd.txt");
}

TEST(SkinFields, SliderHandleNoticesAndTrace) {
    test::MsgRecorder owner;
    // The 1 passed here is the second field of every Seek notice the slider posts.
    CKvnSenSld slider(&owner, 1);
    EXPECT_EQ(slider.size(), QSize(274, 101));
    slider.SetHandleRow(10);
    // Only the handle strip takes the pointer.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(100, 27));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(100, 27));
    EXPECT_EQ(slider.HandleRow(), 10);
    // A press at x = 100 lies outside the handle strip and is ignored. At x = 265, the press posts
    // row 27 and the drag posts 101 - 80 = 21.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(265, 27));
    QTest::mouseMove(&slider, QPoint(265, 80));  // folded: 101 - 80 = 21
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(265, 80));
    EXPECT_EQ(slider.HandleRow(), 21);

    slider.SetTable({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110});
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(270, 29));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(270, 29));
    // Once a table is set the notice carries the step, 6, not the handle row.
    EXPECT_EQ(slider.Step(), 6);
    EXPECT_EQ(slider.HandleRow(), 26);
    std::vector<PostedMsg> expected = {{Msg::Seek, 1, 27}, {Msg::Seek, 1, 21}, {Msg::Seek, 1, 6}};
    EXPECT_EQ(owner.Messages(), expected);

    // The first sample has no average; later ones are drawn by their clamped deviation.
    for (int value : {0, 0, 0, 100, -1000}) slider.AddSample(value);
    // Rows are kept in a deque capped at kTraceLength, so after 205 samples its size equals that
    // constant.
    std::deque<int> rows = {50, 50, 50, (150 - 100) / 3, 100};
    EXPECT_EQ(slider.TraceRows(), rows);
    for (int i = 0; i < 200; ++i) slider.AddSample(0);
    EXPECT_EQ(slider.TraceRows().size(), static_cast<std::size_t>(CKvnSenSld::kTraceLength));
    slider.ClearTrace();
    EXPECT_TRUE(slider.TraceRows().empty());

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&slider);
    EXPECT_EQ(iface->role(), QAccessible::Slider);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("CKvnSenSld"));
    ASSERT_NE(iface->valueInterface(), nullptr);
    // The maximum of 10 is one less than the 11 entries of the table set above.
    EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 6);
    EXPECT_EQ(iface->valueInterface()->maximumValue().toInt(), 10);
}

TEST(SkinFields, ToolTipSizesToItsText) {
    CKvnToolTip tip;
    tip.setAttribute(Qt::WA_DontShowOnScreen);
    const QString text = QStringLiteral("EVT_20190412_153010_F.avi");
    tip.Show(40, 50, text);
    QFontMetrics metrics(tip.font());
    // The tip is 8 px wider and 10 px taller than its text and is placed at exactly the given
    // point.
    EXPECT_EQ(tip.size(), QSize(metrics.horizontalAdvance(text) + 8, metrics.height() + 10));
    EXPECT_EQ(tip.pos(), QPoint(40, 50));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&tip);
    EXPECT_EQ(iface->role(), QAccessible::ToolTip);
    EXPECT_EQ(iface->text(QAccessible::Name), text);
}

}  // namespace
}  // namespace kx
