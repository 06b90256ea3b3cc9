#pragma once
// What the file list asks of the windows around it that live elsewhere: the timeline takes the
// day map after every refill or delete; the user answers its questions. The play change state
// (PlayChangeState) comes from the application. The file list does nothing through a null port.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

class QString;
class QWidget;

namespace kx {

struct DayEntry;

class DayMapReceiver {
  public:
    virtual ~DayMapReceiver() = default;
    // The chain's first day becomes the shown day. reset: forget the current hour, minute and
    // cell (after a refill, or after a delete while nothing plays).
    virtual void SetDayMap(const DayEntry* head, bool reset) = 0;
};

// The file list's questions to the user. Tests replace them; the defaults open the folder
// picker and the viewer's message box.
struct FileListAsk {
    // A folder chosen in a picker opened at start; empty on Cancel.
    std::function<std::optional<std::filesystem::path>(QWidget* parent,
                                                       const std::filesystem::path& start)>
        folder;
    // A question with OK and Cancel; true for OK.
    std::function<bool(QWidget* parent, const QString& text)> confirm;
    // A message with one button (error or information style of the message box).
    std::function<void(QWidget* parent, const QString& text, int style)> tell;

    static FileListAsk Interactive();
};

}  // namespace kx
