// Mode0.cpp - mode 0 acts the answer out: the pad carries the chosen digit
// up the shaft, the balls drop one by one and the press pushes them onto
// the digit's row; a full row flies up into the sum, an overfull one shoves
// the digit off the pad. With the tip the pad starts at 1 and climbs a row
// each time the row overflows.
//
// Also the fly-up move shared with mode 1: right along the row, up the
// diagonal, up the wall, then into the sum group.
#include "game/HelloWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

void setShown(engine::Node* n, bool shown)
{
    if (n) n->setVisible(shown);
}

float distance(Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The three lines of a group: (first ball, balls on the line).
template <class F>
void forEachLine(int n, F f)
{
    for (int first = 1; first <= n && first <= 9; first += 3) f(first, std::min(3, n - first + 1));
}

// Both ends of a slot to p.
void moveSlot(ball_rec& slot, Vec2 p) { slot.start = slot.end = p; }

}  // namespace

void HelloWorld::f_fly_up_objects()
{
    const float u = m_unit;
    const Vec2 O = m_field_origin;
    // The diagonal starts past the digit's row, the wall right of the triangle.
    const float diagonal_x = O.x + (m_level + 3.5f) * u - 1;
    const float wall_x = O.x + 11 * u - 1;
    const float top_y = O.y + 10.5f * u - 1;
    const Vec2 answer = m_lbl_answer ? m_lbl_answer->position() : m_anim_objs()[0].end;

    ball_rec* objs = m_anim_objs();
    for (int j = 0; j <= m_right_answer && j <= 11; ++j) {
        ball_rec& o = objs[j];
        o.start = o.end;
        o.angle_start = o.angle_end;
        o.angle_end = -45;
        const float x = o.start.x;
        if (x > wall_x) {
            o.end = o.start + Vec2{0, u};
            o.angle_end = -90;
        } else {
            o.end = o.start + Vec2{u, x >= diagonal_x ? u : 0.0f};
            if (x < diagonal_x) o.angle_end = 0;
        }
        // Above the machine: straight home.
        if (o.start.y > top_y) o.end = j == 0 ? answer : m_balls[2][j].end;
    }
}

// Where digit label n stands (its resting place when the label is missing).
Vec2 HelloWorld::f_digit_label_pos(int n)
{
    n = std::clamp(n, 1, 9);
    if (m_lbl_digits[n]) return m_lbl_digits[n]->position();
    return m_digit_slots()[n].end;
}

void HelloWorld::f_mode0_frame(float dt)
{
    if (m_anim_step == -1) f_mode0_start();
    if (m_frame_ms >= m_step_end_ms)
        f_mode0_step();
    else
        f_mode0_running();
    if (m_anim_step >= 10098) return;  // the answer screen draws itself
    f_mode0_draw(dt);
}

void HelloWorld::f_mode0_start()
{
    m_level = std::clamp(m_chosen_answer, 1, 9);
    if (m_tip_shown) m_chosen_answer -= 1;
    // The balls set out from the slots of the exercise on screen.
    f_refresh_balls_positions();
    ball_rec& carrier = m_anim_objs()[0];
    carrier.start = f_digit_label_pos(1) + Vec2{11, 2} * m_unit;
    m_digit_on_pad = m_level;
    carrier.end = f_digit_label_pos(m_level) + Vec2{1, 0} * m_unit;
    m_bl_push_event = 0;
    m_step_duration_ms = 0;
    m_anim_step = 1;
    f_playSound(10);
    f_new_anim_time(1000, 1);
    f_mode0_step();  // step 1 at once: the pad sets off
}

int HelloWorld::f_mode0_ms(int normal, int hurried) const
{
    return m_hurry == 1 ? hurried : normal;
}

void HelloWorld::f_mode0_step()
{
    ball_rec* o = m_anim_objs();
    const float u = m_unit;
    const int right = std::clamp(m_right_answer, 0, 11);
    switch (m_anim_step) {
        case 1:
            if (!m_tip_shown) {
                if (m_chosen_answer > 1) f_playSound(70);
            } else {
                m_chosen_answer += 1;
            }
            m_level = std::clamp(m_chosen_answer, 1, 9);
            m_anim_step = 2;
            f_new_anim_time(f_mode0_ms(1000, 100), 1);
            return;

        case 2:
            if (m_pads[0]) m_pads[0]->setPosition(o[0].end);
            f_anim_objs_anim_ended();
            f_redraw_boxes_Triangle(0, false, true, false);
            m_anim_substep = 1;
            m_level_from = m_level;
            m_digit_on_pad = m_level;
            m_ball_cursor = std::clamp(m_a + m_b, 0, 11);
            o[0].start = o[0].end = f_digit_label_pos(m_level);
            if (m_tip_shown && m_chosen_answer == 1) f_playSound(80);
            m_anim_step = 3;
            f_new_anim_time(1, 1);
            return;

        case 3:
            f_mode0_ball_loop();
            return;

        case 4:
            m_ball_cursor -= 1;
            f_color_digit(right);
            if (m_ball_cursor == right + 1) f_playSound(130);
            f_anim_objs_anim_ended();
            if (m_ball_cursor > right) {
                f_redraw_boxes_Triangle(0, false, false, false);
                f_redraw_balls();
                f_new_anim_time(f_mode0_ms(1000, 100), 1);
                return;
            }
            // The first addend's balls lead the way up.
            m_anim_step = 5;
            m_step_end_ms = m_frame_ms - 1;
            for (int i = 1; i <= right / 2; ++i) {
                ball_rec &a = o[i], &b = o[right + 1 - i];
                std::swap(a.start, b.start);
                std::swap(a.end, b.end);
                std::swap(a.kind, b.kind);
            }
            return;

        case 5:
            f_mode0_fly_up();
            return;

        case 6:
            f_mode0_grey_turn();
            return;

        case 1001:
            f_anim_objs_anim_ended();
            m_level += 1;
            f_playSound(70);
            for (int k = std::max(m_ball_cursor, 1); k <= right; ++k)
                o[k].end = o[k].end + Vec2{0, u};
            m_anim_step = 1002;
            f_new_anim_time(f_mode0_ms(700, 100), 1);
            return;

        case 1002:
            // The next digit's block lights up for a moment.
            m_pressed_digit += 1;
            f_redraw_boxes_Triangle(0, false, true, false);
            m_pressed_digit -= 1;
            f_anim_objs_anim_ended();
            m_level_from = m_level;
            f_playSound(90);
            f_playSound(80);
            o[0].end = o[0].end - Vec2{u, 0};
            m_anim_step = 1003;
            f_new_anim_time(f_mode0_ms(700, 350), 1);
            return;

        case 1003:
            f_anim_objs_anim_ended();
            // The digit is back in its box and stays there while the pad climbs.
            if (m_pressed_digit >= 1 && m_pressed_digit <= 9 && m_lbl_digits[m_pressed_digit])
                m_lbl_digits[m_pressed_digit]->setPosition(o[0].end);
            f_playSound(100);
            o[0].start = m_field_origin + Vec2{m_pressed_digit + 2.5f, m_pressed_digit + 0.5f} * u;
            o[0].end = o[0].start + Vec2{u, 0};
            m_anim_step = 1004;
            f_new_anim_time(f_mode0_ms(500, 100), 1);
            return;

        case 1004:
            f_anim_objs_anim_ended();
            f_redraw_Pad();
            f_playSound(110);
            o[0].end = o[0].end + Vec2{0, u};
            m_anim_step = 1005;
            f_new_anim_time(f_mode0_ms(500, 100), 1);
            return;

        case 1005:
            f_anim_objs_anim_ended();
            f_redraw_Pad();
            m_anim_substep = 2;
            m_pressed_digit += 1;
            m_digit_on_pad += 1;
            m_chosen_answer += 1;
            f_redraw_boxes_Triangle(0, false, true, false);
            o[0].start = o[0].end =
                m_field_origin + Vec2{m_pressed_digit + 1.5f, m_pressed_digit + 0.5f} * u;
            m_anim_step = 3;
            f_new_anim_time(1, 1);
            return;

        case 10:
        default:
            // Step 10, and the way out of anything unforeseen.
            setShown(m_pads[1].get(), false);
            setShown(m_lbl_answer_ghost.get(), false);
            f_place_answer_marks();
            f_open_answer_screen(m_chosen_answer == m_right_answer);
            return;
    }
}

// Step 3: ball c goes to the drop point, falls, is pushed onto the row;
// after the push the next ball, or the end of the row.
void HelloWorld::f_mode0_ball_loop()
{
    ball_rec* o = m_anim_objs();
    const float u = m_unit;
    const int right = std::clamp(m_right_answer, 0, 11);
    int& s = m_anim_substep;
    int& c = m_ball_cursor;
    if (c < 1 || c > right) s = 4;  // no ball to handle: the row is done

    if (s < 4) {
        for (int k = 0; k <= 9; ++k) o[k].start = o[k].end;
        ball_rec& ball = o[c];
        float f = 1.0f;
        bool keep_pace = false;  // the push that reaches the digit is never hurried
        if (s <= 1) {
            s = 1;
            ball.end = m_field_top + Vec2{1.5f, -0.5f} * u;
        } else if (s == 2) {
            ball.end = m_field_origin + Vec2{1.5f, m_pressed_digit + 0.5f} * u;
            f = 0.5f;
        } else {
            for (int k = c; k <= right; ++k) o[k].end = o[k].start + Vec2{u, 0};
            const int in_row = right - c;
            if (in_row == m_digit_on_pad || in_row == m_digit_on_pad - 1)
                o[0].end = o[0].start + Vec2{u, 0};
            m_bl_push_event = 0;
            f_playSound(40);
            f = 3.0f;
            keep_pace = !m_tip_shown && in_row == m_digit_on_pad;
        }
        const auto raw = static_cast<int64_t>(f * distance(ball.start, ball.end) * m_ms_per_point);
        const double share = m_hurry == 1 && !keep_pace ? 0.125 : 0.5;
        f_new_anim_time(static_cast<int>(share * static_cast<double>(raw)), 1);
        if (m_step_duration_ms >= 51) {
            if (s == 1) f_playSound(20);
            if (s == 2) f_playSound(30);
        }
        s += 1;
        return;
    }

    // A push has ended.
    const int old = c;
    c = old - 1;
    s = 1;
    if (old >= 2 && m_chosen_answer >= right - (old - 1)) {
        if (c >= 1) f_playSound(60);
        return;  // the next ball on the next frame
    }
    m_anim_step = 4;
    if (m_chosen_answer == m_right_answer) {
        // Right: the pad turns white; the slots of the addends take the
        // order in which the balls come home.
        f_playSound(120);
        c = std::clamp(m_a + m_b, 0, 11) + 2;
        forEachLine(m_a, [&](int first, int n) {
            if (n < 3) return;
            ball_rec* line = &m_balls[0][first];
            const Vec2 p1 = line[0].end, p2 = line[1].end, p3 = line[2].end;
            moveSlot(line[0], p3);
            moveSlot(line[1], p1);
            moveSlot(line[2], p2);
        });
        forEachLine(m_b, [&](int first, int n) {
            if (n < 2) return;
            ball_rec &a = m_balls[1][first], &b = m_balls[1][first + n - 1];
            const Vec2 pa = a.end, pb = b.end;
            moveSlot(a, pb);
            moveSlot(b, pa);
        });
    } else if (!m_tip_shown) {
        // Wrong: too few balls for the row.
        m_digit_on_pad = 0;
        s = 0;
        m_anim_step = 10;
        f_anim_objs_anim_ended();
        if (m_chosen_answer < m_right_answer && m_chosen_answer >= 1 && m_chosen_answer <= 9)
            setShown(m_lbl_digits[m_chosen_answer].get(), false);
    } else {
        // The tip: the row is full, the pad climbs to the next one.
        c = old;
        if (m_chosen_answer <= m_right_answer - old) {
            m_anim_step = 1001;
            f_anim_objs_anim_ended();
        }
    }
    if (c >= 1) f_playSound(60);
}

// While a push runs: the push that overfills the row shoves the digit off
// the pad (or, with the tip, turns back).
void HelloWorld::f_mode0_running()
{
    if (m_anim_step != 3 || m_anim_substep != 4) return;
    if (m_right_answer - m_ball_cursor != std::abs(m_digit_on_pad)) return;
    ball_rec& carrier = m_anim_objs()[0];
    const float u = m_unit;
    if (!m_tip_shown) {
        if (m_step_ratio > 0.5f && !m_bl_push_event) {
            f_playSound(65);
            m_bl_push_event = 1;
            m_digit_on_pad = -m_digit_on_pad;
            carrier.end = carrier.end - Vec2{0, 14 * u};
            carrier.start = carrier.start + Vec2{0, 14 * u};
        }
        if (m_step_ratio > 0.9f) {
            // Wrong: the digit has fallen.
            m_digit_on_pad = 0;
            m_anim_substep = 0;
            m_anim_step = 10;
            f_anim_objs_anim_ended();
        }
    } else if (m_step_ratio > 0.3f && !m_bl_push_event) {
        m_bl_push_event = 1;
        f_playSound(50);
        f_playSound(60);
        f_anim_objs_anim_Make_reverse();
    }
}

// Step 5: one move of the fly-up; the digit goes ahead to the "?".
void HelloWorld::f_mode0_fly_up()
{
    ball_rec* o = m_anim_objs();
    const int right = std::clamp(m_right_answer, 0, 11);
    f_fly_up_objects();
    const float line = m_field_origin.y + 10.5f * m_unit;
    if (o[0].start.y > line) {
        if (m_anim_substep <= 89) {
            m_anim_substep = 89;
        } else {
            if (right >= 1 && right <= 9) setShown(m_lbl_digits[right].get(), false);
            m_anim_substep += 1;
        }
    }
    if (right < 1 || o[right].start.y > line) {
        if (right >= 1 && right <= 9 && m_lbl_digits[right])
            m_lbl_digits[right]->setScale(m_digit_scale / 3);
        m_anim_step = 6;
        m_ball_cursor = std::clamp(m_a + m_b, 0, 11) + 1;
    }
    const auto raw = static_cast<int64_t>(m_unit * m_ms_per_point);
    m_step_duration_ms = raw;
    f_new_anim_time(static_cast<int>((m_hurry == 1 ? 0.125 : 0.5) * static_cast<double>(raw)), 1);
    if (m_anim_substep == 89) {
        f_playSound(140);
        m_anim_substep = 90;
    } else if (m_anim_substep > 90) {
        f_playSound(150);
    }
}

// Step 6: the balls turn grey one by one, each coloured ball going home.
void HelloWorld::f_mode0_grey_turn()
{
    ball_rec* o = m_anim_objs();
    const int right = std::clamp(m_right_answer, 0, 11);
    int& c = m_ball_cursor;
    c -= 1;
    f_color_digit(right);
    if (c >= 1) {
        f_playSound(160);
        if (c < right) {
            o[c + 1].kind = 3;
            f_send_ball_home(c + 1);
            f_playSound(c < m_a ? 172 : 171);
        }
        f_anim_objs_anim_ended();
        f_redraw_boxes_Triangle(0, true, false, false);
        f_redraw_balls();
        f_new_anim_time(f_mode0_ms(1000, 100), 1);
        return;
    }
    f_playSound(c < m_a ? 172 : 171);
    for (int k = 1; k <= right; ++k) {
        o[k].kind = 3;
        f_send_ball_home(k);
    }
    m_anim_step = 10;
}

// The coloured sprite of ball k to its outline: the first addend's dark
// balls come first, then the second addend's light ones.
void HelloWorld::f_send_ball_home(int k)
{
    if (k < 1 || k > 11) return;
    if (k <= m_a) {
        if (m_ball_sprites[3][k] && m_ball_sprites[0][k])
            m_ball_sprites[3][k]->setPosition(m_ball_sprites[0][k]->position());
        return;
    }
    const int j = k - m_a;
    if (j >= 1 && j <= 11 && m_ball_sprites[4][k] && m_ball_sprites[1][j])
        m_ball_sprites[4][k]->setPosition(m_ball_sprites[1][j]->position());
}

void HelloWorld::f_color_digit(int d)
{
    if (d >= 1 && d <= 9 && m_lbl_digits[d]) m_lbl_digits[d]->setColor(m_digit_colors[d]);
}

// Every frame of a running mode-0 step, after its checks.
void HelloWorld::f_mode0_draw(float dt)
{
    const float ratio = m_step_ratio, inv = m_step_ratio_inv;
    const int step = m_anim_step, s = m_anim_substep;
    const int right = m_right_answer;
    const ball_rec& carrier = m_anim_objs()[0];
    const Vec2 at = carrier.start * inv + carrier.end * ratio;
    engine::Node* pad1 = m_pads[0].get();
    engine::Node* pad2 = m_pads[1].get();
    engine::Node* digit = right >= 1 && right <= 9 ? m_lbl_digits[right].get() : nullptr;

    // The shaft opening, the presses and the wheels follow the pad and the push.
    if (m_level_from != m_level || (step == 3 && s >= 2))
        f_redraw_boxes_Triangle(dt, true, false, false);

    if (step == 2) {
        setShown(pad1, true);
        setShown(pad2, false);
    }
    if (step == 4 && m_ball_cursor == right + 1 && pad2) {
        pad2->setVisible(true);
        pad2->setOpacity(static_cast<uint8_t>(std::clamp(ratio * 255, 0.0f, 255.0f)));
        pad2->setRotation(0);
    }
    if (step == 5) {
        setShown(pad1, false);
        if (pad2) pad2->setRotation(carrier.angle_start * inv + carrier.angle_end * ratio);
        const Vec2 answer = m_lbl_answer ? m_lbl_answer->position() : Vec2{-1e9f, -1e9f};
        if (distance(answer, carrier.start) <= 2) {
            setShown(pad2, false);
            setShown(digit, false);
            f_show_answer_digit();
        } else if (distance(answer, carrier.end) <= 2) {
            if (pad2) pad2->setOpacity(static_cast<uint8_t>(std::clamp(inv * 255, 0.0f, 255.0f)));
            if (digit) digit->setScale((ratio + 1) / 3 * m_digit_scale);
        }
        if (s == 90 && digit)
            digit->setOpacity(static_cast<uint8_t>(std::clamp(inv * 255, 0.0f, 255.0f)));
    }
    // In 1003 the carrier takes the digit back into its box while the pads
    // wait; in 1004 and 1005 it is the empty pad on its way to the next row,
    // and the digit stays in its box.
    const bool pad_alone = step == 1004 || step == 1005;
    if (step == 2 || step == 4 || step == 5 || step == 6 || step == 7 || pad_alone) f_redraw_Pad();

    // From the first ball on the digit rides on the pad; once shoved off it
    // falls, slowly first.
    const bool rides = step >= 3 && !pad_alone;
    if (rides && m_pressed_digit >= 1 && m_pressed_digit <= 9 && m_lbl_digits[m_pressed_digit])
        m_lbl_digits[m_pressed_digit]->setPosition(at);
    const int on_pad = std::abs(m_digit_on_pad);
    if (rides && on_pad >= 1 && on_pad <= 9 && m_lbl_digits[on_pad]) {
        float t = ratio;
        if (m_bl_push_event && !m_tip_shown) {
            const float q = 1 - std::pow(2 * ratio - 1, 4.0f);
            t = q <= 0.0001f ? 0.0f : std::min(1.0f, 1 - 0.5f * std::sqrt(q));
        }
        m_lbl_digits[on_pad]->setPosition(carrier.start * (1 - t) + carrier.end * t);
    }

    if (step >= 3) {
        f_redraw_balls();
    } else if (m_ball_redraw_frames > 0) {
        --m_ball_redraw_frames;
        f_redraw_balls();
    }
}

// The digit has reached the "?": the answer shows in its colour.
void HelloWorld::f_show_answer_digit()
{
    const int d = m_pressed_digit;
    if (!m_lbl_answer || d < 1 || d > 9) return;
    char text[8];
    std::snprintf(text, sizeof text, "%d", d);
    m_lbl_answer->setString(text);
    m_lbl_answer->setColor(m_digit_colors[d]);
}
