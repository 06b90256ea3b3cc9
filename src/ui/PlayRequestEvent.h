#pragma once
// The one way a play request reaches the main view: an event carrying the request by value.
// The file list, the tool bar, the camera settings' sensitivity page and the control panel
// post or send it; the main view handles it in event().
#include <QEvent>

#include "player/PlayRequest.h"

class QObject;

namespace kx {

class PlayRequestEvent : public QEvent {
  public:
    explicit PlayRequestEvent(PlayRequest request)
        : QEvent(EventType()), request_(std::move(request)) {}

    static QEvent::Type EventType();
    const PlayRequest& request() const { return request_; }

  private:
    PlayRequest request_;
};

// Queues the request for the view (from any thread); a null view drops it.
void PostPlayRequest(QObject* view, PlayRequest request);
// Hands the request to the view at once: it is handled before this returns.
void SendPlayRequest(QObject* view, PlayRequest request);

}  // namespace kx
