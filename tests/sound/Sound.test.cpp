// Sound.test.cpp - sounds by id: the catalogue, the group and stop rules,
// the sound-off rule, id 2065's rotation, the mode-change sound, the
// start-up preload steps and the sound button. Checked through the audio
// engine's play log.
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "sound/SoundCatalogue.h"
#include "tests/support/GameFixture.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Audio::LogEntry;

// The helpers work from the engine's play log and the game's m_sound_group_ids table. A test plays
// an id, keeps the audio id that play() returns, then looks for that number in a group slot or
// among the logged stops.
class SoundTest : public GameFixture {
protected:
    void SetUp() override
    {
        // The base set-up must come first, because game() and gp_this are used right after it. If
        // the ASSERT below fails, SetUp returns early and GoogleTest skips the test body.
        GameFixture::SetUp();
        // The scene is enough; no frame runs while a test plays.
        ASSERT_TRUE(runUntil([] { return gp_this->m_stage == 3; }));
        quiet();
    }

    // Sound on, no touch, every group empty, an empty log.
    void quiet()
    {
        // The slots are zeroed directly instead of through f_stop_Sound_group, so earlier sounds
        // are forgotten without a stop being logged. The rotation counter m_digit_color_sound_turn
        // is not reset here, so a test that depends on it must set it itself.
        HelloWorld& g = game();
        g.m_sound_on = 1;
        // With this flag at 1, stopping group 0 cuts everything in one go instead of group by
        // group, so tests of single cuts need it at 0.
        g.m_touch_began = 0;
        std::fill(std::begin(g.m_sound_group_ids), std::end(g.m_sound_group_ids), 0);
        engine::Audio::clearLog();
    }

    // Returns copies in log order, so the result stays valid after a later clearLog().
    static std::vector<LogEntry> entries(LogEntry::Kind kind)
    {
        std::vector<LogEntry> out;
        for (const LogEntry& e : engine::Audio::playLog())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    // Holds single stops only, in the order they happened. A StopAll is a separate kind of entry
    // and adds nothing here.
    static std::vector<int> stoppedIds()
    {
        std::vector<int> ids;
        for (const LogEntry& e : entries(LogEntry::Stop)) ids.push_back(e.id);
        return ids;
    }

    // Plays id and returns the audio id it started (0 when nothing played).
    int play(int id)
    {
        // Counting plays before and after tells a silent call from a real one. With two plays
        // already logged, a silent third call leaves the count at 2 and returns 0, where just
        // reading the last entry would return the id of the older sound.
        const size_t before = entries(LogEntry::Play).size();
        game().f_playSound(id);
        const auto plays = entries(LogEntry::Play);
        return plays.size() > before ? plays.back().id : 0;
    }
    // Returns the full path, with "mp3/" in front, or an empty string when the log holds no play.
    static std::string lastPlayedFile()
    {
        const auto plays = entries(LogEntry::Play);
        return plays.empty() ? std::string() : plays.back().file;
    }
};

// ----- the catalogue -----------------------------------------------------------

struct Row {
    int id;
    // Index into m_sound_group_ids, the slot that must hold the audio id after the play.
    int group;
    const char* file;      // without "mp3/"
    // An empty string, not null, marks a row with one file; the test reads the first character
    // through *row.alt.
    const char* alt = "";  // the second file of a random row
};

// Adjacent string literals join at compile time, so F("t2") becomes "t2.mp3". The "mp3/" folder is
// put in front later, where the expected path is built.
#define F(name) name ".mp3"
// clang-format off
const Row kRows[] = {
    {10, 11, F("__snd__mode_0____010__pad_goes_to_pos")},
    {20, 12, F("__snd__mode_0____020__ball_goes_to_fall_pos")},
    {30, 12, F("__snd__mode_0____030__ball_falls_down")},
    {40, 13, F("__snd__mode_0____040__press_pushes_ball_right")},
    {50, 26, F("__snd__mode_0____050__press_pushes_ball_right_short_then_back_preventing_digit_fall_down")},
    {60, 13, F("__snd__mode_0____060__press_goes_back_to_left")},
    {65, 25, F("__snd__mode_01___065__digit_falls_down")},
    {70, 12, F("__snd__mode_0____070__press_rises")},
    {80, 30, F("__snd__mode_0____080__tips_mode_selected_next_digit_color")},
    {90, 28, F("__snd__mode_0____090__digit_goes_back_from_pad_to_its_pos")},
    {100, 11, F("__snd__mode_0____110__pad_goes_1_step_right")},
    {110, 11, F("__snd__mode_0____100__pad_goes_1_step_up")},
    {120, 27, F("__snd__mode_01___120__pad_changes_color_to_white")},
    {130, 31, F("__snd__mode_01___130__balls_flyes_right_up")},
    {140, 29, F("__snd__mode_01___140__digit_flyes_up_to_end_pos")},
    {150, 12, F("__snd__mode_012__150__balls_flyes_up_to_end_pos")},
    {160, 32, F("__snd__mode_012__160__ball_changes_its_color_to_gray")},
    {171, 33, F("__snd__mode_01___170__ball_appears_after_gray_The_end_1")},
    {172, 33, F("__snd__mode_01___170__ball_appears_after_gray_The_end_2")},
    {1010, 12, F("__snd__mode_12___010__balls_goes_to_fall_pos")},
    {1020, 4, F("__snd__mode_1____020__selected_digit_color_by_tip")},
    {1030, 13, F("__snd__mode_1____030__press_pushes_left")},
    {1040, 12, F("__snd__mode_1____040__balls_been_pushed_by_press")},
    {1050, 12, F("__snd__mode_1____050__balls_falls_down")},
    {1053, 39, F("__snd__mode_1____053__balls_hits")},
    {1055, 12, F("__snd__mode_1____055__balls_springs_out")},
    {1060, 14, F("__snd__mode_1____060__digit_pushed_on_pad")},
    {1080, 13, F("__snd__mode_1____080__press_goes_back_to_right")},
    {2020, 34, F("__snd__mode_2____020__balls_falls_down_before_fist_line")},
    {2030, 35, F("__snd__mode_2____030__last_ball_jumps_up")},
    {2040, 36, F("__snd__mode_2____040__last_ball_hits__good")},
    {2050, 36, F("__snd__mode_2____050__last_ball_hits__bad")},
    {2090, 38, F("t2")},
    {2091, 47, F("__snd__ticking")},
    {7010, 43, F("__snd__Statistics_show_bgn")},
    {7020, 43, F("__snd__Statistics_hide_bgn")},
    {7030, 42, F("__snd__Statistics_clean_choosen")},
    {8000, 3, F("__snd__mode_changes_to_0")},
    {8010, 3, F("__snd__mode_changes_to_1")},
    {8020, 3, F("__snd__mode_changes_to_2")},
    {8025, 3, F("__snd__mode_changes_from_2_to_01")},
    {8030, 3, F("__snd__mode_changes_to_3")},
    {8040, 3, F("__snd__mode_changes_to_4")},
    {8310, 42, F("__snd__click_on_Equal")},
    {8320, 42, F("__snd__click_on_Arrow")},
    {8510, 37, F("__snd__bonus_color_touch__get")},
    {8520, 37, F("__snd__bonus_color_touch__lost_used")},
    {8610, 37, F("__snd__bonus_color_move___get")},
    {8612, 37, F("__snd__bonus_color_move___lost_used")},
    {9010, 45, F("__snd__mode_012__010__on_win__long")},
    {9020, 45, F("__snd__mode_012__010__on_loose__long1"), F("__snd__mode_012__010__on_loose__long2")},
    {9030, 1, F("__snd__mode_34___010__on_win")},
    {9040, 1, F("__snd__mode_34___010__on_loose")},
    {9050, 44, F("smex1"), F("smex2")},
    {9060, 44, F("4ix1"), F("4ix2")},
    {9110, 41, F("__snd__new_game_switched_to_digit")},
    {9115, 40, F("__snd__new_game_selected_digit")},
    {9120, 41, F("__snd__new_game_switched_to_sum")},
    {9125, 40, F("__snd__new_game_selected_sum")},
    {9400, 2, F("__snd__digit_some_choosed")},
    {9910, 46, F("__snd__falling_boxes_sound")},
};
// clang-format on
#undef F

// Every id plays its file (an even draw the file ending in 1, an odd one the
// file ending in 2) into its group: stopping that group stops it.
TEST_F(SoundTest, EveryIdPlaysItsFileIntoItsGroup)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE("id " + std::to_string(row.id));
        // A row with two files is tried with four seeds; a row with one file leaves the loop after
        // the first.
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            quiet();
            // Seeding, drawing once and seeding again with the same number lets the test know the
            // draw that f_playSound is about to get. This holds as long as the file choice is the
            // first std::rand() call after the seeding. The expected file is worked out this way
            // because rand() sequences differ between C libraries.
            std::srand(seed);
            const bool even = std::rand() % 2 == 0;
            std::srand(seed);
            const int audio = play(row.id);
            ASSERT_NE(audio, 0);
            const std::string want = *row.alt && !even ? row.alt : row.file;
            EXPECT_EQ(lastPlayedFile(), "mp3/" + want);
            EXPECT_EQ(game().m_sound_group_ids[row.group], audio);
            game().f_stop_Sound_group(row.group);
            // The groups were empty before the play, so the one stop expected in the log is the
            // one asked for on the line above.
            EXPECT_EQ(stoppedIds(), std::vector<int>{audio});
            EXPECT_EQ(game().m_sound_group_ids[row.group], 0);
            if (!*row.alt) break;
        }
    }
    // Nothing else plays: unknown ids and 0 are silent.
    std::set<int> known;
    for (const Row& row : kRows) known.insert(row.id);
    // 2065 has no row because it rotates through three files, which Row cannot describe. It has
    // its own test below.
    known.insert(2065);
    // Checks the table from the other side: a catalogue entry added without a row here fails.
    for (const sound::SoundEntry& e : sound::catalogue()) EXPECT_TRUE(known.count(e.id)) << e.id;
    quiet();
    // Several of these sit next to real ids: 170 beside 171 and 172, 11 beside 10, 9911 beside
    // 9910.
    for (int id : {0, 1, 11, 170, 2060, 9000, 9911, -10}) EXPECT_EQ(play(id), 0) << id;
    EXPECT_TRUE(engine::Audio::playLog().empty());
}

// ----- stop rules ----------------------------------------------------------------

struct StopCase {
    const char* name;
    std::vector<int> before;  // played first, in order
    int id;                   // then this one
    // The order counts, because the list is compared with the logged stops one by one.
    std::vector<int> cut;     // indexes into `before` that the last play stops
};

TEST_F(SoundTest, ANewSoundCutsItsGroupAndTheNeighboursItSilences)
{
    // In the case {10, 20} then 40, the expected {1, 0} means that id 20 in group 12 stops first
    // and id 10 in group 11 second. The case {130, 20} then 150 likewise wants the sound's own
    // group 12 cut before group 31.
    const StopCase cases[] = {
        {"same group cuts: ball to fall pos, ball falls", {20}, 30, {0}},
        {"pad steps cut each other", {10, 100}, 110, {1}},
        {"press cuts the balls", {20}, 60, {0}},
        {"press does not cut the pad", {10}, 60, {}},
        {"press push cuts press", {60}, 40, {0}},
        {"press push cuts the balls, then the pad", {10, 20}, 40, {1, 0}},
        {"mode-1 press cuts the balls", {1010}, 1030, {0}},
        {"balls flying up cut the flight right", {130}, 150, {0}},
        {"balls flying up also cut balls", {130, 20}, 150, {1, 0}},
        {"other ball sounds leave the flight right", {130}, 20, {}},
        {"win and smile are separate groups", {9010}, 9050, {}},
        {"answer-screen voices cut each other", {9050}, 9060, {0}},
        {"bonus sounds cut each other", {8510}, 8612, {0}},
        {"2065 and 2090 share group 38", {2065}, 2090, {0}},
        {"the statistics sounds: 7010 and 7030 differ", {7010}, 7030, {}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        quiet();
        std::vector<int> audio;
        for (int id : c.before) audio.push_back(play(id));
        // The preparing plays may cut each other, and those stops must not count. In {10, 100}
        // both are in group 11, so 100 has already cut 10, and playing 110 must then stop index 1
        // alone.
        engine::Audio::clearLog();
        const int last = play(c.id);
        EXPECT_NE(last, 0);
        std::vector<int> want;
        for (int i : c.cut) want.push_back(audio[i]);
        EXPECT_EQ(stoppedIds(), want);
        // The stop comes before the play.
        ASSERT_FALSE(engine::Audio::playLog().empty());
        EXPECT_EQ(engine::Audio::playLog().back().kind, LogEntry::Play);
    }
}

TEST_F(SoundTest, GroupZeroCutsTheSceneGroupsOrEverythingWhileATouchBegins)
{
    // Groups 11, 12, 13, 4, 1, 2, 3 belong to the scene; 25, 37, 44, 45 do not.
    const std::vector<int> scene = {10, 20, 40, 1020, 9030, 9400, 8000};
    // Listed in the order of their groups 25, 37, 44 and 45, which the keptAudio checks below rely
    // on.
    const std::vector<int> kept = {65, 8510, 9050, 9010};
    std::vector<int> sceneAudio, keptAudio;
    // The order of play matters: 40 comes third and cuts 20 and 10, so five of the seven scene
    // sounds are still held when group 0 is stopped.
    for (int id : scene) sceneAudio.push_back(play(id));
    for (int id : kept) keptAudio.push_back(play(id));
    engine::Audio::clearLog();

    game().f_stop_Sound_group(0);
    std::vector<int> stopped = stoppedIds();
    // Both sides are sorted, so the order in which the scene groups are cut is left open.
    std::sort(stopped.begin(), stopped.end());
    std::vector<int> want = sceneAudio;
    want.erase(want.begin(), want.begin() + 2);  // 40 cut 10 and 20 already
    std::sort(want.begin(), want.end());
    EXPECT_EQ(stopped, want);
    for (int g = 0; g < 25; ++g) EXPECT_EQ(game().m_sound_group_ids[g], 0) << g;
    EXPECT_EQ(game().m_sound_group_ids[25], keptAudio[0]);
    EXPECT_EQ(game().m_sound_group_ids[37], keptAudio[1]);
    EXPECT_EQ(game().m_sound_group_ids[44], keptAudio[2]);
    EXPECT_EQ(game().m_sound_group_ids[45], keptAudio[3]);

    // A touch that has just begun cuts everything at once.
    engine::Audio::clearLog();
    // The four kept sounds are still held at this point, yet a single StopAll must be logged and
    // no single stops.
    game().m_touch_began = 1;
    game().f_stop_Sound_group(0);
    EXPECT_EQ(entries(LogEntry::StopAll).size(), 1u);
    EXPECT_TRUE(stoppedIds().empty());

    // Groups outside 0..49 are ignored.
    engine::Audio::clearLog();
    // The touch flag is still 1 here, so this also shows that a group number out of range does not
    // trigger the StopAll. 50 is the first number past the end and -1 the first below the start.
    for (int g : {50, 99, -1}) game().f_stop_Sound_group(g);
    EXPECT_TRUE(engine::Audio::playLog().empty());
}

TEST_F(SoundTest, SoundOffDoesNothingAtAll)
{
    const int ball = play(20);
    // Fills group 38 and moves the rotation on, so there is state that a muted call could wrongly
    // change.
    play(2065);
    const int turn = game().m_digit_color_sound_turn;
    // A copy is needed, since the table itself is what the muted calls might alter.
    std::vector<int> groups(std::begin(game().m_sound_group_ids),
                            std::end(game().m_sound_group_ids));
    engine::Audio::clearLog();

    game().m_sound_on = 0;
    // With sound on, 30, 40 and 150 would cut the ball sound in group 12, and 2065 would advance
    // the rotation. The muted call must therefore return before it stops, counts or plays.
    for (int id : {30, 40, 150, 2065, 2065, 9020, 8000}) game().f_playSound(id);
    game().m_mode = 2;
    game().f_playModeChangeSound();

    EXPECT_TRUE(engine::Audio::playLog().empty());
    EXPECT_EQ(game().m_digit_color_sound_turn, turn);
    EXPECT_EQ(game().m_sound_group_ids[12], ball);
    EXPECT_TRUE(std::equal(groups.begin(), groups.end(), std::begin(game().m_sound_group_ids)));
}

TEST_F(SoundTest, Id2065WalksT0T1T2AndStartsOver)
{
    // The counter is the index of the next file, and quiet() leaves it as it was, so the walk has
    // to be started at t0 by hand.
    game().m_digit_color_sound_turn = 0;
    std::vector<std::string> files;
    std::vector<int> audio;
    for (int i = 0; i < 4; ++i) {
        audio.push_back(play(2065));
        files.push_back(lastPlayedFile());
    }
    EXPECT_EQ(files,
              (std::vector<std::string>{"mp3/t0.mp3", "mp3/t1.mp3", "mp3/t2.mp3", "mp3/t0.mp3"}));
    // Four plays from 0 go 0, 1, 2, 0 and leave the counter at 1.
    EXPECT_EQ(game().m_digit_color_sound_turn, 1);
    // Each play cuts the one before it in group 38, so the fourth sound is still held and is
    // missing from the stops.
    EXPECT_EQ(stoppedIds(), (std::vector<int>{audio[0], audio[1], audio[2]}));
}

TEST_F(SoundTest, ModeChangeSoundNamesTheNewModeOrTheWayBackFromMode2)
{
    struct Case {
        int mode, shown, id;  // id 0: nothing plays
    };
    // The way back, 8025, applies when mode 2 is shown and the new mode is 0 or 1. From 2 to 3 or
    // 4 the new mode's own sound plays, and modes outside 0..4 are silent.
    const Case cases[] = {{0, 2, 8025}, {1, 2, 8025}, {1, 0, 8010}, {0, 1, 8000}, {2, 2, 8020},
                          {3, 2, 8030}, {4, 2, 8040}, {4, 3, 8040}, {5, 2, 0},    {-1, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " shown " + std::to_string(c.shown));
        quiet();
        game().m_mode = c.mode;
        game().m_shown_mode = c.shown;
        game().f_playModeChangeSound();
        if (c.id == 0) {
            EXPECT_TRUE(engine::Audio::playLog().empty());
        } else {
            // The catalogue's file already includes "mp3/", so it compares directly with the
            // logged path. The result of findSound is used unchecked, so ids in the cases must
            // exist in the catalogue.
            EXPECT_EQ(lastPlayedFile(), sound::findSound(c.id)->file);
            EXPECT_NE(game().m_sound_group_ids[3], 0);
        }
    }
}

// ----- preloading ---------------------------------------------------------------

TEST_F(SoundTest, PreloadRuns68StepsAndTheCallAtStep68Ends)
{
    // The start-up loop: call, then count up while the step is at most 98.
    HelloWorld& g = game();
    g.m_preload_step = 0;
    int calls = 0;
    // The bound of 98 is not what ends the loop: the call at step 68 sets the step to 999, which
    // fails this condition.
    while (g.m_preload_step <= 98) {
        const int step = g.m_preload_step;
        g.f_preloadSounds();
        ++calls;
        if (step < 68) {
            EXPECT_EQ(g.m_preload_step, step) << "a step within the list must not end";
        }
        // f_preloadSounds does not advance the step itself; the caller does. The end mark 999 must
        // be left alone, as the check after the loop expects exactly that value.
        if (g.m_preload_step != 999) ++g.m_preload_step;
    }
    // Steps 0 to 67 make 68 calls, and the call at step 68 that ends the run is the 69th.
    EXPECT_EQ(calls, 69);
    EXPECT_EQ(g.m_preload_step, 999);
    // A negative step ends the preload at once, just like one past the end.
    g.m_preload_step = -3;
    g.f_preloadSounds();
    EXPECT_EQ(g.m_preload_step, 999);
}

TEST_F(SoundTest, PreloadListNamesExistingFilesAndLeavesOutOnlyTheLateOnes)
{
    std::set<std::string> preloaded;
    for (int step = 0; step < sound::kPreloadSteps; ++step) {
        const std::string file = sound::preloadFile(step);
        // Step 62 has no file but still takes up a place in the count, so the steps after it keep
        // their numbers.
        if (step == 62) {
            EXPECT_TRUE(file.empty());
            continue;
        }
        EXPECT_TRUE(engine::Files::exists(file)) << "step " << step << ": " << file;
        preloaded.insert(file);
    }
    // 68 is the first step past the list, and an empty name is the answer outside it on either
    // side.
    EXPECT_EQ(sound::preloadFile(68), "");
    EXPECT_EQ(sound::preloadFile(-1), "");
    // These three fix the position of entries in the list, which the set built above cannot show.
    // 67 is the last step.
    EXPECT_EQ(sound::preloadFile(17), "mp3/__snd__mode_0____010__pad_goes_to_pos.mp3");
    EXPECT_EQ(sound::preloadFile(28), "mp3/__snd__mode_0____100__pad_goes_1_step_up.mp3");
    EXPECT_EQ(sound::preloadFile(67), "mp3/__snd__falling_boxes_sound.mp3");

    // Catalogue files that are not preloaded: those of 9010, 9020 and 2091.
    std::set<std::string> late;
    for (const sound::SoundEntry& e : sound::catalogue()) {
        std::vector<std::string> files = {e.file};
        // In the catalogue a missing second file is null, unlike the empty string used in Row.
        if (e.alt) files.push_back(e.alt);
        // A rotating entry plays the files in kRotationFiles, so they replace the list taken from
        // the entry's own fields.
        if (e.pick == sound::Pick::Rotate)
            files.assign(std::begin(sound::kRotationFiles), std::end(sound::kRotationFiles));
        for (const std::string& f : files) {
            EXPECT_TRUE(engine::Files::exists(f)) << f;
            if (!preloaded.count(f)) late.insert(f);
        }
    }
    // An exact match works both ways: it fails if another file drops out of the preload list and
    // also if one of these four is added to it.
    EXPECT_EQ(late, (std::set<std::string>{"mp3/__snd__mode_012__010__on_win__long.mp3",
                                           "mp3/__snd__mode_012__010__on_loose__long1.mp3",
                                           "mp3/__snd__mode_012__010__on_loose__long2.mp3",
                                           "mp3/__snd__ticking.mp3"}));
    EXPECT_TRUE(engine::Files::exists(sound::kStartSound));
}

// ----- the sound button ---------------------------------------------------------

bool iconShows(const SpriteRef& icon, const std::string& image)
{
    // The empty reference is tested first, since calling texture() through it would not be valid.
    if (!icon || !icon->texture()) return false;
    const std::string& path = icon->texture()->path();
    // The size check keeps the unsigned subtraction below from wrapping. For "img/speaker.png" (15
    // characters) and "speaker.png" (11), the compare starts at 15 - 11 - 1 = 3, the slash.
    // Including the slash means a longer name with the same ending does not match.
    return path.size() >= image.size() + 1 &&
           path.compare(path.size() - image.size() - 1, std::string::npos, "/" + image) == 0;
}

TEST_F(SoundTest, SoundButtonCutsEverythingStoresTheSettingAndSwapsTheIcon)
{
    // SetUp stops as soon as m_stage is 3, so the start-up is run here before the button and its
    // icon are used.
    ASSERT_TRUE(runStartUp());
    quiet();
    ASSERT_TRUE(iconShows(game().m_speaker_icon, "speaker.png"));
    // 9010 is in group 45, which stopping the scene groups would leave playing, so cutting it
    // takes a StopAll.
    play(9010);
    engine::Audio::clearLog();

    tap("m_btn_sound");
    EXPECT_EQ(game().m_sound_on, 0);
    EXPECT_FALSE(entries(LogEntry::StopAll).empty());
    EXPECT_TRUE(iconShows(game().m_speaker_icon, "speaker_no.png"));
    // Reloading first makes the check read the stored setting and not a value held in memory. The
    // default passed is the opposite of the expected result, so a missing key fails too.
    engine::Settings::instance().reload();
    EXPECT_FALSE(engine::Settings::instance().getBool("sound", true));

    // Off: no sound plays at all.
    engine::Audio::clearLog();
    game().f_playSound(9400);
    EXPECT_TRUE(entries(LogEntry::Play).empty());

    // On again: nothing is restarted until the next sound.
    engine::Audio::clearLog();
    tap("m_btn_sound");
    EXPECT_EQ(game().m_sound_on, 1);
    EXPECT_TRUE(entries(LogEntry::Play).empty());
    EXPECT_TRUE(iconShows(game().m_speaker_icon, "speaker.png"));
    engine::Settings::instance().reload();
    EXPECT_TRUE(engine::Settings::instance().getBool("sound", false));
    // A new play after switching back on must start and return a real audio id.
    EXPECT_NE(play(9400), 0);
}

}  // namespace
