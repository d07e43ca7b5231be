// Bonus.cpp - the hint bonuses as a child sees them: the random award after
// a right answer, the two hand icons whose opacity grows with the bonuses
// held, the icon that breathes while a drag recolours the digits, and the
// 1.5 s flight of a hand copy for every award and every use.
//
// The touch handlers spend the bonuses and start the flight; this file only
// draws it, and recolours the digits when a spent tap bonus lands.
#include "game/HelloWorld.h"

#include "engine/Clock.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int64_t kFlightMs = 1500;
constexpr int64_t kPulsePeriodMs = 3000;

// 0 bonuses are invisible, then 102, 153, 204, and 255 from 4 on.
uint8_t iconOpacity(int count)
{
    if (count <= 0) return 0;
    const double o = (count + 1) / 5.0;
    return o < 1 ? static_cast<uint8_t>(o * 255) : 255;
}

void setShown(const SpriteRef& s, bool shown)
{
    if (s) s->setVisible(shown);
}

}  // namespace

void HelloWorld::f_change_sprite_icon_hand___opacity()
{
    if (m_hand_touch_icon) m_hand_touch_icon->setOpacity(iconOpacity(m_touch_bonus_count));
    if (m_hand_move_icon) m_hand_move_icon->setOpacity(iconOpacity(m_move_bonus_count));
}

void HelloWorld::f_Color_Change_bonus_plus(bool generous)
{
    if (m_tip_shown && !generous) return;
    g_bl_bonus_from_equal = !generous;
    const int move_odds = generous ? 4 : 50;
    const int touch_odds = generous ? 1 : 20;

    int kind;
    if (std::rand() % move_odds == 0) {
        kind = 1;
        ++m_move_bonus_count;
        f_playSound(8610);
    } else if (std::rand() % touch_odds == 0) {
        kind = 0;
        if (m_bl_touch_bonus_spends) ++m_touch_bonus_count;
        f_playSound(8510);
    } else {
        return;
    }
    m_bonus_fx_end_ms = engine::Clock::nowMs() + kFlightMs;
    m_bonus_fx_kind = kind;
    m_bonus_fx_active = 0;
    const SpriteRef& flyer = kind == 1 ? m_hand_move_flyer : m_hand_touch_flyer;
    const SpriteRef& icon = kind == 1 ? m_hand_move_icon : m_hand_touch_icon;
    if (flyer) {
        if (icon) flyer->setPosition(icon->position());
        flyer->setVisible(true);
        flyer->setScale(m_ui_scale);
    }
    setShown(m_hand_touch_icon, true);
    setShown(m_hand_move_icon, true);
}

// A point of a label in the layer's space; the layer's origin without it.
engine::Vec2 HelloWorld::f_bonus_point_of(const LabelRef& label) const
{
    return label ? convertToNodeSpace(label->worldPosition()) : engine::Vec2{};
}

void HelloWorld::f_bonus_fx_frame()
{
    const int64_t now = engine::Clock::nowMs();

    // While a drag recolours the digits the move icon breathes (1 to 1.5
    // times over 3 s) and the touch icon steps aside.
    if (m_move_drag_ms != 0 && now - m_move_drag_ms >= 1) {
        const int64_t p = (now - m_move_drag_ms) % kPulsePeriodMs;
        const int64_t tri = p <= kPulsePeriodMs / 2 ? p : kPulsePeriodMs - p;
        if (m_hand_touch_icon) m_hand_touch_icon->setOpacity(0);
        if (m_hand_move_icon)
            m_hand_move_icon->setScale((1 + static_cast<float>(tri) / kPulsePeriodMs) * m_ui_scale);
    }

    if (m_bonus_fx_end_ms == 0) return;
    if (m_bonus_fx_end_ms - now >= 1) {
        const float t = std::min(static_cast<float>(m_bonus_fx_end_ms - now) / kFlightMs, 1.0f);
        const float s = 1 - t;
        const SpriteRef& flyer = m_bonus_fx_kind == 0 ? m_hand_touch_flyer : m_hand_move_flyer;
        const engine::Vec2 icon = m_hand_touch_icon ? m_hand_touch_icon->position() : Vec2{};
        engine::Vec2 from, to;
        if (m_bonus_fx_active == 0) {
            // An award flies from the "=" (or from the ad strip) to the icons.
            const engine::Size vis = gp_director ? gp_director->visibleSize() : contentSize();
            from = g_bl_bonus_from_equal ? f_bonus_point_of(m_lbl_equals)
                                         : Vec2{vis.width / 2, m_ad_h / 2.0f};
            to = icon;
        } else {
            // A spent bonus flies from the icons onto the digits.
            from = icon;
            if (m_mode == 2) {
                to = f_bonus_point_of(m_lbl_digits[5]);
            } else {
                const Vec2 d1 = f_bonus_point_of(m_lbl_digits[1]);
                const Vec2 d5 = f_bonus_point_of(m_lbl_digits[5]);
                const Vec2 d9 = f_bonus_point_of(m_lbl_digits[9]);
                to = {(d1.x + d5.x) / 2, (d5.y + d9.y) / 2};
            }
            setShown(flyer, true);
            f_change_sprite_icon_hand___opacity();
        }
        if (flyer) {
            const float m = std::min(s, t);
            flyer->setPosition(from * t + to * s);
            flyer->setScale((3 * m + 1) * m_ui_scale);  // 2.5 times at mid-flight
            flyer->setOpacity(m < 0.3f ? static_cast<uint8_t>(m / 0.3f * 255) : 255);
        }
        if (m_hand_move_icon) m_hand_move_icon->setScale(m_ui_scale);
        return;
    }

    // Landed.
    setShown(m_hand_touch_flyer, false);
    setShown(m_hand_move_flyer, false);
    f_change_sprite_icon_hand___opacity();
    if (m_hand_move_icon) m_hand_move_icon->setScale(m_ui_scale);
    m_bonus_fx_end_ms = 0;
    if (m_bonus_fx_kind == 0 && m_bonus_fx_active == 1) f_change_blocks_colors(true);
}
