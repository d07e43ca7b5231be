// Mode12Fixture.h - modes 1 and 2: the play field settled in a mode with a
// forced exercise, a digit chosen, and helpers to follow the sequence that
// acts the answer out: its steps, its sounds, where its objects are.
#pragma once

#include "tests/anim/SequenceFixture.h"

class Mode12Test : public SequenceTest {
protected:
    // Settles the play field in the mode (the mode button and its blend).
    void enterMode(int mode)
    {
        HelloWorld& g = game();
        if (g.m_shown_mode == mode) return;
        press(g.m_btn_mode[mode]);
        ASSERT_TRUE(settle());
    }

    // a + b = ?, or the digit exercise b = ? when a is 0.
    void exercise(int a, int b)
    {
        HelloWorld& g = game();
        g.m_exercise_kind = g.m_shown_exercise_kind = a > 0 ? 1 : 0;
        g.m_a = a;
        g.m_b = b;
        g.m_right_answer = a + b;
        g.f_new_game(true, false);
        ASSERT_TRUE(frame());
    }

    // The child lifts the finger on digit d; the sequence starts next frame.
    void choose(int d)
    {
        engine::Audio::clearLog();
        press(game().m_btn_digit[d]);
    }

    void askTip()
    {
        engine::Audio::clearLog();
        press(game().m_btn_tip);
    }

    int step() { return game().m_anim_step; }

    // Where a point lies, in units from the machine's origin.
    Vec2 units(Vec2 p)
    {
        const HelloWorld& g = game();
        return (p - g.m_field_origin) * (1 / g.m_unit);
    }

    ball_rec& ball(int k) { return game().m_anim_objs()[k]; }
};

// Positions in units agree to a hundredth of a unit.
#define EXPECT_AT(p, x_, y_)                         \
    do {                                             \
        const Vec2 p_ = (p);                         \
        EXPECT_NEAR(p_.x, (x_), 0.01) << #p << " x"; \
        EXPECT_NEAR(p_.y, (y_), 0.01) << #p << " y"; \
    } while (0)
