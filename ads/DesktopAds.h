// DesktopAds.h - the desktop ad plug-in: built-in clips instead of an ad
// network, so the whole reward flow works offline and repeatably.
//
// cache(unit) makes a unit ready about a second later on the game clock;
// show(unit) uses it up and covers the screen with a short clip drawn by our
// engine above everything, which takes every touch and the back key. The
// rewarded video ("ad_video_1") is the dog opening a gift box with a
// countdown, then a close button; an interstitial shows the promotional
// banner and can be closed at once. When the clip is closed the listener
// hears, on a later frame and in a real plug-in's order: reward (the
// rewarded video only, and only when it ran to its end), then
// adViewWillDismissScreen and adViewDidDismissScreen. The banner "home" never
// loads.
//
// Settings (engine settings store): "ad_reward_amount" (2), "ad_video_ms"
// (5000), "ad_interstitial_ms" (3000).
//
//   plugin::AdPlugin::setInstance(std::make_unique<plugin::DesktopAds>());
#pragma once

#include "ads/PluginLayer.h"
#include "ads/Plugins.h"
#include "engine/Button.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plugin {

class DesktopAds : public AdPlugin {
public:
    DesktopAds();
    ~DesktopAds() override;

    void cache(const std::string& unit) override;
    bool isAvailable(const std::string& unit) override;
    void show(const std::string& unit) override;
    void hide(const std::string& unit) override;

    // The installed ad plug-in when it is this one, else null.
    static DesktopAds* installed();

    // --- what the state dump and tests read -------------------------------
    // Every unit the plug-in knows, in table order ("home" first).
    static const std::vector<std::string>& units();
    bool isCached(const std::string& unit) const;  // loading or loaded, not yet shown
    bool isShowing(const std::string& unit) const;
    const std::string& showingUnit() const { return m_showing; }  // empty: no clip
    // The last callbacks delivered, oldest first ("reward(ad_video_1, gift, 2)").
    const std::deque<std::string>& lastCallbacks() const { return m_callbacks.log(); }
    engine::Button* closeButton() const { return m_close.get(); }

    // Closes the clip now, as the close button does (a rewarded clip closed
    // before its end earns nothing). False when no clip shows.
    bool closeClip();

private:
    struct Unit {
        bool cached = false;
        bool announced = false;  // adViewDidReceiveAd sent
        int64_t readyAtMs = 0;
    };
    void frame();        // one frame: loads that finished, the clip, the callbacks
    bool ensureLayer();  // the clip layer in the running scene
    void buildClip(bool rewarded);
    void layoutClip(int64_t now);
    void onBackKey();
    int64_t elapsedMs(int64_t now) const;
    bool clipRanOut(int64_t now) const { return elapsedMs(now) >= m_lengthMs; }
    void post(std::string what, std::function<void(AdListener&)> call);

    std::map<std::string, Unit> m_units;
    std::string m_showing;
    bool m_rewarded = false;
    int64_t m_startMs = 0;
    int m_lengthMs = 0;
    double m_rewardAmount = 2;

    CallbackQueue<AdListener> m_callbacks;

    engine::Ref<PluginLayer> m_layer;
    engine::Ref<engine::DrawNode> m_backdrop;
    engine::Ref<engine::Button> m_blocker, m_close;
    engine::Ref<engine::Sprite> m_dog, m_box, m_banner;
    engine::Ref<engine::Label> m_countdown;
    engine::Size m_laidOutFor{};
};

}  // namespace plugin
