#pragma once
// Helpers of the skin's tests: a receiver that records the posted messages, and image checks.
#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <vector>

#include "platform/qt/PostMsg.h"

namespace kx::test {

struct PostedMsg {
    Msg msg;
    std::intptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const PostedMsg&) const = default;
};

class MsgRecorder : public QObject {
  public:
    // The messages posted so far (delivers the pending ones first).
    const std::vector<PostedMsg>& Messages() {
        QCoreApplication::sendPostedEvents(this);
        return messages_;
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == MsgEvent::EventType()) {
            auto* msg = static_cast<MsgEvent*>(event);
            messages_.push_back({msg->msg(), msg->wParam(), msg->lParam()});
            return true;
        }
        return QObject::event(event);
    }

  private:
    std::vector<PostedMsg> messages_;
};

inline bool SameImage(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
           b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace kx::test
