// Refresh.cpp - the equation font, the equation layout and the play-field
// refresh between sequences.
//
// f_refresh_font picks one of the nine fonts now and then (font 0
// alternating with a random one of 1..7, rarely 8) and rebuilds every
// equation and digit label in it; f_refresh_equation_positions places the
// equation for the kind and mode, blending while they change;
// f_refresh_screen_after_animation lays the whole play field out again.
#include "game/HelloWorld.h"

#include "engine/Clock.h"
#include "scene/SceneNodes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr Color3B kLabelBrown{111, 59, 7};

// Scale at which a label's larger side measures `target`; 1.0 when empty.
float measureScale(const LabelRef& lbl, float target)
{
    const engine::Size cs = lbl->contentSize();
    if (cs.width == 0 || cs.height == 0) return 1.0f;
    return target / std::max(cs.width, cs.height);
}

bool modeIsGrid(int mode) { return mode == 3 || mode == 4; }

}  // namespace

int HelloWorld::f_refresh_font(bool force)
{
    srand(static_cast<unsigned>(engine::Clock::nowMs()));
    if (!force && m_font_index != -1 && rand() % 5 != 0) return 0;

    // Font choice: kept when forced, else alternating between font 0 and a
    // random one of 1..7; a fresh choice turns into font 8 now and then once
    // sums reach 8.
    int index;
    bool chosen_anew = true;
    if (force && m_font_index >= 0 && m_font_index <= 8) {
        index = m_font_index;
        chosen_anew = false;
    } else if (!force && m_font_index == 0) {
        do {
            index = rand() % 8;
        } while (index == 0);
    } else {
        index = 0;
    }
    if (chosen_anew && m_max_sum >= 8 && rand() % 20 == 0) index = 8;

    char font[88];
    std::snprintf(font, sizeof font, "ttf/%d.ttf", index);

    // Every new label is made before the old ones go, so a font that fails
    // to load leaves the equation as it was.
    LabelRef probe = engine::Label::createWithTTF("=", font, 99);
    if (!probe) return 6711;
    const float digit_scale = m_unit != 0 ? measureScale(probe, 3 * m_unit) : 1.0f;

    LabelRef digits[10];
    for (int d = 1; d <= 9; ++d) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", d);
        digits[d] = engine::Label::createWithTTF(text, font, 99);
        if (!digits[d]) return 6559;
        digits[d]->setColor(kLabelBrown);
        digits[d]->setScale(3 * digit_scale);
    }

    LabelRef probe100 = engine::Label::createWithTTF("=", font, 100);
    if (!probe100) return 6822;
    const float s = measureScale(probe100, 2 * m_unit);

    LabelRef eq[5];
    for (LabelRef& lbl : eq) {
        lbl = engine::Label::createWithTTF("+", font, 100);
        if (!lbl) return 6661;
        lbl->setScale(s);
        lbl->setColor(kLabelBrown);
        lbl->setPosition(m_equation_origin + Vec2{m_unit, m_unit});
    }
    LabelRef ghost = engine::Label::createWithSystemFont("+", font, 150);

    // All there: swap them in.
    if (m_equation_node) m_equation_node->removeAllChildren();
    m_font_index = index;
    m_digit_scale = digit_scale;
    m_equation_scale = s;
    for (int d = 1; d <= 9; ++d) {
        m_lbl_digits[d] = digits[d];
        if (m_equation_node) m_equation_node->addChild(digits[d], 5010);
    }
    LabelRef* fields[5] = {&m_lbl_a, &m_lbl_plus, &m_lbl_b, &m_lbl_equals, &m_lbl_answer};
    for (int i = 0; i < 5; ++i) {
        *fields[i] = eq[i];
        if (m_equation_node) m_equation_node->addChild(eq[i], 5000);
    }
    m_lbl_answer_ghost = ghost;
    if (ghost && m_equation_node) m_equation_node->addChild(ghost, 5000);
    return 0;
}

void HelloWorld::f_refresh_equation_positions()
{
    const float u = m_unit;
    const Vec2 E = m_equation_origin;
    const float ratio = m_step_ratio, ratio_inv = m_step_ratio_inv;
    const bool sum = m_exercise_kind == 1;
    const bool kind_changing = m_exercise_kind != m_shown_exercise_kind;

    // Kind weight: 1 for the sum exercise, blended while the kind changes.
    float k = sum ? 1.0f : 0.0f;
    if (kind_changing) k = sum ? ratio : 1 - ratio;

    // How far the "=" drops below the line, in units.
    float f;
    if (!modeIsGrid(m_mode)) {
        f = !sum && modeIsGrid(m_shown_mode) ? ratio : 1 - k;
    } else if (modeIsGrid(m_shown_mode) && m_mode != m_shown_mode) {
        f = 0;  // between modes 3 and 4
    } else if (kind_changing || m_mode == m_shown_mode) {
        f = 0;
    } else {
        f = sum ? 1 - k : ratio_inv;  // coming from modes 0..2
    }

    const auto opacity = static_cast<uint8_t>(255 * k);
    if (m_lbl_a) m_lbl_a->setOpacity(opacity);
    if (m_lbl_plus) {
        m_lbl_plus->setPosition(E + Vec2{(1.25f * k + 2.25f) * u, u});
        m_lbl_plus->setOpacity(opacity);
    }
    LabelRef* right[3] = {&m_lbl_b, &m_lbl_equals, &m_lbl_answer};
    for (int i = 2; i <= 4; ++i) {
        LabelRef& lbl = *right[i - 2];
        if (!lbl) continue;
        const float drop = i == 3 ? f : 0.0f;
        lbl->setPosition(E + Vec2{((k + i - 1) * 2.5f + 1) * u, (1 - drop) * u});
    }
    if (m_lbl_b) m_lbl_b->setOpacity(opacity);

    // The "=" (and its arrow) is 1.3 times larger in the digit exercise.
    const float e = 1 + 0.3f * (1 - k);
    if (m_lbl_answer_ghost) m_lbl_answer_ghost->setScale((2 - k) * m_equation_scale);
    if (m_lbl_equals) m_lbl_equals->setScale(e * m_equation_scale);
    if (m_arrow) m_arrow->setScale(e * 0.8f * m_ui_scale);

    scene::moveOnto(m_btn_tip.get(), m_lbl_answer.get());
    scene::moveOnto(m_lbl_answer_ghost.get(), m_lbl_equals.get());
    scene::moveOnto(m_arrow.get(), m_lbl_equals.get());
    if (m_arrow) m_arrow->setVisible(m_bl_arrow_for_equals == 1);
    if (m_lbl_equals) m_lbl_equals->setVisible(m_bl_arrow_for_equals == 0);
}

void HelloWorld::f_refresh_screen_after_animation()
{
    const float u = m_unit;
    const bool screen_open = m_stats_state != 0 || m_options_state != 0;
    auto at = [&](float x, float y) { return m_field_origin + Vec2{x * u, y * u}; };

    // 1. Sequence state.
    m_level_from = m_level = 1;
    m_hurry = 0;
    m_pressed_digit = 0;
    m_chosen_answer = 0;
    m_digit_on_pad = 0;
    m_step_duration_ms = 0;
    m_step_ratio = 0.0f;
    m_step_ratio_inv = 1.0f;

    // 2. Pads.
    for (auto& pad : m_pads)
        if (pad) {
            pad->setVisible(false);
            pad->setOpacity(255);
        }

    // 3. Small buttons: one row at the bottom in modes 3 and 4, beside the
    // field otherwise.
    const bool grid = modeIsGrid(m_mode);
    const struct {
        ButtonRef* button;
        SpriteRef* icon;
        Vec2 grid_pos, line_pos;
    } small[] = {
        {&m_btn_kind_digit, &m_kind_digit_icon, {4, 1}, {9, 3.5f}},
        {&m_btn_kind_sum, &m_kind_sum_icon, {9, 1}, {11.5f, 3.5f}},
        {&m_btn_slower, &m_slower_icon, {5.5f, 1}, {9, 3.5f}},
        {&m_btn_faster, &m_faster_icon, {8.5f, 1}, {11.5f, 3.5f}},
        {&m_btn_sound, &m_speaker_icon, {1.5f, 1}, {9, 1}},
    };
    for (const auto& b : small) {
        const Vec2 p = grid ? b.grid_pos : b.line_pos;
        if (*b.button) (*b.button)->setPosition(at(p.x, p.y));
    }
    for (const auto& b : small) scene::moveOnto(b.icon->get(), b.button->get());

    // 4. Promotional banner.
    scene::moveOnto(m_promo_banner.get(),
                    m_stats_state != 0 || grid ? m_btn_options.get() : m_btn_sound.get());

    // 5. Digit resting places (mode 4 keeps its shuffle).
    if (m_mode != 4) f_change_mode__update_buttons_anim_pos(false);

    // 6.-7. Digits: one unit large on the staircase, three on the grid.
    float t;
    if (m_mode == m_shown_mode)
        t = grid ? 1.0f : 0.0f;
    else if (grid)
        t = m_step_ratio;
    else if (modeIsGrid(m_shown_mode))
        t = 1 - m_step_ratio;
    else
        t = 0.0f;
    const float g = 1 + 2 * t;
    for (int d = 1; d <= 9; ++d) {
        ball_rec& slot = m_digit_slots()[d];
        slot.start = slot.end;
        if (LabelRef& lbl = m_lbl_digits[d]) {
            lbl->setColor(kLabelBrown);
            lbl->setPosition(slot.end);
            lbl->setScale(g * m_digit_scale / 3);
            lbl->setVisible(true);
            lbl->setOpacity(255);
        }
        if (ButtonRef& btn = m_btn_digit[d]) {
            btn->setPosition(slot.end);
            btn->setScale(g * m_ball_scale);
            btn->setVisible(true);
            btn->setTouchEnabled(true);
            btn->loadTextureNormal(grid ? "b_transparent_u.png" : "512.png");
            btn->loadTexturePressed(grid ? "b_s.png" : "sm_u.png");
        }
    }

    // 8. Control buttons.
    for (auto& b : m_btn_mode)
        if (b) {
            b->setVisible(true);
            b->setScale(m_ui_scale);
        }
    for (ButtonRef* b :
         {&m_btn_options, &m_btn_exit, &m_btn_tip, &m_btn_kind_digit, &m_btn_kind_sum})
        if (*b) (*b)->setVisible(true);
    for (ButtonRef* b : {&m_btn_slower, &m_btn_faster})
        if (*b) (*b)->setVisible(false);
    if (m_btn_tip) m_btn_tip->setVisible(!grid);

    // 9. Mode, options and exit icons on their buttons.
    for (int k = 0; k < 5; ++k)
        if (m_mode_icons[k]) {
            m_mode_icons[k]->setScale(m_ui_scale);
            scene::moveOnto(m_mode_icons[k].get(), m_btn_mode[k].get());
        }
    for (auto [icon, button] :
         {std::pair{&m_options_icon, &m_btn_options}, std::pair{&m_exit_icon, &m_btn_exit}})
        if (*icon) {
            (*icon)->setScale(m_ui_scale);
            scene::moveOnto(icon->get(), button->get());
        }

    // 10. The icon row.
    for (int i = 0; i <= 13; ++i) {
        SpriteRef& icon = m_icon_row(i);
        if (!icon || i == 6) continue;
        icon->setOpacity(255);
        if (i == 12) {
            icon->setVisible(true);
            if (m_btn_sound) m_btn_sound->setVisible(true);
        } else if (i == 10 || i == 11) {
            icon->setVisible(false);
        } else if (i != 13) {
            icon->setVisible(!screen_open);
        }
    }

    // 11. Share or exit, and the banner button.
    f_share_exit_rule();
    f_refresh__on_banner_button__visibility();

    // 12. Hint hands.
    for (auto* hand : {&m_hand_touch_icon, &m_hand_move_icon})
        if (*hand) (*hand)->setVisible(!screen_open && m_mode < 3);
    for (auto* flyer : {&m_hand_touch_flyer, &m_hand_move_flyer})
        if (*flyer) (*flyer)->setVisible(false);

    // 13. Ball sprites onto their outlines.
    for (int k = 1; k <= std::min(m_right_answer, 11); ++k) {
        scene::moveOnto(m_ball_sprites[3][k].get(), m_ball_sprites[0][k].get());
        const int j = m_a + k;
        if (j >= 1 && j <= 11)
            scene::moveOnto(m_ball_sprites[4][j].get(), m_ball_sprites[1][k].get());
    }

    // 14. Equation, balls and boxes.
    f_refresh_equation_positions();
    f_refresh_balls_positions();
    f_redraw_boxes_Triangle(0, true, true, true);
    f_redraw_balls();
}
