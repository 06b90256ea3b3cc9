// Cost of the timeline panel at scale 2 (driven by bench/timeline), in processor time of the
// painting thread: a position update that moves the recording frame, one that changes the hour,
// and a full repaint of the panel. Prints one JSON line per figure.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "base/LanguageTable.h"
#include "library/DayMap.h"
#include "library/FileEntry.h"
#include "platform/ProgramPath.h"
#include "platform/qt/InterfaceFonts.h"
#include "ui/skin/SkinImages.h"
#include "ui/timeline/CKvn3GFLine.h"
#include "ui/timeline/CKvnTimeLine.h"
#include "ui/timeline/CTimeLineDlg.h"
#include "ui/timeline/TimelinePorts.h"

namespace {

using namespace kx;

constexpr int kScale = 2;
constexpr std::int32_t kDay = 20190512;

void Report(const char* name, double value) {
    static QTextStream out(stdout);
    out << "{\"name\":\"" << name << "\",\"value\":" << QString::number(value, 'f', 4)
        << ",\"unit\":\"ms\"}\n";
    out.flush();
}

double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Median(int rounds, const std::function<void(int)>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double start = ThreadMs();
        work(i);
        times.push_back(ThreadMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A day of one-minute recordings from 00:00 to 23:59, every hour's minutes known.
class DayOfRecordings : public TimelineFileList {
  public:
    DayOfRecordings() {
        for (int minute = 24 * 60 - 1; minute >= 0; --minute) {
            auto entry = std::make_unique<FileEntry>();
            entry->date = kDay;
            entry->time = minute / 60 * 10000 + minute % 60 * 100;
            entry->duration = 60;
            entry->spanMinutes = 1;
            entry->kindCode = static_cast<std::uint8_t>(minute % 4);
            entry->name = "rec" + std::to_string(minute) + "F";
            rows_.push_back(entry.get());
            entries_.push_back(std::move(entry));
        }
        for (std::size_t row = 0; row < rows_.size(); ++row)
            map_.Add(*rows_[row], static_cast<std::uint32_t>(row));
        for (int hour = 0; hour < kHoursPerDay; ++hour)
            map_.FillMinutes(*map_.head(), hour, rows_, "/nonexistent");
    }
    DayEntry* head() const { return map_.head(); }
    std::span<FileEntry* const> ListedRows() const override { return rows_; }
    int PlayingRow() const override { return -1; }
    void FillMinutes(DayEntry& day, int hour) override {
        map_.FillMinutes(day, hour, rows_, "/nonexistent");
    }
    void PlayRow(int, std::int32_t) override {}
    void SetDateFilter(std::int32_t) override {}

  private:
    std::vector<std::unique_ptr<FileEntry>> entries_;
    std::vector<FileEntry*> rows_;
    DayMap map_;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ViewerLanguage().Select(kViewerLanguage, RunningProgramFolder());
    ViewerFonts().Select(ViewerLanguage().name(), kScale);
    skin::SetSkinScale(kScale);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    DayOfRecordings list;
    CTimeLineDlg panel(&list, nullptr, nullptr, kScale);
    panel.resize(1500 * kScale, 152 * kScale + 27);
    CKvnTimeLine& line = *panel.timeLine();
    line.SetDayMap(list.head(), true);
    // A 60-minute recording from 10:30: one cell a minute, its second half in hour 11.
    line.SetRecording(kDay, 10, 30, 10 * 3600 + 30 * 60, 3600, 60, 0, false);
    QImage target(panel.size(), QImage::Format_RGB32);

    // Alternating between two cells of the same hour.
    Report("position_update_frame",
           Median(rounds, [&](int i) { line.SetPosition(i % 2 == 0 ? 60 : 120); }));
    // Alternating between 10:31 and 11:01.
    Report("position_update_hour",
           Median(rounds, [&](int i) { line.SetPosition(i % 2 == 0 ? 60 : 1860); }));
    Report("panel_full_repaint", Median(rounds, [&](int) {
               QPainter painter(&target);
               panel.render(&painter);
           }));
    return 0;
}
