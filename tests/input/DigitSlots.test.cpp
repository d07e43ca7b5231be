// DigitSlots.test.cpp - where the digit buttons rest in each mode and how a
// mode change sets their paths; the mode-4 shuffle.
#include "tests/input/InputFixture.h"

#include <algorithm>
#include <utility>

namespace {

// A slot's end point in units from the field origin.
std::pair<float, float> inUnits(const HelloWorld& g, Vec2 p)
{
    return {(p.x - g.m_field_origin.x) / g.m_unit, (p.y - g.m_field_origin.y) / g.m_unit};
}

std::vector<std::pair<float, float>> sortedEnds(HelloWorld& g)
{
    std::vector<std::pair<float, float>> ends;
    for (int k = 1; k <= 9; ++k)
        ends.push_back({g.m_digit_slots()[k].end.x, g.m_digit_slots()[k].end.y});
    std::sort(ends.begin(), ends.end());
    return ends;
}

}  // namespace

TEST_F(InputTest, RestingPlacesOfTheDigitsInEveryMode)
{
    HelloWorld& g = game();
    struct Case {
        int mode, digit;
        float x, y;  // units from the field origin
    };
    const Case cases[] = {
        // a rising staircase in modes 0 and 1
        {0, 1, 2.5f, 1.5f},
        {0, 5, 6.5f, 5.5f},
        {0, 9, 10.5f, 9.5f},
        {1, 3, 4.5f, 3.5f},
        // one row in mode 2
        {2, 1, 2.5f, 9.5f},
        {2, 9, 10.5f, 9.5f},
        // the 3 x 3 grid of modes 3 and 4, rows 3.6 units apart
        {3, 1, 2.5f, 4.5f},
        {3, 2, 6.5f, 4.5f},
        {3, 3, 10.5f, 4.5f},
        {3, 5, 6.5f, 8.1f},
        {3, 7, 2.5f, 11.7f},
        {4, 9, 10.5f, 11.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", digit " << c.digit);
        settleMode(c.mode);
        g.f_change_mode__update_buttons_anim_pos(true);
        const auto [x, y] = inUnits(g, g.m_digit_slots()[c.digit].end);
        EXPECT_NEAR(x, c.x, 1e-4);
        EXPECT_NEAR(y, c.y, 1e-4);
    }

    // The refresh puts the buttons there: the child sees the grid.
    settleMode(3);
    g.f_change_mode__update_buttons_anim_pos(true);
    g.f_refresh_screen_after_animation();
    frame();
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        const Vec2 p = g.m_btn_digit[k]->position();
        EXPECT_NEAR(p.x, g.m_digit_slots()[k].end.x, 1e-3);
        EXPECT_NEAR(p.y, g.m_digit_slots()[k].end.y, 1e-3);
    }
}

// A change sets where each digit leaves from (the old line) and where it
// lands (the new layout); into mode 4 the shuffled landing points stay.
TEST_F(InputTest, ModeChangePathsOfTheDigits)
{
    HelloWorld& g = game();
    ball_rec* slots = g.m_digit_slots();

    g.m_shown_mode = 0;
    g.m_mode = 3;
    g.f_change_mode__update_buttons_anim_pos(false);
    EXPECT_NEAR(inUnits(g, slots[4].start).second, 4.5f, 1e-4);  // line of mode 0
    EXPECT_NEAR(inUnits(g, slots[4].end).second, 8.1f, 1e-4);    // grid

    // Leaving the grid keeps the start and lands on the new line.
    slots[4].start = {1, 2};
    g.m_shown_mode = 3;
    g.m_mode = 2;
    g.f_change_mode__update_buttons_anim_pos(false);
    EXPECT_EQ(slots[4].start, Vec2(1, 2));
    EXPECT_NEAR(inUnits(g, slots[4].end).second, 9.5f, 1e-4);

    // Mode 4 on either side keeps what the shuffle did.
    for (int k = 1; k <= 9; ++k) slots[k].start = slots[k].end = {float(k), float(k)};
    g.m_shown_mode = 0;
    g.m_mode = 4;
    g.f_change_mode__update_buttons_anim_pos(false);
    EXPECT_EQ(slots[6].end, Vec2(6, 6));
    EXPECT_NEAR(inUnits(g, slots[6].start).second, 6.5f, 1e-4);
    slots[6].start = {6, 6};
    g.m_shown_mode = 4;
    g.m_mode = 4;
    g.f_change_mode__update_buttons_anim_pos(false);
    EXPECT_EQ(slots[6].start, Vec2(6, 6));
    EXPECT_EQ(slots[6].end, Vec2(6, 6));
}

TEST_F(InputTest, ModeFourShufflesTheGridAndModeThreeDoesNot)
{
    HelloWorld& g = game();
    settleMode(3);
    g.f_change_mode__update_buttons_anim_pos(true);
    ball_rec* slots = g.m_digit_slots();
    const std::vector<std::pair<float, float>> grid = sortedEnds(g);
    Vec2 ordered[10];
    for (int k = 1; k <= 9; ++k) ordered[k] = slots[k].end;
    auto moved = [&] {
        int n = 0;
        for (int k = 1; k <= 9; ++k) n += !(slots[k].end == ordered[k]);
        return n;
    };

    g.f_mix_N_buttons(false);
    EXPECT_EQ(moved(), 0);

    // Every new exercise of mode 4 mixes the same nine places anew.
    settleMode(4);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Vec2 before[10];
        for (int k = 1; k <= 9; ++k) before[k] = slots[k].end;
        engine::Clock::advance(1000);
        g.f_mix_N_buttons(false);
        EXPECT_EQ(sortedEnds(g), grid);
        int changed = 0;
        for (int k = 1; k <= 9; ++k) changed += !(slots[k].end == before[k]);
        EXPECT_GE(changed, 2);
    }

    // The mode-4 button lands the digits on a shuffled grid, from wherever
    // mode 0 has them.
    settleMode(0);
    g.f_change_mode__update_buttons_anim_pos(true);
    press(g.m_btn_mode[4]);
    EXPECT_EQ(g.m_mode, 4);
    EXPECT_EQ(sortedEnds(g), grid);
    EXPECT_GE(moved(), 2);
    EXPECT_NEAR(inUnits(g, slots[9].start).second, 9.5f, 1e-4);

    // Shown in mode 4, the buttons stand on the shuffled places.
    g.m_shown_mode = 4;
    g.f_mix_N_buttons(true);
    frame();
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(g.m_btn_digit[k]->position().x, slots[k].end.x, 1e-3);
        EXPECT_NEAR(g.m_btn_digit[k]->position().y, slots[k].end.y, 1e-3);
    }
}
