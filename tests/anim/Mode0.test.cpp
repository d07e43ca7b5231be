// Mode0.test.cpp - mode 0 acting an answer out, and the fly-up move it
// shares with mode 1.
#include "tests/anim/FieldFixture.h"

#include <cmath>

class Mode0Test : public FieldTest {
protected:
    // Point in units from the machine's origin.
    Vec2 at(float x, float y)
    {
        const HelloWorld& g = game();
        return g.m_field_origin + Vec2{x * g.m_unit, y * g.m_unit};
    }
};

// One move: right below the diagonal, diagonally past the digit's row, up
// along the wall, and straight home once above the machine.
TEST_F(Mode0Test, FlyUpMovesEachObjectByItsPlace)
{
    HelloWorld& g = game();
    g.m_a = 2;
    g.m_b = 2;
    g.m_right_answer = 4;
    g.m_level = 4;  // the diagonal from x = 7.5, the wall at x = 11
    g.f_refresh_balls_positions();
    const float u = g.m_unit;
    ball_rec* o = g.m_anim_objs();
    const struct {
        Vec2 from;
        Vec2 step;  // in units; NaN: goes home
        float angle;
    } cases[] = {
        {at(3, 4.5f), {1, 0}, 0},           // carrier on the row
        {at(7.4f, 4.5f), {1, 0}, 0},        // just before the diagonal
        {at(7.6f, 5.5f), {1, 1}, -45},      // on the diagonal
        {at(11.2f, 8.5f), {0, 1}, -90},     // up the wall
        {at(11.2f, 10.6f), {NAN, 0}, -90},  // above the machine
    };
    for (int j = 0; j <= 4; ++j) {
        o[j].end = cases[j].from;
        o[j].angle_end = 7;
    }
    g.f_fly_up_objects();
    for (int j = 0; j <= 4; ++j) {
        SCOPED_TRACE("object " + std::to_string(j));
        EXPECT_EQ(o[j].start, cases[j].from);
        EXPECT_FLOAT_EQ(o[j].angle_start, 7);
        EXPECT_FLOAT_EQ(o[j].angle_end, cases[j].angle);
        if (std::isnan(cases[j].step.x)) {
            EXPECT_EQ(o[j].end, g.m_balls[2][j].end);
        } else {
            EXPECT_NEAR(o[j].end.x, cases[j].from.x + cases[j].step.x * u, 1e-3);
            EXPECT_NEAR(o[j].end.y, cases[j].from.y + cases[j].step.y * u, 1e-3);
        }
    }

    // The carrier above the machine goes to the "?".
    o[0].end = at(12, 11);
    g.f_fly_up_objects();
    EXPECT_EQ(o[0].end, g.m_lbl_answer->position());
}
