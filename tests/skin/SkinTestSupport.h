#pragma once
// Helpers of the skin's tests: a receiver that records the posted messages, image checks, and
// the interface fonts and images of a display scale.
#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <vector>

#include "base/LanguageTable.h"
#include "platform/qt/InterfaceFonts.h"
#include "platform/qt/PostMsg.h"
#include "ui/skin/SkinImages.h"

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

// The interface fonts and skin images of a display scale for one test; scale 1, which the test
// programs start with, comes back after it.
class DisplayScaleForTest {
  public:
    explicit DisplayScaleForTest(int s) { Use(s); }
    ~DisplayScaleForTest() { Use(1); }
    DisplayScaleForTest(const DisplayScaleForTest&) = delete;
    DisplayScaleForTest& operator=(const DisplayScaleForTest&) = delete;

  private:
    static void Use(int s) {
        ViewerFonts() = InterfaceFonts{};
        ViewerFonts().Select(ViewerLanguage().name(), s);
        skin::SetSkinScale(s);
    }
};

}  // namespace kx::test
