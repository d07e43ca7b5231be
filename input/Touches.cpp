// Touches.cpp - touches no button took, the back key, and the share and
// exit button rule.
//
// A touch on the play field may hurry a running sequence, recolour the
// digits by dragging (a drag bonus), spend a tap bonus between the bottom of
// the field and the ball rows, or toggle the "=" between the label and the
// arrow. Only the first touch of a list counts. The back key closes an open
// screen or swaps the share button for the exit button.
#include "game/HelloWorld.h"

#include "engine/Clock.h"
#include "engine/Log.h"

#include <algorithm>

namespace {

engine::Size visibleSize(const HelloWorld& game)
{
    return gp_director ? gp_director->visibleSize() : game.contentSize();
}

}  // namespace

void HelloWorld::onTouchesBegan(const std::vector<engine::Touch>& touches)
{
    engine::logDebug("onTouchesBegan");
    m_touch_began = 1;
    m_drag_distance = 0;
    if (touches.size() != 1) {
        // A second finger: neither the tap nor the drag rule applies.
        m_bl_drag_recolor = 0;
        m_bl_tap_allowed = 0;
        return;
    }
    const bool settled = m_mode == m_shown_mode && m_exercise_kind == m_shown_exercise_kind;
    const bool open = m_chosen_answer == 0;
    if (m_stats_state != 0 || m_options_state != 0) {
        m_bl_drag_recolor = 0;
        m_bl_tap_allowed = 0;
    } else if (m_mode <= 2 && settled) {
        m_bl_drag_recolor = open;
        m_bl_tap_allowed = open;
        if (m_anim_step != 0) m_hurry = 1;
    } else {
        m_bl_drag_recolor = 0;
        m_bl_tap_allowed = settled && open;
    }
    m_hue_at_touch = m_hue;
    m_saturation_at_touch = m_saturation;
}

void HelloWorld::onTouchesMoved(const std::vector<engine::Touch>& touches)
{
    const engine::Vec2 at = touches.empty() ? engine::Vec2{} : touches.front().location;
    engine::logDebug("onTouchesMoved %d %d %d", static_cast<int>(touches.size()),
                     static_cast<int>(at.x), static_cast<int>(at.y));
    if (touches.empty() || !m_bl_drag_recolor) return;
    const engine::Touch& t = touches.front();
    const engine::Vec2 v = t.startLocation - t.location;
    m_drag_distance = std::max(m_drag_distance, v.length());
    if (m_drag_distance > m_drag_threshold && m_move_bonus_count >= 1) {
        if (m_move_drag_ms == 0) m_move_drag_ms = engine::Clock::nowMs();
        const engine::Size vis = visibleSize(*this);
        if (vis.width > 0 && vis.height > 0)
            f_change_blocks_colors(false, v.x / vis.width, v.y / vis.height);
    }
}

void HelloWorld::onTouchesEnded(const std::vector<engine::Touch>& touches)
{
    engine::logDebug("onTouchesEnded");
    m_touch_began = 0;
    if (m_anim_step != 0) m_hurry = 1;
    if (touches.empty() || !m_lbl_equals) return;
    const engine::Vec2 p = touches.front().location;
    const engine::Vec2 e = m_lbl_equals->worldPosition();

    const engine::Vec2 off = p - e;
    if (m_bl_tap_allowed && m_drag_distance < m_drag_threshold &&
        off.x * off.x + off.y * off.y <= m_tap_radius_sq) {
        if (m_arrow) {
            f_playSound(m_bl_arrow_for_equals == 1 ? 8310 : 8320);
            m_bl_arrow_for_equals = m_bl_arrow_for_equals == 1 ? 0 : 1;
            m_arrow->setVisible(m_bl_arrow_for_equals == 1);
            m_lbl_equals->setVisible(m_bl_arrow_for_equals == 0);
        }
        return;
    }
    if (!m_bl_drag_recolor) return;
    if (m_drag_distance > m_drag_threshold) {
        f_finger_moved();
        return;
    }
    if (m_touch_bonus_count >= 1 && m_field_bottom_y < p.y && p.y < m_field_top.y) {
        if (m_bl_touch_bonus_spends) --m_touch_bonus_count;
        f_playSound(8520);
        m_bonus_fx_active = 1;
        m_bonus_fx_end_ms = engine::Clock::nowMs() + 1500;
        m_bonus_fx_kind = 0;
    }
}

void HelloWorld::onTouchesCancelled(const std::vector<engine::Touch>&)
{
    engine::logDebug("onTouchesCancelled");
    m_touch_began = 0;
    if (m_drag_distance > m_drag_threshold) f_finger_moved();
}

// A drag that recoloured the digits spends one drag bonus when it ends.
void HelloWorld::f_finger_moved()
{
    if (m_move_bonus_count >= 1 && m_move_drag_ms != 0) {
        f_playSound(8612);
        m_bonus_fx_active = 1;
        --m_move_bonus_count;
        m_bonus_fx_end_ms = engine::Clock::nowMs() + 1500;
        m_bonus_fx_kind = 1;
    }
    m_move_drag_ms = 0;
}

void HelloWorld::onKeyReleased(int key)
{
    if (key != engine::kKeyBack) return;
    if (m_stats_state == 1) {
        f_btn_Stats_selected();
    } else if (m_options_state == 1) {
        f_btn_Stats_Options_selected();
    } else {
        f_playSound(2090);
        m_bl_exit_shown = m_bl_exit_shown ? 0 : 1;
    }
}

void HelloWorld::f_share_exit_rule()
{
    const bool share = (m_bl_exit_shown == 0 && m_options_state == 0) || m_stats_state != 0;
    const bool exit = (m_bl_exit_shown == 1 || m_options_state != 0) && m_stats_state == 0;
    if (m_btn_share) m_btn_share->setVisible(share);
    if (m_btn_exit) m_btn_exit->setVisible(exit);
    if (m_exit_icon) m_exit_icon->setVisible(exit);
}
