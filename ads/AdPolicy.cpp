// AdPolicy.cpp - what advertising means to the game: the ad listener's
// callbacks, the one-slot reward mailbox and the frame step that turns a
// reward into gifts and falling gift boxes, the interstitial cache, the
// ad-strip button, and the gift a right answer earns once a minute.
#include "ads/Plugins.h"
#include "engine/Clock.h"
#include "engine/Settings.h"
#include "game/HelloWorld.h"

#include <cmath>
#include <cstdlib>

// ===== globals ===============================================================
int g_Options__AdVideos_watched_Q = 0;
float g_Options__AdVideos_watched_response = 0;  // the mailbox: 0 = no reward pending
int g_ad_desired_w = 0, g_ad_desired_h = 0;
int g_banner_init_times = 0;

namespace {

constexpr const char* kVideo = "ad_video_1";
constexpr const char* kGameOver = "gameover";
constexpr const char* kBanner = "home";
constexpr int64_t kGiftPeriodMs = 60001;  // a right answer earns a gift at most this often

}  // namespace

void g_cache_all_interstitial_Ads()
{
    plugin::AdPlugin& ads = plugin::AdPlugin::instance();
    for (const char* unit : g_p_ad_inter_sz)
        if (unit != nullptr && !ads.isAvailable(unit)) ads.cache(unit);
}

// ===== IMListener_AdMob ======================================================
void IMListener_AdMob::adViewDidReceiveAd(const std::string& name)
{
    // The banner is never shown here: whenever one arrives it goes again.
    if (name == kBanner && gp_this) plugin::AdPlugin::instance().hide(kBanner);
    if (gp_this) gp_this->f_refresh__on_banner_button__visibility();
}

void IMListener_AdMob::adViewDidFailToReceiveAdWithError(const std::string&, const std::string&)
{
    if (gp_this) gp_this->f_refresh__on_banner_button__visibility();
}

void IMListener_AdMob::adViewWillPresentScreen(const std::string&) {}

void IMListener_AdMob::adViewWillDismissScreen(const std::string& name)
{
    plugin::AdPlugin& ads = plugin::AdPlugin::instance();
    if (name == kGameOver) ads.cache(kGameOver);
    if (name == kVideo) ads.cache(kVideo);
    g_cache_all_interstitial_Ads();
}

void IMListener_AdMob::adViewDidDismissScreen(const std::string& name)
{
    // A closed full-screen ad earns one gift; the video earns through reward().
    if (name != kVideo && gp_this) g_Options__AdVideos_watched_response = 1.0f;
    g_cache_all_interstitial_Ads();
}

void IMListener_AdMob::adViewWillLeaveApplication(const std::string&) {}

void IMListener_AdMob::reward(const std::string&, const std::string&, double amount)
{
    g_Options__AdVideos_watched_response = static_cast<float>(amount);
}

// ===== the game's side =======================================================
void HelloWorld::f_refresh__on_banner_button__visibility()
{
    plugin::AdPlugin& ads = plugin::AdPlugin::instance();
    bool any = false;
    for (const char* unit : g_p_ad_inter_sz) {
        if (unit != nullptr && ads.isAvailable(unit)) {
            any = true;
            break;
        }
    }
    if (m_ad_button_node) m_ad_button_node->setVisible(any);
    if (m_no_gifts) m_no_gifts->setVisible(!any);
}

bool HelloWorld::f_ad_reward_frame()
{
    const float r = g_Options__AdVideos_watched_response;
    if (std::fabs(r) <= 0.1f) return false;
    g_Options__AdVideos_watched_response = 0;
    if (r <= 0) return true;

    f_stop_gifts_box_animation();
    const int n = static_cast<int>(r + 0.1f);
    m_boxes_to_throw = n;
    m_gifts_to_open += n;
    m_next_throw_ms = 0;
    if (std::fabs(r) > 1.1f) ++g_Options__AdVideos_watched_Q;  // a watched video, not a gift
    f_prepare_Options_elements();

    // The boxes fall only over a settled play field of modes 0 to 2.
    if (m_mode <= 2 && m_mode == m_shown_mode) {
        if (m_options_state != 0) f_btn_Stats_Options_selected();
        if (m_stats_state != 0) f_btn_Stats_selected();
        f_start_falling_gifts_box_animation();
    }
    return true;
}

void HelloWorld::f_gift_for_right_answer()
{
    if (m_tip_shown != 0 || m_chosen_answer != m_right_answer) return;
    const int64_t since = engine::Clock::nowMs() - g_last_time_gift_for_Ad_given;
    if (std::llabs(since) < kGiftPeriodMs) return;
    g__Ad_shown_times = 0;
    engine::Settings& settings = engine::Settings::instance();
    settings.setInt("asts", g__Ad_shown_times);
    settings.flush();
    g_Options__AdVideos_watched_response = 1.0f;
}
