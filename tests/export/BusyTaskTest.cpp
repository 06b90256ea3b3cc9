/*
 * Checks RunBusy against a dialog that counts its paints: work is handed to RunBusy while a
 * single-shot timer samples the dialog from the event loop. The test expects the dialog to be
 * disabled with a wait cursor while the work runs, timers and paints to keep happening, and both
 * to be undone once RunBusy returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "ui/skin/BusyTask.h"

namespace kx {
namespace {

// The work only ends once the user-interface thread has run a timer and painted the dialog:
// it would wait forever if the work blocked that thread.
class PaintCounter : public QDialog {
  public:
    std::atomic<int> paints{0};

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(BusyTask, TheWindowPaintsAndTakesNoInputWhileTheWorkRuns) {
    PaintCounter dialog;
    dialog.resize(100, 60);
    dialog.show();
    QApplication::processEvents();
    std::atomic<bool> timerRan{false};
    std::atomic<bool> disabledDuringWork{false};
    std::atomic<bool> busyCursor{false};
    // Taken after processEvents, so the paints of show() are already counted and a higher count
    // must come from the timer's update().
    const int paintsBefore = dialog.paints;
    // This only runs if the event loop keeps turning while the work waits, so it sees the state
    // RunBusy sets during the work.
    QTimer::singleShot(10, &dialog, [&] {
        disabledDuringWork = !dialog.isEnabled();
        busyCursor = QApplication::overrideCursor() &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        dialog.update();
        timerRan = true;
    });
    RunBusy(&dialog, [&] {
        // The 20-second deadline turns a blocked interface thread into failed expectations below
        // instead of a hung test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((!timerRan || dialog.paints == paintsBefore) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    EXPECT_TRUE(timerRan);
    EXPECT_GT(dialog.paints, paintsBefore);
    EXPECT_TRUE(disabledDuringWork);
    EXPECT_TRUE(busyCursor);
    // Once RunBusy returns, the dialog must be enabled again and no override cursor may be left.
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace kx
