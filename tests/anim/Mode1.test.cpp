// Mode1.test.cpp - mode 1 acting an answer out: the press squeezing the
// row, the fall onto the digit's row, the digit pushed off the pad, the
// right answer flying up and turning grey, the landing sounds of the lines.
#include "tests/anim/Mode12Fixture.h"

class Mode1Test : public Mode12Test {
protected:
    void SetUp() override
    {
        Mode12Test::SetUp();
        enterMode(1);
    }
};

// 3 + 4 answered 5: the press stops at width 5 and squeezes the seven balls
// into it; they fall to row 5, spring out and push the digit two units off
// the pad; it falls, and the answer is wrong.
TEST_F(Mode1Test, SqueezedBallsPushTheDigitOffThePad)
{
    HelloWorld& g = game();
    exercise(3, 4);
    choose(5);

    ASSERT_TRUE(runToStep(8));  // the push has ended; the balls start falling
    EXPECT_NEAR(g.m_squash_x, 5.0f / 7, 1e-4);
    EXPECT_EQ(timesPlayed(1030), 1);
    EXPECT_EQ(timesPlayed(1040), 1);  // squeezed once, not on every frame
    for (int k : {1, 4, 7}) EXPECT_AT(units(ball(k).start), 2 + 5.0f / 7 * (7.5f - k), 10.5f);
    // The balls are drawn narrower, not smaller.
    const SpriteRef& light = g.m_ball_sprites[4][1];
    EXPECT_NEAR(light->scaleX(), 5.0f / 7 * g.m_ball_scale, 1e-6);
    EXPECT_NEAR(light->scaleY(), g.m_ball_scale, 1e-6);

    ASSERT_TRUE(runToStep(10));  // they spring out on row 5
    EXPECT_EQ(timesPlayed(1055), 1);
    for (int k : {1, 7}) EXPECT_AT(units(ball(k).end), 7 + 2.5f - k, 5.5f);
    const ball_rec& flight = g.m_digit_flight();
    EXPECT_NEAR(flight.end.x - flight.start.x, 2 * g.m_unit, 1e-3);

    ASSERT_TRUE(runToStep(10098));
    EXPECT_EQ(timesPlayed(1053), 1);  // the balls hit once
    EXPECT_EQ(timesPlayed(65), 1);    // the digit falls
    EXPECT_GT(g.m_fall_start_ratio, 0.0f);
    EXPECT_FALSE(g.m_lbl_digits[5]->isVisible());
    EXPECT_FLOAT_EQ(g.m_squash_x, 1.0f);
    EXPECT_NE(g.m_chosen_answer, g.m_right_answer);
}

// 2 + 1 answered 6: the balls fit; they fall to row 6, the press goes back,
// and digit 6 stays where the pad brought it.
TEST_F(Mode1Test, BallsThatFitLeaveTheDigitOnThePad)
{
    HelloWorld& g = game();
    exercise(2, 1);
    choose(6);

    ASSERT_TRUE(runToStep(10));
    EXPECT_FLOAT_EQ(g.m_squash_x, 1.0f);
    for (int k = 1; k <= 3; ++k) EXPECT_AT(units(ball(k).end), 3 + 2.5f - k, 6.5f);
    const Vec2 digit_at = g.m_lbl_digits[6]->position();

    ASSERT_TRUE(runToStep(10098));
    EXPECT_EQ(timesPlayed(1040), 0);
    EXPECT_EQ(timesPlayed(1080), 1);
    EXPECT_EQ(timesPlayed(65), 0);
    EXPECT_TRUE(g.m_lbl_digits[6]->isVisible());
    EXPECT_EQ(g.m_lbl_digits[6]->position(), digit_at);
    EXPECT_TRUE(g.m_pads[0]->isVisible());
}

// 2 + 2 answered 4: no squeeze, no fall; the pad turns white, the balls and
// the digit fly up, the balls turn grey one by one and the answer is right.
TEST_F(Mode1Test, RightAnswerFliesUpAndTurnsGrey)
{
    HelloWorld& g = game();
    exercise(2, 2);
    choose(4);

    ASSERT_TRUE(runToStep(10));
    ASSERT_TRUE(frames(5));
    EXPECT_TRUE(g.m_pads[1]->isVisible());  // the white pad fades in
    EXPECT_EQ(timesPlayed(120), 1);

    ASSERT_TRUE(runToStep(12));
    ASSERT_TRUE(runUntil([&] { return g.m_ball_cursor == 2; }));
    // The grey turn has reached ball 2: ball 3 (the first addend's) is grey
    // and its dark sprite went home; ball 2 is pulsing.
    EXPECT_EQ(ball(3).kind, 3);
    EXPECT_EQ(g.m_ball_sprites[3][3]->position(), g.m_balls[0][1].start);
    EXPECT_EQ(ball(2).kind, 2);
    EXPECT_TRUE(shown("m_ball_sprites[2][2]"));  // the grey one swelling on it
    EXPECT_EQ(g.m_lbl_answer->string(), "4");
    EXPECT_EQ(g.m_lbl_answer->color(), g.m_digit_colors[4]);
    EXPECT_FALSE(g.m_lbl_digits[4]->isVisible());

    ASSERT_TRUE(runToStep(10098));
    EXPECT_EQ(g.m_chosen_answer, 4);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("ball " + std::to_string(k));
        EXPECT_EQ(ball(k).kind, 3);
        EXPECT_EQ(ball(k).start, g.m_balls[2][k].end);  // home in the sum group
        EXPECT_TRUE(shown("m_ball_sprites[2][" + std::to_string(k) + "]"));
    }
    // The coloured balls are back in the addend groups.
    for (int j = 1; j <= 2; ++j) {
        EXPECT_EQ(g.m_ball_sprites[3][2 + j]->position(), g.m_balls[0][j].start);
        EXPECT_EQ(g.m_ball_sprites[4][j]->position(), g.m_balls[1][j].start);
    }
    EXPECT_EQ(timesPlayed(1040) + timesPlayed(65) + timesPlayed(1053) + timesPlayed(1080), 0);
    EXPECT_EQ(timesPlayed(140), 1);
    EXPECT_EQ(timesPlayed(150), 1);
    EXPECT_EQ(timesPlayed(160), 4);  // one per ball
}

// With the tip the machine takes the sum as the digit and the press stays.
TEST_F(Mode1Test, TipTakesTheSumWithoutThePress)
{
    HelloWorld& g = game();
    exercise(1, 2);
    askTip();
    ASSERT_TRUE(runToStep(5));
    EXPECT_EQ(g.m_chosen_answer, 3);
    EXPECT_EQ(g.m_pressed_digit, 3);
    EXPECT_EQ(timesPlayed(1020), 1);
    ASSERT_TRUE(runToStep(10098));
    EXPECT_EQ(timesPlayed(1030), 0);
    EXPECT_EQ(timesPlayed(120), 1);
    EXPECT_EQ(g.m_chosen_answer, 3);
}

// A line lands with sound 2020: three lines, three sounds, one per
// descent; a single line sounds once, on the third descent.
TEST_F(Mode1Test, EachLineLandsWithItsSound)
{
    HelloWorld& g = game();
    const struct {
        int a, b;
        std::vector<int> at_descents;
    } rows[] = {{1, 7, {0, 1, 2}}, {2, 1, {2}}, {4, 2, {1, 2}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " + " + std::to_string(row.b));
        exercise(row.a, row.b);
        choose(row.a + row.b);
        std::vector<int> heard;
        ASSERT_TRUE(runUntil([&] {
            if (timesPlayed(2020) > static_cast<int>(heard.size()))
                heard.push_back(g.m_descent_count);
            return step() == 4;
        }));
        EXPECT_EQ(heard, row.at_descents);
        for (int k = 1; k <= row.a + row.b; ++k)
            EXPECT_AT(units(ball(k).start), row.a + row.b + 2.5f - k, 10.5f);
        ASSERT_TRUE(runUntil([&] { return step() == 0; }, 3000));
    }
}
