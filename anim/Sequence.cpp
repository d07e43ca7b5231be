// Sequence.cpp - the step sequence of the shown mode, one frame at a time:
// the shared start frame, then the mode's own step table, then the answer
// screen that closes modes 0 to 2 (modes 3 and 4 judge at once).
#include "game/HelloWorld.h"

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
