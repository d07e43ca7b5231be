// main.cpp - the tallyvox executable: the game in a window, or headless on a
// fake clock driven by a script (the scenario runner).
//
//   tallyvox [--size WxH] [--lang xx] [--data-dir DIR] [--res-dir DIR] [--no-voice] [--verbose]
//   tallyvox --version | --help
//   tallyvox --progress [--html FILE] [--data-dir DIR] [--lang xx] | --forget-progress
//   tallyvox --headless [--size WxH] [--lang xx] [--clock-start EPOCH_MS]
//            [--step-ms 16] [--data-dir DIR] [--script FILE] [--frames N]
//            [--screenshot FILE] [--state FILE] [--invariants]
//
// Exit status: 0 done, 1 a failed expect or a game that cannot start, 2 a bad
// command line or script, 3 a broken invariant, 128 + the signal when SIGINT
// or SIGTERM ended the run (headless or in a window).
#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "progress/Command.h"
#include "progress/Database.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// A fixed start keeps headless runs repeatable (2024-01-01 00:00 UTC).
constexpr long long kDefaultClockStart = 1704067200000LL;
// Headless with neither a script nor --frames: long enough for the start-up.
constexpr int kDefaultHeadlessFrames = 240;
// The fake clock stays within years 1970..9999.
constexpr long long kLatestClockStart = 253402300799999LL;

// Filled by parse and then read by main, runHeadless and progressCommand. The defaults stand for
// whatever the command line leaves out.
struct Options {
    app::StartOptions start;
    long long clockStart = kDefaultClockStart;
    int stepMs = 16;
    // -1 means the option was not given. It cannot be 0, because "--frames 0" is a valid request
    // that runHeadless must tell apart from no request.
    int frames = -1;
    // Tells a size typed by the user from the default one, so that main does not replace it with
    // the remembered size.
    bool sizeGiven = false;
    std::string dataDir, script, screenshot, state, resDir;
    bool scriptGiven = false, verbose = false, invariants = false;
    bool progress = false, forgetProgress = false;  // the parents' report, no game
    std::string html;
};

// True only when the whole text is one decimal number that fits. from_chars skips no spaces and
// takes no plus sign, and it fails on empty or overflowing text.
bool toLong(const std::string& s, long long& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end pointer must reach the end of the text: for "12x" from_chars succeeds with 12 but
    // stops at the x, so the text is refused.
    return ec == std::errc() && p == s.data() + s.size();
}

constexpr const char* kUsage =
    "usage: tallyvox [OPTION]...\n"
    "Tallyvox, a counting and adding game for young children.\n"
    "\n"
    "  --size WxH          window size in points (default 540x960, or the last one)\n"
    "  --lang xx           two-letter language code (default: the desktop's)\n"
    "  --data-dir DIR      folder for settings and captures (default: the user's)\n"
    "  --no-voice          the game does not say the numbers (sound effects stay)\n"
    "  --headless          no window, no sound, a fake clock; for scripts and tests\n"
    "  --clock-start MS    headless: the fake clock's start, ms since 1970\n"
    "  --step-ms MS        headless: fake time per frame (default 16)\n"
    "  --script FILE       headless: run the commands of FILE (see README)\n"
    "  --frames N          headless: run N more frames\n"
    "  --screenshot FILE   headless: save the last frame as PNG\n"
    "  --state FILE        headless: write the game state as JSON\n"
    "  --invariants        headless: check the game's invariants every frame (exit 3)\n"
    "  --res-dir DIR       the resource folder (default: res/ near the executable,\n"
    "                      or $TALLYVOX_RES_DIR)\n"
    "  --verbose           debug traces in the log (also TALLYVOX_LOG=debug)\n"
    "  --progress          print the progress kept in the data folder, by day\n"
    "  --html FILE         with --progress: also write the report page to FILE\n"
    "  --forget-progress   delete the progress kept in the data folder\n"
    "  --version           print the version and exit\n"
    "  -h, --help          print this help and exit\n"
    "\n"
    "Keys: 1-9 answer, Escape or Backspace go back, F11 or Alt+Enter full screen.\n";

// Options that take a value.
bool takesValue(const std::string& a)
{
    // Keep this list in step with the branches in parse. A name missing here is reported as
    // unknown before its branch is reached, and a name without a branch would have its value
    // swallowed silently.
    for (const char* o :
         {"--size", "--lang", "--clock-start", "--step-ms", "--frames", "--data-dir", "--script",
          "--screenshot", "--state", "--res-dir", "--html"})
        if (a == o) return true;
    return false;
}

// Turns parse's answer into output and an exit status. "help" and "version" are requests, not
// errors, so they go to stdout with 0; any other text goes to stderr with 2.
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
    // Set by options that make sense only without a window. It is tested after the loop, so
    // --headless may come before or after them.
    bool headlessOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless") {
            o.start.headless = true;
            continue;
        }
        // Returns at once, so later arguments are not looked at and the checks between options are
        // skipped. A mistake earlier on the line is still reported first.
        if (a == "--help" || a == "-h") return "help";
        if (a == "--version") return "version";
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (a == "--no-voice") {
            o.start.voice = false;
            continue;
        }
        if (a == "--invariants") {
            o.invariants = true;
            headlessOnly = true;
            continue;
        }
        if (a == "--progress" || a == "--forget-progress") {
            (a == "--progress" ? o.progress : o.forgetProgress) = true;
            continue;
        }
        if (!takesValue(a)) return "unknown option " + a;
        if (i + 1 >= argc) return "missing value after " + a;
        // Steps past the value so that the loop does not read it as an option. The next argument
        // is taken whatever it looks like, even when it begins with a dash.
        const std::string v = argv[++i];
        long long n = 0;
        if (a == "--size") {
            // For "540x960" x is 3, giving "540" and "960". "540x960x2" is refused, since toLong
            // does not accept "960x2". The range tests come after both conversions, so w and h are
            // read only once they are set.
            const size_t x = v.find('x');
            long long w, h;
            if (x == std::string::npos || !toLong(v.substr(0, x), w) ||
                !toLong(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
                return "--size takes WxH (16..8192), not '" + v + "'";
            o.start.width = static_cast<int>(w);
            o.start.height = static_cast<int>(h);
            o.sizeGiven = true;
        } else if (a == "--lang") {
            // The cast matters: isalpha is undefined for negative values, which a plain char can
            // hold for bytes above 127.
            if (v.size() != 2 || !std::isalpha(static_cast<unsigned char>(v[0])) ||
                !std::isalpha(static_cast<unsigned char>(v[1])))
                return "--lang takes a two-letter code, not '" + v + "'";
            o.start.language = v;
        } else if (a == "--clock-start") {
            if (!toLong(v, n) || n < 0 || n > kLatestClockStart)
                return "--clock-start takes milliseconds since the epoch, up to " +
                       std::to_string(kLatestClockStart) + " (year 9999)";
            o.clockStart = n;
            headlessOnly = true;
        } else if (a == "--step-ms") {
            if (!toLong(v, n) || n < 1 || n > 10000) return "--step-ms takes 1..10000";
            o.stepMs = static_cast<int>(n);
            headlessOnly = true;
        } else if (a == "--frames") {
            if (!toLong(v, n) || n < 0 || n > app::ScenarioRunner::kMaxFrames)
                return "--frames takes a count from 0 to " +
                       std::to_string(app::ScenarioRunner::kMaxFrames);
            o.frames = static_cast<int>(n);
            headlessOnly = true;
        } else if (a == "--data-dir") {
            o.dataDir = v;
        } else if (a == "--script") {
            if (v.empty()) return "--script takes a file name";
            o.script = v;
            o.scriptGiven = true;
            headlessOnly = true;
        } else if (a == "--screenshot") {
            o.screenshot = v;
            headlessOnly = true;
        } else if (a == "--state") {
            o.state = v;
            headlessOnly = true;
        } else if (a == "--res-dir") {
            if (v.empty()) return "--res-dir takes a folder";
            o.resDir = v;
        } else if (a == "--html") {
            if (v.empty()) return "--html takes a file name";
            o.html = v;
        }
    }
    // An empty html can stand for "not given" because an empty file name was refused above.
    if (!o.html.empty() && !o.progress) return "--html needs --progress";
    // At least one of the two is set when the equality is reached, so equal flags mean that both
    // were given.
    if ((o.progress || o.forgetProgress) && (o.start.headless || o.progress == o.forgetProgress))
        return "--progress and --forget-progress go alone, without --headless";
    if (headlessOnly && !o.start.headless)
        return "--clock-start, --step-ms, --frames, --script, --screenshot, --state and "
               "--invariants need --headless";
    return {};
}

int runHeadless(const Options& o)
{
    app::ScenarioRunner runner(o.stepMs);
    if (o.invariants) runner.checkInvariants();
    int code = 0;
    if (o.scriptGiven) {
        app::RunResult r = runner.runFile(o.script);
        if (!r.message.empty()) std::fprintf(stderr, "%s\n", r.message.c_str());
        // Random drivers go on after the game's own exit in a new run.
        if (o.invariants && r.exitCode == 0 && r.gameEnded && app::stopSignal() == 0)
            std::fprintf(stderr, "tallyvox: the game ended through its exit at %s:%d\n",
                         o.script.c_str(), r.line);
        code = r.exitCode;
    }
    // A script that failed keeps its own exit code: no further frames are run and no files are
    // written.
    if (code == 0) {
        // An explicit --frames wins, even 0. Otherwise a script gets no extra frames, and a run
        // without one gets 240, which is 3840 ms of fake time at the default step of 16.
        const int frames =
            o.frames >= 0 ? o.frames : (o.script.empty() ? kDefaultHeadlessFrames : 0);
        runner.frames(frames);
        // Checked before the files are written, so a broken invariant in these frames leaves no
        // screenshot or state file.
        if (!runner.invariantFailure().empty()) {
            std::fprintf(stderr, "tallyvox: %s\n", runner.invariantFailure().c_str());
            return 3;
        }
        // When the game has ended the file is skipped without a message and the exit code stays as
        // it is. The order of the tests means that shot is called only when a picture is wanted
        // and the game still runs.
        if (!o.screenshot.empty() && !runner.gameEnded() && !runner.shot(o.screenshot)) {
            std::fprintf(stderr, "tallyvox: cannot write %s\n", o.screenshot.c_str());
            code = 2;
        }
        // Tried even when the screenshot could not be written, so one bad path does not cost the
        // other file.
        if (!o.state.empty() && !runner.gameEnded() && !runner.writeState(o.state)) {
            std::fprintf(stderr, "tallyvox: cannot write %s\n", o.state.c_str());
            code = 2;
        }
    }
    return code;
}

// The resource root: --res-dir, else TALLYVOX_RES_DIR, else the search.
std::string resourceRoot(const Options& o, const char* argv0)
{
    if (!o.resDir.empty()) return app::resourceRootFor(o.resDir);
    // An empty variable counts as unset, and the search below goes on.
    if (const char* env = std::getenv("TALLYVOX_RES_DIR"); env && *env)
        return app::resourceRootFor(env);
    return app::findResourceRoot(argv0 ? argv0 : "");
}

// --progress and --forget-progress: no window, no sound, no game.
int progressCommand(const Options& o)
{
    // main sets the path from --data-dir before calling this, so both commands act on the chosen
    // folder.
    const std::string dir = engine::Files::writablePath();
    if (o.forgetProgress) return progress::forgetProgress(dir, isatty(0), stdin, stdout, stderr);
    const std::string lang =
        o.start.language.empty() ? progress::desktopLanguage() : o.start.language;
    // Keeps the first ten characters, the length of a date such as 2024-01-01. The clock is the
    // real one here, since main installs the fake one only further down.
    const std::string today = progress::localDateTime(engine::Clock::nowMs()).substr(0, 10);
    return progress::printReport(dir, o.html, lang, today, stdout, stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (std::string why = parse(argc, argv, o); !why.empty()) return usage(why);

    // The debug log is only ever switched on here; another value of the variable changes nothing.
    // The null test must come before strcmp.
    if (const char* level = std::getenv("TALLYVOX_LOG");
        o.verbose || (level && !std::strcmp(level, "debug")))
        engine::setLogDebug(true);
    // Handled before the resource search, so the report works even where no res/ folder can be
    // found.
    if (o.progress || o.forgetProgress) {
        if (!o.dataDir.empty()) engine::Files::setWritablePath(o.dataDir);
        return progressCommand(o);
    }
    o.start.resourceRoot = resourceRoot(o, argc > 0 ? argv[0] : nullptr);
    if (o.start.resourceRoot.empty()) {
        std::fprintf(stderr,
                     "tallyvox: cannot start: no res/ folder with %s found near the executable "
                     "(name one with --res-dir DIR or TALLYVOX_RES_DIR)\n",
                     app::kOurResource);
        return 1;
    }
    // Must come before the remembered size and the start, so that whatever they look up under the
    // data folder uses the chosen one.
    if (!o.dataDir.empty()) engine::Files::setWritablePath(o.dataDir);
    // Headless runs do not take the remembered size, which would make their result depend on an
    // earlier session.
    if (!o.start.headless && !o.sizeGiven) app::rememberedWindowSize(o.start.width, o.start.height);
    // Installed before app::start, so that the start-up already runs on fake time.
    if (o.start.headless) engine::Clock::setFake(o.clockStart);
    app::catchStopSignals();

    app::start(o.start);
    int code = 0;
    // Without a director there is nothing to run, and control goes straight to the failure message
    // below.
    if (engine::Director::getInstance()) {
        if (o.start.headless)
            code = runHeadless(o);
        else
            app::runWindow();
    }
    // Tested after the run as well as after a start that came to nothing; a recorded failure
    // replaces the run's own code with 1.
    if (!app::startFailure().empty()) {
        std::fprintf(stderr, "tallyvox: %s\n", app::startFailure().c_str());
        code = 1;
    }
    // Comes last, so a signal overrides every other status: SIGINT (2) gives 130 and SIGTERM (15)
    // gives 143.
    if (app::stopSignal() != 0) code = 128 + app::stopSignal();
    app::shutdown();
    return code;
}
