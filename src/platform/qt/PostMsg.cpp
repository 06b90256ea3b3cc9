/*
 * Registers one custom Qt event type on first use and posts each message to the target as a
 * heap-allocated MsgEvent.
 */
#include "platform/qt/PostMsg.h"

#include <QCoreApplication>

namespace kx {

QEvent::Type MsgEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void postMsg(QObject* target, Msg msg, std::intptr_t wParam, std::intptr_t lParam) {
    if (!target) return;
    // Qt takes ownership of the posted event and deletes it after delivery.
    QCoreApplication::postEvent(target, new MsgEvent(msg, wParam, lParam));
}

}  // namespace kx
