// The behaviour every store shares, run against the memory store and the SQLite store alike.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "StoreFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreService.h"

using namespace engine;

namespace {

// Left undefined on purpose of the language rule: a store kind listed in StoreKinds without its
// own specialization fails to compile instead of running against the wrong store.
template <class S>
struct Maker;
template <>
struct Maker<MemoryStore> {
    // The folder goes unused because this store has no file; the parameter stays so that the
    // fixture can call both makers the same way.
    std::unique_ptr<KeyValueStore> Make(const storetest::StoreFolder&) {
        return std::make_unique<MemoryStore>();
    }
};
template <>
struct Maker<SqliteStore> {
    std::unique_ptr<KeyValueStore> Make(const storetest::StoreFolder& folder) {
        return std::make_unique<SqliteStore>(
            SqliteStoreDef{.path = SqliteStore::FileIn(folder.Path().string())});
    }
};

template <class S>
class KeyValueStoreContract : public ::testing::Test {
protected:
    storetest::StoreFolder folder;
    // Must stay below folder. Members are built in order, so the folder exists before Make asks
    // for its path, and destroyed in reverse, so the store is gone before its folder is removed.
    std::unique_ptr<KeyValueStore> store = Maker<S>().Make(folder);
};

using StoreKinds = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(KeyValueStoreContract, StoreKinds);

TYPED_TEST(KeyValueStoreContract, MissingKeysGiveTheFallback) {
    // The fixture is a dependent base class inside a typed test, so its members are found only
    // through this->.
    KeyValueStore& s = *this->store;
    EXPECT_FALSE(s.HasKey("nothing"));
    EXPECT_EQ(s.GetInt("nothing"), 0);
    EXPECT_EQ(s.GetInt("nothing", 7), 7);
    EXPECT_EQ(s.GetFloat("nothing", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("nothing", "none"), "none");
    EXPECT_FALSE(s.Get("nothing").has_value());
}

TYPED_TEST(KeyValueStoreContract, EachEntryKeepsItsTypeAndOtherTypesReadAsTheFallback) {
    KeyValueStore& s = *this->store;
    s.SetInt("i", 3);
    s.SetFloat("f", 0.25f);
    s.SetString("s", "True");
    EXPECT_EQ(s.GetInt("i"), 3);
    EXPECT_EQ(s.GetFloat("f"), 0.25f);
    EXPECT_EQ(s.GetString("s"), "True");
    // The index is the position of the type in the value variant: 0 for int, 1 for float, 2 for
    // string.
    EXPECT_EQ(s.Get("i")->index(), 0u);
    EXPECT_EQ(s.Get("f")->index(), 1u);
    EXPECT_EQ(s.Get("s")->index(), 2u);
    // No conversions between types: an int entry is not a float, a string "1" is not an int.
    EXPECT_EQ(s.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(s.GetInt("f", -1), -1);
    EXPECT_EQ(s.GetInt("s", -1), -1);
    EXPECT_EQ(s.GetString("i", "x"), "x");
    // Setting another type replaces the entry and its type.
    s.SetString("i", "now text");
    EXPECT_EQ(s.GetInt("i", -1), -1);
    EXPECT_EQ(s.GetString("i"), "now text");
}

TYPED_TEST(KeyValueStoreContract, DeleteAndKeys) {
    KeyValueStore& s = *this->store;
    // Set out of order (b, a, c), so the expected list below shows that Keys() sorts and does not
    // return insertion order.
    s.SetInt("b", 1);
    s.SetInt("a", 1);
    s.SetInt("c", 1);
    EXPECT_TRUE(s.DeleteKey("b"));
    EXPECT_FALSE(s.DeleteKey("b"));
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(s.Flush());
}

TEST(KeyValueStoreCurrent, IsTheStoreOfTheRuntimesStoreService) {
    Runtime runtime;
    auto* service = runtime.AddSubsystem(std::make_unique<StoreService>(std::make_unique<MemoryStore>()));
    // Addresses are compared, not contents: Current() must hand out the service's own store, which
    // the write and read through the two paths then confirm.
    EXPECT_EQ(&KeyValueStore::Current(), &service->Store());
    KeyValueStore::Current().SetInt("NewGameStarted", 1);
    EXPECT_EQ(service->Store().GetInt("NewGameStarted"), 1);
}

TEST(KeyValueStoreCurrent, WithoutAStoreServiceIsAMemoryFallbackThatComplainsOnce) {
    CaptureSink log;
    KeyValueStore& a = KeyValueStore::Current();
    KeyValueStore& b = KeyValueStore::Current();
    EXPECT_EQ(&a, &b);
    a.SetInt("x", 1);
    EXPECT_EQ(b.GetInt("x"), 1);
    EXPECT_LE(log.CountSeverity(Severity::Error), 1u);  // once per process, maybe already said earlier
}

TEST(MemoryStore, CountsFlushesAndChangesThatMatter) {
    MemoryStore s;
    // The second call stores an equal value and does not count, so two sets give one change.
    s.SetInt("a", 1);
    s.SetInt("a", 1);
    EXPECT_EQ(s.ChangesSinceFlush(), 1);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(s.FlushCount(), 1);
    EXPECT_EQ(s.ChangesSinceFlush(), 0);
}

}  // namespace
