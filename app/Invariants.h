// Invariants.h - what must hold on every frame of any run, checked by the
// scenario runner when asked (--invariants; the monkey and the resource
// checks use it):
//   - the start-up finishes (the options button shows) within 600 frames;
//   - a sequence (m_anim_step != 0) ends within 60 s of fake time without input;
//   - once built, every digit 1..9 has a button;
//   - no node in the scene has a NaN or infinite position;
//   - the game ends only through its own exit (g_exiting set).
#pragma once

#include <cstdint>
#include <string>

namespace app {

class Invariants {
public:
    static constexpr int kStartUpFrames = 600;
    static constexpr int64_t kSequenceMs = 60000;

    // Input reached the game at fake time nowMs (touches, keys, resizes,
    // background and foreground, set).
    void input(int64_t nowMs);
    // After each frame; the broken invariant, or empty when all hold.
    std::string check(int64_t nowMs);

private:
    int m_frames = 0;           // frames run in the foreground
    bool m_started = false;     // the start-up finished
    int64_t m_quietSince = -1;  // the last input, or the last frame with no sequence
};

}  // namespace app
