/*
 * Appends each log line at the back and drops the oldest from the front once the capacity is
 * passed.
 */
#include "engine/render/LogRing.h"

#include <algorithm>
#include <string>

namespace engine {

// A capacity of 0 is raised to 1.
LogRing::LogRing(size_t capacity) : capacity_(std::max<size_t>(1, capacity)) {
    Log::AddSink(this);
}

LogRing::~LogRing() {
    Log::RemoveSink(this);
}

void LogRing::Write(Severity severity, std::string_view text) {
    ++total_;
    lines_.push_back({severity, std::string(text)});
    while (lines_.size() > capacity_) lines_.pop_front();
}

}  // namespace engine
