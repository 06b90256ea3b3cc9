#pragma once
// Long work a modal dialog waits for (an export, a format): it runs on a thread of its own
// while the dialog shows the busy state (wait pointer, no input), and the user-interface
// thread keeps processing events so every window goes on painting.
#include <functional>

class QWidget;

namespace kx {

// Runs work on a worker thread and returns when it has ended. Meanwhile dialog takes no input
// (it is disabled), the pointer shows busy, and events are processed. work must not touch
// windows: its result goes back through what it captured.
void RunBusy(QWidget* dialog, const std::function<void()>& work);

}  // namespace kx
