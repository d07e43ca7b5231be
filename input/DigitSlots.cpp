// DigitSlots.cpp - where the nine digit buttons rest in each mode, the
// mode-4 shuffle, and the images of the mode and kind buttons.
//
// Modes 0 to 2 put the digits on a line (a rising staircase in modes 0 and
// 1, a flat row in mode 2); modes 3 and 4 on a 3 x 3 grid. Slot d holds the
// start and end point digit d glides between during a mode change; the
// refresh after it puts button and label on the end point.
#include "game/HelloWorld.h"

#include "engine/Clock.h"

#include <cstdlib>
#include <utility>

namespace {

bool isGridMode(int mode) { return mode == 3 || mode == 4; }

// Digit k on the line of mode 0, 1 or 2.
Vec2 linePosition(const HelloWorld& game, int k, int mode)
{
    const float u = game.m_unit;
    const Vec2 o = game.m_field_origin;
    const float y = mode == 2 ? o.y + 9.5f * u : o.y + (k + 0.5f) * u;
    return {o.x + (k + 1.5f) * u, y};
}

// Digit k on the grid of modes 3 and 4: rows of three from the bottom. The
// constants are the shipped single-precision ones; they put row r very
// nearly at 4.5 + 3.6 r units.
Vec2 gridPosition(const HelloWorld& game, int k)
{
    const float u = game.m_unit;
    const Vec2 o = game.m_field_origin;
    const int c = (k - 1) % 3, r = (k - 1) / 3;
    const float y = o.y + 0.30000007f * 3.75f * u + (4 * r + 3.75f) * 0.9f * u;
    return {o.x + (4 * c + 2.5f) * u, y};
}

Vec2 restPosition(const HelloWorld& game, int k, int mode)
{
    return isGridMode(mode) ? gridPosition(game, k) : linePosition(game, k, mode);
}

void setNormalImage(const ButtonRef& button, bool selected)
{
    if (button) button->loadTextureNormal(selected ? "b_s.png" : "b_u.png");
}

}  // namespace

void HelloWorld::f_fix_Mode_buttons()
{
    for (int k = 0; k < 5; ++k) setNormalImage(m_btn_mode[k], k == m_mode);
    setNormalImage(m_btn_kind_digit, m_exercise_kind == 0);
    setNormalImage(m_btn_kind_sum, m_exercise_kind == 1);
}

// Without force, mode 4 keeps the end points its shuffle produced.
void HelloWorld::f_change_mode__update_buttons_anim_pos(bool force)
{
    const int shown = m_shown_mode, chosen = m_mode;
    ball_rec* slots = m_digit_slots();
    for (int k = 1; k <= 9; ++k) {
        if (force || shown != 4) {
            if (isGridMode(shown))
                slots[k].end = gridPosition(*this, k);
            else
                slots[k].start = linePosition(*this, k, shown);
        }
        if (force || chosen != 4) slots[k].end = restPosition(*this, k, chosen);
    }
}

// Swaps the end points of the nine slots at random; a draw equal to i is
// repeated at most 99 times, the last draw stands.
void HelloWorld::f_shuffle_digit_slots()
{
    std::srand(static_cast<unsigned>(engine::Clock::nowMs()));
    ball_rec* slots = m_digit_slots();
    for (int i = 1; i <= 9; ++i) {
        int j = std::rand() % 9 + 1;
        for (int again = 0; j == i && again < 99; ++again) j = std::rand() % 9 + 1;
        std::swap(slots[i].end, slots[j].end);
    }
}

void HelloWorld::f_mix_N_buttons(bool refresh)
{
    if (m_mode == 4)
        f_shuffle_digit_slots();
    else
        std::srand(static_cast<unsigned>(engine::Clock::nowMs()));
    if (refresh) f_refresh_screen_after_animation();
}
