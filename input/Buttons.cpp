// Buttons.cpp - what a press on any button means.
//
// Every button widget calls menuButtonCallback. A digit button chooses an
// answer (and feeds the hidden debug code in modes 3 and 4); every other
// button is looked up in the dispatch below: mode, kind, tip, speed, sound,
// screens, ads, share, exit and the statistics reset. Input never
// moves anything itself: it writes fields and starts timeline steps, and
// the frame loop turns them into motion.
#include "game/HelloWorld.h"

#include "ads/Plugins.h"  // the ad plug-in
#include "engine/Clock.h"
#include "engine/Settings.h"   // the debug code
#include "input/InputHooks.h"  // ad-policy pieces

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Event codes of the button callback.
constexpr int kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3;

bool is(const engine::Button* sender, const ButtonRef& button)
{
    return sender != nullptr && sender == button.get();
}

void hide(const NodeRef& node)
{
    if (node) node->setVisible(false);
}

// The digit of a digit button, 0 for any other sender.
int digitOf(const HelloWorld& game, const engine::Button* sender)
{
    if (sender == nullptr) return 0;
    for (int d = 1; d <= 9; ++d)
        if (sender == game.m_btn_digit[d].get()) return d;
    return 0;
}

// Only an answer a digit button can give is taken. A digit exercise of 9
// turned into 1 + 9 by the sum button has the answer 10 until the kind
// change ends; a press in those two seconds changes nothing.
bool answerFitsDigits(const HelloWorld& game)
{
    return game.m_right_answer >= 1 && game.m_right_answer <= 9;
}

// The ad plug-in's interstitials, the last unit first: shows the first one
// the plug-in has ready.
void showFirstReadyInterstitial()
{
    g_cache_all_interstitial_Ads();
    plugin::AdPlugin& ads = plugin::AdPlugin::instance();
    for (int i = 13; i >= 0; --i) {
        if (ads.isAvailable(g_p_ad_inter_sz[i])) {
            ads.show(g_p_ad_inter_sz[i]);
            return;
        }
    }
}

}  // namespace

void HelloWorld::menuButtonCallback(engine::Button* sender, int event)
{
    if (event < kBegan || event > kCancelled) return;
    const int d = digitOf(*this, sender);
    const int held = d != 0 && sender->isHighlighted() ? d : 0;
    if (m_anim_step == 0) m_pressed_digit = 0;

    switch (event) {
        case kBegan:
            if (d != 0) m_voice_hold_digit = 0;  // a new hold says its digit again
            if (m_anim_step != 0) return;
            m_pressed_digit = d;
            if ((d != 0 || is(sender, m_btn_tip)) && m_mode <= 2) f_playSound(9400);
            return;
        case kMoved:
            if (m_anim_step == 0) m_pressed_digit = held;
            return;
        case kEnded:
            if (!is(sender, m_btn_share)) f_stop_gifts_box_animation();
            if (m_mode >= 3) f_hide_all_answers_animation();
            m_verdict_start_ms -= m_verdict_duration_ms;  // the verdict mark goes at once
            if (m_anim_step == 0) m_pressed_digit = d;
            if (d != 0)
                f_choose_digit(d);
            else
                f_dispatch_button(sender);
            break;
        case kCancelled:
            break;
    }

    // Released or let go: a mode or kind button shows the choice in force.
    bool mode_or_kind = is(sender, m_btn_kind_digit) || is(sender, m_btn_kind_sum);
    for (const ButtonRef& mode : m_btn_mode) mode_or_kind = mode_or_kind || is(sender, mode);
    if (mode_or_kind) f_fix_Mode_buttons();
}

void HelloWorld::f_choose_digit(int d)
{
    if (d < 1 || d > 9 || !answerFitsDigits(*this)) return;

    if ((m_mode == 3 || m_mode == 4) && m_code_len < 10) {
        m_code_entered[m_code_len++] = static_cast<char>('0' + d);
        if (m_code_len == 10) {
            // The code is a setting; the shipped value is the default.
            const std::string code =
                engine::Settings::instance().getString("debug_code", "5926385717");
            std::strncpy(m_debug_code, code.c_str(), sizeof m_debug_code - 1);
            m_debug_code[sizeof m_debug_code - 1] = '\0';
            m_code_entered[10] = '\0';
            if (std::strlen(m_debug_code) == 10 &&
                std::memcmp(m_code_entered, m_debug_code, 10) == 0)
                m_bl_debug_overlay = 1;
            m_code_len = 11;  // one try per run
        }
    }

    m_chosen_answer = d;
    m_pressed_digit = d;
    m_anim_step = -1;
    m_tip_shown = 0;
    f_update_Statistics(false);
}

void HelloWorld::f_dispatch_button(engine::Button* sender)
{
    for (int k = 0; k <= 3; ++k) {
        if (!is(sender, m_btn_mode[k])) continue;
        if (m_mode != k) {
            m_mode = k;
            f_playModeChangeSound();
            f_change_mode__update_buttons_anim_pos(false);
            f_new_anim_time(2000, 1);
        }
        return;
    }
    if (is(sender, m_btn_mode[4])) {
        if (m_mode != 4) {
            // The grid of mode 3 first, then the shuffle of mode 4 on top.
            m_mode = 3;
            f_change_mode__update_buttons_anim_pos(false);
            m_mode = 4;
            f_playModeChangeSound();
            f_shuffle_digit_slots();
            f_new_anim_time(2000, 1);
        }
        return;
    }
    if (is(sender, m_btn_options)) {
        // The screens run on the sequence's timeline: opened now, one would
        // hold the sequence for as long as it stays open.
        if (m_anim_step != 0 && m_stats_state == 0 && m_options_state == 0) return;
        if (m_stats_state != 0)
            f_btn_Stats_selected();
        else
            f_btn_Stats_Options_selected();
        return;
    }
    if (is(sender, m_btn_opt_close)) {
        f_stop_credits();
        f_btn_Stats_Options_selected();
        return;
    }
    if (is(sender, m_btn_opt_stats)) {
        f_stop_credits();
        f_btn_Stats_selected();
        return;
    }
    if (is(sender, m_btn_interstitial) || is(sender, m_btn_ad_strip)) {
        showFirstReadyInterstitial();
        return;
    }
    if (is(sender, m_btn_video)) {
        f_stop_credits();
        plugin::AdPlugin& ads = plugin::AdPlugin::instance();
        if (ads.isAvailable("ad_video_1"))
            ads.show("ad_video_1");
        else
            ads.cache("ad_video_1");
        return;
    }
    if (is(sender, m_btn_banner_off)) {
        f_btn_banner_off();
        return;
    }
    if (is(sender, m_btn_exit)) {
        g_exiting = 1;  // the frame loop ends the game over the next two frames
        return;
    }
    if (is(sender, m_btn_tip)) {
        f_btn_tip();
        return;
    }
    if (is(sender, m_btn_kind_digit)) {
        f_update_Statistics(true);
        m_exercise_kind = 0;
        m_bl_kind_changed = 1;
        if (m_shown_exercise_kind != 0) {
            f_playSound(9110);
            f_new_anim_time(2000, 1);
        } else {
            f_new_game(false, true);
        }
        return;
    }
    if (is(sender, m_btn_kind_sum)) {
        f_update_Statistics(true);
        m_exercise_kind = 1;
        if (m_shown_exercise_kind != 1) {
            m_bl_kind_changed = 0;
            f_new_game(true, true);  // the number on screen becomes 1 + b
            f_refresh_balls_positions();
            f_playSound(9120);
            m_bl_kind_changed = 1;
            f_new_anim_time(2000, 1);
        } else {
            m_bl_kind_changed = 1;
            f_new_game(false, true);
        }
        return;
    }
    if (is(sender, m_btn_slower)) {
        if (m_speed_factor < 2) f_change_speed(true);
        f_fix_speed_buttons();
        return;
    }
    if (is(sender, m_btn_faster)) {
        if (m_speed_factor > 0.125f) f_change_speed(false);
        f_fix_speed_buttons();
        return;
    }
    if (is(sender, m_btn_sound)) {
        f_btn_Sound_selected();
        return;
    }
    if (is(sender, m_btn_share)) {
        if (m_fb_photo) {
            f_playSound(2091);
            m_fb_photo->f_post_a_screenshot();
        }
        return;
    }
    if (m_p_statistics == nullptr) return;
    if (is(sender, m_btn_stats_clear)) {
        f_playSound(7030);
        m_stats_recorded = 0;
        f_fix_AdStarStat_icon();
        m_stats_time_mark = engine::Clock::nowMs();
        f_clean_Statistics();
        f_btn_Stats_selected();
        return;
    }
    for (int g = 0; g < 12; ++g) {
        if (is(sender, m_stats_group_buttons[g])) {
            f_Statistics_group_toggled(g);
            return;
        }
    }
}

void HelloWorld::f_btn_tip()
{
    if (!answerFitsDigits(*this)) return;
    f_stop_credits();
    if (m_mode == 2) {
        m_chosen_answer = -1;
    } else {
        m_chosen_answer = 1;
        m_pressed_digit = 1;
    }
    m_anim_step = -1;
    m_tip_shown = 1;
    f_anim_objs_anim_ended(3);
    f_update_Statistics(false);
}

void HelloWorld::f_btn_banner_off()
{
    if (g_Options__AdVideos_watched_Q < 3) return;  // the button is disabled then
    f_stop_credits();
    f_prepare_Options_elements();
    m_bl_banner_on = 0;
    g_Options__AdVideos_watched_Q -= 3;
    f_prepare_Options_elements();
    m_ad_h = 1;  // forces a new layout
    plugin::AdPlugin& ads = plugin::AdPlugin::instance();
    if (m_bl_banner_on != 0) {
        m_ad_h__need_to_update_app_screen = m_ad_default_h;
        ads.show("home");
    } else {
        m_ad_h__need_to_update_app_screen = 0;
        g_banner_box_y = 0;
        ads.hide("home");
    }
    f_change_screen_elements_position_after_Ad_height_changed();
    f_btn_Stats_Options_selected();
}

void HelloWorld::f_stop_credits()
{
    hide(m_credits_node);
    m_credits_start_ms = 0;
}

// A running step keeps its progress: only its pace changes.
void HelloWorld::f_change_speed(bool slower)
{
    m_speed_factor = slower ? m_speed_factor * 2 : m_speed_factor / 2;
    const int64_t now = engine::Clock::nowMs();
    if (m_step_end_ms <= now) return;
    const int32_t remaining = static_cast<int32_t>(m_step_end_ms - now);
    if (slower) {
        m_step_end_ms += remaining;
        m_step_duration_ms *= 2;
    } else {
        m_step_end_ms -= remaining / 2;
        m_step_duration_ms /= 2;
    }
    m_step_start_ms = m_step_end_ms - m_step_duration_ms;
    f_recount_anim_ratio();
}

void HelloWorld::f_btn_Hint_selected()
{
    m_anim_step = 1;
    m_tip_shown = 1;
}
