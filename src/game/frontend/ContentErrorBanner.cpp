/*
 * Collects scene and content error lines from the log and shows the newest of them for a limited
 * time. The sink filters lines on whichever thread logs and queues them under its lock; OnFrame
 * takes the queue, rebuilds the text and later hides the panel. Only the queue is shared between
 * threads, while shown_ and hideAt_ belong to OnFrame.
 */
#include "game/frontend/ContentErrorBanner.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

struct ContentErrorBanner::Sink final : engine::LogSink {
    std::mutex lock;
    std::vector<std::string> pending;
    void Write(engine::Severity severity, std::string_view text) override {
        if (severity != engine::Severity::Error || !Relevant(text)) return;
        std::lock_guard<std::mutex> guard(lock);
        // At most 32 lines wait between two frames; further ones are dropped, so a flood of errors
        // cannot grow the queue.
        if (pending.size() < 32) pending.emplace_back(text);
    }
};

ContentErrorBanner::ContentErrorBanner() = default;
ContentErrorBanner::~ContentErrorBanner() {
    // The log was given a bare pointer, so the sink is taken out before it is freed. After
    // OnDestroy sink_ is null and nothing is left to do.
    if (sink_) engine::Log::RemoveSink(sink_.get());
}

void ContentErrorBanner::Describe(engine::Describer<ContentErrorBanner>& d) {
    d.Field("Message", &ContentErrorBanner::Message);
    d.Field("Panel", &ContentErrorBanner::Panel);
    d.Field("ShowSeconds", &ContentErrorBanner::ShowSeconds);
    d.Field("MaxLines", &ContentErrorBanner::MaxLines);
}

bool ContentErrorBanner::Relevant(std::string_view line) {
    auto starts = [&](std::string_view p) { return line.substr(0, p.size()) == p; };
    return starts("scene '") || starts("scenes/") || starts("templates/") || starts("assets/");
}

void ContentErrorBanner::OnCreate() {
    sink_ = std::make_unique<Sink>();
    engine::Log::AddSink(sink_.get());
    if (engine::SceneObject* p = Panel.Get()) p->SetActive(false);
}

void ContentErrorBanner::OnDestroy() {
    if (sink_) engine::Log::RemoveSink(sink_.get());
    sink_.reset();
}

void ContentErrorBanner::OnFrame() {
    std::vector<std::string> fresh;
    if (sink_) {
        std::lock_guard<std::mutex> guard(sink_->lock);
        // Swapping keeps the lock short: the text is built after it is released.
        fresh.swap(sink_->pending);
    }
    const double now = engine::Time::RealTime();
    if (!fresh.empty()) {
        for (std::string& line : fresh) shown_.push_back(std::move(line));
        const size_t keep = static_cast<size_t>(std::max(1, MaxLines));
        // Drops the oldest lines: with MaxLines 4, three shown and two fresh make five, and the
        // first goes. At least one line is kept even if MaxLines is 0 or less.
        if (shown_.size() > keep) shown_.erase(shown_.begin(), shown_.end() - static_cast<long>(keep));
        std::string text;
        for (const std::string& line : shown_) text += (text.empty() ? "" : "\n") + line;
        if (engine::Text* t = Message.Get()) t->SetText(text);
        if (engine::SceneObject* p = Panel.Get()) p->SetActive(true);
        // A new batch restarts the time for all lines shown, older ones included.
        hideAt_ = now + ShowSeconds;
    } else if (!shown_.empty() && now >= hideAt_) {
        shown_.clear();
        if (engine::Text* t = Message.Get()) t->SetText("");
        if (engine::SceneObject* p = Panel.Get()) p->SetActive(false);
    }
}

}  // namespace game
