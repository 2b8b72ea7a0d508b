/*
 * Runs HTTP transfers on a worker thread and hands their answers to the main thread. Start and
 * Cancel queue work under the mutex and wake the worker; WorkerLoop drives libcurl and queues
 * answers; Input matches those to pending_ by id, finishes the requests and then runs callbacks.
 * Request objects are touched on the main thread only; the worker sees just copied jobs and ids.
 */
#include "engine/web/WebSystem.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

// One transfer on the worker thread.
struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    std::string body;
    size_t limit = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A body may reach the limit exactly: with a limit of 1000 and 900 bytes held, 100 more are
    // taken and 101 are refused.
    if (t->body.size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

long Millis(double seconds) {
    // Rounds to the nearest millisecond, so 1.5 gives 1500. Zero or less gives 0, which libcurl
    // takes as no limit for the whole transfer but as its default for connecting.
    return seconds > 0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0L;
}

}  // namespace

WebSystem::WebSystem(WebSystemDef def) : def_(std::move(def)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { WorkerLoop(); });
}

WebSystem::~WebSystem() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // The wakeup cuts the worker's poll short. The join must come before the cleanup, since the
    // worker uses the multi handle until it returns.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    // Ends what is still pending so that waiting routines see Done(); no callbacks run.
    for (auto& [id, r] : pending_) r->Finish(true, 0, {}, "the web service shut down");
    curl_global_cleanup();
}

WebSystem* WebSystem::Get() {
    return Runtime::Exists() ? Runtime::Current().Find<WebSystem>() : nullptr;
}

std::shared_ptr<WebRequest> WebSystem::Start(std::string url, WebRequestOptions options) {
    // Clamped before the request is built, as its options are read-only from then on.
    options.maxBodyBytes = std::min(options.maxBodyBytes, WebRequestOptions::kMaxBodyBytes);
    auto request = std::make_shared<WebRequest>(url, std::move(options));
    // Ids start at 1 and follow the order of Start calls. A playback finds its requests by these
    // ids, so it must start them in the recorded order.
    request->id_ = ++nextId_;
    pending_[request->id_] = request;
    if (replaying_) return request;  // its answer comes from the recording
    const WebRequestOptions& o = request->Options();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({request->id_, std::move(url), o.timeoutSeconds, o.connectTimeoutSeconds,
                         o.maxBodyBytes, std::max(0, o.maxRedirects)});
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return request;
}

void WebSystem::Cancel(uint64_t id) {
    // Removed here first, so an answer already in the queue finds no request and is ignored. This
    // may release the last reference; callers that go on using the request hold their own.
    pending_.erase(id);
    {
        std::lock_guard lock(mutex_);
        cancels_.push_back(id);
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void WebSystem::Input() {
    std::vector<Answer> answers;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short; requests and callbacks are handled without it.
        answers.swap(answers_);
    }
    if (replaying_) answers = std::exchange(replayed_, {});  // whatever the network said is ignored
    std::vector<std::shared_ptr<WebRequest>> finished;
    for (Answer& a : answers) {
        auto it = pending_.find(a.id);
        if (it == pending_.end()) continue;  // aborted meanwhile
        // Copied before the next line moves the body and error out.
        if (recordAnswers_) recorded_.push_back(a);
        it->second->Finish(a.networkError, a.status, std::move(a.body), std::move(a.error));
        finished.push_back(it->second);
        pending_.erase(it);
    }
    // Requests whose owner went away end now; their transfers are dropped.
    std::vector<uint64_t> orphans;
    // A handle index other than 0 means an owner was given; requests without one are never
    // orphans.
    for (auto& [id, r] : pending_)
        if (r->Options().owner.GetHandle().index != 0 && !r->Options().owner.Get()) orphans.push_back(id);
    // Ids are collected first because Cancel erases from pending_, which would break the loop
    // above. The local pointer keeps the request alive past that erase.
    for (uint64_t id : orphans) {
        auto r = pending_[id];
        Cancel(id);
        r->Finish(true, 0, {}, "the object that made the request is gone");
    }
    // Callbacks last: they may start new requests.
    for (auto& r : finished) Deliver(*r);
}

void WebSystem::Deliver(WebRequest& r) {
    const WebRequestOptions& o = r.Options();
    // The owner may have died before the answer came or in an earlier callback this frame, so a
    // finished request is turned into a failure here and its callback skipped.
    if (o.owner.GetHandle().index != 0 && !o.owner.Get()) {
        r.networkError_ = true;
        r.status_ = 0;
        r.body_.clear();
        r.error_ = "the object that made the request is gone";
        return;
    }
    if (r.networkError_) Log::Warning("web: GET " + r.Url() + " failed: " + r.Error());
    if (o.onDone) o.onDone(r);
}

// ---------------------------------------------------------------------------------------------
// Worker thread

void WebSystem::WorkerLoop() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    // Owns the transfers in progress. Only this thread touches the map and the easy handles.
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> running;
    auto finish = [&](Transfer& t, CURLcode code) {
        // Starts out as a network failure. Any completed HTTP exchange clears that, so a 404 is an
        // answer with status 404.
        Answer a{t.id, true, 0, {}, {}};
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            a.networkError = false;
            a.status = static_cast<int>(status);
            a.body = std::move(t.body);
        } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            // Reached when WriteBody stopped the transfer or when libcurl refused the size itself.
            a.error = "body too large (more than " + std::to_string(t.limit) + " bytes)";
        } else {
            a.error = t.error[0] ? t.error : curl_easy_strerror(code);
        }
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(a));
    };
    auto drop = [&](uint64_t id) {
        auto it = running.find(id);
        // A cancel can arrive after its transfer has finished, so an unknown id is normal.
        if (it == running.end()) return;
        curl_multi_remove_handle(multi, it->second->easy);
        curl_easy_cleanup(it->second->easy);
        running.erase(it);
    };

    for (;;) {
        std::vector<Job> jobs;
        std::vector<uint64_t> cancels;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            jobs.swap(jobs_);
            cancels.swap(cancels_);
        }
        for (uint64_t id : cancels) drop(id);
        for (Job& j : jobs) {
            // A request started and cancelled between two passes has both entries in this batch.
            // The drop above found nothing to remove, so the job must be skipped here.
            if (std::find(cancels.begin(), cancels.end(), j.id) != cancels.end()) continue;
            auto t = std::make_unique<Transfer>();
            t->id = j.id;
            t->limit = j.maxBodyBytes;
            t->easy = curl_easy_init();
            CURL* e = t->easy;
            curl_easy_setopt(e, CURLOPT_URL, j.url.c_str());
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, j.maxRedirects > 0 ? 1L : 0L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(j.maxRedirects));
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!def_.caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, def_.caBundle.c_str());
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(j.timeoutSeconds));
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(j.connectTimeoutSeconds));
            // Keeps libcurl from using signals for timeouts, which isn't safe with several
            // threads.
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");  // loopback never via a proxy
            curl_easy_setopt(e, CURLOPT_USERAGENT, def_.userAgent.c_str());
            curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the limit applies to the decoded body
            // Refuses early when the server announces a larger size; WriteBody counts what really
            // arrives.
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(j.maxBodyBytes));
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
            // libcurl keeps these raw pointers. They stay valid because moving the unique_ptr into
            // running doesn't move the Transfer itself.
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
            if (j.url.empty()) {
                std::snprintf(t->error, sizeof t->error, "the URL is empty");
                // Answered directly: this handle never joins the multi handle, so it is cleaned up
                // here and not through drop.
                finish(*t, CURLE_URL_MALFORMAT);
                curl_easy_cleanup(e);
                continue;
            }
            curl_multi_add_handle(multi, e);
            running[j.id] = std::move(t);
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // Read before drop, as removing the handle invalidates msg. finish comes before drop
            // too, because drop destroys the Transfer.
            const CURLcode code = msg->data.result;
            finish(*t, code);
            drop(t->id);
        }
        // Sleeps until there is network activity, a wakeup or one second has passed. A wakeup sent
        // before the poll begins makes it return at once, so a job queued in between isn't
        // delayed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers cut off by shutdown are released without an answer; the destructor finishes their
    // requests after the join.
    for (auto& [id, t] : running) {
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
}

}  // namespace engine
