#pragma once
// A log sink that keeps the last lines for the developer overlay; registers itself while it lives.
#include <cstddef>
#include <deque>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

class LogRing : public LogSink {
public:
    explicit LogRing(size_t capacity = 1000);
    ~LogRing() override;
    LogRing(const LogRing&) = delete;
    LogRing& operator=(const LogRing&) = delete;

    void Write(Severity severity, std::string_view text) override;
    const std::deque<LogLine>& Lines() const { return lines_; }
    // Lines ever written, including the ones dropped from the front.
    size_t TotalWritten() const { return total_; }
    void Clear() { lines_.clear(); }

private:
    size_t capacity_;
    size_t total_ = 0;
    std::deque<LogLine> lines_;
};

}  // namespace engine
