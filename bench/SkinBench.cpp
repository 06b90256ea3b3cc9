// Painting cost of the skinned controls at scale 2 (driven by bench/skin), in processor time of
// the painting thread. Prints one JSON line per figure: the images drawn at first use, a 1000-row
// list viewport, scrolling through 100,000 rows, and one full repaint of each control class.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

#include "base/LanguageTable.h"
#include "platform/ProgramPath.h"
#include "platform/qt/InterfaceFonts.h"
#include "ui/skin/CDispBut.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CKvnEdit.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/CKvnSenSld.h"
#include "ui/skin/CKvnToolTip.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinImages.h"

namespace {

using namespace kx;
using namespace kx::skin;

// The single scale for fonts, skin images and every widget size below.
constexpr int kScale = 2;

QTextStream& Out() {
    static QTextStream out(stdout);
    return out;
}

void Report(const char* name, double value, const char* unit) {
    Out() << "{\"name\":\"" << name << "\",\"value\":" << QString::number(value, 'f', 3)
          << ",\"unit\":\"" << unit << "\"}\n";
    Out().flush();
}

// Processor time of this thread in milliseconds: the painting's own cost, which a machine
// shared with other work does not inflate as it does the wall clock.
double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Milliseconds per call of paint, the median of rounds.
double Median(int rounds, const std::function<void()>& paint) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        double start = ThreadMs();
        paint();
        times.push_back(ThreadMs() - start);
    }
    std::sort(times.begin(), times.end());
    // With an even number of rounds this picks the upper middle time, for example index 25 of 50.
    return times[times.size() / 2];
}

// Renders the widget and its children at the image's origin. The painter ends when the function
// returns, before the caller reads the time.
void PaintInto(QWidget& widget, QImage& target) {
    QPainter painter(&target);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

// Names cycle through 60000 six-digit values and icons through 8, and every third row is checked.
// The progress, marked and selected rows 5, 3 and 2 exist only when rows is at least 6.
void FillList(CKvnListCtrl& list, int rows) {
    list.InsertColumn(0, QStringLiteral("Total ( %1 )").arg(rows), Qt::AlignLeft, 330 * kScale);
    list.InsertColumn(1, QStringLiteral("state"), Qt::AlignCenter, 100 * kScale);
    list.SetCheckBoxes(true);
    list.SetRowButton(true);
    for (int i = 0; i < rows; ++i) {
        list.InsertItem(
            i, QStringLiteral("20190412_%1_EF").arg(150000 + i % 60000, 6, 10, QLatin1Char('0')),
            kListIconOffset + i % 8);
        list.SetItemText(i, 1, QStringLiteral("01:00"));
        if (i % 3 == 0) list.SetCheck(i, true);
    }
    list.SetProgressRow(5);
    list.SetItemText(5, 1, QStringLiteral("50 %"));
    list.SetMarkedRow(3);
    list.SetSelectedRow(2);
}

// Timed with the wall clock, unlike the other figures: one fetch of every strip and bitmap at
// kScale.
void ImagesAtFirstUse() {
    QElapsedTimer timer;
    timer.start();
    for (const StripInfo& info : kStrips) StripImage(info.strip, kScale);
    for (const BitmapInfo& info : kBitmaps) BitmapImage(info.bitmap, kScale);
    Report("images_drawn_scale2", timer.nsecsElapsed() / 1e6, "ms");
}

void ListViewport() {
    CKvnListCtrl list(nullptr, 1);
    FillList(list, 1000);
    // The file list of a maximised viewer: about 40 rows in view.
    list.resize(448 * kScale, 40 * ListRowHeight(kScale) + list.Header()->height());
    // Lets show() lay out the list and size its viewport without putting a window on screen.
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    QImage target(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // The untimed first paint keeps one-off first-paint costs out of the median.
    PaintInto(*list.viewport(), target);  // warm-up
    Report("list_1000_rows_viewport_repaint",
           Median(50, [&] { PaintInto(*list.viewport(), target); }), "ms");

    CKvnListCtrl big(nullptr, 2);
    QElapsedTimer timer;
    timer.start();
    FillList(big, 100000);
    Report("list_100000_rows_fill", timer.nsecsElapsed() / 1e6, "ms");
    big.resize(list.size());
    big.setAttribute(Qt::WA_DontShowOnScreen);
    big.show();
    QScrollBar* bar = big.verticalScrollBar();
    QImage bigTarget(big.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Scroll through the whole list a page at a time: each step scrolls and repaints.
    std::vector<double> steps;
    // max(1, ...) keeps a zero page step from looping forever. For a maximum of 10000 and a page
    // step of 1000 this takes 11 steps, 0 through 10000.
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        double start = ThreadMs();
        bar->setValue(value);
        PaintInto(*big.viewport(), bigTarget);
        steps.push_back(ThreadMs() - start);
    }
    std::sort(steps.begin(), steps.end());
    Report("list_100000_rows_scroll_step_median", steps[steps.size() / 2], "ms");
    // The index is size * 95 / 100, so with 11 steps it is index 10, the same as the maximum.
    Report("list_100000_rows_scroll_step_p95", steps[steps.size() * 95 / 100], "ms");
    Report("list_100000_rows_scroll_step_max", steps.back(), "ms");
}

template <typename Widget>
void Repaint(const char* name, Widget& widget) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    PaintInto(widget, target);
    // One untimed paint first, then the median of 200 paints converted from milliseconds to
    // microseconds.
    Report(name, Median(200, [&] { PaintInto(widget, target); }) * 1000.0, "us");
}

void ControlRepaints() {
    CKvnImgBut image;
    image.SetImages(kBtnPlay);
    Repaint("repaint_CKvnImgBut", image);
    CKvnTextBut text;
    text.SetText(QStringLiteral("Export"), kBtnExport);
    Repaint("repaint_CKvnTextBut", text);
    CKvnTabBut tab;
    tab.SetText(QStringLiteral("Sensitivity"), true);
    Repaint("repaint_CKvnTabBut", tab);
    CKvnToolBut tool;
    tool.SetText(QStringLiteral("/media/card KX-TMQ4"), kToolCard);
    Repaint("repaint_CKvnToolBut", tool);
    CKvnChkBut check;
    check.SetCheck(true);
    Repaint("repaint_CKvnChkBut", check);
    CDispBut display(nullptr);
    Repaint("repaint_CDispBut", display);
    CKvnMenu menu(nullptr, 4, 40001);
    // The labels become " 1 X", " 2 X", " 4 X" and " 8 X".
    for (int i = 0; i < 4; ++i) menu.SetItem(i, QStringLiteral(" %1 X").arg(1 << i), kListMenuCopy);
    Repaint("repaint_CKvnMenu", menu);
    CKvnListCtrl list(nullptr, 1);
    FillList(list, 20);
    list.resize(448 * kScale, 300 * kScale);
    Repaint("repaint_CKvnListCtrl", list);
    // The header is timed as it stands after the list was filled, with its two scaled columns.
    Repaint("repaint_CKvnHeaderCtrl", *list.Header());
    CKvnToolTip tip;
    // Set before Show so that showing the tip puts nothing on screen.
    tip.setAttribute(Qt::WA_DontShowOnScreen);
    tip.Show(0, 0, QStringLiteral("EVT_20190412_153010_F.avi"));
    Repaint("repaint_CKvnToolTip", tip);
    CKvnSenSld slider(nullptr, 0);
    slider.SetHandleRow(20);
    // Samples run from -20 to 20 in a scattered order.
    for (int i = 0; i < 200; ++i) slider.AddSample((i * 37) % 41 - 20);
    Repaint("repaint_CKvnSenSld", slider);
    CKvnEdit edit;
    edit.setText(QStringLiteral("KX-TMQ4_0412"));
    edit.resize(200 * kScale, 23 * kScale);
    Repaint("repaint_CKvnEdit", edit);
    CMsgBox box(QStringLiteral("OK"), kMsgBoxQuestion);
    Repaint("repaint_CMsgBox", box);
}

}  // namespace

int main(int argc, char** argv) {
    // High-DPI scaling is off so that kScale is the only scaling the painted sizes carry.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ViewerLanguage().Select(kViewerLanguage, RunningProgramFolder());
    // Language, fonts and skin scale are chosen before any widget is created, since every figure
    // below depends on them.
    ViewerFonts().Select(ViewerLanguage().name(), kScale);
    SetSkinScale(kScale);
    ImagesAtFirstUse();
    ListViewport();
    ControlRepaints();
    return 0;
}
