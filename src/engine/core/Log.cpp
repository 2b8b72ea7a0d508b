/*
 * Sends each log line to the console and then to the registered sinks in the order they were
 * added, all under one mutex that also guards the sink list and the console switch. One sink
 * stores lines in memory for later queries, the other appends them to a file that can rotate by
 * size. Sinks are held as plain pointers, so each must be removed before it dies.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;  // lines may come from worker threads (advertising callbacks)
    std::vector<LogSink*> sinks;
    bool console = true;
};
// Built on first use, so logging also works from the constructors of other static objects.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(Severity severity, std::string_view text) {
    LogState& s = State();
    // The lock is held while the sinks run and is not recursive, so a sink's Write must not log or
    // add or remove sinks.
    std::lock_guard lock(s.mutex);
    if (s.console) {
        FILE* out = severity == Severity::Info ? stdout : stderr;
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
        if (severity != Severity::Info) std::fflush(out);
    }
    for (LogSink* sink : s.sinks) sink->Write(severity, text);
}

void Log::AddSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::SetConsole(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

CaptureSink::CaptureSink(Start start) {
    if (start == Start::Now) Listen();
}
CaptureSink::~CaptureSink() {
    if (listening_) Log::RemoveSink(this);
}
void CaptureSink::Listen() {
    // A second registration would store every line twice.
    if (listening_) return;
    listening_ = true;
    Log::AddSink(this);
}

void CaptureSink::Write(Severity severity, std::string_view text) {
    lines_.push_back({severity, std::string(text)});
}

bool CaptureSink::Contains(std::string_view text, size_t from) const { return Count(text, from) > 0; }

// substr shortens to what the line has, so a line shorter than the prefix simply compares unequal.
bool CaptureSink::ContainsPrefix(std::string_view prefix, size_t from) const {
    for (size_t i = from; i < lines_.size(); ++i)
        if (std::string_view(lines_[i].text).substr(0, prefix.size()) == prefix) return true;
    return false;
}

size_t CaptureSink::Count(std::string_view text, size_t from) const {
    size_t n = 0;
    for (size_t i = from; i < lines_.size(); ++i)
        if (lines_[i].text == text) ++n;
    return n;
}

size_t CaptureSink::CountSeverity(Severity s) const {
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [s](const LogLine& l) { return l.severity == s; }));
}

FileSink::FileSink(const std::string& path, long long maxBytes, int keep)
    : path_(path), maxBytes_(maxBytes), keep_(std::max(1, keep)) {
    file_ = std::fopen(path.c_str(), "a");
    if (file_) {
        // Text already in the file counts toward the limit, so size_ starts at its present length.
        std::fseek(static_cast<FILE*>(file_), 0, SEEK_END);
        size_ = std::ftell(static_cast<FILE*>(file_));
    }
}
FileSink::~FileSink() {
    if (file_) std::fclose(static_cast<FILE*>(file_));
}
// Works from the oldest file to the newest so that no rename lands on a file still needed. With
// keep_ 2, ".2" is deleted, ".1" becomes ".2" and the current file becomes ".1". The error code
// lets missing old files pass without an exception.
void FileSink::Rotate() {
    if (file_) std::fclose(static_cast<FILE*>(file_));
    std::error_code ec;
    std::filesystem::remove(path_ + "." + std::to_string(keep_), ec);
    for (int n = keep_ - 1; n >= 1; --n)
        std::filesystem::rename(path_ + "." + std::to_string(n), path_ + "." + std::to_string(n + 1), ec);
    std::filesystem::rename(path_, path_ + ".1", ec);
    file_ = std::fopen(path_.c_str(), "w");
    size_ = 0;
}
void FileSink::Write(Severity severity, std::string_view text) {
    if (!file_) return;
    const char* mark = severity == Severity::Error ? "error: " : severity == Severity::Warning ? "warning: " : "";
    const long long bytes = static_cast<long long>(std::strlen(mark) + text.size() + 1);
    // The size_ > 0 test keeps a single line longer than the limit from rotating an empty file.
    // With a limit of 100 and 90 bytes written, an error of 5 characters needs 7 + 5 + 1 = 13
    // bytes and rotates first.
    if (maxBytes_ > 0 && size_ > 0 && size_ + bytes > maxBytes_) Rotate();
    // Rotate may fail to open the new file; lines are then dropped.
    if (!file_) return;
    FILE* f = static_cast<FILE*>(file_);
    std::fputs(mark, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    if (severity != Severity::Info) std::fflush(f);  // an error must reach the file before a crash
    size_ += bytes;
}

}  // namespace engine
