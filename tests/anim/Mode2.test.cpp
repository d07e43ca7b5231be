// Mode2.test.cpp - mode 2 acting an answer out (the row over the boxes, the
// jump with its good or bad landing, the dip, the grey run and the release
// in threes), and what holds for the sequences of modes 1 and 2 alike: they
// reach the answer screen in time without input, a tap only hurries them,
// and no input leaves them running.
#include "tests/anim/Mode12Fixture.h"

#include <algorithm>
#include <string>
#include <vector>

class Mode2Test : public Mode12Test {
protected:
    void SetUp() override
    {
        Mode12Test::SetUp();
        enterMode(2);
    }
};

// 4 + 3 answered 7: the row of seven ends over box 7; the landing sounds
// good, the digit dips and rises, the balls turn grey and rise in threes
// while the digit flies into the answer.
TEST_F(Mode2Test, RightAnswerDipsTheDigitAndReleasesTheBalls)
{
    HelloWorld& g = game();
    exercise(4, 3);
    choose(7);

    ASSERT_TRUE(runToStep(4));
    EXPECT_AT(units(ball(1).start), 8.5f, 10.5f);  // over box 7
    EXPECT_AT(units(ball(7).start), 2.5f, 10.5f);  // over box 1
    EXPECT_EQ(g.m_descent_count, 2);

    ASSERT_TRUE(runUntil([&] { return g.m_anim_substep == 3; }));
    EXPECT_EQ(timesPlayed(2030), 1);
    EXPECT_EQ(timesPlayed(2040), 1);
    EXPECT_EQ(timesPlayed(2050), 0);
    const ball_rec& carrier = g.f_carrier();
    EXPECT_AT(units(carrier.start), 8.5f, 9.5f);           // digit 7 where its button is
    EXPECT_AT(units(carrier.end), 8.5f + 1.0f / 3, 8.5f);  // dipping

    ASSERT_TRUE(runToStep(5));
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(ball(k).kind, 3) << "ball " << k;
    EXPECT_EQ(g.m_lbl_digits[7]->color(), g.m_digit_colors[7]);

    // The first release: balls 1 to 3 rise a unit, the rest wait; the whole
    // row shifts at ball 1's pace.
    ASSERT_TRUE(runUntil([&] { return step() == 5 && g.m_anim_substep == 3; }));
    const float dx = ball(1).end.x - ball(1).start.x;
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("ball " + std::to_string(k));
        EXPECT_NEAR(ball(k).end.y - ball(k).start.y, k <= 3 ? g.m_unit : 0.0f, 1e-3);
        EXPECT_NEAR(ball(k).end.x - ball(k).start.x, dx, 1e-3);
    }

    ASSERT_TRUE(runToStep(10098));
    for (int j = 1; j <= 7; ++j) EXPECT_EQ(ball(j).start, g.m_balls[2][8 - j].end) << "ball " << j;
    EXPECT_EQ(carrier.start, g.m_lbl_answer->position());
    EXPECT_FALSE(g.m_lbl_digits[7]->isVisible());
    EXPECT_EQ(g.m_lbl_answer->string(), "7");
    // The coloured balls are back on the outlines of both addends.
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(shown("m_ball_sprites[3][" + std::to_string(n) + "]"));
    EXPECT_EQ(g.m_ball_sprites[4][5]->position(), g.m_balls[1][1].start);
    EXPECT_EQ(g.m_chosen_answer, 7);
}

// 4 + 3 answered 6: the landing sounds bad and the wrong-answer screen
// follows, with no dip and no grey balls.
TEST_F(Mode2Test, WrongAnswerLandsBadlyAndEnds)
{
    HelloWorld& g = game();
    exercise(4, 3);
    choose(6);
    bool released = false;
    ASSERT_TRUE(runUntil([&] {
        released = released || step() == 5;
        return step() == 10098;
    }));
    EXPECT_FALSE(released);
    EXPECT_EQ(timesPlayed(2050), 1);
    EXPECT_EQ(timesPlayed(2040), 0);
    EXPECT_EQ(timesPlayed(160), 0);
    for (int k = 1; k <= 7; ++k) EXPECT_NE(ball(k).kind, 3) << "ball " << k;
    EXPECT_EQ(g.m_chosen_answer, 6);
}

// With the tip the landing always sounds good and the sum's digit is used.
TEST_F(Mode2Test, TipLandsWellWithTheSum)
{
    HelloWorld& g = game();
    exercise(2, 3);
    askTip();
    ASSERT_TRUE(runToStep(10098));
    EXPECT_EQ(timesPlayed(2040), 1);
    EXPECT_EQ(timesPlayed(2050), 0);
    EXPECT_EQ(g.m_chosen_answer, 5);
    EXPECT_EQ(g.m_pressed_digit, 5);
    EXPECT_EQ(g.m_lbl_answer->string(), "5");
}

// A sum of 1: one ball, three descents, one landing sound; the release
// loop runs until the ball is in its slot.
TEST_F(Mode2Test, SumOfOne)
{
    HelloWorld& g = game();
    exercise(0, 1);
    choose(1);
    int highest = 0;  // three more balls join each release move
    ASSERT_TRUE(runUntil([&] {
        if (step() == 5) highest = std::max(highest, g.m_anim_substep);
        return step() == 10098;
    }));
    EXPECT_EQ(g.m_descent_count, 2);
    EXPECT_EQ(timesPlayed(2020), 1);
    EXPECT_EQ(highest, 9);  // three moves of a unit up
    EXPECT_EQ(ball(1).start, g.m_balls[2][1].end);
    EXPECT_FALSE(g.m_ball_sprites[3][2]->isVisible());
}

// ===== modes 1 and 2 alike ===================================================

namespace {

struct Case {
    int mode, a, b, answer;
};
const Case kCases[] = {{1, 3, 4, 7}, {1, 3, 4, 5}, {1, 4, 5, 9}, {1, 3, 4, 9},
                       {2, 3, 4, 7}, {2, 3, 4, 6}, {2, 4, 5, 9}};

std::string name(const Case& c)
{
    return "mode " + std::to_string(c.mode) + ", " + std::to_string(c.a) + " + " +
           std::to_string(c.b) + " answered " + std::to_string(c.answer);
}

}  // namespace

class SequencesTest : public Mode12Test {
protected:
    // Starts the case; false when the play field did not settle.
    void start(const Case& c)
    {
        enterMode(c.mode);
        exercise(c.a, c.b);
        choose(c.answer);
    }

    // Frames from the choice to the answer screen; -1 past 30 s.
    int framesToAnswer()
    {
        int n = 0;
        const bool reached = runUntil(
            [&] {
                ++n;
                return step() == 10098;
            },
            30000 / 16);
        return reached ? n : -1;
    }

    // Where the sequence left the balls and the carrier, in units.
    std::vector<Vec2> endPlaces()
    {
        std::vector<Vec2> out;
        for (int k = 0; k <= game().m_right_answer; ++k) out.push_back(units(ball(k).start));
        return out;
    }

    bool closeAnswerScreen()
    {
        return runUntil([&] { return step() == 0; }, 30000 / 16);
    }
};

// Without input each sequence reaches the answer screen within 30 s, and
// the next exercise follows a right answer, the same one a wrong answer.
TEST_F(SequencesTest, ReachTheAnswerScreenWithoutInput)
{
    HelloWorld& g = game();
    for (const Case& c : kCases) {
        SCOPED_TRACE(name(c));
        start(c);
        EXPECT_GT(framesToAnswer(), 0);
        const bool right = g.m_chosen_answer == g.m_right_answer;
        ASSERT_TRUE(closeAnswerScreen());
        if (right)
            EXPECT_FALSE(g.m_a == c.a && g.m_b == c.b);
        else
            EXPECT_TRUE(g.m_a == c.a && g.m_b == c.b);
        EXPECT_FLOAT_EQ(g.m_squash_x, 1.0f);
    }
}

// A tap at any moment ends the running step and hurries the rest: the
// sequence ends sooner, with the same verdict and everything in the same
// place.
TEST_F(SequencesTest, TapsOnlyHurry)
{
    HelloWorld& g = game();
    for (const Case& c : {kCases[0], kCases[1], kCases[4], kCases[5]}) {
        start(c);
        const int untapped = framesToAnswer();
        ASSERT_GT(untapped, 0) << name(c);
        const std::vector<Vec2> places = endPlaces();
        const int verdict = g.m_chosen_answer;
        ASSERT_TRUE(closeAnswerScreen());

        // Once at several moments, and every few frames.
        for (int when : {1, 30, 80, 150, 250, 400, -8}) {
            SCOPED_TRACE(name(c) + ", tap at frame " + std::to_string(when));
            start(c);
            int n = 0;
            const bool reached = runUntil([&] {
                ++n;
                if (n == when || (when < 0 && n % -when == 0)) tapField();
                return step() == 10098;
            });
            ASSERT_TRUE(reached);
            EXPECT_LE(n, untapped);
            EXPECT_EQ(g.m_chosen_answer, verdict);
            const std::vector<Vec2> now = endPlaces();
            ASSERT_EQ(now.size(), places.size());
            for (size_t k = 0; k < now.size(); ++k) {
                EXPECT_NEAR(now[k].x, places[k].x, 0.02) << "object " << k;
                EXPECT_NEAR(now[k].y, places[k].y, 0.02) << "object " << k;
            }
            ASSERT_TRUE(closeAnswerScreen());
        }
    }
}

// Whatever the child does during a sequence (taps, the visible buttons, the
// back key, a new window size) the game comes back to idle and settles.
TEST_F(SequencesTest, AnyInputReturnsToIdle)
{
    HelloWorld& g = game();
    const char* buttons[] = {"m_btn_mode[0]",  "m_btn_mode[2]", "m_btn_kind_digit",
                             "m_btn_kind_sum", "m_btn_tip",     "m_btn_digit[3]",
                             "m_btn_mode[1]",  "m_btn_faster",  "m_btn_slower"};
    int round = 0;
    for (const Case& c : {kCases[0], kCases[1], kCases[4], kCases[5]}) {
        for (int when : {2, 20, 60, 120, 250}) {
            SCOPED_TRACE(name(c) + ", input at frame " + std::to_string(when));
            start(c);
            ASSERT_TRUE(frames(when));
            const char* button = buttons[round++ % std::size(buttons)];
            if (shown(button)) tap(button);
            switch (round % 4) {
                case 0:
                    keyBack();
                    break;
                case 1:
                    tapField();
                    break;
                case 2:
                    ASSERT_EQ(runScript("resize 600 900\nframes 2\n").exitCode, 0);
                    break;
                default:
                    ASSERT_EQ(runScript("resize 540 960\nframes 2\n").exitCode, 0);
                    break;
            }
            ASSERT_TRUE(runUntil(
                [&] {
                    return step() == 0 && g.m_mode == g.m_shown_mode &&
                           g.m_exercise_kind == g.m_shown_exercise_kind;
                },
                60000 / 16));
            if (g.m_bl_exit_shown) keyBack();  // the share button back
        }
    }
}

// After a wrong answer the same exercise is laid out again: every node of
// the play field is as visible as it was, and each one shown is back where
// it was, as opaque and as large.
TEST_F(SequencesTest, WrongAnswerLeavesThePlayFieldAsItWas)
{
    for (const Case& c : {kCases[1], kCases[3], kCases[5]}) {
        SCOPED_TRACE(name(c));
        enterMode(c.mode);
        exercise(c.a, c.b);
        ASSERT_TRUE(frames(2));
        const nlohmann::json before = state()["nodes"];
        choose(c.answer);
        ASSERT_GT(framesToAnswer(), 0);
        ASSERT_TRUE(closeAnswerScreen());
        ASSERT_TRUE(frames(2));
        const nlohmann::json after = state()["nodes"];
        for (auto it = before.begin(); it != before.end(); ++it) {
            const std::string& node = it.key();
            const nlohmann::json& was = it.value();
            const nlohmann::json& is = after[node];
            for (const char* p : {"exists", "visible", "x", "y", "opacity", "scale", "scale_y"}) {
                if (!was.contains(p)) continue;
                const bool looks = std::string(p) != "exists" && std::string(p) != "visible";
                if (looks && !is.value("visible", false)) continue;
                // The idle wave swells the buttons in turn.
                if (node.rfind("m_btn_", 0) == 0 && std::string(p).rfind("scale", 0) == 0) continue;
                if (was[p].is_number_float())
                    EXPECT_NEAR(is[p].get<double>(), was[p].get<double>(), 0.01)
                        << node << "." << p;
                else
                    EXPECT_EQ(is[p], was[p]) << node << "." << p;
            }
        }
    }
}
