// ninenights: plays the game in a window, or headless for automation (see docs/SCRIPTS.md).
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <fmt/format.h>

#include "Program.h"
#include "engine/render/ScreenshotWriter.h"

namespace {
// Range checks whose messages read well: CLI11's own print the full double range for "non-negative".
CLI::Validator WholeNumber(long long lo, long long hi, const char* what) {
    // CLI11 takes an empty string as acceptance and anything else as the error to print; the
    // second constructor argument is the range shown in the help. The lambda copies the pointer
    // `what`, not its text, so callers must pass a string that outlives the parser, such as a
    // literal.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // The whole text has to be consumed: "12abc" parses as 12 but leaves `end` at the 'a'
            // and is refused. An empty text or a number too big for long long sets `ec`.
            if (ec != std::errc{} || end != text.data() + text.size() || v < lo || v > hi)
                return fmt::format("expected {}: a whole number from {} to {}, got '{}'", what, lo, hi, text);
            return {};
        },
        fmt::format("{}..{}", lo, hi));
}

CLI::Validator Decimal(double lo, double hi, const char* what) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // Written as a negated "inside the range" so that NaN is refused too: from_chars
            // accepts "nan", and both v < lo and v > hi would be false for it.
            if (ec != std::errc{} || end != text.data() + text.size() || !(v >= lo && v <= hi))
                return fmt::format("expected {}: a number from {} to {}, got '{}'", what, lo, hi, text);
            return {};
        },
        fmt::format("{}..{}", lo, hi));
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Nine Nights: a first-person survival shooter"};
    app.set_version_flag("--version", std::string("ninenights ") + NN_VERSION);
    ninenights::ProgramOptions o;
    // -1 marks "not given" in these three. The validators refuse negative input, so it can't come
    // from the command line, while 0 remains a real value.
    int frames = -1;
    double seconds = -1;
    // Wider than the 32-bit seed so that -1 fits beside the full range up to 4294967295.
    int64_t seed = -1;
    std::string check;
    bool checkFlag = false;
    app.add_flag("--headless", o.headless, "run without window, GPU or sound");
    app.add_option("--frames", frames, "stop after N frames")->check(WholeNumber(0, 2147483647, "a count of frames"));
    app.add_option("--seconds", seconds, "stop after S seconds of unscaled time")
        ->check(Decimal(0.0, 1e9, "a time in seconds"));
    app.add_option("--seed", seed, "seed of the random generator")
        ->check(WholeNumber(0, 4294967295LL, "a seed"));
    app.add_option("--data-dir", o.dataDir, "folder for saved data (default: $XDG_DATA_HOME/ninenights)");
    app.add_option("--content", o.contentDir,
                   "content folder (default: found next to the program, in its install prefix or above the working folder)");
    app.add_option("--scene", o.scene, "first scene (default: the first in content/settings.json)");
    app.add_option("--script", o.script, "play a headless script and exit with its verdict");
    app.add_option("--frame-time", o.frameTime, "seconds per frame in headless runs (default 1/60)")
        ->check(Decimal(0.0001, 1.0, "seconds per frame"));
    app.add_option("--screenshot", o.screenshot, "render, write a PNG to FILE and exit");
    app.add_flag("--log", o.log, "print the log on the console in a window run (it always goes to <data>/ninenights.log)");
    app.add_option("--ads", o.ads, "advertising simulation override key=value (repeatable)");
    app.add_option("--record", o.record, "write the run (seed, store, every frame's inputs) as a script to FILE");
    app.add_option("--snapshot-dir", o.snapshotDir, "a script's snapshot steps copy the data folder into DIR/NAME");
    app.add_option("--trace-player", o.tracePlayer,
                   "print the live player's pose, health and interaction target every S seconds (for drivers of a window run)")
        ->check(Decimal(0.01, 3600.0, "a period in seconds"));
    app.add_flag("--state-hash", o.stateHash, "print a hash of the record, the store and every object's pose at the end");
    // DIR may be left out, which leaves `check` empty, so only the option's count tells whether it
    // was given.
    auto* checkOpt = app.add_option("--check-content", check, "validate every content file in DIR and exit")
                         ->expected(0, 1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version also arrive as exceptions, with exit code 0. `exit` prints the text
        // in either case; every real parse error ends as 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    checkFlag = checkOpt->count() > 0;
    // Runs before the play options are applied, so those have no effect here. Without a DIR the
    // --content folder is checked.
    if (checkFlag) return ninenights::CheckContent(check.empty() ? o.contentDir : check);
    // Copied only when given, so otherwise the defaults of ProgramOptions stand. `--frames 0`
    // counts as given.
    if (frames >= 0) o.frames = frames;
    if (seconds >= 0) o.seconds = seconds;
    // The validator has capped the seed at 4294967295, so the cast loses nothing.
    if (seed >= 0) o.seed = static_cast<uint32_t>(seed);
    // A script alone needs no window; together with a screenshot it must still render, so the flag
    // is left as the user set it.
    if (!o.script.empty() && o.screenshot.empty()) o.headless = true;
    // A screenshot needs a display: without one, start again under a virtual one.
    if (!o.screenshot.empty() && !engine::HasDisplay()) engine::RelaunchUnderVirtualDisplay(argc, argv);
    return ninenights::Run(o);
}
