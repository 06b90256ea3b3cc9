/*
 * Registers one custom event type on first use; posting hands Qt a heap event that it deletes
 * after queued delivery, while sending delivers a stack event before returning.
 */
#include "ui/PlayRequestEvent.h"

#include <QCoreApplication>

namespace kx {

QEvent::Type PlayRequestEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostPlayRequest(QObject* view, PlayRequest request) {
    if (!view) return;
    QCoreApplication::postEvent(view, new PlayRequestEvent(std::move(request)));
}

void SendPlayRequest(QObject* view, PlayRequest request) {
    if (!view) return;
    PlayRequestEvent event(std::move(request));
    QCoreApplication::sendEvent(view, &event);
}

}  // namespace kx
