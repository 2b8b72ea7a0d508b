#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;  // lines may come from worker threads (advertising callbacks)
    std::vector<LogSink*> sinks;
    bool console = true;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(Severity severity, std::string_view text) {
    LogState& s = State();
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

CaptureSink::CaptureSink() { Log::AddSink(this); }
CaptureSink::~CaptureSink() { Log::RemoveSink(this); }

void CaptureSink::Write(Severity severity, std::string_view text) {
    lines_.push_back({severity, std::string(text)});
}

bool CaptureSink::Contains(std::string_view text, size_t from) const { return Count(text, from) > 0; }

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

FileSink::FileSink(const std::string& path) { file_ = std::fopen(path.c_str(), "a"); }
FileSink::~FileSink() {
    if (file_) std::fclose(static_cast<FILE*>(file_));
}
void FileSink::Write(Severity, std::string_view text) {
    if (!file_) return;
    std::fwrite(text.data(), 1, text.size(), static_cast<FILE*>(file_));
    std::fputc('\n', static_cast<FILE*>(file_));
    std::fflush(static_cast<FILE*>(file_));
}

}  // namespace engine
