// DigitSlots.cpp - resting places of the digit buttons, mode button images (stubs).
#include "game/HelloWorld.h"

void HelloWorld::f_fix_Mode_buttons() {}
void HelloWorld::f_change_mode__update_buttons_anim_pos(bool) {}
void HelloWorld::f_mix_N_buttons(bool) {}
