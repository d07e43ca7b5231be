// Idle.cpp - the play field while no answer is acted out.
//
// Settled (the scene is laid out for the chosen mode and kind): the digit
// under the finger is previewed in grey on the "?" and its block of boxes
// lights up; with no finger down, the idle wave swells the digit buttons,
// the tip button and the mode buttons one after another.
//
// Not settled: the two-second blend from the shown mode or kind to the
// chosen one, with the controls hidden, and at its end the layout of the
// new mode or a new exercise of the new kind.
#include "game/HelloWorld.h"

#include "engine/Audio.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr Color3B kPreviewGrey{160, 160, 160};
constexpr Color3B kAnswerBrown{111, 59, 7};
constexpr float kIconAlpha = 0.7f;  // icons of the old and new mode during the blend

bool isGrid(int mode) { return mode == 3 || mode == 4; }

void setShown(engine::Node* n, bool shown)
{
    if (n) n->setVisible(shown);
}

void setScaled(engine::Node* n, float s)
{
    if (n) n->setScale(s);
}

}  // namespace

void HelloWorld::f_idle_frame(float dt)
{
    const int64_t now = m_frame_ms;
    const bool settled = m_mode == m_shown_mode && m_exercise_kind == m_shown_exercise_kind;

    if (settled) {
        const bool grid = isGrid(m_mode);
        if (m_pressed_digit != m_pressed_digit_shown) {
            // Preview of the digit under the finger.
            m_pressed_digit_shown = m_pressed_digit;
            f_redraw_boxes_Triangle(dt, false, true, true);
            m_bl_buttons_at_rest = 1;
            m_idle_wave_start_ms = now;
            const bool digit = m_pressed_digit >= 1 && m_pressed_digit <= 9;
            if (m_lbl_answer) {
                char text[8] = "?";
                if (digit) std::snprintf(text, sizeof text, "%d", m_pressed_digit);
                m_lbl_answer->setString(text);
                m_lbl_answer->setColor(digit ? kPreviewGrey : kAnswerBrown);
            }
            setShown(m_lbl_answer_ghost.get(), digit);
            if (digit) f_voice_say_held_digit(m_pressed_digit);
        } else if (m_pressed_digit == 0) {
            f_check_ad_height();
            f_idle_wave(now);
        }
        if (m_bl_buttons_at_rest == 1) {
            for (int d = 1; d <= 9; ++d)
                setScaled(m_btn_digit[d].get(), (grid ? 3 : 1) * m_ball_scale);
            setScaled(m_btn_tip.get(), m_ui_scale);
            for (ButtonRef& b : m_btn_mode) setScaled(b.get(), m_ui_scale);
        }
        return;
    }

    f_transition_frame(dt, now);
}

void HelloWorld::f_idle_wave(int64_t now)
{
    const int64_t e = now - m_idle_wave_start_ms;
    const int S = std::max(m_idle_wave_slot_ms, 1), D = m_idle_wave_delay_ms;
    const int64_t P = 15 * static_cast<int64_t>(S) + D;
    if (e > P) {
        m_idle_wave_start_ms = now;
        m_bl_buttons_at_rest = 1;
        return;
    }
    if (e <= D) {
        // The quiet phase builds the statistics screen, one piece a frame.
        if (m_stats_build_stage <= 94) {
            f_create_Statistics_permanent_elements();
            ++m_stats_build_stage;
        }
        return;
    }

    m_bl_buttons_at_rest = 0;
    const bool grid = isGrid(m_mode);
    const int n = static_cast<int>((e - D) / S);
    const int j = std::min(n, 14);
    // The nine digits, the tip button (hidden in modes 3 and 4, so skipped
    // there) and the five mode buttons, one slot each.
    const int i = grid && j >= 9 ? j + 2 : j + 1;
    const float w = 2.0f * static_cast<float>((e - D) - static_cast<int64_t>(n) * S) / S;
    const float tri = w <= 1 ? w : 2 - w;
    const float g = grid ? 2.0f : 0.0f;
    const float digit_rest = (1 + g) * m_ball_scale;

    // The button of the slot before comes back to rest.
    const int prev = grid && i == 11 ? 9 : i - 1;
    if (prev >= 1 && prev <= 9) setScaled(m_btn_digit[prev].get(), digit_rest);
    if (prev == 10) setScaled(m_btn_tip.get(), m_ui_scale);
    if (prev >= 11 && prev <= 15) setScaled(m_btn_mode[prev - 11].get(), m_ui_scale);

    if (i <= 9) setScaled(m_btn_digit[i].get(), (1 + g + 0.5f * tri) * m_ball_scale);
    if (i == 10) setScaled(m_btn_tip.get(), (1 + 0.25f * tri) * m_ui_scale);
    if (i >= 11 && i <= 15) setScaled(m_btn_mode[i - 11].get(), (1 + 0.25f * tri) * m_ui_scale);
}

void HelloWorld::f_transition_frame(float dt, int64_t now)
{
    const bool runs = now < m_step_end_ms;
    const bool mode_change = m_mode != m_shown_mode;
    const float ratio = m_step_ratio, inv = m_step_ratio_inv;

    // 1. No hints during the blend.
    for (SpriteRef* s :
         {&m_hand_touch_icon, &m_hand_move_icon, &m_hand_touch_flyer, &m_hand_move_flyer})
        setShown(s->get(), false);

    // 2. The icon of the old mode (or kind) fades out, the new one's in.
    const bool kind_settled = m_exercise_kind == m_shown_exercise_kind;
    const int old_icon = kind_settled ? m_shown_mode : m_shown_exercise_kind + 8;
    const int new_icon = kind_settled ? m_mode : m_exercise_kind + 8;
    for (int i = 0; i <= 11; ++i) {
        if (i == 6) continue;
        engine::Node* icon = m_icon_row(i).get();
        if (!icon) continue;
        const bool blended = i == old_icon || i == new_icon;
        icon->setVisible(blended || !runs);
        if (!runs || !blended) continue;
        const float a = i == new_icon ? ratio : 1 - ratio;
        icon->setOpacity(static_cast<uint8_t>(std::clamp(a * 255 * kIconAlpha, 0.0f, 255.0f)));
    }

    // 3. Equation and balls blend by the ratio.
    f_refresh_equation_positions();
    f_refresh_balls_positions();

    // 4. Boxes fade out towards modes 3 and 4, the frame towards 2 to 4.
    if (mode_change) {
        if (runs) {
            if (isGrid(m_mode) || isGrid(m_shown_mode))
                m_box_alpha = static_cast<uint8_t>(255 * (isGrid(m_mode) ? inv : ratio));
            if ((m_mode < 2) != (m_shown_mode < 2))
                m_frame_alpha = static_cast<uint8_t>(255 * (m_mode >= 2 ? inv : ratio));
        } else {
            m_bl_buttons_at_rest = 1;
            m_box_alpha = isGrid(m_mode) ? 0 : 255;
            m_frame_alpha = m_mode <= 1 ? 255 : 0;
        }
    }

    if (runs) {
        // 5. Controls down once; only the exit button stays up.
        if (m_bl_controls_shown == 1) {
            m_bl_controls_shown = 0;
            if (!(m_mode >= 3 && m_shown_mode >= 3) && m_btn_sound) {
                m_btn_sound->setPosition(m_field_origin + Vec2{9, 1} * m_unit);
                if (m_speaker_icon) m_speaker_icon->setPosition(m_btn_sound->position());
            }
            f_hide_controls();
            if (!kind_settled)
                for (int d = 1; d <= 9; ++d) setShown(m_lbl_digits[d].get(), false);
        }
        f_redraw_balls();
        f_redraw_boxes_Triangle(dt, true, true, true);
        m_idle_wave_start_ms = now;
        return;
    }

    // 6. The end: lay out the new mode, or draw an exercise of the new kind.
    m_bl_controls_shown = 1;
    f_anim_objs_anim_ended();
    f_stop_scene_sounds();
    m_shown_mode = m_mode;
    if (m_mode != 4) f_mix_N_buttons(true);
    if (!kind_settled) {
        m_shown_exercise_kind = m_exercise_kind;
        m_right_answer = m_exercise_kind == 1 ? m_a + m_b : m_b;
        f_new_game(false, true);
    }
    f_refresh_screen_after_animation();
    f_redraw_balls();
    f_redraw_boxes_Triangle(dt, true, true, true);
    m_idle_wave_start_ms = now;
}
