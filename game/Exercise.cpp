// Exercise.cpp - drawing a new exercise.
//
// f_new_game draws b = ? or a + b = ? under a difficulty cap that grows
// with the mode and the child's answers, avoids repeating the previous
// exercise, jitters the balls, writes the equation and lays the scene out.
// Asked to keep the numbers it re-shows the exercise, or turns the digit
// exercise b = ? into 1 + b = ?.
#include "game/HelloWorld.h"

#include "engine/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxDraws = 999;  // then the last draw stands, even a repeat

// Colour of the number n. The numbers are 0..9 here, but 1 + 9 (a digit
// exercise of 9 turned into a sum) gives 10, which has no colour of its
// own: anything outside 0..9 takes the nearest entry.
Color3B digit_color(const Color3B (&colors)[10], int n) { return colors[std::clamp(n, 0, 9)]; }

void set_number(const LabelRef& label, int n, Color3B color)
{
    if (!label) return;
    char text[8];
    std::snprintf(text, sizeof text, "%d", n);
    label->setString(text);
    label->setColor(color);
}

}  // namespace

void HelloWorld::f_new_game(bool keep_numbers, bool make_sum)
{
    const int kind_on_entry = m_exercise_kind;

    m_bl_controls_shown = 1;
    if (m_bl_font_each_game) f_refresh_font(false);

    if (keep_numbers) {
        if (make_sum) {
            // b = ? becomes 1 + b = ?. The sum is rebuilt from its parts so
            // that a second press before the change has animated keeps it.
            m_a = 1;
            m_right_answer = m_a + m_b;
        }
    } else {
        if (m_bl_kind_changed) f_playSound(m_exercise_kind != 0 ? 9125 : 9115);
        m_bl_kind_changed = 0;

        if (m_move_bonus_count <= 0) f_change_blocks_colors(true, 0, 0);

        m_level_from = m_level = 1;
        m_step_duration_ms = 0;
        m_chosen_answer = 0;
        m_step_ratio = 1.0f;
        m_step_ratio_inv = 0.0f;

        // Each mode step adds 2, every ten answers 1, every two points 1.
        const int cap = kind_on_entry + m_answer_count / 10 + m_answer_points / 2 + 2 * m_mode + 2;
        m_max_sum = std::clamp(cap, 2, 9);

        const int prev_a = m_a;
        const int prev_s = m_right_answer;
        int kind = 0;
        for (int attempt = -kMaxDraws;;) {
            if (m_exercise_kind != 0) {
                m_right_answer = std::rand() % (m_max_sum - 1) + 2;
                m_a = std::rand() % m_right_answer;
                if (m_a < 2) m_a = 1;  // so a = 1 comes up twice as often
            } else {
                m_right_answer = std::rand() % m_max_sum + 1;
            }
            // The kind read after the draw decides, here and for b below.
            kind = m_exercise_kind;
            const bool repeat =
                kind != 0 ? m_a == prev_a && m_right_answer == prev_s : m_right_answer == prev_s;
            if (!repeat || ++attempt >= 0) break;
        }

        if (kind == 0) {
            m_a = 0;
            m_b = m_right_answer;
        } else {
            m_b = m_right_answer - m_a;
        }
        // Balls beyond b never show; they copy ball 1.
        for (int j = 0; j < 15; ++j) {
            if (j <= m_b) {
                m_ball_offset_x[j] = static_cast<float>(std::rand() % 500) / 500.0f;
                m_ball_offset_y[j] = static_cast<float>(std::rand() % 500) / 500.0f;
            } else {
                m_ball_offset_x[j] = m_ball_offset_x[1];
                m_ball_offset_y[j] = m_ball_offset_y[1];
            }
        }
    }

    set_number(m_lbl_a, m_a, digit_color(m_digit_colors, m_a));
    if (m_lbl_plus) m_lbl_plus->setString("+");
    set_number(m_lbl_b, m_b, digit_color(m_digit_colors, m_b));
    if (m_lbl_equals) m_lbl_equals->setString("=");
    if (m_lbl_answer) {
        m_lbl_answer->setString("?");
        m_lbl_answer->setColor(Color3B{111, 59, 7});
    }
    if (m_lbl_answer_ghost) {
        m_lbl_answer_ghost->setString("?");
        m_lbl_answer_ghost->setColor(Color3B{20, 20, 20});
        if (m_lbl_equals) m_lbl_answer_ghost->setPosition(m_lbl_equals->position());
        m_lbl_answer_ghost->setOpacity(50);
        m_lbl_answer_ghost->setVisible(false);
    }

    f_refresh_screen_after_animation();
    f_redraw_boxes_Triangle(0, true, true, true);
    f_redraw_balls();

    m_stats_time_mark = engine::Clock::nowMs();
}
