#pragma once
// The key-value store on disk: one SQLite file in the user's data folder.
//
// - Every entry is read into memory when the store opens; gets and sets touch memory only.
// - Flush() writes every entry changed since the last successful flush in ONE transaction, so the
//   file holds either the previous flushed state or the new one, never a mix. The connection runs in
//   WAL mode with synchronous=FULL (set on every open; a read-only open cannot change the journal
//   mode and keeps the file's own): a flush that returned true survives a power cut. A NaN float
//   comes back as NaN, though SQLite keeps it as NULL.
// - A failed flush (read-only or full location, I/O error) logs one error line, rolls back, leaves
//   the file at the last flushed state and keeps the changes pending for the next flush, which tries
//   again (reopening the file for writing when it could not be written before): once space is freed
//   or the permissions are mended, the next flush lands. WriteProblem() says why meanwhile.
// - A clean shutdown (destructor or Close) flushes. Abandon() drops the connection without
//   flushing: what a killed process leaves behind.
// - Only a file that is no store (not a database, a damaged header, a failed integrity check, a
//   foreign table, a folder in its place) is moved aside to "<file>.corrupt-<n>" (with its -wal/-shm
//   companions; never deleted); an error line names the kept file and a fresh store starts.
// - A store that cannot be written (no permission, a read-only drive or folder, a full disk) is
//   opened for reading, so the saved values load, with one error line; changes stay in memory and
//   every flush tries to write again. When it cannot even be read the store runs in memory only and
//   the file on disk is left untouched for the rest of the run (it holds progress this run never
//   saw; the next start reads it).
//
// Each entry is a row (key, type, value) with type "int", "float" or "string", so values keep their
// type across runs. Rows that cannot be read back (unknown type, value of the wrong kind) are
// skipped with one error line at open and left in the file unchanged.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace engine {

struct SqliteStoreDef {
    std::string path = {};  // the store file; its folder is created when missing
    bool readOnly = false;  // open without write access (inspection); every flush fails and logs
    // 0 = no limit; a flush that would grow the file past it fails as on a full disk.
    std::int64_t maxBytes = 0;
    int busyTimeoutMs = 1000;  // how long a flush waits for another process holding the file
};

class SqliteStore final : public KeyValueStore {
public:
    explicit SqliteStore(const SqliteStoreDef& def);
    ~SqliteStore() override;

    // The store file inside a data folder.
    static std::string FileIn(const std::string& dataFolder);

    void Set(std::string_view key, StoreValue value) override;
    bool DeleteKey(std::string_view key) override;
    std::vector<std::string> Keys() const override;
    bool Flush() override;

    // Flushes, then closes the file. Later sets stay in memory and later flushes fail with an error
    // line. False when the final flush failed.
    bool Close();
    // Closes the file without flushing; pending changes are dropped, as in a crash (the values stay
    // readable in memory until the object goes).
    void Abandon();

    // Changes the size limit while open (0 = none); the limit cannot go below the current size.
    void SetMaxBytes(std::int64_t maxBytes);

    bool IsOpen() const { return db_ != nullptr; }
    // True while changes can reach the file (opened for writing).
    bool IsWritable() const;
    std::string WriteProblem() const override { return problem_; }
    const std::string& Path() const { return path_; }
    // Keys changed since the last successful flush.
    size_t PendingCount() const { return dirty_.size(); }

protected:
    const StoreValue* Find(std::string_view key) const override;

private:
    struct Connection;

    enum class OpenMode { ReadWrite, ReadOnly, Immutable };
    struct OpenFailure {
        std::string reason;
        int code = 0;
        bool fileAtFault = false;  // the file is no store (moved aside), rather than the place failing
    };
    static std::unique_ptr<Connection> TryOpen(const std::string& path, const SqliteStoreDef& def,
                                               OpenMode mode, OpenFailure* failure);
    void Open();
    void NotOpen(const OpenFailure& failure);
    bool ReopenForWriting(std::string* reason, int* code);
    std::string MoveAside();
    void LoadRows();

    std::string path_;
    SqliteStoreDef def_;
    std::unique_ptr<Connection> db_;
    std::map<std::string, StoreValue, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;  // changed or deleted since the last flush
    std::string notOpenReason_;                 // why db_ is empty, for flush errors
    std::string problem_;                       // WriteProblem()
    bool closed_ = false;                       // Close() or Abandon() ran
    bool unreadFile_ = false;                   // a file was there and could not be read: never written
};

}  // namespace engine
