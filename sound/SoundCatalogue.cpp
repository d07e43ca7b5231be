// SoundCatalogue.cpp - the sound table and the start-up preload list.
#include "sound/SoundCatalogue.h"

#include <algorithm>
#include <iterator>

namespace sound {

namespace {

// Turns sound ids and start-up steps into file paths by way of two constant tables, with no state
// that changes at run time. A lookup by id is a binary search of the catalogue, so its rows must
// stay in id order; a preload step either names its file or goes through that same search. SND
// joins string literals at compile time, so SND("t0") is "mp3/t0.mp3"; its argument must be a
// literal, not a variable.
#define SND(name) "mp3/" name ".mp3"

// clang-format off
constexpr SoundEntry kCatalogue[] = {
    // Mechanics of modes 0, 1 and 2.
    {10,   11, SND("__snd__mode_0____010__pad_goes_to_pos")},
    {20,   12, SND("__snd__mode_0____020__ball_goes_to_fall_pos")},
    {30,   12, SND("__snd__mode_0____030__ball_falls_down")},
    {40,   13, SND("__snd__mode_0____040__press_pushes_ball_right")},
    {50,   26, SND("__snd__mode_0____050__press_pushes_ball_right_short_then_back_preventing_digit_fall_down")},
    {60,   13, SND("__snd__mode_0____060__press_goes_back_to_left")},
    {65,   25, SND("__snd__mode_01___065__digit_falls_down")},
    {70,   12, SND("__snd__mode_0____070__press_rises")},
    {80,   30, SND("__snd__mode_0____080__tips_mode_selected_next_digit_color")},
    {90,   28, SND("__snd__mode_0____090__digit_goes_back_from_pad_to_its_pos")},
    // Ids 100 and 110 play the files numbered 110 and 100: keep the crossing.
    {100,  11, SND("__snd__mode_0____110__pad_goes_1_step_right")},
    {110,  11, SND("__snd__mode_0____100__pad_goes_1_step_up")},
    {120,  27, SND("__snd__mode_01___120__pad_changes_color_to_white")},
    {130,  31, SND("__snd__mode_01___130__balls_flyes_right_up")},
    {140,  29, SND("__snd__mode_01___140__digit_flyes_up_to_end_pos")},
    {150,  12, SND("__snd__mode_012__150__balls_flyes_up_to_end_pos")},
    {160,  32, SND("__snd__mode_012__160__ball_changes_its_color_to_gray")},
    {171,  33, SND("__snd__mode_01___170__ball_appears_after_gray_The_end_1")},
    {172,  33, SND("__snd__mode_01___170__ball_appears_after_gray_The_end_2")},
    {1010, 12, SND("__snd__mode_12___010__balls_goes_to_fall_pos")},
    {1020,  4, SND("__snd__mode_1____020__selected_digit_color_by_tip")},
    {1030, 13, SND("__snd__mode_1____030__press_pushes_left")},
    {1040, 12, SND("__snd__mode_1____040__balls_been_pushed_by_press")},
    {1050, 12, SND("__snd__mode_1____050__balls_falls_down")},
    {1053, 39, SND("__snd__mode_1____053__balls_hits")},
    {1055, 12, SND("__snd__mode_1____055__balls_springs_out")},
    {1060, 14, SND("__snd__mode_1____060__digit_pushed_on_pad")},
    {1080, 13, SND("__snd__mode_1____080__press_goes_back_to_right")},
    {2020, 34, SND("__snd__mode_2____020__balls_falls_down_before_fist_line")},
    {2030, 35, SND("__snd__mode_2____030__last_ball_jumps_up")},
    {2040, 36, SND("__snd__mode_2____040__last_ball_hits__good")},
    {2050, 36, SND("__snd__mode_2____050__last_ball_hits__bad")},
    {2065, 38, SND("t0"), nullptr, Pick::Rotate},
    // Screens, buttons, photo and results.
    {2090, 38, SND("t2")},
    {2091, 47, SND("__snd__ticking")},
    {7010, 43, SND("__snd__Statistics_show_bgn")},
    {7020, 43, SND("__snd__Statistics_hide_bgn")},
    {7030, 42, SND("__snd__Statistics_clean_choosen")},
    {8000,  3, SND("__snd__mode_changes_to_0")},
    {8010,  3, SND("__snd__mode_changes_to_1")},
    {8020,  3, SND("__snd__mode_changes_to_2")},
    {8025,  3, SND("__snd__mode_changes_from_2_to_01")},
    {8030,  3, SND("__snd__mode_changes_to_3")},
    {8040,  3, SND("__snd__mode_changes_to_4")},
    {8310, 42, SND("__snd__click_on_Equal")},
    {8320, 42, SND("__snd__click_on_Arrow")},
    {8510, 37, SND("__snd__bonus_color_touch__get")},
    {8520, 37, SND("__snd__bonus_color_touch__lost_used")},
    {8610, 37, SND("__snd__bonus_color_move___get")},
    {8612, 37, SND("__snd__bonus_color_move___lost_used")},
    {9010, 45, SND("__snd__mode_012__010__on_win__long")},
    {9020, 45, SND("__snd__mode_012__010__on_loose__long1"),
               SND("__snd__mode_012__010__on_loose__long2"), Pick::Random},
    {9030,  1, SND("__snd__mode_34___010__on_win")},
    {9040,  1, SND("__snd__mode_34___010__on_loose")},
    {9050, 44, SND("smex1"), SND("smex2"), Pick::Random},
    {9060, 44, SND("4ix1"), SND("4ix2"), Pick::Random},
    {9110, 41, SND("__snd__new_game_switched_to_digit")},
    {9115, 40, SND("__snd__new_game_selected_digit")},
    {9120, 41, SND("__snd__new_game_switched_to_sum")},
    {9125, 40, SND("__snd__new_game_selected_sum")},
    {9400,  2, SND("__snd__digit_some_choosed")},
    {9910, 46, SND("__snd__falling_boxes_sound")},
};

// A preload step names a file, or a catalogue id whose file it loads, or
// (step 62) nothing.
struct PreloadStep {
    // When set, this wins over id, so a step can load a file that has no catalogue row, as step 48
    // does.
    const char* file = nullptr;
    // Read only when file is null. The default 0 matches no row, since the ids start at 10, and so
    // stands for "load nothing".
    int id = 0;
};

// A row's position is its step number, so inserting one shifts every later step and the ranges
// noted beside them. Surplus rows do not compile, but a shortfall does: the remaining steps would
// be filled with the defaults and load nothing. Steps given by id load only the row's first file,
// which is why both files of the smex and 4ix pairs are named outright in steps 63 to 66.
constexpr PreloadStep kPreload[kPreloadSteps] = {
    {SND("t")}, {SND("__snd__mode_34___010__on_win")}, {SND("__snd__mode_34___010__on_loose")},
    {SND("t")}, {SND("__snd__new_game_selected_digit")}, {SND("__snd__new_game_selected_sum")},
    {SND("__snd__new_game_switched_to_digit")}, {SND("__snd__new_game_switched_to_sum")},
    {SND("t")}, {SND("t")}, {SND("__snd__digit_some_choosed")},
    {SND("__snd__mode_changes_from_2_to_01")},
    // 12..16
    {SND("__snd__mode_changes_to_0")}, {SND("__snd__mode_changes_to_1")},
    {SND("__snd__mode_changes_to_2")}, {SND("__snd__mode_changes_to_3")},
    {SND("__snd__mode_changes_to_4")},
    // 17..35
    {nullptr, 10}, {nullptr, 20}, {nullptr, 30}, {nullptr, 40}, {nullptr, 50}, {nullptr, 60},
    {nullptr, 65}, {nullptr, 70}, {nullptr, 80}, {nullptr, 90}, {nullptr, 100}, {nullptr, 110},
    {nullptr, 120}, {nullptr, 130}, {nullptr, 140}, {nullptr, 150}, {nullptr, 160},
    {nullptr, 171}, {nullptr, 172},
    // 36..47
    {nullptr, 1010}, {nullptr, 1020}, {nullptr, 1030}, {nullptr, 1040}, {nullptr, 1050},
    {nullptr, 1055}, {nullptr, 1060}, {nullptr, 1080},
    {nullptr, 2020}, {nullptr, 2030}, {nullptr, 2040}, {nullptr, 2050},
    // 48..51
    {SND("__snd__mode_2____065__digit_changes_color_to_proper")},
    {SND("t0")}, {SND("t1")}, {SND("t2")},
    // 52..61
    {nullptr, 8510}, {nullptr, 8520}, {nullptr, 8610}, {nullptr, 8612}, {nullptr, 1053},
    {nullptr, 7010}, {nullptr, 7020}, {nullptr, 7030}, {nullptr, 8310}, {nullptr, 8320},
    // 62 loads nothing.
    {nullptr, 0},
    // 63..67
    {SND("smex1")}, {SND("smex2")}, {SND("4ix1")}, {SND("4ix2")},
    {SND("__snd__falling_boxes_sound")},
};
// clang-format on

#undef SND

// A row out of order stops the build instead of making some ids unfindable at run time. Equal ids
// pass this check, and findSound would then return the first of them, so keep ids unique when
// adding rows.
static_assert(std::is_sorted(std::begin(kCatalogue), std::end(kCatalogue),
                             [](const SoundEntry& a, const SoundEntry& b) { return a.id < b.id; }),
              "findSound searches the catalogue by id");

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const SoundEntry> catalogue() { return kCatalogue; }

// The pointer leads into the static table: callers neither free it nor need to copy the row. On
// null f_playSound returns before it cuts any group, so an unknown id leaves running sounds alone.
const SoundEntry* findSound(int id)
{
    // Finds the first row whose id is not below the one asked for: 1053 gives its own row, while
    // 1054, which has none, gives the row of 1055.
    auto it = std::lower_bound(std::begin(kCatalogue), std::end(kCatalogue), id,
                               [](const SoundEntry& e, int v) { return e.id < v; });
    // The end test must come first: an id above 9910 yields the end position, which may not be
    // dereferenced. The equality test then turns a near miss, such as 1054 landing on 1055, into
    // null.
    return it != std::end(kCatalogue) && it->id == id ? &*it : nullptr;
}

// An empty result means there is nothing to load; f_preloadSounds then skips the audio call for
// that step.
std::string preloadFile(int step)
{
    // Guards the array index for every caller, though f_preloadSounds tests the same range itself;
    // 68 is the first step refused.
    if (step < 0 || step >= kPreloadSteps) return {};
    const PreloadStep& s = kPreload[step];
    if (s.file) return s.file;
    // Going through the catalogue keeps preloading in line with what f_playSound plays: step 27
    // holds id 100 and so loads the file numbered 110.
    const SoundEntry* e = findSound(s.id);
    // Step 62 ends here with id 0, finds no row and gives the empty string. An id missing from the
    // catalogue would be passed over just as silently.
    return e ? e->file : std::string{};
}

}  // namespace sound
