/*
 * Runs the copy and delete jobs over recordings, folding each recording's FileSetReport into one
 * result and noting at most one failure per recording, with its first reason. Both jobs call
 * ProgressCounter::Step once per recording they handle, so the step report runs on whatever thread
 * runs the job. DeleteRecordings walks the list itself, unlinking the matched entries into the
 * result and building the day map of the others in the same pass. JobThread runs such a job and
 * then its end notice on one thread of its own.
 */
#include "library/FileJobs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>
#include <unordered_set>

#include "platform/Trace.h"

namespace kx {

namespace {

// The reason part of a report line "path: reason".
std::string ReasonOf(const std::string& failed) {
    // The last ": " splits the path from the reason, so a path holding ": " still yields the
    // reason: "a: b/x.mp4: No such file" gives "No such file".
    const std::size_t colon = failed.rfind(": ");
    return colon == std::string::npos ? failed : failed.substr(colon + 2);
}

// Adds a failure for the name when the report of its set holds one; true when the whole set
// went through.
bool NoteFailure(const std::string& name, const FileSetReport& report,
                 std::vector<RecordingFailure>& failures) {
    if (report.failed.empty()) return true;
    // Only the first failed file of the set is named; any later ones stay in the report's failed
    // list.
    failures.push_back({name, ReasonOf(report.failed.front())});
    return false;
}

}  // namespace

std::string ProgressText(int percent) {
    char text[16];
    // With 42 this gives "42 %"; 16 bytes hold any int with the suffix.
    std::snprintf(text, sizeof text, "%d %%", percent);
    return text;
}

void ProgressCounter::Step(const std::string& name) {
    ProgressStep step;
    step.name = name;
    // index is the count before this step, so the first step has index 0 and done 1.
    step.index = done_;
    step.done = ++done_;
    step.total = total_;
    // The product is taken in 64 bits so done_ * 100 cannot overflow an int; 1 of 3 gives 33, and
    // a total of 0 reports 100.
    step.percent =
        total_ > 0 ? static_cast<int>(static_cast<std::int64_t>(done_) * 100 / total_) : 100;
    if (report_) report_(step);
    if (pause_) std::this_thread::sleep_for(kProgressStepPause);
}

CopyJobResult CopyRecordings(std::span<const FileEntry* const> entries,
                             const std::filesystem::path& recordFolder,
                             const std::filesystem::path& destination, ProgressCounter* progress) {
    CopyJobResult result;
    FolderNames source(recordFolder);
    for (const FileEntry* entry : entries) {
        // A null entry is skipped without a progress step, so done can end below total.
        if (!entry) continue;
        // The set is copied before the recording itself is checked, so any sidecars found are
        // copied even when the recording is missing.
        FileSetReport report = CopyFileSet(*entry, source, destination);
        bool whole = false;
        if (!source.Find(entry->FileName()))  // sidecars may be missing; the recording not
            result.failures.push_back({entry->name, std::strerror(ENOENT)});
        else
            whole = NoteFailure(entry->name, report, result.failures);
        // Every file touched or failed goes into the totals, whether or not the recording counts
        // as done.
        result.files.Append(report);
        if (whole) result.done.push_back(entry->name);  // done only when every file is
        if (progress) progress->Step(entry->name);
    }
    return result;
}

DeleteJobResult DeleteRecordings(CFileList& list, std::span<const std::string> names,
                                 const std::filesystem::path& recordFolder,
                                 const ListFilter& filter, ProgressCounter* progress) {
    DeleteJobResult result;
    result.dayMap = std::make_unique<DayMap>();
    FolderNames folder(recordFolder);
    // The names in any order, each matching one entry at most.
    std::unordered_set<std::string_view> wanted(names.begin(), names.end());
    std::uint32_t listIndex = 0;
    for (FileEntry* entry = list.head(); entry;) {
        // Taken before Unlink, which takes the entry out of the list and hands it over.
        FileEntry* following = entry->next;
        if (wanted.erase(entry->name) > 0) {
            FileSetReport report = DeleteFileSet(*entry, folder);
            const bool whole = NoteFailure(entry->name, report, result.failures);
            result.files.Append(report);
            if (progress) progress->Step(entry->name);
            if (whole) result.done.push_back(entry->name);  // done only when every file is
            // The entry is unlinked even when some of its files could not be deleted; from here on
            // the result owns it.
            result.removedEntries.push_back(list.Unlink(entry));
            entry = following;
            continue;
        }
        // Counts every kept entry, including those the filter leaves out of the day map.
        ++result.remaining;
        // listIndex counts only the entries that pass the filter, so a day map index is a position
        // among the filtered entries.
        if (filter.Passes(*entry)) result.dayMap->Add(*entry, listIndex++);
        entry = following;
    }
    for (const std::string& name : names)
        if (wanted.erase(name) > 0) result.notFound.push_back(name);
    return result;
}

JobThread::JobThread(std::function<void()> job, std::function<void()> onEnd)
    : thread_([job = std::move(job), onEnd = std::move(onEnd)] {
          // Only std::exception is caught; the trace notes it and onEnd still runs afterwards.
          try {
              if (job) job();
          } catch (const std::exception& error) {
              Trace("JobThread", __LINE__, "job ended early: %s\n", error.what());
          }
          if (onEnd) onEnd();  // the dialog always closes
      }) {}

JobThread::~JobThread() {
    Join();
}

void JobThread::Join() {
    // joinable() makes a second Join, and the destructor's Join after an explicit one, do nothing.
    if (thread_.joinable()) thread_.join();
}

}  // namespace kx
