#pragma once
// The owner of the viewer's one play change state (ViewerPlayChange()): the busy flag the file
// list, the timeline, the control panel and the main view share, and the wait indicator, which
// asks the main frame to show the waiting box when raised from 0 and closes it at 0 again.
#include <QObject>
#include <QPointer>
#include <mutex>

#include "player/PlayChangeState.h"

class QDialog;

namespace kx {

class PlayChange final : public PlayChangeState {
  public:
    bool busy() const override { return busy_; }
    void SetBusy(bool busy) override { busy_ = busy; }

    // The frame that shows the waiting box (0x46D).
    void SetFrame(QObject* frame);
    // Any thread.
    void RaiseWait() override;
    void LowerWait() override;
    int waitCount() const;
    // The shown box registers itself; false when the wait already ended (then it is not shown).
    bool RegisterBox(QDialog* box);

  private:
    mutable std::mutex mutex_;
    int count_ = 0;
    bool busy_ = false;
    QPointer<QObject> frame_;
    QPointer<QDialog> box_;
};

PlayChange& ViewerPlayChange();

}  // namespace kx
