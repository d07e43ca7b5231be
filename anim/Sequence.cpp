// Sequence.cpp - the step sequence of the shown mode, one frame at a time:
// the shared start frame, then the mode's own step table, then the answer
// screen that closes modes 0 to 2 (modes 3 and 4 judge at once).
#include "game/HelloWorld.h"

namespace {

void setShown(engine::Node* n, bool shown)
{
    if (n) n->setVisible(shown);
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

// The controls go down while the answer is acted out: only the mode icons
// (the current one bright), the exit button and the speed buttons stay.
void HelloWorld::f_sequence_start()
{
    f_anim_objs_anim_ended();

    for (int k = 0; k < 5; ++k)
        if (SpriteRef& icon = m_mode_icons[k]) {
            icon->setVisible(true);
            icon->setOpacity(k == m_shown_mode ? 255 : 30);
        }
    for (SpriteRef* icon :
         {&m_options_icon, &m_icon_spare, &m_kind_digit_icon, &m_kind_sum_icon, &m_slower_icon})
        setShown(icon->get(), false);
    if (m_slower_icon) m_slower_icon->setOpacity(255);

    for (SpriteRef* hint :
         {&m_hand_touch_icon, &m_hand_move_icon, &m_hand_touch_flyer, &m_hand_move_flyer})
        setShown(hint->get(), false);
    f_hide_controls();
    f_fix_speed_buttons();

    // Only the digit in play stays; mode 2 carries it from its button.
    const int digit = m_tip_shown ? m_right_answer : m_chosen_answer;
    if (!m_tip_shown)
        for (int d = 1; d <= 9; ++d)
            if (d != m_chosen_answer) setShown(m_lbl_digits[d].get(), false);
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
