// pending.cpp - safe stand-ins for the game methods of subsystems not built
// yet: the mode sequences and answer screens and the statistics screen.
//
// Each does nothing, or the least that keeps the game playable; the folder
// that builds the real behaviour takes its method out of this file.
#include "game/HelloWorld.h"

// ===== sequences and answer screens ==========================================

// Without the acted-out sequences an answer is judged at once: a right one
// (or a revealed tip) brings a new exercise, a wrong one asks the same
// exercise again. No step is left running, so the game never gets stuck.
void HelloWorld::f_answer_screen_frame(float)
{
    const bool next = m_tip_shown != 0 || m_chosen_answer == m_right_answer;
    m_tip_shown = 0;
    m_anim_step = 0;
    m_pressed_digit = 0;  // the finger is up: no grey preview left behind
    if (next) {
        f_new_game(false, true);
    } else {
        m_chosen_answer = 0;
        f_refresh_screen_after_animation();
    }
}

void HelloWorld::f_sequence_start() {}
// Each mode goes straight to its answer screen.
void HelloWorld::f_mode0_frame(float) { m_anim_step = 10098; }
void HelloWorld::f_mode1_frame(float) { m_anim_step = 10098; }
void HelloWorld::f_mode2_frame(float) { m_anim_step = 10098; }
void HelloWorld::f_verdict_frame(float) { m_anim_step = 10098; }

void HelloWorld::f_hide_all_answers_animation() {}
void HelloWorld::f_show_right_answer_scr() {}
void HelloWorld::f_show_right_answer_scr_first() {}
void HelloWorld::f_show_wrong_answer_scr() {}
void HelloWorld::f_show_wrong_answer_scr_first() {}

// ===== statistics screen =====================================================
void HelloWorld::f_btn_Stats_selected() {}
void HelloWorld::f_prepare_Statistics() {}
void HelloWorld::f_create_Statistics_permanent_elements() {}
void HelloWorld::f_redraw_Statistic_Node(float) {}

