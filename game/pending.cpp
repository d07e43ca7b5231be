// pending.cpp - safe stand-ins for the game methods of subsystems not built
// yet: the mode sequences and answer screens.
//
// Each does nothing, or the least that keeps the game playable; the folder
// that builds the real behaviour takes its method out of this file.
#include "game/HelloWorld.h"

// ===== sequences and answer screens ==========================================

// Until their sequences are acted out, modes 1 and 2 go straight to their
// answer screen (a tip reveals the answer).
namespace {
void straightToTheAnswerScreen(HelloWorld& g)
{
    if (g.m_tip_shown) g.m_chosen_answer = g.m_right_answer;
    g.f_open_answer_screen(g.m_chosen_answer == g.m_right_answer);
}
}  // namespace
void HelloWorld::f_mode1_frame(float) { straightToTheAnswerScreen(*this); }
void HelloWorld::f_mode2_frame(float) { straightToTheAnswerScreen(*this); }
