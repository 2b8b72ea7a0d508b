// The SQLite store on disk: persistence, crashes, failing locations and damaged files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "StoreFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreService.h"

using namespace engine;
using storetest::ReadBytes;
using storetest::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Each test works on one file path in its own folder. Calling Open again after the previous store
// has gone out of scope plays the part of the next program start, so what it reads came from disk
// and not from memory.
class SqliteStoreTest : public ::testing::Test {
protected:
    storetest::StoreFolder folder;
    // Built from folder, so it has to be declared after it.
    std::string path = SqliteStore::FileIn(folder.Path().string());

    // An empty path in def means the fixture's file, which lets a test name just the option it
    // cares about, as in Open({.readOnly = true}).
    std::unique_ptr<SqliteStore> Open(SqliteStoreDef def = {}) {
        if (def.path.empty()) def.path = path;
        return std::make_unique<SqliteStore>(def);
    }
    // Runs SQL straight on a file, as another program would.
    void Exec(const std::string& file, const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        // SQLite leaves err null on success, and the text is copied because the next line frees
        // it. The assertion comes last: a failed ASSERT returns at once and would skip the free
        // and the close.
        const std::string message = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }
};

// ---------------------------------------------------------------------------------------------------
// Persistence

TEST_F(SqliteStoreTest, ValuesAndTheirTypesSurviveACloseAndReopen) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The nul is appended as a char because a literal would be cut off there when converted to a
    // string. A store that measured its text with strlen would lose everything from that byte on.
    const std::string awkward = std::string("quote \" tab \t nul ") + '\0' + " end \xE2\x9C\x93";
    {
        auto s = Open();
        // The lowest int, written as a subtraction because 2147483648 does not fit an int, so
        // negating that literal would give a wider type.
        s->SetInt("int", -2147483647 - 1);
        s->SetInt("one", 1);
        s->SetFloat("float", 0.1f);
        s->SetFloat("negzero", -0.0f);
        s->SetFloat("nan", nan);
        s->SetFloat("inf", std::numeric_limits<float>::infinity());
        s->SetString("gameDatakey", "{\"Music\":1}");
        s->SetString("awkward", awkward);
        s->SetString("empty", "");
        // Flushed first and deleted afterwards, so the delete has to remove a row already on disk
        // and not merely cancel a pending write.
        s->SetInt("gone", 5);
        ASSERT_TRUE(s->Flush());
        s->DeleteKey("gone");
        ASSERT_TRUE(s->Close());  // an explicit close flushes the delete
    }
    auto s = Open();
    EXPECT_EQ(s->Keys(), (std::vector<std::string>{"awkward", "empty", "float", "gameDatakey", "inf", "int",
                                                   "nan", "negzero", "one"}));
    // std::get throws when the variant holds another type, so these lines check the stored type
    // along with the value.
    EXPECT_EQ(std::get<int>(*s->Get("int")), -2147483647 - 1);
    EXPECT_EQ(std::get<int>(*s->Get("one")), 1);
    EXPECT_EQ(std::get<float>(*s->Get("float")), 0.1f);
    // Negative zero compares equal to 0.0f and NaN is unequal even to itself, so neither can be
    // checked with EXPECT_EQ; the sign bit and isnan are tested instead.
    EXPECT_TRUE(std::signbit(std::get<float>(*s->Get("negzero"))));
    EXPECT_TRUE(std::isnan(std::get<float>(*s->Get("nan"))));
    EXPECT_EQ(std::get<float>(*s->Get("inf")), std::numeric_limits<float>::infinity());
    EXPECT_EQ(std::get<std::string>(*s->Get("gameDatakey")), "{\"Music\":1}");
    EXPECT_EQ(std::get<std::string>(*s->Get("awkward")), awkward);
    EXPECT_EQ(std::get<std::string>(*s->Get("empty")), "");
}

TEST_F(SqliteStoreTest, TheFileIsInWalModeAndACleanExitThroughTheRuntimeFlushes) {
    {
        Runtime runtime;
        runtime.AddSubsystem(
            std::make_unique<StoreService>(std::make_unique<SqliteStore>(SqliteStoreDef{.path = path})));
        KeyValueStore::Current().SetString("sounds_settings_key", "False");
        runtime.Frame(1.0f / 60);
    }  // no flush asked for: destroying the runtime is the clean exit
    // Bytes 18 and 19 of the header are 2 for a WAL-mode database.
    const std::string header = ReadBytes(path).substr(0, 20);
    // substr returns fewer bytes for a short file, so the size is settled before bytes 18 and 19
    // are indexed.
    ASSERT_EQ(header.size(), 20u);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
    EXPECT_EQ(Open()->GetString("sounds_settings_key"), "False");
}

TEST_F(SqliteStoreTest, OnlyFlushedValuesSurviveAnAbandonedStore) {
    {
        auto s = Open();
        s->SetInt("flushed", 1);
        s->SetInt("changedLater", 1);
        ASSERT_TRUE(s->Flush());
        s->SetInt("unflushed", 2);
        s->SetInt("changedLater", 2);
        s->DeleteKey("flushed");
        // Pending changes are counted per key, deletes included: unflushed, changedLater and the
        // deleted flushed make 3.
        EXPECT_EQ(s->PendingCount(), 3u);
        // Drops the pending changes. Without it, leaving the scope would flush them, as other
        // tests here rely on, and the old values below would be gone.
        s->Abandon();
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt("flushed"), 1);
    EXPECT_EQ(s->GetInt("changedLater"), 1);
    EXPECT_FALSE(s->HasKey("unflushed"));
}

TEST_F(SqliteStoreTest, OnlyFlushedValuesSurviveARealKill) {
    // The child process ends without destructors or closing the file, leaving the WAL as a crash does.
    EXPECT_EXIT(
        {
            Log::SetConsole(false);
            auto* s = new SqliteStore(SqliteStoreDef{.path = path});
            s->SetInt("flushed", 1);
            s->Flush();
            s->SetInt("unflushed", 2);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // This open has to recover the flushed value from whatever the killed child left on disk,
    // since no close ever ran there.
    auto s = Open();
    EXPECT_EQ(s->GetInt("flushed"), 1);
    EXPECT_FALSE(s->HasKey("unflushed"));
}

TEST_F(SqliteStoreTest, AFlushOfManyMixedEntriesAndDeletesWritesEveryOne) {
    // 85 rows go out in statements of several sizes; every row must land with its own type.
    {
        auto s = Open();
        for (int i = 0; i < 90; ++i) s->SetInt("doomed" + std::to_string(i), i);
        ASSERT_TRUE(s->Flush());
        for (int i = 0; i < 85; ++i) {
            const std::string key = "k" + std::to_string(i);
            if (i % 3 == 0) s->SetInt(key, i);
            if (i % 3 == 1) s->SetFloat(key, static_cast<float>(i) + 0.5f);
            if (i % 3 == 2) s->SetString(key, "v" + std::to_string(i));
        }
        // Deletes the even numbers 0 to 88, which is 45 of the 90 rows, and leaves the 45 odd
        // ones. The flush below thus carries 85 writes and 45 deletes together.
        for (int i = 0; i < 90; i += 2) s->DeleteKey("doomed" + std::to_string(i));
        ASSERT_TRUE(s->Flush());
        // Keeps the destructor from writing anything more, so the rows found after reopening are
        // the work of the flushes alone.
        s->Abandon();
    }
    auto s = Open();
    EXPECT_EQ(s->Keys().size(), 85u + 45u);
    for (int i = 0; i < 85; ++i) {
        const std::string key = "k" + std::to_string(i);
        // Rebuilds the value by the same rule as the writing loop: key k3 holds int 3, k4 holds
        // float 4.5 and k5 holds the string v5.
        const StoreValue want = i % 3 == 0   ? StoreValue(i)
                                : i % 3 == 1 ? StoreValue(static_cast<float>(i) + 0.5f)
                                             : StoreValue("v" + std::to_string(i));
        // Variants are equal only when both type and value match, so a float that came back as an
        // int would fail here.
        EXPECT_EQ(s->Get(key), want) << key;
    }
    EXPECT_FALSE(s->HasKey("doomed0"));
    EXPECT_EQ(s->GetInt("doomed1"), 1);
}

TEST_F(SqliteStoreTest, ASetThatChangesNothingLeavesNothingToFlush) {
    auto s = Open();
    s->SetInt("a", 1);
    s->SetFloat("f", 0.5f);
    ASSERT_TRUE(s->Flush());
    // Equal values are recognised even after a flush has emptied the pending set, so they do not
    // become new work; the changed sign further down does.
    s->SetInt("a", 1);
    s->SetFloat("f", 0.5f);
    EXPECT_EQ(s->PendingCount(), 0u);
    s->SetFloat("f", -0.5f);
    EXPECT_EQ(s->PendingCount(), 1u);
}

// ---------------------------------------------------------------------------------------------------
// Failing locations: the file keeps the last flushed state, the changes stay pending.

TEST_F(SqliteStoreTest, AFlushToAReadOnlyStoreLogsOneErrorAndKeepsTheFlushedState) {
    {
        auto s = Open();
        s->SetInt("EpisodeCompleted", 2);
        ASSERT_TRUE(s->Close());
    }
    {
        auto s = Open({.readOnly = true});
        EXPECT_EQ(s->GetInt("EpisodeCompleted"), 2);
        s->SetInt("EpisodeCompleted", 3);
        s->SetInt("NewGameStarted", 1);
        // Created after the open, so the single error counted below belongs to the flush.
        CaptureSink log;
        EXPECT_FALSE(s->Flush());
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
        EXPECT_TRUE(log.ContainsPrefix("Key-value store " + path + ": flush failed"));
        EXPECT_EQ(s->PendingCount(), 2u);
        EXPECT_EQ(s->GetInt("EpisodeCompleted"), 3);  // memory still has the newest values
        // The changes are still pending after the failed flush; dropping them spares the
        // destructor another attempt that cannot succeed.
        s->Abandon();
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt("EpisodeCompleted"), 2);
    EXPECT_FALSE(s->HasKey("NewGameStarted"));
}

TEST_F(SqliteStoreTest, AFlushToAFullLocationIsAllOrNothingAndARetryLaterSucceeds) {
    {
        auto s = Open();
        s->SetInt("before", 1);
        ASSERT_TRUE(s->Flush());
        // A cap of 16384 bytes cannot hold the 100 strings of 2000 bytes set below, 200000 bytes
        // in all, so the flush must run out of room.
        s->SetMaxBytes(16 * 1024);
        const std::string big(2000, 'x');
        for (int i = 0; i < 100; ++i) s->SetString("big" + std::to_string(i), big);
        s->SetInt("before", 2);
        CaptureSink log;
        EXPECT_FALSE(s->Flush());
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
        // The 100 big strings plus the changed before: a failed flush takes nothing off the
        // pending list, which is what makes the retry complete.
        EXPECT_EQ(s->PendingCount(), 101u);
        {
            // A second, read-only store looks at the file while the first is still open. It must
            // see the old value 1 and a single key, with no part of the failed batch.
            auto other = Open({.readOnly = true});  // what is on disk meanwhile
            EXPECT_EQ(other->GetInt("before"), 1);
            EXPECT_EQ(other->Keys().size(), 1u);
        }
        s->SetMaxBytes(0);  // room again
        EXPECT_TRUE(s->Flush());
        EXPECT_EQ(s->PendingCount(), 0u);
        s->Abandon();
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt("before"), 2);
    EXPECT_EQ(s->Keys().size(), 101u);
}

TEST_F(SqliteStoreTest, AFolderThatCannotBeMadeKeepsValuesInMemoryAndEveryFlushFails) {
    // A regular file sits where a parent folder is needed, so creating the path fails whatever
    // rights the user has.
    WriteBytes(folder.File("blocker"), "a file where the data folder should be");
    const std::string unreachable = folder.File("blocker") + "/data/store.sqlite3";
    CaptureSink log;
    SqliteStore s({.path = unreachable});
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    EXPECT_TRUE(log.ContainsPrefix("Key-value store " + unreachable + " cannot be opened"));
    s.SetInt("a", 1);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_FALSE(s.Flush());
    // One error came from the open and one from the flush. Values set in between stay readable
    // because they live in memory.
    EXPECT_EQ(log.CountSeverity(Severity::Error), 2u);
    s.Abandon();
    EXPECT_EQ(ReadBytes(folder.File("blocker")), "a file where the data folder should be");
}

// ---------------------------------------------------------------------------------------------------
// Damaged files are moved aside and kept, never deleted.

struct Damage {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; the fixture and the
    // path arrive as arguments.
    void (*make)(SqliteStoreTest& t, const std::string& path);
};

// The using declaration makes the protected Exec public, because the lambdas in kDamages are
// outside the class and could not call it otherwise.
class SqliteStoreDamage : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {
public:
    using SqliteStoreTest::Exec;
};

const Damage kDamages[] = {
    {"NotADatabase", [](SqliteStoreTest&,
                        const std::string& p) { WriteBytes(p, std::string(4096, 'z') + "not a database"); }},
    {"DamagedHeader",
     [](SqliteStoreTest&, const std::string& p) {
         {
             // The inner scope closes the store, which flushes it, before the bytes are read and
             // altered.
             SqliteStore s({.path = p});
             s.SetInt("a", 1);
         }
         std::string bytes = ReadBytes(p);
         // Copies 15 characters over the signature at the start of the file, turning the 3 of
         // "SQLite format 3" into a 9 and leaving the rest as it was.
         std::memcpy(bytes.data(), "SQLite format 9", 15);
         WriteBytes(p, bytes);
     }},
    {"DamagedPages",
     [](SqliteStoreTest&, const std::string& p) {
         {
             SqliteStore s({.path = p});
             // 200 values of 100 bytes come to 20000 bytes of text, enough to spread the data well
             // past the first 4096 bytes.
             for (int i = 0; i < 200; ++i) s.SetString("k" + std::to_string(i), std::string(100, 'v'));
         }
         std::string bytes = ReadBytes(p);
         ASSERT_GT(bytes.size(), 8192u);
         // Starting at 4096 leaves the file header intact, so the file still looks like a database
         // and the damage shows only when later content is read. Every seventh byte is
         // overwritten.
         for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
         WriteBytes(p, bytes);
     }},
    {"ForeignTable",
     [](SqliteStoreTest& t, const std::string& p) {
         // The cast holds because the one caller, the parameterized test, passes a fixture derived
         // from SqliteStoreDamage. The table has the store's table name but other columns, so the
         // file is valid SQLite and still not a store.
         static_cast<SqliteStoreDamage&>(t).Exec(p, "CREATE TABLE entries (name TEXT, data BLOB)");
     }},
    {"DirectoryInTheWay",
     [](SqliteStoreTest&, const std::string& p) { fs::create_directories(p + "/inside"); }},
};

TEST_P(SqliteStoreDamage, IsMovedAsideWithOneErrorLineAndAFreshStoreStarts) {
    GetParam().make(*this, path);
    // A failed ASSERT inside make returns from that helper alone, so the test has to stop itself
    // here or go on with a file that was never damaged.
    ASSERT_FALSE(HasFailure());
    // Both facts are taken before Open, which moves whatever is at path away and puts a new store
    // there.
    const bool wasDirectory = fs::is_directory(path);
    const std::string before = wasDirectory ? "" : ReadBytes(path);
    const std::string kept = path + ".corrupt-1";
    {
        CaptureSink log;
        auto s = Open();
        EXPECT_TRUE(s->IsOpen());
        EXPECT_TRUE(s->Keys().empty());
        ASSERT_EQ(log.CountSeverity(Severity::Error), 1u);
        EXPECT_NE(log.Lines().back().text.find("kept it as " + kept), std::string::npos)
            << log.Lines().back().text;
        // Written to the new file when s leaves the scope; the reopening at the end finds it
        // there.
        s->SetInt("fresh", 1);
    }
    ASSERT_TRUE(fs::exists(kept));
    if (wasDirectory)
        EXPECT_TRUE(fs::exists(kept + "/inside"));
    else
        EXPECT_TRUE(ReadBytes(kept) == before) << "the kept file differs from the damaged one";
    // A fresh sink for the second start, which must be silent: the damage was dealt with once and
    // the replacement file is sound.
    CaptureSink log;
    EXPECT_EQ(Open()->GetInt("fresh"), 1);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteStoreDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, ASecondDamagedFileIsKeptBesideTheFirst) {
    WriteBytes(path, std::string(2048, '1'));
    // The returned store is a temporary, destroyed at the end of this statement, so its file is
    // closed before the next line overwrites it. The second damaged file then takes suffix 2, as 1
    // is in use.
    Open();
    WriteBytes(path, std::string(2048, '2'));
    Open();
    EXPECT_EQ(ReadBytes(path + ".corrupt-1"), std::string(2048, '1'));
    EXPECT_EQ(ReadBytes(path + ".corrupt-2"), std::string(2048, '2'));
}

TEST_F(SqliteStoreTest, ADamagedFileIsLeftAloneWhenOpenedReadOnly) {
    WriteBytes(path, std::string(2048, 'q'));
    CaptureSink log;
    // Moving the file aside would change the folder, so a read-only store reports the damage,
    // stays closed and leaves the bytes as they are.
    auto s = Open({.readOnly = true});
    EXPECT_FALSE(s->IsOpen());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    EXPECT_EQ(ReadBytes(path), std::string(2048, 'q'));
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

TEST_F(SqliteStoreTest, UnreadableRowsAreSkippedWithOneErrorAndLeftInTheFile) {
    {
        // Creates the table and one good row, which the raw inserts below need.
        auto s = Open();
        s->SetInt("good", 1);
    }
    // Three ways to be unreadable: an unknown kind, text stored under kind int, and 4294967296,
    // which is 2 to the power of 32 and would become 0 if cut down to 32 bits.
    Exec(path,
         "INSERT INTO entries VALUES ('blob', 'blob', x'00');"
         "INSERT INTO entries VALUES ('wrongKind', 'int', 'text');"
         "INSERT INTO entries VALUES ('tooBig', 'int', 4294967296);");
    {
        CaptureSink log;
        auto s = Open();
        EXPECT_EQ(s->Keys(), std::vector<std::string>{"good"});
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
        EXPECT_TRUE(log.Contains(
            "Key-value store " + path +
            ": skipped 3 unreadable entries (first: \"blob\"); they stay in the file unchanged"));
        // Gives the closing store something to write, so the count below also shows that a flush
        // leaves the skipped rows in place.
        s->SetInt("good", 2);
    }
    // Counted through SQLite itself because the store does not list the rows it skipped: 1 good
    // and 3 unreadable make 4.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM entries", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 4);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(SqliteStoreTest, AnEmptyFileIsAnEmptyStore) {
    // SQLite takes a file of zero bytes for a new, empty database, so this must not be treated as
    // damage.
    WriteBytes(path, "");
    CaptureSink log;
    auto s = Open();
    EXPECT_TRUE(s->IsOpen());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
    s->SetInt("a", 1);
    EXPECT_TRUE(s->Flush());
}

}  // namespace
