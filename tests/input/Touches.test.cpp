// Touches.test.cpp - fingers on the play field (tap and drag bonuses, the
// "=" toggle, hurrying a sequence), their trace lines, the back key and the
// share and exit buttons.
#include "tests/input/InputFixture.h"

#include "engine/Log.h"

#include <algorithm>

// Puts fingers on the play field and checks which touch rule answers: a tap or drag that spends a
// bonus, the toggle of the equals sign, or the hurrying of a running sequence. SetUp works out two
// window points from the game's layout, and the tests tap or drag there through the director,
// running a frame after the steps of a touch. Where a frame would act on a state set by hand, the
// handlers are called directly instead. The last tests cover the trace lines, the back key, and
// which of the share and exit buttons is visible.
class TouchTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // An ASSERT that fails in InputTest::SetUp returns from that function alone. Without this
        // check the lines below would use a game that was not built.
        if (HasFatalFailure()) return;
        const engine::Size vis = director().visibleSize();
        m_height = vis.height;
        // A spot of the play field, left of the staircase, that no button covers.
        const HelloWorld& g = game();
        // The game measures y from the bottom and touches from the top, hence the subtraction.
        // With height 1000, field bottom 200 and field top 600, the middle 400 becomes window y
        // 600.
        m_field = {g.m_field_origin.x + 0.6f * g.m_unit,
                   m_height - (g.m_field_bottom_y + g.m_field_top.y) / 2};
        // Half a unit above the field top; a smaller window y is higher up. With the same numbers
        // and a unit of 40 this is 1000 - 600 - 20 = 380.
        m_above = {m_field.x, m_height - g.m_field_top.y - 0.5f * g.m_unit};
    }

    // Window points (top-left origin): a play-field spot between the bottom
    // of the field and the ball rows, and one above the ball rows.
    engine::Vec2 fieldSpot() const { return m_field; }
    engine::Vec2 aboveTheBalls() const { return m_above; }

    // Down at p, moved by (dx, dy) in one step, up there.
    void drag(engine::Vec2 p, float dx, float dy)
    {
        // A frame after each step lets the game see down, move and up one at a time.
        touchDown(p.x, p.y);
        frame();
        touchMove(p.x + dx, p.y + dy);
        frame();
        touchUp(p.x + dx, p.y + dy);
        frame();
    }

    float m_height = 0;
    engine::Vec2 m_field, m_above;
};

TEST_F(TouchTest, TapBonusOnlyOnTheOpenSettledField)
{
    HelloWorld& g = game();
    const engine::Vec2 spot = fieldSpot();
    const int start = g.m_touch_bonus_count;
    // The first tap has to spend a bonus, so the test means nothing with an empty supply.
    ASSERT_GE(start, 1);

    engine::Audio::clearLog();
    tap(spot.x, spot.y);
    EXPECT_EQ(g.m_touch_bonus_count, start - 1);
    // Kind 0 is the effect of a tap; the drag test sees 1 for a drag.
    EXPECT_EQ(g.m_bonus_fx_kind, 0);
    EXPECT_EQ(g.m_bonus_fx_active, 1);
    EXPECT_EQ(g.m_bonus_fx_end_ms, now() + 1500);
    std::vector<std::string> files = played();
    EXPECT_EQ(countContaining(files, "bonus_color_touch"), 1);

    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing and get the game
        // as their argument.
        void (*setup)(HelloWorld&);
        bool above;
    };
    // Each case breaks one condition for a tap bonus. "Mode change running" sets m_mode alone, so
    // it differs from the shown mode 0.
    const Case spent_nothing[] = {
        {"above the ball rows", [](HelloWorld&) {}, true},
        {"answer chosen", [](HelloWorld& h) { h.m_chosen_answer = 4; }, false},
        {"mode 3", [](HelloWorld& h) { h.m_mode = h.m_shown_mode = 3; }, false},
        {"mode change running", [](HelloWorld& h) { h.m_mode = 1; }, false},
        {"no bonus left", [](HelloWorld& h) { h.m_touch_bonus_count = 0; }, false},
    };
    for (const Case& c : spent_nothing) {
        SCOPED_TRACE(c.what);
        g.m_mode = g.m_shown_mode = 0;
        g.m_chosen_answer = 0;
        g.m_bonus_fx_active = 0;
        // A supply of 50 makes sure that a refused tap is refused by the rule under test and not
        // for lack of bonuses. The setup runs after this reset and may override it.
        g.m_touch_bonus_count = 50;
        c.setup(g);
        // Read after the setup, since the "no bonus left" case changes the count itself.
        const int before = g.m_touch_bonus_count;
        const engine::Vec2 p = c.above ? aboveTheBalls() : spot;
        tap(p.x, p.y);
        EXPECT_EQ(g.m_touch_bonus_count, before);
        EXPECT_EQ(g.m_bonus_fx_active, 0);
    }
}

TEST_F(TouchTest, DragBonusSpentWhenTheDragEnds)
{
    HelloWorld& g = game();
    const engine::Vec2 spot = fieldSpot();
    // Twice the threshold, so the movement clearly counts as a drag.
    const float far = g.m_drag_threshold * 2;
    const int start = g.m_move_bonus_count;
    const int taps = g.m_touch_bonus_count;
    ASSERT_GE(start, 1);

    engine::Audio::clearLog();
    touchDown(spot.x, spot.y);
    frame();
    touchMove(spot.x + far, spot.y);
    frame();
    // A nonzero value marks the drag as running; it is back at 0 once the finger is lifted.
    EXPECT_NE(g.m_move_drag_ms, 0);
    EXPECT_EQ(g.m_move_bonus_count, start);  // not yet: the drag is still on
    touchUp(spot.x + far, spot.y);
    frame();
    EXPECT_EQ(g.m_move_bonus_count, start - 1);
    EXPECT_EQ(g.m_touch_bonus_count, taps);  // a drag is no tap
    EXPECT_EQ(g.m_bonus_fx_kind, 1);
    EXPECT_EQ(g.m_bonus_fx_active, 1);
    EXPECT_EQ(g.m_move_drag_ms, 0);
    EXPECT_EQ(countContaining(played(), "bonus_color_move"), 1);

    // A cancelled drag spends it too.
    touchDown(spot.x, spot.y);
    frame();
    touchMove(spot.x, spot.y - far);
    frame();
    director().injectTouchCancel(0);
    frame();
    EXPECT_EQ(g.m_move_bonus_count, start - 2);

    // A short move is a tap.
    g.m_bonus_fx_kind = 1;
    // Half the threshold is still a tap. The effect kind was set to 1 beforehand, so the 0 below
    // must come from this touch.
    drag(spot, g.m_drag_threshold / 2, 0);
    EXPECT_EQ(g.m_move_bonus_count, start - 2);
    EXPECT_EQ(g.m_bonus_fx_kind, 0);
    EXPECT_EQ(g.m_touch_bonus_count, taps - 1);

    // Without drag bonuses a drag neither recolours nor spends.
    g.m_move_bonus_count = 0;
    // Kept for comparison, because a drag with a bonus would recolour the field while it moves.
    const int hue = g.m_hue, saturation = g.m_saturation;
    drag(spot, far, far);
    EXPECT_EQ(g.m_move_bonus_count, 0);
    EXPECT_EQ(g.m_move_drag_ms, 0);
    EXPECT_EQ(g.m_hue, hue);
    EXPECT_EQ(g.m_saturation, saturation);
}

TEST_F(TouchTest, SecondFingerClearsTheTouchRules)
{
    HelloWorld& g = game();
    const engine::Vec2 spot = fieldSpot();
    const int taps = g.m_touch_bonus_count;
    director().injectTouchDown(0, spot);
    // Both fingers are down before a frame runs. The second one clears the drag and the tap rule,
    // and lifting both must not count as a tap later.
    director().injectTouchDown(1, {spot.x, spot.y - 20});
    frame();
    EXPECT_EQ(g.m_bl_drag_recolor, 0);
    EXPECT_EQ(g.m_bl_tap_allowed, 0);
    director().injectTouchUp(0, spot);
    director().injectTouchUp(1, {spot.x, spot.y - 20});
    frame();
    EXPECT_EQ(g.m_touch_bonus_count, taps);
}

// While the machine acts, a touch began or ended hurries the sequence
// (the frame that follows finishes the running step).
TEST_F(TouchTest, TouchDuringASequenceHurriesIt)
{
    HelloWorld& g = game();
    engine::Touch t;
    // All three places are equal, so the touch has not moved.
    t.location = t.startLocation = t.previousLocation = {100, 300};
    // The order counts: the first pass leaves m_touch_began at 1, so the second can see
    // onTouchesEnded clear it. No frame runs in between, as it would use up the hurry flag.
    for (const bool atBegin : {true, false}) {
        SCOPED_TRACE(atBegin ? "began" : "ended");
        g.m_hurry = 0;
        g.m_anim_step = 3;
        if (atBegin) {
            g.onTouchesBegan({t});
            EXPECT_EQ(g.m_touch_began, 1);
        } else {
            g.onTouchesEnded({t});
            EXPECT_EQ(g.m_touch_began, 0);
        }
        EXPECT_EQ(g.m_hurry, 1);
    }
    // Idle, a touch hurries nothing.
    g.m_hurry = 0;
    g.m_anim_step = 0;
    g.onTouchesBegan({t});
    g.onTouchesEnded({t});
    EXPECT_EQ(g.m_hurry, 0);
}

TEST_F(TouchTest, EqualsSignTogglesWithTheArrow)
{
    HelloWorld& g = game();
    ASSERT_TRUE(g.m_arrow && g.m_lbl_equals);
    ASSERT_EQ(g.m_bl_arrow_for_equals, 1);
    EXPECT_TRUE(shown("m_arrow"));
    EXPECT_FALSE(g.m_lbl_equals->isVisible());
    // Taken while the arrow is visible and used for both signs, since the equals label takes the
    // same place.
    const engine::Vec2 sign = centreOf("m_arrow");

    engine::Audio::clearLog();
    const int taps = g.m_touch_bonus_count;
    tap(sign.x, sign.y);
    EXPECT_EQ(g.m_bl_arrow_for_equals, 0);
    EXPECT_FALSE(g.m_arrow->isVisible());
    EXPECT_TRUE(shown("m_lbl_equals"));
    EXPECT_EQ(g.m_touch_bonus_count, taps);  // the toggle is no tap bonus
    EXPECT_EQ(countContaining(played(), "click_on_Equal"), 1);

    tap(sign.x, sign.y);
    EXPECT_EQ(g.m_bl_arrow_for_equals, 1);
    EXPECT_TRUE(shown("m_arrow"));
    EXPECT_FALSE(g.m_lbl_equals->isVisible());
    EXPECT_EQ(countContaining(played(), "click_on_Arrow"), 1);

    // A drag that ends on the sign is no tap.
    touchDown(sign.x + g.m_drag_threshold * 1.5f, sign.y);
    frame();
    touchMove(sign.x, sign.y);
    frame();
    touchUp(sign.x, sign.y);
    frame();
    EXPECT_EQ(g.m_bl_arrow_for_equals, 1);

    // Modes 3 and 4 toggle too; a running mode change or a chosen answer do not.
    g.m_mode = g.m_shown_mode = 3;
    tap(sign.x, sign.y);
    EXPECT_EQ(g.m_bl_arrow_for_equals, 0);
    // The shown mode is still 3, so the game takes this for a mode change in progress.
    g.m_mode = 1;
    tap(sign.x, sign.y);
    EXPECT_EQ(g.m_bl_arrow_for_equals, 0);
    g.m_mode = 3;
    g.m_chosen_answer = 2;
    // With the modes settled again and no sequence running, the chosen answer is the one thing
    // left to block the toggle.
    g.m_anim_step = 0;
    tap(sign.x, sign.y);
    EXPECT_EQ(g.m_bl_arrow_for_equals, 0);
}

TEST_F(TouchTest, EachTouchHandlerWritesItsTraceLineOnlyAtDebugLevel)
{
    std::vector<std::string> lines;
    // The sink holds a reference to the local list, so it has to be removed before the test
    // returns.
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    const engine::Vec2 spot = fieldSpot();
    // Two touches: one goes down, moves and is lifted, the other goes down and is cancelled. That
    // gives the counts 2, 1, 1 and 1 below.
    auto touchAll = [&] {
        touchDown(spot.x, spot.y);
        frame();
        touchMove(spot.x + 5, spot.y);
        frame();
        touchUp(spot.x + 5, spot.y);
        frame();
        touchDown(spot.x, spot.y);
        frame();
        director().injectTouchCancel(0);
        frame();
    };
    touchAll();
    EXPECT_EQ(countContaining(lines, "onTouches"), 0) << "traces are off by default";
    engine::setLogDebug(true);
    touchAll();
    // Debug level and sink are global, so both are put back before the checks.
    engine::setLogDebug(false);
    engine::setLogSink(nullptr);
    EXPECT_EQ(countContaining(lines, "onTouchesBegan"), 2);
    EXPECT_EQ(countContaining(lines, "onTouchesMoved "), 1);
    EXPECT_EQ(countContaining(lines, "onTouchesEnded"), 1);
    EXPECT_EQ(countContaining(lines, "onTouchesCancelled"), 1);
}

TEST_F(TouchTest, BackKeySwapsShareForExitAndTheExitButtonEndsTheGame)
{
    HelloWorld& g = game();
    EXPECT_TRUE(shown("m_btn_share"));
    EXPECT_FALSE(shown("m_btn_exit"));

    engine::Audio::clearLog();
    keyBack();
    frame();
    EXPECT_EQ(g.m_bl_exit_shown, 1);
    EXPECT_FALSE(shown("m_btn_share"));
    EXPECT_TRUE(shown("m_btn_exit"));
    EXPECT_TRUE(shown("m_exit_icon"));
    // The slash and the dot pin the whole file name, so a longer name that merely contains t2 does
    // not count.
    EXPECT_EQ(countContaining(played(), "/t2."), 1);

    keyBack();
    frame();
    EXPECT_EQ(g.m_bl_exit_shown, 0);
    EXPECT_TRUE(shown("m_btn_share"));
    EXPECT_FALSE(shown("m_btn_exit"));

    // An open screen takes the key; a screen on its way does not.
    g.m_stats_state = 1;
    // The handler is called directly and no frame runs until both states are 0 again, so the game
    // never acts on these made-up screens.
    g.onKeyReleased(engine::kKeyBack);
    g.m_stats_state = 0;
    g.m_options_state = 1;
    g.onKeyReleased(engine::kKeyBack);
    EXPECT_EQ(g.m_bl_exit_shown, 0);
    g.m_options_state = 0;
    // A negative state is a screen on its way; the key then reaches the share and exit swap.
    g.m_stats_state = -2;
    g.onKeyReleased(engine::kKeyBack);
    EXPECT_EQ(g.m_bl_exit_shown, 1);
    g.m_stats_state = 0;
    g.onKeyReleased(engine::kKeyBack + 1);  // not the back key
    EXPECT_EQ(g.m_bl_exit_shown, 1);

    frame();
    ASSERT_TRUE(shown("m_btn_exit"));
    const engine::Vec2 exit = centreOf("m_btn_exit");
    touchDown(exit.x, exit.y);
    frame();
    touchUp(exit.x, exit.y);
    frame();  // the release asks for the exit, this frame starts it
    // The exit takes two frames: after this one it is under way and the game still runs, and the
    // next one ends it.
    EXPECT_EQ(g_exiting, 2);
    EXPECT_TRUE(gameRunning());
    frame();
    EXPECT_FALSE(gameRunning());
}

TEST_F(TouchTest, ShareAndExitRule)
{
    HelloWorld& g = game();
    struct Case {
        int exitShown, options, stats;
        bool share, exit;
    };
    // In these rows a nonzero statistics state always leaves share visible, even with the exit
    // flag and the options set, as in {1, 1, -2}. With statistics at 0, the exit flag or any
    // nonzero options state brings the exit button.
    const Case cases[] = {
        {0, 0, 0, true, false},  {1, 0, 0, false, true}, {0, 1, 0, false, true},
        {0, -1, 0, false, true}, {0, 0, 1, true, false}, {1, 1, -2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "exit shown " << c.exitShown << ", options " << c.options
                                        << ", statistics " << c.stats);
        g.m_bl_exit_shown = static_cast<uint8_t>(c.exitShown);
        g.m_options_state = c.options;
        g.m_stats_state = c.stats;
        // Called without a frame, so the visibility checked below comes from this rule alone.
        g.f_share_exit_rule();
        EXPECT_EQ(g.m_btn_share->isVisible(), c.share);
        EXPECT_EQ(g.m_btn_exit->isVisible(), c.exit);
        EXPECT_EQ(g.m_exit_icon->isVisible(), c.exit);
    }
}
