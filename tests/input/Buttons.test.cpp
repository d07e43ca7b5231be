// Buttons.test.cpp - what each button press does to the game: the dispatch
// table, the press events of the digit buttons, the debug code, speed
// changes of a running step, and answers that no digit can give.
#include "tests/input/InputFixture.h"

#include "engine/Settings.h"
#include "input/InputHooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Drives the game's buttons and checks the fields, sounds and ad requests that follow. Most checks
// call menuButtonCallback straight through press(), which sends event 0 and then 2 without running
// a frame, so they see what the callback itself changed. The dispatch test walks a table over a
// single game, and some rows start from what the row before left behind. The finger test injects
// touches and runs frames instead, and the image test reads pixels of a captured frame. Before
// pressing, tests put the game into a known state with settleMode() and direct writes to its
// fields.
bool contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

// One game; each row sets what it needs, presses one button and checks the
// state that follows.
TEST_F(InputTest, DispatchTableOfReleasedButtons)
{
    HelloWorld& g = game();
    // The reference points into the plug-in now owned by AdPlugin. TearDown replaces that
    // instance, so the reference must not outlive the test.
    RecordingAds& ads = recordAds();
    g.m_credits_node = engine::Node::create();
    g.m_btn_opt_close = engine::Button::create("b_u.png");
    g.m_btn_opt_stats = engine::Button::create("b_u.png");
    g.m_btn_banner_off = engine::Button::create("b_u.png");
    // Stand-ins for the buttons of screens that may not be built.
    for (ButtonRef* b : {&g.m_btn_ad_strip, &g.m_btn_interstitial, &g.m_btn_video})
        if (!*b) *b = engine::Button::create("b_u.png");
    // Same image as the other buttons but stored in no field of the game. The last row presses it
    // to show that a release matching no known button leaves mode, answer and step alone.
    const ButtonRef stranger = engine::Button::create("b_u.png");

    // Puts the credits into a running state. The 1 is just a start time other than 0, so that
    // creditsStopped can see it being reset.
    auto armCredits = [&] {
        g.m_credits_node->setVisible(true);
        g.m_credits_start_ms = 1;
    };
    auto creditsStopped = [&] {
        EXPECT_FALSE(g.m_credits_node->isVisible());
        EXPECT_EQ(g.m_credits_start_ms, 0);
    };

    // The button is a function, not a ButtonRef, so the game's field is read when the row runs and
    // not when the table is built.
    struct Row {
        const char* what;
        std::function<ButtonRef()> button;
        std::function<void()> before;
        std::function<void()> expect;
    };
    // The order of the rows matters. Rows with an empty setup, such as "slower at 2 stays at 2" or
    // "sound on again", take the speed, sound or exercise kind that the row above them left;
    // moving or removing a row can break the next one.
    const Row rows[] = {
        {"digit 7 chooses 7", [&] { return g.m_btn_digit[7]; }, [&] { settleMode(0); },
         [&] {
             EXPECT_EQ(g.m_chosen_answer, 7);
             EXPECT_EQ(g.m_pressed_digit, 7);
             // The release arms the sequence at step -1. No frame follows the press, so the step
             // has not moved on yet.
             EXPECT_EQ(g.m_anim_step, -1);
             EXPECT_EQ(g.m_tip_shown, 0);
         }},
        {"mode 2 from mode 0 starts the change", [&] { return g.m_btn_mode[2]; },
         [&] { settleMode(0); },
         [&] {
             // m_mode is the target and changes at once, while m_shown_mode keeps the old mode as
             // long as the change is running. The two differing is what marks a mode change in
             // progress.
             EXPECT_EQ(g.m_mode, 2);
             EXPECT_EQ(g.m_shown_mode, 0);
             EXPECT_EQ(g.m_step_duration_ms, 2000);
         }},
        {"the chosen mode again changes nothing", [&] { return g.m_btn_mode[1]; },
         [&] {
             settleMode(1);
             // The row above left 2000 here. Without the reset, the check for "no change started"
             // could not tell an old duration from a new one.
             g.m_step_duration_ms = 0;
         },
         [&] {
             EXPECT_EQ(g.m_mode, 1);
             EXPECT_EQ(g.m_step_duration_ms, 0);
         }},
        {"mode 4 from mode 0", [&] { return g.m_btn_mode[4]; }, [&] { settleMode(0); },
         [&] {
             EXPECT_EQ(g.m_mode, 4);
             EXPECT_EQ(g.m_shown_mode, 0);
             EXPECT_EQ(g.m_step_duration_ms, 2000);
         }},
        {"tip in mode 0", [&] { return g.m_btn_tip; },
         [&] {
             settleMode(0);
             armCredits();
         },
         [&] {
             // In mode 0 the tip starts from digit 1, although the right answer set by the loop is
             // 5.
             EXPECT_EQ(g.m_chosen_answer, 1);
             EXPECT_EQ(g.m_pressed_digit, 1);
             EXPECT_EQ(g.m_anim_step, -1);
             EXPECT_EQ(g.m_tip_shown, 1);
             creditsStopped();
         }},
        {"tip in mode 2 leaves the pressed digit", [&] { return g.m_btn_tip; },
         [&] { settleMode(2); },
         [&] {
             // -1 is no digit: in mode 2 the tip chooses without naming a button, so
             // m_pressed_digit keeps the 0 from the loop's reset.
             EXPECT_EQ(g.m_chosen_answer, -1);
             EXPECT_EQ(g.m_pressed_digit, 0);
             EXPECT_EQ(g.m_tip_shown, 1);
         }},
        {"digit kind while digits are shown", [&] { return g.m_btn_kind_digit; },
         [&] {
             settleMode(0);
             // Target and shown kind agree, so pressing the digit kind asks for what is already in
             // force and must not start a kind change.
             g.m_exercise_kind = g.m_shown_exercise_kind = 0;
             g.m_bl_kind_changed = 0;
         },
         [&] {
             // A new exercise at once, announced as the kind in force.
             EXPECT_EQ(g.m_exercise_kind, 0);
             EXPECT_EQ(g.m_bl_kind_changed, 0);
             EXPECT_EQ(countContaining(played(), "new_game_selected_digit"), 1);
         }},
        {"sum kind from digits starts the change", [&] { return g.m_btn_kind_sum; }, [] {},
         [&] {
             // The row above left both kinds at 0. The target moves to 1 at once and the shown
             // kind stays 0, just as with modes.
             EXPECT_EQ(g.m_exercise_kind, 1);
             EXPECT_EQ(g.m_shown_exercise_kind, 0);
             EXPECT_EQ(g.m_bl_kind_changed, 1);
             EXPECT_EQ(countContaining(played(), "switched_to_sum"), 1);
         }},
        {"digit kind from sums starts the change", [&] { return g.m_btn_kind_digit; },
         [&] { g.m_exercise_kind = g.m_shown_exercise_kind = 1; },
         [&] {
             // m_bl_kind_changed is not checked here: it is still 1 from the row above, so it
             // would prove nothing about this press.
             EXPECT_EQ(g.m_exercise_kind, 0);
             EXPECT_EQ(g.m_shown_exercise_kind, 1);
             EXPECT_EQ(countContaining(played(), "switched_to_digit"), 1);
         }},
        {"slower", [&] { return g.m_btn_slower; },
         [&] {
             // Ends the kind change that the row above left open, with target 0 and shown 1.
             g.m_exercise_kind = g.m_shown_exercise_kind = 0;
             g.m_speed_factor = 1;
         },
         [&] {
             // The factor doubles, 1 to 2, and 2 is the upper limit, so the slower button and its
             // icon disappear. The next row can still press the hidden button because press()
             // calls the callback directly.
             EXPECT_EQ(g.m_speed_factor, 2.0f);
             EXPECT_FALSE(g.m_btn_slower->isVisible());
             EXPECT_FALSE(g.m_slower_icon->isVisible());
             EXPECT_TRUE(g.m_btn_faster->isVisible());
         }},
        {"slower at 2 stays at 2", [&] { return g.m_btn_slower; }, [] {},
         [&] { EXPECT_EQ(g.m_speed_factor, 2.0f); }},
        {"faster", [&] { return g.m_btn_faster; }, [&] { g.m_speed_factor = 0.25f; },
         [&] {
             // The factor halves, 0.25 to 0.125, which is the lower limit: now the faster button
             // is hidden and the slower one, hidden since factor 2, comes back.
             EXPECT_EQ(g.m_speed_factor, 0.125f);
             EXPECT_FALSE(g.m_btn_faster->isVisible());
             EXPECT_FALSE(g.m_faster_icon->isVisible());
             EXPECT_TRUE(g.m_btn_slower->isVisible());
             EXPECT_TRUE(g.m_slower_icon->isVisible());
         }},
        {"faster at 0.125 stays", [&] { return g.m_btn_faster; }, [] {},
         [&] { EXPECT_EQ(g.m_speed_factor, 0.125f); }},
        {"sound off is stored", [&] { return g.m_btn_sound; }, [&] { g.m_sound_on = 1; },
         [&] {
             EXPECT_EQ(g.m_sound_on, 0);
             // Reloading drops the value held in memory, so the next check reads what was really
             // stored. Its default is true, so an entry that was never written would fail the
             // check too.
             engine::Settings::instance().reload();
             EXPECT_FALSE(engine::Settings::instance().getBool("sound", true));
         }},
        {"sound on again", [&] { return g.m_btn_sound; }, [] {},
         [&] { EXPECT_EQ(g.m_sound_on, 1); }},
        {"share ticks and starts the photo", [&] { return g.m_btn_share; }, [] {},
         [&] { EXPECT_EQ(countContaining(played(), "ticking"), g.m_fb_photo ? 1 : 0); }},
        {"options close", [&] { return g.m_btn_opt_close; }, armCredits, creditsStopped},
        {"options statistics", [&] { return g.m_btn_opt_stats; }, armCredits, creditsStopped},
        {"video ready is shown", [&] { return g.m_btn_video; },
         [&] {
             armCredits();
             ads.ready = {"ad_video_1"};
         },
         [&] {
             EXPECT_TRUE(contains(ads.shown, "ad_video_1"));
             // A unit that is ready is shown without being requested again.
             EXPECT_FALSE(contains(ads.cached, "ad_video_1"));
             creditsStopped();
         }},
        {"video not ready is cached", [&] { return g.m_btn_video; }, [] {},
         [&] {
             EXPECT_TRUE(contains(ads.cached, "ad_video_1"));
             EXPECT_TRUE(ads.shown.empty());
         }},
        {"interstitial: the last ready unit", [&] { return g.m_btn_interstitial; },
         [&] {
             ads.ready = {"ad_inter_3", "ad_inter_b"};
         },
         [&] {
             // Both units are ready, yet one is shown: the later one wins, not the first one
             // found.
             EXPECT_EQ(ads.shown, std::vector<std::string>{"ad_inter_b"});
             // 14 units are looked at and 2 of them are ready, which leaves 12 to cache.
             EXPECT_EQ(ads.cached.size(), 12u);  // every unit not ready
             EXPECT_FALSE(contains(ads.cached, "ad_inter_3"));
         }},
        {"ad strip: nothing ready, nothing shown", [&] { return g.m_btn_ad_strip; }, [] {},
         [&] {
             EXPECT_TRUE(ads.shown.empty());
             EXPECT_EQ(ads.cached.size(), 14u);
         }},
        {"banner off spends three videos", [&] { return g.m_btn_banner_off; },
         [&] {
             armCredits();
             g_Options__AdVideos_watched_Q = 5;
             g.m_bl_banner_on = 1;
             // Any value other than 0 would do; it lets the row see that the press resets the
             // field.
             g.m_ad_h__need_to_update_app_screen = 7;
         },
         [&] {
             // Three videos are spent as the price: 5 - 3 = 2.
             EXPECT_EQ(g_Options__AdVideos_watched_Q, 2);
             EXPECT_EQ(g.m_bl_banner_on, 0);
             EXPECT_EQ(g.m_ad_h__need_to_update_app_screen, 0);
             EXPECT_EQ(g_banner_box_y, 0);
             EXPECT_TRUE(contains(ads.hidden, "home"));
             creditsStopped();
         }},
        {"statistics clear without the statistics screen", [&] { return g.m_btn_stats_clear; },
         [&] { g.m_stats_recorded = 3; }, [&] { EXPECT_EQ(g.m_stats_recorded, 3); }},
        {"a button of no one", [&] { return stranger; },
         [&] {
             settleMode(1);
             g.m_chosen_answer = 0;
             g.m_anim_step = 0;
         },
         [&] {
             EXPECT_EQ(g.m_mode, 1);
             EXPECT_EQ(g.m_chosen_answer, 0);
             EXPECT_EQ(g.m_anim_step, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Common start of each row, set before row.before() so that a row can override it. Mode,
        // exercise kind, speed factor and sound are not reset here and carry over from row to row.
        // Right answer 5 makes the 7 of the first row a wrong choice that is still accepted.
        g.m_chosen_answer = g.m_pressed_digit = 0;
        g.m_anim_step = 0;
        g.m_tip_shown = 0;
        g.m_right_answer = 5;
        // Emptying the ready list makes every unit unavailable unless the row names it. The other
        // lists and the audio log are cleared so that the counts cover one press.
        ads.ready.clear();
        ads.cached.clear();
        ads.shown.clear();
        ads.hidden.clear();
        engine::Audio::clearLog();
        row.before();
        // press() asserts that the button exists. Such a failure returns from press() alone, so
        // the row's checks still run and may add failures of their own.
        press(row.button());
        row.expect();
    }
    EXPECT_EQ(g_exiting, 0);
}

// The real buttons under a finger: holding previews, sliding off lets go,
// lifting outside chooses nothing.
TEST_F(InputTest, FingerOnADigitButton)
{
    HelloWorld& g = game();
    engine::Audio::clearLog();
    const engine::Vec2 seven = centreOf("m_btn_digit[7]");
    touchDown(seven.x, seven.y);
    frame();
    EXPECT_EQ(g.m_pressed_digit, 7);
    EXPECT_EQ(countContaining(played(), "digit_some_choosed"), 1);
    // 200 to the left and 200 down is meant to be well clear of the button; the preview must go
    // while the finger is still down.
    touchMove(seven.x - 200, seven.y + 200);
    frame();
    EXPECT_EQ(g.m_pressed_digit, 0);
    // Coming back with the same finger brings the preview back, so sliding off does not end the
    // touch for the button.
    touchMove(seven.x, seven.y);
    frame();
    EXPECT_EQ(g.m_pressed_digit, 7);
    touchMove(seven.x - 200, seven.y + 200);
    frame();
    touchUp(seven.x - 200, seven.y + 200);
    frame();
    EXPECT_EQ(g.m_chosen_answer, 0);
    EXPECT_EQ(g.m_pressed_digit, 0);

    // Lifted on the button: 7 is chosen and recorded as an answer.
    g.m_right_answer = 3;
    // The right answer is 3, so the count must rise for a wrong digit as well.
    const int answers = g.m_answer_count;
    tap("m_btn_digit[7]");
    EXPECT_EQ(g.m_answer_count, answers + 1);
}

// Events are handed to the callback by number: 0 is the finger put down and 2 the lift on the
// button. A nonzero m_anim_step stands for a running sequence.
TEST_F(InputTest, PressEventsWhileASequenceRuns)
{
    HelloWorld& g = game();
    g.m_right_answer = 5;
    g.m_anim_step = 4;
    // 2 is neither 0 nor 4, so both a cleared preview and a new one for the 4 button would show.
    g.m_pressed_digit = 2;
    engine::Button* four = g.m_btn_digit[4].get();
    g.menuButtonCallback(four, 0);
    g.menuButtonCallback(four, 1);
    EXPECT_EQ(g.m_pressed_digit, 2);  // no preview while the machine acts
    g.menuButtonCallback(four, 7);    // not an event
    EXPECT_EQ(g.m_pressed_digit, 2);
    g.menuButtonCallback(four, 2);  // a new choice restarts the sequence
    EXPECT_EQ(g.m_chosen_answer, 4);
    EXPECT_EQ(g.m_anim_step, -1);

    // Any release ends the verdict mark of modes 3 and 4 at once.
    g.m_verdict_start_ms = now();
    g.m_verdict_duration_ms = 1000;
    // With the statistics screen closed this button does nothing of its own, so what changes comes
    // from the release as such.
    press(g.m_btn_stats_clear);
    // The start is moved back by the full 1000 ms duration, which makes the mark exactly over at
    // this moment.
    EXPECT_EQ(g.m_verdict_start_ms, now() - 1000);

    // No click in modes 3 and 4.
    g.m_anim_step = 0;
    // The step was set back to 0 first, because the choice above left it at -1 and a running
    // sequence takes no preview.
    settleMode(3);
    engine::Audio::clearLog();
    g.menuButtonCallback(four, 0);
    EXPECT_EQ(g.m_pressed_digit, 4);
    EXPECT_EQ(countContaining(played(), "digit_some_choosed"), 0);
}

// Mode buttons show the chosen mode (the selected image is orange, the
// others grey-rimmed); a release refreshes them even for the mode in force.
TEST_F(InputTest, ModeAndKindButtonImagesFollowTheChoice)
{
    HelloWorld& g = game();
    // Samples one pixel on the left rim at the height of the centre: a button 100 wide on screen
    // has half = 50 and is read 47.5 left of its centre. Orange has much red and little blue; a
    // grey has about equal parts, so it cannot pass both limits.
    auto rimIsOrange = [&](const engine::Image& img, const ButtonRef& b) {
        const engine::Vec2 c = app::screenCentre(b.get());
        const float half = b->contentSize().width * b->scale() / 2;
        const engine::Color4B px =
            img.at(static_cast<int>(c.x - half * 0.95f), static_cast<int>(c.y));
        return px.r > 180 && px.b < 140;
    };
    engine::Image img = captureFrame();
    EXPECT_TRUE(rimIsOrange(img, g.m_btn_mode[0]));
    EXPECT_FALSE(rimIsOrange(img, g.m_btn_mode[2]));
    EXPECT_TRUE(rimIsOrange(img, g.m_btn_kind_digit));
    EXPECT_FALSE(rimIsOrange(img, g.m_btn_kind_sum));

    g.m_mode = 2;  // chosen behind the buttons' back; the release shows it
    g.m_exercise_kind = 1;
    // Event 3 on one mode button must refresh the mode and the kind buttons alike, as the four
    // checks below show.
    g.menuButtonCallback(g.m_btn_mode[2].get(), 3);
    img = captureFrame();
    EXPECT_FALSE(rimIsOrange(img, g.m_btn_mode[0]));
    EXPECT_TRUE(rimIsOrange(img, g.m_btn_mode[2]));
    EXPECT_FALSE(rimIsOrange(img, g.m_btn_kind_digit));
    EXPECT_TRUE(rimIsOrange(img, g.m_btn_kind_sum));
}

TEST_F(InputTest, DebugCodeOpensTheOverlayOnlyWhenTypedFirst)
{
    HelloWorld& g = game();
    g.m_right_answer = 5;
    settleMode(0);
    pressDigits("12");  // outside modes 3 and 4 digits are no code
    EXPECT_EQ(g.m_code_len, 0);
    settleMode(3);
    // Nine of the ten digits: one short, so the overlay must stay closed.
    pressDigits("592638571");
    EXPECT_EQ(g.m_bl_debug_overlay, 0);
    settleMode(4);
    // The tenth digit is typed in mode 4, so the code entered so far survives the change between
    // modes 3 and 4.
    pressDigits("7");
    EXPECT_EQ(g.m_bl_debug_overlay, 1);
    // Ten digits were typed but the length ends at 11. A wrong code ends there as well, so 11
    // means the entry is over, not that it succeeded.
    EXPECT_EQ(g.m_code_len, 11);
    EXPECT_EQ(g.m_chosen_answer, 7);  // the digit still answers
}

TEST_F(InputTest, WrongDebugCodeLocksTheEntry)
{
    HelloWorld& g = game();
    g.m_right_answer = 5;
    settleMode(3);
    // Ten digits of which the last is wrong. The mismatch closes the entry, and the correct code
    // typed next is ignored.
    pressDigits("5926385711");
    EXPECT_EQ(g.m_bl_debug_overlay, 0);
    EXPECT_EQ(g.m_code_len, 11);
    pressDigits("5926385717");
    EXPECT_EQ(g.m_bl_debug_overlay, 0);
}

TEST_F(InputTest, DebugCodeComesFromTheSettings)
{
    // Written after SetUp has already built the scene, so the test also needs the game to look the
    // code up later than that.
    engine::Settings::instance().setString("debug_code", "1122334455");
    HelloWorld& g = game();
    g.m_right_answer = 5;
    settleMode(3);
    pressDigits("1122334455");
    EXPECT_EQ(g.m_bl_debug_overlay, 1);
    EXPECT_STREQ(g.m_debug_code, "1122334455");
}

// A digit exercise of 9 turned into 1 + 9 asks for 10 until the kind change
// ends: no digit button gives 10, so neither a digit nor the tip is taken.
TEST_F(InputTest, AnswerOfTenTakesNoDigit)
{
    HelloWorld& g = game();
    settleMode(2);
    g.m_a = 1;
    g.m_b = 9;
    // Matches 1 + 9. A wrong digit would normally be recorded; here the press of 9 must leave even
    // the answer count unchanged.
    g.m_right_answer = 10;
    const int answers = g.m_answer_count;
    press(g.m_btn_digit[9]);
    press(g.m_btn_tip);
    EXPECT_EQ(g.m_chosen_answer, 0);
    EXPECT_EQ(g.m_anim_step, 0);
    EXPECT_EQ(g.m_tip_shown, 0);
    EXPECT_EQ(g.m_answer_count, answers);
    frames(3);  // and the frames that follow run on
    EXPECT_TRUE(gameRunning());

    // The same button works again as soon as the right answer is a digit; nothing else was reset.
    g.m_right_answer = 9;
    press(g.m_btn_digit[9]);
    EXPECT_EQ(g.m_chosen_answer, 9);
}

// A speed change rescales the running step around now: progress stays,
// durations halve toward zero.
TEST_F(InputTest, SpeedChangeKeepsTheProgressOfTheRunningStep)
{
    HelloWorld& g = game();
    struct Case {
        const char* what;
        float factor;
        int64_t duration, elapsed;
        bool slower;
        float factorAfter;
        int64_t durationAfter, endAfter;  // end relative to now
    };
    // The time left is scaled, not the start. "Slower at half": 500 ms left become 1000, the
    // duration 2000, so the start moves to now - 1000. "Faster odd": 999 halves to 499 and the 666
    // ms left to 333. At a speed limit nothing moves. A step already over keeps its duration and
    // end, while the factor still changes.
    const Case cases[] = {
        {"slower at half", 1.0f, 1000, 500, true, 2.0f, 2000, 1000},
        {"faster at half", 1.0f, 1000, 500, false, 0.5f, 500, 250},
        {"faster odd", 1.0f, 999, 333, false, 0.5f, 499, 333},
        {"slower at the limit", 2.0f, 1000, 500, true, 2.0f, 1000, 500},
        {"faster at the limit", 0.125f, 1000, 500, false, 0.125f, 1000, 500},
        {"step already over", 1.0f, 400, 600, true, 2.0f, 400, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One time for the whole case: the expected end is relative to it, so the clock must not
        // move before the checks.
        const int64_t t = now();
        g.m_speed_factor = c.factor;
        g.m_step_duration_ms = c.duration;
        g.m_step_start_ms = t - c.elapsed;
        g.m_step_end_ms = g.m_step_start_ms + c.duration;
        press(c.slower ? g.m_btn_slower : g.m_btn_faster);
        EXPECT_EQ(g.m_speed_factor, c.factorAfter);
        EXPECT_EQ(g.m_step_duration_ms, c.durationAfter);
        EXPECT_EQ(g.m_step_end_ms, t + c.endAfter);
        // Start, end and duration must keep agreeing, whichever of them the rescaling computed
        // first.
        EXPECT_EQ(g.m_step_start_ms, g.m_step_end_ms - g.m_step_duration_ms);
        const double before = static_cast<double>(c.elapsed) / c.duration;
        const double after =
            static_cast<double>(t - g.m_step_start_ms) / static_cast<double>(g.m_step_duration_ms);
        // A step past its end, 600 of 400 ms, has no progress to keep. The tolerance is for
        // halving odd durations: 333/999 is 0.3333 and 166/499 is 0.3327.
        if (c.elapsed < c.duration) {
            EXPECT_NEAR(after, before, 0.002);
        }
    }
}
