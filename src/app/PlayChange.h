#pragma once
// The busy flag and the wait indicator shared by the file list, the timeline and the main view.
// The busy flag is set while a play change is on its way; the wait indicator is a counter:
// raising it from 0 asks the main frame to show the waiting box, lowering it to 0 closes it.
#include <QObject>
#include <QPointer>
#include <mutex>

class QDialog;

namespace kx {

class PlayChange {
  public:
    bool busy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }

    // The frame that shows the waiting box (0x46D).
    void SetFrame(QObject* frame);
    // Any thread.
    void RaiseWait();
    void LowerWait();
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
