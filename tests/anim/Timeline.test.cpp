// Timeline.test.cpp - the running step: its ratios, the speed factor, ending
// and reversing it, the speed buttons keeping its progress, and a tap that
// finishes it.
#include "tests/anim/FieldFixture.h"

#include "engine/Audio.h"

#include <algorithm>

namespace {

bool stoppedAll()
{
    const auto& log = engine::Audio::playLog();
    return std::any_of(log.begin(), log.end(), [](const engine::Audio::LogEntry& e) {
        return e.kind == engine::Audio::LogEntry::StopAll;
    });
}

}  // namespace

TEST_F(FieldTest, RatiosOfAStep)
{
    HelloWorld& g = game();
    g.f_new_anim_time(0, 1);
    EXPECT_EQ(g.m_step_ratio, 1.0f);
    EXPECT_EQ(g.m_step_ratio_inv, 0.0f);
    EXPECT_EQ(g.m_step_end_ms, now());

    g.f_new_anim_time(400, 1);
    engine::Clock::advance(100);
    g.f_recount_anim_ratio();
    EXPECT_FLOAT_EQ(g.m_step_ratio, 0.25f);
    EXPECT_FLOAT_EQ(g.m_step_ratio_inv, 0.75f);
    engine::Clock::advance(500);
    g.f_recount_anim_ratio();
    EXPECT_EQ(g.m_step_ratio, 1.0f);
    EXPECT_EQ(g.m_step_ratio_inv, 0.0f);
    // A start in the future reads 0.
    g.m_step_start_ms = now() + 50;
    g.f_recount_anim_ratio();
    EXPECT_EQ(g.m_step_ratio, 0.0f);
    EXPECT_EQ(g.m_step_ratio_inv, 1.0f);
}

// The speed factor stretches a step only on the settled play field.
TEST_F(FieldTest, SpeedFactorOnlyOnTheSettledPlayField)
{
    HelloWorld& g = game();
    const struct {
        const char* what;
        int mode, stats, options, kind, allow;
        int64_t want;
    } rows[] = {
        {"settled", 0, 0, 0, 0, 1, 800},         {"mode changing", 2, 0, 0, 0, 1, 400},
        {"statistics open", 0, 1, 0, 0, 1, 400}, {"options closing", 0, 0, -1, 0, 1, 400},
        {"kind changing", 0, 0, 0, 1, 1, 400},   {"not allowed", 0, 0, 0, 0, 0, 400},
    };
    for (const auto& row : rows) {
        g.m_speed_factor = 2.0f;
        g.m_mode = row.mode;
        g.m_shown_mode = 0;
        g.m_stats_state = row.stats;
        g.m_options_state = row.options;
        g.m_exercise_kind = row.kind;
        g.m_shown_exercise_kind = 0;
        g.f_new_anim_time(400, row.allow);
        EXPECT_EQ(g.m_step_duration_ms, row.want) << row.what;
        EXPECT_EQ(g.m_step_end_ms, g.m_step_start_ms + row.want) << row.what;
    }
    g.m_mode = 0;
    g.m_stats_state = g.m_options_state = 0;
    g.m_exercise_kind = 0;
    g.m_speed_factor = 0.125f;
    g.f_new_anim_time(1001, 1);
    EXPECT_EQ(g.m_step_duration_ms, 125);  // truncated toward zero
}

TEST_F(FieldTest, EndingAStepBringsTheObjectsToRest)
{
    HelloWorld& g = game();
    ball_rec* objs = g.m_anim_objs();
    for (int k = 0; k < 12; ++k) {
        objs[k].start = {1.0f * k, 0};
        objs[k].end = {1.0f * k, 10};
        objs[k].angle_start = 5;
        objs[k].kind = 2;
    }
    const ball_rec slot_before = g.m_balls[0][1];
    g.m_balls[0][1].end = g.m_balls[0][1].start + engine::Vec2{3, 0};
    g.m_bonus_fx_end_ms = now() + 900;
    g.f_new_anim_time(1000, 1);

    // Mode 0: the machine goes quiet; other groups play on.
    g.m_mode = g.m_shown_mode = 0;
    g.m_sound_group_ids[3] = 41;
    g.m_sound_group_ids[24] = 42;
    g.m_sound_group_ids[31] = 43;
    engine::Audio::clearLog();
    EXPECT_TRUE(g.f_anim_objs_anim_ended(3));
    EXPECT_EQ(g.m_step_duration_ms, 0);
    EXPECT_EQ(g.m_step_ratio, 1.0f);
    EXPECT_EQ(g.m_bonus_fx_end_ms, now());
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(objs[k].start, objs[k].end) << k;
        EXPECT_EQ(objs[k].end.y, 10) << k;
        EXPECT_EQ(objs[k].angle_start, 5) << k;
        EXPECT_EQ(objs[k].kind, 2) << k;
    }
    EXPECT_NE(g.m_balls[0][1].start, g.m_balls[0][1].end);  // only row 3
    g.m_balls[0][1] = slot_before;
    EXPECT_EQ(g.m_sound_group_ids[3], 0);
    EXPECT_EQ(g.m_sound_group_ids[24], 0);
    EXPECT_EQ(g.m_sound_group_ids[31], 43);
    EXPECT_FALSE(stoppedAll());

    // Ended by a tap, mode 0 stops every sound at once.
    g.m_touch_began = 1;
    g.f_anim_objs_anim_ended(3);
    EXPECT_TRUE(stoppedAll());
    g.m_touch_began = 0;
    engine::Audio::clearLog();

    // Modes 1 to 4: the sounds of the ended step run on.
    g.m_mode = g.m_shown_mode = 1;
    g.m_sound_group_ids[3] = 44;
    g.f_anim_objs_anim_ended(3);
    EXPECT_EQ(g.m_sound_group_ids[3], 44);
    g.m_sound_group_ids[3] = g.m_sound_group_ids[31] = 0;
}

// Turned around at 0.3, a step goes on from 0.7 of the swapped path: the
// objects stay where they were.
TEST_F(FieldTest, ReversingAStepKeepsTheObjectsWhereTheyAre)
{
    HelloWorld& g = game();
    ball_rec& ball = g.m_anim_objs()[4];
    ball.start = {0, 0};
    ball.end = {100, 50};
    g.f_new_anim_time(1000, 1);
    engine::Clock::advance(300);
    g.f_recount_anim_ratio();
    const engine::Vec2 here = ball.start * g.m_step_ratio_inv + ball.end * g.m_step_ratio;

    g.f_anim_objs_anim_Make_reverse();
    EXPECT_FLOAT_EQ(g.m_step_ratio, 0.7f);
    EXPECT_EQ(ball.start, (engine::Vec2{100, 50}));
    EXPECT_EQ(ball.end, (engine::Vec2{0, 0}));
    const engine::Vec2 after = ball.start * g.m_step_ratio_inv + ball.end * g.m_step_ratio;
    EXPECT_NEAR(after.x, here.x, 1e-3);
    EXPECT_NEAR(after.y, here.y, 1e-3);
    EXPECT_EQ(g.m_step_end_ms, now() + 300);
}

// The speed buttons rescale a running step and keep its progress.
TEST_F(FieldTest, SpeedButtonsKeepTheProgressOfTheRunningStep)
{
    HelloWorld& g = game();
    g.f_new_anim_time(1000, 1);
    engine::Clock::advance(500);
    g.f_recount_anim_ratio();
    ASSERT_FLOAT_EQ(g.m_step_ratio, 0.5f);

    press(g.m_btn_slower);
    EXPECT_EQ(g.m_speed_factor, 2.0f);
    EXPECT_EQ(g.m_step_duration_ms, 2000);
    EXPECT_EQ(g.m_step_end_ms, now() + 1000);
    EXPECT_FLOAT_EQ(g.m_step_ratio, 0.5f);
    engine::Clock::advance(500);
    g.f_recount_anim_ratio();
    EXPECT_FLOAT_EQ(g.m_step_ratio, 0.75f);

    // 500 ms left of 2000: a quarter. Faster halves both (toward zero).
    press(g.m_btn_faster);
    EXPECT_EQ(g.m_step_duration_ms, 1000);
    EXPECT_EQ(g.m_step_end_ms, now() + 250);
    EXPECT_FLOAT_EQ(g.m_step_ratio, 0.75f);

    g.m_step_duration_ms = 1001;
    g.m_step_start_ms = now() - 500;
    g.m_step_end_ms = now() + 501;
    press(g.m_btn_faster);
    EXPECT_EQ(g.m_step_duration_ms, 500);
    EXPECT_EQ(g.m_step_end_ms, now() + 251);
    EXPECT_EQ(g.m_step_start_ms, now() - 249);
}

// A tap on the field finishes the running step: on the next frame its ratio
// is (nearly) 1, every sound stops, and the frame after it ends.
TEST_F(FieldTest, TapDuringAStepFinishesIt)
{
    HelloWorld& g = game();
    g.f_new_anim_time(1000, 1);
    frame();
    const float before = g.m_step_ratio;
    ASSERT_LT(before, 0.1f);
    engine::Audio::clearLog();

    // An empty spot between the equation and the mode buttons.
    touchDown(100, 200);
    frame();
    EXPECT_GT(g.m_step_ratio, 0.99f);
    EXPECT_EQ(g.m_touch_began, 0);
    EXPECT_TRUE(stoppedAll());
    frame();
    EXPECT_GE(now(), g.m_step_end_ms);
    EXPECT_EQ(g.m_step_ratio, 1.0f);
    touchUp(100, 200);
    frame();
}

// The same rule ends a mode change at once.
TEST_F(FieldTest, TapDuringAModeChangeEndsIt)
{
    HelloWorld& g = game();
    press(g.m_btn_mode[1]);
    frames(10);
    ASSERT_EQ(g.m_shown_mode, 0);
    touchDown(100, 200);
    frame();
    touchUp(100, 200);
    frame();
    EXPECT_EQ(g.m_shown_mode, 1);
    EXPECT_EQ(g.m_frame_alpha, 255);
}
