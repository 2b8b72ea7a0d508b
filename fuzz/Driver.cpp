// A stand-in for libFuzzer where the compiler has none: replays every file given (or every file in
// the folders given), then mutates random corpus entries for -max_total_time=SECONDS. A crash is a
// sanitizer report or an abort, as with libFuzzer; the input that caused it is written to
// crash-<n> in the working folder first.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {
void Run(const std::string& input, long n) {
    {
        std::ofstream out("crash-" + std::to_string(n), std::ios::binary);
        out << input;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    std::filesystem::remove("crash-" + std::to_string(n));
}
}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    double seconds = 0;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-max_total_time=", 0) == 0) {
            seconds = std::stod(a.substr(16));
            continue;
        }
        if (a[0] == '-') continue;  // other libFuzzer flags mean nothing here
        auto add = [&](const std::filesystem::path& p) {
            std::ifstream in(p, std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        if (std::filesystem::is_directory(a)) {
            for (const auto& e : std::filesystem::directory_iterator(a))
                if (e.is_regular_file()) add(e.path());
        } else {
            add(a);
        }
    }
    long n = 0;
    for (const auto& c : corpus) Run(c, n);
    if (corpus.empty()) corpus.emplace_back("{}");
    std::mt19937 rng(1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::string s = corpus[rng() % corpus.size()];
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            const size_t at = s.empty() ? 0 : rng() % s.size();
            switch (rng() % 5) {
                case 0: if (!s.empty()) s[at] = static_cast<char>(rng()); break;
                case 1: s.insert(at, 1, "{}[]\",:0-e.tfn\\"[rng() % 15]); break;
                case 2: if (!s.empty()) s.erase(at, 1 + rng() % 8); break;
                case 3: if (!s.empty()) s.insert(at, s.substr(rng() % s.size(), rng() % 64)); break;
                default: s.insert(at, std::string(1 + rng() % 64, "[{"[rng() % 2])); break;
            }
        }
        Run(s, ++n);
        if (rng() % 64 == 0) corpus.push_back(s);
    }
    std::printf("driver: %ld runs, no crash\n", n + static_cast<long>(corpus.size()));
    return 0;
}
