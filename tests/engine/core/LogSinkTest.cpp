// The log sinks: a capture that waits until asked costs nothing, and the log file rotates so a long
// run with per-frame lines stays within its limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(CaptureSink, OneMadeToStartLaterKeepsNothingUntilItListens) {
    Log::SetConsole(false);
    CaptureSink later(CaptureSink::Start::Later);
    for (int i = 0; i < 1000; ++i) Log::Info("a per-frame line");
    EXPECT_TRUE(later.Lines().empty());
    later.Listen();
    later.Listen();  // twice is once
    Log::Info("after");
    EXPECT_EQ(later.Count("after"), 1u);
    EXPECT_EQ(later.Lines().size(), 1u);
    Log::SetConsole(true);
}

TEST(FileSink, RotatesAtItsLimitKeepingTheGivenNumberOfOldFiles) {
    const fs::path dir = fs::temp_directory_path() / ("nn_logsink_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "ninenights.log").string();
    {
        FileSink sink(file, 1000, 2);
        ASSERT_TRUE(sink.IsOpen());
        const std::string line(99, 'x');  // 100 bytes with its newline
        for (int i = 0; i < 45; ++i) sink.Write(Severity::Info, line);
        sink.Write(Severity::Error, "the last one");
        EXPECT_LE(sink.Size(), 1000);
    }
    EXPECT_LE(fs::file_size(file), 1000u);
    EXPECT_EQ(fs::file_size(file + ".1"), 1000u);
    EXPECT_EQ(fs::file_size(file + ".2"), 1000u);
    EXPECT_FALSE(fs::exists(file + ".3"));
    EXPECT_NE(Read(file).find("error: the last one\n"), std::string::npos);
    // A new run appends to an existing file until it is rotated.
    {
        FileSink again(file, 1000, 2);
        EXPECT_EQ(again.Size(), static_cast<long long>(fs::file_size(file)));
        again.Rotate();
        again.Write(Severity::Warning, "new run");
    }
    EXPECT_EQ(Read(file), "warning: new run\n");
    EXPECT_NE(Read(file + ".1").find("error: the last one"), std::string::npos);
    fs::remove_all(dir);
}
