// main.cpp - the tallyvox executable: the game in a window, or headless on a
// fake clock driven by a script (the scenario runner).
//
//   tallyvox [--size WxH] [--lang xx] [--data-dir DIR]
//   tallyvox --version | --help
//   tallyvox --headless [--size WxH] [--lang xx] [--clock-start EPOCH_MS]
//            [--step-ms 16] [--data-dir DIR] [--script FILE] [--frames N]
//            [--screenshot FILE] [--state FILE]
//
// Exit status: 0 done, 1 a failed expect, 2 a bad command line or script.
#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

namespace {

// A fixed start keeps headless runs repeatable (2024-01-01 00:00 UTC).
constexpr long long kDefaultClockStart = 1704067200000LL;
// Headless with neither a script nor --frames: long enough for the start-up.
constexpr int kDefaultHeadlessFrames = 240;

struct Options {
    app::StartOptions start;
    long long clockStart = kDefaultClockStart;
    int stepMs = 16;
    int frames = -1;
    bool sizeGiven = false;
    std::string dataDir, script, screenshot, state;
};

bool toLong(const std::string& s, long long& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

constexpr const char* kUsage =
    "usage: tallyvox [OPTION]...\n"
    "Tallyvox, a counting and adding game for young children.\n"
    "\n"
    "  --size WxH          window size in points (default 540x960, or the last one)\n"
    "  --lang xx           two-letter language code (default: the desktop's)\n"
    "  --data-dir DIR      folder for settings and captures (default: the user's)\n"
    "  --headless          no window, no sound, a fake clock; for scripts and tests\n"
    "  --clock-start MS    headless: the fake clock's start, ms since 1970\n"
    "  --step-ms MS        headless: fake time per frame (default 16)\n"
    "  --script FILE       headless: run the commands of FILE (see README)\n"
    "  --frames N          headless: run N more frames\n"
    "  --screenshot FILE   headless: save the last frame as PNG\n"
    "  --state FILE        headless: write the game state as JSON\n"
    "  --version           print the version and exit\n"
    "  -h, --help          print this help and exit\n"
    "\n"
    "Keys: 1-9 answer, Escape or Backspace go back, F11 or Alt+Enter full screen.\n";

int usage(const std::string& why)
{
    if (why == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (why == "version") {
        std::printf("tallyvox %s\n", TALLYVOX_VERSION);
        return 0;
    }
    std::fprintf(stderr, "tallyvox: %s (see tallyvox --help)\n", why.c_str());
    return 2;
}

// Parses argv into o; an empty string when all is well, else what is wrong.
std::string parse(int argc, char** argv, Options& o)
{
    bool headlessOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless") {
            o.start.headless = true;
            continue;
        }
        if (a == "--help" || a == "-h") return "help";
        if (a == "--version") return "version";
        if (i + 1 >= argc) return "missing value after " + a;
        const std::string v = argv[++i];
        long long n = 0;
        if (a == "--size") {
            const size_t x = v.find('x');
            long long w, h;
            if (x == std::string::npos || !toLong(v.substr(0, x), w) ||
                !toLong(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
                return "--size takes WxH (16..8192), not '" + v + "'";
            o.start.width = static_cast<int>(w);
            o.start.height = static_cast<int>(h);
            o.sizeGiven = true;
        } else if (a == "--lang") {
            if (v.size() != 2 || !std::isalpha(static_cast<unsigned char>(v[0])) ||
                !std::isalpha(static_cast<unsigned char>(v[1])))
                return "--lang takes a two-letter code, not '" + v + "'";
            o.start.language = v;
        } else if (a == "--clock-start") {
            if (!toLong(v, n) || n < 0) return "--clock-start takes milliseconds since the epoch";
            o.clockStart = n;
            headlessOnly = true;
        } else if (a == "--step-ms") {
            if (!toLong(v, n) || n < 1 || n > 10000) return "--step-ms takes 1..10000";
            o.stepMs = static_cast<int>(n);
            headlessOnly = true;
        } else if (a == "--frames") {
            if (!toLong(v, n) || n < 0 || n > 100000000) return "--frames takes a count >= 0";
            o.frames = static_cast<int>(n);
            headlessOnly = true;
        } else if (a == "--data-dir") {
            o.dataDir = v;
        } else if (a == "--script") {
            o.script = v;
            headlessOnly = true;
        } else if (a == "--screenshot") {
            o.screenshot = v;
            headlessOnly = true;
        } else if (a == "--state") {
            o.state = v;
            headlessOnly = true;
        } else {
            return "unknown option " + a;
        }
    }
    if (headlessOnly && !o.start.headless)
        return "--clock-start, --step-ms, --frames, --script, --screenshot and --state need "
               "--headless";
    return {};
}

int runHeadless(const Options& o)
{
    app::ScenarioRunner runner(o.stepMs);
    int code = 0;
    if (!o.script.empty()) {
        app::RunResult r = runner.runFile(o.script);
        if (!r.message.empty()) std::fprintf(stderr, "%s\n", r.message.c_str());
        code = r.exitCode;
    }
    if (code == 0) {
        const int frames =
            o.frames >= 0 ? o.frames : (o.script.empty() ? kDefaultHeadlessFrames : 0);
        runner.frames(frames);
        if (!o.screenshot.empty() && !runner.gameEnded() && !runner.shot(o.screenshot)) {
            std::fprintf(stderr, "tallyvox: cannot write %s\n", o.screenshot.c_str());
            code = 2;
        }
        if (!o.state.empty() && !runner.gameEnded() && !runner.writeState(o.state)) {
            std::fprintf(stderr, "tallyvox: cannot write %s\n", o.state.c_str());
            code = 2;
        }
    }
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (std::string why = parse(argc, argv, o); !why.empty()) return usage(why);

    o.start.resourceRoot = app::findResourceRoot(argc > 0 ? argv[0] : "");
    if (o.start.resourceRoot.empty())
        engine::log("tallyvox: no res/ folder found; running without resources");
    if (!o.dataDir.empty()) engine::Files::setWritablePath(o.dataDir);
    if (!o.start.headless && !o.sizeGiven) app::rememberedWindowSize(o.start.width, o.start.height);
    if (o.start.headless) engine::Clock::setFake(o.clockStart);

    app::start(o.start);
    int code = 0;
    if (engine::Director* d = engine::Director::getInstance()) {
        if (o.start.headless)
            code = runHeadless(o);
        else
            d->mainLoop();
    }
    app::shutdown();
    return code;
}
