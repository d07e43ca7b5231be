// Mode1.cpp - mode 1 acts a sum out with a press from the right.
//
// The balls fall onto the top line in one row; the press pushes the row to
// the chosen digit's width (squeezing balls that do not fit); the row falls
// onto the digit's row of boxes while the pad brings the digit, and the
// balls push the digit along the pad, off it when there are too many. A
// right answer turns the pad white, flies the balls into the sum group and
// the digit into the answer, and turns the balls grey one by one.
//
// Also here, shared with mode 2: the start on the slots and the descents
// onto the top line with their landing sounds.
#include "game/HelloWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kTopLine = 10.5f;   // units above the machine's origin
constexpr int kMaxDescents = 20;    // three are needed; more only after a resize
constexpr int kMaxFlyUpMoves = 40;  // about twenty are needed

Vec2 at(const HelloWorld& g, float x, float y)
{
    return g.m_field_origin + Vec2{x * g.m_unit, y * g.m_unit};
}

int ballCount(const HelloWorld& g) { return std::clamp(g.m_right_answer, 0, 11); }

// The digit in play: the sum with the tip, else the chosen digit.
int digitInPlay(const HelloWorld& g)
{
    return std::clamp(g.m_tip_shown != 0 ? g.m_right_answer : g.m_chosen_answer, 0, 9);
}

engine::Label* digitLabel(HelloWorld& g, int d)
{
    return d >= 1 && d <= 9 ? g.m_lbl_digits[d].get() : nullptr;
}

void setShown(engine::Node* n, bool shown)
{
    if (n) n->setVisible(shown);
}

Vec2 lerp(Vec2 a, Vec2 b, float inv, float ratio) { return a * inv + b * ratio; }

bool within2Points(Vec2 a, Vec2 b)
{
    const Vec2 d = a - b;
    return d.x * d.x + d.y * d.y < 4.0f;
}

uint8_t alphaByte(float a) { return static_cast<uint8_t>(std::clamp(a, 0.0f, 255.0f)); }

// Ball k of the row when the row is w units wide from x = 2.
float squeezedX(const HelloWorld& g, int k, float squash)
{
    return 2 + squash * (g.m_right_answer + 0.5f - k);
}

// In rows 0 and 1, every line of two or three exchanges its first and last
// slot, both ends, so that the balls going home meet the outlines in order.
void swapLineEnds(HelloWorld& g)
{
    const int counts[2] = {g.m_a, g.m_b};
    for (int r = 0; r < 2; ++r) {
        for (int first = 1; first <= 11; first += 3) {
            const int left = counts[r] - (first - 1);
            if (left < 2) break;
            const int last = first + std::min(left, 3) - 1;
            std::swap(g.m_balls[r][first].start, g.m_balls[r][last].start);
            std::swap(g.m_balls[r][first].end, g.m_balls[r][last].end);
        }
    }
}

// The press arm and its wheel at f (1 out at the right, 0 at the digit's width).
void placePress(HelloWorld& g, float f, float wheel_turn)
{
    const int c = std::clamp(g.m_chosen_answer, 0, 9);
    g.m_press_wheel_angle[0] += wheel_turn;
    if (SpriteRef& wheel = g.m_press_wheels[0]) {
        wheel->setPosition(at(g, 12.5f, 9.9f));
        wheel->setRotation(g.m_press_wheel_angle[0]);
    }
    if (NodeRef& arm = g.m_press_arms[0]) {
        const float x = f * (10 - c) + c + 2;
        arm->setPosition(at(g, x, kTopLine) - Vec2{0.005f * g.m_press_arm_len * g.m_ball_scale, 0});
        arm->setRotation(-90);
    }
}

// Steps 11 and 12: the pad and the digit fly into the answer.
void drawFlight(HelloWorld& g)
{
    const float ratio = g.m_step_ratio, inv = g.m_step_ratio_inv;
    const ball_rec& carrier = g.f_carrier();
    const Vec2 answer = g.m_lbl_answer ? g.m_lbl_answer->position() : Vec2{};
    const int R = g.m_right_answer;
    engine::Label* digit = digitLabel(g, R);
    engine::Sprite* pad2 = g.m_pads[1].get();

    if (g.m_anim_step == 11) {
        setShown(g.m_pads[0].get(), false);
        if (pad2) pad2->setRotation(carrier.angle_start * inv + carrier.angle_end * ratio);
        if (within2Points(answer, carrier.start)) {
            setShown(pad2, false);
            setShown(digit, false);
        } else if (within2Points(answer, carrier.end)) {
            if (pad2) pad2->setOpacity(alphaByte(inv * 255));
            if (digit) digit->setScale((ratio + 1) / 3 * g.m_digit_scale);
        }
        if (g.m_anim_substep == 90 && digit) digit->setOpacity(alphaByte(inv * 255));
    }

    if (engine::Label* pressed = digitLabel(g, g.m_pressed_digit))
        pressed->setPosition(lerp(carrier.start, carrier.end, inv, ratio));

    if (within2Points(answer, carrier.start)) {
        setShown(digit, false);
        g.f_show_answer_digit();
    }
}

// Steps 9 and 10: the balls push the digit along the pad, and off it.
void drawDigitPushed(HelloWorld& g)
{
    const int v = digitInPlay(g);
    engine::Label* digit = digitLabel(g, v);
    if (!digit) return;
    const float ratio = g.m_step_ratio, inv = g.m_step_ratio_inv;
    ball_rec& flight = g.m_digit_flight();
    if (g.m_anim_step == 9) {
        digit->setPosition(lerp(flight.start, flight.end, inv, ratio));
        return;
    }
    if (v > g.m_right_answer) return;  // fewer balls: it stays on the pad

    if (ratio > 0.5f && v < g.m_right_answer && g.m_press_sound_stage < 2) {
        g.m_press_sound_stage = 2;
        g.f_playSound(65);  // digit falls down
    }
    const float x = flight.start.x * inv + flight.end.x * ratio;
    const float u = g.m_unit;
    if (std::fabs(flight.end.y - flight.start.y) < u && x > g.f_carrier().end.x + 0.5f * u) {
        // Pushed beyond the pad: it drops from here.
        g.m_fall_start_ratio = std::min(ratio, 0.99f);
        flight.end.y -= 14 * u;
    }
    const float f = g.m_fall_start_ratio;
    const float t = std::clamp((ratio - f) / (1 - f), 0.0f, 1.0f);
    digit->setPosition({x, flight.start.y * (1 - t) + flight.end.y * t});
}

void drawMode1(HelloWorld& g, float dt)
{
    const int step = g.m_anim_step;
    const bool tip = g.m_tip_shown != 0;
    const float ratio = g.m_step_ratio, inv = g.m_step_ratio_inv;
    const int c = std::clamp(g.m_chosen_answer, 0, 9);
    const int R = g.m_right_answer;

    if (step == 3 && g.m_anim_substep == 0 && ratio > 0.9f) g.f_line_landing_sound();

    // The press pushes left and holds: balls that do not fit are squeezed.
    if ((step == 6 || step == 7) && !tip) {
        const float f = step == 6 ? inv : 0.0f;
        placePress(g, f, -(g.m_hurry == 1 ? 500.0f : 300.0f) * dt);
        g.m_squash_x = 1;
        const float w = f * (10 - c) + c;
        if (c < 9 && w < R) {
            if (g.m_press_sound_stage < 1) {
                g.m_press_sound_stage = 1;
                g.f_playSound(1040);  // balls pushed by the press
            }
            g.m_squash_x = w / R;
            for (int k = 1; k <= ballCount(g); ++k) {
                ball_rec& b = g.m_anim_objs()[k];
                b.start = b.end = at(g, squeezedX(g, k, g.m_squash_x), kTopLine);
            }
        }
    }
    // The press goes back; the squeezed balls spring out (along their paths).
    if ((step == 10 || step == 11) && !tip) {
        const float f = step == 10 ? ratio : 1.0f;
        const float turn = step == 10 ? (g.m_hurry == 1 ? 600.0f : 400.0f) * dt : 0.0f;
        placePress(g, f, turn);
        g.m_squash_x = 1;
        if (step == 10 && c < 9 && c < R) g.m_squash_x = (f * (R - c) + c) / R;
    }

    if (step >= 3) g.f_redraw_balls();

    if (step >= 8) g.f_redraw_Pad();
    if (step == 8) {
        setShown(g.m_pads[0].get(), true);
        setShown(g.m_pads[1].get(), false);
    }
    if (step == 9 && ratio > 0.5f && digitInPlay(g) != R && g.m_bl_hit_sound_played == 0) {
        g.m_bl_hit_sound_played = 1;
        g.f_playSound(1053);  // balls hit
    }
    if (step == 10 && digitInPlay(g) == R) {
        if (SpriteRef& pad2 = g.m_pads[1]) {
            pad2->setVisible(true);
            pad2->setOpacity(alphaByte(ratio * 255));
            pad2->setRotation(0);
        }
    }
    if (step == 9 || step == 10) drawDigitPushed(g);
    if (step >= 11) drawFlight(g);
}

// One move of the fly-up loop; at the end the balls turn grey (step 12).
void flyUpMove(HelloWorld& g)
{
    const int R = g.m_right_answer;
    g.m_chosen_answer = g.m_pressed_digit = g.m_level = R;
    if (g.m_loop_moves == 0) swapLineEnds(g);
    g.f_color_digit(R);

    g.f_fly_up_objects();
    ball_rec* objs = g.m_anim_objs();
    if (++g.m_loop_moves > kMaxFlyUpMoves) {
        // Never stuck in the air: everything lands where it belongs.
        if (g.m_lbl_answer) objs[0].start = objs[0].end = g.m_lbl_answer->position();
        for (int j = 1; j <= ballCount(g); ++j) objs[j].start = objs[j].end = g.m_balls[2][j].end;
    }

    const float line = g.m_field_origin.y + kTopLine * g.m_unit;
    if (objs[0].start.y > line) {
        if (g.m_anim_substep <= 89) {
            g.m_chosen_answer = g.m_pressed_digit = g.m_level = R;
            g.f_playSound(140);  // digit flies up
            g.m_anim_substep = 90;
        } else if (g.m_anim_substep == 90) {
            setShown(digitLabel(g, R), false);
            g.f_stop_Sound_group(31);  // the balls flying right
            ++g.m_anim_substep;
            g.f_playSound(150);  // balls fly up
        }
    }
    if (objs[std::clamp(R, 0, 11)].start.y > line) {
        if (engine::Label* digit = digitLabel(g, R)) digit->setScale(g.m_digit_scale / 3);
        g.m_anim_step = 12;
        g.m_ball_cursor = g.m_a + g.m_b + 1;
    }
    const auto raw = static_cast<int64_t>(g.m_unit * g.m_ms_per_point);
    g.f_new_anim_time(g.m_hurry == 1 ? 100 : static_cast<int>(0.5 * raw), 1);
}

// Moves a coloured sprite onto the outline slot its ball came from.
void sendHome(HelloWorld& g, int sprite_row, int k, int outline_row, int slot)
{
    if (k < 1 || k > 11 || slot < 1 || slot > 11) return;
    if (SpriteRef& s = g.m_ball_sprites[sprite_row][k]) {
        s->setPosition(g.m_balls[outline_row][slot].start);
        s->setVisible(true);
    }
}

// Step 12: the balls turn grey one by one, their colours going home.
void greyTurn(HelloWorld& g)
{
    const int R = g.m_right_answer;
    const int c = --g.m_ball_cursor;
    if (c >= 1) {
        g.f_anim_objs_anim_ended();
        if (c < R && c + 1 <= 11) {
            g.m_anim_objs()[c + 1].kind = 3;
            if (c < g.m_b) {
                sendHome(g, 4, c + 1, 1, c + 1);
                g.f_playSound(171);
            } else {
                sendHome(g, 3, c + 1, 0, c + 1 - g.m_b);
                g.f_playSound(172);
            }
        }
        g.f_redraw_boxes_Triangle(0, true, false, false);
        g.f_redraw_balls();
        g.f_new_anim_time(g.f_step_ms(1000, 100), 1);
        g.f_playSound(160);  // ball turns grey
        return;
    }
    g.m_anim_step = 15;
    g.f_anim_objs_anim_ended();
    g.f_redraw_balls();
    g.f_playSound(c >= g.m_b ? 172 : 171);
    for (int k = 1; k <= ballCount(g); ++k) g.m_anim_objs()[k].kind = 3;
    for (int j = 1; j <= g.m_a; ++j) sendHome(g, 3, g.m_b + j, 0, j);
    for (int j = 1; j <= g.m_b; ++j) sendHome(g, 4, j, 1, j);
    g.f_redraw_balls();
}

void endMode1(HelloWorld& g)
{
    setShown(g.m_pads[1].get(), false);
    setShown(g.m_lbl_answer_ghost.get(), false);
    g.f_place_answer_marks();
    g.f_redraw_balls();
    g.f_open_answer_screen(g.m_tip_shown != 0 || g.m_chosen_answer == g.m_right_answer);
}

void mode1Start(HelloWorld& g)
{
    g.m_press_sound_stage = 0;
    g.m_fall_start_ratio = 0;
    g.m_level = g.m_chosen_answer;
    g.f_swap_first_addend_pairs();
    g.f_balls_onto_slots();
    g.m_step_duration_ms = 0;
    g.m_anim_step = 1;
    g.f_new_anim_time(1, 1);
    g.m_anim_substep = 1;
}

void mode1Step(HelloWorld& g)
{
    const int R = g.m_right_answer;
    const bool tip = g.m_tip_shown != 0;
    ball_rec* objs = g.m_anim_objs();
    const float u = g.m_unit;

    switch (g.m_anim_step) {
        case 1:
        case 3:
            g.f_anim_objs_anim_ended();
            if (g.m_anim_step == 1)
                g.f_playSound(1010);  // balls go to the drop point
            else
                g.f_line_landing_sound();
            g.f_descend_to_top_line();
            break;
        case 4:
            if (tip) {
                g.m_chosen_answer = g.m_pressed_digit = R;
                g.f_playSound(1020);  // digit coloured by the hint
            }
            g.f_redraw_boxes_Triangle(0, false, true, false);
            g.f_anim_objs_anim_ended();
            g.m_anim_step = 5;
            g.f_new_anim_time(1, 1);
            break;
        case 5:
            g.f_anim_objs_anim_ended();
            g.f_redraw_balls();
            g.m_anim_step = 6;
            if (!tip) {
                const int c = std::clamp(g.m_chosen_answer, 0, 9);
                g.f_new_anim_time((10 - c) * g.f_step_ms(400, 100), 1);
                g.f_playSound(1030);  // press pushes left
            }
            break;
        case 6:
            g.f_stop_Sound_group(13);
            g.f_stop_Sound_group(12);
            g.f_anim_objs_anim_ended();
            g.f_redraw_balls();
            g.m_anim_step = 7;
            break;
        case 7: {
            g.m_press_sound_stage = 0;
            g.f_anim_objs_anim_ended();
            const int v = digitInPlay(g);
            const int n = 9 - v;
            g.f_playSound(1050);  // balls fall down
            for (int k = 1; k <= ballCount(g); ++k) objs[k].end.y = at(g, 0, v + 1.5f).y;
            objs[0].start = g.f_digit_label_pos(1) + Vec2{11 * u, 2 * u};
            objs[0].end = g.f_digit_label_pos(v) + Vec2{u, 0};
            g.m_anim_step = 8;
            g.f_new_anim_time(g.m_hurry == 1 ? std::min(100 * n, 300) : 200 * n, 1);
            break;
        }
        case 8: {
            g.f_anim_objs_anim_ended();
            const int v = digitInPlay(g);
            for (int k = 1; k <= ballCount(g); ++k) objs[k].end.y = at(g, 0, v + 0.5f).y;
            ball_rec& flight = g.m_digit_flight();
            flight.start = flight.end = g.f_digit_label_pos(v);
            if (v <= R) {
                g.f_playSound(1060);  // digit pushed onto the pad
                flight.end.x += u;
            }
            g.m_bl_hit_sound_played = 0;
            g.m_anim_step = 9;
            g.f_new_anim_time(g.f_step_ms(400, 100), 1);
            break;
        }
        case 9: {
            g.f_anim_objs_anim_ended();
            g.f_stop_Sound_group(12);
            g.f_stop_Sound_group(14);
            const int c = g.m_chosen_answer, v = digitInPlay(g);
            if (R == c)
                g.f_playSound(120);  // pad turns white
            else if (c < R)
                g.f_playSound(1055);  // balls spring out
            for (int k = 1; k <= ballCount(g); ++k) {
                objs[k].start = objs[k].end;
                objs[k].end = at(g, R + 2.5f - k, v + 0.5f);
            }
            g.f_redraw_balls();
            if (R < c) g.f_playSound(1080);  // press goes back to the right
            ball_rec& flight = g.m_digit_flight();
            flight.start = flight.end;
            if (R - v > 0) flight.end.x += (R - v) * u;
            g.m_anim_step = 10;
            g.f_new_anim_time(g.f_step_ms(700, 400), 1);
            break;
        }
        case 10:
            g.f_stop_Sound_group(13);
            g.f_anim_objs_anim_ended();
            g.m_squash_x = 1;  // sprung out
            if (!tip && g.m_chosen_answer != R) {
                if (g.m_chosen_answer < R) setShown(digitLabel(g, g.m_chosen_answer), false);
                g.m_anim_step = 15;
                endMode1(g);
                break;
            }
            g.f_playSound(130);  // balls fly right up
            g.m_digit_flight().start = g.m_digit_flight().end;
            if (g.m_pads[1]) g.m_pads[1]->setOpacity(255);
            g.m_anim_step = 11;
            g.m_loop_moves = 0;
            flyUpMove(g);
            break;
        case 11:
            flyUpMove(g);
            break;
        case 12:
            greyTurn(g);
            break;
        case 15:
            endMode1(g);
            break;
        default:
            // Not a step of this mode: hand over rather than hang.
            g.m_anim_step = 15;
            endMode1(g);
            break;
    }
}

}  // namespace

void HelloWorld::f_mode1_frame(float dt)
{
    if (m_anim_step == -1)
        mode1Start(*this);
    else if (m_frame_ms >= m_step_end_ms)
        mode1Step(*this);
    if (m_anim_step >= 1 && m_anim_step < 10098) drawMode1(*this, dt);
}

// ===== shared with mode 2 ====================================================

Vec2 HelloWorld::f_top_line_point(int k) { return at(*this, m_right_answer + 2.5f - k, kTopLine); }

// The start of modes 1 and 2: the slots laid out for the exercise and the
// first two of every line of the first addend exchanged.
void HelloWorld::f_swap_first_addend_pairs()
{
    f_refresh_balls_positions();
    for (int first = 1; first + 1 <= 11; first += 3)
        if (m_a - (first - 1) >= 2) std::swap(m_balls[0][first].end, m_balls[0][first + 1].end);
}

// Then the balls at rest on the slots, and the landing sounds due for the
// lines of three the addends have.
void HelloWorld::f_balls_onto_slots()
{
    for (int r = 0; r < 3; ++r)
        for (int k = 1; k <= 11; ++k) m_balls[r][k].start = m_balls[r][k].end;
    f_refresh_balls_positions_for_anim_obj_3();
    ball_rec* objs = m_anim_objs();
    for (int k = 1; k <= 11; ++k) objs[k].start = objs[k].end;
    const int t = std::max((m_a + 2) / 3, (m_b + 2) / 3);
    m_line_landed[0] = t > 2;
    m_line_landed[1] = t > 1;
    m_line_landed[2] = t > 0;
    m_descent_count = -1;
    m_loop_moves = 0;
}

// Steps 1 and 3 of modes 1 and 2, after the step has ended: every ball more
// than half a unit above its place on the top line comes one unit down; when
// none did, the row has landed and step 4 follows.
bool HelloWorld::f_descend_to_top_line()
{
    const bool first = m_anim_substep != 0;
    m_anim_substep = 0;
    bool moved = false;
    ball_rec* objs = m_anim_objs();
    const int n = ballCount(*this);
    const bool stuck = ++m_loop_moves > kMaxDescents;
    for (int k = 1; k <= n; ++k) {
        const Vec2 target = f_top_line_point(k);
        if (stuck) {
            objs[k].start = objs[k].end = target;
        } else if (objs[k].start.y - target.y > 0.5f * m_unit) {
            objs[k].end = {target.x, objs[k].start.y - m_unit};
            moved = true;
        }
    }
    if (moved) {
        ++m_descent_count;
        m_anim_step = 3;
        f_new_anim_time(first ? f_step_ms(500, 100) : f_step_ms(300, 100), 1);
    } else {
        m_anim_step = 4;
        f_new_anim_time(1, 1);
    }
    return moved;
}

void HelloWorld::f_line_landing_sound()
{
    if (m_descent_count < 0 || m_descent_count >= 3 || !m_line_landed[m_descent_count]) return;
    m_line_landed[m_descent_count] = 0;
    f_playSound(2020);  // a line lands on the top line
}
