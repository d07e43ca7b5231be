// AnswerScreens.test.cpp - the frame a sequence starts on, the verdict of
// modes 3 and 4, the answer screens with the dog, and the way back to a new
// or the same exercise.
#include "tests/anim/SequenceFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

struct VerdictCase {
    int mode;
    bool right;
};
void PrintTo(const VerdictCase& c, std::ostream* os)
{
    *os << "mode " << c.mode << (c.right ? " right" : " wrong");
}

}  // namespace

class AnswerScreenTest : public SequenceTest {
protected:
    // Real sprites standing in for the dog pictures the catalogue makes.
    void giveTheDogPictures()
    {
        HelloWorld& g = game();
        for (SpriteRef* s : {&g.m_gift_dog_right, &g.m_gift_base_right, &g.m_gift_dog_wrong,
                             &g.m_gift_base_wrong}) {
            *s = engine::Sprite::create("512.png");
            ASSERT_TRUE(*s);
            (*s)->setScale(g.m_ball_scale * 4);
            (*s)->setVisible(false);
            g.addChild(*s, 8500);
        }
        g.m_gift_offset_right = {-20, 100};
        g.m_gift_offset_wrong = {30, 120};
    }

    // Opens the answer screen of 2 + 1 answered d, the dog on it.
    void openWithTheDog(int d)
    {
        giveTheDogPictures();
        exercise(0, 2, 1);
        answer(d);
        ASSERT_TRUE(runToStep(10098));
        ASSERT_TRUE(frame());
    }

    // Frames until the open screen is e ms old.
    bool screenAt(int64_t e)
    {
        return runUntil([&] { return game().m_frame_ms - game().m_step_start_ms >= e; }, 2000);
    }

    // The lowest and highest rotation of the sprite over the frames until the
    // screen is e ms old; `each` checks every one of those frames.
    std::pair<float, float> swingUntil(const SpriteRef& s, int64_t e,
                                       const std::function<void()>& each)
    {
        float lowest = 360, highest = -360;
        while (game().m_frame_ms - game().m_step_start_ms < e) {
            if (!frame()) break;
            lowest = std::min(lowest, s->rotation());
            highest = std::max(highest, s->rotation());
            each();
        }
        return {lowest, highest};
    }

    float W() { return director().visibleSize().width; }
};

class VerdictTable : public AnswerScreenTest, public ::testing::WithParamInterface<VerdictCase> {};

// Every mode, right and wrong: modes 0 to 2 reach their answer screen with
// no input and close it after 20 s; modes 3 and 4 judge at once. A right
// answer (and every answer in modes 3 and 4) brings a new exercise, a
// wrong one in modes 0 to 2 the same exercise again.
TEST_P(VerdictTable, EndsInTheNextExercise)
{
    const VerdictCase c = GetParam();
    HelloWorld& g = game();
    exercise(c.mode, 2, 1);
    answer(c.right ? 3 : 5);
    const bool screen = c.mode <= 2;

    if (screen) {
        ASSERT_TRUE(runToStep(10098));
        const int64_t opened = g.m_step_start_ms;
        EXPECT_EQ(g.m_step_duration_ms, 20000);
        EXPECT_TRUE((c.right ? g.m_right_mark : g.m_wrong_mark)->isVisible());
        EXPECT_FALSE((c.right ? g.m_wrong_mark : g.m_right_mark)->isVisible());
        EXPECT_TRUE(playedSound(c.right ? 9010 : 9020));
        EXPECT_TRUE(playedSound(c.right ? 9050 : 9060));
        ASSERT_TRUE(frame());
        EXPECT_FALSE(g.m_btn_slower->isVisible());
        EXPECT_FALSE(g.m_btn_faster->isVisible());
        ASSERT_TRUE(runToStep(10099, 21000));
        EXPECT_GE(now() - opened, 20000);
        EXPECT_LT(now() - opened, 20100);
        EXPECT_EQ(g.m_ball_redraw_frames, 10);
        ASSERT_TRUE(frame());
    } else {
        ASSERT_TRUE(frame());
        EXPECT_TRUE(playedSound(c.right ? 9030 : 9040));
        EXPECT_EQ(g.m_bl_last_answer_right, c.right ? 1 : 0);
        EXPECT_TRUE((c.right ? g.m_right_big : g.m_wrong_mark2)->isVisible());
    }

    EXPECT_EQ(g.m_anim_step, 0);
    EXPECT_EQ(g.m_chosen_answer, 0);
    for (SpriteRef* s : {&g.m_right_mark, &g.m_wrong_mark}) EXPECT_FALSE((*s)->isVisible());
    // A new exercise never repeats the last one.
    const bool fresh = c.right || !screen;
    EXPECT_EQ(g.m_a != 2 || g.m_b != 1, fresh);
    if (!fresh) {
        EXPECT_EQ(g.m_right_answer, 3);
        EXPECT_EQ(g.m_lbl_answer->string(), "?");
        EXPECT_EQ(g.m_lbl_answer->color(), (engine::Color3B{111, 59, 7}));
    }
    // The controls are back and the next answer can be given.
    for (int d = 1; d <= 9; ++d) EXPECT_TRUE(shown("m_btn_digit[" + std::to_string(d) + "]")) << d;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(g.m_mode_icons[k]->opacity(), 255) << k;
    EXPECT_EQ(shown("m_btn_tip"), screen);
}

INSTANTIATE_TEST_SUITE_P(Modes, VerdictTable,
                         ::testing::Values(VerdictCase{0, true}, VerdictCase{0, false},
                                           VerdictCase{1, true}, VerdictCase{1, false},
                                           VerdictCase{2, true}, VerdictCase{2, false},
                                           VerdictCase{3, true}, VerdictCase{3, false},
                                           VerdictCase{4, true}, VerdictCase{4, false}),
                         [](const auto& info) {
                             return "Mode" + std::to_string(info.param.mode) +
                                    (info.param.right ? "Right" : "Wrong");
                         });

// The start frame: controls down, the current mode's icon bright and the
// others faint, only the chosen digit left, the speed buttons by the factor.
TEST_F(AnswerScreenTest, StartFrameLeavesOnlyTheDigitInPlay)
{
    HelloWorld& g = game();
    exercise(0, 2, 2);
    const struct {
        float factor;
        bool slower, faster;
    } speeds[] = {{1, true, true}, {2, false, true}, {0.125f, true, false}};
    for (const auto& s : speeds) {
        SCOPED_TRACE(s.factor);
        g.m_speed_factor = s.factor;
        g.m_chosen_answer = 3;
        g.m_tip_shown = 0;
        g.m_anim_step = -1;
        g.f_sequence_start();
        for (int k = 0; k < 5; ++k) {
            EXPECT_TRUE(g.m_mode_icons[k]->isVisible());
            EXPECT_EQ(g.m_mode_icons[k]->opacity(), k == 0 ? 255 : 30) << k;
            EXPECT_FALSE(g.m_btn_mode[k]->isVisible()) << k;
        }
        for (SpriteRef* icon :
             {&g.m_options_icon, &g.m_icon_spare, &g.m_kind_digit_icon, &g.m_kind_sum_icon})
            EXPECT_FALSE((*icon)->isVisible());
        for (ButtonRef* b :
             {&g.m_btn_options, &g.m_btn_tip, &g.m_btn_kind_digit, &g.m_btn_kind_sum})
            EXPECT_FALSE((*b)->isVisible());
        EXPECT_TRUE(g.m_btn_exit->isVisible());
        EXPECT_EQ(g.m_btn_slower->isVisible(), s.slower);
        EXPECT_EQ(g.m_slower_icon->isVisible(), s.slower);
        EXPECT_EQ(g.m_btn_faster->isVisible(), s.faster);
        EXPECT_EQ(g.m_faster_icon->isVisible(), s.faster);
        for (int d = 1; d <= 9; ++d) {
            EXPECT_FALSE(g.m_btn_digit[d]->isVisible()) << d;
            EXPECT_EQ(g.m_lbl_digits[d]->isVisible(), d == 3) << d;
        }
    }
    // With the tip every digit stays.
    g.f_refresh_screen_after_animation();
    g.m_tip_shown = 1;
    g.m_chosen_answer = 1;
    g.f_sequence_start();
    for (int d = 1; d <= 9; ++d) EXPECT_TRUE(g.m_lbl_digits[d]->isVisible()) << d;
    g.m_tip_shown = 0;
    g.f_refresh_screen_after_animation();
}

// A tap on an open screen closes it: 10098 ends at once, 10099 follows.
TEST_F(AnswerScreenTest, TapClosesTheScreen)
{
    HelloWorld& g = game();
    exercise(0, 2, 1);
    answer(4);
    ASSERT_TRUE(runToStep(10098));
    ASSERT_TRUE(screenAt(3000));
    tapField();  // down, frame, up, frame
    EXPECT_EQ(g.m_anim_step, 10099);
    ASSERT_TRUE(frame());
    EXPECT_EQ(g.m_anim_step, 0);
    EXPECT_FALSE(g.m_wrong_mark->isVisible());
}

// In from the right within 1 s, wagging from 1.5 s until 15.5 s, settled by
// 16.5 s, then out again; gone when the screen closes at 20 s.
TEST_F(AnswerScreenTest, RightDogTimetable)
{
    HelloWorld& g = game();
    openWithTheDog(3);
    const float w = W();
    const float y = g.m_gift_offset_right.y + g.m_field_bottom_y - 8;
    const float rest = -20 + 0.5f * w;
    auto x = [&] { return g.m_gift_dog_right->position().x; };
    EXPECT_TRUE(g.m_gift_dog_right->isVisible());
    EXPECT_TRUE(g.m_gift_base_right->isVisible());
    EXPECT_EQ(g.m_bl_show_gift, 1);

    ASSERT_TRUE(screenAt(500));
    const float f = (g.m_frame_ms - g.m_step_start_ms) / 1000.0f;
    EXPECT_NEAR(x(), f * -20 + (1 - f) * 1.3f * w + f * 0.5f * w, 0.5f);
    EXPECT_NEAR(g.m_gift_dog_right->position().y, y, 0.01f);
    EXPECT_GT(x(), rest + 100);
    ASSERT_TRUE(screenAt(1000));
    EXPECT_NEAR(x(), rest, 0.01f);
    EXPECT_EQ(g.m_gift_dog_right->rotation(), 0);

    // The wag: between 0 and -20 degrees, base and dog together.
    const auto [lowest, highest] = swingUntil(g.m_gift_dog_right, 4000, [&] {
        EXPECT_EQ(g.m_gift_base_right->rotation(), g.m_gift_dog_right->rotation());
        EXPECT_NEAR(x(), rest, 0.01f);
    });
    EXPECT_LT(lowest, -19);
    EXPECT_GT(highest, -1);

    // After 15.5 s it only dies down, and has settled before it leaves.
    ASSERT_TRUE(screenAt(15504));
    float last = std::abs(g.m_gift_dog_right->rotation());
    while (g.m_frame_ms - g.m_step_start_ms < 16490) {
        ASSERT_TRUE(frame());
        const float a = std::abs(g.m_gift_dog_right->rotation());
        EXPECT_LE(a, last);
        last = a;
    }
    EXPECT_LT(last, 0.5f);
    EXPECT_NEAR(x(), rest, 0.01f);
    ASSERT_TRUE(screenAt(17500));
    EXPECT_GT(x(), rest + 100);

    ASSERT_TRUE(runToStep(0, 3000));
    EXPECT_FALSE(g.m_gift_dog_right->isVisible());
    EXPECT_FALSE(g.m_gift_base_right->isVisible());
    EXPECT_EQ(g.m_gift_dog_right->rotation(), 0);
}

// The wrong dog rises from below in 2 s, rocks between 2.5 and 6.5 s within
// 5 degrees either way, and sinks again; the small mark pulses and fades.
TEST_F(AnswerScreenTest, WrongDogRisesRocksAndSinks)
{
    HelloWorld& g = game();
    openWithTheDog(2);
    const float w = W();
    const float x = 0.5f * w + 30;
    const float top = 120 + g.m_field_bottom_y - 8.0f;
    auto y = [&] { return g.m_gift_dog_wrong->position().y; };
    EXPECT_NEAR(g.m_gift_dog_wrong->position().x, x, 0.01f);
    EXPECT_LT(y(), top - 0.9f * w);

    ASSERT_TRUE(screenAt(1000));
    const float f = (g.m_frame_ms - g.m_step_start_ms) / 2000.0f;
    EXPECT_NEAR(y(), f * 120 - (1 - f) * w + g.m_field_bottom_y - 8, 0.01f);
    const float pulse = g.m_wrong_mark->scale() / g.m_ui_scale;
    EXPECT_NEAR(g.m_wrong_mark->opacity(), pulse * 255 * 0.5f, 1.5f);
    EXPECT_GE(pulse, 0.5f);
    EXPECT_LE(pulse, 1.5f);
    ASSERT_TRUE(screenAt(2000));
    EXPECT_NEAR(y(), top, 0.01f);

    const auto [lowest, highest] =
        swingUntil(g.m_gift_dog_wrong, 6400, [&] { EXPECT_NEAR(y(), top, 0.01f); });
    EXPECT_LT(lowest, -4.5f);
    EXPECT_GT(highest, 4.5f);
    ASSERT_TRUE(screenAt(8500));
    EXPECT_LT(y(), top - 0.9f * w);
}

// Modes 3 and 4: the large mark shrinks from the middle of the field into
// the "=" within a second; any button released ends it at once.
TEST_F(AnswerScreenTest, VerdictMarkShrinksIntoTheEquals)
{
    HelloWorld& g = game();
    exercise(3, 2, 1);
    answer(3);
    ASSERT_TRUE(frame());
    const int64_t start = g.m_verdict_start_ms;
    EXPECT_EQ(g.m_verdict_duration_ms, 1000);
    while (now() - start < 500) ASSERT_TRUE(frame());
    const float t = (g.m_frame_ms - start) / 1000.0f;
    const Vec2 centre = g.m_field_origin + Vec2{6.5f, 7.75f} * g.m_unit;
    const Vec2 p = centre * (1 - t) + g.m_lbl_equals->position() * t;
    EXPECT_TRUE(g.m_right_big->isVisible());
    EXPECT_FALSE(g.m_right_mark->isVisible());
    EXPECT_NEAR(g.m_right_big->scale(), (1 - t) * 0.7f + 0.3f, 1e-3);
    EXPECT_NEAR(g.m_right_big->position().x, p.x, 0.01f);
    EXPECT_NEAR(g.m_right_big->position().y, p.y, 0.01f);
    EXPECT_NEAR(g.m_right_big->opacity(), ((1 - t) / 3 + 0.2f) * 255, 1.5f);
    EXPECT_EQ(g.m_bl_verdict_hidden, 0);

    press(g.m_btn_sound);  // any button
    press(g.m_btn_sound);
    ASSERT_TRUE(frame());
    EXPECT_FALSE(g.m_right_big->isVisible());
    EXPECT_EQ(g.m_bl_verdict_hidden, 1);
}

// Mode 4 lays the digits out anew for every exercise; mode 3 keeps its grid.
TEST_F(AnswerScreenTest, ModeFourShufflesEachNewExerciseModeThreeNever)
{
    HelloWorld& g = game();
    auto layout = [&] {
        std::vector<std::pair<float, float>> p;
        for (int d = 1; d <= 9; ++d)
            p.emplace_back(g.m_btn_digit[d]->position().x, g.m_btn_digit[d]->position().y);
        return p;
    };
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        exercise(mode, 2, 1);
        auto before = layout();
        auto sorted_before = before;
        std::sort(sorted_before.begin(), sorted_before.end());
        int changed = 0;
        for (int round = 0; round < 3; ++round) {
            answer(round == 0 ? 3 : 1);
            ASSERT_TRUE(frames(2));
            auto after = layout();
            auto sorted_after = after;
            std::sort(sorted_after.begin(), sorted_after.end());
            EXPECT_EQ(sorted_after, sorted_before);  // the same nine places
            changed += after != before;
            before = after;
            waitMs(37 * (round + 1));  // another clock, another shuffle
        }
        EXPECT_EQ(changed, mode == 4 ? 3 : 0);
    }
}
