/*
 * Keeps the wait count under a mutex so any thread may raise or lower it. The first raise posts a
 * request to the frame to show the waiting box. The last lower closes the registered box on the
 * box's own thread.
 */
#include "app/PlayChange.h"

#include <QDialog>
#include <QMetaObject>

#include "platform/qt/PostMsg.h"

namespace kx {

void PlayChange::SetFrame(QObject* frame) {
    std::lock_guard lock(mutex_);
    frame_ = frame;
}

void PlayChange::RaiseWait() {
    std::lock_guard lock(mutex_);
    // Only the step from 0 to 1 posts; nested raises only count.
    if (count_++ == 0)
        postMsg(frame_.data(), Msg::ShowWaitingBox, 0, reinterpret_cast<std::intptr_t>(&box_));
}

void PlayChange::LowerWait() {
    std::lock_guard lock(mutex_);
    // An extra lower at 0 is ignored, so the count never goes negative.
    if (count_ == 0) return;
    if (--count_ > 0) return;
    // The box lives on the user-interface thread; it is told there to close as with OK.
    if (QDialog* box = box_.data())
        QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
}

bool PlayChange::RegisterBox(QDialog* box) {
    std::lock_guard lock(mutex_);
    box_ = box;
    // A box that registers after the count fell back to 0 learns here that the wait is over.
    return count_ > 0;
}

int PlayChange::waitCount() const {
    std::lock_guard lock(mutex_);
    return count_;
}

PlayChange& ViewerPlayChange() {
    // A function-local static, so every caller shares the one instance, built on first use.
    static PlayChange change;
    return change;
}

}  // namespace kx
