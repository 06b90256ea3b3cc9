#pragma once
// The one "a play change is on its way" state: the busy flag that keeps a second request from
// starting while one is handled, and the wait indicator (a counter; raising it from 0 shows
// the waiting box, lowering it to 0 closes it). The application's PlayChange owns the single
// instance; the file list, the control panel, the timeline and the main view all reach it
// through this interface.
namespace kx {

class PlayChangeState {
  public:
    virtual ~PlayChangeState() = default;
    virtual bool busy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    // Any thread.
    virtual void RaiseWait() = 0;
    virtual void LowerWait() = 0;
};

}  // namespace kx
