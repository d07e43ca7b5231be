// Drawing.test.cpp - the play field as drawn: digit colours, the ball
// groups, the box triangle with a pressed digit, the frame walls and the
// presses of each mode.
#include "tests/anim/FieldFixture.h"

#include <cmath>

namespace {

struct Rgb {
    unsigned r, g, b;
};

Rgb hsl(unsigned h, unsigned s, unsigned l)
{
    Rgb c{};
    HSLtoRGB(c.r, c.g, c.b, h, s, l);
    return c;
}

}  // namespace

TEST(HslToRgb, IntegerChannelsThroughWholePercents)
{
    const struct {
        unsigned h, s, l;
        Rgb want;
    } rows[] = {
        {0, 100, 50, {255, 0, 0}},    {120, 100, 50, {0, 255, 0}},  {240, 100, 50, {0, 0, 255}},
        {0, 60, 60, {214, 91, 91}},   {40, 60, 60, {214, 173, 91}}, {200, 60, 60, {91, 170, 214}},
        {359, 60, 60, {214, 91, 91}}, {0, 0, 60, {153, 153, 153}},  {77, 0, 100, {255, 255, 255}},
        {300, 100, 0, {0, 0, 0}},
    };
    for (const auto& row : rows) {
        const Rgb c = hsl(row.h, row.s, row.l);
        EXPECT_EQ(c.r, row.want.r) << row.h << "/" << row.s << "/" << row.l;
        EXPECT_EQ(c.g, row.want.g) << row.h << "/" << row.s << "/" << row.l;
        EXPECT_EQ(c.b, row.want.b) << row.h << "/" << row.s << "/" << row.l;
    }
}

TEST(RgbByRatio, BlendsEachByteAndClampsTheRatio)
{
    EXPECT_EQ(RGBtoRGB_by_ratio(0x000000, 0xff8040, 0.5f), 0x7f4020u);
    EXPECT_EQ(RGBtoRGB_by_ratio(0x102030, 0xffffff, -1.0f), 0x102030u);
    EXPECT_EQ(RGBtoRGB_by_ratio(0x102030, 0xa0b0c0, 7.0f), 0xa0b0c0u);
}

// Digit d = 4i mod 9 + 1 takes hue base + 40i: consecutive digits lie 280
// degrees apart, and the boxes of column d and the addends wear colour d.
TEST_F(FieldTest, DigitColoursFollowTheirOrderOnTheHueCircle)
{
    HelloWorld& g = game();
    g.m_hue_at_touch = 0;
    g.m_saturation_at_touch = 60;
    g.m_exercise_kind = g.m_shown_exercise_kind = 1;
    g.m_a = 2;
    g.m_b = 7;
    g.f_change_blocks_colors(false, 0, 0);

    const engine::Color3B want[10] = {
        {0, 0, 0},      {214, 91, 91},  {170, 91, 214}, {91, 170, 214}, {91, 214, 91},
        {214, 173, 91}, {214, 91, 170}, {91, 91, 214},  {91, 214, 173}, {170, 214, 91}};
    for (int d = 0; d <= 9; ++d) EXPECT_EQ(g.m_digit_colors[d], want[d]) << "digit " << d;
    EXPECT_EQ(g.m_lbl_a->color(), want[2]);
    EXPECT_EQ(g.m_lbl_b->color(), want[7]);

    const engine::Image img = captureFrame();
    for (int c = 0; c < 8; ++c)
        EXPECT_TRUE(near(pixel(img, c + 2.3f, 9.3f), want[c + 1]))
            << "column " << c + 1 << ": " << str(pixel(img, c + 2.3f, 9.3f));

    // A drag turns the hue from the colours at touch and takes saturation
    // away, never below grey.
    g.m_hue_at_touch = 350;
    g.f_change_blocks_colors(false, 0.05f, 0.7f);
    EXPECT_EQ(g.m_hue, 8);
    EXPECT_EQ(g.m_saturation, 0);
    EXPECT_EQ(g.m_digit_colors[5], (engine::Color3B{153, 153, 153}));
}

TEST_F(FieldTest, NewRandomColoursTurnTheBaseHueAtLeastAQuarter)
{
    HelloWorld& g = game();
    // Every base hue, including those where no larger hue is left.
    for (int before : {0, 89, 180, 271, 300, 359}) {
        for (int draw = 0; draw < 5; ++draw) {
            engine::Clock::advance(7);
            g.m_hue = before;
            g.f_change_blocks_colors(true, 0, 0);
            EXPECT_GE(((g.m_hue - before) % 360 + 360) % 360, 90) << "from " << before;
            EXPECT_GE(g.m_hue, 0);
            EXPECT_LT(g.m_hue, 360);
            EXPECT_EQ(g.m_hue_at_touch, g.m_hue);
            EXPECT_EQ(g.m_saturation, 60);
            EXPECT_EQ(g.m_saturation_at_touch, 60);
        }
    }
}

// 4 + 5: the first addend in lines of 3 and 1, the sum row starting with
// the five light balls of b, then the four dark balls of a.
TEST_F(FieldTest, BallLayoutOfFourPlusFive)
{
    HelloWorld& g = game();
    g.m_exercise_kind = g.m_shown_exercise_kind = 1;
    g.m_a = 4;
    g.m_b = 5;
    g.m_right_answer = 9;
    g.f_refresh_balls_positions();
    g.f_redraw_balls();

    auto units = [&](const ball_rec& r) {
        const engine::Vec2 d = r.start - g.m_field_top;
        return engine::Vec2{d.x / g.m_unit, d.y / g.m_unit};
    };
    auto expectAt = [&](const ball_rec& r, float x, float y, const char* what, int k) {
        const engine::Vec2 p = units(r);
        EXPECT_NEAR(p.x, x, 1e-4) << what << " " << k;
        EXPECT_NEAR(p.y, y, 1e-4) << what << " " << k;
        EXPECT_EQ(r.start, r.end) << what << " " << k;
    };
    const float first[5][2] = {{}, {1.5f, 2.5f}, {2.5f, 2.5f}, {0.5f, 2.5f}, {1.5f, 1.5f}};
    const float second[6][2] = {{}, {7.5f, 2.5f}, {6.5f, 2.5f}, {5.5f, 2.5f}, {7, 1.5f}, {6, 1.5f}};
    const float sum[10][2] = {{},
                              {10.5f, 2.5f},
                              {11.5f, 2.5f},
                              {12.5f, 2.5f},
                              {10.5f, 1.5f},
                              {11.5f, 1.5f},
                              {12.5f, 1.5f},
                              {10.5f, 0.5f},
                              {11.5f, 0.5f},
                              {12.5f, 0.5f}};
    for (int k = 1; k <= 11; ++k) {
        EXPECT_EQ(g.m_balls[0][k].exists, k <= 4) << k;
        EXPECT_EQ(g.m_balls[1][k].exists, k <= 5) << k;
        EXPECT_EQ(g.m_balls[2][k].exists, k <= 9) << k;
        if (k <= 4) expectAt(g.m_balls[0][k], first[k][0], first[k][1], "first addend", k);
        if (k <= 5) expectAt(g.m_balls[1][k], second[k][0], second[k][1], "second addend", k);
        if (k <= 9) expectAt(g.m_balls[2][k], sum[k][0], sum[k][1], "sum", k);
    }

    ball_rec* objs = g.m_anim_objs();
    for (int k = 1; k <= 11; ++k) {
        SCOPED_TRACE(k);
        engine::Node* dark = g.m_ball_sprites[3][k].get();
        engine::Node* light = g.m_ball_sprites[4][k].get();
        ASSERT_TRUE(dark && light);
        EXPECT_FALSE(g.m_ball_sprites[2][k]->isVisible());
        if (k <= 5) {
            EXPECT_EQ(objs[k].kind, 2);
            EXPECT_EQ(objs[k].start, g.m_balls[1][k].start);
            EXPECT_TRUE(light->isVisible());
            EXPECT_FALSE(dark->isVisible());
            EXPECT_EQ(light->position(), g.m_balls[1][k].start);
        } else if (k <= 9) {
            EXPECT_EQ(objs[k].kind, 1);
            EXPECT_EQ(objs[k].start, g.m_balls[0][k - 5].start);
            EXPECT_TRUE(dark->isVisible());
            EXPECT_FALSE(light->isVisible());
            EXPECT_EQ(dark->position(), g.m_balls[0][k - 5].start);
        } else {
            EXPECT_FALSE(objs[k].exists);
            EXPECT_FALSE(dark->isVisible());
            EXPECT_FALSE(light->isVisible());
        }
        // The dotted outlines of both addends show where the balls belong.
        EXPECT_EQ(g.m_ball_sprites[0][k]->isVisible(), k <= 4);
        EXPECT_EQ(g.m_ball_sprites[1][k]->isVisible(), k <= 5);
    }
}

// Settled opacities of the four sprite rows for each mode group and kind.
TEST_F(FieldTest, BallRowsShowForModeAndKind)
{
    HelloWorld& g = game();
    const struct {
        int mode, kind;
        int first_outline, second_outline, dark, light;
    } rows[] = {
        {0, 0, 0, 255, 0, 255},
        {2, 1, 255, 255, 255, 255},
        {3, 0, 0, 0, 0, 255},
        {4, 1, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " kind " << row.kind);
        g.m_mode = g.m_shown_mode = row.mode;
        g.m_exercise_kind = g.m_shown_exercise_kind = row.kind;
        g.m_a = row.kind;
        g.m_b = 3;
        g.m_right_answer = g.m_a + g.m_b;
        g.f_refresh_balls_positions();
        for (int k : {1, 9}) {
            EXPECT_EQ(g.m_ball_sprites[0][k]->opacity(), row.first_outline);
            EXPECT_EQ(g.m_ball_sprites[1][k]->opacity(), row.second_outline);
            EXPECT_EQ(g.m_ball_sprites[3][k]->opacity(), row.dark);
            EXPECT_EQ(g.m_ball_sprites[4][k]->opacity(), row.light);
        }
        EXPECT_EQ(g.m_ball_sprites[0][10]->opacity(), 0);
        EXPECT_EQ(g.m_ball_sprites[1][11]->opacity(), 0);
    }
}

// Modes 3 and 4 with the digit exercise lift the balls and scatter the
// number asked, so that the child has to count them.
TEST_F(FieldTest, BallsOfTheNumberAskedAreScatteredInModesThreeAndFour)
{
    HelloWorld& g = game();
    g.m_exercise_kind = g.m_shown_exercise_kind = 0;
    g.m_a = 0;
    g.m_b = g.m_right_answer = 5;
    for (int k = 0; k < 16; ++k) {
        g.m_ball_offset_x[k] = 0.5f;
        g.m_ball_offset_y[k] = 0.4f;
    }
    auto at = [&](int k) {
        const engine::Vec2 d = g.m_balls[1][k].start - g.m_field_top;
        return engine::Vec2{d.x / g.m_unit, d.y / g.m_unit};
    };

    g.m_mode = g.m_shown_mode = 0;
    g.f_refresh_balls_positions();
    EXPECT_NEAR(at(1).x, 5.0f, 1e-4);
    EXPECT_NEAR(at(1).y, 2.5f, 1e-4);
    EXPECT_NEAR(at(4).x, 4.5f, 1e-4);
    EXPECT_NEAR(at(4).y, 1.5f, 1e-4);

    g.m_mode = g.m_shown_mode = 3;
    g.f_refresh_balls_positions();
    // Two lines: shifted left by 2.5 (offset + place) / balls of the line,
    // half the y offset up on the first line and down on the second, and
    // the whole group two units higher.
    EXPECT_NEAR(at(1).x, 5.0f - 2.5f * 0.5f / 3, 1e-4);
    EXPECT_NEAR(at(1).y, 2.5f + 0.2f + 2, 1e-4);
    EXPECT_NEAR(at(4).x, 4.5f - 2.5f * 0.5f / 2, 1e-4);
    EXPECT_NEAR(at(4).y, 1.5f - 0.2f + 2, 1e-4);
    EXPECT_NEAR(at(5).x, 3.5f - 2.5f * 1.5f / 2, 1e-4);
}

// With digit 3 held only columns 1 to 3 of the rows of at least three boxes
// keep their colour; every other box is grey.
TEST_F(FieldTest, PressedDigitLightsOnlyItsBlock)
{
    HelloWorld& g = game();
    g.m_pressed_digit = 3;
    g.f_redraw_boxes_Triangle(0, false, true, false);
    const engine::Image img = captureFrame();
    for (int k = 1; k <= 9; ++k)
        for (int c = 0; c < k - 1; ++c) {  // the last box of a row holds a digit button
            const engine::Color4B px = pixel(img, c + 2.3f, k + 0.3f);
            const bool lit = c < 3 && 3 <= k;
            EXPECT_TRUE(near(px, lit ? g.m_digit_colors[c + 1] : kGrey))
                << "row " << k << " column " << c + 1 << ": " << str(px);
        }

    g.m_pressed_digit = 0;
    g.f_redraw_boxes_Triangle(0, false, true, false);
    const engine::Image all = captureFrame();
    EXPECT_TRUE(near(pixel(all, 8.3f, 9.3f), g.m_digit_colors[7]));
    EXPECT_TRUE(near(pixel(all, 2.3f, 2.3f), g.m_digit_colors[1]));
}

// The walls are concave polygons: the pad shaft between x = 1 and 2 stays
// open above the pad, and in mode 1 the top line is flat with a notch.
TEST_F(FieldTest, FrameWallsAreFilledAsConcaveShapes)
{
    HelloWorld& g = game();
    g.m_level_from = g.m_level = 3;
    g.f_redraw_boxes_Triangle(0, true, true, true);
    engine::Image img = captureFrame();
    EXPECT_TRUE(near(pixel(img, 0.5f, 6), kWall)) << str(pixel(img, 0.5f, 6));
    EXPECT_TRUE(near(pixel(img, 1.5f, 6), kBackground)) << str(pixel(img, 1.5f, 6));
    EXPECT_TRUE(near(pixel(img, 1.5f, 9.5f), kBackground)) << str(pixel(img, 1.5f, 9.5f));
    // The slanted top of the right wall rises from (2, 10) to (11, 11).
    EXPECT_TRUE(near(pixel(img, 6.5f, 10.2f), kWall)) << str(pixel(img, 6.5f, 10.2f));
    EXPECT_TRUE(near(pixel(img, 6.5f, 10.8f), kBackground)) << str(pixel(img, 6.5f, 10.8f));
    EXPECT_TRUE(near(pixel(img, 12.5f, 10.5f), kWall)) << str(pixel(img, 12.5f, 10.5f));

    press(g.m_btn_mode[1]);
    ASSERT_TRUE(settle());
    img = captureFrame();
    EXPECT_TRUE(near(pixel(img, 1.5f, 6), kWall)) << str(pixel(img, 1.5f, 6));
    EXPECT_TRUE(near(pixel(img, 6.5f, 10.5f), kBackground)) << str(pixel(img, 6.5f, 10.5f));
    EXPECT_TRUE(near(pixel(img, 11.5f, 10.5f), kWall)) << str(pixel(img, 11.5f, 10.5f));
}

// Mode 2 collapses the triangle into its top row and drops the frame.
TEST_F(FieldTest, ModeTwoShowsOneRowOfNineBoxes)
{
    HelloWorld& g = game();
    press(g.m_btn_mode[2]);
    ASSERT_TRUE(settle());
    const engine::Image img = captureFrame();
    for (int c = 0; c < 9; ++c) {
        EXPECT_TRUE(near(pixel(img, c + 2.1f, 9.1f), g.m_digit_colors[c + 1]))
            << "column " << c + 1 << ": " << str(pixel(img, c + 2.1f, 9.1f));
        EXPECT_TRUE(near(pixel(img, c + 2.5f, 8.5f), kBackground))
            << "below column " << c + 1 << ": " << str(pixel(img, c + 2.5f, 8.5f));
    }
    EXPECT_TRUE(near(pixel(img, 0.5f, 6), kBackground));
}

TEST_F(FieldTest, PressesStandForTheirMode)
{
    HelloWorld& g = game();
    auto unitsOf = [&](const engine::Node* n) {
        const engine::Vec2 d = n->position() - g.m_field_origin;
        return engine::Vec2{d.x / g.m_unit, d.y / g.m_unit};
    };
    // Mode 1's arm stands back from x = 12 by a fiftieth of a segment
    // length in points, not in units.
    const float back = 0.02f * g.m_press_arm_len * g.m_ball_scale / g.m_unit;
    const struct {
        int mode;
        bool first, second;
        float wheel_x, wheel_y, arm_x, arm_y, arm_rotation;
    } rows[] = {
        {1, true, false, 12.5f, 9.9f, 12 - back, 10.5f, -90},
        {2, false, false, 0, 0, 0, 0, 0},
        {3, false, false, 0, 0, 0, 0, 0},
        {0, true, true, 2.1f, 0.5f, 1.5f, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode);
        press(g.m_btn_mode[row.mode]);
        ASSERT_TRUE(settle());
        frame();
        EXPECT_EQ(g.m_press_wheels[0]->isVisible(), row.first);
        EXPECT_EQ(g.m_press_arms[0]->isVisible(), row.first);
        EXPECT_EQ(g.m_press_wheels[1]->isVisible(), row.second);
        EXPECT_EQ(g.m_press_arms[1]->isVisible(), row.second);
        if (!row.first) continue;
        EXPECT_NEAR(unitsOf(g.m_press_wheels[0].get()).x, row.wheel_x, 1e-3);
        EXPECT_NEAR(unitsOf(g.m_press_wheels[0].get()).y, row.wheel_y, 1e-3);
        EXPECT_NEAR(unitsOf(g.m_press_arms[0].get()).x, row.arm_x, 1e-3);
        EXPECT_NEAR(unitsOf(g.m_press_arms[0].get()).y, row.arm_y, 1e-3);
        EXPECT_EQ(g.m_press_arms[0]->rotation(), row.arm_rotation);
        EXPECT_EQ(g.m_press_wheels[0]->opacity(), 255);
    }

    // Mode 0: the arms stand at the pad level; the pad's wheel turns while
    // the pad climbs, faster when hurried.
    g.m_level_from = 2;
    g.m_level = 6;
    g.m_step_ratio = 0.5f;
    g.m_step_ratio_inv = 0.5f;
    g.f_redraw_boxes_Triangle(0.5f, false, false, false);
    EXPECT_NEAR(unitsOf(g.m_press_arms[0].get()).y, 4.0f, 1e-3);
    EXPECT_NEAR(unitsOf(g.m_press_arms[1].get()).x, 1.0f, 1e-3);
    EXPECT_NEAR(unitsOf(g.m_press_arms[1].get()).y, 4.5f, 1e-3);
    EXPECT_EQ(g.m_press_arms[1]->rotation(), 90);
    EXPECT_NEAR(unitsOf(g.m_press_wheels[1].get()).x, 0.5f, 1e-3);
    EXPECT_NEAR(unitsOf(g.m_press_wheels[1].get()).y, 3.9f, 1e-3);
    const float before = g.m_press_wheel_angle[0];
    g.m_hurry = 1;
    g.f_redraw_boxes_Triangle(0.5f, false, false, false);
    EXPECT_NEAR(g.m_press_wheel_angle[0] - before, 250.0f, 1e-3);
    EXPECT_EQ(g.m_press_wheels[0]->rotation(), g.m_press_wheel_angle[0]);
}
