// Sequence.cpp - the step sequence of the shown mode, one frame at a time:
// the shared start frame, then the mode's own step table, then the answer
// screen that closes modes 0 to 2 (modes 3 and 4 judge at once).
#include "game/HelloWorld.h"

#include <algorithm>

namespace {

void setShown(engine::Node* n, bool shown)
{
    if (n) n->setVisible(shown);
}

// The controls go down while the answer is acted out: only the mode icons
// (the current one bright), the exit button and the speed buttons stay.
void controlsDown(HelloWorld& g)
{
    for (int k = 0; k < 5; ++k)
        if (SpriteRef& icon = g.m_mode_icons[k]) {
            icon->setVisible(true);
            icon->setOpacity(k == g.m_shown_mode ? 255 : 30);
        }
    for (SpriteRef* icon : {&g.m_options_icon, &g.m_icon_spare, &g.m_kind_digit_icon,
                            &g.m_kind_sum_icon, &g.m_slower_icon})
        setShown(icon->get(), false);
    if (g.m_slower_icon) g.m_slower_icon->setOpacity(255);

    for (SpriteRef* hint :
         {&g.m_hand_touch_icon, &g.m_hand_move_icon, &g.m_hand_touch_flyer, &g.m_hand_move_flyer})
        setShown(hint->get(), false);
    g.f_hide_controls();
    g.f_fix_speed_buttons();

    // Only the digit in play stays.
    if (!g.m_tip_shown)
        for (int d = 1; d <= 9; ++d)
            if (d != g.m_chosen_answer) setShown(g.m_lbl_digits[d].get(), false);
}

}  // namespace

void HelloWorld::f_sequence_frame(float dt)
{
    if (m_anim_step == -1) f_sequence_start();
    if (m_anim_step >= 10098) {
        f_answer_screen_frame(dt);
        return;
    }
    switch (m_shown_mode) {
        case 0:
            f_mode0_frame(dt);
            break;
        case 1:
            f_mode1_frame(dt);
            break;
        case 2:
            f_mode2_frame(dt);
            break;
        default:
            f_verdict_frame(dt);
            break;
    }
}

void HelloWorld::f_sequence_start()
{
    m_answer_given = m_chosen_answer;
    m_pressed_given = m_pressed_digit;
    f_anim_objs_anim_ended();
    controlsDown(*this);

    // Mode 2 carries the digit in play from its button.
    const int digit = m_tip_shown ? m_right_answer : m_chosen_answer;
    if (m_shown_mode == 2 && digit >= 1 && digit <= 9 && m_lbl_digits[digit]) {
        ball_rec& carrier = m_anim_objs()[0];
        carrier.start = carrier.end = m_lbl_digits[digit]->position();
    }
}

void HelloWorld::f_hide_controls()
{
    for (ButtonRef& b : m_btn_mode) setShown(b.get(), false);
    for (ButtonRef* b : {&m_btn_options, &m_btn_tip, &m_btn_kind_digit, &m_btn_kind_sum,
                         &m_btn_slower, &m_btn_faster})
        setShown(b->get(), false);
    for (int d = 1; d <= 9; ++d) setShown(m_btn_digit[d].get(), false);
    setShown(m_btn_exit.get(), true);
}

HelloWorld::SequenceHold HelloWorld::f_hold_sequence() const
{
    SequenceHold hold;
    hold.step = m_anim_step;
    if (hold.step == 0) return hold;
    hold.hurry = m_hurry;
    if (hold.step == -1 || hold.step >= 10098) {
        // Not started yet, or judged: the answer on record is the one to keep.
        hold.answer = m_chosen_answer;
        hold.pressed = m_pressed_digit;
        hold.start_ms = m_step_start_ms;
        hold.duration_ms = m_step_duration_ms;
    } else {
        // Under way: the steps may have moved it (the tip climbs).
        hold.answer = m_answer_given;
        hold.pressed = m_pressed_given;
    }
    return hold;
}

// After the exercise was laid out again at the new size.
void HelloWorld::f_resume_sequence(const SequenceHold& hold)
{
    if (hold.step == 0) return;
    m_chosen_answer = hold.answer;
    m_pressed_digit = hold.pressed;
    m_hurry = hold.hurry;
    if (hold.step < 10098) {
        // Acted out again from the first step, on the next frame; nothing
        // is to be pressed until then, and the old run falls silent.
        m_anim_step = -1;
        f_hide_controls();
        f_stop_scene_sounds();
        return;
    }
    // The answer screen stays for the rest of its time, over the field at rest.
    m_anim_step = hold.step;
    m_step_start_ms = hold.start_ms;
    m_step_duration_ms = hold.duration_ms;
    f_recount_anim_ratio();
    controlsDown(*this);
    f_place_answer_marks();
    if (m_chosen_answer != m_right_answer) return;
    // Right: the digit stands in the answer, the balls grey in the sum.
    const int right = std::clamp(m_right_answer, 0, 11);
    if (right <= 9) setShown(m_lbl_digits[right].get(), false);
    f_show_answer_digit();
    ball_rec* balls = m_anim_objs();
    for (int k = 1; k <= right; ++k) {
        balls[k].start = balls[k].end = m_balls[2][k].end;
        balls[k].kind = 3;
    }
    f_redraw_balls();
}
