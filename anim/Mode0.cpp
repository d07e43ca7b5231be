// Mode0.cpp - mode 0 acts the answer out: the pad carries the chosen digit
// up the shaft, the balls drop one by one and the press pushes them onto
// the digit's row; a full row flies up into the sum, an overfull one shoves
// the digit off the pad. With the tip the pad starts at 1 and climbs a row
// each time the row overflows.
//
// Also the fly-up move shared with mode 1: right along the row, up the
// diagonal, up the wall, then into the sum group.
#include "game/HelloWorld.h"

void HelloWorld::f_fly_up_objects()
{
    const float u = m_unit;
    const Vec2 O = m_field_origin;
    // The diagonal starts past the digit's row, the wall right of the triangle.
    const float diagonal_x = O.x + (m_level + 3.5f) * u - 1;
    const float wall_x = O.x + 11 * u - 1;
    const float top_y = O.y + 10.5f * u - 1;
    const Vec2 answer = m_lbl_answer ? m_lbl_answer->position() : m_anim_objs()[0].end;

    ball_rec* objs = m_anim_objs();
    for (int j = 0; j <= m_right_answer && j <= 11; ++j) {
        ball_rec& o = objs[j];
        o.start = o.end;
        o.angle_start = o.angle_end;
        o.angle_end = -45;
        const float x = o.start.x;
        if (x > wall_x) {
            o.end = o.start + Vec2{0, u};
            o.angle_end = -90;
        } else {
            o.end = o.start + Vec2{u, x >= diagonal_x ? u : 0.0f};
            if (x < diagonal_x) o.angle_end = 0;
        }
        // Above the machine: straight home.
        if (o.start.y > top_y) o.end = j == 0 ? answer : m_balls[2][j].end;
    }
}
