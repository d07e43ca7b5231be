// Mode0.test.cpp - mode 0 acting an answer out, and the fly-up move it
// shares with mode 1.
#include "tests/anim/SequenceFixture.h"

#include <cmath>
#include <functional>
#include <random>
#include <set>

class Mode0Test : public SequenceTest {
protected:
    // Point in units from the machine's origin.
    Vec2 at(float x, float y)
    {
        const HelloWorld& g = game();
        return g.m_field_origin + Vec2{x * g.m_unit, y * g.m_unit};
    }

    // The point p in units from the machine's origin.
    Vec2 units(Vec2 p)
    {
        const HelloWorld& g = game();
        return (p - g.m_field_origin) * (1 / g.m_unit);
    }

    // Frames until the answer screen opens (at most 30 s), `each` after
    // every frame; false when it never opened.
    bool runToScreen(const std::function<void()>& each = [] {})
    {
        for (int i = 0; i < 30000 / 16; ++i) {
            if (!frame()) return false;
            if (each) each();
            if (game().m_anim_step == 10098) return true;
        }
        return false;
    }
};

// One move: right below the diagonal, diagonally past the digit's row, up
// along the wall, and straight home once above the machine.
TEST_F(Mode0Test, FlyUpMovesEachObjectByItsPlace)
{
    HelloWorld& g = game();
    g.m_a = 2;
    g.m_b = 2;
    g.m_right_answer = 4;
    g.m_level = 4;  // the diagonal from x = 7.5, the wall at x = 11
    g.f_refresh_balls_positions();
    const float u = g.m_unit;
    ball_rec* o = g.m_anim_objs();
    const struct {
        Vec2 from;
        Vec2 step;  // in units; NaN: goes home
        float angle;
    } cases[] = {
        {at(3, 4.5f), {1, 0}, 0},           // carrier on the row
        {at(7.4f, 4.5f), {1, 0}, 0},        // just before the diagonal
        {at(7.6f, 5.5f), {1, 1}, -45},      // on the diagonal
        {at(11.2f, 8.5f), {0, 1}, -90},     // up the wall
        {at(11.2f, 10.6f), {NAN, 0}, -90},  // above the machine
    };
    for (int j = 0; j <= 4; ++j) {
        o[j].end = cases[j].from;
        o[j].angle_end = 7;
    }
    g.f_fly_up_objects();
    for (int j = 0; j <= 4; ++j) {
        SCOPED_TRACE("object " + std::to_string(j));
        EXPECT_EQ(o[j].start, cases[j].from);
        EXPECT_FLOAT_EQ(o[j].angle_start, 7);
        EXPECT_FLOAT_EQ(o[j].angle_end, cases[j].angle);
        if (std::isnan(cases[j].step.x)) {
            EXPECT_EQ(o[j].end, g.m_balls[2][j].end);
        } else {
            EXPECT_NEAR(o[j].end.x, cases[j].from.x + cases[j].step.x * u, 1e-3);
            EXPECT_NEAR(o[j].end.y, cases[j].from.y + cases[j].step.y * u, 1e-3);
        }
    }

    // The carrier above the machine goes to the "?".
    o[0].end = at(12, 11);
    g.f_fly_up_objects();
    EXPECT_EQ(o[0].end, g.m_lbl_answer->position());
}

// 2 + 1 answered 3: the pad takes the 3 up, three balls drop and are
// pushed onto the row of three, which they fill exactly; the pad turns
// white, balls and digit fly up, the balls turn grey, right.
TEST_F(Mode0Test, TwoPlusOneAnsweredThreeFillsTheRow)
{
    HelloWorld& g = game();
    exercise(0, 2, 1);
    answer(3);
    bool row_seen = false;
    std::set<int> steps;
    ASSERT_TRUE(runToScreen([&] {
        steps.insert(g.m_anim_step);
        if (g.m_anim_step == 4 && !row_seen) {
            row_seen = true;
            // The three balls stand in the row of three, the digit pushed
            // out of its box onto the pad beside them.
            for (int k = 1; k <= 3; ++k) {
                const Vec2 p = units(g.m_anim_objs()[k].end);
                EXPECT_NEAR(p.y, 3.5f, 1e-3) << k;
                EXPECT_NEAR(p.x, 1.5f + k, 1e-3) << k;
            }
            EXPECT_NEAR(units(g.m_anim_objs()[0].end).x, 5.5f, 1e-3);
        }
    }));
    EXPECT_TRUE(row_seen);
    EXPECT_EQ(steps, (std::set<int>{2, 3, 4, 5, 6, 10, 10098}));
    EXPECT_EQ(g.m_chosen_answer, 3);
    EXPECT_TRUE(g.m_right_mark->isVisible());
    EXPECT_EQ(timesPlayed(40), 3);  // three pushes
    for (int id : {10, 70, 20, 30, 60, 120, 130, 140, 150, 160, 171, 172, 9010})
        EXPECT_TRUE(playedSound(id)) << id;
    EXPECT_FALSE(playedSound(65));
    // Every ball has turned grey and sits in the sum group; the answer shows.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(g.m_anim_objs()[k].kind, 3) << k;
        EXPECT_EQ(g.m_anim_objs()[k].end, g.m_balls[2][k].end) << k;
    }
    EXPECT_EQ(g.m_lbl_answer->string(), "3");
    EXPECT_EQ(g.m_lbl_answer->color(), g.m_digit_colors[3]);
    EXPECT_FALSE(g.m_lbl_digits[3]->isVisible());
}

// 2 + 1 answered 2: the third push shoves the 2 off the pad and it falls;
// answered 4: the row of four is never filled and the 4 stays. Both wrong.
TEST_F(Mode0Test, TooManyOrTooFewBallsAreWrong)
{
    HelloWorld& g = game();
    for (int d : {2, 4}) {
        SCOPED_TRACE(d);
        exercise(0, 2, 1);
        answer(d);
        int pushes_at_fall = -1;
        float lowest = 1e9f;
        ASSERT_TRUE(runToScreen([&] {
            if (g.m_digit_on_pad < 0 && pushes_at_fall < 0) pushes_at_fall = timesPlayed(40);
            if (g.m_lbl_digits[d]->isVisible())
                lowest = std::min(lowest, units(g.m_lbl_digits[d]->position()).y);
        }));
        EXPECT_TRUE(g.m_wrong_mark->isVisible());
        EXPECT_EQ(timesPlayed(40), 3);
        if (d == 2) {
            EXPECT_EQ(pushes_at_fall, 3);
            EXPECT_TRUE(playedSound(65));
            // It fell out of the machine, below the field.
            EXPECT_LT(lowest, -1.0f);
            EXPECT_LT(units(g.m_lbl_digits[2]->position()).y, -1.0f);
        } else {
            EXPECT_EQ(pushes_at_fall, -1);
            EXPECT_FALSE(playedSound(65));
            EXPECT_TRUE(g.m_lbl_digits[4]->isVisible());
            EXPECT_NEAR(units(g.m_lbl_digits[4]->position()).y, 4.5f, 1e-3);
        }
        EXPECT_FALSE(playedSound(120));
        ASSERT_TRUE(runToStep(0, 21000));
    }
}

// The tip on 2 + 2: the pad starts at 1; after the second ball the press
// pulls back and the pad climbs to 2, then 3, then 4; right with 4.
TEST_F(Mode0Test, TipClimbsRowByRow)
{
    HelloWorld& g = game();
    exercise(0, 2, 2);
    tip();
    std::vector<int> levels;
    int climbs = 0, last = 0;
    ASSERT_TRUE(runToScreen([&] {
        if (levels.empty() || levels.back() != g.m_level) levels.push_back(g.m_level);
        if (g.m_anim_step == 1001 && last != 1001) ++climbs;
        last = g.m_anim_step;
    }));
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(climbs, 3);
    EXPECT_EQ(timesPlayed(50), 3);  // three pushes turned back
    for (int id : {90, 80, 100, 110, 120}) EXPECT_TRUE(playedSound(id)) << id;
    EXPECT_EQ(g.m_chosen_answer, 4);
    EXPECT_TRUE(g.m_right_mark->isVisible());
    EXPECT_FALSE(playedSound(65));
    ASSERT_TRUE(runToStep(0, 21000));
    EXPECT_NE(g.m_a * 10 + g.m_b, 22);  // a new exercise
}

// The climb of the tip: the digit goes back into its box, then the empty
// pad moves one unit right and one up, each from where it rests. The pads
// never slide left nor jump, and every digit passed over stays in its box,
// inside the staircase, up to the answer screen.
TEST_F(Mode0Test, TipClimbLeavesEachDigitInItsBox)
{
    HelloWorld& g = game();
    // Digit k rests in the last box of the row of k boxes.
    auto inBox = [&](int k) {
        const Vec2 p = units(g.m_lbl_digits[k]->position());
        return std::abs(p.x - (k + 1.5f)) < 1e-3f && std::abs(p.y - (k + 0.5f)) < 1e-3f;
    };
    for (auto [a, b] : {std::pair{2, 2}, std::pair{1, 3}}) {
        SCOPED_TRACE(std::to_string(a) + " + " + std::to_string(b));
        exercise(0, a, b);
        tip();
        Vec2 last[2];
        bool seen[2] = {false, false};
        float largest = 0;
        int climbs = 0, prev_step = 0, moves_left = 0;
        ASSERT_TRUE(runToScreen([&] {
            const int step = g.m_anim_step;
            // Up to the row the tip ends on; the fly-up has its own path home.
            const bool climbing = step < 5 || (step >= 1001 && step <= 1005);
            for (int i = 0; i < 2; ++i) {
                const SpriteRef& pad = g.m_pads[i];
                if (!pad->isVisible() || !climbing) {
                    seen[i] = false;
                    continue;
                }
                const Vec2 p = units(pad->position());
                if (seen[i]) {
                    largest = std::max(largest, std::hypot(p.x - last[i].x, p.y - last[i].y));
                    if (step == 1003 && p.x < last[i].x - 1e-3f) ++moves_left;
                }
                last[i] = p;
                seen[i] = true;
            }
            if (step == 3 && prev_step == 1005) {
                ++climbs;
                for (int k = 1; k < g.m_pressed_digit; ++k) EXPECT_TRUE(inBox(k)) << k;
            }
            prev_step = step;
        }));
        EXPECT_EQ(climbs, 3);
        EXPECT_EQ(moves_left, 0);
        EXPECT_GT(largest, 0.0f);
        EXPECT_LT(largest, 0.5f);  // a unit in a frame would be a jump
        for (int k = 1; k <= 3; ++k) EXPECT_TRUE(inBox(k)) << k;

        // What the child sees: the digit's ink in its box, none beside it.
        const engine::Image img = captureFrame();
        for (int k = 1; k <= 3; ++k) {
            int in_box = 0, beside = 0;
            for (float y = k + 0.1f; y < k + 0.9f; y += 0.05f)
                for (float x = 0.1f; x < 0.9f; x += 0.05f) {
                    in_box += near(pixel(img, k + 1 + x, y), {111, 59, 7}, 40);
                    beside += near(pixel(img, k + 2 + x, y), {111, 59, 7}, 40);
                }
            EXPECT_GT(in_box, 10) << "digit " << k;
            EXPECT_EQ(beside, 0) << "digit " << k;
        }
        ASSERT_TRUE(runToStep(0, 21000));
    }
}

// A tap during a ball's fall ends it at once; from then on the flights
// take a quarter of their time (an eighth of the distance instead of a half).
TEST_F(Mode0Test, TapEndsTheFallAndHurriesTheRest)
{
    HelloWorld& g = game();
    exercise(0, 2, 1);
    answer(3);
    ASSERT_TRUE(runUntil([&] { return g.m_anim_step == 3 && g.m_anim_substep == 3; }, 600));
    ASSERT_TRUE(frames(3));
    ASSERT_LT(g.m_step_ratio, 0.5f);
    const int c = g.m_ball_cursor;
    const Vec2 bottom = g.m_anim_objs()[c].end;
    tapField();
    // The fall is over and the push runs.
    EXPECT_EQ(g.m_hurry, 1);
    EXPECT_EQ(g.m_anim_substep, 4);
    EXPECT_EQ(g.m_anim_objs()[c].start, bottom);
    // The next drop to the drop point: an eighth of the distance in ms.
    ASSERT_TRUE(runUntil([&] { return g.m_anim_substep == 2 && g.m_ball_cursor == c - 1; }, 400));
    const ball_rec& ball = g.m_anim_objs()[c - 1];
    const float d = std::hypot(ball.end.x - ball.start.x, ball.end.y - ball.start.y);
    const auto raw = static_cast<int64_t>(d * g.m_ms_per_point);
    EXPECT_EQ(g.m_step_duration_ms, static_cast<int64_t>(0.125 * static_cast<double>(raw)));
    ASSERT_TRUE(runToScreen());
    EXPECT_TRUE(g.m_right_mark->isVisible());
}

// A captured frame in the middle of the sequence shows the pushed balls in
// the row of three: ball grey where the boxes were coloured.
TEST_F(Mode0Test, FrameShowsTheBallsInTheRow)
{
    HelloWorld& g = game();
    exercise(0, 2, 1);
    answer(3);
    ASSERT_TRUE(runToStep(4));
    const engine::Image img = captureFrame();
    for (int k = 1; k <= 3; ++k) {
        const Vec2 p = units(g.m_anim_objs()[k].end);
        const engine::Color4B px = pixel(img, p.x, p.y);
        EXPECT_FALSE(near(px, g.m_digit_colors[static_cast<int>(p.x - 1.5f)], 12))
            << "ball " << k << " " << str(px);
    }
    // The row of four above stays uncovered.
    EXPECT_TRUE(near(pixel(img, 2.5f, 4.5f), g.m_digit_colors[1], 6));
}

// After a wrong answer the screen closes on the same field as before the
// answer: no node hidden, shown or displaced.
TEST_F(Mode0Test, FieldIsAsBeforeAfterTheWrongScreen)
{
    exercise(0, 2, 1);
    ASSERT_TRUE(frames(2));
    const nlohmann::json before = state()["nodes"];
    for (int d : {2, 5}) {
        SCOPED_TRACE(d);
        answer(d);
        ASSERT_TRUE(runToStep(10098));
        ASSERT_TRUE(runToStep(0, 21000));
        ASSERT_TRUE(frames(2));
        const nlohmann::json after = state()["nodes"];
        for (const auto& [name, node] : before.items()) {
            SCOPED_TRACE(name);
            // The press wheels keep the turn they made.
            if (name.rfind("m_press_wheels", 0) == 0) continue;
            ASSERT_TRUE(after.contains(name));
            const nlohmann::json& a = after[name];
            EXPECT_EQ(a.value("visible", false), node.value("visible", false));
            if (!node.value("visible", false)) continue;
            for (const char* key : {"x", "y", "scale", "rotation", "opacity"})
                if (node.contains(key)) {
                    EXPECT_NEAR(a[key].get<double>(), node[key].get<double>(), 1e-3) << key;
                }
            if (node.contains("text")) {
                EXPECT_EQ(a["text"], node["text"]);
            }
        }
    }
}

// Whatever the child does while the machine runs (taps, the buttons still
// up, the back key, a new window size), every sequence comes to rest.
TEST_F(Mode0Test, AnyInputEndsInIdle)
{
    HelloWorld& g = game();
    std::mt19937 rng(8);
    // Every button that can be up during a sequence but the exit button.
    const char* buttons[] = {"m_btn_slower",  "m_btn_faster",     "m_btn_tip",
                             "m_btn_mode[2]", "m_btn_kind_digit", "m_btn_digit[2]"};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        exercise(0, 1 + round % 4, 1 + round % 3);
        if (round % 3 == 2)
            tip();
        else
            answer(1 + round % 5);
        for (int i = 0; i < 40 && g.m_anim_step != 0; ++i) {
            switch (rng() % 6) {
                case 0:
                    tapField();
                    break;
                case 1:
                    keyBack();
                    break;
                case 2:
                    runScript(std::string("poke ") + buttons[rng() % 6] + "\n");
                    break;
                case 3:
                    runScript(i % 2 ? "resize 600 900\n" : "resize 540 960\n");
                    break;
                default:
                    waitMs(rng() % 700);
                    break;
            }
            ASSERT_TRUE(gameRunning());
        }
        ASSERT_TRUE(runToStep(0, 60000)) << "stuck in step " << g.m_anim_step;
        ASSERT_TRUE(settle());
        if (g.m_shown_mode != 0) exercise(0, 1, 1);
    }
}

// Taps at any moment only hurry the machine: the answer is judged the same,
// sooner. With the fastest speed the hurried flights drop under 51 ms and
// go silent.
TEST_F(Mode0Test, TapsOnlyHurry)
{
    HelloWorld& g = game();
    exercise(0, 2, 1);
    const int64_t calm_start = now();
    answer(3);
    ASSERT_TRUE(runToScreen());
    const int64_t calm = g.m_step_start_ms - calm_start;
    ASSERT_TRUE(runToStep(0, 21000));

    exercise(0, 2, 1);
    const int64_t start = now();
    answer(3);
    int n = 0;
    ASSERT_TRUE(runToScreen([&] {
        if (++n % 20 == 0 && g.m_anim_step < 10098) tapField();
    }));
    EXPECT_TRUE(g.m_right_mark->isVisible());
    EXPECT_LT(g.m_step_start_ms - start, calm / 2);
    ASSERT_TRUE(runToStep(0, 21000));

    // Hurried at speed 0.125: no drop or fall lasts 51 ms, none is heard.
    exercise(0, 2, 1);
    g.m_speed_factor = 0.125f;
    answer(3);
    ASSERT_TRUE(frames(2));
    tapField();
    engine::Audio::clearLog();
    ASSERT_TRUE(runToScreen());
    EXPECT_FALSE(playedSound(20));
    EXPECT_FALSE(playedSound(30));
    EXPECT_TRUE(playedSound(40));
    g.m_speed_factor = 1;
}
