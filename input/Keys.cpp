// Keys.cpp - keyboard play on a desktop: the number keys 1 to 9 hold and
// release the digit buttons exactly as a finger would (the director does the
// holding, so a hidden or disabled button is never pressed by a key).
#include "game/HelloWorld.h"

ButtonRef HelloWorld::f_button_for_key(int key)
{
    const int d = key - engine::kKeyDigit1 + 1;
    if (d < 1 || d > 9) return {};
    return m_btn_digit[d];
}
