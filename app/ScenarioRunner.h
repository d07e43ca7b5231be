// ScenarioRunner.h - drives a started game frame by frame on the fake clock:
// scripts of touches, keys, waits, screenshots, state dumps and checks.
//
// Script language, one command a line; a '#' that starts a word starts a
// comment (a '#' inside a file name is kept):
//   frames N            run N frames
//   wait MS             run frames until MS of fake time have passed
//   down|move|up X Y    a finger at window points from the top-left
//   tap X Y             down, one frame, up, one frame
//   down|up|tap NAME    the same at the centre of a named node handle
//                       ("m_btn_tip", "m_btn_digit[3]"); it must be visible
//   poke NAME           tap NAME when it exists and is visible, else one
//                       frame (random input drivers cannot know what shows)
//   key back            the back key (code 6)
//   keydown|keyup KEY   a key held or let go: 1..9, kp1..kp9 (a digit button,
//                       as a finger), escape, backspace (back), f11 (full screen)
//   resize W H          the window becomes W x H pixels
//   background, foreground
//   shot FILE           saves the next frame as PNG
//   state FILE          writes the state dump (JSON)
//   set FIELD VALUE     sets a field of the state dump (headless only)
//   expect FIELD VALUE  fails unless the field holds VALUE (floats within 1e-4)
// Counts are bounded (frames up to 10 million, waits up to 10 days of fake
// time); a script file must be a regular file of at most 4 MiB.
// Exit codes: 0 done (also when the game ends during the script), 1 a failed
// expect, 2 an unknown command or a bad argument (message names the line),
// 3 a broken invariant (with checkInvariants, see Invariants.h).
//
//   app::ScenarioRunner run(16);
//   app::RunResult r = run.runScript("frames 200\nexpect m_stage 3\n");
#pragma once

#include "app/Invariants.h"

#include <cstdint>
#include <memory>
#include <string>

namespace app {

struct RunResult {
    int exitCode = 0;  // 0, 1 or 2 as above
    int line = 0;      // the script line that stopped the run; 0 when none did
    bool gameEnded = false;
    std::string message;  // empty when all went well
};

class ScenarioRunner {
public:
    // stepMs: fake time per frame (at least 1).
    explicit ScenarioRunner(int stepMs = 16);

    // One frame: the fake clock moves by stepMs, then the director draws a
    // frame. False (and nothing done) once the game has ended.
    bool frame();
    // Up to n frames; false when the game ended on the way.
    bool frames(int n);
    // Frames until ms of fake time have passed.
    bool waitMs(int64_t ms);
    // True once the game has ended (exit states, failed build, closed window).
    bool gameEnded() const;

    // Runs a script; `name` prefixes messages ("scenario.txt:3: ...").
    RunResult runScript(const std::string& script, const std::string& name = "script");
    // Reads and runs a script file; exit code 2 when it cannot be read.
    RunResult runFile(const std::string& path);

    // Saves the next frame as PNG; false when it cannot be written.
    bool shot(const std::string& path);
    // Writes the state dump; false when it cannot be written.
    bool writeState(const std::string& path);

    int stepMs() const { return m_stepMs; }

    static constexpr long long kMaxFrames = 10'000'000;
    static constexpr long long kMaxWaitMs = 10LL * 24 * 3600 * 1000;
    static constexpr long long kMaxScriptBytes = 4 << 20;

    // Checks the invariants after every frame from now on; a broken one ends
    // the run (gameEnded() turns true) with invariantFailure() saying which.
    void checkInvariants();
    const std::string& invariantFailure() const { return m_invariantFailure; }

private:
    RunResult runLine(const std::string& line, int number, const std::string& name);
    void input();
    int m_stepMs;
    std::shared_ptr<Invariants> m_invariants;  // null: no checks
    std::string m_invariantFailure;
};

}  // namespace app
