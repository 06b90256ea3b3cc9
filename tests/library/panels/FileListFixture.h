/*
 * Builds a temporary folder tree (documents, videos and a "Record" folder), fills the record
 * folder with the named files and loads viewer settings over it. List() creates the panel only on
 * its first call and wires it to the view, flag and timeline recorders and to answer hooks that
 * log each question. Each hook reads chosenFolder or confirmAnswer when it is called, so a test
 * may set them after List(). RowOf, RowNames and Check all go through List(), so any of them
 * creates the panel. Process pumps events several times so that events posted while handling other
 * events also settle.
 */
#pragma once
// A file list panel over a record folder of small files, with recorders for the main view (the
// play requests), the busy flag and wait indicator, the timeline and the user's answers.
#include <QCoreApplication>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "library/DayMap.h"
#include "platform/qt/PostMsg.h"
#include "support/TempDir.h"
#include "ui/library/CFileListDlg.h"
#include "ui/PlayRequestEvent.h"
#include "ui/skin/CKvnListCtrl.h"

namespace kx::test {

// The main view: records the play requests, posted or sent.
class ViewRecorder : public QObject {
  public:
    // Each PlayRequestEvent received, in arrival order. Posted requests only appear here after the
    // event loop has run, for example through Process().
    std::vector<PlayRequest> requests;

  protected:
    bool event(QEvent* event) override {
        // Every other event type goes to QObject's own handling, so the object still behaves like
        // a plain QObject.
        if (event->type() != PlayRequestEvent::EventType()) return QObject::event(event);
        // The static_cast is sound because the type was checked on the line above.
        requests.push_back(static_cast<PlayRequestEvent*>(event)->request());
        return true;
    }
};

// Keeps the busy flag as last set and counts wait raises minus lowers. The count is back at 0 once
// each raise has been matched by a lower.
class FlagsRecorder : public PlayChangeState {
  public:
    bool busyFlag = false;
    // Net number of raised waits; it goes negative if lowered more often than raised.
    int waits = 0;
    bool busy() const override { return busyFlag; }
    void SetBusy(bool busy) override { busyFlag = busy; }
    void RaiseWait() override { ++waits; }
    void LowerWait() override { --waits; }
};

class TimelineRecorder : public DayMapReceiver {
  public:
    int calls = 0;
    std::int32_t firstDate = 0;  // of the last map handed over (0: empty)
    bool lastReset = false;
    // Counts every hand-over, but keeps the first date and the reset flag of the last call only.
    void SetDayMap(const DayEntry* head, bool reset) override {
        ++calls;
        firstDate = head ? head->date : 0;
        lastReset = reset;
    }
};

// A text of the language table's "tooltip" section.
inline QString Tip(const char* key) {
    return QString::fromStdString(Text(key, kSectionTooltip));
}

// Three rounds, each of which sends posted events and then handles the rest. An event handled in
// one round may post another, so chains up to three deep are done when this returns.
inline void Process() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class FileListFixture {
  public:
    // Files (by name, with their content) in the record folder "Record".
    explicit FileListFixture(const std::vector<std::string>& files = {}, int scale = 1) {
        // create_directories does nothing for a folder that already exists, so these calls never
        // fail on an existing tree.
        std::filesystem::create_directories(dir / "documents");
        std::filesystem::create_directories(dir / "videos");
        std::filesystem::create_directories(record());
        // Each file's content is its own name, so sizes differ by name length: "a.mp4" becomes a
        // 5-byte file.
        for (const std::string& name : files) WriteFileBytes(record() / name, name);
        // The record folder is set after Load, so it replaces whatever Load chose.
        settings.Load({dir / "documents", dir / "videos", BinDir()}, "1.05", scale);
        settings.SetRecordFolder(record());
        // Kept for List(), which passes it to the panel and scales the 300x500 panel size by it.
        scale_ = scale;
    }

    std::filesystem::path record() const { return dir / "Record"; }

    // On the first call this builds, wires, sizes, shows and settles the panel. Later calls return
    // the same panel, so the recorders and hooks stay in place for the whole test.
    CFileListDlg& List() {
        if (!list_) {
            list_ = std::make_unique<CFileListDlg>(settings, &view, &flags, scale_, nullptr);
            list_->SetTimeline(&timeline);
            FileListAsk ask;
            ask.folder =
                [this](QWidget*,
                       const std::filesystem::path& start) -> std::optional<std::filesystem::path> {
                // Logs the folder the picker would start in, then returns chosenFolder as it is at
                // that moment.
                pickerStarts.push_back(start);
                return chosenFolder;
            };
            // Logs the question and answers with confirmAnswer as it is when asked.
            ask.confirm = [this](QWidget*, const QString& text) {
                questions.push_back(text);
                return confirmAnswer;
            };
            // Logs each message; the int argument is ignored.
            ask.tell = [this](QWidget*, const QString& text, int) { told.push_back(text); };
            list_->SetAsk(std::move(ask));
            list_->resize(300 * scale_, 500 * scale_);
            list_->show();
            // Lets the show and any work the panel posted finish before the test looks at it.
            Process();
        }
        return *list_;
    }

    // Linear search in shown row order; gives the first row with that name, or -1 when it is not
    // listed.
    int RowOf(const std::string& name) {
        auto rows = List().Rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->name == name) return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (const FileEntry* entry : List().Rows()) names.push_back(entry->name);
        return names;
    }
    void Check(const std::vector<std::string>& names);

    TempDir dir;
    ViewerSettings settings;
    ViewRecorder view;
    FlagsRecorder flags;
    TimelineRecorder timeline;
    // Returned as it is by the folder hook; empty unless the test sets it.
    std::optional<std::filesystem::path> chosenFolder;
    bool confirmAnswer = true;
    std::vector<std::filesystem::path> pickerStarts;
    std::vector<QString> questions;
    std::vector<QString> told;

  private:
    int scale_ = 1;
    // Null until the first List() call.
    std::unique_ptr<CFileListDlg> list_;
};

// Ticks each listed name; names that are not listed are skipped without error. It then posts a
// message whose id is the list control's id, with zero arguments, and pumps events so the panel
// has handled it before Check returns.
inline void FileListFixture::Check(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        int row = RowOf(name);
        if (row >= 0) List().listCtrl()->SetCheck(row, true);
    }
    postMsg(&List(), static_cast<Msg>(kFileListControlId), 0, 0);
    Process();
}

}  // namespace kx::test
