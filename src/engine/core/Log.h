#pragma once
// The log: plain lines with a severity and no prefix of our own. Game messages are written exactly
// as the game's texts say. Sinks receive every line; the capture sink keeps them for tests and scripts.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Severity { Info, Warning, Error };

struct LogLine {
    Severity severity;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(Severity severity, std::string_view text) = 0;
};

class Log {
public:
    static void Info(std::string_view text) { Write(Severity::Info, text); }
    static void Warning(std::string_view text) { Write(Severity::Warning, text); }
    static void Error(std::string_view text) { Write(Severity::Error, text); }
    static void Write(Severity severity, std::string_view text);

    // Sinks are not owned; remove a sink before destroying it. Main thread only.
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // Console output (stdout for info, stderr for the rest); on by default.
    static void SetConsole(bool on);
};

// Keeps every line written while it listens (from construction, or from Listen() for one made with
// Start::Later, so a holder that may never need the lines costs no memory).
class CaptureSink : public LogSink {
public:
    enum class Start { Now, Later };
    explicit CaptureSink(Start start = Start::Now);
    void Listen();
    bool Listening() const { return listening_; }
    ~CaptureSink() override;
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    void Write(Severity severity, std::string_view text) override;
    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text, size_t from = 0) const;
    bool ContainsPrefix(std::string_view prefix, size_t from = 0) const;
    size_t Count(std::string_view text, size_t from = 0) const;
    size_t CountSeverity(Severity s) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    bool listening_ = false;
};

// Appends every line to a file. With a size limit the file rotates: when it would pass the limit
// it becomes "<file>.1" (the older ".1" becomes ".2" and so on, up to `keep` old files) and a new
// file starts, so a long run with per-frame lines fills no disk.
class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path, long long maxBytes = 0, int keep = 2);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    void Write(Severity severity, std::string_view text) override;
    bool IsOpen() const { return file_ != nullptr; }
    long long Size() const { return size_; }
    // Moves the current file to "<file>.1" (and the older ones along) and starts a new one.
    void Rotate();

private:
    std::string path_;
    long long maxBytes_;
    int keep_;
    long long size_ = 0;
    void* file_ = nullptr;
};

}  // namespace engine
