#pragma once
// Helpers of the timeline's tests: listed recordings with their day map, a file list and a
// player that record what the timeline asks of them, and pixel checks.
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "library/DayMap.h"
#include "library/FileEntry.h"
#include "player/PlayChangeState.h"
#include "skin/SkinTestSupport.h"
#include "ui/timeline/TimelinePorts.h"

namespace kx::test {

// A listed recording: date, hhmmss, duration, base kind and camera letter.
inline std::unique_ptr<FileEntry> Recording(std::int32_t date, std::int32_t time, int duration,
                                            int kind = 0, char camera = 'F') {
    auto entry = std::make_unique<FileEntry>();
    entry->date = date;
    entry->time = time;
    entry->duration = duration;
    entry->spanMinutes = static_cast<std::uint8_t>(duration <= 60 ? 1 : (duration + 59) / 60);
    entry->kindCode = static_cast<std::uint8_t>(kind + (camera == 'R' ? 4 : 0));
    const char kindLetter = "NEPM"[kind];
    entry->name = std::to_string(date) + "_" + std::to_string(1000000 + time).substr(1) + "_" +
                  kindLetter + camera;
    return entry;
}

// A play change state that is only the busy flag it refers to.
class BusyFlag final : public PlayChangeState {
  public:
    explicit BusyFlag(bool& flag) : flag_(flag) {}
    bool busy() const override { return flag_; }
    void SetBusy(bool value) override { flag_ = value; }
    void RaiseWait() override {}
    void LowerWait() override {}

  private:
    bool& flag_;
};

// The file list as the timeline sees it: rows newest first, their day map, the busy flag.
class FileListRecorder : public TimelineFileList {
  public:
    // Rows must be given newest first.
    void Add(std::unique_ptr<FileEntry> entry) { entries_.push_back(std::move(entry)); }
    void BuildDayMap() {
        rows_.clear();
        map_ = std::make_unique<DayMap>();
        for (auto& entry : entries_) {
            map_->Add(*entry, static_cast<std::uint32_t>(rows_.size()));
            rows_.push_back(entry.get());
        }
    }
    DayEntry* head() const { return map_ ? map_->head() : nullptr; }

    std::span<FileEntry* const> ListedRows() const override { return rows_; }
    int PlayingRow() const override { return playingRow; }
    void FillMinutes(DayEntry& day, int hour) override {
        ++fills;
        map_->FillMinutes(day, hour, rows_, "/nonexistent");
    }
    void PlayRow(int row, std::int32_t hhmmss) override {
        played.push_back({row, hhmmss});
        playingRow = row;
    }
    void SetDateFilter(std::int32_t date) override { filters.push_back(date); }

    bool busy = false;
    BusyFlag playChange{busy};
    int playingRow = -1;
    int fills = 0;
    std::vector<std::pair<int, std::int32_t>> played;
    std::vector<std::int32_t> filters;

  private:
    std::vector<std::unique_ptr<FileEntry>> entries_;
    std::vector<FileEntry*> rows_;
    std::unique_ptr<DayMap> map_;
};

class PlayerRecorder : public TimelinePlayer {
  public:
    void SeekTo(int seconds) override { seeks.push_back(seconds); }
    std::vector<int> seeks;
};

inline QImage Grab(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor Pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

}  // namespace kx::test
