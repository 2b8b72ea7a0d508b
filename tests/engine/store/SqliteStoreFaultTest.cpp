// The SQLite store where the place fails, not the file: no permission, a read-only folder, a full
// disk. The saved values must load, nothing may be moved aside, the reason must be told, and a flush
// after the place is mended must land.
//
// Permission bits do not stop root, and the suite runs as root in CI: each case runs in a child
// process that first drops to an unprivileged user (when it is root), so the bits bite.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "StoreFolder.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"

using namespace engine;
using storetest::ReadBytes;
using storetest::WriteBytes;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as an unprivileged user; the child exits 0 when `body` returned ""
// and prints the failure otherwise.
void AsUnprivileged(const fs::path& folder, const std::function<std::string()>& body) {
    if (geteuid() == 0) {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(folder, ec)) (void)!chown(e.path().c_str(), kNobody, kNobody);
        (void)!chown(folder.c_str(), kNobody, kNobody);
    }
    EXPECT_EXIT(
        {
            Log::SetConsole(false);
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
                std::fprintf(stderr, "cannot drop to an unprivileged user\n");
                std::_Exit(3);
            }
            CaptureSink log;
            const std::string failure = body();
            if (!failure.empty()) {
                std::fprintf(stderr, "%s\n", failure.c_str());
                for (const auto& line : log.Lines()) std::fprintf(stderr, "  log: %s\n", line.text.c_str());
            }
            std::_Exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The first failed expectation, or "".
#define CHECK_THAT(cond)                                                       \
    do {                                                                       \
        if (!(cond)) return std::string("line ") + std::to_string(__LINE__) + ": " #cond; \
    } while (0)

class SqliteStoreFaultTest : public ::testing::Test {
protected:
    storetest::StoreFolder folder;
    std::string path = SqliteStore::FileIn(folder.Path().string());
    std::string dir = folder.Path().string();

    void SaveProgress() {
        SqliteStore s({.path = path});
        s.SetString("gameDatakey", "{\"Diamonds\":120}");
        s.SetInt("KeyDoor1", 1);
    }
};

struct PlaceFault {
    const char* name;
    // Breaks the place (as the unprivileged user), and mends it again.
    void (*breakIt)(const std::string& dir, const std::string& path);
    void (*mend)(const std::string& dir, const std::string& path);
    const char* problem;  // WriteProblem() while broken
    bool readable;        // the saved values still load
};

const PlaceFault kPlaceFaults[] = {
    {"FileMayOnlyBeRead", [](const std::string&, const std::string& p) { fs::permissions(p, fs::perms::owner_read); },
     [](const std::string&, const std::string& p) {
         fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
     },
     "the save file may not be written", true},
    {"FolderIsReadOnly",
     [](const std::string& d, const std::string&) {
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
     },
     [](const std::string& d, const std::string&) { fs::permissions(d, fs::perms::owner_all); },
     "the save folder may not be written", true},
    {"FileMayNotBeOpened", [](const std::string&, const std::string& p) { fs::permissions(p, fs::perms::none); },
     [](const std::string&, const std::string& p) {
         fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
     },
     "the save file cannot be read", false},
};

class SqliteStorePlaceFault : public SqliteStoreFaultTest, public ::testing::WithParamInterface<PlaceFault> {};

TEST_P(SqliteStorePlaceFault, LoadsWhatItCanKeepsTheFileTellsWhyAndTheNextFlushAfterMendingLands) {
    SaveProgress();
    const PlaceFault fault = GetParam();
    const std::string before = ReadBytes(path);
    AsUnprivileged(folder.Path(), [&]() -> std::string {
        fault.breakIt(dir, path);
        {
            CaptureSink log;
            SqliteStore s({.path = path});
            CHECK_THAT(!s.IsWritable());
            CHECK_THAT(s.WriteProblem() == fault.problem);
            CHECK_THAT(log.CountSeverity(Severity::Error) == 1u);
            if (fault.readable) {
                CHECK_THAT(s.GetString("gameDatakey") == "{\"Diamonds\":120}");
                CHECK_THAT(s.GetInt("KeyDoor1") == 1);
            }
            s.SetString("gameDatakey", "{\"Diamonds\":130}");
            CHECK_THAT(!s.Flush());
            CHECK_THAT(s.WriteProblem() == fault.problem);
            CHECK_THAT(s.PendingCount() == 1u);
            fault.mend(dir, path);
            if (!fault.readable) {
                // What this run never read is never written over: the next start reads it.
                CHECK_THAT(!s.Flush());
                CHECK_THAT(ReadBytes(path) == before);
                return "";
            }
            CHECK_THAT(s.Flush());
            CHECK_THAT(s.WriteProblem().empty());
        }
        CHECK_THAT(!fs::exists(path + ".corrupt-1"));
        SqliteStore again({.path = path});
        CHECK_THAT(again.IsWritable());
        CHECK_THAT(again.GetString("gameDatakey") == "{\"Diamonds\":130}");
        CHECK_THAT(again.GetInt("KeyDoor1") == 1);
        return "";
    });
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    if (!fault.readable) {
        SqliteStore again({.path = path});  // mended and started again: the old progress loads
        EXPECT_EQ(again.GetString("gameDatakey"), "{\"Diamonds\":120}");
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SqliteStorePlaceFault, ::testing::ValuesIn(kPlaceFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A real full disk: a small memory-backed drive (needs the right to mount; skipped without it).
class SmallDrive {
public:
    explicit SmallDrive(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = mount("nn_store_test", at_.c_str(), "tmpfs", 0, "size=512k") == 0;
    }
    ~SmallDrive() {
        if (mounted_) umount(at_.c_str());
    }
    bool Mounted() const { return mounted_; }
    // Writes a filler until the drive is full.
    void Fill() {
        FILE* f = std::fopen((at_ / "filler").c_str(), "wb");
        if (!f) return;
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    void Free() { fs::remove(at_ / "filler"); }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST_F(SqliteStoreFaultTest, AFullDiskLoadsTheSaveFailsTheFlushAndTheFlushAfterFreeingLands) {
    SmallDrive drive(folder.Path() / "drive");
    if (!drive.Mounted()) GTEST_SKIP() << "no right to mount a small drive here";
    const std::string file = SqliteStore::FileIn((folder.Path() / "drive").string());
    {
        SqliteStore s({.path = file});
        s.SetString("gameDatakey", "{\"Diamonds\":120}");
    }
    drive.Fill();
    CaptureSink log;
    {
        SqliteStore s({.path = file});
        EXPECT_EQ(s.GetString("gameDatakey"), "{\"Diamonds\":120}");
        s.SetString("gameDatakey", "{\"Diamonds\":130," + std::string(20000, ' ') + "}");
        EXPECT_FALSE(s.Flush());
        EXPECT_EQ(s.WriteProblem(), "the disk is full");
        drive.Free();
        EXPECT_TRUE(s.Flush()) << (log.Lines().empty() ? "" : log.Lines().back().text);
        EXPECT_TRUE(s.WriteProblem().empty());
    }
    SqliteStore again({.path = file});
    EXPECT_EQ(again.GetString("gameDatakey").substr(0, 16), "{\"Diamonds\":130,");
}

}  // namespace
