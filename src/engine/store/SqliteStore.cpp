#include "engine/store/SqliteStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------------
// Connection: the open file and the statements a flush needs, prepared once per open.

// Rows per upsert statement. Many rows in one statement cost about half as much per row as one
// statement per row, so a flush writes its rows in batches of these sizes, largest first.
constexpr int kBatchSizes[] = {1, 4, 16, 64};
constexpr int kBatchCount = 4;

struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert[kBatchCount] = {};  // empty when the file was opened read-only without our table
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* s : upsert) sqlite3_finalize(s);
        sqlite3_finalize(erase);
        sqlite3_finalize(begin);
        sqlite3_finalize(commit);
        if (db) sqlite3_close_v2(db);
    }
    bool writable = false;  // opened for writing, with our table
    bool CanWrite() const { return writable && upsert[0] != nullptr; }
    bool CanRead() const { return upsert[0] != nullptr; }
};

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) "
    "WITHOUT ROWID";
std::string UpsertSql(int rows) {
    std::string sql = "INSERT INTO entries (key, type, value) VALUES ";
    for (int i = 0; i < rows; ++i) sql += i == 0 ? "(?, ?, ?)" : ", (?, ?, ?)";
    return sql + " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
}
constexpr const char* kErase = "DELETE FROM entries WHERE key = ?1";
constexpr long long kNoPageLimit = 4294967294LL;  // SQLite's own ceiling for max_page_count

std::string Describe(sqlite3* db, int code) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return fmt::format("{} (code {})", msg ? msg : "unknown error", code);
}

// The file itself is at fault (then it is moved aside), as opposed to the place, the permissions or
// another process. A file that cannot be opened is only at fault when it is no file at all (a folder
// in its place); a regular file that cannot be opened is someone else's to mend (permissions, a
// read-only drive, a full disk) and is never moved.
bool FileFaultCode(int code, const std::string& path) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        case SQLITE_CANTOPEN: {
            std::error_code ec;
            const auto st = fs::symlink_status(path, ec);
            return !ec && fs::exists(st) && !fs::is_regular_file(st) && !fs::is_symlink(st);
        }
        default:
            return false;
    }
}

// Why a write cannot reach the disk, in words for the player.
std::string PlayerReason(int code, const std::string& path) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_IOERR:
            if (code == SQLITE_IOERR_SHMSIZE || code == SQLITE_IOERR_SHMOPEN) break;
            return "the disk reported a write error";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program is using the save file";
        default:
            break;
    }
    const fs::path file(path);
    std::string folder = file.parent_path().string();
    if (folder.empty()) folder = ".";
    struct statvfs vfs {};
    if (statvfs(folder.c_str(), &vfs) == 0) {
        if (vfs.f_flag & ST_RDONLY) return "the save folder is on a read-only drive";
        // Root may use the blocks kept in reserve; everyone else stops at the available ones.
        if ((geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail) == 0) return "the disk is full";
    }
    if (access(folder.c_str(), W_OK) != 0) return "the save folder may not be written";
    std::error_code ec;
    if (fs::exists(file, ec) && access(path.c_str(), R_OK | W_OK) != 0) return "the save file may not be written";
    if ((code & 0xff) == SQLITE_IOERR) return "the disk reported a write error";
    return "the save file cannot be written";
}

// SQLite's integrity report spans lines; the log wants one short line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    if (text.size() > 160) text = text.substr(0, 157) + "...";
    return text;
}

// Runs a statement and returns the first column of its first row ("" when it gives no row).
int QueryText(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    out->clear();
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(stmt, 0))
            out->assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Column names of the entries table; empty when it does not exist.
int TableColumns(sqlite3* db, std::vector<std::string>* columns) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(entries)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    columns->clear();
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        columns->emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void ApplyPageLimit(sqlite3* db, std::int64_t maxBytes) {
    std::string pageSize;
    long long pages = kNoPageLimit;
    if (maxBytes > 0 && QueryText(db, "PRAGMA page_size", &pageSize) == SQLITE_OK) {
        const long long size = std::max(512LL, std::atoll(pageSize.c_str()));
        pages = std::clamp<long long>(maxBytes / size, 1, kNoPageLimit);
    }
    std::string ignored;
    QueryText(db, fmt::format("PRAGMA max_page_count = {}", pages).c_str(), &ignored);
}

}  // namespace

std::unique_ptr<SqliteStore::Connection> SqliteStore::TryOpen(const std::string& path,
                                                              const SqliteStoreDef& def, OpenMode mode,
                                                              OpenFailure* failure) {
    const bool writable = mode == OpenMode::ReadWrite;
    if (writable) {
        std::error_code ec;
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty()) fs::create_directories(folder, ec);  // a failure shows in the open below
        // SQLite gives -wal/-shm the file's permissions when it makes them: ones made while the file
        // could only be read stay read-only after it was mended, and would keep it so.
        if (access(path.c_str(), W_OK) == 0) {
            const auto perms = fs::status(path, ec).permissions();
            for (const char* suffix : {"-wal", "-shm"}) {
                const std::string companion = path + suffix;
                if (!ec && fs::exists(companion, ec) && access(companion.c_str(), W_OK) != 0)
                    fs::permissions(companion, perms, ec);
            }
        }
    }
    auto c = std::make_unique<Connection>();
    int flags = writable ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READONLY;
    std::string name = path;
    if (mode == OpenMode::Immutable) {
        // The file alone, ignoring -wal/-shm: what a read-only folder still allows when the WAL
        // index cannot be made (a clean exit leaves every entry in the file itself).
        flags |= SQLITE_OPEN_URI;
        std::string escaped;
        for (char ch : path) {
            if (ch == '%' || ch == '?' || ch == '#') escaped += fmt::format("%{:02X}", static_cast<unsigned char>(ch));
            else escaped += ch;
        }
        name = "file:" + escaped + "?immutable=1";
    }
    int rc = sqlite3_open_v2(name.c_str(), &c->db, flags, nullptr);
    auto fail = [&](int code, std::string why) -> std::unique_ptr<Connection> {
        failure->reason = std::move(why);
        failure->code = code;
        failure->fileAtFault = FileFaultCode(code, path);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(rc, Describe(c->db, rc));
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, std::max(0, def.busyTimeoutMs));
    const bool readOnly = !writable || sqlite3_db_readonly(c->db, "main") == 1;
    if (readOnly && writable) {
        // SQLite fell back to reading (no write permission): that is a read-only open, made below.
        return fail(SQLITE_READONLY, "the file may only be read");
    }

    // Look before changing anything: a file that is not ours is kept exactly as it was.
    std::string text;
    rc = QueryText(c->db, "PRAGMA quick_check", &text);
    if (rc != SQLITE_OK) return fail(rc, Describe(c->db, rc));
    if (text != "ok") return fail(SQLITE_CORRUPT, fmt::format("integrity check failed: {}", OneLine(text)));

    std::vector<std::string> columns;
    rc = TableColumns(c->db, &columns);
    if (rc != SQLITE_OK) return fail(rc, Describe(c->db, rc));
    if (!columns.empty() && columns != std::vector<std::string>{"key", "type", "value"})
        return fail(SQLITE_FORMAT, "it holds an entries table of another layout");

    if (!readOnly) {
        // Both settings belong to the connection, so they are made on every open.
        rc = QueryText(c->db, "PRAGMA journal_mode = WAL", &text);
        if (rc != SQLITE_OK) return fail(rc, Describe(c->db, rc));
        if (text != "wal")
            Log::Warning(fmt::format("Key-value store {}: WAL mode is not available here (journal mode {})",
                                     path, text));
    }
    rc = QueryText(c->db, "PRAGMA synchronous = FULL", &text);
    if (rc != SQLITE_OK) return fail(rc, Describe(c->db, rc));

    if (columns.empty() && !readOnly) {
        rc = sqlite3_exec(c->db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, Describe(c->db, rc));
        columns = {"key", "type", "value"};
    }

    if (!columns.empty()) {
        rc = sqlite3_prepare_v3(c->db, kErase, -1, SQLITE_PREPARE_PERSISTENT, &c->erase, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(c->db, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &c->begin,
                                    nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(c->db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &c->commit, nullptr);
        for (int b = 0; b < kBatchCount && rc == SQLITE_OK; ++b)
            rc = sqlite3_prepare_v3(c->db, UpsertSql(kBatchSizes[b]).c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                                    &c->upsert[b], nullptr);
        if (rc != SQLITE_OK) return fail(rc, Describe(c->db, rc));
    }
    c->writable = !readOnly;
    if (!readOnly) ApplyPageLimit(c->db, def.maxBytes);
    return c;
}

// ---------------------------------------------------------------------------------------------------
// Opening and recovery

SqliteStore::SqliteStore(const SqliteStoreDef& def) : path_(def.path), def_(def) {
    Open();
}

SqliteStore::~SqliteStore() {
    Close();
}

std::string SqliteStore::FileIn(const std::string& dataFolder) {
    return (fs::path(dataFolder) / "store.sqlite3").string();
}

void SqliteStore::Open() {
    OpenFailure failure;
    if (def_.readOnly) {
        db_ = TryOpen(path_, def_, OpenMode::ReadOnly, &failure);
        if (!db_) db_ = TryOpen(path_, def_, OpenMode::Immutable, &failure);
        if (db_) {
            LoadRows();
            problem_ = "the save file was opened for reading only";
            return;
        }
        NotOpen(failure);
        return;
    }
    db_ = TryOpen(path_, def_, OpenMode::ReadWrite, &failure);
    if (db_) {
        LoadRows();
        return;
    }
    std::error_code ec;
    const bool exists = fs::exists(fs::symlink_status(path_, ec));
    if (!exists) {
        NotOpen(failure);
        return;
    }
    if (!failure.fileAtFault) {
        // The place is at fault, not the file: read what was saved, keep trying to write later.
        OpenFailure readFailure;
        db_ = TryOpen(path_, def_, OpenMode::ReadOnly, &readFailure);
        if (!db_) db_ = TryOpen(path_, def_, OpenMode::Immutable, &readFailure);
        if (db_) {
            LoadRows();
            problem_ = PlayerReason(failure.code, path_);
            notOpenReason_ = failure.reason;
            Log::Error(fmt::format("Key-value store {} cannot be written ({}: {}); the saved values were read and "
                                   "changes will be kept in memory until it can be written",
                                   path_, problem_, failure.reason));
            return;
        }
        if (!readFailure.fileAtFault) {
            NotOpen(failure);
            return;
        }
        failure = readFailure;  // it can be read, and what it holds is no store
    }
    const std::string reason = failure.reason;
    const std::string kept = MoveAside();
    if (kept.empty()) {
        notOpenReason_ = reason;
        problem_ = PlayerReason(SQLITE_CANTOPEN, path_);
        Log::Error(
            fmt::format("Key-value store {} cannot be used ({}) and could not be moved aside; values are "
                        "kept in memory only and will not be saved",
                        path_, reason));
        return;
    }
    OpenFailure fresh;
    db_ = TryOpen(path_, def_, OpenMode::ReadWrite, &fresh);
    if (!db_) {
        notOpenReason_ = fresh.reason;
        problem_ = PlayerReason(fresh.code, path_);
        Log::Error(
            fmt::format("Key-value store {} cannot be used ({}); kept it as {}, but a fresh store could not "
                        "be started ({}); values are kept in memory only and will not be saved",
                        path_, reason, kept, fresh.reason));
        return;
    }
    Log::Error(fmt::format("Key-value store {} cannot be used ({}); kept it as {} and started a fresh store",
                           path_, reason, kept));
}

void SqliteStore::NotOpen(const OpenFailure& failure) {
    notOpenReason_ = failure.reason;
    std::error_code ec;
    unreadFile_ = fs::exists(fs::symlink_status(path_, ec));
    problem_ = def_.readOnly || unreadFile_ ? "the save file cannot be read" : PlayerReason(failure.code, path_);
    Log::Error(fmt::format(
        "Key-value store {} cannot be opened ({}); values are kept in memory only and will not be saved",
        path_, failure.reason));
}

// Reopens for writing after an open or a flush that could not write (a later save retries, so
// progress lands once space is freed or the permissions are mended). Entries the file holds that
// memory does not (it could not be read at start) are taken in; memory wins for the others.
bool SqliteStore::ReopenForWriting(std::string* reason, int* code) {
    // A file that could not be read at open holds progress this run never saw: writing into it
    // would put a new game over it. It is left as it is; the next start reads it.
    std::error_code ec;
    if (unreadFile_ && fs::exists(fs::symlink_status(path_, ec))) {
        *reason = "it could not be read when the game started and is left as it is";
        *code = SQLITE_CANTOPEN;
        problem_ = "the save file cannot be read";
        return false;
    }
    // The reading connection goes first: SQLite shares the WAL index between the connections of one
    // process, and one opened for reading would keep it read-only for the new one.
    db_.reset();
    OpenFailure failure;
    db_ = TryOpen(path_, def_, OpenMode::ReadWrite, &failure);
    if (!db_) {
        *reason = failure.reason;
        *code = failure.code;
        return false;
    }
    notOpenReason_.clear();
    {
        auto inMemory = std::move(values_);
        values_.clear();
        LoadRows();
        for (auto& [k, v] : inMemory) values_.insert_or_assign(k, std::move(v));
        for (const std::string& k : dirty_)
            if (inMemory.find(k) == inMemory.end()) values_.erase(k);  // deleted while in memory
    }
    Log::Info(fmt::format("Key-value store {} can be written again", path_));
    return true;
}

// Renames the file (and its -wal/-shm companions, which belong to it) to the first free
// "<file>.corrupt-<n>". Returns the new name, or "" when the rename failed.
std::string SqliteStore::MoveAside() {
    std::error_code ec;
    std::string kept;
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = fmt::format("{}.corrupt-{}", path_, n);
        if (!fs::exists(fs::symlink_status(candidate, ec))) {
            kept = std::move(candidate);
            break;
        }
    }
    if (kept.empty()) return {};
    fs::rename(path_, kept, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path_ + suffix;
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, kept + suffix, ec);
    }
    return kept;
}

void SqliteStore::LoadRows() {
    if (!db_->CanRead()) return;  // opened read-only before the table was ever made: an empty store
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_->db, "SELECT key, type, value FROM entries", -1, &stmt, nullptr);
    size_t skipped = 0;
    std::string firstSkipped;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const std::string_view type = typeText ? typeText : "";
        const int valueType = sqlite3_column_type(stmt, 2);
        std::optional<StoreValue> value;
        if (type == "int" && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v >= INT_MIN && v <= INT_MAX) value = static_cast<int>(v);
        } else if (type == "float" && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            const double v = sqlite3_column_double(stmt, 2);
            if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) value = static_cast<float>(v);
        } else if (type == "float" && valueType == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();  // SQLite stores a NaN as NULL
        } else if (type == "string" && valueType == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            value = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        }
        if (!value) {
            if (skipped++ == 0) firstSkipped = key;
            continue;
        }
        values_.insert_or_assign(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE)
        Log::Error(fmt::format("Key-value store {}: reading the entries stopped ({}); {} entries were read",
                               path_, Describe(db_->db, rc), values_.size()));
    sqlite3_finalize(stmt);
    if (skipped > 0)
        Log::Error(
            fmt::format("Key-value store {}: skipped {} unreadable entries (first: \"{}\"); they stay in the "
                        "file unchanged",
                        path_, skipped, firstSkipped));
}

// ---------------------------------------------------------------------------------------------------
// Entries

const StoreValue* SqliteStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SqliteStore::Set(std::string_view key, StoreValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        if (SameStoreValue(it->second, value)) return;
        it->second = std::move(value);
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

bool SqliteStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    return true;
}

std::vector<std::string> SqliteStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

bool SqliteStore::IsWritable() const {
    return db_ && db_->CanWrite();
}

void SqliteStore::SetMaxBytes(std::int64_t maxBytes) {
    def_.maxBytes = maxBytes;
    if (db_) ApplyPageLimit(db_->db, maxBytes);
}

// ---------------------------------------------------------------------------------------------------
// Flush and shutdown

bool SqliteStore::Flush() {
    if (dirty_.empty()) return true;
    auto failed = [&](const std::string& reason, int code) {
        problem_ = def_.readOnly ? "the save file was opened for reading only" : PlayerReason(code, path_);
        Log::Error(
            fmt::format("Key-value store {}: flush failed ({}); {} changed entries stay pending and the file "
                        "keeps the last flushed state",
                        path_, reason, dirty_.size()));
        return false;
    };
    if (def_.readOnly) return failed("opened read-only", SQLITE_READONLY);
    if (closed_) return failed("not open: closed", SQLITE_MISUSE);
    if (!db_ || !db_->CanWrite()) {
        std::string reason;
        int code = SQLITE_CANTOPEN;
        if (!ReopenForWriting(&reason, &code)) {
            if (unreadFile_) {
                Log::Error(fmt::format("Key-value store {}: flush failed ({}); {} changed entries stay in memory",
                                       path_, reason, dirty_.size()));
                return false;
            }
            return failed("cannot be written: " + reason, code);
        }
    }

    std::vector<std::pair<const std::string*, const StoreValue*>> rows;
    std::vector<const std::string*> erased;
    rows.reserve(dirty_.size());
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        if (it == values_.end())
            erased.push_back(&key);
        else
            rows.emplace_back(&key, &it->second);
    }

    sqlite3* db = db_->db;
    auto step = [](sqlite3_stmt* stmt) {
        const int result = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return result;
    };
    auto rollback = [&](int code) {
        const std::string reason = Describe(db, code);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed(reason, code);
    };
    int rc = step(db_->begin);
    if (rc != SQLITE_DONE) return rollback(rc);
    for (size_t done = 0; done < rows.size();) {
        int b = kBatchCount - 1;
        while (static_cast<size_t>(kBatchSizes[b]) > rows.size() - done) --b;
        sqlite3_stmt* stmt = db_->upsert[b];
        for (int r = 0; r < kBatchSizes[b]; ++r) {
            const auto& [key, value] = rows[done + static_cast<size_t>(r)];
            const int at = 3 * r + 1;
            sqlite3_bind_text(stmt, at, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
            if (const int* i = std::get_if<int>(value)) {
                sqlite3_bind_text(stmt, at + 1, "int", 3, SQLITE_STATIC);
                sqlite3_bind_int(stmt, at + 2, *i);
            } else if (const float* f = std::get_if<float>(value)) {
                sqlite3_bind_text(stmt, at + 1, "float", 5, SQLITE_STATIC);
                sqlite3_bind_double(stmt, at + 2, static_cast<double>(*f));
            } else {
                const std::string& text = std::get<std::string>(*value);
                sqlite3_bind_text(stmt, at + 1, "string", 6, SQLITE_STATIC);
                sqlite3_bind_text(stmt, at + 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        rc = step(stmt);
        if (rc != SQLITE_DONE) return rollback(rc);
        done += static_cast<size_t>(kBatchSizes[b]);
    }
    for (const std::string* key : erased) {
        sqlite3_bind_text(db_->erase, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        rc = step(db_->erase);
        if (rc != SQLITE_DONE) return rollback(rc);
    }
    rc = step(db_->commit);
    if (rc != SQLITE_DONE) return rollback(rc);
    dirty_.clear();
    problem_.clear();
    return true;
}

bool SqliteStore::Close() {
    if (closed_) return dirty_.empty();
    const bool ok = Flush();
    db_.reset();
    closed_ = true;
    notOpenReason_ = "closed";
    return ok;
}

void SqliteStore::Abandon() {
    db_.reset();
    dirty_.clear();
    closed_ = true;
    notOpenReason_ = "closed";
}

}  // namespace engine
