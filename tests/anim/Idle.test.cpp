// Idle.test.cpp - the play field between answers: the grey preview of a
// held digit, the idle wave, and the two-second mode and kind changes.
#include "tests/anim/FieldFixture.h"

#include <cmath>

namespace {

// Some pixel of the node's box within tolerance of the colour.
bool nodeShows(const engine::Image& img, const engine::Node* n, engine::Color3B want, int tol)
{
    const engine::Vec2 c = app::screenCentre(n);
    const engine::Rect box = n->boundingBox();
    const float s = n->parent() ? n->parent()->nodeToWorldTransform().a : 1.0f;
    const int hw = static_cast<int>(box.size.width * s / 2),
              hh = static_cast<int>(box.size.height * s / 2);
    for (int y = static_cast<int>(c.y) - hh; y <= c.y + hh; ++y)
        for (int x = static_cast<int>(c.x) - hw; x <= c.x + hw; ++x)
            if (near(img.at(x, y), want, tol)) return true;
    return false;
}

}  // namespace

class IdleTest : public FieldTest {
protected:
    // Box (column c from 1, row of k boxes) shows its digit colour, not grey.
    bool boxLit(const engine::Image& img, int column, int k)
    {
        const engine::Color4B px = pixel(img, column + 1.3f, k + 0.3f);
        if (near(px, kGrey)) return false;
        EXPECT_TRUE(near(px, game().m_digit_colors[column])) << str(px);
        return true;
    }

    // Sets the idle wave so that the next frame sees it e ms old.
    void waveAt(int64_t e) { game().m_idle_wave_start_ms = now() + 16 - e; }
};

// Holding 7: a grey "7" stands on the "?", the ghost shows, only the block
// of 7 keeps its colours; sliding off brings the brown "?" back.
TEST_F(IdleTest, HeldDigitIsPreviewedInGrey)
{
    HelloWorld& g = game();
    const int redraws = g.m_box_redraws;
    touchDown("m_btn_digit[7]");
    frame();
    ASSERT_EQ(g.m_pressed_digit, 7);
    EXPECT_EQ(g.m_pressed_digit_shown, 7);
    EXPECT_EQ(g.m_lbl_answer->string(), "7");
    EXPECT_EQ(g.m_lbl_answer->color(), (engine::Color3B{160, 160, 160}));
    EXPECT_TRUE(shown("m_lbl_answer_ghost"));
    EXPECT_EQ(g.m_idle_wave_start_ms, now());
    EXPECT_EQ(g.m_box_redraws, redraws + 1);

    engine::Image img = captureFrame();
    EXPECT_TRUE(nodeShows(img, g.m_lbl_answer.get(), {160, 160, 160}, 12));
    const struct {
        int column, k;
        bool lit;
    } boxes[] = {{1, 9, true},  {7, 9, true},  {8, 9, false}, {3, 7, true},  {6, 8, true},
                 {1, 6, false}, {5, 6, false}, {2, 3, false}, {1, 2, false}, {7, 8, true}};
    for (const auto& b : boxes)
        EXPECT_EQ(boxLit(img, b.column, b.k), b.lit) << "column " << b.column << " row " << b.k;

    // Off the button: nothing is pressed any more.
    touchMove(100, 200);
    frame();
    EXPECT_EQ(g.m_pressed_digit, 0);
    EXPECT_EQ(g.m_lbl_answer->string(), "?");
    EXPECT_EQ(g.m_lbl_answer->color(), (engine::Color3B{111, 59, 7}));
    EXPECT_FALSE(shown("m_lbl_answer_ghost"));
    img = captureFrame();
    for (const auto& b : boxes) EXPECT_TRUE(boxLit(img, b.column, b.k));
    touchUp(100, 200);
    frame();
    EXPECT_EQ(g.m_chosen_answer, 0);
}

// Settled idle frames only rescale buttons; the box nodes stay as drawn.
TEST_F(IdleTest, IdleFramesDoNotRebuildTheBoxes)
{
    HelloWorld& g = game();
    engine::Node* rows[9];
    for (int i = 0; i < 9; ++i) rows[i] = g.m_box_nodes[i].get();
    const int redraws = g.m_box_redraws;
    waveAt(0);
    frames(400);  // through the quiet phase and half the wave
    EXPECT_EQ(g.m_box_redraws, redraws);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(g.m_box_nodes[i].get(), rows[i]) << i;
}

// After 3 s of quiet the digits swell one after another for 700 ms each,
// then the tip button and the five mode buttons; in modes 3 and 4 the
// hidden tip button is skipped and the last slot does nothing.
TEST_F(IdleTest, IdleWaveSwellsTheButtonsInTurn)
{
    HelloWorld& g = game();
    const float bs = g.m_ball_scale, ui = g.m_ui_scale;
    auto slot = [](int j) { return 3000 + 700 * j + 350; };  // the top of slot j's swell

    // Quiet phase: the statistics screen is built one piece a frame.
    const int stage = g.m_stats_build_stage;
    waveAt(100);
    frame();
    // One stage more, or past 99 once the last piece is there.
    if (stage <= 94) {
        EXPECT_TRUE(g.m_stats_build_stage == stage + 1 || g.m_stats_build_stage == 100);
    }

    const struct {
        int mode, j;
        engine::Node* swollen;
        float scale;
        engine::Node* back;  // the button of the slot before, at rest again
        float rest;
    } rows[] = {
        {0, 0, g.m_btn_digit[1].get(), 1.5f * bs, nullptr, 0},
        {0, 1, g.m_btn_digit[2].get(), 1.5f * bs, g.m_btn_digit[1].get(), bs},
        {0, 9, g.m_btn_tip.get(), 1.25f * ui, g.m_btn_digit[9].get(), bs},
        {0, 10, g.m_btn_mode[0].get(), 1.25f * ui, g.m_btn_tip.get(), ui},
        {0, 14, g.m_btn_mode[4].get(), 1.25f * ui, g.m_btn_mode[3].get(), ui},
        {3, 0, g.m_btn_digit[1].get(), 3.5f * bs, nullptr, 0},
        {3, 9, g.m_btn_mode[0].get(), 1.25f * ui, g.m_btn_digit[9].get(), 3 * bs},
        {3, 14, nullptr, 0, g.m_btn_mode[4].get(), ui},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " slot " << row.j);
        if (g.m_mode != row.mode) {
            press(g.m_btn_mode[row.mode]);
            ASSERT_TRUE(settle());
        }
        waveAt(slot(row.j) - 16);
        frame();
        frame();
        EXPECT_EQ(g.m_bl_buttons_at_rest, 0);
        if (row.swollen) {
            EXPECT_NEAR(row.swollen->scale(), row.scale, 1e-4);
        }
        if (row.back) {
            EXPECT_NEAR(row.back->scale(), row.rest, 1e-4);
        }
        if (row.mode == 3) {
            EXPECT_NEAR(g.m_btn_tip->scale(), ui, 1e-4);
        }
    }

    // After 13.5 s the period starts again with every button at rest.
    waveAt(13501);
    frame();
    EXPECT_EQ(g.m_idle_wave_start_ms, now());
    EXPECT_EQ(g.m_bl_buttons_at_rest, 1);
    for (int d = 1; d <= 9; ++d) EXPECT_NEAR(g.m_btn_digit[d]->scale(), 3 * bs, 1e-4) << d;
}

// Mode 1 to 3: boxes and frame fade out over two seconds while the mode-1
// icon fades from 70 % to 0 and the mode-3 icon from 0 to 70 %; at the end
// the digits stand three units large on transparent buttons, the tip hidden.
TEST_F(IdleTest, ModeChangeBlendsTheScene)
{
    HelloWorld& g = game();
    press(g.m_btn_mode[1]);
    ASSERT_TRUE(settle());
    frame();
    engine::Image img = captureFrame();
    EXPECT_TRUE(boxLit(img, 3, 6));
    EXPECT_TRUE(near(pixel(img, 0.5f, 6), kWall));

    press(g.m_btn_mode[3]);
    const int64_t start = g.m_step_start_ms;
    EXPECT_EQ(g.m_step_duration_ms, 2000);
    frame();
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(g.m_btn_mode[k]->isVisible()) << k;
    for (int d = 1; d <= 9; ++d) EXPECT_FALSE(g.m_btn_digit[d]->isVisible()) << d;
    for (ButtonRef* b : {&g.m_btn_tip, &g.m_btn_options, &g.m_btn_kind_digit, &g.m_btn_kind_sum})
        EXPECT_FALSE((*b)->isVisible());
    const engine::Vec2 sound = g.m_btn_sound->position() - g.m_field_origin;
    EXPECT_NEAR(sound.x / g.m_unit, 9, 1e-4);
    EXPECT_NEAR(sound.y / g.m_unit, 1, 1e-4);

    // In the first half the mode-1 press fades out where it stood.
    waitMs(start + 500 - now() - 16);
    frame();
    ASSERT_NEAR(g.m_step_ratio, 0.25f, 0.01f);
    EXPECT_TRUE(g.m_press_wheels[0]->isVisible());
    EXPECT_NEAR(g.m_press_wheels[0]->opacity(), 127, 4);
    const engine::Vec2 wheel = g.m_press_wheels[0]->position() - g.m_field_origin;
    EXPECT_NEAR(wheel.x / g.m_unit, 12.5f, 1e-3);

    // Half-way.
    waitMs(start + 1000 - now() - 16);
    frame();
    ASSERT_NEAR(g.m_step_ratio, 0.5f, 0.01f);
    EXPECT_NEAR(g.m_box_alpha, 127, 3);
    EXPECT_NEAR(g.m_frame_alpha, 127, 3);
    EXPECT_NEAR(g.m_mode_icons[1]->opacity(), 89, 3);
    EXPECT_NEAR(g.m_mode_icons[3]->opacity(), 89, 3);
    EXPECT_TRUE(g.m_mode_icons[1]->isVisible());
    EXPECT_TRUE(g.m_mode_icons[3]->isVisible());
    for (int i : {0, 2, 4, 5, 8, 9}) EXPECT_FALSE(g.m_icon_row(i)->isVisible()) << i;
    EXPECT_NEAR(g.m_lbl_digits[5]->scale(), 2 * g.m_digit_scale / 3, 0.02f * g.m_digit_scale);
    img = captureFrame();
    const engine::Color4B half = pixel(img, 4.3f, 6.3f);
    EXPECT_FALSE(near(half, g.m_digit_colors[3], 10)) << str(half);
    EXPECT_FALSE(near(half, kBackground, 10)) << str(half);

    // Near the end the new icon reaches 70 %.
    waitMs(start + 1950 - now());
    EXPECT_NEAR(g.m_mode_icons[3]->opacity(), 0.7 * 255, 8);
    EXPECT_LT(g.m_mode_icons[1]->opacity(), 10);
    EXPECT_FALSE(g.m_press_wheels[0]->isVisible());  // mode 3 has no press

    ASSERT_TRUE(settle());
    frame();
    EXPECT_EQ(g.m_shown_mode, 3);
    EXPECT_EQ(g.m_box_alpha, 0);
    EXPECT_EQ(g.m_frame_alpha, 0);
    EXPECT_EQ(g.m_bl_controls_shown, 1);
    EXPECT_FALSE(shown("m_btn_tip"));
    EXPECT_EQ(g.m_mode_icons[3]->opacity(), 255);
    img = captureFrame();
    EXPECT_TRUE(near(pixel(img, 4.3f, 6.3f), kBackground)) << str(pixel(img, 4.3f, 6.3f));
    EXPECT_TRUE(near(pixel(img, 0.5f, 6), kBackground));
    for (int d = 1; d <= 9; ++d) {
        SCOPED_TRACE(d);
        EXPECT_TRUE(shown("m_btn_digit[" + std::to_string(d) + "]"));
        EXPECT_NEAR(g.m_btn_digit[d]->scale(), 3 * g.m_ball_scale, 1e-4);
        EXPECT_NEAR(g.m_lbl_digits[d]->scale(), g.m_digit_scale, 1e-4);
        EXPECT_EQ(g.m_lbl_digits[d]->position(), g.m_btn_digit[d]->position());
    }
    // The button under the big digit is transparent: beside the glyph the
    // background shows through.
    const engine::Vec2 c = app::screenCentre(g.m_btn_digit[5].get());
    const float s = img.width / director().visibleSize().width;
    const engine::Color4B beside =
        img.at(static_cast<int>((c.x + 1.2f * g.m_unit) * s), static_cast<int>(c.y * s));
    EXPECT_TRUE(near(beside, kBackground)) << str(beside);

    // Between modes 3 and 4 the sound button stays put.
    const engine::Vec2 before = g.m_btn_sound->position();
    press(g.m_btn_mode[4]);
    frame();
    EXPECT_EQ(g.m_btn_sound->position(), before);
    ASSERT_TRUE(settle());
    EXPECT_EQ(g.m_box_alpha, 0);
}

// The sum button in mode 0: a, "+" and b fade in, the kind icons cross-fade,
// and at the end a new sum exercise is drawn.
TEST_F(IdleTest, KindChangeEndsWithANewSumExercise)
{
    HelloWorld& g = game();
    press(g.m_btn_kind_sum);
    ASSERT_EQ(g.m_exercise_kind, 1);
    waitMs(1000);
    EXPECT_NEAR(g.m_kind_digit_icon->opacity(), 89, 4);
    EXPECT_NEAR(g.m_kind_sum_icon->opacity(), 89, 4);
    EXPECT_FALSE(g.m_mode_icons[0]->isVisible());
    for (int d = 1; d <= 9; ++d) EXPECT_FALSE(g.m_lbl_digits[d]->isVisible()) << d;
    EXPECT_NEAR(g.m_lbl_plus->opacity(), 127, 4);

    ASSERT_TRUE(settle());
    frame();
    EXPECT_EQ(g.m_shown_exercise_kind, 1);
    EXPECT_GE(g.m_a, 1);
    EXPECT_EQ(g.m_right_answer, g.m_a + g.m_b);
    EXPECT_LE(g.m_right_answer, 9);
    EXPECT_TRUE(g.m_mode_icons[0]->isVisible());
    for (int d = 1; d <= 9; ++d) EXPECT_TRUE(shown("m_lbl_digits[" + std::to_string(d) + "]"));
    EXPECT_EQ(g.m_box_alpha, 255);
}

// 9 turned into 1 + 9 has the answer 10 until the kind change ends: the sum
// row holds ten balls, a digit released meanwhile indexes nothing past 9, and
// the change ends with an exercise the digits can answer.
TEST_F(IdleTest, SumOfTenDuringAKindChange)
{
    HelloWorld& g = game();
    g.m_a = 0;
    g.m_b = g.m_right_answer = 9;
    press(g.m_btn_kind_sum);
    ASSERT_EQ(g.m_right_answer, 10);
    waitMs(500);
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(g.m_balls[2][k].exists, k <= 10) << k;
    // The buttons are hidden now; a finger put down just before lifts here.
    press(g.m_btn_digit[9]);
    frames(2);
    ASSERT_TRUE(settle());
    frames(3);
    EXPECT_GE(g.m_right_answer, 2);
    EXPECT_LE(g.m_right_answer, 9);
    EXPECT_EQ(g.m_right_answer, g.m_a + g.m_b);
}
