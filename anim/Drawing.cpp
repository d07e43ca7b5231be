// Drawing.cpp - the mechanical scene of the play field.
//
// Index:
//   helpers      blends between the shown and the chosen mode or kind
//   colours      HSLtoRGB, RGBtoRGB_by_ratio, f_change_blocks_colors
//   balls        f_refresh_balls_positions (slots), ..._for_anim_obj_3,
//                f_redraw_balls (sprites), f_redraw_Pad
//   machine      f_redraw_boxes_Triangle: background, ad strip, frame,
//                presses, the 45 boxes, the digit labels
//
// Positions are in units of m_unit from m_field_origin (the machine) or
// m_field_top (the ball groups). Nothing here schedules anything: every
// call places nodes from the step ratio of the timeline.
//
// Vector nodes are kept and redrawn in place; the box triangle is redrawn
// only when something it shows changed, and fades through node opacity.
#include "game/HelloWorld.h"

#include "engine/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// ===== helpers ===============================================================

bool isGrid(int mode) { return mode == 3 || mode == 4; }

engine::Color4F rgba(int r, int g, int b, float a = 1.0f)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

engine::Color4F rgba(Color3B c) { return rgba(c.r, c.g, c.b); }

// The colour of digit d; black outside 1..9 (a sum of 10 has no digit).
Color3B digitColor(const HelloWorld& g, int d)
{
    return d >= 1 && d <= 9 ? g.m_digit_colors[d] : Color3B::black();
}

void setShown(engine::Node* n, bool shown)
{
    if (n) n->setVisible(shown);
}

// A property of the mode (0 or 1) blended from the shown mode to the chosen
// one by the step ratio while they differ.
template <class P>
float modeBlend(const HelloWorld& g, P property)
{
    if (g.m_mode == g.m_shown_mode) return property(g.m_mode);
    return property(g.m_shown_mode) * g.m_step_ratio_inv + property(g.m_mode) * g.m_step_ratio;
}

// Kind weight: 1 for the sum exercise, blended while the kind changes.
float kindWeight(const HelloWorld& g)
{
    const float sum = g.m_exercise_kind == 1 ? 1.0f : 0.0f;
    if (g.m_exercise_kind == g.m_shown_exercise_kind) return sum;
    return sum == 1.0f ? g.m_step_ratio : g.m_step_ratio_inv;
}

// Share of modes 3 and 4 (the large digits), 0..1.
float gridWeight(const HelloWorld& g)
{
    return modeBlend(g, [](int m) { return isGrid(m) ? 1.0f : 0.0f; });
}

bool stepRuns(const HelloWorld& g) { return g.m_frame_ms < g.m_step_end_ms; }

// The drawn pad level in units.
float padLevel(const HelloWorld& g)
{
    return g.m_level_from * g.m_step_ratio_inv + g.m_level * g.m_step_ratio;
}

Vec2 lerp(Vec2 a, Vec2 b, float inv, float ratio) { return a * inv + b * ratio; }

uint8_t alphaByte(float a) { return static_cast<uint8_t>(std::clamp(a, 0.0f, 255.0f)); }

}  // namespace

// ===== colours ===============================================================

void HSLtoRGB(unsigned& r, unsigned& g, unsigned& b, const unsigned& h, const unsigned& s,
              const unsigned& l)
{
    const float H = h / 360.0f, S = s / 100.0f, L = l / 100.0f;
    float c[3] = {L, L, L};
    if (S != 0) {
        const float q = L < 0.5f ? L * (1 + S) : L + S - L * S;
        const float p = 2 * L - q;
        const float t0[3] = {H + 0.33333f, H, H - 0.33333f};
        for (int i = 0; i < 3; ++i) {
            float t = t0[i];
            if (t < 0) t += 1;
            if (t > 1) t -= 1;
            if (t < 1.0f / 6)
                c[i] = p + (q - p) * 6 * t;
            else if (t < 0.5f)
                c[i] = q;
            else if (t < 0.66666f)
                c[i] = p + (q - p) * (0.66666f - t) * 6;
            else
                c[i] = p;
        }
    }
    // Through a whole percent first, as the colours were always made.
    unsigned* out[3] = {&r, &g, &b};
    for (int i = 0; i < 3; ++i) {
        const int percent = std::clamp(static_cast<int>(c[i] * 100), 0, 100);
        *out[i] = static_cast<unsigned>(percent / 100.0f * 255);
    }
}

unsigned RGBtoRGB_by_ratio(unsigned c1, unsigned c2, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    unsigned out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned a = (c1 >> shift) & 0xff, b = (c2 >> shift) & 0xff;
        out |= (static_cast<unsigned>(static_cast<int>(t * b + (1 - t) * a)) & 0xff) << shift;
    }
    return out;
}

void HelloWorld::f_change_blocks_colors(bool at_random, float d_hue, float d_sat)
{
    if (at_random) {
        // Seeded once: reseeding inside the loop from a millisecond clock
        // would draw the same hue every time.
        srand(static_cast<unsigned>(engine::Clock::nowMs()));
        int hue = m_hue;
        for (int tries = 0; tries < 9999; ++tries) {
            hue = rand() % 360;
            if (((hue - m_hue) % 360 + 360) % 360 >= 90) break;
        }
        m_hue = m_hue_at_touch = hue;
        m_saturation = m_saturation_at_touch = 60;
    } else {
        m_hue = (static_cast<int>(d_hue * 360 + m_hue_at_touch) % 360 + 360) % 360;
        m_saturation = std::clamp(static_cast<int>(m_saturation_at_touch - d_sat * 100), 0, 100);
    }

    // Consecutive digits lie 280 degrees apart: 1 at the base hue, 5 at +40,
    // 9 at +80, 4 at +120 and so on.
    for (unsigned i = 0; i < 9; ++i) {
        const int d = static_cast<int>(4 * i % 9) + 1;
        const unsigned hue = (static_cast<unsigned>(m_hue) + 40 * i) % 360;
        const unsigned sat = static_cast<unsigned>(m_saturation), light = 60;
        unsigned r, g, b;
        HSLtoRGB(r, g, b, hue, sat, light);
        m_digit_colors[d] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                             static_cast<uint8_t>(b)};
    }
    m_digit_colors[0] = Color3B::black();

    if (m_lbl_a) m_lbl_a->setColor(digitColor(*this, m_a));
    if (m_lbl_b) m_lbl_b->setColor(digitColor(*this, m_b));
    f_redraw_boxes_Triangle(0, false, true, false);
}

// ===== balls =================================================================

void HelloWorld::f_refresh_balls_positions()
{
    const float u = m_unit;
    const float ratio = m_step_ratio, inv = m_step_ratio_inv;
    const bool mode_settled = m_mode == m_shown_mode;
    const bool kind_settled = m_exercise_kind == m_shown_exercise_kind;

    // K: sum exercise; M: settled layout (no scatter); V: lift of modes 3, 4.
    const float K = kindWeight(*this);
    float M;
    if (mode_settled)
        M = isGrid(m_mode) ? K : 1.0f;
    else if (isGrid(m_mode) == isGrid(m_shown_mode))
        M = isGrid(m_mode) ? 0.0f : 1.0f;
    else
        M = isGrid(m_mode) ? inv : ratio;
    float V = 0;
    if (isGrid(m_mode) || isGrid(m_shown_mode)) {
        if (mode_settled)
            V = 1 - K;
        else if (isGrid(m_mode) && isGrid(m_shown_mode))
            V = 1;
        else
            V = isGrid(m_mode) ? ratio : 1 - ratio;
    }

    const int counts[3] = {m_a, m_b, m_right_answer};
    const float oy_max = std::max({m_ball_offset_y[1], m_ball_offset_y[2], m_ball_offset_y[3]});
    const float oy_min = std::min({m_ball_offset_y[1], m_ball_offset_y[2], m_ball_offset_y[3]});
    const float lift = m_b <= 3 ? 1.5f : m_b <= 6 ? 2.0f : 2.5f;

    for (int r = 0; r < 3; ++r) {
        const int n = counts[r];
        for (int k = 1; k <= 11; ++k) {
            ball_rec& slot = m_balls[r][k];
            const int q = (k - 1) % 3, line = (k - 1) / 3, left = n - 3 * line;
            slot.exists = k <= n;
            slot.size = {u, u};

            // Column: the sum row is mirrored; row 0 swaps its first two.
            float c = static_cast<float>(q);
            if (r == 2) c = left >= 3 ? 2.0f - q : left == 2 ? 1.0f - q : -static_cast<float>(q);
            if (r == 0 && c <= 1) c = 1 - c;
            float h = left == 2 ? 0.5f : 0.0f;
            if (r >= 1 && left == 1) h = 1.0f;
            const float s = r == 0 ? 0.0f : 2.5f * (1 - K);

            // Scatter of the number asked in modes 3 and 4.
            float dx = 0, dy = 0;
            const int m = std::min(left, 3);
            if (r == 1 && m > 0) {
                if (n <= 3) {
                    dy = 2 * m_ball_offset_y[k] - (oy_max + oy_min);
                } else {
                    dx = (m_ball_offset_x[k] + q) / m;
                    if (n <= 6) dy = (left >= 4 ? 0.5f : -0.5f) * m_ball_offset_y[k];
                }
            }

            const float x = 5.0f * r + 2.5f - h - c - s - 2.5f * (1 - M) * dx;
            const float y = 2.5f - line + (1 - M) * dy + V * lift;
            slot.start = slot.end = m_field_top + Vec2{x * u, y * u};
        }
    }
    m_anim_objs()[0].angle_start = m_anim_objs()[0].angle_end = 0;

    // Opacities: outlines only while settled (or nearly) outside modes 3
    // and 4; the balls fade with the weights.
    const bool outside_grid = !isGrid(m_mode) && !isGrid(m_shown_mode);
    const bool full = outside_grid && M > 0.99f && K > 0.99f;
    const uint8_t first_outline = full ? 255 : 0;
    const uint8_t second_outline = full || (mode_settled && kind_settled && outside_grid) ? 255 : 0;
    const float G = gridWeight(*this);
    const uint8_t dark = alphaByte(255 * K * (1 - G));
    const uint8_t light = alphaByte(255 * (1 - K * G));
    for (int k = 1; k <= 11; ++k) {
        const bool last_two = k >= 10;
        if (SpriteRef& s = m_ball_sprites[0][k]) s->setOpacity(last_two ? 0 : first_outline);
        if (SpriteRef& s = m_ball_sprites[1][k]) s->setOpacity(last_two ? 0 : second_outline);
        if (SpriteRef& s = m_ball_sprites[3][k]) s->setOpacity(dark);
        if (SpriteRef& s = m_ball_sprites[4][k]) s->setOpacity(light);
    }

    f_refresh_balls_positions_for_anim_obj_3();
}

void HelloWorld::f_refresh_balls_positions_for_anim_obj_3()
{
    ball_rec* objs = m_anim_objs();
    for (int k = 1; k <= 11; ++k) {
        ball_rec& o = objs[k];
        if (k > m_right_answer) {
            o.exists = false;
            continue;
        }
        // The sum row starts with the second addend's balls.
        const bool second = k <= m_b;
        const int j = second ? k : k - m_b;
        if (j < 1 || j > 11) {
            o.exists = false;
            continue;
        }
        const ball_rec& src = m_balls[second ? 1 : 0][j];
        o.start = o.end = src.start;
        o.exists = src.exists;
        o.kind = !src.exists ? 0 : second ? 2 : 1;
    }
}

void HelloWorld::f_redraw_balls()
{
    const float ratio = m_step_ratio, inv = m_step_ratio_inv;
    const float bs = m_ball_scale;
    const int mode = m_shown_mode;
    const bool mode2_step4 = mode == 2 && m_anim_step == 4;
    const bool right = m_chosen_answer == m_right_answer;
    const bool pulse = (mode == 0 && m_anim_step == 6) || (mode == 1 && m_anim_step == 12);

    for (int r : {0, 1, 3}) {
        for (int k = 1; k <= 11; ++k) {
            ball_rec& rec = m_balls[r][k];
            if (!rec.exists) {
                setShown(m_ball_sprites[r][k].get(), false);
                if (r == 3) {
                    setShown(m_ball_sprites[2][k].get(), false);
                    setShown(m_ball_sprites[4][k].get(), false);
                }
                continue;
            }

            Vec2 p = rec.start;
            int s = r;
            if (r == 3) {
                p = lerp(rec.start, rec.end, inv, ratio);
                // Mode 2: the grey runs over the row from the rightmost ball.
                const bool passed = k < ratio * m_right_answer + 1.5f;
                if (mode2_step4 && (m_anim_substep == 5 || (m_anim_substep == 4 && passed)))
                    rec.kind = 3;
                s = rec.kind == 3 ? 2 : rec.kind == 2 ? 4 : 3;
            }
            engine::Node* sprite = m_ball_sprites[s][k].get();

            if (r == 3) {
                engine::Node* three[3] = {m_ball_sprites[2][k].get(), m_ball_sprites[3][k].get(),
                                          m_ball_sprites[4][k].get()};
                for (int i = 0; i < 3; ++i) {
                    if (!three[i]) continue;
                    if (m_anim_step < 6 && i + 2 != s) three[i]->setVisible(false);
                    if (m_anim_step != 0 && m_anim_step != 6) three[i]->setOpacity(255);
                    if (m_anim_step >= 6)
                        three[i]->setScale(m_squash_x < 1 ? m_squash_x * bs : bs, bs);
                }
                if (m_anim_step >= 6 && right && k == m_ball_cursor) setShown(three[0], true);

                if (mode == 2) {
                    const bool passed = k < ratio * m_right_answer + 1.5f;
                    if (m_anim_step == 5 && sprite) sprite->setScale(bs);
                    if (mode2_step4 && passed && sprite) {
                        if (m_anim_substep == 3) sprite->setScale(0.7f * bs);
                        if (m_anim_substep == 4) sprite->setScale(bs);
                    }
                }

                // The ball turning grey swells and shrinks.
                if (pulse && k == m_ball_cursor) {
                    const float f = 0.5f + 0.5f * std::max(ratio, inv);
                    if (three[0]) {
                        three[0]->setPosition(p);
                        three[0]->setVisible(true);
                        three[0]->setScale(f * bs);
                        three[0]->setOpacity(alphaByte(ratio * 255));
                    }
                    if (sprite) sprite->setScale(f * bs);
                }
            }

            if (!sprite) continue;
            sprite->setVisible(true);
            if (m_anim_step < 10099) sprite->setPosition(p);
        }
    }
}

void HelloWorld::f_redraw_Pad()
{
    float ratio = m_step_ratio, inv = m_step_ratio_inv;
    if (m_shown_mode == 1 && m_anim_step == 9) {
        // The pad arrives in the first half of the step.
        ratio = std::min(2 * ratio, 1.0f);
        inv = 1 - ratio;
    }
    const ball_rec& carrier = m_anim_objs()[0];
    const Vec2 p = lerp(carrier.start, carrier.end, inv, ratio);
    for (SpriteRef& pad : m_pads)
        if (pad) pad->setPosition(p);
}

// ===== machine ===============================================================

namespace {

// The node, made once and kept in its parent; emptied for a redraw.
DrawNodeRef keptDrawNode(engine::Node* parent, DrawNodeRef& node, int z, float line_width)
{
    if (!node) node = engine::DrawNode::create(line_width);
    if (node && parent && !node->parent()) parent->addChild(node, z);
    if (node) {
        node->clear();
        node->setLineWidth(line_width);
    }
    return node;
}

}  // namespace

void HelloWorld::f_redraw_boxes_Triangle(float dt, bool redraw_background, bool redraw_boxes,
                                         bool place_digits)
{
    const float u = m_unit;
    const float ratio = m_step_ratio, inv = m_step_ratio_inv;
    const Vec2 O = m_field_origin;
    auto at = [&](float x, float y) { return O + Vec2{x * u, y * u}; };
    const engine::Size vis = gp_director ? gp_director->visibleSize() : contentSize();
    const float lw = static_cast<float>(m_line_width);
    const float L = padLevel(*this);
    const bool mode_settled = m_mode == m_shown_mode;

    if (redraw_background) {
        // Background.
        if (DrawNodeRef bg = keptDrawNode(this, m_background_node, 3, lw))
            bg->drawSolidRect({0, 0}, {vis.width, vis.height}, rgba(205, 255, 236));

        // The ad strip: its nodes once, its background on every redraw.
        const bool banner = m_bl_banner_on != 0;
        if (!m_ad_area) {
            m_ad_area = engine::Node::create();
            engine::Node* scene = parent() ? parent() : this;
            scene->addChild(m_ad_area, 8001);
            if (m_no_gifts && !m_no_gifts->parent()) m_ad_area->addChild(m_no_gifts, 500);
            m_ad_button_node = engine::Node::create();
            m_ad_button_node->setVisible(false);
            m_ad_area->addChild(m_ad_button_node, 501);
        }
        m_ad_area->setVisible(banner);
        if (DrawNodeRef ad = keptDrawNode(this, m_ad_background, 8000, lw)) {
            ad->drawSolidRect({0, 0}, {vis.width, static_cast<float>(m_field_bottom_y)},
                              rgba(195, 224, 192));
            ad->setVisible(banner);
        }

        // The frame: the left wall of the pad shaft, open at the pad level,
        // and the wall right of the triangle. Mode 0 has the shaft; modes 1
        // to 4 a flat top line.
        const float m1 = modeBlend(*this, [](int m) { return m == 0 ? 0.0f : 1.0f; });
        const float w = m1, z = L * (1 - m1) + 2 * m1, e = 1 + m1;
        const float low = L * (1 - m1) + m1;  // "L or 1"
        const Vec2 top = at(0, 11);
        if (DrawNodeRef f = keptDrawNode(this, m_frame_node, 5, lw)) {
            const engine::Color4F wall = rgba(231, 255, 193), edge = rgba(205, 205, 205);
            f->drawSolidPoly(
                {at(e, z), at(e, 10 + w), top, {0, top.y}, {0, 0}, {at(2, 0).x, 0}, at(2, low)},
                wall);
            f->drawSolidPoly({at(9 * w + 2, 10),
                              at(2, 10),
                              {at(2, 0).x, 0},
                              {vis.width, 0},
                              {vis.width, top.y},
                              at(13, 11),
                              at(11, 11)},
                             wall);
            f->drawPoly({{vis.width, top.y}, at(13, 11), at(11, 11), at(9 * w + 2, 10)}, false,
                        edge);
            f->drawPoly({at(2, low), at(e, z), at(e, 10 + w), top, {0, top.y}}, false, edge);
            f->setOpacity(m_frame_alpha);
            f->setVisible(m_frame_alpha > 0);
        }
    }

    f_place_presses(dt, L);

    // The triangle; a change between modes 3 and 4 leaves it as it is.
    const bool between_grids = !mode_settled && isGrid(m_mode) && isGrid(m_shown_mode);
    if (redraw_boxes && !between_grids) {
        BoxLook look{};
        std::copy(std::begin(m_digit_colors), std::end(m_digit_colors), look.colors);
        look.pressed = m_pressed_digit;
        look.collapse = modeBlend(*this, [](int m) { return m == 2 ? 0.0f : 1.0f; });
        look.unit = u;
        look.origin = O;
        look.line_width = m_line_width;
        bool have_nodes = true;
        for (const DrawNodeRef& n : m_box_nodes) have_nodes = have_nodes && n;
        const bool same = have_nodes && m_bl_box_look_valid && m_box_look == look;
        if (!same) {
            const float v = look.collapse;
            const engine::Color4F outline = rgba(231, 255, 193);
            const engine::Color4F grey = rgba(128, 128, 128);
            for (int k = 1; k <= 9; ++k) {
                DrawNodeRef row = keptDrawNode(this, m_box_nodes[9 - k], 11 + (9 - k), lw);
                if (!row) continue;
                const float y = 9 - v * (9 - k);
                for (int c = 0; c < k; ++c) {
                    const int d = m_pressed_digit;
                    const bool lit = d == 0 || (c < d && d <= k);
                    const Vec2 a = at(c + 2.0f, y), b = at(c + 3.0f, y + 1);
                    row->drawSolidRect(a, b, lit ? rgba(m_digit_colors[c + 1]) : grey);
                    row->drawRect(a, b, outline);
                }
            }
            m_box_look = look;
            m_bl_box_look_valid = true;
            ++m_box_redraws;
        }
        for (DrawNodeRef& n : m_box_nodes)
            if (n) n->setOpacity(m_box_alpha);
    }

    if (place_digits) {
        const float t = mode_settled           ? (isGrid(m_mode) ? 1.0f : 0.0f)
                        : isGrid(m_mode)       ? ratio
                        : isGrid(m_shown_mode) ? 1 - ratio
                                               : 0.0f;
        for (int d = 1; d <= 9; ++d) {
            LabelRef& lbl = m_lbl_digits[d];
            if (!lbl) continue;
            const ball_rec& slot = m_digit_slots()[d];
            lbl->setPosition(lerp(slot.start, slot.end, inv, ratio));
            lbl->setScale((1 + 2 * t) * m_digit_scale / 3);
        }
    }
}

void HelloWorld::f_place_presses(float dt, float L)
{
    const float u = m_unit, bs = m_ball_scale;
    const float ratio = m_step_ratio, inv = m_step_ratio_inv;
    auto at = [&](float x, float y) { return m_field_origin + Vec2{x * u, y * u}; };

    // During a mode change the old presses fade out in the first half and
    // the new ones in during the second.
    int mode = m_mode;
    float opacity = 255;
    if (m_mode != m_shown_mode) {
        if (ratio < 0.5f) {
            mode = m_shown_mode;
            opacity = (1 - 2 * ratio) * 255;
        } else {
            opacity = (2 * ratio - 1) * 255;
        }
    }
    const uint8_t alpha = alphaByte(opacity);

    // Mode 0: the pad's wheel turns while the pad climbs, the second press's
    // while it pushes (and back while it returns).
    const float rate = (m_hurry == 1 ? 500.0f : 300.0f) * dt;
    const bool runs = stepRuns(*this);
    const bool ball_loop = m_shown_mode == 0 && m_anim_step == 3 && runs;
    const bool push = ball_loop && m_anim_substep == 4;
    const bool back =
        ball_loop && m_anim_substep == 3 && m_ball_cursor < m_right_answer && m_tip_shown == 0;
    if (m_shown_mode == 0 && m_level_from != m_level) m_press_wheel_angle[0] += rate;
    if (push) m_press_wheel_angle[1] += rate;
    if (back) m_press_wheel_angle[1] -= rate;
    const float push_x = push ? ratio : back ? inv : 0.0f;

    struct Place {
        Vec2 pos;
        float rotation;
        bool shown;
    };
    Place wheel[2], arm[2];
    if (mode == 0) {
        wheel[0] = {at(2.1f, 0.5f), 0, true};
        arm[0] = {at(1.5f, L), 0, true};
    } else {
        const Vec2 a = at(12, 10.5f) - Vec2{0.02f * m_press_arm_len * bs, 0};
        wheel[0] = {at(12.5f, 9.9f), 0, mode == 1};
        arm[0] = {a, -90, mode == 1};
    }
    wheel[1] = {at(0.5f, L - 0.1f), 0, mode == 0};
    arm[1] = {at(1 + push_x, L + 0.5f), 90, mode == 0};

    for (int t = 0; t < 2; ++t) {
        if (SpriteRef& s = m_press_wheels[t]) {
            s->setPosition(wheel[t].pos);
            s->setRotation(m_press_wheel_angle[t]);
            s->setVisible(wheel[t].shown && alpha > 0);
            s->setOpacity(alpha);
        }
        if (NodeRef& a = m_press_arms[t]) {
            a->setPosition(arm[t].pos);
            a->setRotation(arm[t].rotation);
            a->setVisible(arm[t].shown && alpha > 0);
            for (SpriteRef& seg : m_press_arm_segments[t])
                if (seg) seg->setOpacity(alpha);
        }
    }
}
