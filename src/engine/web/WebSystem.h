#pragma once
// The web service: one worker thread runs every transfer with libcurl; finished answers wait in a
// queue that frame phase 1 (Input) drains on the main thread, where requests are marked done and
// their callbacks run. Requests whose owner is gone end there as network failures and their
// transfers are cancelled. TLS peers and host names are always verified.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/web/WebRequest.h"

namespace engine {

struct WebSystemDef {
    std::string userAgent = "ninenights/1";
    std::string caBundle{};  // PEM file of trusted roots; "" for the system's
};

class WebSystem final : public Subsystem {
public:
    explicit WebSystem(WebSystemDef def = {});
    ~WebSystem() override;
    const char* Name() const override { return "web"; }

    static WebSystem* Get();

    std::shared_ptr<WebRequest> Start(std::string url, WebRequestOptions options);
    size_t PendingCount() const { return pending_.size(); }

    void Input() override;

    // Recorded runs (script `--record` and its playback): the answers are input from outside, so a
    // recording keeps each frame's answers and a playback delivers those instead of going online.
    struct Answer;
    // Recording: every answer delivered is also kept until taken (once per frame).
    void RecordAnswers(bool on) { recordAnswers_ = on; }
    std::vector<Answer> TakeRecordedAnswers() { return std::exchange(recorded_, {}); }
    // Playback: no transfer starts any more; the next Input delivers exactly these answers.
    void ReplayAnswers(std::vector<Answer> answers) {
        replaying_ = true;
        replayed_ = std::move(answers);
    }

    // Worker side; public only for the transfer code in WebSystem.cpp.
    struct Job {
        uint64_t id;
        std::string url;
        double timeoutSeconds, connectTimeoutSeconds;
        size_t maxBodyBytes;
        int maxRedirects;
    };
    struct Answer {
        uint64_t id;
        bool networkError;
        int status;
        std::string body;
        std::string error;
    };

private:
    friend class WebRequest;
    void Cancel(uint64_t id);
    void Deliver(WebRequest& request);
    void WorkerLoop();

    WebSystemDef def_;
    uint64_t nextId_ = 0;
    std::map<uint64_t, std::shared_ptr<WebRequest>> pending_;  // main thread only

    std::mutex mutex_;  // guards the three queues and stop_
    std::vector<Job> jobs_;
    std::vector<uint64_t> cancels_;
    std::vector<Answer> answers_;
    bool stop_ = false;
    bool recordAnswers_ = false, replaying_ = false;  // main thread only, as the two lists
    std::vector<Answer> recorded_, replayed_;
    void* multi_ = nullptr;  // CURLM*, created before the worker starts
    std::thread worker_;
};

}  // namespace engine
