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
    bool CanWrite() const { return upsert[0] != nullptr; }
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

// The file itself is at fault (then it is moved aside), as opposed to the place or another process.
bool FileFaultCode(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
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
                                                              const SqliteStoreDef& def, std::string* reason,
                                                              bool* fileAtFault) {
    if (!def.readOnly) {
        std::error_code ec;
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty()) fs::create_directories(folder, ec);  // a failure shows in the open below
    }
    auto c = std::make_unique<Connection>();
    const int flags = def.readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr);
    auto fail = [&](int code, std::string why) -> std::unique_ptr<Connection> {
        *reason = std::move(why);
        *fileAtFault = FileFaultCode(code);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(rc, Describe(c->db, rc));
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, std::max(0, def.busyTimeoutMs));
    const bool readOnly = def.readOnly || sqlite3_db_readonly(c->db, "main") == 1;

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
    if (!readOnly) ApplyPageLimit(c->db, def.maxBytes);
    if (readOnly && !def.readOnly)
        Log::Warning(
            fmt::format("Key-value store {} can only be read here; changes will not be saved", path));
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
    std::string reason;
    bool fileAtFault = false;
    db_ = TryOpen(path_, def_, &reason, &fileAtFault);
    if (db_) {
        LoadRows();
        return;
    }
    std::error_code ec;
    const bool exists = fs::exists(fs::symlink_status(path_, ec));
    if (!fileAtFault || !exists || def_.readOnly) {
        notOpenReason_ = reason;
        Log::Error(fmt::format(
            "Key-value store {} cannot be opened ({}); values are kept in memory only and will not be saved",
            path_, reason));
        return;
    }
    const std::string kept = MoveAside();
    if (kept.empty()) {
        notOpenReason_ = reason;
        Log::Error(
            fmt::format("Key-value store {} cannot be used ({}) and could not be moved aside; values are "
                        "kept in memory only and will not be saved",
                        path_, reason));
        return;
    }
    std::string freshReason;
    db_ = TryOpen(path_, def_, &freshReason, &fileAtFault);
    if (!db_) {
        notOpenReason_ = freshReason;
        Log::Error(
            fmt::format("Key-value store {} cannot be used ({}); kept it as {}, but a fresh store could not "
                        "be started ({}); values are kept in memory only and will not be saved",
                        path_, reason, kept, freshReason));
        return;
    }
    Log::Error(fmt::format("Key-value store {} cannot be used ({}); kept it as {} and started a fresh store",
                           path_, reason, kept));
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
    if (!db_->CanWrite()) return;  // opened read-only before the table was ever made: an empty store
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

void SqliteStore::SetMaxBytes(std::int64_t maxBytes) {
    def_.maxBytes = maxBytes;
    if (db_) ApplyPageLimit(db_->db, maxBytes);
}

// ---------------------------------------------------------------------------------------------------
// Flush and shutdown

bool SqliteStore::Flush() {
    if (dirty_.empty()) return true;
    auto failed = [&](const std::string& reason) {
        Log::Error(
            fmt::format("Key-value store {}: flush failed ({}); {} changed entries stay pending and the file "
                        "keeps the last flushed state",
                        path_, reason, dirty_.size()));
        return false;
    };
    if (!db_) return failed("not open: " + notOpenReason_);
    if (!db_->CanWrite()) return failed("opened read-only");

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
        return failed(reason);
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
    return true;
}

bool SqliteStore::Close() {
    const bool ok = Flush();
    db_.reset();
    notOpenReason_ = "closed";
    return ok;
}

void SqliteStore::Abandon() {
    db_.reset();
    dirty_.clear();
    notOpenReason_ = "closed";
}

}  // namespace engine
