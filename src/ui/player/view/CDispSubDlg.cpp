/*
 * Hosts the rear channel's drawing window (channel 1) in a hidden child widget. Showing or
 * resizing it starts a single-shot 3 ms timer, and when it fires the shown channel's presenter
 * refits to the size and shows again.
 */
#include "ui/player/view/CDispSubDlg.h"

namespace kx {

constexpr int kRefreshDelayMs = 3;

CDispSubDlg::CDispSubDlg(SampleIndex& rearIndex, QWidget* parent)
    : QWidget(parent), rear_(1, rearIndex, this) {
    setAccessibleName(QStringLiteral("CDispSubDlg"));
    refresh_.setSingleShot(true);
    refresh_.setInterval(kRefreshDelayMs);
    connect(&refresh_, &QTimer::timeout, this, [this] {
        VideoChannel& shown = rear_.shownChannel();
        std::lock_guard lock(shown.displayMutex());
        if (shown.display().draw) {
            shown.display().draw->Check();
            shown.display().draw->Show();
        }
    });
    hide();
}

void CDispSubDlg::ShowAndRefresh() {
    show();
    raise();
    refresh_.start();
}

void CDispSubDlg::resizeEvent(QResizeEvent*) {
    rear_.setGeometry(rect());
    // Starting the pending timer again folds a burst of resizes into one refit.
    refresh_.start();
}

}  // namespace kx
