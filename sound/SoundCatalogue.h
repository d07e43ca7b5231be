// SoundCatalogue.h - every sound effect by id: its file and its group.
//
// Callers never name files; they play ids (f_playSound). A group is a slot
// that holds one running sound, so fast repetitions cut each other off.
// The table is plain data so tests and resource checks can walk it.
#pragma once

#include <span>
#include <string>

namespace sound {

// How a row picks its file.
enum class Pick {
    One,     // always `file`
    Random,  // an even rand() picks `file` (ends in 1), an odd one `alt` (ends in 2)
    Rotate,  // t0, t1, t2, t0, ... by HelloWorld::m_digit_color_sound_turn
};

struct SoundEntry {
    int id;
    int group;         // 1..49
    const char* file;  // under the resource root, "mp3/..."
    const char* alt = nullptr;
    Pick pick = Pick::One;
};

inline constexpr int kGroupCount = 50;
// Groups 0..24 belong to the play scene; f_stop_Sound_group(0) cuts them.
inline constexpr int kSceneGroups = 25;
// The three files id 2065 walks through.
inline constexpr const char* kRotationFiles[3] = {"mp3/t0.mp3", "mp3/t1.mp3", "mp3/t2.mp3"};
// Played once at scene construction, outside every group.
inline constexpr const char* kStartSound = "mp3/__snd__the_game_very_start.mp3";

// The whole catalogue, in id order.
std::span<const SoundEntry> catalogue();
// The row of id, or null when the id plays nothing.
const SoundEntry* findSound(int id);

// Start-up preloads one file per frame, steps 0 to 67.
inline constexpr int kPreloadSteps = 68;
// The file of a preload step ("mp3/..."); empty for step 62 and for steps
// outside 0..67.
std::string preloadFile(int step);

}  // namespace sound
