/*
 * Keeps the trace file path and the fallback as process-wide state behind one mutex. TraceStart
 * truncates the file and writes its header. Each Trace call formats its record, then opens the
 * file, appends and closes it under the lock, and SetTraceFallback decides where records go when
 * no file takes them.
 */
#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace kx {
namespace {

std::mutex traceMutex;
std::filesystem::path traceFilePath;  // guarded by traceMutex; empty until started
TraceFallback fallbackSink = TraceFallback::kStandardError;  // guarded by traceMutex

}  // namespace

void TraceStart(const std::filesystem::path& traceFile, std::string_view version) {
    std::lock_guard lock(traceMutex);
    traceFilePath = traceFile;
    if (std::FILE* file = std::fopen(traceFile.c_str(), "w")) {
        std::fprintf(file, "Version : %.*s\n", static_cast<int>(version.size()), version.data());
        std::fclose(file);
    }
}

void SetTraceFallback(TraceFallback fallback) {
    std::lock_guard lock(traceMutex);
    fallbackSink = fallback;
}

void Trace(const char* tag, int place, const char* format, ...) {
    char message[kTraceMessageCapacity];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    // Empty output, a formatting error or a message that would be cut (8192 characters or more)
    // drops the record instead of writing a truncated one.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof message) return;

    // One lock per record keeps records of several threads from mixing.
    std::lock_guard lock(traceMutex);
    std::FILE* file = traceFilePath.empty() ? nullptr : std::fopen(traceFilePath.c_str(), "a");
    if (!file) {
        if (fallbackSink == TraceFallback::kDiscard) return;
        std::fprintf(stderr, "[%s(%d)] %s", tag ? tag : "", place, message);
        return;
    }
    std::fprintf(file, "[%s(%d)] %s", tag ? tag : "", place, message);
    std::fclose(file);
}

}  // namespace kx
