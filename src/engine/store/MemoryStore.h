#pragma once
// A key-value store that lives only in memory: for tests and headless runs that must not touch the
// disk. Flush always succeeds and is counted, so tests can check that game code flushed.
#include <map>

#include "engine/store/KeyValueStore.h"

namespace engine {

class MemoryStore final : public KeyValueStore {
public:
    MemoryStore() = default;

    void Set(std::string_view key, StoreValue value) override;
    bool DeleteKey(std::string_view key) override;
    std::vector<std::string> Keys() const override;
    bool Flush() override;

    std::string WriteProblem() const override { return problem_; }

    // Tests: every flush fails (nothing is lost: changes stay pending) and WriteProblem() gives
    // `problem`, until called again with "".
    void FailFlushes(std::string problem) { failWith_ = std::move(problem); }

    int FlushCount() const { return flushes_; }
    // Sets made since the last flush (a set that changes nothing is not counted).
    int ChangesSinceFlush() const { return changes_; }

protected:
    const StoreValue* Find(std::string_view key) const override;

private:
    std::map<std::string, StoreValue, std::less<>> values_;
    int flushes_ = 0;
    int changes_ = 0;
    std::string failWith_;
    std::string problem_;
};

}  // namespace engine
