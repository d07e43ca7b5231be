// Mode2.cpp - mode 2 acts a sum out on one row of nine boxes.
//
// The balls fall onto the line above the boxes in one row from box 1, so
// the last ball stands over the box of the sum; it jumps and lands, with a
// good sound for a right answer and a bad one for a wrong answer. A right
// answer (or the tip) then dips and lifts the chosen digit, turns the balls
// grey from the last one back, and releases them into the sum group three
// more at a time while the digit flies to the answer in equal pieces.
#include "game/HelloWorld.h"

#include "engine/Audio.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kMaxReleaseMoves = 30;  // four are needed

int ballCount(const HelloWorld& g) { return std::clamp(g.m_right_answer, 0, 11); }

engine::Label* digitLabel(HelloWorld& g, int d)
{
    return d >= 1 && d <= 9 ? g.m_lbl_digits[d].get() : nullptr;
}

bool within2Points(Vec2 a, Vec2 b)
{
    const Vec2 d = a - b;
    return d.x * d.x + d.y * d.y < 4.0f;
}

Vec2 answerPosition(HelloWorld& g)
{
    return g.m_lbl_answer ? g.m_lbl_answer->position() : g.f_carrier().end;
}

void mode2Start(HelloWorld& g)
{
    g.m_level = g.m_chosen_answer;
    g.f_swap_first_addend_pairs();
    // The sum group: first and last of every line of two or three exchange,
    // then the order is reversed, so that ball j flies to the slot it meets.
    const int R = ballCount(g);
    ball_rec* sum = g.m_balls[2];
    for (int first = 1; first <= R - 1; first += 3) {
        const int last = first + std::min(R - first + 1, 3) - 1;
        std::swap(sum[first].end, sum[last].end);
    }
    for (int k = 1; k <= R / 2; ++k) std::swap(sum[k].end, sum[R + 1 - k].end);
    g.f_balls_onto_slots();

    g.m_step_duration_ms = 0;
    g.m_anim_step = 1;
    g.f_new_anim_time(1, 1);
    g.m_anim_substep = 1;
    g.f_playSound(1010);  // balls go to the drop point
}

// Step 4: the last ball jumps and lands; a right answer dips the digit.
void hitAndDip(HelloWorld& g)
{
    g.f_anim_objs_anim_ended();
    const int s = ++g.m_anim_substep;
    const int duration = g.f_step_ms(400, 100);
    const float u = g.m_unit;
    ball_rec& last = g.m_anim_objs()[1];
    ball_rec& carrier = g.f_carrier();
    switch (s) {
        case 1: {
            const int balls = g.m_sound_group_ids[12];
            if (g.m_hurry == 1 && balls != 0 && engine::Audio::isPlaying(balls))
                g.f_stop_Sound_group(12);
            last.end.y += u;
            g.f_playSound(2030);  // last ball jumps up
            g.m_hit_sound_stage = 0;
            break;
        }
        case 2:
            last.end.y -= u;
            break;
        case 3:
            if (g.m_tip_shown == 0 && g.m_chosen_answer != g.m_right_answer) {
                g.m_anim_step = 10;
                g.m_anim_substep = 0;
                break;
            }
            if (g.m_tip_shown != 0) g.m_chosen_answer = g.m_pressed_digit = g.m_right_answer;
            g.f_playSound(160);
            carrier.start = g.f_digit_label_pos(g.m_chosen_answer);
            carrier.end = carrier.start + Vec2{u / 3, -u};  // the digit dips
            break;
        case 4:
            carrier.start = carrier.end;
            carrier.end = carrier.end + Vec2{2 * u / 3, 2 * u};  // and rises
            break;
        case 5:
            g.f_playSound(2065);  // digit takes its proper colour
            carrier.start = carrier.end;
            carrier.end.y += u;
            break;
        default:
            g.f_playSound(120);
            g.m_anim_step = 5;
            g.m_anim_substep = 0;
            g.f_new_anim_time(1, 1);
            return;
    }
    g.f_new_anim_time(duration, 1);
}

// Step 5: the balls rise one unit per move, three more joining each move,
// while the row shifts sideways at ball 1's pace; the digit covers its way
// to the answer in as many equal pieces as ball 1 still needs units.
void releaseMove(HelloWorld& g)
{
    g.f_anim_objs_anim_ended();
    const int duration = g.f_step_ms(500, 100);
    g.m_anim_step = 10;
    g.m_anim_substep += 3;
    ball_rec* objs = g.m_anim_objs();
    ball_rec& carrier = objs[0];
    carrier.start = carrier.end;

    const int R = ballCount(g);
    const int n = g.m_anim_substep;
    const float u = g.m_unit;
    const Vec2 answer = answerPosition(g);
    const bool stuck = ++g.m_loop_moves > kMaxReleaseMoves;
    float m = 1;
    float ball1_step = 0;
    for (int j = 0; j <= R; ++j) {
        ball_rec& o = objs[j];
        o.start = o.end;
        o.end = j == 0 ? answer : g.m_balls[2][R + 1 - j].end;
        if (stuck) continue;  // everything lands where it belongs
        const Vec2 target = o.end;
        const float dy = target.y - o.start.y;
        if (dy <= 0.5f * u) continue;
        const float q = dy / u;
        if (j >= 1) m = std::max(m, q);
        if (q <= 0.1f) continue;
        const float own_step = (target.x - o.start.x) / (j > n ? m : q);
        if (j == 1) ball1_step = own_step;
        if (j >= 1) {
            o.end.y = j <= n ? o.start.y + u : o.start.y;
            o.end.x = o.start.x + (n < R ? ball1_step : own_step);
        }
        if (j == 1 && m != 0) carrier.end = carrier.start + (answer - carrier.start) * (1 / m);
        g.m_anim_step = 5;
    }
    if (g.m_anim_step == 10) {
        g.f_new_anim_time(1, 1);
        g.m_anim_substep = 0;
    } else {
        g.f_new_anim_time(duration, 1);
    }
}

// Step 10: the coloured balls go home after a right answer; the verdict.
void endMode2(HelloWorld& g)
{
    g.f_anim_objs_anim_ended();
    const bool right = g.m_chosen_answer == g.m_right_answer;
    if (right) {
        auto home = [&g](int sprite_row, int k, int outline_row, int slot) {
            SpriteRef& s = g.m_ball_sprites[sprite_row][k];
            if (!s || !g.m_balls[outline_row][slot].exists) return;
            s->setPosition(g.m_balls[outline_row][slot].start);
            s->setVisible(true);
        };
        for (int n = 1; n <= 11; ++n) {
            home(3, n, 0, n);
            if (n + g.m_a < 10 && n + g.m_a >= 1)
                home(4, n + g.m_a, 1, n);
            else
                g.m_balls[1][n].exists = false;
        }
    }
    g.f_redraw_balls();
    if (g.m_lbl_answer_ghost) g.m_lbl_answer_ghost->setVisible(false);
    g.f_place_answer_marks();
    g.f_open_answer_screen(right);
}

void drawMode2(HelloWorld& g)
{
    const int step = g.m_anim_step, s = g.m_anim_substep;
    const float ratio = g.m_step_ratio, inv = g.m_step_ratio_inv;
    const int R = g.m_right_answer;
    if (step < 3) return;

    g.f_redraw_balls();
    if (step == 3 && s == 0 && ratio > 0.9f) g.f_line_landing_sound();
    if (step == 4 && s == 2 && ratio > 0.6f && g.m_hit_sound_stage < 5) {
        g.m_hit_sound_stage = 5;
        const bool good = g.m_chosen_answer == R || g.m_tip_shown != 0;
        g.f_playSound(good ? 2040 : 2050);  // the last ball lands
    }

    const ball_rec& carrier = g.f_carrier();
    if (engine::Label* digit = digitLabel(g, g.m_pressed_digit))
        digit->setPosition(carrier.start * inv + carrier.end * ratio);
    engine::Label* sum_digit = digitLabel(g, R);
    if ((step == 4 && s >= 5) || step > 4) g.f_color_digit(R);

    if (step == 3) return;
    const Vec2 answer = answerPosition(g);
    if (within2Points(answer, carrier.start)) {
        if (sum_digit) sum_digit->setVisible(false);
        g.f_show_answer_digit();
    } else if (within2Points(answer, carrier.end) && sum_digit) {
        sum_digit->setScale((ratio + 1) / 3 * g.m_digit_scale);
    }
}

void mode2Step(HelloWorld& g)
{
    switch (g.m_anim_step) {
        case 1:
        case 3:
            g.f_anim_objs_anim_ended();
            g.f_descend_to_top_line();
            break;
        case 4:
            hitAndDip(g);
            break;
        case 5:
            releaseMove(g);
            break;
        default:
            // Step 10, or one this mode does not have: the verdict.
            endMode2(g);
            break;
    }
}

}  // namespace

void HelloWorld::f_mode2_frame(float)
{
    if (m_anim_step == -1)
        mode2Start(*this);
    else if (m_frame_ms >= m_step_end_ms)
        mode2Step(*this);
    if (m_anim_step >= 1 && m_anim_step < 10098) drawMode2(*this);
}
