// ScenarioRunner.cpp - the headless scenario runner: frames on the fake
// clock, injected input, screenshots, state dumps and checks.
#include "app/ScenarioRunner.h"

#include "app/App.h"
#include "app/StateDump.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Touch.h"
#include "game/HelloWorld.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace app {

namespace {

// The mouse is finger 0; scripts drive one finger.
constexpr int kFinger = 0;

// Splits on any white space, which includes the '\r' of a CRLF script, so no word carries one. A
// blank line gives an empty vector.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The rest of the line after the first `skip` words (a label's text may hold spaces).
std::string restAfter(const std::string& line, int skip)
{
    // Each round steps over the blanks before a word and then over the word itself. For "set m_x
    // a b " with skip 2, i ends on the blank after m_x, and the result is "a b", inner spacing
    // kept.
    size_t i = 0;
    for (int k = 0; k < skip; ++k) {
        i = line.find_first_not_of(" \t", i);
        i = line.find_first_of(" \t", i);
        if (i == std::string::npos) return {};
    }
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos) return {};
    size_t e = line.find_last_not_of(" \t\r");
    return line.substr(i, e - i + 1);
}

// The whole string must be a number: "12x", "+5", "1.5", an empty string and a value too large for
// long long all return false.
bool toInt(const std::string& s, long long& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool toPoint(const std::string& xs, const std::string& ys, engine::Vec2& out)
{
    long long x, y;
    if (!toInt(xs, x) || !toInt(ys, y)) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// The key code of a key name of the keydown / keyup commands; 0 for none.
// The keypad's digits are the same keys to the game as the top row's.
int keyNamed(const std::string& name)
{
    // The length test keeps "12" from passing as key 1, and 0 is left out because the digit keys
    // run from 1 to 9.
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
        return engine::digitKey(name[0] - '0');
    if (name.size() == 3 && name.rfind("kp", 0) == 0 && name[2] >= '1' && name[2] <= '9')
        return engine::digitKey(name[2] - '0');
    if (name == "escape" || name == "backspace") return engine::kKeyBack;
    if (name == "f11") return engine::kKeyFullscreen;
    // 0 doubles as the error value, which runLine turns into a message.
    return 0;
}

// Only a '#' at the start of a word cuts the line: "shot a#1.png # end" becomes "shot a#1.png ".
std::string stripComment(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

}  // namespace

// The step is raised to at least 1 because waitMs adds it on each round; with a step of 0 its loop
// would never reach ms.
ScenarioRunner::ScenarioRunner(int stepMs) : m_stepMs(std::max(1, stepMs)) {}

bool ScenarioRunner::gameEnded() const
{
    // A recorded invariant failure counts as an end, so every loop built on frame() stops at it
    // without a test of its own.
    if (stopSignal() != 0 || !m_invariantFailure.empty()) return true;
    engine::Director* d = engine::Director::getInstance();
    return !d || d->hasEnded();
}

void ScenarioRunner::checkInvariants()
{
    m_invariants = std::make_shared<Invariants>();
    // Starts the quiet time at the present clock, so a sequence already under way gets the full
    // limit from here.
    m_invariants->input(engine::Clock::nowMs());
}

void ScenarioRunner::input()
{
    if (m_invariants) m_invariants->input(engine::Clock::nowMs());
}

bool ScenarioRunner::frame()
{
    // This guard also ensures that the director used below exists, since gameEnded() is true
    // without one.
    if (gameEnded()) return false;
    // The clock moves before the step, so the game sees the new time within the frame. A real
    // clock is left to run by itself.
    if (engine::Clock::isFake()) engine::Clock::advance(m_stepMs);
    engine::Director::getInstance()->stepFrame(m_stepMs / 1000.0f);
    // Checked after the step, so even the frame in which the game ends is examined. The first
    // failure is kept and not overwritten by later ones.
    if (m_invariants && m_invariantFailure.empty())
        m_invariantFailure = m_invariants->check(engine::Clock::nowMs());
    return !gameEnded();
}

bool ScenarioRunner::frames(int n)
{
    for (int i = 0; i < n; ++i)
        if (!frame()) return false;
    return !gameEnded();
}

bool ScenarioRunner::waitMs(int64_t ms)
{
    // Whole frames only, rounded up: with a step of 16, wait 100 runs 7 frames and moves the clock
    // by 112 ms. Zero runs none.
    for (int64_t passed = 0; passed < ms; passed += m_stepMs)
        if (!frame()) return false;
    return !gameEnded();
}

bool ScenarioRunner::shot(const std::string& path)
{
    // The result is ignored on purpose of the next lines: a game that ended can still be captured
    // as long as its director exists.
    frame();
    engine::Director* d = engine::Director::getInstance();
    return d && d->captureFrame().savePng(path);
}

bool ScenarioRunner::writeState(const std::string& path)
{
    if (!gp_this) return false;
    std::ofstream out(path);
    out << stateDump(*gp_this).dump(2) << '\n';
    return static_cast<bool>(out);
}

RunResult ScenarioRunner::runFile(const std::string& path)
{
    // Only a plain file of sensible size: a FIFO would block, a device never end.
    std::error_code ec;
    // The status follows symbolic links, so a link to a regular file is accepted.
    const auto status = std::filesystem::status(path, ec);
    if (path.empty() || ec || !std::filesystem::is_regular_file(status))
        return {2, 0, false, "'" + path + "': the script is not a readable regular file"};
    // The size is checked before the buffer is allocated, which bounds the memory a script can
    // take. Exactly 4 MiB still passes.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > static_cast<uintmax_t>(kMaxScriptBytes))
        return {2, 0, false,
                path + ": the script is over " + std::to_string(kMaxScriptBytes >> 20) + " MiB"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {2, 0, false, path + ": cannot read the script"};
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The file may have become shorter since its size was taken; the text is cut to the bytes
    // really read, so no zero bytes reach the parser.
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return runScript(text, path);
}

RunResult ScenarioRunner::runScript(const std::string& script, const std::string& name)
{
    std::istringstream in(script);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Reached with the game over only if it ended outside a command that reports it, for
        // instance before the first line. The line is then counted but not run.
        if (gameEnded()) break;
        RunResult r = runLine(line, number, name);
        // Tested before r is looked at: a broken invariant makes gameEnded() true, so r would
        // otherwise pass for a normal end with exit code 0.
        if (!m_invariantFailure.empty())
            return {3, number, false,
                    name + ":" + std::to_string(number) + ": " + m_invariantFailure};
        if (r.exitCode != 0 || r.gameEnded) return r;
    }
    if (!m_invariantFailure.empty()) return {3, number, false, name + ": " + m_invariantFailure};
    return {0, gameEnded() ? number : 0, gameEnded(), {}};
}

RunResult ScenarioRunner::runLine(const std::string& rawLine, int number, const std::string& name)
{
    const std::string line = stripComment(rawLine);
    const std::vector<std::string> w = words(line);
    // Blank and comment-only lines succeed without running a frame.
    if (w.empty()) return {};
    const std::string& cmd = w[0];
    const std::string where = name + ":" + std::to_string(number) + ": ";
    auto error = [&](const std::string& what) { return RunResult{2, number, false, where + what}; };
    // Reports success, and names the line only when the game ended during it; runScript stops on
    // that flag.
    auto done = [&] {
        RunResult r;
        r.gameEnded = gameEnded();
        r.line = r.gameEnded ? number : 0;
        return r;
    };
    engine::Director* d = engine::Director::getInstance();
    const size_t n = w.size();
    // The frame between the two touches lets the game see the finger held. If that frame ends the
    // game, the release is skipped, as there is nothing left to receive it.
    auto tapAt = [&](engine::Vec2 p) {
        d->injectTouchDown(kFinger, p);
        if (frame()) {
            d->injectTouchUp(kFinger, p);
            frame();
        }
    };

    if (cmd == "frames" || cmd == "wait") {
        long long v;
        const long long most = cmd == "frames" ? kMaxFrames : kMaxWaitMs;
        // The bound also makes the cast to int below lossless, since kMaxFrames fits an int.
        if (n != 2 || !toInt(w[1], v) || v < 0 || v > most)
            return error(cmd + " takes one count from 0 to " + std::to_string(most));
        if (cmd == "frames")
            frames(static_cast<int>(v));
        else
            waitMs(v);
        return done();
    }

    if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
        engine::Vec2 p;
        // Three words mean coordinates and two mean a node name. A move has no named form.
        if (n == 3) {
            if (!toPoint(w[1], w[2], p))
                return error(cmd + ": bad point '" + w[1] + " " + w[2] + "'");
        } else if (n == 2 && cmd != "move") {
            bool known = false;
            engine::Node* node = gp_this ? namedNode(*gp_this, w[1], &known) : nullptr;
            if (!known) return error(cmd + ": no node handle named '" + w[1] + "'");
            if (!node) return error(cmd + ": '" + w[1] + "' does not exist");
            if (!isShownOnScreen(node)) return error(cmd + ": '" + w[1] + "' is not visible");
            // The centre is worked out when the command runs, so an "up NAME" follows a node that
            // moved since its "down NAME".
            p = screenCentre(node);
        } else {
            return error(cmd + " takes X Y" + (cmd == "move" ? "" : " or a node name"));
        }
        // Called only after the arguments are accepted, so a refused command does not restart the
        // quiet time. Of these commands only tap runs frames.
        input();
        if (cmd == "down") d->injectTouchDown(kFinger, p);
        if (cmd == "move") d->injectTouchMove(kFinger, p);
        if (cmd == "up") d->injectTouchUp(kFinger, p);
        if (cmd == "tap") tapAt(p);
        return done();
    }

    if (cmd == "poke") {
        if (n != 2) return error("poke takes a node name");
        bool known = false;
        engine::Node* node = gp_this ? namedNode(*gp_this, w[1], &known) : nullptr;
        if (gp_this && !known) return error("poke: no node handle named '" + w[1] + "'");
        // A missing or hidden node still costs one frame, so a driver made only of pokes keeps the
        // game moving.
        if (!node || !isShownOnScreen(node)) {
            frame();
            return done();
        }
        input();
        tapAt(screenCentre(node));
        return done();
    }

    if (cmd == "key") {
        if (n != 2 || w[1] != "back") return error("key takes 'back'");
        input();
        // Only the release is sent, without a press before it.
        d->injectKeyReleased(engine::kKeyBack);
        return done();
    }

    if (cmd == "keydown" || cmd == "keyup") {
        const int code = n == 2 ? keyNamed(w[1]) : 0;
        if (code == 0) return error(cmd + " takes 1..9, kp1..kp9, escape, backspace or f11");
        if (cmd == "keydown")
            d->injectKeyPressed(code);
        else
            d->injectKeyReleased(code);
        return done();
    }

    if (cmd == "resize") {
        long long rw, rh;
        if (n != 3 || !toInt(w[1], rw) || !toInt(w[2], rh) || rw < 1 || rh < 1 || rw > 16384 ||
            rh > 16384)
            return error("resize takes W H in pixels (1..16384)");
        input();
        d->injectResize(static_cast<int>(rw), static_cast<int>(rh));
        return done();
    }

    if (cmd == "background" || cmd == "foreground") {
        if (n != 1) return error(cmd + " takes no argument");
        input();
        if (cmd == "background")
            d->injectBackground();
        else
            d->injectForeground();
        return done();
    }

    if (cmd == "shot" || cmd == "state") {
        if (n != 2) return error(cmd + " takes one file name");
        const bool ok = cmd == "shot" ? shot(w[1]) : writeState(w[1]);
        // A failure once the game is over is not an error, since the state may have nothing left
        // to be read from.
        if (!ok && !gameEnded()) return error(cmd + ": cannot write '" + w[1] + "'");
        return done();
    }

    if (cmd == "set" || cmd == "expect") {
        if (n < 3) return error(cmd + " takes FIELD VALUE");
        if (!gp_this) return error(cmd + ": the game is not running");
        // Taken from the line and not from the words, so a value of several words keeps its inner
        // spacing.
        const std::string value = restAfter(line, 2);
        if (cmd == "set") {
            if (!d->isHeadless()) return error("set works in headless runs only");
            // The stage moves only with the start-up: a scene taken back to
            // an earlier stage would be built again over itself.
            if (w[1] == "m_stage" && value != std::to_string(gp_this->m_stage) &&
                value.find_first_not_of("0123456789") == std::string::npos)
                return error("set: m_stage follows the start-up (it is " +
                             std::to_string(gp_this->m_stage) + ")");
            // A set counts as input, so a script that changes m_anim_step gets a fresh quiet
            // period.
            input();
            // Each case returns, so the lines after this block serve expect alone.
            switch (setState(*gp_this, w[1], value)) {
                case SetResult::Ok:
                    return done();
                case SetResult::UnknownField:
                    return error("set: unknown field '" + w[1] + "'");
                case SetResult::BadValue:
                    return error("set: bad value '" + value + "' for " + w[1]);
                case SetResult::ReadOnly:
                    return error("set: '" + w[1] + "' is read-only");
            }
        }
        const StateValue v = stateValue(*gp_this, w[1]);
        if (!v.found) return error("expect: unknown field '" + w[1] + "'");
        // A mismatch is exit code 1, apart from the 2 of a malformed command, and the message
        // shows the value held.
        if (!stateMatches(v, value))
            return {1, number, false,
                    where + "expect " + w[1] + " " + value + ": it holds " + v.value.dump()};
        return {};
    }

    return error("unknown command '" + cmd + "'");
}

}  // namespace app
